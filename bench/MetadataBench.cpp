// Loading the EXIF properties of 300,000 versions at once, against loading them one version at a time.

#include <algorithm>
#include <cstddef>

#include <benchmark/benchmark.h>

#include "MorainDatabase/Models/Version/LXVersion.h"
#include "Ratio.h"
#include "sample/Generate.h"
#include "support/OpenLibrary.h"
#include "support/StatementCounter.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::size_t kVersionCount = 300'000;
// The texts, the numbers, and the texts' own table.
constexpr std::size_t kMostQueries = 3;

// The prefetch is checked once for its result and its number of queries before anything is timed,
// so one that fills too little, or queries for each version, gives no ratio.
void PrefetchExif(benchmark::State& state) {
  const test::OpenLibrary library(sample::generate({.versionCount = kVersionCount}));
  const auto versions = LXVersion::modelsFromDatabase_where(library.get(), {});
  // A version without a cache counts as unfilled. One text and one number are asked for, so a
  // prefetch that loaded only one of the two kinds fails.
  const auto isFilled = [](const auto& version) {
    const auto exif = version->propertyValueCacheForPropertyType(PropertyType::kExif);
    return exif && (*exif)["Model"].isText() && (*exif)["FocalLength"].isNumber();
  };
  // Runs before each load on both sides, so that both start from cleared caches and the clearing
  // weighs on both alike.
  const auto forget = [&] {
    for (const auto& version : versions) version->clearSearchablePropertyCache();
  };

  {
    const test::StatementCounter statements(library->propertyDatabaseManager());
    LXVersion::prefetchExifPropertiesForVersions(versions);
    const auto filled = static_cast<std::size_t>(std::ranges::count_if(versions, isFilled));
    state.counters["filled"] = static_cast<double>(filled);
    // Read after the caches are checked, so statements that the check itself runs on the property
    // database count too.
    state.counters["queries"] = static_cast<double>(statements.count());
    if (filled < kVersionCount) return state.SkipWithError("some caches were not filled");
    if (statements.count() > kMostQueries) return state.SkipWithError("too many queries");
  }

  const auto atOnce = [&] {
    forget();
    LXVersion::prefetchExifPropertiesForVersions(versions);
  };
  const auto oneByOne = [&] {
    forget();
    for (const auto& version : versions) version->fetchExifProperties();
  };
  bench::measureRatio(state, 1.0, atOnce, oneByOne);
}
BENCHMARK(PrefetchExif)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel::CV2012
