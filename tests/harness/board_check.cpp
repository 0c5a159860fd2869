/*
 * Reads the files of a test board from disk and gathers readable fault lines, changing nothing on
 * the board. Plain text files are split by Lines, which also tells whether the last line was
 * finished, and their counters are tried with IsNumber. Message bases, mailboxes and file lists go
 * through the parsers of the data headers, whose damage marks become faults. DataFileFaults joins
 * the lists of the record checks, while LeftoverFiles and TrappedErrors are asked for on their
 * own.
 */
#include "harness/board_check.h"

#include <filesystem>
#include <optional>
#include <sstream>

#include "data/file_list.h"
#include "data/mail_record.h"
#include "data/message_record.h"
#include "os/files.h"

namespace tolvan::test {

namespace {

namespace fs = std::filesystem;

// A file that yields no content reads as empty text, which Lines calls whole with no lines;
// CheckRecord still reports it, as 0 lines.
std::string ReadAll(const fs::path& path) {
  return TryReadFile(path.string()).value_or("");
}

// The lines of a data file, and whether the last one ends in CR LF as a whole record does.
std::vector<std::string> Lines(const std::string& text, bool& whole) {
  std::vector<std::string> lines;
  size_t at = 0;
  // Empty text skips the loop and counts as whole, so callers have to look at the number of lines
  // too. "a\r\nb" gives the lines a and b but ends with whole false.
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      whole = false;
      return lines;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  whole = true;
  return lines;
}

bool IsNumber(const std::string& line) {
  // The stream skips leading blanks, so a user list line such as " 1 " passes, while an empty line
  // does not.
  std::istringstream in(line);
  double value;
  return static_cast<bool>(in >> value);
}

// firstNumber counts from 0: the lines from there to the end must be numeric, and a value equal to
// lineCount leaves the contents unchecked.
void CheckRecord(const fs::path& path, size_t lineCount, size_t firstNumber,
                 std::vector<std::string>& faults) {
  bool whole = false;
  std::vector<std::string> lines = Lines(ReadAll(path), whole);
  std::string name = path.filename().string();
  if (!whole || lines.size() != lineCount) {
    faults.push_back(name + ": " + std::to_string(lines.size()) + " lines" +
                     (whole ? "" : ", the last one cut short"));
    // With a wrong number of lines the numeric ones may no longer stand at their places, so
    // checking them would only add misleading faults.
    return;
  }
  for (size_t i = firstNumber; i < lines.size(); ++i)
    if (!IsNumber(lines[i]))
      faults.push_back(name + ": line " + std::to_string(i + 1) + " not a number");
}

}  // namespace

std::vector<std::string> UserFileFaults(const TestBoard& board) {
  std::vector<std::string> faults;
  fs::path dir = board.Path("user");
  fs::path list = dir / "user.lst";
  if (fs::exists(list)) {
    bool whole = false;
    std::vector<std::string> lines = Lines(ReadAll(list), whole);
    if (!whole) faults.push_back("user.lst: the last line cut short");
    if (lines.size() % 2 != 0) faults.push_back("user.lst: a name without its number");
    // Names and numbers alternate, so the odd indexes hold the numbers; the fault names the line
    // counted from 1.
    for (size_t i = 1; i < lines.size(); i += 2)
      if (!IsNumber(lines[i]))
        faults.push_back("user.lst: line " + std::to_string(i + 1) + " not a number");
  }
  std::error_code ec;
  // With ec given, a directory that cannot be opened yields an empty walk instead of an exception.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".dat") CheckRecord(entry.path(), 15, 15, faults);
    if (ext == ".ext") CheckRecord(entry.path(), 6, 1, faults);
  }
  return faults;
}

std::vector<std::string> StatusFileFaults(const TestBoard& board) {
  std::vector<std::string> faults;
  fs::path status = board.Path("data/status.dat");
  if (!fs::exists(status)) return faults;
  bool whole = false;
  std::vector<std::string> lines = Lines(ReadAll(status), whole);
  if (!whole) faults.push_back("status.dat: the last line cut short");
  if (lines.size() != 5) faults.push_back("status.dat: " + std::to_string(lines.size()) + " lines");
  for (size_t i = 1; i < lines.size() && i < 4; ++i)
    if (!IsNumber(lines[i]))
      faults.push_back("status.dat: line " + std::to_string(i + 1) + " not a number");
  return faults;
}

namespace {

// The faults of one message base: `data` its .dat bytes, `index` its .idx bytes (nullopt when
// the file is missing).
void CheckBase(const std::string& stem, const std::string& data,
               const std::optional<std::string>& index, bool indexMayLagOne,
               std::vector<std::string>& faults) {
  std::optional<size_t> damagedAt;
  std::vector<RecordSpan> spans = IndexRecords(data, &damagedAt);
  if (damagedAt)
    faults.push_back(stem + ".dat: damaged from byte " + std::to_string(*damagedAt));
  for (size_t i = 0; i < spans.size(); ++i) {
    size_t pos = spans[i].start;
    MessageRecord record;
    ParseMessageRecord(data, pos, record);
    if (!IsNumber(record.numberLine) || std::stoi(record.numberLine) != static_cast<int>(i + 1)) {
      faults.push_back(stem + ".dat: record " + std::to_string(i + 1) + " numbered \"" +
                       record.numberLine + "\"");
      // One lost record shifts all that follow: with the numbers 1, 2, 4, 5 the third record is
      // reported and the fourth would only repeat the same fault.
      break;
    }
  }
  if (!index) {
    if (!spans.empty()) faults.push_back(stem + ".idx: missing beside its messages");
    return;
  }
  bool whole = false;
  std::vector<std::string> lines = Lines(*index, whole);
  if (!whole || lines.size() != 1 || !IsNumber(lines[0])) {
    faults.push_back(stem + ".idx: not one whole number line");
    return;
  }
  const long counted = std::stol(lines[0]);
  const long held = static_cast<long>(spans.size());
  // With 5 records held and indexMayLagOne set, a count of 4 or 6 passes and 3 is a fault; without
  // it only 5 passes.
  if (counted == held || (indexMayLagOne && (counted == held - 1 || counted == held + 1))) return;
  faults.push_back(stem + ".idx: counts " + std::to_string(counted) + ", the file holds " +
                   std::to_string(held));
}

// The area stems of areas.dat: five lines per area, the third the stem.
std::vector<std::string> AreaStems(const TestBoard& board) {
  bool whole = false;
  std::vector<std::string> lines = Lines(ReadAll(board.Path("areas.dat")), whole);
  std::vector<std::string> stems;
  for (size_t i = 2; i < lines.size(); i += 5) stems.push_back(lines[i]);
  return stems;
}

}  // namespace

std::vector<std::string> MessageBaseFaults(const TestBoard& board, bool indexMayLagOne) {
  std::vector<std::string> faults;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(board.Path("msgs"), ec)) {
    if (entry.path().extension() != ".dat") continue;
    // replace_extension changes the path in place, so it works on a copy of the entry's path.
    fs::path index = fs::path(entry.path()).replace_extension(".idx");
    // Stays nullopt for a missing index, which is a fault only beside existing messages; an index
    // that exists but is empty is a fault in any case.
    std::optional<std::string> indexBytes;
    if (fs::exists(index)) indexBytes = ReadAll(index);
    CheckBase(entry.path().stem().string(), ReadAll(entry.path()), indexBytes, indexMayLagOne,
              faults);
  }
  return faults;
}

std::vector<std::string> MailboxFaults(const TestBoard& board) {
  std::vector<std::string> faults;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(board.Path("user"), ec)) {
    if (entry.path().extension() != ".eml") continue;
    ParsedMailbox box = ParseMailbox(ReadAll(entry.path()));
    if (box.damaged)
      faults.push_back(entry.path().filename().string() + ": damaged after " +
                       std::to_string(box.mails.size()) + " whole mail(s)");
  }
  return faults;
}

std::vector<std::string> FileListFaults(const TestBoard& board) {
  std::vector<std::string> faults;
  for (const std::string& stem : AreaStems(board)) {
    fs::path list = board.Path("data/" + stem + ".dat");
    // An area without a list file is no fault.
    if (!fs::exists(list)) continue;
    FileList parsed = ParseFileList(ReadAll(list));
    if (parsed.damaged)
      faults.push_back("data/" + stem + ".dat: damaged after " +
                       std::to_string(parsed.records.size()) + " whole record(s)");
  }
  return faults;
}

std::vector<std::string> LeftoverFiles(const TestBoard& board) {
  std::vector<std::string> left;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(board.Dir(), ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    // The temporary mark may stand anywhere in the name, the receiving mark only at its start.
    if (name.find(".tmp-") == std::string::npos && !name.starts_with(".receiving-")) continue;
    left.push_back(fs::relative(it->path(), board.Dir()).string());
    // A leftover directory is listed once by its own path, without the files inside it.
    if (it->is_directory()) it.disable_recursion_pending();
  }
  return left;
}

std::vector<std::string> DataFileFaults(const TestBoard& board, bool indexMayLagOne) {
  std::vector<std::string> faults = UserFileFaults(board);
  for (auto found : {StatusFileFaults(board), MessageBaseFaults(board, indexMayLagOne),
                     MailboxFaults(board), FileListFaults(board)})
    faults.insert(faults.end(), found.begin(), found.end());
  return faults;
}

std::string TrappedErrors(const TestBoard& board) {
  fs::path log = board.Path("error.log");
  return fs::exists(log) ? ReadAll(log) : "";
}

}  // namespace tolvan::test
