/*
 * Exercises the registry that opens libraries by path and hands out the shared one, and its queue
 * of delayed file operations. One story runs in a child process: it opens a library directly, then
 * through the registry, closes it, releases the shared instance and expects null from later
 * requests. The queue test needs no child, since it builds a registry of its own and looks only at
 * the order in which its operations ran.
 */
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Database/LXDatabaseComponent.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "support/OpenLibrary.h"
#include "support/Versions.h"

namespace ombrel::CV2012 {
namespace {

// One story from the opening to the close, told in a process of its own.
void useTheSharedRegistry() {  // NOLINT(readability-function-size)
  sample::Library records;
  records.addPhoto("p");
  test::WrittenLibrary files(records);
  files.open()->closeDatabase();
  EXPECT_FALSE(LXDatabaseComponent::doesSharedInstanceExist());
  EXPECT_EQ(LXDatabaseComponent::sharedDatabase(), nullptr);
  EXPECT_TRUE(LXDatabaseComponent::doesSharedInstanceExist()) << "asking made it";

  const auto registry = LXDatabaseComponent::sharedInstance();
  {
    // One opened directly, as the plug-in does, is neither found nor let go of through the registry.
    const auto direct = files.open();
    QdDatabase::setDefaultDatabase(direct);
    EXPECT_EQ(QdDatabase::databaseForUuid(direct->uuid()), nullptr);
    // Letting go of a database that the registry did not open must leave the default database as
    // it is.
    registry->removeFromOpenDatabases(*direct);
    EXPECT_EQ(LXDatabase::database(), direct);
    direct->closeDatabase();
    // With the default cleared, the check of LXDatabase::database() further down shows that
    // opening through the registry supplies the library.
    QdDatabase::setDefaultDatabase(nullptr);
  }
  EXPECT_EQ(registry->openDatabaseForLibraryPath(files.path() + "/nothing"), nullptr);
  const auto library = registry->openDatabaseForLibraryPath(files.path());
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(registry->openDatabaseForLibraryPath(files.path()), library);
  EXPECT_EQ(LXDatabase::database(), library);
  EXPECT_EQ(LXDatabaseComponent::sharedDatabase(), library);
  EXPECT_EQ(LXDatabaseComponent::sharedDatabaseForUuid(library->uuid()), library);
  const auto version = LXVersion::modelForId(1);
  EXPECT_EQ(LXVersion::versionForAddress(version->address()), version);

  // The same library is asked twice: before the task view has started its tasks stay uncompleted,
  // and the second request completes them.
  for (const bool started : {false, true}) {
    registry->setTaskViewStarted(started);
    test::offMainThread([&] { library->beginStartupTasksWithReason("test"); });
    EXPECT_EQ(library->startupTasksCompleted(), started);
  }

  library->closeDatabase();
  EXPECT_EQ(registry->database(), nullptr);
  EXPECT_THAT(registry->openDatabases(), testing::IsEmpty());
  LXDatabaseComponent::releaseSharedInstance();
  EXPECT_EQ(LXDatabaseComponent::sharedInstance(), nullptr);
  // The local pointer keeps the closed library alive, so its uuid can still be read here.
  EXPECT_EQ(LXDatabaseComponent::sharedDatabaseForUuid(library->uuid()), nullptr);
  // Only the local pointer is left, so the release has dropped the shared reference and nothing
  // else kept one.
  EXPECT_EQ(registry.use_count(), 1);
}

// In a process of its own, since a release is for good.
TEST(Registry, ItKnowsALibraryFromItsOpeningToItsClose) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The parent does not see expectations that fail in the child, so the exit code carries them.
  // _Exit skips static destructors and exit handlers.
  EXPECT_EXIT((useTheSharedRegistry(), std::_Exit(HasFailure() ? 1 : 0)), testing::ExitedWithCode(0), "");
}

TEST(Registry, DelayedOperationsRunInOrderWhenTheQueueIsFullOrTheDelayEnds) {
  struct Numbered : Operation {
    Numbered(std::vector<std::size_t>& into, std::size_t own) : ran(into), number(own) {}
    void main() override { ran.push_back(number); }
    std::vector<std::size_t>& ran;
    std::size_t number;
  };
  std::vector<std::size_t> ran;
  {
    LXDatabaseComponent registry;
    registry.enableDelayedDeletes(false);
    registry.enableDelayedDeletes(true);
    registry.enableDelayedDeletes(true);
    // The bound is inclusive, so one operation more than the limit is added. The enabling calls
    // nest: two were made, so the first disabling call below still leaves one operation in
    // progress.
    for (std::size_t number = 0; number <= LXDatabaseComponent::kMostDelayedDeletes; ++number) {
      registry.addFileOperation_allowDelay(std::make_shared<Numbered>(ran, number), true);
    }
    registry.enableDelayedDeletes(false);
    EXPECT_EQ(registry.fileIOsInProgress(), 1);
    registry.enableDelayedDeletes(false);
  }
  EXPECT_EQ(ran.size(), 50'000U);
  EXPECT_TRUE(std::ranges::is_sorted(ran));
}

}  // namespace
}  // namespace ombrel::CV2012
