// The echomail program against the board's own store, in one run: tossing a packet of 10,000
// messages into 10 bases against posting the same messages through the store one by one
// (as callers' posts are stored), and scanning 10,000 new messages out against reading them
// through the reader's record offsets.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/base_files.h"
#include "data/base_list.h"
#include "data/base_view.h"
#include "data/message_record.h"
#include "data/post_message.h"
#include "ftn/board.h"
#include "ftn/dupe_file.h"
#include "ftn/ftn_log.h"
#include "ftn/packet.h"
#include "ftn/scan.h"
#include "ftn/toss.h"
#include "harness/test_node.h"
#include "os/files.h"
#include "timing.h"

namespace {

using namespace tolvan;
using tolvan::bench::BestSeconds;

constexpr int kBases = 10;
constexpr int kMessages = 10000;
// Slow rounds (each store syncs its index to disk): the best of a few.
constexpr int kRounds = 2;
// Scans: the best of several, each writing and syncing one packet.
constexpr int kScanRounds = 7;
constexpr double kScanTarget = 3.0;

// Lines end in a bare CR, as in a packet's message text. ScanAgainstReader turns them into LF
// before it stores the text.
std::string Text(int n) {
  std::string text;
  for (int line = 0; line < 6; ++line)
    text += "Line " + std::to_string(line) + " of message " + std::to_string(n) +
            ", with some words to make it about sixty characters.\r";
  return text;
}

struct BenchBoard {
  BenchBoard() {
    std::filesystem::copy(TOLVAN_SOURCE_DIR "/board", dir.path(),
                          std::filesystem::copy_options::recursive);
    std::string bases;
    for (int b = 1; b <= kBases; ++b) {
      bases += std::to_string(b) + "\r\nEcho " + std::to_string(b) + "\r\necho" +
               std::to_string(b) + "\r\n0\r\n" + std::to_string(kMessages) + "\r\nNo\r\n";
      areas.push_back({"ECHO" + std::to_string(b), b});
    }
    dir.Write("bases.dat", bases);
    config.addresses = {{21, 1, 1, 0}};
    config.uplinks = {{{21, 1, 100, 0}, "pw", "", areas}};
    config.inbound = dir.path() + "/ftn/inbound";
    config.outbound = dir.path() + "/ftn/outbound";
    board = std::make_unique<ftn::Board>(dir.path());
    log = std::make_unique<ftn::FtnLog>(dir.path() + "/ftn.log", board->clock(), false);
  }
  BasePaths Paths(int b) const {
    return {dir.path() + "/msgs/echo" + std::to_string(b) + ".dat",
            dir.path() + "/msgs/echo" + std::to_string(b) + ".idx"};
  }
  void EmptyBases() {
    for (int b = 1; b <= kBases; ++b) {
      RemoveFile(Paths(b).messages);
      RemoveFile(Paths(b).index);
    }
    RemoveFile(dir.path() + "/ftn/dupes.dat");
  }

  test::TempDir dir;
  std::vector<ftn::AreaLink> areas;
  ftn::FtnConfig config;
  std::unique_ptr<ftn::Board> board;
  std::unique_ptr<ftn::FtnLog> log;
};

ftn::Packet TenThousand() {
  ftn::Packet p;
  p.header.from = {21, 1, 100, 0};
  p.header.to = {21, 1, 1, 0};
  p.header.password = "pw";
  for (int n = 0; n < kMessages; ++n) {
    ftn::PackedMessage m;
    m.destNet = 1, m.destNode = 1, m.origNet = 1, m.origNode = 100;
    m.dateTime = "25 Dec 26  18:05:09";
    m.from = "Caller " + std::to_string(n % 37);
    m.to = "All";
    m.subject = "Title " + std::to_string(n);
    // Message 0 goes to ECHO1, message 9 to ECHO10 and message 10 to ECHO1 again, so each base
    // gets 1,000. The MSGID ends in n, which makes every message in the packet distinct.
    m.text = "AREA:ECHO" + std::to_string(n % kBases + 1) + "\r\x01MSGID: 21:1/100 " +
             std::to_string(n) + "\r" + Text(n) + " * Origin: Far (21:1/100)\r";
    p.messages.push_back(std::move(m));
  }
  return p;
}

void TossAgainstStore() {
  BenchBoard b;
  const ftn::Packet packet = TenThousand();
  const std::string bytes = ftn::WritePacket(packet);
  std::vector<MessageBase> bases;
  // The vector counts from 0 and the bases from 1: bases[0] is base 1. So bases[n % kBases] below
  // is the base that the AREA line of message n names.
  for (int base = 1; base <= kBases; ++base) bases.push_back(*FindMessageBase(b.board->files(), base));
  double store = BestSeconds(
      [&] {
        // Emptying the bases is inside the timed step here and in the toss below, so both figures
        // carry its cost.
        b.EmptyBases();
        for (int n = 0; n < kMessages; ++n) {
          MessageRecord header{"", packet.messages[n].from, "Everyone", "", packet.messages[n].subject,
                               "12-25-2026", "18:05:09", ""};
          PostMessage(b.board->files(), bases[n % kBases], header, Text(n));
        }
      },
      kRounds);
  double toss = BestSeconds(
      [&] {
        b.EmptyBases();
        // The packet is put into the inbound directory anew each round, so every toss finds all of
        // it. Its bytes were built before the timing began.
        b.dir.Write("ftn/inbound/0000beef.pkt", bytes);
        ftn::DupeFile dupes(b.dir.path() + "/ftn/dupes.dat");
        ftn::TossResult r = ftn::Toss(*b.board, b.config, dupes, *b.log);
        // The ratio compares equal work only if every message was stored, so a shortfall is
        // reported.
        if (r.stored != kMessages) std::printf("toss stored only %d\n", r.stored);
      },
      kRounds);
  std::printf(
      "tossing 10,000 messages into 10 bases: %.0f ms, %.2fx posting them through the store "
      "(%.0f ms; target <= 3x)\n",
      toss * 1e3, toss / store, store * 1e3);
}

void ScanAgainstReader() {
  BenchBoard b;
  // The bases are written whole, record after record as the store appends them: storing
  // them one by one would leave thousands of just-deleted work files, which slow down every
  // file the scan then creates for half a minute.
  std::vector<std::string> bases(kBases);
  for (int n = 0; n < kMessages; ++n) {
    MessageRecord header{"", "Caller " + std::to_string(n % 37), "Everyone", "A note",
                         "Title " + std::to_string(n), "12-25-2026", "18:05:09", ""};
    std::string text = Text(n);
    for (char& c : text) c = c == '\r' ? '\n' : c;
    bases[n % kBases] += FormatMessageRecord(n / kBases + 1, header, text);
  }
  for (int base = 1; base <= kBases; ++base) {
    WriteFileAtomic(b.Paths(base).messages, bases[base - 1]);
    WriteFileAtomic(b.Paths(base).index, NumberField(kMessages / kBases) + "\r\n");
  }
  double read = BestSeconds([&] {
    for (int base = 1; base <= kBases; ++base) {
      BaseView view(b.Paths(base).messages);
      view.Refresh();
      for (size_t k = 0; k < view.Count(); ++k) benchmark::DoNotOptimize(view.Record(k));
    }
  });
  std::string everyBaseEmpty;
  for (const ftn::AreaLink& a : b.areas) everyBaseEmpty += a.tag + " -\r\n";
  // Each round starts from every base unscanned and an empty outbound; only the scan is timed.
  double scan = 1e9;
  for (int round = 0; round < kScanRounds; ++round) {
    b.dir.Write("ftn/marks.dat", everyBaseEmpty);
    std::filesystem::remove_all(b.dir.path() + "/ftn/out");
    RemoveFile(b.config.outbound + "/00010064.flo");
    const auto start = std::chrono::steady_clock::now();
    ftn::ScanResult r = ftn::Scan(*b.board, b.config, *b.log);
    scan = std::min(scan, tolvan::bench::SecondsSince(start));
    if (r.sent != kMessages) std::printf("scan sent only %d\n", r.sent);
  }
  const double ratio = scan / read;
  std::printf(
      "scanning 10,000 new messages out: %.1f ms, %.2fx reading them through the reader's record "
      "offsets (%.1f ms); target <= %.0fx: %s\n",
      scan * 1e3, ratio, read * 1e3, kScanTarget, ratio <= kScanTarget ? "met" : "MISSED");
}

}  // namespace

// `ftn_bench toss` or `ftn_bench scan` runs one of the two.
int main(int argc, char** argv) {
  // With no argument, or any other word, both parts run. Each builds a board of its own, so
  // neither depends on the other.
  const std::string only = argc > 1 ? argv[1] : "";
  if (only != "scan") TossAgainstStore();
  if (only != "toss") ScanAgainstReader();
  return 0;
}
