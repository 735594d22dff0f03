/*
 * Tests the small helpers for paths and volumes, file aliases, geometry read from text, aspect
 * ratios and sort orders. The tests share no state. Those that need real links or files make them
 * in a temporary directory of their own, while the volume tests work on paths that are not
 * expected to exist.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <tuple>

#include <gmock/gmock.h>

#include "MorainDatabase/Utilities/Additions.h"
#include "MorainDatabase/Utilities/AspectRatio.h"
#include "MorainDatabase/Utilities/FileAlias.h"
#include "MorainDatabase/Utilities/KeelUtilsFix.h"
#include "MorainDatabase/Utilities/LXNullAtEndSortDescriptor.h"
#include "MorainDatabase/Utilities/Pathname.h"
#include "MorainDatabase/Utilities/Utilities.h"
#include "platform/files/Files.h"
#include "platform/values/KeyedArchive.h"
#include "support/TempDir.h"

namespace ombrel::CV2012 {
namespace {

using testing::ElementsAre;

TEST(Pathname, PrefixesMatchByWholeComponents) {
  // The path, a folder, the path without that folder, and what follows that folder.
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"/L/Masters/a.jpg", "/L", "Masters/a.jpg", "Masters/a.jpg"},
      {"/L/Masters/a.jpg", "/L/", "Masters/a.jpg", "Masters/a.jpg"},
      {"/L/a.jpg", "/", "L/a.jpg", "L/a.jpg"},
      {"/L/a.jpg", "/L/a.jpg", "", ""},
      {"/L/a.jpg", "/X", "/L/a.jpg", ""},
      {"/Lib/a.jpg", "/L", "/Lib/a.jpg", ""},
      {"/Lib/L/a.jpg", "/L", "/Lib/L/a.jpg", "a.jpg"},
  };
  // Outside the folder the two calls differ: removing the prefix gives the whole path back, while
  // the relative path is empty. In the last case "/L" is no prefix of "/Lib/L/a.jpg", yet the
  // relative path is taken from after the component L further in, which leaves "a.jpg".
  for (const auto& [path, folder, withoutPrefix, relative] : cases) {
    SCOPED_TRACE(testing::Message() << path << " under " << folder);
    EXPECT_EQ(Utilities::stringByRemovingPathPrefix(path, folder), withoutPrefix);
    EXPECT_EQ(Pathname::pathRelativeToPath(path, folder), relative);
  }
}

TEST(Pathname, AMissingFileHasAVolumeOnlyUnderVolumes) {
  EXPECT_EQ(Pathname::volumeName("/Volumes/Backup/Pictures/a.jpg"), "Backup");
  EXPECT_EQ(Pathname::volumePath("/Volumes/Backup/Pictures/a.jpg"), "/Volumes/Backup");
  EXPECT_EQ(Pathname::volumeRelativePath("/Volumes/Backup/Pictures/a.jpg"), "Pictures/a.jpg");
  // The volume itself is "." relative to itself, which keeps it apart from a path that has no
  // volume at all.
  EXPECT_EQ(Pathname::volumeRelativePath("/Volumes/Backup"), ".");
  EXPECT_EQ(Pathname::volumeName("/Users/nobody/a.jpg"), std::nullopt);
  EXPECT_EQ(Pathname::volumeRelativePath("/Users/nobody/a.jpg"), std::nullopt);
  // Without the leading slash the path does not lie under /Volumes.
  EXPECT_EQ(Pathname::volumeRelativePath("Volumes/Backup/a.jpg"), std::nullopt);
  EXPECT_EQ(Pathname::volumePath("/"), "/");
}

TEST(Pathname, LinksResolveAsFarAsThePathExists) {
  const test::TempDir temp;
  // The temporary directory may itself be reached through a link, as on macOS, so the root is
  // resolved first. Otherwise the expected paths would not match the resolved ones.
  const std::string root = files::resolvingSymlinks(temp.path());
  std::filesystem::create_directory(root + "/real");
  std::filesystem::create_directory_symlink("real", root + "/link");

  EXPECT_EQ(Utilities::stringByResolvingSymlinksAndAliasesInPath(root + "/link"), root + "/real");
  EXPECT_EQ(Utilities::stringByResolvingSymlinksAndAliasesInPath(root + "/link/no/a.jpg"),
            root + "/real/no/a.jpg");
}

TEST(FileAlias, ResolvesWhileItsTargetExists) {
  // Builds an alias by way of decoding, from an archived object whose one field holds the bytes of
  // the target path.
  const auto aliasTo = [](std::string_view target) {
    return FileAlias::initWithCoder(
        archive::object("FileAlias", {{"FileAlias", copyBytes(bytesOf(target))}}));
  };
  const test::TempDir temp;
  const std::string target = temp.path() + "/a.jpg";
  const auto alias = aliasTo(target);
  ASSERT_TRUE(alias);
  // The same alias is asked before and after its file is written, so the answer has to come from
  // the disk at the time of the call.
  EXPECT_EQ(alias->resolvePath(), std::nullopt);
  ASSERT_TRUE(files::write(target, bytesOf("picture")));
  EXPECT_EQ(alias->resolvePath(), target);

  EXPECT_FALSE(aliasTo("relative/a.jpg"));
  // A bare path is not an archived object and gives no alias.
  EXPECT_FALSE(FileAlias::initWithCoder(target));
}

TEST(Geometry, PointsAndRectanglesFromText) {
  EXPECT_EQ(Utilities::precisePointFromString("{12.5, -3.1}"), (Point{12.5, -3.1}));
  EXPECT_EQ(Utilities::precisePointFromString("(1,2,3)"), Point{});
  // The height is expected as the float nearest to 0.1, not the double, so the literal needs its
  // F.
  EXPECT_EQ(Utilities::preciseRectFromString("{{1, 2}, {3, 0.1}}"), (Rect{1, 2, 3, 0.1F}));
  EXPECT_EQ(Utilities::preciseRectFromString("1,2,3"), Rect{});
}

TEST(Geometry, AspectRatios) {
  // A ratio close to a common one gives small whole numbers: 1.37 is taken for 11 to 8, which is
  // 1.375. The others give 100 and a second length, so 1.36 gives 136, and both 2.0 and 0.5 give
  // 200. A negative ratio loses its sign, NaN counts as zero, and 1e300 stops at the largest
  // 64-bit integer.
  const std::pair<double, WholeLengths> cases[] = {
      {1.5, {3, 2}},
      {0.75, {3, 4}},
      {0.5625, {9, 16}},
      {1.37, {11, 8}},
      {1.36, {100, 136}},
      {2.0, {100, 200}},
      {0.5, {100, 200}},
      {-1.5, {100, 150}},
      {0, {100, 0}},
      {std::nan(""), {100, 0}},
      {1e300, {100, std::numeric_limits<std::int64_t>::max()}},
  };
  for (const auto& [ratio, lengths] : cases) EXPECT_EQ(AspectRatioToWholeLengths(ratio), lengths) << ratio;
}

TEST(SortOrders, MissingValuesComeFirstByKeyAndLastWithNullAtEnd) {
  const Array values = {"b", nullptr, "A"};
  EXPECT_THAT(Additions::sortedArrayUsingKey(values, &Value::asText), ElementsAre(Value(), "A", "b"));

  const auto nullAtEnd = [&](bool ascending) {
    // Each direction sorts a fresh copy, so the second result does not depend on the first.
    // Turning the direction round swaps the names but leaves the missing value at the end.
    Array sorted = values;
    const SortDescriptor descriptors[] = {LXNullAtEndSortDescriptor("name", ascending, kCaseInsensitive)};
    sortUsingDescriptors(sorted, descriptors,
                         [](const Value& value, const SortDescriptor&) { return value; });
    return sorted;
  };
  EXPECT_THAT(nullAtEnd(true), ElementsAre("A", "b", Value()));
  EXPECT_THAT(nullAtEnd(false), ElementsAre("b", "A", Value()));

  // Those without a value are alike, so they keep their order.
  const Value first = Dictionary{{"id", 1}};
  const Value named = Dictionary{{"name", "b"}};
  const Value second = Dictionary{{"id", 2}};
  Array people = {first, named, second};
  const SortDescriptor byName[] = {LXNullAtEndSortDescriptor("name", false)};
  sortUsingDescriptors(people, byName,
                       [](const Value& each, const SortDescriptor& by) { return each[by.key]; });
  EXPECT_THAT(people, ElementsAre(named, first, second));
}

TEST(SortOrders, NamesIgnoreCaseAndCountDigits) {
  EXPECT_TRUE(std::is_eq(KeelUtilsFix::caseInsensitiveNumericCompare("abc", "ABC")));
  // The digits compare as numbers, 2 before 10. Character by character "2" would come after "1"
  // and the order would be the opposite.
  EXPECT_TRUE(std::is_lt(KeelUtilsFix::caseInsensitiveNumericCompare("a2b", "A10b")));
}

}  // namespace
}  // namespace ombrel::CV2012
