/*
 * Checks the order of the photos in a stack, the pick that stands for the stack, and the picks and
 * expanded states that an album keeps for itself. The tests build on the rows of stackedPhotos(),
 * open them as a library and read them back through stack contents or, for albums, through stack
 * states.
 */
#include <memory>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Stack/LXStackContent.h"
#include "MorainDatabase/Models/Stack/LXStackState.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

using test::OpenLibrary;
using testing::ElementsAre;
using testing::HasSubstr;

// The stack "s" is in the order 3, 4, 5, 2, 1: three share a number, and a negative one counts as huge.
sample::Library stackedPhotos() {
  sample::Library records;
  // Photos are numbered as they are added, so version-1 gets -1, version-2 gets 2, and version-3
  // to version-5 tie at 1 and stay in the order of their rows.
  for (const int order : {-1, 2, 1, 1, 1}) {
    records.addRow("LXStackContent",
                   {{"stackUuid", "s"}, {"versionUuid", records.addPhoto("a").uuid}, {"orderNumber", order}});
  }
  records.addRow("LXStackContent",
                 {{"stackUuid", "other"}, {"versionUuid", records.addPhoto("b").uuid}, {"orderNumber", 0}});
  return records;
}

TEST(Stacks, ThePickHasTheLowestOrderNumber) {
  const OpenLibrary library(stackedPhotos());
  // A stack without rows is left out of the result instead of standing there with an empty pick.
  EXPECT_EQ(LXStackContent::stackPicksForStackUuids_fromDatabase(Array{"s", "no rows"}, library.get()),
            (StackPicks{{"s", "version-3"}}));
  EXPECT_EQ(LXStackContent::stackPicksForStackUuids_fromDatabase(Set(), library.get()), StackPicks());
}

TEST(Stacks, AContentReadsItsOwnLibraryAndTellsEqualOrderNumbersApart) {
  const OpenLibrary empty{sample::Library()};
  // The default library is the empty one, so a content that read the default instead of the
  // library it was given would find no entries.
  QdDatabase::setDefaultDatabase(empty.shared());
  const OpenLibrary library(stackedPhotos());
  const auto stack = LXStackContent::stackContentForStackUuid_forDatabase("s", library.get());

  const auto uuids = stack->versionUuids();
  ASSERT_THAT(uuids, ElementsAre("version-3", "version-4", "version-5", "version-2", "version-1"));
  // The first three entries share the number 1, so a lookup by order number alone could not tell
  // positions 0, 1 and 2 apart.
  for (std::size_t position = 0; position < uuids.size(); ++position) {
    EXPECT_EQ(stack->indexOfVersionUuid(uuids[position]), position);
  }
  EXPECT_FALSE(stack->indexOfVersionUuid("version-6"));
  // The unknown version-6 keeps its place in this list, which makes versions[2] version-5. Sorting
  // drops the gap and puts version-5, at position 2 of the stack, before version-1, at position 4.
  const auto versions =
      LXVersion::orderedModelsForUuids_fromDatabase({"version-1", "version-6", "version-5"}, library.get());
  EXPECT_THAT(stack->sortVersionsByStackPosition(versions), ElementsAre(versions[2], versions[0]));
}

TEST(Stacks, RemovedEntriesAreBackAfterARefresh) {
  const OpenLibrary library(stackedPhotos());
  auto stack = LXStackContent::stackContentForStackUuid_forDatabase("s", library.get());
  // Answers each notice by sending another while the first is still being delivered. Only
  // "stacking" may be heard, so the nested "echo" must not come back to this observer.
  struct Echo final : ChangeObserver {
    void observeChangeToObject_forKeyPath(const void* /*object*/, std::string_view keyPath) override {
      heard.emplace_back(keyPath);
      content->notifyOfChangeForKeyPath("echo");
    }
    LXStackContent* content = nullptr;
    std::vector<std::string> heard;
  } observer;
  observer.content = stack.get();
  stack->addChangeObserver(&observer);

  EXPECT_FALSE(stack->removeEntryAtIndex(5));
  // The indexes refer to the list as it was before the call: 0 is version-3, 3 is version-2, and
  // 99 lies past the end and is passed over.
  const auto removed = stack->removeEntriesAtIndexes({0, 3, 99});
  ASSERT_EQ(removed.size(), 2U);
  EXPECT_THAT(stack->versionUuids(), ElementsAre("version-4", "version-5", "version-1"));
  EXPECT_THAT(stack->findIndexesForUuids({"version-1", "version-3"}), ElementsAre(2));

  stack->refreshStackContent();
  EXPECT_EQ(viewOf(stack->firstVersionUuid()), "version-3");
  EXPECT_THAT(observer.heard, ElementsAre("stacking"));
  EXPECT_EQ(removed[0]->stackContent(), stack.get());
  // A removed entry outlives its stack content, and its way back must then turn to null instead of
  // dangling.
  stack.reset();
  EXPECT_EQ(removed[0]->stackContent(), nullptr);
}

TEST(Stacks, OnlyAStackWithoutEntriesBecomesTemporary) {
  const OpenLibrary library(stackedPhotos());
  LXStackContent temporary("s", library.get());
  LXStackContent loaded("s", library.get());
  LXStackContent empty("no rows", library.get());

  // Marked before it loads, this content stays unloaded: "s" has five rows, yet loading returns
  // false. The one marked after loading keeps its entries and does not become temporary.
  temporary.setIsTemporary();
  EXPECT_FALSE(temporary.loadStackContent());
  EXPECT_THAT(temporary.description(), HasSubstr("no stack entries loaded yet\n"));
  EXPECT_TRUE(loaded.loadStackContent());
  loaded.setIsTemporary();
  EXPECT_FALSE(loaded.isTemporary());
  EXPECT_FALSE(empty.loadStackContent());
  EXPECT_THAT(empty.description(), HasSubstr("no stack entries\n"));
}

TEST(Stacks, EachAlbumHasItsOwnPicks) {
  sample::Library records = stackedPhotos();
  const std::string first = records.addAlbum("First").uuid;
  records.addAlbumPick("s", first, "version-1");
  // No album is added under the uuid "second", yet its pick is listed for the library below.
  records.addAlbumPick("s", "second", "version-2");
  records.addRow("LXStackState",
                 {{"modelId", 50}, {"stackUuid", "other"}, {"albumUuid", first}, {"isExpanded", 0}});
  const OpenLibrary library(records);
  const auto album = LXAlbum::modelForUuid_fromDatabase(first, library.get());

  EXPECT_EQ(LXStackState::albumPicksForStackUuidsForAlbumUuidsForDatabase(library.get()),
            (AlbumPicks{{first, {{"s", "version-1"}}}, {"second", {{"s", "version-2"}}}}));
  EXPECT_EQ(LXStackState::albumPicksForStackUuidsForAlbum(album.get()), (StackPicks{{"s", "version-1"}}));

  const auto info = [&] { return LXStackState::stackStateInfoDictionariesForAlbum(album.get()); };
  EXPECT_THAT(info(),
              testing::Contains(Dictionary{{"modelId", 50}, {"stackUuid", "other"}, {"isExpanded", false}}));
  // Row 50 already stands for this album and stack, so the add gives that state back instead of a
  // second one, as the unchanged id shows.
  LXStackState::addStackStateForAlbum_stackUuid(album.get(), "other")->cacheIsExpanded(true);
  EXPECT_THAT(info(),
              testing::Contains(Dictionary{{"modelId", 50}, {"stackUuid", "other"}, {"isExpanded", true}}))
      << "a cached state speaks for its row";

  // A new state starts out expanded. Nothing holds it after this statement, so the plain lookup
  // that follows finds none.
  EXPECT_TRUE(LXStackState::addStackStateForAlbum_stackUuid(album.get(), "new")->isExpanded());
  EXPECT_FALSE(LXStackState::stackStateForAlbum_stackUuid(album.get(), "new"));
}

}  // namespace
}  // namespace ombrel::CV2012
