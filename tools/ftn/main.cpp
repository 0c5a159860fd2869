// tolvan-ftn: echomail and netmail between the board and binkd. `setup` writes ftn.cnf and
// binkd.conf; `scan` sends what the callers posted and wrote since the last scan to the
// uplinks; `toss` stores what binkd received; `areafix` asks an uplink for areas. Run it in
// the board's home directory, as the nodes run.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ftn/areafix.h"
#include "ftn/board.h"
#include "ftn/dupe_file.h"
#include "ftn/ftn_config.h"
#include "ftn/ftn_log.h"
#include "ftn/outbound.h"
#include "ftn/scan.h"
#include "ftn/setup.h"
#include "ftn/toss.h"
#include "os/files.h"
#include "os/private_files.h"

namespace {

// The text holds %LIST and %QUERY, so it has to go out through fputs, as main does, and not as a
// printf format, where each percent sign would start a conversion.
constexpr const char* kUsage =
    "usage: tolvan-ftn setup [--address A] [--uplink A] [--host HOST[:PORT]] [--password P]\n"
    "                        [--area TAG:BASE]... [--listen ADDRESS:PORT]\n"
    "       tolvan-ftn scan|toss|poll\n"
    "       tolvan-ftn areafix [--uplink A] +TAG|-TAG|%LIST|%QUERY...\n"
    "  Run in the board's home directory; reads ftn.cnf there.\n"
    "  setup    writes ftn.cnf and binkd.conf for a board with one uplink, asking for what\n"
    "           the options leave out, and prints what to start\n"
    "  scan     sends the messages posted in the networked bases since the last scan and the\n"
    "           netmail written since to the uplinks, through binkd's outbound\n"
    "  toss     stores the packets and bundles in binkd's inbound in the bases and mailboxes\n"
    "  poll     asks binkd to call the uplinks at its next rescan, mail waiting or not\n"
    "  areafix  queues a request to the uplink's AreaFix (the first uplink unless --uplink);\n"
    "           the next scan sends it, and the answer comes to the sysop's mailbox\n";

// An absolute path stays as it is, any other is taken from the home directory: with home "/bbs",
// "in" becomes "/bbs/in" and "/var/in" is unchanged.
std::string Anchored(const std::string& home, const std::string& path) {
  return path.starts_with("/") ? path : home + "/" + path;
}

// main checks the command against this list first. A name added here without a branch of its own
// in main would run as a toss, the case main falls through to.
bool IsCommand(const std::string& c) {
  return c == "scan" || c == "toss" || c == "poll" || c == "setup" || c == "areafix";
}

int Areafix(ftn::Board& board, const ftn::FtnConfig& config, ftn::FtnLog& log,
            std::vector<std::string> args) {
  // front() needs a config with at least one uplink. This default holds unless --uplink is the
  // first argument and has a value after it; the option is not looked for further on.
  const tolvan::Uplink* uplink = &config.uplinks.front();
  if (args.size() >= 2 && args[0] == "--uplink") {
    auto address = ftn::ParseAddress(args[1]);
    // An address that does not parse gives a null uplink, which is left to AreafixRefusal. The
    // option and its value are then erased, so that `args` holds the request words alone.
    uplink = address ? config.UplinkAt(*address) : nullptr;
    args.erase(args.begin(), args.begin() + 2);
  }
  // The pointer is dereferenced further down, so AreafixRefusal has to return a reason whenever
  // `uplink` is null.
  if (std::string why = ftn::AreafixRefusal(uplink, args); !why.empty()) {
    std::fprintf(stderr, "tolvan-ftn areafix: %s\n", why.c_str());
    return 1;
  }
  ftn::QueueAreafix(board, *uplink, args);
  std::string request;
  for (const std::string& a : args) request += " " + a;
  log.Write("areafix", "request to " + std::string(ftn::kAreafixName) + " at " +
                           ftn::FormatAddress(uplink->address) + ":" + request +
                           "; the next scan sends it");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before anything here creates a file, so that the log, the lock and what setup writes are
  // all made after it.
  tolvan::KeepNewFilesPrivate();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::puts("tolvan-ftn 1.3");
    return 0;
  }
  // Only setup and areafix take arguments of their own: "toss x" prints the usage and exits with
  // 2, the code for a wrong command line, while a missing ftn.cnf exits with 1.
  if (args.empty() || !IsCommand(args[0]) ||
      (args.size() > 1 && args[0] != "setup" && args[0] != "areafix")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    const std::string home = std::filesystem::current_path().string();
    // Setup branches off before ftn.cnf is read, as it is the command that writes that file; it
    // does not take the run lock either.
    if (command == "setup") {
      ftn::SetupAnswers answers;
      std::string error;
      if (!ftn::ParseSetupOptions(rest, answers, error)) {
        std::fprintf(stderr, "tolvan-ftn setup: %s\n", error.c_str());
        return 2;
      }
      return ftn::RunSetup(home, answers, std::cin, std::cout, std::cerr);
    }
    std::optional<std::string> text = tolvan::TryReadFile(home + "/ftn.cnf");
    if (!text) {
      std::fprintf(stderr, "tolvan-ftn: no ftn.cnf in %s (tolvan-ftn setup writes one)\n",
                   home.c_str());
      return 1;
    }
    ftn::ConfigResult parsed = ftn::ParseFtnConfig(*text);
    if (!parsed.config) {
      std::fprintf(stderr, "tolvan-ftn: ftn.cnf: %s\n", parsed.error.c_str());
      return 1;
    }
    ftn::FtnConfig config = *parsed.config;
    config.inbound = Anchored(home, config.inbound);
    config.outbound = Anchored(home, config.outbound);
    ftn::Board board(home);
    // The lock file lies in this directory, so the directory has to exist before the lock is
    // taken.
    tolvan::MakeDirectories(board.HomePath("\\ftn"));
    // One run at a time: a timer's run and the sysop's must not toss one packet twice, nor
    // send one message twice.
    tolvan::FileLock running(board.HomePath("\\ftn\\run"));
    // The log keeps a reference to the board's clock, so it is declared after the board and
    // destroyed before it.
    ftn::FtnLog log(board.HomePath("\\ftn.log"), board.clock());
    if (command == "areafix") return Areafix(board, config, log, rest);
    if (command == "poll") {
      for (const ftn::Uplink& u : config.uplinks) {
        ftn::RequestPoll(ftn::FloPath(config.outbound, config.Main().zone, u.address));
        log.Write("poll", "binkd calls " + ftn::FormatAddress(u.address) + " at its next rescan");
      }
      return 0;
    }
    if (command == "scan") {
      ftn::ScanResult r = ftn::Scan(board, config, log);
      log.Write("scan", r.sent ? "done: " + std::to_string(r.sent) + " sent"
                               : std::string("nothing new to send"));
      return 0;
    }
    ftn::DupeFile dupes(board.HomePath("\\ftn\\dupes.dat"));
    ftn::TossResult r = ftn::Toss(board, config, dupes, log);
    log.Write("toss", "done: " + std::to_string(r.stored) + " stored, " + std::to_string(r.dupes) +
                          " dupes, " + std::to_string(r.badMail) + " bad mail, " +
                          std::to_string(r.badPackets) + " packets refused");
    return 0;
  } catch (const std::exception& e) {
    // The stack is already unwound here: the lock, the log and the board are destroyed before the
    // message is printed.
    std::fprintf(stderr, "tolvan-ftn %s: %s\n", command.c_str(), e.what());
    return 1;
  }
}
