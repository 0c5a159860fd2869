// The message storage against the plain file work it cannot do without, measured in one run:
// stepping through a base one message at a time against one sequential read of its file; a
// new-scan of bases with nothing new against reading their index files; and a post into a
// full base (append, index, purge) at two base sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "data/base_files.h"
#include "data/base_view.h"
#include "data/message_record.h"
#include "harness/test_node.h"
#include "os/files.h"
#include "timing.h"

namespace {

using namespace tolvan;
using tolvan::bench::BestSeconds;

MessageRecord Header(int n) {
  return {"",
          "Caller " + std::to_string(n % 37),
          "Everyone",
          "A note",
          "Title " + std::to_string(n),
          "01-02-2026",
          "10:11:12",
          ""};
}

// A text of a few lines, as callers write them.
std::string Text(int n) {
  std::string text;
  for (int line = 0; line < 6; ++line)
    text += "Line " + std::to_string(line) + " of message " + std::to_string(n) +
            ", with some words to make it about sixty characters.\r\n";
  return text;
}

std::string BaseBytes(int count) {
  std::string data;
  for (int n = 1; n <= count; ++n) data += FormatMessageRecord(n, Header(n), Text(n));
  return data;
}

void ReadOneByOne(const tolvan::test::TempDir& dir) {
  const std::string path = dir.Write("msgs/big.dat", BaseBytes(10000));
  double sequential = BestSeconds([&] { benchmark::DoNotOptimize(ReadFile(path)); });
  double stepping = BestSeconds([&] {
    BaseView view(path);
    view.Refresh();
    for (size_t k = 0; k < view.Count(); ++k) {
      view.Refresh();  // as the reader does before every message
      benchmark::DoNotOptimize(view.Record(k));
    }
  });
  std::printf(
      "reading 10,000 messages one at a time: %.2f ms, %.2fx one sequential read "
      "(%.2f ms; target <= 3x)\n",
      stepping * 1e3, stepping / sequential, sequential * 1e3);
}

void NewScanNothingNew(const tolvan::test::TempDir& dir) {
  std::vector<BasePaths> bases;
  const std::string data = BaseBytes(2000);
  for (int b = 0; b < 20; ++b) {
    std::string stem = "msgs/base" + std::to_string(b);
    bases.push_back({dir.Write(stem + ".dat", data), dir.Write(stem + ".idx", " 2000 \r\n")});
  }
  const int reference = DateKey("06-01-2026");  // after every message
  // The baseline reads each index file whole, as the system reads its data files.
  double indexes = BestSeconds([&] {
    for (const BasePaths& p : bases) benchmark::DoNotOptimize(ReadFile(p.index));
  });
  double scan = BestSeconds([&] {
    for (const BasePaths& p : bases) {
      benchmark::DoNotOptimize(ReadIndex(p.index));
      if (LastMessageNewSince(p.messages, reference) != false) std::abort();
    }
  });
  std::printf(
      "new-scan of 20 bases x 2,000 messages, nothing new: %.3f ms, %.2fx reading the 20 "
      "index files (%.3f ms; target <= 2x)\n",
      scan * 1e3, scan / indexes, indexes * 1e3);
}

// Time per post into a base held at `size` messages: every post purges the oldest.
double PostIntoFullBase(const tolvan::test::TempDir& dir, int size, double& rewrite) {
  std::string stem = "msgs/full" + std::to_string(size);
  BasePaths paths{dir.Write(stem + ".dat", BaseBytes(size)),
                  dir.Write(stem + ".idx", NumberField(size) + "\r\n")};
  constexpr int kPosts = 20;
  // The least a post into a full base must do: read the file and write it back whole.
  rewrite = BestSeconds([&] { WriteFileAtomic(paths.messages, ReadFile(paths.messages)); }, 5);
  int n = size;
  return BestSeconds(
             [&] {
               for (int i = 0; i < kPosts; ++i) ++n, AppendToBase(paths, Header(n), Text(n), size);
             },
             3) /
         kPosts;
}

}  // namespace

int main() {
  tolvan::test::TempDir dir;
  ReadOneByOne(dir);
  NewScanNothingNew(dir);
  double rewrite1000 = 0, rewrite5000 = 0;
  double post1000 = PostIntoFullBase(dir, 1000, rewrite1000);
  double post5000 = PostIntoFullBase(dir, 5000, rewrite5000);
  std::printf(
      "posting into a full base: %.2f ms per post at 1,000 messages (%.2fx rewriting the "
      "file), %.2f ms at 5,000 (%.2fx rewriting the file); 5,000 / 1,000 = %.2f "
      "(linear: about 5)\n",
      post1000 * 1e3, post1000 / rewrite1000, post5000 * 1e3, post5000 / rewrite5000,
      post5000 / post1000);
  return 0;
}
