/*
 * Shows file lists in three ways, all ending in ShowFilePages: the current area's list, the new
 * scan over the open areas and the keyword search. The new scan works through currentArea: it sets
 * newScanning, which changes what CountAreaFiles and ListFiles print, moves from area to area and
 * clears the flag at the end. ListFiles relies on the file count text that CountAreaFiles left
 * there. Archive viewing and the caller's transfer totals stand apart from these.
 */
#include "files/file_listing.h"

#include <filesystem>

#include "data/file_areas.h"
#include "files/area_choice.h"
#include "files/file_pages.h"
#include "io/input.h"
#include "io/output.h"
#include "lines/programs.h"
#include "os/contained_file.h"
#include "os/files.h"

namespace tolvan {

namespace {

constexpr int kKeywordLength = 20;

// A date too short for the part gives 0, so substr is never asked for a start past the end. For
// "03-15-1995", from 3 and length 2 give 15.
int DatePart(const std::string& date, size_t from, size_t length) {
  return from + length <= date.size() ? static_cast<int>(ParseNumber(date.substr(from, length)))
                                      : 0;
}

const char* ViewerFor(const std::string& entry) {
  // Keeps the subtraction below from wrapping under zero. Only the last three characters are
  // compared, with no test for a dot.
  if (entry.size() < 3) return nullptr;
  std::string ending = entry.substr(entry.size() - 3);
  if (ending == "ZIP") return "VIEWZIP";
  if (ending == "ARJ") return "VIEWARJ";
  if (ending == "LZH") return "VIEWLZH";
  if (ending == "ARC") return "VIEWARC";
  return nullptr;
}

void RunViewer(Node& node, const char* viewer, const std::string& file, const std::string& entry) {
  node.WriteLog("Viewed Archive [" + entry + "]");
  ProgramContext context = MakeProgramContext(node);
  context.talksText = true;  // a listing: a UTF-8 caller gets it translated
  // Started beside the archive with its plain name, the listing shows the caller no path
  // of the server's.
  const std::filesystem::path archive = std::filesystem::absolute(file);
  context.startDir = archive.parent_path().string();
  RunProgram(context, {viewer, archive.filename().string()},
             node.call.localMode ? nullptr : &node.line);
  // The caller may have hung up while the viewer ran.
  CheckCarrier(node);
}

// The rest of one area's list from its first new record; false when it has none.
void ScanArea(Node& node, const FileArea& area) {
  CurrentArea& current = node.call.currentArea;
  current.areaNumber = area.number;
  current.area = area;
  node.call.noLineEnd = true;
  PrintCoded(node,
             "|6Scanning |2[|1" + std::to_string(area.number) + "|2] [|6" + area.name + "|2] ");
  CountAreaFiles(node);
  std::optional<FileList> list = ReadFileList(node, AreaListPath(node, area));
  const UserExtension& ext = node.ext;
  if (list) {
    // The first new record decides where the listing starts: with an old, a new and another old
    // record it begins at index 1, and the last one is not tested again.
    for (size_t i = 0; i < list->records.size(); ++i) {
      if (!IsNewRecord(list->records[i], ext.scanYearValue, ext.scanMonthValue, ext.scanDayValue))
        continue;
      ListFiles(node, &list->records, i);
      break;
    }
  }
  // Takes off the "[" and the two-character spinner frame that CountAreaFiles leaves standing in a
  // new scan.
  for (int i = 0; i < 3; ++i) EraseBack(node);
  LineEnd(node);
}

}  // namespace

bool IsNewRecord(const FileRecord& record, int year, int month, int day) {
  const std::string& date = record.dateAdded;
  int recordYear = date.size() >= 4 ? DatePart(date, date.size() - 4, 4) : 0;
  if (recordYear != year) return false;
  // Year, month and day fold into one number that sorts by date: 03-15-1995 gives 19950315. A
  // record dated on the scan day itself counts as new.
  int recordDate = recordYear * 10000 + DatePart(date, 0, 2) * 100 + DatePart(date, 3, 2);
  return recordDate >= year * 10000 + month * 100 + day;
}

void ListFiles(Node& node, const std::vector<FileRecord>* records, size_t from) {
  CurrentArea& current = node.call.currentArea;
  node.WriteLog("Listed Files In [" + current.area.name + "]");
  // The text, blank included, must match what ListMissing stores. Such an area is logged but shows
  // no pages.
  if (current.fileCountText == " 0") return;
  // Declared out here because `records` may point into it until ShowFilePages returns.
  std::optional<FileList> own;
  if (records == nullptr) {
    own = ReadFileList(node, AreaListPath(node, current.area));
    if (!own) return;
    records = &own->records;
  }
  ShowFilePages(node, current.area.name, current.fileCountText, *records, from);
  if (current.newScanning) {
    LineEnd(node);
    PausePrompt(node);
  }
}

void NewScanFiles(Node& node) {
  CurrentArea& current = node.call.currentArea;
  current.newScanning = true;
  node.WriteLog("-()- NewScanning File Area -()");
  LineEnd(node);
  for (const FileArea& area : ReadAreaTable(node).value_or(std::vector<FileArea>{})) {
    if (!AreaOpenTo(node.call.securityLevel, area)) continue;
    // Inside ScanArea a missing list would throw out of the scan with newScanning still set, so it
    // is caught here and ends the loop.
    if (!FileExists(AreaListPath(node, area))) break;
    ScanArea(node, area);
  }
  // Cleared before the recount, which then prints and erases its own line. The area scanned last
  // stays current.
  current.newScanning = false;
  CountAreaFiles(node);
  LineEnd(node);
}

void SearchFiles(Node& node) {
  CallState& call = node.call;
  LineEnd(node);
  call.noLineEnd = true;
  PrintCoded(node, "|6Enter |6[|7Keyword|6]: |1");
  call.inputMaxLength = kKeywordLength;
  ReadLine(node);
  call.noLineEnd = false;
  std::string keyword = call.lineBuffer;
  LineEnd(node);
  if (keyword.empty()) return;
  node.WriteLog("Searched Files For [" + keyword + "]");
  std::vector<FileRecord> found;
  for (const FileArea& area : ReadAreaTable(node).value_or(std::vector<FileArea>{})) {
    if (!AreaOpenTo(node.call.securityLevel, area)) continue;
    std::string data;
    try {
      data = ReadFile(AreaListPath(node, area));
    } catch (const std::exception&) {
      // An unreadable list is passed over and the search goes on with the next area, unlike
      // FindFileInAreas, which stops there.
      continue;
    }
    SearchFileList(data, keyword, [&](const FileRecord& r) { found.push_back(r); });
  }
  if (found.empty()) {
    PrintCoded(node, "|4No Files Match [|6" + keyword + "|4]!");
    return;
  }
  ShowFilePages(node, "Keyword " + keyword, NumberText(static_cast<int64_t>(found.size())), found,
                0);
}

void ShowTransferStats(Node& node) {
  const UserExtension& ext = node.ext;
  node.WriteLog("< Viewed File Status >");
  node.call.noLineEnd = false;
  LineEnd(node);
  SetColour(node, "32");
  PrintCoded(node, "\xC9\xCD" + std::string(14, '\xC4') + "\xCD\xBB");
  PrintCoded(node, "\xB3 Your Uploads   \xB3 " + SingleText(ext.uploadFiles));
  PrintCoded(node, "\xB3 Your Downloads \xB3 " + SingleText(ext.downloadFiles));
  PrintCoded(node, "\xB3 Your U/L Bytes \xB3 " + SingleText(ext.uploadBytes));
  PrintCoded(node, "\xB3 Your D/L Bytes \xB3 " + SingleText(ext.downloadBytes));
  PrintCoded(node, "\xC8\xCD" + std::string(14, '\xC4') + "\xCD\xBC");
  LineEnd(node);
}

void ViewArchive(Node& node) {
  CallState& call = node.call;
  LineEnd(node);
  call.noLineEnd = true;
  PrintCoded(node, "|6Enter |6[|7Archive Filename|6]: |1");
  call.inputMaxLength = 12;
  // ViewerFor knows only endings in capitals. The flag is cleared right after the read so that
  // later entries are not affected.
  call.inputUpperCase = true;
  ReadLine(node);
  call.inputUpperCase = false;
  std::string entry = call.lineBuffer;
  LineEnd(node);
  ClearScreen(node);
  call.noLineEnd = false;
  PrintCoded(node, "|5Looking Into Archive, One Moment ...");
  const char* viewer = ViewerFor(entry);
  // Only the current area's directory is looked at, and without a viewer for the ending not even
  // that.
  const std::optional<std::string> file =
      viewer ? FileInsideDirectory(AreaDirectory(node, call.currentArea.area), entry)
             : std::nullopt;
  if (file) {
    RunViewer(node, viewer, *file, entry);
  } else if (!entry.empty()) {
    PrintCoded(node, viewer ? "|4Sorry, That Filename Could Not Be Found In This Area!"
                            : "|4Sorry, Only ZIP, ARJ, LZH And ARC Archives Can Be Viewed!");
  }
  LineEnd(node);
  node.screen().MoveTo(24, 1);
}

}  // namespace tolvan
