#pragma once

#include <algorithm>
#include <chrono>
#include <limits>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

namespace ombrel::bench {

template <class Work>
double secondsFor(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs our code and its yardstick in turns and reports the ratio of their best times, which holds from
// one machine to the next where the times themselves do not.
//
//   void Union(benchmark::State& state) { measureRatio(state, 3.0, [&] { ... }, [&] { ... }); }
//   BENCHMARK(Union)->Iterations(20);
template <class Ours, class Yardstick>
void measureRatio(benchmark::State& state, double target, Ours&& ours, Yardstick&& yardstick) {
  double bestOurs = std::numeric_limits<double>::infinity();
  double bestYardstick = bestOurs;
  for ([[maybe_unused]] auto round : state) {
    bestOurs = std::min(bestOurs, secondsFor(ours));
    state.PauseTiming();
    bestYardstick = std::min(bestYardstick, secondsFor(yardstick));
    state.ResumeTiming();
  }
  const double ratio = bestOurs / bestYardstick;
  state.SetLabel(fmt::format("{:.3f} ms against {:.3f} ms: {:.2f}x, {} {:g}x", bestOurs * 1e3,
                             bestYardstick * 1e3, ratio, ratio <= target ? "within" : "OVER", target));
}

}  // namespace ombrel::bench
