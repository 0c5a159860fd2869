// tolvan-ftn: echomail between the board's networked bases and binkd. `scan` sends what the
// callers posted since the last scan to the uplink; `toss` stores what binkd received. Run it
// in the board's home directory, as the nodes run.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "ftn/board.h"
#include "ftn/dupe_file.h"
#include "ftn/ftn_config.h"
#include "ftn/ftn_log.h"
#include "ftn/outbound.h"
#include "ftn/scan.h"
#include "ftn/toss.h"
#include "platform/files.h"

namespace {

constexpr const char* kUsage =
    "usage: tolvan-ftn scan|toss|poll\n"
    "  Run in the board's home directory; reads ftn.cnf there.\n"
    "  scan  sends the messages posted in the networked bases since the last scan to the\n"
    "        uplink, through binkd's outbound\n"
    "  toss  stores the packets and bundles in binkd's inbound in the bases and mailboxes\n"
    "  poll  asks binkd to call the uplink at its next rescan, mail waiting or not\n";

std::string Anchored(const std::string& home, const std::string& path) {
  return path.starts_with("/") ? path : home + "/" + path;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("tolvan-ftn 1.3");
    return 0;
  }
  if (argc != 2 || (std::strcmp(argv[1], "scan") != 0 && std::strcmp(argv[1], "toss") != 0 &&
                    std::strcmp(argv[1], "poll") != 0)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  try {
    const std::string home = std::filesystem::current_path().string();
    std::optional<std::string> text = tolvan::TryReadFile(home + "/ftn.cnf");
    if (!text) {
      std::fprintf(stderr, "tolvan-ftn: no ftn.cnf in %s\n", home.c_str());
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
    tolvan::MakeDirectories(board.HomePath("\\ftn"));
    // One run at a time: a timer's run and the sysop's must not toss one packet twice, nor
    // send one message twice.
    tolvan::FileLock running(board.HomePath("\\ftn\\run"));
    ftn::FtnLog log(board.HomePath("\\ftn.log"), board.clock());
    ftn::DupeFile dupes(board.HomePath("\\ftn\\dupes.dat"));
    if (command == "poll") {
      for (const ftn::Uplink& u : config.uplinks) {
        ftn::RequestPoll(ftn::FloPath(config.outbound, config.Main().zone, u.address));
        log.Write("poll", "binkd calls " + ftn::FormatAddress(u.address) + " at its next rescan");
      }
      return 0;
    }
    if (command == "scan") {
      ftn::ScanResult r = ftn::Scan(board, config, log);
      if (r.sent == 0) log.Write("scan", "nothing new to send");
      return 0;
    }
    ftn::TossResult r = ftn::Toss(board, config, dupes, log);
    log.Write("toss", "done: " + std::to_string(r.stored) + " stored, " + std::to_string(r.dupes) +
                          " dupes, " + std::to_string(r.badMail) + " bad mail, " +
                          std::to_string(r.badPackets) + " packets refused");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tolvan-ftn %s: %s\n", command.c_str(), e.what());
    return 1;
  }
}
