#include "MorainDatabase/LXRatingIndex.h"
#include "Ratio.h"
#include "sample/Generate.h"
#include "sqlaccess/connection/QdKDatabaseManager.h"
#include "support/OpenLibrary.h"

namespace ombrel::bench {
namespace {

// Opening reads stored sets and no row for each version, so it must take a fraction of one pass over them.
void OpenAgainstOneScan(benchmark::State& state) {
  test::WrittenLibrary library(sample::generate({.versionCount = static_cast<std::size_t>(state.range(0))}));
  const auto scanned = library.open();
  measureRatio(
      state, 0.5,
      [&] {
        const auto database = library.open();
        benchmark::DoNotOptimize(database->ratingIndex()->allVersionIds()->count());
        database->closeDatabase();
      },
      [&] {
        for (auto rows = scanned->databaseManager()->query("select uuid from LXVersion not indexed");
             rows.next();) {
          benchmark::DoNotOptimize(rows.bytesForColumnIndex(0));
        }
      });
}
BENCHMARK(OpenAgainstOneScan)->Arg(500'000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel::bench
