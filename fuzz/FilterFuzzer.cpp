/*
 * Parses the input as a where text for the version table of a small generated library, then runs
 * the filter through both of its evaluation methods and checks its SQL. The library and its models
 * are static, so later inputs reuse them.
 */
#include "Fuzzing.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "sample/Generate.h"
#include "sqlaccess/filter/QdModelFilter.h"
#include "support/OpenLibrary.h"

using namespace ombrel;
using namespace ombrel::CV2012;

// A where text that parses can be evaluated with any arguments, and its SQL parses to the same filter.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const test::OpenLibrary library(sample::generate({.versionCount = 20, .albumCount = 0}));
  QdEntity& table = *library->versionEntity();
  static const Models versions = table.modelsWhere("");

  const auto filter = QdModelFilter::createFilterForEntity_where(table, charactersOf({data, size}));
  if (!filter) return 0;
  // The lists range from none to five values of mixed types, so a filter may meet too few
  // arguments or unsuitable ones.
  for (const Array& arguments : {Array(), Array{1, "IMG_%", Set{1, 2}, Value(), 0.5}}) {
    filter->idListForArgs(arguments);
    filter->arrayOfModels_passingFilterWithArgs(versions, arguments);
  }
  const auto again = QdModelFilter::createFilterForEntity_where(table, filter->sql());
  // The two filters are compared by their SQL text; an empty filter is exempt.
  fuzz::require(filter->isEmpty() || (again && again->sql() == filter->sql()));
  return 0;
}
