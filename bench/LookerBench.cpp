#include <chrono>
#include <thread>

#include "Ratio.h"
#include "platform/threads/Looker.h"

namespace ombrel::bench {
namespace {

// A looking thread that is asked to end ends at once, not at its next look: made and ended, it costs what a
// thread that is started and joined does, though it looks only once a second.
void LookerEndedAgainstAThreadJoined(benchmark::State& state) {
  measureRatio(
      state, 2.0,
      [] {
        Looker looker(std::chrono::seconds(1), [] { return false; });
        looker.end();
      },
      [] { std::thread([] {}).join(); });
}
BENCHMARK(LookerEndedAgainstAThreadJoined)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel::bench
