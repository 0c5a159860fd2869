// tolvan-qwk: offline mail for the board's callers. Started by the board's NETEDIT on the
// caller's line (the node has written the drop files), it offers the offline-mail menu;
// the sysop's command lines pack and toss for one user:
//   tolvan-qwk --pack USERNUMBER OUT.QWK
//   tolvan-qwk --toss USERNUMBER IN.REP
// Run in the board's home directory.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/settings.h"
#include "console/headless_console.h"
#include "data/user_files.h"
#include "io/output.h"
#include "lines/charset_line.h"
#include "node/node.h"
#include "os/clock.h"
#include "os/files.h"
#include "qwk/caller_drop_files.h"
#include "qwk/offline_mail.h"
#include "qwk/offline_menu.h"
#include "qwk/stdio_line.h"
#include "qwk/zip_files.h"

namespace tolvan::qwk {

namespace {

constexpr const char* kUsage =
    "usage: tolvan-qwk                              (on a caller's line, from NETEDIT)\n"
    "       tolvan-qwk --pack USERNUMBER OUT.QWK\n"
    "       tolvan-qwk --toss USERNUMBER IN.REP\n";
constexpr size_t kMaxReplyFileBytes = 8 * 1024 * 1024;
constexpr int kDefaultMaxMessages = 500;

std::string Environment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// The board as the node sees it, for a program without a console of its own.
struct Board {
  explicit Board(int idleSeconds)
      : port(STDIN_FILENO, STDOUT_FILENO, idleSeconds), line(port),
        console(MakeHeadlessConsole()), clock(nullptr) {}
  StdioLine port;
  CharsetLine line;
  std::unique_ptr<Console> console;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Node> node;
};

void OpenBoard(Board& board) {
  SystemSettings settings = LoadSystemSettings(".");
  board.clock = MakeSystemClock(settings.timeScale, settings.clockStart);
  board.node = std::make_unique<Node>(board.line, *board.console, *board.clock, ".");
  Node& node = *board.node;
  node.settings = settings;
  node.commandLine.nodeId = Environment("TOLVAN_NODE", "1");
  ReadConfiguration(".", node.NodeId(), node.config, node.special);
}

int MaxMessages(const Node& node) {
  return node.settings.qwkMaxMessages > 0 ? node.settings.qwkMaxMessages : kDefaultMaxMessages;
}

bool LoadCaller(Node& node, const std::string& numberText, int& number) {
  number = ParseWholeNumber(numberText);
  std::optional<UserRecord> record = number > 0 ? ReadUserRecord(node, number) : std::nullopt;
  if (!record) {
    std::cerr << "tolvan-qwk: no user " << numberText << "\n";
    return false;
  }
  node.user = *record;
  return true;
}

int Pack(Node& node, const std::string& numberText, const std::string& out) {
  int number = 0;
  if (!LoadCaller(node, numberText, number)) return 2;
  const std::string& id = node.settings.qwkId;
  NewMail mail = CollectNewMail(node, number, LoadState(node, number), MaxMessages(node));
  if (mail.messages.empty()) {
    std::cout << "No new messages for " << node.user.userName << "\n";
    return 0;
  }
  WriteZip(out, PacketFiles(node, id, mail));
  SaveState(node, number, mail.advanced);
  std::cout << mail.messages.size() << " message(s) packed into " << out
            << (mail.more ? " (more are waiting)" : "") << "\n";
  return 0;
}

int Toss(Node& node, const std::string& numberText, const std::string& in) {
  int number = 0;
  if (!LoadCaller(node, numberText, number)) return 2;
  const std::string& id = node.settings.qwkId;
  ZipEntry entry = ReadZipEntry(in, id + ".MSG", kMaxReplyFileBytes);
  if (!entry.bytes) {
    std::cout << entry.problem << ": no replies posted\n";
    return 1;
  }
  TossReport report = TossReplies(node, number, ReadReplyFile(*entry.bytes, id));
  for (const std::string& line : report.lines) std::cout << line << "\n";
  return report.refused.empty() ? 0 : 1;
}

// The node writes these lines into its log when the program has returned, after its own
// line about the start and the return, and takes the transfers' minutes off the caller's time.
void HandToNode(const Node& node, const MenuContext& menu) {
  if (!menu.log.empty())
    AppendRecord(node.HomePath("\\netedit" + node.NodeId() + ".log"), CrLfLines(menu.log));
  if (menu.minutesUsed > 0)
    WriteFileAtomic(node.HomePath("\\netedit" + node.NodeId() + ".use"),
                    CrLfLines({NumberField(menu.minutesUsed)}));
}

int OnTheLine(Board& board) {
  Node& node = *board.node;
  std::optional<DropFileCaller> caller = ReadDropFileCaller(node);
  node.call.ansi = caller && caller->ansi;
  node.call.graphicsAllowed = true;
  node.call.logonCompleted = true;
  // The program watches the caller's silence itself (StdioLine); the node's own watch would
  // end the node's call from here.
  node.settings.inactivitySeconds = 1 << 24;
  board.line.SetUtf8(Environment("TOLVAN_CHARSET", "") == "utf8");
  if (!caller) {
    PrintCoded(node, "|4Offline mail cannot tell who you are. Please inform your SysOp!");
    MenuContext none{node, board.port, 0, "", 0, {"[QWK] The drop files name no user of this board"}};
    HandToNode(node, none);
    return 1;
  }
  node.user = *ReadUserRecord(node, caller->userNumber);
  node.call.userLoaded = true;
  MenuContext menu{node, board.port, caller->userNumber, node.settings.qwkId, MaxMessages(node),
                   {}};
  try {
    OfflineMenu(menu);
  } catch (...) {
    HandToNode(node, menu);
    throw;
  }
  HandToNode(node, menu);
  return 0;
}

int Main(const std::vector<std::string>& args) {
  const bool onLine = args.empty();
  if (!onLine && (args.size() != 3 || (args[0] != "--pack" && args[0] != "--toss"))) {
    std::cerr << kUsage;
    return 2;
  }
  if (onLine) CatchHangUp();
  Board board(onLine ? SystemSettings{}.inactivitySeconds : 0);
  try {
    OpenBoard(board);
  } catch (const ConfigMissing&) {
    std::cerr << "tolvan-qwk: run it in the board's home directory (no node configuration here)\n";
    return 2;
  }
  Node& node = *board.node;
  if (onLine) {
    board.port = StdioLine(STDIN_FILENO, STDOUT_FILENO, node.settings.inactivitySeconds);
    return OnTheLine(board);
  }
  return args[0] == "--pack" ? Pack(node, args[1], args[2]) : Toss(node, args[1], args[2]);
}

}  // namespace

}  // namespace tolvan::qwk

int main(int argc, char** argv) {
  try {
    return tolvan::qwk::Main(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const tolvan::qwk::LineGone&) {
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "tolvan-qwk: " << e.what() << "\n";
    return 2;
  }
}
