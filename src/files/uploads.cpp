/*
 * Takes files into the current area, singly or as a Zmodem batch, and gives them list records. A
 * single upload settles name, duplicates, description and protocol before the transfer, and writes
 * its record afterwards. A batch stores its files first and leaves descriptions, credit and
 * records to the resident files pass, which offers whatever the directory holds and the list
 * lacks. Both receive into a staging directory and move files into the area only after the program
 * reports success. Names must pass ClassifyUploadName before they become part of a path in the
 * area.
 */
#include "files/uploads.h"

#include <cctype>
#include <optional>
#include <system_error>

#include "data/file_areas.h"
#include "data/file_list.h"
#include "files/area_choice.h"
#include "files/file_listing.h"
#include "files/file_name_entry.h"
#include "files/transfers.h"
#include "io/input.h"
#include "io/output.h"
#include "lines/programs.h"
#include "os/contained_file.h"
#include "os/files.h"
#include "text/letter_case.h"

namespace tolvan {

namespace {

// The free space must be above this: exactly 100k is refused.
constexpr int64_t kLeastFreeKb = 100;
constexpr size_t kMaxBase = 8, kMaxExtension = 3;

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// NAME or NAME.EXT: 1 to 8 and 1 to 3 of the letters A to Z, digits, '-' and '_'.
bool IsDosFileName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > kMaxBase || extension.size() > kMaxExtension) return false;
  // Refuses a name that ends in its dot, such as "NAME."; a name without any dot may have an empty
  // extension.
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (std::string_view part : {base, extension})
    for (char c : part)
      if (static_cast<unsigned char>(c) >= 0x80 || !IsNameCharacter(c)) return false;
  return true;
}

// The values are matched to FileRecord's fields by position, so their order here must follow the
// struct's.
FileRecord NewRecord(Node& node, const std::string& name, const std::string& description,
                     int64_t length) {
  return FileRecord{name,
                    description,
                    NumberText(length),
                    node.user.userName,
                    node.clock.DateText(),
                    node.clock.TimeText()};
}

std::string CurrentDirectory(Node& node) {
  return AreaDirectory(node, node.call.currentArea.area);
}

// Free thousands of bytes on the area's file system; 0 when the directory is missing.
int64_t FreeThousands(Node& node, const std::string& dir) {
  try {
    return FreeSpaceKb(dir);
  } catch (const std::system_error&) {
    node.WriteLog("[**] Cannot Read The Free Space Of " + dir + " [**]");
    return 0;
  }
}

// Shows the free space and waits for a key even when there is enough. A directory whose space
// cannot be read counts as 0k, so the upload is refused. The setting "No" skips both the check and
// the display.
bool EnoughSpace(Node& node) {
  if (node.config.checkFreeSpace == "No") return true;
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|5Please Wait...");
  int64_t free = FreeThousands(node, CurrentDirectory(node));
  PrintCoded(node, "|6[|7" + std::to_string(free) + "k|6] Free. |4Hit Any Key...");
  ReadKey(node);
  if (free > kLeastFreeKb) return true;
  node.call.noLineEnd = false;
  LineEnd(node);
  LineEnd(node);
  PrintCoded(node, "|2[|6Not Enough Disk Space!|2]");
  LineEnd(node);
  return false;
}

// Enter counts as No, the capital letter in the prompt. Other keys are passed over without a new
// prompt.
bool WantsBatch(Node& node) {
  node.call.noLineEnd = false;
  LineEnd(node);
  LineEnd(node);
  node.call.noLineEnd = true;
  PrintCoded(node, "|6[|7Would You Like To |1Batch Upload|7?|6] [y/N] |3");
  for (;;) {
    ReadKey(node);
    const std::string& key = node.call.lastKey;
    if (key == "y" || key == "Y") {
      PrintPlain(node, "Yes");
      return true;
    }
    if (key == "n" || key == "N" || key == "\r") {
      PrintPlain(node, "No");
      return false;
    }
  }
}

// The first area whose list holds `name`, every area whatever its level.
std::optional<int> ListedIn(Node& node, const std::string& name) {
  // An area table that cannot be read counts as one without areas, so nothing is found in it.
  for (const FileArea& area : ReadAreaTable(node).value_or(std::vector<FileArea>{})) {
    std::optional<FileList> list = ReadFileList(node, AreaListPath(node, area));
    if (!list) return std::nullopt;
    for (const FileRecord& r : list->records)
      if (r.fileName == name) return area.number;
  }
  return std::nullopt;
}

// A listed name anywhere, or an unlisted file of that name in this area's directory, which
// an upload would replace.
bool IsDuplicate(Node& node, const std::string& name) {
  // The lists are asked first, because they can name another area. The look at the disk covers the
  // current area alone and so reports that area's number.
  std::optional<int> area = ListedIn(node, name);
  if (!area && FileExists(ResolvePath(CurrentDirectory(node), name)))
    area = node.call.currentArea.areaNumber;
  if (!area) return false;
  node.call.noLineEnd = false;
  MoveCursor(node, 4, 3);
  PrintCoded(node, "|4That File Duplicates A File In Area #|6" + std::to_string(*area) + "|4!");
  LineEnd(node);
  LineEnd(node);
  node.WriteLog("*** File [" + name + "] Duplicates A File In " + node.call.currentArea.area.name +
                "! ***");
  return true;
}

// Returns what was typed, which may be empty; SingleUpload takes an empty description as a wish to
// stop.
std::string AskDescription(Node& node) {
  MoveCursor(node, 4, 3);
  // Wipes the 35 characters of the duplicate search notice, which stands at the same spot, before
  // the description is typed there.
  PrintPlain(node, std::string(37, ' '));
  MoveCursor(node, 2, 29);
  SetColour(node, "32");
  node.call.noLineEnd = true;
  PrintPlain(node, "Enter A Description For This File - Max 51 Chars!");
  MoveCursor(node, 4, 3);
  SetColour(node, "37");
  // As many characters as the description column of the file pages can show: 53 columns less a
  // blank on either side. Both input settings must be in place before ReadLine.
  node.call.inputMaxLength = 51;
  node.call.inputWordCaps = true;
  ReadLine(node);
  node.call.noLineEnd = false;
  return node.call.lineBuffer;
}

// 'Z', 'Y', 'X', 'Q', or 'L' for any key in a local call.
char UploadProtocol(Node& node) {
  CallState& call = node.call;
  for (;;) {
    MoveCursor(node, 2, 29);
    SetColour(node, "31");
    call.noLineEnd = true;
    PrintPlain(node, "[");
    SetColour(node, "37");
    PrintPlain(node, "<Z>modem  <Y>modem  <X>modem CRC");
    SetColour(node, "31");
    // The 14 blanks bring the prompt to 49 characters, just the length of the description prompt
    // it overwrites, so no tail of that stays visible.
    PrintPlain(node, "]:" + std::string(14, ' '));
    // The prompt's text ends in column 63, so the key is echoed after one blank.
    MoveCursor(node, 2, 65);
    SetColour(node, "36");
    ReadKey(node);
    // Tested after the key is read, so a local call still pauses at the prompt.
    if (call.localMode) return 'L';
    char key = call.lastKey.size() == 1
                   ? static_cast<char>(std::toupper(static_cast<unsigned char>(call.lastKey[0])))
                   : '\0';
    if (key == 'Z') PrintPlain(node, "Zmodem");
    if (key == 'Y') PrintPlain(node, "Ymodem");
    if (key == 'X') PrintPlain(node, "Xmodem");
    if (key == 'Q') PrintPlain(node, "Quit");
    if (key == 'Z' || key == 'Y' || key == 'X' || key == 'Q') return key;
  }
}

// The regular files the protocol left in the staging directory.
std::vector<std::string> Received(const StagingDirectory& staging) {
  return ListFiles(staging.Path());
}

// Receives one file into a private directory and moves it into the area under the name the
// caller gave (a Zmodem sender names the file itself). Nothing reaches the area's directory
// unless the program reported success, and nothing there is replaced: false when the file
// was not kept, also when another caller's upload took the name meanwhile.
bool ReceiveOne(Node& node, char protocol, const std::string& name) {
  const char* program = protocol == 'Z' ? "zmodem-u" : protocol == 'Y' ? "ymodem-u" : "xmodem-u";
  const std::string dir = CurrentDirectory(node);
  // Must stay alive until the received file has been moved out of it, so it belongs to the whole
  // function and not just to the transfer.
  StagingDirectory staging(dir);
  bool ok = RunTransfer(node, {program, staging.Path() + "/" + name});
  std::vector<std::string> got = Received(staging);
  if (!ok || got.empty()) return false;
  // The requested name is preferred. When the sender chose another, the first file found is taken
  // and still stored under the requested name.
  std::string from = FileExists(staging.Path() + "/" + name) ? name : got.front();
  // The lookup finds a name that is already taken. The move refuses to replace as well, which
  // covers a file that appears between the two steps.
  if (!FileInsideDirectory(dir, name) &&
      MoveWithoutReplacing(staging.Path() + "/" + from, dir + "/" + name))
    return true;
  node.WriteLog("*** Upload [" + name + "] Not Kept: The Name Was Taken Meanwhile ***");
  return false;
}

void TransferAborted(Node& node) {
  node.call.noLineEnd = false;
  LineEnd(node);
  SetColour(node, "31");
  PrintPlain(node, "-Transfer Was Aborted!");
  node.WriteLog("[**] Transfer Was Unsuccessfull! [**]");
  SetColour(node, "35");
}

// Picks the tester by the last three characters, in upper case only; other files are left
// untested. The tester's exit status is not used: ReceiveAndRecord judges by whether the file is
// still there afterwards.
void RunArchiveTest(Node& node, const std::string& name, const std::string& path) {
  if (name.size() < 3) return;
  std::string ending = name.substr(name.size() - 3);
  const char* tester = ending == "ZIP"   ? "ziptest"
                       : ending == "LZH" ? "lzhtest"
                       : ending == "ARJ" ? "arjtest"
                       : ending == "ARC" ? "arctest"
                                         : nullptr;
  if (tester == nullptr) return;
  RunProgram(MakeProgramContext(node), {tester, path}, &node.line);
  CheckCarrier(node);
}

// The transfer is over by now: this looks for the file in the area's directory, has it tested, and
// then credits and records it. A file that is not found ends as an aborted transfer, with neither
// credit nor record.
void ReceiveAndRecord(Node& node, const std::string& name, const std::string& description) {
  CallState& call = node.call;
  node.screen().MoveTo(24, 1);
  PrintCoded(node, "\f");
  const std::string dir = CurrentDirectory(node);
  std::optional<std::string> path = FileInsideDirectory(dir, name);
  if (path && !call.localMode) {
    RunArchiveTest(node, name, *path);
    // Looked up a second time because the tester may have removed the file. The length and the
    // record must not come from a path that is gone.
    path = FileInsideDirectory(dir, name);
  }
  call.noLineEnd = true;
  node.screen().MoveTo(24, 1);
  if (!path) {
    TransferAborted(node);
    if (call.localMode) PrintPlain(node, "The File Must Exist On The Disk In This File Dir!");
    return;
  }
  int64_t length = FileLength(*path);
  SetColour(node, "36");
  PrintPlain(node, "-Received");
  SetColour(node, "33");
  PrintPlain(node, NumberText(length));
  SetColour(node, "36");
  call.noLineEnd = false;
  PrintPlain(node, " Bytes.");
  CreditUpload(node, length);
  // Appended before CountAreaFiles runs, so that the count takes in the new record.
  AppendFileRecord(node, AreaListPath(node, call.currentArea.area),
                   NewRecord(node, name, description, length));
  CountAreaFiles(node);
  call.noLineEnd = false;
  LineEnd(node);
  ShowTransferStats(node);
  PrintCoded(node, node.special.Text(8));
  node.WriteLog("[-] Upload Completed Sucessfully [-]");
}

// The steps go from cheap to costly, and each one can stop the upload before anything is
// transferred. The name is classified first because the duplicate search already builds a path
// from it.
void SingleUpload(Node& node) {
  std::string name = AskFileName(node);
  switch (ClassifyUploadName(name)) {
    case UploadName::Refused:
      ClearScreen(node);
      return;
    case UploadName::Device:
      node.WriteLog("[***] FUCKING JERK WAS HACKING! [***]");
      [[fallthrough]];
    case UploadName::Console:
      // Has to be set before TerminateCall, which picks the KICKOFF screen by it instead of
      // TIMEDOUT. That call ends by throwing, so control does not run on into the next case.
      node.call.kicked = true;
      TerminateCall(node);
    case UploadName::Usable:
      break;
  }
  MoveCursor(node, 4, 3);
  node.call.noLineEnd = true;
  PrintCoded(node, "|5Searching For Duplicate Filename...");
  if (IsDuplicate(node, name)) return;
  std::string description = AskDescription(node);
  if (description.empty()) {
    ClearScreen(node);
    return;
  }
  node.WriteLog(node.user.userName + " Is Attempting Upload Of '" + name + "'!");
  node.WriteLog("-> " + description);
  node.call.noLineEnd = false;
  char protocol = UploadProtocol(node);
  if (protocol == 'Q') {
    ClearScreen(node);
    return;
  }
  // 'L' marks a local call: there is no line to receive over, so the file is looked for in the
  // directory straight away.
  if (protocol != 'L') {
    ShowReadyMessages(node, ReadyText{ReadyText::Upload, {name}});
    if (!ReceiveOne(node, protocol, name)) {
      node.screen().MoveTo(24, 1);
      PrintCoded(node, "\f");
      TransferAborted(node);
      return;
    }
  }
  ReceiveAndRecord(node, name, description);
}

// Moves every received file into the area under its name in upper case, when the sender
// gave a name a caller could have typed and the area has no file of that name. Any other
// file is deleted: the name came from the caller's program and is shown to nobody.
void KeepBatch(Node& node, const StagingDirectory& staging, const std::string& dir) {
  // Each file is judged by itself, so a refused one does not hold back the rest of the batch.
  for (const std::string& sent : Received(staging)) {
    const std::string from = staging.Path() + "/" + sent;
    const std::string name = ToUpper(sent);
    // Device names are dropped here like malformed ones; unlike in a single upload, they do not
    // end the call.
    if (ClassifyUploadName(name) != UploadName::Usable) {
      RemoveFile(from);
      node.WriteLog("*** Upload [" + sent + "] Not Kept: Not A Plain 8.3 File Name ***");
      PrintCoded(node, "|4A File Without A Plain DOS Name Was Not Kept!");
      continue;
    }
    // As in ReceiveOne, the lookup comes first and the move still refuses if the name has been
    // taken since.
    if (!FileInsideDirectory(dir, name) && MoveWithoutReplacing(from, dir + "/" + name)) continue;
    RemoveFile(from);
    node.WriteLog("*** Upload [" + name + "] Not Kept: A File Of That Name Exists ***");
    PrintCoded(node, "|4" + name + " Already Exists Here - Not Kept!");
  }
}

// Writes no records itself. The files it stores have none, so the resident files pass at the end
// finds them and asks for their descriptions. That pass also runs after a failed transfer and in a
// local call, where the transfer is left out.
void BatchUpload(Node& node) {
  ClearScreen(node);
  node.call.noLineEnd = false;
  LineEnd(node);
  LineEnd(node);
  PrintCoded(node, "|7\xFE |1Ready To Receive File(s) |2[Via Zmodem] |7...");
  LineEnd(node);
  if (!node.call.localMode) {
    const std::string dir = CurrentDirectory(node);
    // Lives only in this block, so it is gone before the area's directory is searched for resident
    // files.
    StagingDirectory staging(dir);
    // The path ends in a slash and names no file, since in a batch the sender supplies the names.
    if (RunTransfer(node, {"zmodem-u", staging.Path() + "/"})) {
      KeepBatch(node, staging, dir);
    } else {
      SetColour(node, "31");
      PrintPlain(node, "-Transfer Was Aborted!");
      node.WriteLog("[**] Transfer Was Unsuccessfull! [**]");
    }
  }
  ClearScreen(node);
  AddResidentFiles(node);
}

}  // namespace

// The form is checked first, so the device tests see only well-formed names, and they ignore case.
// "COM1", "LPT1" and "GATE1" are devices. The length tests let longer names through: "COMMAND" is
// usable, because COM counts only in names of four characters.
UploadName ClassifyUploadName(const std::string& name) {
  if (!IsDosFileName(name)) return UploadName::Refused;
  const std::string upper = ToUpper(name);
  if (upper == "CON") return UploadName::Console;
  if ((upper.size() == 4 && upper.starts_with("COM")) || upper.starts_with("LPT") ||
      upper.starts_with("AUX") || (upper.size() == 5 && upper.starts_with("GATE")))
    return UploadName::Device;
  return UploadName::Usable;
}

void StartUpload(Node& node) {
  node.call.noLineEnd = false;
  // Asked before the choice of single or batch, so a full disk stops both.
  if (!EnoughSpace(node)) return;
  if (WantsBatch(node))
    BatchUpload(node);
  else
    SingleUpload(node);
}

void AddResidentFiles(Node& node) {
  CallState& call = node.call;
  node.WriteLog("[+] Uploading Resident Files...");
  call.noLineEnd = false;
  LineEnd(node);
  PrintCoded(node, "|5Searching For Files... [Please Enter A Description For The Files]");
  LineEnd(node);
  const std::string dir = CurrentDirectory(node);
  const std::string listPath = AreaListPath(node, call.currentArea.area);
  for (const std::string& onDisk : ListFiles(dir)) {
    // Only names a caller can type and download are offered, in the upper case they are
    // typed in (the file itself is found whatever its case).
    const std::string name = ToUpper(onDisk);
    if (ClassifyUploadName(name) != UploadName::Usable) continue;
    // Read afresh for each file, because this loop appends to the list and others may do so while
    // it waits for a description.
    std::optional<FileList> list = ReadFileList(node, listPath);
    bool listed = false;
    // A list that cannot be read holds no names, so the file is offered as new.
    if (list)
      for (const FileRecord& r : list->records)
        listed = listed || r.fileName == name || r.fileName == onDisk;
    std::optional<std::string> path = FileInsideDirectory(dir, onDisk);
    if (listed || !path) continue;
    int64_t length = FileLength(*path);
    call.noLineEnd = true;
    PrintCoded(node, "|1" + name);
    PadToColumn(node, 13);
    PrintCoded(node, " |3(" + NumberText(length) + " )");
    PadToColumn(node, 25);
    PrintCoded(node, " |1: |2");
    call.inputMaxLength = 51;
    call.inputWordCaps = true;
    ReadLine(node);
    call.noLineEnd = false;
    std::string description = call.lineBuffer;
    // Leaves the file without a record, so the next pass offers it again.
    if (description.empty()) continue;
    // The credit goes to whoever types the description, once for each file described.
    CreditUpload(node, length);
    node.WriteLog(">> " + name + " (" + NumberText(length) + " ) : " + description);
    AppendFileRecord(node, listPath, NewRecord(node, name, description, length));
  }
  call.noLineEnd = false;
  LineEnd(node);
  PrintCoded(node, "|2[|6No More Files To Add!|2]");
  // Done once after the loop, when all new records are in the list.
  CountAreaFiles(node);
  ShowTransferStats(node);
}

}  // namespace tolvan
