#pragma once

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

namespace ombrel::bench {

template <class Work>
double secondsFor(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "1.23x, within 1.5x", or OVER it.
inline std::string verdict(double ratio, double target) {
  return fmt::format("{:.2f}x, {} {:g}x", ratio, ratio <= target ? "within" : "OVER", target);
}

// Runs our code and its yardstick in turns and answers their best times, which hold from one machine to the
// next as a ratio where the times themselves do not.
template <class Ours, class Yardstick>
std::pair<double, double> bestTimes(benchmark::State& state, Ours&& ours, Yardstick&& yardstick) {
  double bestOurs = std::numeric_limits<double>::infinity();
  double bestYardstick = bestOurs;
  for ([[maybe_unused]] auto round : state) {
    bestOurs = std::min(bestOurs, secondsFor(ours));
    state.PauseTiming();
    bestYardstick = std::min(bestYardstick, secondsFor(yardstick));
    state.ResumeTiming();
  }
  return {bestOurs, bestYardstick};
}

inline std::string timeLabel(std::pair<double, double> bestTimes, double target) {
  const auto [ours, yardstick] = bestTimes;
  return fmt::format("{:.3f} ms against {:.3f} ms: {}", ours * 1e3, yardstick * 1e3,
                     verdict(ours / yardstick, target));
}

// Reports the ratio of the best times of our code and its yardstick.
//
//   void Union(benchmark::State& state) { measureRatio(state, 3.0, [&] { ... }, [&] { ... }); }
//   BENCHMARK(Union)->Iterations(20);
template <class Ours, class Yardstick>
void measureRatio(benchmark::State& state, double target, Ours&& ours, Yardstick&& yardstick) {
  state.SetLabel(timeLabel(bestTimes(state, ours, yardstick), target));
}

}  // namespace ombrel::bench
