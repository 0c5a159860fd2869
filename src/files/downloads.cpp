/*
 * Carries one download command from the file name to the final accounting. StartDownload keeps a
 * local Download and loops: TakeRequest looks a name up and shows its record, ProtocolPrompt asks
 * how to send it, and the batch choice queues the file and goes round again. Choosing a protocol
 * leads to Transfer, which runs the protocol program unless the call is local, and then to
 * Account, which credits the files and charges the time. A file not found or offline ends the
 * whole command by throwing Enter{Place::FileMenu}, and the queue is lost with it.
 */
#include "files/downloads.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "data/file_areas.h"
#include "files/area_choice.h"
#include "files/file_listing.h"
#include "files/file_name_entry.h"
#include "files/transfers.h"
#include "io/input.h"
#include "io/output.h"
#include "os/contained_file.h"
#include "os/files.h"

namespace tolvan {

namespace {

// The prompt texts below also say 3 and must change with this number.
constexpr size_t kSlots = 3;

// An empty name marks a free slot.
struct Slot {
  std::string name;
  std::string path;  // real path inside the area's directory
};

// `requested` is the name taken last and stays set after it is queued. batchMode is set by the
// first add; batchReady ends the name entry, so only the protocol is still asked.
struct Download {
  std::string requested;
  std::string requestedPath;
  std::array<Slot, kSlots> queue;
  bool batchMode = false;
  bool batchReady = false;

  // Slots fill from the front, so the count is also the index of the next free one: with two files
  // queued it returns 2.
  size_t Filled() const {
    size_t n = 0;
    while (n < kSlots && !queue[n].name.empty()) ++n;
    return n;
  }
};

[[noreturn]] void NotFound(Node& node) {
  node.call.noLineEnd = false;
  MoveCursor(node, 4, 3);
  PrintCoded(node, "|4Sorry, That Filename Could Not Be Found!");
  LineEnd(node);
  LineEnd(node);
  throw Enter{Place::FileMenu};
}

[[noreturn]] void Offline(Node& node, const std::string& name) {
  MoveCursor(node, 4, 3);
  SetColour(node, "32");
  node.call.noLineEnd = false;
  PrintPlain(node, "That File Is Currently Offline. Please Request It. ");
  LineEnd(node);
  std::string rule(74, '\xC4');
  node.WriteLog(rule);
  node.WriteLog(node.user.userName + " Tried To Download [" + name + "] - Offline!");
  node.WriteLog(rule);
  throw Enter{Place::FileMenu};
}

void Label(Node& node, const char* label, const std::string& value) {
  SetColour(node, "36");
  PrintPlain(node, label);
  SetColour(node, "33");
  PrintPlain(node, value);
}

void ShowRecord(Node& node, const FileRecord& record, const std::string& name) {
  CallState& call = node.call;
  MoveCursor(node, 4, 3);
  // The 33 spaces cover the search message TakeRequest printed here, which is 33 characters long;
  // a shorter description would leave its tail on the screen.
  PrintPlain(node, std::string(33, ' '));
  MoveCursor(node, 4, 3);
  SetColour(node, "32");
  call.noLineEnd = true;
  PrintCoded(node, record.description);
  MoveCursor(node, 6, 1);
  SetColour(node, "34");
  PrintPlain(node, "[");
  SetColour(node, "36");
  PrintPlain(node, "By : ");
  SetColour(node, "33");
  PrintCoded(node, record.uploader);
  PrintPlain(node, "  ");
  Label(node, "Bytes :", record.size);
  PrintPlain(node, "  ");
  Label(node, "Date : ", record.dateAdded);
  PrintPlain(node, "  ");
  Label(node, "At : ", record.timeAdded);
  SetColour(node, "34");
  PrintPlain(node, "]");
  node.WriteLog(node.user.userName + " Is Attempting Download Of '" + name + "'!");
  node.WriteLog("-> " + record.description);
  call.noLineEnd = false;
}

// A name typed at the entry: searched, checked on disk and shown; the command ends when it
// is not found or offline.
void TakeRequest(Node& node, Download& d, const std::string& name) {
  d.requested = name;
  node.call.noLineEnd = true;
  MoveCursor(node, 4, 3);
  PrintCoded(node, "|5Searching All File Directories...");
  std::optional<FoundFile> found = FindFileInAreas(node, name);
  if (!found) NotFound(node);
  CurrentArea& current = node.call.currentArea;
  // The area holding the file becomes current, so the recount in Account works on it. The change
  // stays even when the file proves to be offline.
  current.areaNumber = found->area.number;
  current.area = found->area;
  std::optional<std::string> path = DownloadPath(node, found->area, name);
  if (!path) Offline(node, name);
  d.requestedPath = *path;
  ShowRecord(node, found->record, name);
}

void AddToBatch(Node& node, Download& d) {
  d.batchMode = true;
  MoveCursor(node, 2, 29);
  SetColour(node, "31");
  node.call.noLineEnd = true;
  size_t filled = d.Filled();
  // The prompt accepts 'A' even when it no longer offers it, so a full queue can arrive here;
  // nothing is added then.
  if (filled == kSlots) {
    PrintCoded(node, "|6[ |4Batch Que Is Full |6- |43 Files Max |6]");
    PrintCoded(node, "|1 Hit A Key...");
    ReadKey(node);
    d.batchReady = true;
    return;
  }
  d.queue[filled] = Slot{d.requested, d.requestedPath};
  PrintCoded(node, "|6[ |4Batch File Added To Que! |6]");
  PrintCoded(node, "|1 - Hit Any Key...");
  ReadKey(node);
}

enum class Choice { Zmodem, Ymodem, Xmodem, Batch, Quit, Local };

Choice ProtocolPrompt(Node& node, const Download& d) {
  CallState& call = node.call;
  for (;;) {
    MoveCursor(node, 2, 29);
    SetColour(node, "31");
    call.noLineEnd = true;
    PrintPlain(node, "[");
    SetColour(node, "37");
    PrintPlain(
        node, d.batchReady ? " <Z>modem Batch <Y>modem Batch " : "<Z> <Y> <X>modem <A>dd To Batch");
    SetColour(node, "31");
    PrintPlain(node, "]:");
    MoveCursor(node, 2, 64);
    SetColour(node, "36");
    ReadKey(node);
    // In local mode the key itself does not matter: whatever was pressed means Local.
    if (call.localMode) return Choice::Local;
    // A key of several bytes becomes '\0' and the prompt is drawn again. The cast is needed
    // because toupper is undefined for most negative values.
    char key = call.lastKey.size() == 1
                   ? static_cast<char>(std::toupper(static_cast<unsigned char>(call.lastKey[0])))
                   : '\0';
    switch (key) {
      case 'Z':
        PrintPlain(node, "Zmodem");
        return Choice::Zmodem;
      case 'Y':
        PrintPlain(node, "Ymodem");
        return Choice::Ymodem;
      case 'X':
        PrintPlain(node, "Xmodem");
        return Choice::Xmodem;
      case 'A':
        PrintPlain(node, "Batch");
        return Choice::Batch;
      case 'Q':
        PrintPlain(node, "Quit");
        return Choice::Quit;
      default:
        break;
    }
  }
}

// The files a choice sends: the queue in batch mode (Zmodem and Ymodem), else the request.
std::vector<Slot> FilesToSend(const Download& d, Choice choice) {
  if (d.batchMode && choice != Choice::Xmodem)
    return std::vector<Slot>(d.queue.begin(), d.queue.begin() + d.Filled());
  // Xmodem takes a single file: after A.ZIP and B.ZIP were queued in that order, it sends B.ZIP,
  // the name taken last.
  return {Slot{d.requested, d.requestedPath}};
}

bool Send(Node& node, const Download& d, Choice choice, const std::vector<Slot>& files) {
  // Whatever is not Zmodem or Ymodem falls to xmodem-d. Only Xmodem is left by then: Transfer
  // keeps Local away and StartDownload handles Batch and Quit itself.
  const char* program = choice == Choice::Zmodem   ? "zmodem-d"
                        : choice == Choice::Ymodem ? "ymodem-d"
                                                   : "xmodem-d";
  std::vector<std::string> argv{program};
  for (const Slot& s : files) argv.push_back(s.path);
  (void)d;
  return RunTransfer(node, argv);
}

void Account(Node& node, const std::vector<Slot>& files, bool sent, const std::string& start) {
  CallState& call = node.call;
  call.noLineEnd = true;
  node.screen().MoveTo(24, 1);
  int64_t bytes = 0;
  // A negative length counts as 0 and cannot lower the total: 1000, -1 and 500 add up to 1500.
  for (const Slot& s : files) bytes += std::max<int64_t>(0, FileLength(s.path));
  if (sent) {
    SetColour(node, "36");
    PrintPlain(node, "-Transmitted");
    SetColour(node, "33");
    PrintPlain(node, NumberText(bytes));
    SetColour(node, "36");
    PrintCoded(node, " Bytes. |6");
    CreditDownload(node, static_cast<int>(files.size()), bytes);
    for (const Slot& s : files) node.WriteLog("[-] Download Of [" + s.name + "] Completed [-]");
  } else {
    call.noLineEnd = false;
    LineEnd(node);
    SetColour(node, "31");
    PrintPlain(node, "-Transfer Was Aborted!");
    node.WriteLog("[**] Download Was Unsuccessfull! [**]");
    call.noLineEnd = true;
  }
  call.noLineEnd = false;
  int minutes = MinutesBetween(start, node.clock.TimeText());
  PrintCoded(node, "[|7" + NumberText(minutes) + " |6] Minutes Used.");
  // Time is charged for an aborted transfer too; only the credit above depends on `sent`.
  call.minutesLeft -= minutes;
  LineEnd(node);
  ShowTransferStats(node);
  // This throws Enter{Place::FileMenu} when the list cannot be read, so credit and time must be
  // settled before it.
  CountAreaFiles(node);
  call.noLineEnd = false;
  if (sent) PrintCoded(node, node.special.Text(7));
}

void Transfer(Node& node, Download& d, Choice choice) {
  std::vector<Slot> files = FilesToSend(d, choice);
  std::string start;
  bool sent = true;
  // A local call runs no program; `sent` stays true, so Account credits the files as sent.
  if (choice == Choice::Local) {
    start = node.clock.TimeText();
  } else {
    ReadyText text;
    if (d.batchMode && choice != Choice::Xmodem) {
      text.kind = ReadyText::Batch;
      // Every slot is passed, free ones as empty names: one queued file makes three names, two of
      // them empty.
      for (const Slot& s : d.queue) text.names.push_back(s.name);
    } else {
      text.names = {d.requested};
    }
    start = ShowReadyMessages(node, text);
    sent = Send(node, d, choice, files);
  }
  d.batchMode = false;
  Account(node, files, sent, start);
}

}  // namespace

std::optional<FoundFile> FindFileInAreas(Node& node, const std::string& name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  for (const FileArea& area : ReadAreaTable(node).value_or(std::vector<FileArea>{})) {
    // Tested before the list is read, so a missing list in a closed area does not end the search.
    if (!AreaOpenTo(node.call.securityLevel, area)) continue;
    std::optional<FileList> list = ReadFileList(node, AreaListPath(node, area));
    if (!list) return std::nullopt;
    for (const FileRecord& r : list->records)
      if (r.fileName == name) return FoundFile{r, area};
  }
  return std::nullopt;
}

std::optional<std::string> DownloadPath(Node& node, const FileArea& area, const std::string& name) {
  return FileInsideDirectory(AreaDirectory(node, area), name);
}

void StartDownload(Node& node) {
  Download d;
  for (;;) {
    if (d.Filled() == kSlots || d.batchReady) {
      d.batchReady = true;
      ClearScreen(node);
      MoveCursor(node, 4, 3);
      PrintCoded(node, "|5Ready To Send 3 Files In Batch Que!");
    } else {
      std::string name = AskFileName(node);
      // Enter alone closes a batch that has been started; without one it leaves the command.
      if (name.empty() && d.batchMode) {
        d.batchReady = true;
        ClearScreen(node);
        MoveCursor(node, 4, 3);
        PrintCoded(node, "|5Ready To Send All Files In Batch Que!");
      } else if (name.empty()) {
        PrintCoded(node, "\f");
        return;
      } else {
        TakeRequest(node, d, name);
      }
    }
    Choice choice = ProtocolPrompt(node, d);
    if (choice == Choice::Quit) {
      ClearScreen(node);
      return;
    }
    if (choice == Choice::Batch) {
      AddToBatch(node, d);
      continue;
    }
    Transfer(node, d, choice);
    return;
  }
}

}  // namespace tolvan
