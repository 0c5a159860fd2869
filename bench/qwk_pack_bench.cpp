// Packing a download of 10,000 new messages from 20 bases, against the work it cannot do
// without, in one run: reading those messages through the reader's own record offsets and
// zipping what was read with the library alone.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "data/message_record.h"
#include "harness/test_node.h"
#include "os/files.h"
#include "qwk/offline_mail.h"
#include "qwk/zip_files.h"
#include "timing.h"

namespace {

using namespace tolvan;
using tolvan::bench::BestSeconds;

constexpr int kBases = 20;
constexpr int kPerBase = 500;

// Caller names repeat every 37 messages, so message 37 is from Caller 0 and message 38 from Caller
// 1, while each title carries its own number. The records are joined in number order into the
// bytes of one .dat file.
std::string BaseBytes(int base) {
  std::string data;
  for (int n = 1; n <= kPerBase; ++n) {
    MessageRecord header{"", "Caller " + std::to_string(n % 37), "Everyone", "A note",
                         "Title " + std::to_string(n), "01-02-2026", "10:11:12", ""};
    std::string text;
    for (int line = 0; line < 6; ++line)
      text += "|3Line " + std::to_string(line) + " of message " + std::to_string(n) + " in base " +
              std::to_string(base) + ", with some words to make it sixty.\r\n";
    data += FormatMessageRecord(n, header, text);
  }
  return data;
}

}  // namespace

int main() {
  tolvan::test::TestNode t;
  std::vector<std::string> list;
  for (int b = 1; b <= kBases; ++b) {
    std::string stem = "base" + std::to_string(b);
    // Six lines describe each base, and the third is the stem that its .dat and .idx files are
    // named with.
    list.insert(list.end(), {std::to_string(b), "Base " + std::to_string(b), stem, "0", "10000", "No"});
    t.dir.Write("msgs/" + stem + ".dat", BaseBytes(b));
    t.dir.Write("msgs/" + stem + ".idx", NumberField(kPerBase) + "\r\n");
  }
  t.dir.Write("bases.dat", CrLfLines(list));
  t.node.user.userName = "Jane Doe";
  t.node.user.securityLevel = "50";
  const std::string out = t.dir.path() + "/TOLVAN.QWK";

  size_t packed = 0;
  double pack = BestSeconds(
      [&] {
        // Each round passes a new OfflineState, so none is carried over from the round before. The
        // last argument, 20 * 500 = 10,000, equals the number of messages written above.
        qwk::NewMail mail = qwk::CollectNewMail(t.node, 1, qwk::OfflineState{}, kBases * kPerBase);
        packed = mail.messages.size();
        qwk::WriteZip(out, qwk::PacketFiles(t.node, "TOLVAN", mail));
      },
      5);
  double baseline = BestSeconds(
      [&] {
        // The text is gathered afresh each round, so every round reads all the bases again and
        // zips the same amount.
        std::string read;
        for (int b = 1; b <= kBases; ++b) {
          std::string data = ReadFile(t.dir.path() + "/msgs/base" + std::to_string(b) + ".dat");
          for (const RecordSpan& span : IndexRecords(data)) {
            size_t pos = span.start;
            MessageRecord record;
            ParseMessageRecord(data, pos, record);
            read += record.text;
          }
        }
        qwk::WriteZip(out, {{"MESSAGES.DAT", read}});
      },
      5);
  // A count other than 10,000 would make the ratio meaningless, so the program stops before
  // printing one.
  if (packed != static_cast<size_t>(kBases * kPerBase)) std::abort();
  // A pack time of 0.030 s against a baseline of 0.015 s prints as 30.0 ms and 2.00x.
  std::printf(
      "packing %zu messages from %d bases: %.1f ms, %.2fx reading them through the record "
      "offsets and zipping them alone (%.1f ms; target <= 3x)\n",
      packed, kBases, pack * 1e3, pack / baseline, baseline * 1e3);
  return 0;
}
