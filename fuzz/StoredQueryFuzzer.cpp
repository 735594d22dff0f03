/*
 * Uses the input as a series of choices from which QueryMaker builds a nested stored query, then
 * decodes it, describes it, compiles it to a select and runs that on a small generated library.
 * The select runs once without a limit, only to see that it completes, and once with a fixed id
 * set that its answer must not leave. The string table is set before the library is built, and
 * both are kept for later inputs.
 */
#include <bit>

#include <fuzzer/FuzzedDataProvider.h>

#include "Fuzzing.h"
#include "platform/values/KeyedArchive.h"
#include "queries/select/LXSelect.h"
#include "queries/stored/LXMultiItemQuery.h"
#include "sample/Generate.h"
#include "sample/StoredQuery.h"
#include "support/OpenLibrary.h"

using namespace ombrel;
using namespace ombrel::CV2012;

namespace {

constexpr int kMaxDepth = 4;
constexpr int kHighestCode = 64;
constexpr std::size_t kLongestText = 40;

constexpr const char* kKeys[] = {"basicProperties.AlbumModelId",
                                 "basicProperties.AlbumName",
                                 "basicProperties.FileName",
                                 "basicProperties.FileSize",
                                 "basicProperties.MainRating",
                                 "basicProperties.Orientation",
                                 "basicProperties.PixelSize",
                                 "customInfo.x",
                                 "exifProperties.ApertureValue",
                                 "exifProperties.ColorSpace",
                                 "exifProperties.Flash",
                                 "exifProperties.FocalLength",
                                 "exifProperties.ImageDate",
                                 "exifProperties.Model",
                                 "iptcProperties.Keywords",
                                 "Caption",
                                 "projectUuid",
                                 "statistics.x"};
constexpr const char* kTexts[] = {"Travel",   "Italy",         "Person 1",  "sunset",
                                  "2011",     "February 2012", "sRGB",      "Raw+Jpeg",
                                  "rotation", "album-14",      "project-8", "{{0, 40}, {5, 5}}"};
constexpr const char* kUnits[] = {"days", "weeks", "months", "years", "ages"};

// Random bytes seldom make a dictionary, so they steer the building of one.
class QueryMaker {
 public:
  // The provider keeps a pointer to the input and does not copy it, so the bytes must outlive the
  // maker.
  explicit QueryMaker(ByteSpan input) : _input(input.data(), input.size()) {}

  // The root has depth 0 and queries nest down to depth 4, where only criteria are added. Each
  // query has at most four members. Once the input is used up, ConsumeBool answers false, so the
  // loop ends at every level.
  Value query(int depth) {
    Array members;
    while (members.size() < 4 && _input.ConsumeBool()) {
      members.push_back(depth < kMaxDepth && _input.ConsumeBool() ? query(depth + 1) : criterion());
    }
    const int matchType = _input.PickValueInArray({0, 1, 16, 17, 33, 48, 49, 5});
    return sample::query(matchType, std::move(members), _input.PickValueInArray({1, 2, 3, 4, 31, 9}));
  }

 private:
  int code() { return _input.ConsumeIntegralInRange(0, kHighestCode); }

  // The entries stand in a braced list, which is evaluated from left to right, so the same input
  // always builds the same criterion. As plain function arguments their order would be open.
  Value criterion() {
    Dictionary stored = sample::criterion(0, 0);
    stored.merge(
        {{"queryType", code()},
         {"queryQualifier", code()},
         {"queryPropertyKey", _input.ConsumeBool() ? Value(_input.PickValueInArray(kKeys)) : value(1)},
         {"queryFirstValue", value(0)},
         {"querySecondValue", value(0)},
         {"queryTimeValue", value(1)},
         {"queryTimeUnit", _input.PickValueInArray(kUnits)}});
    return stored;
  }

  // Containers are the choices 8 to 10 and are offered only below depth 2. So value(0) can make an
  // array of arrays of plain values, while value(1) can make one container at most.
  Value value(int depth) {
    switch (_input.ConsumeIntegralInRange(0, depth < 2 ? 10 : 7)) {
      case 0: return {};
      // Gives -2 to 62, so negative numbers occur too.
      case 1: return code() - 2;
      case 2: return _input.ConsumeIntegral<std::int64_t>();
      // Taking the raw bits also reaches NaN, the infinities and the smallest fractions, which a
      // range of numbers would seldom hit.
      case 3: return std::bit_cast<double>(_input.ConsumeIntegral<std::uint64_t>());
      case 4: return Date(std::bit_cast<double>(_input.ConsumeIntegral<std::uint64_t>()));
      case 5: return _input.PickValueInArray(kTexts);
      case 6: return _input.ConsumeRandomLengthString(kLongestText);
      case 7:
        // An archived id set with up to 40 arbitrary bytes as its data, so the set's decoder is
        // exercised as well.
        return archive::object("QdRidList", {{"data", _input.ConsumeBytes<std::uint8_t>(kLongestText)}});
      case 8: return Array{value(depth + 1), value(depth + 1)};
      case 9: return Set{value(depth + 1), value(depth + 1)};
      default: return Dictionary{{"key", value(depth + 1)}};
    }
  }

  FuzzedDataProvider _input;
};

}  // namespace

// Any stored query decodes, compiles and is evaluated, and selects nothing outside its limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::useStringTable();
  static const test::OpenLibrary library(sample::generate({.versionCount = 40, .albumCount = 2}));
  static const QdRidList limit = {1, 2, 3, 5, 8, 13, 21, 34};

  const auto query = LXMultiItemQuery::initWithInfoDictionary(QueryMaker({data, size}).query(0));
  fuzz::require(query != nullptr);
  query->description();
  // A query that yields no select is accepted; only one that compiles is run.
  if (const auto select = LXSelect::selectFromFilter(*query, library.get())) {
    select->matchingVersionIdsLimitedTo_fromDatabase(nullptr, library.get());
    fuzz::require(select->matchingVersionIdsLimitedTo_fromDatabase(&limit, library.get()).isSubsetOf(limit));
  }
  return 0;
}
