// How much the telnet framing costs on the caller's input compared with copying the same bytes,
// measured in one run so the ratio holds on a noisy machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "lines/telnet_codec.h"
#include "timing.h"

namespace {

using tolvan::bench::BestSeconds;

std::string Traffic(size_t size) {
  std::mt19937 random(7);
  std::string bytes;
  while (bytes.size() < size) {
    char c = static_cast<char>(random() & 0xFF);
    bytes += c;
    if (c == '\xFF') bytes += c;  // IAC IAC is one data byte
  }
  return bytes;
}

}  // namespace

int main() {
  const std::string traffic = Traffic(1 << 20);
  constexpr size_t kChunk = 1024;

  double baseline = BestSeconds([&] {
    std::string copy;
    for (size_t at = 0; at < traffic.size(); at += kChunk) {
      copy.append(traffic, at, kChunk);
      if (copy.size() > 64 * 1024) copy.clear();
    }
    benchmark::DoNotOptimize(copy);
  });

  for (auto [name, framing] : {std::pair{"telnet", tolvan::Framing::Telnet},
                               std::pair{"raw", tolvan::Framing::Raw}}) {
    tolvan::TelnetCodec codec(framing, tolvan::TelnetSide::Node);
    codec.SetTransparent(true);
    double seconds = BestSeconds([&] {
      for (size_t at = 0; at < traffic.size(); at += kChunk) {
        codec.Receive(std::string_view(traffic).substr(at, kChunk));
        benchmark::DoNotOptimize(codec.TakeInput());
        codec.Output().clear();
      }
    });
    std::printf("%-7s input decoding: %.2fx the cost of copying the bytes\n", name,
                seconds / baseline);
  }
  return 0;
}
