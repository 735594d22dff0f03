/*
 * Tests Value, which can hold a null, a number, a date, text, a collection or a geometry, along
 * with sorting by several keys and arithmetic that saturates. Order and hash are checked over all
 * pairs of a sorted table, reading and copying by single cases. Deeply nested values show that a
 * description is cut off at some depth while freeing has to work at a million levels.
 */
#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "platform/values/Geometry.h"
#include "platform/values/Saturate.h"
#include "platform/values/Sorting.h"
#include "platform/values/Value.h"
#include "support/Environment.h"

namespace ombrel {
namespace {

using testing::ElementsAre;

constexpr std::int64_t kGreatest = std::numeric_limits<std::int64_t>::max();

TEST(Value, OrderIsTotalAndHashAgreesWithEquality) {
  // 2^53 + 1 has no exact double: converted, it would turn into 2^53 and compare equal to the row
  // before it. Integers and doubles therefore cannot be ordered by converting the integer.
  constexpr std::int64_t kBeyondDoubles = (std::int64_t{1} << 53) + 1;
  // Values in one row must be equal and hash alike, and each row must sort below the next. So the
  // greatest unsigned number counts as -1, NaN equals itself and sorts above 1e300, and of two
  // entries with the key "b" the later one stays.
  const std::vector<Array> ascending = {
      {Value(), std::optional<int>()},
      {-HUGE_VAL},
      {-1, -1.0, ~std::uint64_t{0}},
      {false, 0, 0.0, -0.0},
      {0.5},
      {true, 1, 1.0},
      {kBeyondDoubles - 1, static_cast<double>(kBeyondDoubles - 1)},
      {kBeyondDoubles},
      {kGreatest},
      {1e300},
      {std::nan(""), -std::nan("")},
      {Date(1)},
      {"", Text()},
      {"1", std::string("1")},
      {Bytes{1}},
      {Array{1, "a"}, Array{1.0, "a"}},
      {Set{1, 2}, Set{2.0, true, 1}},
      {Dictionary{{"a", 1}, {"b", 2}}, Dictionary{{"b", 0}, {"a", 1}, {"b", 2}}},
      {Size{1, 2}, std::make_shared<Size>(Size{1, 2})},
      {Size{1, 3}},
  };
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      for (const Value& a : ascending[i]) {
        for (const Value& b : ascending[j]) {
          EXPECT_TRUE((a <=> b) == (i <=> j) && (a == b) == (i == j) && (i != j || a.hash() == b.hash()))
              << a.description() << " and " << b.description();
        }
      }
    }
  }
}

TEST(Value, StrictReadersRefuseOtherKindsAndLenientOnesParse) {
  EXPECT_EQ(Value("12").asInteger(), std::nullopt);
  EXPECT_EQ(Value(" -12.5e1x").integerValue(), -12);
  EXPECT_EQ(Value(" -12.5e1x").doubleValue(), -125);
  EXPECT_EQ(Value("99999999999999999999").integerValue(), kGreatest);
  EXPECT_EQ(Value(1e300).asInteger(), kGreatest);
  EXPECT_EQ(Value(std::nan("")).asInteger(), 0);
  EXPECT_TRUE(Value("YES").boolValue());
  EXPECT_FALSE(Value("00no").boolValue());
  EXPECT_EQ(Value(Size{1, 2}).as<Polygon>(), nullptr);
  EXPECT_TRUE(Value(3)["key"].isNull());
  EXPECT_EQ(saturatingMultiply(kGreatest, -2), -kGreatest - 1);
}

TEST(Value, CopiesShareTheirContents) {
  Value original = Dictionary{{"name", "a text"}};
  const Value copy = original;
  EXPECT_EQ(copy.asDictionary(), original.asDictionary());
  original = original["name"];
  EXPECT_EQ(original.asText()->data(), copy["name"].asText()->data());
}

TEST(Sorting, LaterKeysBreakTiesAndAreReadOnlyThen) {
  using Row = std::pair<Value, int>;
  std::vector<Row> rows = {{"img_10", 0}, {Value(), 1}, {"IMG_2", 2}, {"img_2", 3}};
  std::vector<SortDescriptor> by = {{.key = "name", .collation = kCaseInsensitiveNumeric},
                                    {.key = "number", .ascending = false}};
  int reads = 0;
  const auto sorted = [&] {
    sortUsingDescriptors(rows, by, [&](const Row& row, const SortDescriptor& descriptor) {
      ++reads;
      return descriptor.key == "name" ? row.first : Value(row.second);
    });
    return std::vector{rows[0].second, rows[1].second, rows[2].second, rows[3].second};
  };
  EXPECT_THAT(sorted(), ElementsAre(1, 3, 2, 0));
  // Four reads for the names and two for the numbers of the tied "IMG_2" and "img_2"; the other
  // two rows are told apart by name.
  EXPECT_EQ(reads, 6);
  by[0].nullsLast = true;
  EXPECT_THAT(sorted(), ElementsAre(3, 2, 0, 1));
  by[0].ascending = false;
  // Turning the first key round moves "img_10" to the front, but leaves the null last and the tied
  // pair in the order of the second key.
  EXPECT_THAT(sorted(), ElementsAre(0, 3, 2, 1));
}

// Each level an array, a dictionary or a set, in turn, around the number 1.
Value nested(int depth) {
  Value value = 1;
  for (int level = 0; level < depth; ++level) {
    switch (level % 3) {
      case 0: value = Array{value}; break;
      case 1: value = Dictionary{{"k", value}}; break;
      default: value = Set{value};
    }
  }
  return value;
}

TEST(Value, DescriptionStopsAtADepthAndFreeingAtNone) {
  EXPECT_EQ(nested(3).description(), "{({k = (1);})}");
  std::string cut = nested(256).description();
  // Replaces the one '1' in the text. Seen from outside, both depths show the same kinds in the
  // same order, since their outermost levels, 255 and 99,999, are both multiples of 3; so 256
  // levels can stand for the visible part of 100,000.
  cut.replace(cut.find('1'), 1, "...");
  EXPECT_EQ(nested(100'000).description(), cut);

  Value deepest = nested(1'000'000);
  // Keeps the million levels alive past the assignment below. They are freed when the test
  // returns, where one nested call per level could exhaust the stack.
  const Value copy = deepest;
  deepest = nullptr;
  EXPECT_EQ(copy.elements().size(), 1U);
}

}  // namespace
}  // namespace ombrel
