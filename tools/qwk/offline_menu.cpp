/*
 * Runs the offline-mail menu for one caller: a key loop that hands over to a packet download, a
 * reply upload or the choice of bases, and returns on Q. Download and upload each work in a
 * staging directory and share one transfer helper, which clears the line, runs the board's script
 * and charges the minutes. A download moves the caller's saved marks only after the script reports
 * success. Outcomes for the node log gather in the menu context along the way.
 */
#include "qwk/offline_menu.h"

#include "data/base_list.h"
#include "files/transfers.h"
#include "io/input.h"
#include "io/output.h"
#include "os/contained_file.h"
#include "os/files.h"
#include "qwk/offline_mail.h"
#include "qwk/reply_reader.h"
#include "qwk/zip_files.h"
#include "text/letter_case.h"

namespace tolvan::qwk {

namespace {

// An upload larger than this is no reply packet; what it unpacks to is bounded too.
constexpr int64_t kMaxUploadBytes = 4 * 1024 * 1024;
constexpr size_t kMaxReplyFileBytes = 8 * 1024 * 1024;
// Before a transfer: how long the line must be quiet, and the longest wait for that.
constexpr int kQuietMs = 300;
constexpr int kMaxDrainMs = 2000;
// The line under the menu's title (CP437 single horizontal).
constexpr char kRule = static_cast<char>(0xC4);
constexpr size_t kRuleWidth = 40;

void Say(Node& node, const std::string& text) { PrintCoded(node, text); }

// Holds noLineEnd on for this one print, so that the caller types on the prompt's own line; it is
// off afterwards, whatever it was before.
void Prompt(Node& node, const std::string& text) {
  node.call.noLineEnd = true;
  PrintCoded(node, text);
  node.call.noLineEnd = false;
}

ProgramContext TransferContext(MenuContext& menu) {
  ProgramContext ctx;
  ctx.homeDir = menu.node.HomePath("");
  ctx.node = menu.node.NodeId();
  ctx.port = menu.node.config.PortName();
  // The transfer program takes this program's standard input and output: the caller's line.
  ctx.takesTerminal = true;
  return ctx;
}

// Tells the caller to start their side and runs a board transfer script on the line; true
// when it reports success.
bool Transfer(MenuContext& menu, const std::string& start, const std::vector<std::string>& argv) {
  // Keys typed ahead would otherwise reach the script, which reads the same standard input, as
  // transfer data. A caller who keeps typing delays the start by 2000 ms at most.
  menu.line.DropWaiting(kQuietMs, kMaxDrainMs);
  Say(menu.node, start);
  const std::string began = menu.node.clock.TimeText();
  int status = RunProgram(TransferContext(menu), argv);
  // A lost line leaves by exception here, so a download never gets as far as saving its marks,
  // even if the script reported success.
  if (HangUpSignalled()) throw LineGone{};
  // The caller's program ends its session with bytes of its own; they are no keys.
  menu.line.DropWaiting(kQuietMs, kMaxDrainMs);
  // Charged as the file section charges a transfer, whether it succeeded or not.
  int minutes = MinutesBetween(began, menu.node.clock.TimeText());
  // Adds up over the visit: transfers of 4 and 7 minutes leave 11 for the node to take off.
  menu.minutesUsed += minutes;
  LineEnd(menu.node);
  Say(menu.node, "|6[|7" + NumberText(minutes) + " |6] Minutes Used.");
  return status == 0;
}

void ShowMenu(MenuContext& menu) {
  Node& node = menu.node;
  LineEnd(node);
  Say(node, "|6Offline Mail |5- |1" + node.identity().bbsName);
  Say(node, "|5" + std::string(kRuleWidth, kRule));
  Say(node, "|5[|6D|5]ownload new messages   [|6U|5]pload replies   [|6B|5]ases in packets   "
            "[|6Q|5]uit");
}

// Loads the state, packs what is new into a zip, sends it and saves the advanced state last. With
// nothing new it returns before a directory is made or a transfer started.
void Download(MenuContext& menu) {
  Node& node = menu.node;
  Say(node, "|5Gathering your new messages...");
  OfflineState state = LoadState(node, menu.userNumber);
  NewMail mail = CollectNewMail(node, menu.userNumber, state, menu.maxMessages);
  if (mail.messages.empty()) {
    Say(node, "|6No new messages since your last download.");
    return;
  }
  StagingDirectory work(node.HomePath(""));
  const std::string packet = work.Path() + "/" + menu.qwkId + ".QWK";
  WriteZip(packet, PacketFiles(node, menu.qwkId, mail));
  Say(node, "|5Packet |6" + menu.qwkId + ".QWK|5: |6" + std::to_string(mail.messages.size()) +
                "|5 message(s), |6" + std::to_string(FileLength(packet)) + "|5 bytes.");
  if (!Transfer(menu, "|5Start your Zmodem download now.", {"zmodem-d", packet})) {
    LineEnd(node);
    Say(node, "|4The download did not complete: nothing is marked as read.");
    menu.log.push_back("[QWK] Packet download failed; last-read points kept");
    return;
  }
  // Saved only now: marks moved before the transfer would make the next packet skip messages the
  // caller never got.
  SaveState(node, menu.userNumber, mail.advanced);
  LineEnd(node);
  Say(node, "|6Download complete.|5 Your last-read points are updated.");
  // With a limit of 500 and 620 new messages, this packet holds 500 and the next download starts
  // from the saved marks to fetch the other 120.
  if (mail.more) Say(node, "|5More messages are waiting: download again for the next packet.");
  menu.log.push_back("[QWK] Packet of " + std::to_string(mail.messages.size()) +
                     " message(s) downloaded");
}

// The uploaded file: the one named <qwkId>.REP in any case, or the only one that came.
std::string UploadedFile(const std::string& dir, const std::string& qwkId) {
  // Only the file's name is raised to capitals, so qwkId must already be in capitals to match. A
  // lone file of another name is accepted, but two files of other names give an empty path, which
  // the upload treats as nothing received.
  std::vector<std::string> names = ListFiles(dir);
  for (const std::string& name : names)
    if (ToUpper(name) == qwkId + ".REP") return dir + "/" + name;
  return names.size() == 1 ? dir + "/" + names[0] : "";
}

void Report(MenuContext& menu, const TossReport& report) {
  for (const std::string& line : report.lines) Say(menu.node, "|5" + line);
  menu.log.insert(menu.log.end(), report.refused.begin(), report.refused.end());
  menu.log.push_back("[QWK] Replies uploaded: " + std::to_string(report.posted) + " posted, " +
                     std::to_string(report.refused.size()) + " refused");
}

// Checks the upload step by step, and each failure returns before TossReplies, so a refused upload
// posts nothing.
void Upload(MenuContext& menu) {
  Node& node = menu.node;
  StagingDirectory work(node.HomePath(""));
  bool received = Transfer(menu, "|5Start your Zmodem upload of |6" + menu.qwkId + ".REP|5 now.",
                           {"zmodem-u", work.Path() + "/"});
  LineEnd(node);
  const std::string path = UploadedFile(work.Path(), menu.qwkId);
  // Both tests are needed: a failed transfer can leave part of a file behind, and a successful one
  // can bring several files without the expected name.
  if (!received || path.empty()) {
    Say(node, "|4Nothing was received: no replies posted.");
    menu.log.push_back("[QWK] Reply upload failed");
    return;
  }
  // Tested before the zip is opened; exactly 4 MiB still passes.
  if (FileLength(path) > kMaxUploadBytes) {
    Say(node, "|4The upload is too large to be a reply packet: no replies posted.");
    menu.log.push_back("[QWK] Reply upload refused: too large");
    return;
  }
  // A small zip can unpack to far more than its own size, hence the separate limit here.
  ZipEntry entry = ReadZipEntry(path, menu.qwkId + ".MSG", kMaxReplyFileBytes);
  if (!entry.bytes) {
    Say(node, "|4" + entry.problem + ": no replies posted.");
    menu.log.push_back("[QWK] Reply upload refused: " + entry.problem);
    return;
  }
  // Problems found while reading travel inside the ReplyFile, so the replies that were readable
  // can still be posted.
  Report(menu, TossReplies(node, menu.userNumber, ReadReplyFile(*entry.bytes, menu.qwkId)));
}

// Digits typed up to Enter; other keys are ignored.
std::string ReadNumber(Node& node, size_t maxDigits) {
  // The result is empty for Enter alone, "A" when that letter is the first key, or up to maxDigits
  // digits. The letter ends the input without Enter; after a digit it is ignored.
  std::string typed;
  for (;;) {
    ReadKey(node);
    const std::string& key = node.call.lastKey;
    if (key == "\r") break;
    if (key == "\b" && !typed.empty()) {
      typed.pop_back();
      SendToCaller(node, "\b \b");
    } else if (key.size() == 1 && std::isdigit(static_cast<unsigned char>(key[0])) &&
               typed.size() < maxDigits) {
      // A digit past maxDigits is neither kept nor echoed, so the screen and the value agree.
      typed += key;
      PrintPlain(node, key);
    } else if (typed.empty() && key.size() == 1 && (key[0] == 'a' || key[0] == 'A')) {
      typed = "A";
      PrintPlain(node, "All");
      break;
    }
  }
  LineEnd(node);
  return typed;
}

// Works on a loaded copy of the state, switching one base or putting all in per round, until Enter
// is pressed on an empty entry; only then is the choice written.
void ChooseBases(MenuContext& menu) {
  Node& node = menu.node;
  std::vector<MessageBase> bases;
  // A base list that cannot be read counts as an empty one.
  for (const MessageBase& base : ReadBaseList(node).value_or(std::vector<MessageBase>{}))
    if (MayEnter(ParseWholeNumber(node.user.securityLevel), base)) bases.push_back(base);
  if (bases.empty()) {
    Say(node, "|4No message bases are open to you.");
    return;
  }
  OfflineState state = LoadState(node, menu.userNumber);
  for (;;) {
    LineEnd(node);
    for (const MessageBase& base : bases) {
      bool in = BaseChosen(state, BaseNumberOf(base));
      Say(node, std::string("|5[") + (in ? "|6X" : " ") + "|5] |6" + base.baseNumber + "|5 " +
                    base.baseName);
    }
    Prompt(node, "|5Base number to put in or leave out, |6A|5 for all, Enter when done: |6");
    node.call.noLineEnd = true;
    std::string typed = ReadNumber(node, 3);
    if (typed.empty()) break;
    // Built from BaseChosen, not copied from state.chosen, because a caller who never chose has
    // every base in. With 1, 3 and 4 open and no choice yet, typing 3 leaves {1, 4}; typing it
    // again brings back {1, 3, 4}. A number that is not open adds nothing.
    std::set<int> chosen;
    if (typed != "A") {
      for (const MessageBase& base : bases)
        if (BaseChosen(state, BaseNumberOf(base))) chosen.insert(BaseNumberOf(base));
      // Cannot throw: what is left here is one to three digits.
      int number = std::stoi(typed);
      if (!chosen.erase(number)) {
        bool open = false;
        for (const MessageBase& base : bases) open = open || BaseNumberOf(base) == number;
        if (open) chosen.insert(number);
      }
    } else {
      // Stores the open bases by number, not an unset choice, so a base opened to the caller later
      // stays out until chosen.
      for (const MessageBase& base : bases) chosen.insert(BaseNumberOf(base));
    }
    state.chosen = chosen;
  }
  // Read afresh so that only the choice is replaced, and marks or posted replies saved while the
  // caller was choosing are kept.
  OfflineState now = LoadState(node, menu.userNumber);
  now.chosen = state.chosen;
  SaveState(node, menu.userNumber, now);
  Say(node, "|5Your choice of bases is kept for your next packets.");
}

}  // namespace

// Returns on Q, while a line lost during a transfer leaves through LineGone. An unknown key just
// brings the prompt back.
void OfflineMenu(MenuContext& menu) {
  Node& node = menu.node;
  ShowMenu(menu);
  for (;;) {
    LineEnd(node);
    Prompt(node, "|5Offline Mail |6[D,U,B,Q,?]|5: |6");
    ReadKey(node);
    char key = UpperKey(node.call.lastKey);
    SetColour(node, "36");
    switch (key) {
      case 'D':
        PrintPlain(node, "Download");
        Download(menu);
        break;
      case 'U':
        PrintPlain(node, "Upload");
        Upload(menu);
        break;
      case 'B':
        PrintPlain(node, "Bases");
        ChooseBases(menu);
        break;
      case 'Q':
        PrintPlain(node, "Quit");
        return;
      case '?':
        PrintPlain(node, "Menu");
        ShowMenu(menu);
        break;
      default:
        break;
    }
  }
}

}  // namespace tolvan::qwk
