// Lookups on the way of a query for which a cache was proposed, measured against what such a cache would cost
// or could save. Where the present code wins or ties, the cache is left out.

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <benchmark/benchmark.h>

#include "MorainDatabase/Models/Keyword/KeywordKeys.h"
#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "MorainDatabase/Properties/LXPropertyMgr.h"
#include "Ratio.h"
#include "sample/Generate.h"
#include "sqlaccess/containers/keypaths/QdKeyPathSplitter.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

constexpr int kRounds = 10'000;

// The key paths that criteria and sorting ask about.
constexpr std::array<std::string_view, 8> kKeyPaths = {
    "exifProperties.ISOSpeedRating",
    "exifProperties.FocalLength",
    "exifProperties.Model",
    "iptcProperties.Caption/Abstract",
    "basicProperties.FileSize",
    "customInfo.Client",
    "custom.default",
    "statistics.Views",
};

// Answers remembered by key path under one lock, as each proposed cache would keep them.
template <class Answer>
class Memo {
 public:
  Answer get(std::string_view key, const std::function<Answer(std::string_view)>& work) {
    {
      const std::scoped_lock lock(_lock);
      if (const auto found = _answers.find(key); found != _answers.end()) return found->second;
    }
    const Answer answer = work(key);
    const std::scoped_lock lock(_lock);
    return _answers.try_emplace(std::string(key), answer).first->second;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };

  std::mutex _lock;
  std::unordered_map<std::string, Answer, Hash, std::equal_to<>> _answers;
};

// Each key path looked up many times, directly and through a cache.
template <class Answer>
void againstCache(benchmark::State& state, const std::function<Answer(std::string_view)>& direct) {
  Memo<Answer> cache;
  const std::function<Answer(std::string_view)> cached = [&](std::string_view keyPath) {
    return cache.get(keyPath, direct);
  };
  const auto lookUpEach = [](const std::function<Answer(std::string_view)>& lookUp) {
    for (int round = 0; round < kRounds; ++round) {
      for (const std::string_view keyPath : kKeyPaths) benchmark::DoNotOptimize(lookUp(keyPath));
    }
  };
  bench::measureRatio(
      state, 1.0, [&] { lookUpEach(direct); }, [&] { lookUpEach(cached); });
}

// The registry's answer is worked out from a table of 73 keys in less time than a cache takes to hash the
// whole key path and take its lock.
void ValueTypeOfKeyPath(benchmark::State& state) {
  againstCache<PropertyValueType>(state, [](std::string_view keyPath) {
    return LXPropertyMgr::sharedInstance().valueTypeForKeyPath(keyPath);
  });
}
BENCHMARK(ValueTypeOfKeyPath)->Iterations(20)->Unit(benchmark::kMillisecond);

// Finding two dots costs less than finding a remembered answer.
void KeyPathSplitter(benchmark::State& state) {
  using Ends = std::pair<std::optional<std::string_view>, std::optional<std::string_view>>;
  againstCache<Ends>(state, [](std::string_view keyPath) {
    return Ends(QdKeyPathSplitter::firstComponentForKeyPath(keyPath),
                QdKeyPathSplitter::lastComponentForKeyPath(keyPath));
  });
}
BENCHMARK(KeyPathSplitter)->Iterations(20)->Unit(benchmark::kMillisecond);

// Sorting every keyword with the favourite among them, against the same keywords where no name makes the sort
// look the favourite up: the most that a cache of it could save.
void FavouriteKeyword(benchmark::State& state) {
  const auto library = [](std::string_view name) {
    sample::Library records = sample::generate(sample::realLibraryRecipe(1000));
    records.addKeyword(std::string(name));
    return records;
  };
  const test::OpenLibrary withFavourite(library(kTavrinCheckmarkKeywordLabel));
  const test::OpenLibrary without(library("Not the favourite"));
  const auto sortAll = [](const test::OpenLibrary& open) {
    auto keywords = LXKeyword::allKeywordsFromDatabase(open.get());
    std::ranges::stable_sort(
        keywords, [](const auto& a, const auto& b) { return std::is_lt(a->caseInsensitiveCompare(*b)); });
    return keywords;
  };
  const auto sorted = sortAll(withFavourite);
  if (sorted.empty() || !sorted.front()->isFavorite()) return state.SkipWithError("no favourite first");

  constexpr double kNoise = 1.1;
  bench::measureRatio(
      state, kNoise, [&] { benchmark::DoNotOptimize(sortAll(withFavourite)); },
      [&] { benchmark::DoNotOptimize(sortAll(without)); });
}
BENCHMARK(FavouriteKeyword)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel::CV2012
