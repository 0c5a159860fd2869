/*
 * Keeps the day's callers in one text file: three heading lines, then a line for each call. Adding
 * a caller starts the file afresh when the date has changed, and both counting and listing rely on
 * those three headings coming first.
 */
#include "community/todays_callers.h"

#include <array>

#include "io/output.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kHeadingLines = 3;
constexpr size_t kNameWidth = 31;
constexpr size_t kCityWidth = 33;

std::array<std::string, kHeadingLines> Headings() {
  return {
      "\xc9\xcd" + std::string(25, '\xc4') + "\xcd[ Todays Caller List ]\xcd" +
          std::string(25, '\xc4') + "\xcd\xbb",
      "\xb3      [User Name]                    [City, State]            [Baud] [Time] \xb3",
      "\xc0" + std::string(76, '\xcd') + "\xd9",
  };
}

// A value longer than its width is written whole.
std::string Padded(const std::string& text, size_t width) {
  // With a width of 31, a name of 3 characters gets 28 blanks; one of 31 or more gets none, and
  // the columns after it move right.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string CallerLine(Node& node) {
  return Padded(node.user.userName, kNameWidth) + Padded(node.user.cityState, kCityWidth) +
         node.call.connectSpeed + "  " + node.clock.TimeText().substr(0, 5);
}

}  // namespace

std::string CallersFilePath(const Node& node) {
  return node.HomePath("\\text\\callers.txt");
}

void AddTodaysCaller(Node& node, const std::string& previousDate) {
  const std::string path = CallersFilePath(node);
  // Held across the new-day test and the write, so that two nodes never both start the
  // list and write its headings twice.
  FileLock lock(path);
  // The first call of a new day drops the old list, and the missing file then brings the headings
  // back below.
  if (previousDate != node.clock.DateText()) RemoveFile(path);
  std::string record;
  if (!FileExists(path)) {
    const auto headings = Headings();
    record = CrLfLines({headings.begin(), headings.end()});
  }
  record += CrLfLines({CallerLine(node)});
  // Headings and first caller go out in one append, so the file does not start with headings
  // alone.
  AppendRecord(path, record);
}

int CountTodaysCallers(const Node& node) {
  auto reader = LineReader::TryOpen(CallersFilePath(node));
  if (!reader) return 0;
  int lines = 0;
  std::string line;
  while (reader->Next(line)) ++lines;
  // Five lines mean two callers; a file with three or fewer counts as none.
  return lines > kHeadingLines ? lines - kHeadingLines : 0;
}

// Never returns normally: both paths end by throwing the main menu as the next place.
void ListTodaysCallers(Node& node) {
  node.WriteLog("[%] Listed Todays Callers [%]");
  auto reader = LineReader::TryOpen(CallersFilePath(node));
  if (!reader) {
    LineEnd(node);
    PrintCoded(node, "|6[|4No Callers To List!|6]");
    throw Enter{Place::MainMenu};
  }
  std::array<std::string, kHeadingLines> headings;
  for (std::string& heading : headings) reader->Next(heading);
  ClearScreen(node);
  node.call.noLineEnd = false;
  PrintCoded(node, "|3" + headings[0]);
  PrintCoded(node, headings[1]);
  PrintCoded(node, headings[2]);
  SetColour(node, "36");
  std::string line;
  while (reader->Next(line)) PrintPlain(node, line);
  LineEnd(node);
  throw Enter{Place::MainMenu};
}

}  // namespace tolvan
