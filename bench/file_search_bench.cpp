// The keyword search of an area of 10,000 files against one sequential read of its list,
// line by line as the file count reads it, measured in the same run on the same file.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "data/file_list.h"
#include "harness/test_node.h"
#include "os/files.h"
#include "timing.h"

namespace {


constexpr int kFiles = 10000;
constexpr int kRuns = 25;
constexpr double kTargetRatio = 2.0;

std::string List() {
  // The fixed seed makes the list the same in each run of the program, so timings of two builds
  // compare the same bytes.
  std::mt19937 random(10000);
  const char* words[] = {"Game", "Utility", "Text", "Archive", "Disk", "Modem", "Door", "Demo"};
  std::string data;
  for (int i = 0; i < kFiles; ++i) {
    std::string description;
    for (int w = 0; w < 6; ++w) description += std::string(words[random() % 8]) + " ";
    // Files 0, 100, 200 up to 9900 get the keyword, 100 in all; none of the eight filler words
    // contains it.
    if (i % 100 == 0) description += "Spaceship";
    data += tolvan::RecordBytes(tolvan::FileRecord{"FILE" + std::to_string(i) + ".ZIP", description,
                                                   " " + std::to_string(random()), "Some Uploader",
                                                   "01-15-2025", "12:00:00"});
  }
  return data;
}

// The best of kRuns, in seconds.
template <typename Step>
double Best(Step step) {
  // One run count serves all three measurements, which is what lets main divide its hit total by
  // kRuns.
  return tolvan::bench::BestSeconds(step, kRuns);
}

}  // namespace

int main() {
  tolvan::test::TempDir dir;
  const std::string path = dir.Write("data/big.dat", List());
  size_t lines = 0;
  double read = Best([&] {
    tolvan::LineReader reader(path);
    std::string line;
    while (reader.Next(line)) ++lines;
  });
  // Summed over the runs: 100 hits in each of 25 runs make 2500, printed as 100.
  size_t found = 0;
  // Reading the file is timed too, as in the baseline. The keyword's case differs from the stored
  // "Spaceship", so a search that heeded case would report 0 found.
  double search = Best([&] {
    std::string data = tolvan::ReadFile(path);
    tolvan::SearchFileList(data, "spaceSHIP", [&](const tolvan::FileRecord&) { ++found; });
  });
  double parse =
      Best([&] { lines += tolvan::ParseFileList(tolvan::ReadFile(path)).records.size(); });
  std::printf(
      "list of %d files, %.1f KB: sequential read %.3f ms, keyword search %.3f ms "
      "(%zu found per run), whole parse %.3f ms\n",
      kFiles, static_cast<double>(tolvan::FileLength(path)) / 1024, read * 1e3, search * 1e3,
      found / kRuns, parse * 1e3);
  // Below 1 the search beats the plain read: 3 ms against 2 ms gives 1.50, within the target.
  double ratio = search / read;
  std::printf("search / read ratio %.2f (target <= %.1f) %s; parse / read %.2f\n", ratio,
              kTargetRatio, ratio <= kTargetRatio ? "met" : "MISSED", parse / read);
  // A missed target shows only in the printed text, not in the exit code.
  return 0;
}
