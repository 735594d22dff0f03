// Id-set algebra on two half-full sets of a million ids, against a plain loop over 64-bit words. Both sides
// work in place on a fresh copy of the first operand.

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "Ratio.h"
#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::bench {
namespace {

using QORA_CORVEL_2012::QdRidList;
using QORA_CORVEL_2012::Rid;

constexpr Rid kIds = 1'000'000;
constexpr int kRounds = 200;
constexpr double kTarget = 3;

struct Operand {
  explicit Operand(unsigned seed) {
    std::mt19937_64 random(seed);
    for (std::uint64_t& word : words) word = random();
    for (Rid id = 0; id < kIds; ++id) {
      if ((words[id / 64] >> id % 64 & 1) != 0) ids.setRid(id);
    }
  }

  std::vector<std::uint64_t> words = std::vector<std::uint64_t>(kIds / 64);
  QdRidList ids;
};

template <class WordOperation>
void compare(benchmark::State& state, void (QdRidList::*operation)(const QdRidList&), WordOperation combine) {
  const Operand other(2);
  // Copied ahead, so that neither side's time includes the copy.
  std::vector<Operand> copies(kRounds, Operand(1));
  auto ours = copies.begin();
  auto plain = copies.begin();
  measureRatio(
      state, kTarget, [&] { (ours++->ids.*operation)(other.ids); },
      [&] {
        std::vector<std::uint64_t>& words = plain++->words;
        for (std::size_t i = 0; i < words.size(); ++i) words[i] = combine(words[i], other.words[i]);
        benchmark::ClobberMemory();
      });
}

void And(benchmark::State& state) { compare(state, &QdRidList::andRids, std::bit_and<>()); }
void Or(benchmark::State& state) { compare(state, &QdRidList::orRids, std::bit_or<>()); }
void Difference(benchmark::State& state) {
  compare(state, &QdRidList::diffRids,
          [](std::uint64_t ours, std::uint64_t theirs) { return ours & ~theirs; });
}

BENCHMARK(And)->Iterations(kRounds);
BENCHMARK(Or)->Iterations(kRounds);
BENCHMARK(Difference)->Iterations(kRounds);

}  // namespace
}  // namespace ombrel::bench
