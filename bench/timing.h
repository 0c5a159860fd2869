#pragma once
// The benchmarks' clock: time since a start, the best of several rounds and a percentile of
// the times measured.
#include <algorithm>
#include <chrono>
#include <vector>

namespace tolvan::bench {

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The shortest time `run` takes in `rounds` rounds, in seconds.
template <typename F>
double BestSeconds(F&& run, int rounds = 7) {
  double best = 1e9;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, SecondsSince(start));
  }
  return best;
}

// The time at `percent` (50 for the median) of the sorted times.
inline double Percentile(std::vector<double> times, int percent) {
  std::sort(times.begin(), times.end());
  return times[std::min(times.size() - 1, times.size() * percent / 100)];
}

}  // namespace tolvan::bench
