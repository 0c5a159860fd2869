/*
 * Keeps node.call.currentArea, the shared record of the chosen area, its number and its file count
 * text, in step with the caller's choice. Entering the section, typing an area number and stepping
 * up or down each set the area first and then end in CountAreaFiles, which reads currentArea to
 * find the list. When that list cannot be read, the count leaves by throwing
 * Enter{Place::FileMenu}, so nothing after the call runs.
 */
#include "files/area_choice.h"

#include "data/file_areas.h"
#include "data/file_list.h"
#include "io/input.h"
#include "io/local_screen.h"
#include "io/output.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kSpinEvery = 25;
constexpr int kMissingListErase = 14;
// Each frame is two characters, a bar and the closing bracket, so two EraseBack calls remove
// exactly one frame.
constexpr const char* kSpinner[] = {"\xB3]", "/]", "\xC4]", "\\]"};

// areas.dat as the menus read it; a missing table reads as no areas.
std::vector<FileArea> Areas(Node& node) {
  return ReadAreaTable(node).value_or(std::vector<FileArea>{});
}

void MakeCurrent(Node& node, const FileArea& area) {
  node.call.currentArea.areaNumber = area.number;
  node.call.currentArea.area = area;
}

[[noreturn]] void ListMissing(Node& node, const std::string& path) {
  CurrentArea& current = node.call.currentArea;
  node.call.noLineEnd = false;
  current.fileCountText = " 0";
  // Outside a new scan the "Scanning [" line is erased and ended first; in a new scan the area's
  // own line stays.
  if (!current.newScanning) {
    for (int i = 0; i < kMissingListErase; ++i) {
      SendToCaller(node, "\b \b");
      StepBackLocal(node);
    }
    LineEnd(node);
  }
  SetColour(node, "32");
  PrintCoded(node, "No Files In " + current.area.name);
  AppendRecord(path, "");
  throw Enter{Place::FileMenu};
}

void TableRow(Node& node, const FileArea& area) {
  CallState& call = node.call;
  call.noLineEnd = true;
  PrintCoded(node, "\xB3 ");
  SetColour(node, "35");
  PrintPlain(node, std::to_string(area.number));
  PadToColumn(node, 7);
  SetColour(node, "37");
  PrintCoded(node, "\xB3 ");
  SetColour(node, "36");
  PrintCoded(node, area.name);
  // The right border belongs in column 50: one border, 5 cells, one border, 42 cells, then this
  // one. Without ANSI the column is reached with spaces.
  MoveCursor(node, node.screen().Row(), 50);
  if (!call.ansi) PadToColumn(node, 50);
  SetColour(node, "37");
  call.noLineEnd = false;
  PrintCoded(node, "\xB3");
}

void ShowAreaTable(Node& node) {
  node.WriteLog("-=- Changing File Area -=-");
  ClearScreen(node);
  SetColour(node, "37");
  LineEnd(node);
  PrintCoded(node, "\xDA" + std::string(5, '\xC4') + "\xC2" + std::string(42, '\xC4') + "\xBF");
  PrintCoded(node, "\xB3  #  \xB3 Area Name" + std::string(32, ' ') + "\xB3");
  PrintCoded(node, "\xC3" + std::string(5, '\xC4') + "\xC5" + std::string(42, '\xC4') + "\xB4");
  for (const FileArea& area : Areas(node))
    if (AreaOpenTo(node.call.securityLevel, area)) TableRow(node, area);
  PrintCoded(node, "\xC0" + std::string(5, '\xC4') + "\xC1" + std::string(42, '\xC4') + "\xD9");
}

// Searches from `from` in steps of `step` for an open area; false past the end.
bool MoveToOpenArea(Node& node, int from, int step) {
  std::vector<FileArea> areas = Areas(node);
  // Starting at 3 with step 1, a closed area 3 is passed over and an open area 4 becomes current.
  // Downward the search ends below 1, and in either direction a number the table lacks ends it. A
  // failed search leaves currentArea as it was.
  for (int n = from; n >= 1; n += step) {
    const FileArea* area = FindArea(areas, n);
    if (area == nullptr) return false;
    if (!AreaOpenTo(node.call.securityLevel, *area)) continue;
    MakeCurrent(node, *area);
    CountAreaFiles(node);
    return true;
  }
  return false;
}

}  // namespace

void EnterFileSection(Node& node) {
  node.WriteLog("-=-=-=-=] Entered File Area [=-=-=-=-");
  std::optional<std::vector<FileArea>> areas = ReadAreaTable(node);
  // A missing table and an empty one end alike, and the test must come before front(), which needs
  // an entry.
  if (!areas || areas->empty()) {
    LineEnd(node);
    PrintCoded(node, "|2[|6No File Areas!|2]");
    throw Enter{Place::MainMenu};
  }
  MakeCurrent(node, areas->front());
  node.call.currentArea.areaNumber = 1;
  CountAreaFiles(node);
}

void CountAreaFiles(Node& node) {
  CurrentArea& current = node.call.currentArea;
  if (current.newScanning) {
    node.call.noLineEnd = true;
    PrintCoded(node, "|3[");
  } else {
    SetColour(node, "32");
    LineEnd(node);
    node.call.noLineEnd = true;
    PrintPlain(node, "Scanning [");
  }
  const std::string path = AreaListPath(node, current.area);
  std::optional<FileList> list = ReadFileList(node, path);
  if (!list) ListMissing(node, path);
  node.call.noLineEnd = true;
  int frame = 0;
  PrintCoded(node, kSpinner[frame]);
  // The count is already known from the read; the loop only turns the spinner. With 60 records it
  // moves at 25 and 50.
  for (size_t i = 1; i <= list->records.size(); ++i) {
    if (i % kSpinEvery != 0) continue;
    EraseBack(node);
    EraseBack(node);
    frame = (frame + 1) % 4;
    PrintCoded(node, kSpinner[frame]);
  }
  // In a new scan the bracket and the last frame stay, three characters that ScanArea takes off
  // later.
  if (!current.newScanning) EraseLine(node);
  node.call.noLineEnd = true;
  current.fileCountText = NumberText(static_cast<int64_t>(list->records.size()));
}

void ChangeArea(Node& node) {
  CallState& call = node.call;
  ShowAreaTable(node);
  for (;;) {
    SetColour(node, "32");
    call.noLineEnd = true;
    PrintPlain(node, "Area #[?]: ");
    call.noLineEnd = false;
    SetColour(node, "37");
    call.inputMaxLength = 3;
    ReadLine(node);
    std::string entry = call.lineBuffer;
    // Enter alone keeps the current area if it is open to the caller; otherwise it counts as "1".
    if (entry.empty()) {
      if (AreaOpenTo(node.call.securityLevel, call.currentArea.area)) return;
      entry = "1";
    }
    if (entry == "?") {
      ShowAreaTable(node);
      continue;
    }
    std::vector<FileArea> areas = Areas(node);
    const FileArea* chosen = nullptr;
    // Numbers are compared as text, so "01" does not select area 1; with duplicate numbers the
    // first entry wins.
    for (const FileArea& a : areas)
      if (std::to_string(a.number) == entry) chosen = chosen ? chosen : &a;
    if (chosen == nullptr) continue;
    call.currentArea.area = *chosen;
    if (!AreaOpenTo(node.call.securityLevel, *chosen)) continue;
    call.currentArea.areaNumber = chosen->number;
    CountAreaFiles(node);
    node.WriteLog("-)(- Changed To " + chosen->name + " -)(-");
    return;
  }
}

void AreaUp(Node& node) {
  if (MoveToOpenArea(node, node.call.currentArea.areaNumber + 1, 1)) return;
  LineEnd(node);
  PrintCoded(node, "|6[|4Highest Area!|6]");
}

void AreaDown(Node& node) {
  int number = node.call.currentArea.areaNumber;
  if (number > 1 && MoveToOpenArea(node, number - 1, -1)) return;
  LineEnd(node);
  PrintCoded(node, "|6[|4Lowest Area!|6]");
}

}  // namespace tolvan
