/*
 * Checks which objects a value selector asks its lookup about and which values it collects, and
 * how key paths split at their ends.
 */
#include <memory>
#include <vector>

#include <gmock/gmock.h>

#include "sqlaccess/containers/keypaths/QdKeyPathSplitter.h"
#include "sqlaccess/containers/keypaths/QdValueSelector.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

struct Photo : std::enable_shared_from_this<Photo> {
  static constexpr std::string_view kBoxedName = "Photo";
  explicit Photo(std::optional<int> stars) : rating(stars) {}
  std::optional<int> rating;
};

TEST(ValueSelector, LooksItsGetterUpUntilItHasOne) {
  using Selector = QdValueSelector<Photo>;
  int lookups = 0;
  const auto lookup = [&](const Photo&, std::string_view name) {
    ++lookups;
    return name == "rating" ? Selector::Getter(&Photo::rating) : Selector::Getter();
  };
  const std::vector<std::shared_ptr<Photo>> photos = {std::make_shared<Photo>(1), std::make_shared<Photo>(1),
                                                      std::make_shared<Photo>(2),
                                                      std::make_shared<Photo>(std::nullopt), nullptr};

  // The second 1, the photo without a rating and the null entry add nothing, so five entries give
  // two values.
  EXPECT_THAT(Selector("rating", lookup).valuesFromObjects(photos), testing::ElementsAre(1, 2));
  EXPECT_EQ(lookups, 1);
  EXPECT_THAT(Selector("colour", lookup).valuesFromObjects(photos), testing::IsEmpty());
  // No getter is found for this name, so each of the four photos asks again, while the null entry
  // asks nothing.
  EXPECT_EQ(lookups, 1 + 4);
  // "self" gives the target itself, although the lookup has no getter for that name.
  EXPECT_EQ(Selector("self", lookup).valueFromTarget(photos[2].get()).as<Photo>(), photos[2].get());
}

TEST(KeyPathSplitter, FindsBothEnds) {
  const struct {
    std::string_view path;
    std::optional<std::string_view> first, last;
  } cases[] = {
      {"a.b.c", "a", "c"}, {"abc", "abc", std::nullopt}, {".", "", ""}, {"", std::nullopt, std::nullopt}};
  // Without a dot the whole path is the first component and there is no last one; "." has an empty
  // component at either end.
  for (const auto& [path, first, last] : cases) {
    EXPECT_EQ(QdKeyPathSplitter::firstComponentForKeyPath(path), first) << path;
    EXPECT_EQ(QdKeyPathSplitter::lastComponentForKeyPath(path), last) << path;
  }
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
