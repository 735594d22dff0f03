/*
 * Tests a plugin's loading, the queue of change operations, the loading of plugin bundles and the
 * conversion of paths to file URLs. Semaphores and latches hold the worker threads at chosen
 * points, so that a request or a cancel arrives at a known moment instead of after a delay. The
 * stepped plugin numbers its loads and puts that number into the tree it returns, which tells the
 * tests whose result is in place.
 */
#include <atomic>
#include <functional>
#include <future>
#include <latch>
#include <semaphore>
#include <stdexcept>

#include <gmock/gmock.h>

#include "host/OMPluginManager.h"
#include "platform/Exception.h"
#include "platform/files/FileUrl.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using testing::ElementsAre;

// Each load says that it has started and then waits to be let through.
class SteppedPlugin : public OMMediaManager {
 public:
  using OMMediaManager::OMMediaManager;

  std::string uniqueID() const override { return "stepped"; }
  std::string rootMediaGroupTitle() const override { return "Stepped"; }
  bool canLoadData() override { return true; }
  OMMediaGroups mediaGroups() const override { return {}; }
  std::shared_ptr<OMMediaObjectsProvider> mediaObjectsProviderForGroup(const OMMediaGroupRef&) override {
    return provider;
  }
  void signalQueryCancelerForMediaGroup(const OMMediaGroupRef&) override {}

  // Each load adds one permit here. A test that has several loads takes the earlier permits first,
  // or it would go on before the load it means has begun.
  std::counting_semaphore<> started{0};
  // A permit that is released ahead of a load lets it run through without stopping.
  std::counting_semaphore<> mayEnd{0};
  std::atomic<int> loads = 0;
  std::atomic<bool> throws = false;
  std::shared_ptr<OMMediaObjectsProvider> provider;
  std::atomic<int> finishedLoads = 0;
  // Runs inside _finishedLoading, so that a test can act at exactly that point of a load.
  std::function<void()> whileFinishing = [] {};

 private:
  void _finishedLoading(const OMMediaGroups&) override {
    ++finishedLoads;
    whileFinishing();
  }

  OMMediaGroupRef performLoadData() override {
    const int number = ++loads;
    started.release();
    mayEnd.acquire();
    if (throws) throw std::runtime_error("broken");
    // The date and the group ID both carry the load's number: the second load gives Date(2) and
    // "2".
    setModificationDate(Date(number));
    return newMediaGroupWithTypeIdentifier_groupID(OMFolderRootGroupTypeIdentifier, std::to_string(number));
  }
};

class Loading : public testing::Test {
 protected:
  Loading() { host.addPlugin("stepped", plugin); }

  // Declared before the plugin, whose context is made from it. The constructor's body then
  // registers the plugin when both exist.
  OMPluginManager host;
  const std::shared_ptr<SteppedPlugin> plugin =
      std::make_shared<SteppedPlugin>(OMPluginContext{host, Bundle::main()});
};

TEST_F(Loading, RequestsDuringALoadFoldIntoOneMoreAndNoneCountBeforeTheFirst) {
  plugin->_loadDataIfNeeded();
  // Nothing has been loaded yet, so the request above starts no load and there is no root to
  // return.
  EXPECT_EQ(plugin->waitUntilLoaded(), nullptr);

  plugin->loadData();
  plugin->started.acquire();
  for (int i = 0; i < 100; ++i) plugin->_loadDataIfNeeded();
  // There are more permits than the two expected loads take, so a third would also get through and
  // show as "3".
  plugin->mayEnd.release(100);
  EXPECT_EQ(plugin->waitUntilLoaded()->groupID(), "2");
  EXPECT_FALSE(plugin->isLoading());
}

TEST_F(Loading, ACancelledLoadIsDroppedAndLeavesTheDataStale) {
  int announced = 0;
  const auto observation = plugin->addLoadObserver([&] { ++announced; });
  plugin->mayEnd.release();
  plugin->loadData();
  plugin->waitUntilLoaded();
  // Takes the first load's permit, so that the next acquire waits for the second load.
  plugin->started.acquire();

  plugin->loadData();
  plugin->started.acquire();
  // The second load is still held in performLoadData here. Its result is discarded: the tree, the
  // number of announcements and the number of finished loads stay as the first load left them.
  plugin->cancelLoad();
  plugin->mayEnd.release();
  EXPECT_EQ(plugin->waitUntilLoaded()->groupID(), "1");
  EXPECT_EQ(plugin->modificationDate(), Date::distantPast());
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(plugin->finishedLoads, 1);

  plugin->mayEnd.release();
  // The distant date marks the data as stale, so this starts a load. It is number 3, because the
  // cancelled load used up number 2.
  plugin->_loadDataIfNeeded();
  EXPECT_EQ(plugin->waitUntilLoaded()->groupID(), "3");
}

TEST_F(Loading, ACancelThatComesWhileTheTreeIsFinishedLeavesItInPlace) {
  // By the time this cancel comes performLoadData has returned, and the new tree and its date are
  // kept.
  plugin->whileFinishing = [this] { plugin->cancelLoad(); };
  plugin->mayEnd.release();
  plugin->loadData();
  const auto root = plugin->waitUntilLoaded();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->groupID(), "1");
  EXPECT_EQ(plugin->modificationDate(), Date(1));
  EXPECT_EQ(plugin->finishedLoads, 1);
}

TEST_F(Loading, AnExceptionIsTheLoadsFailure) {
  plugin->throws = true;
  plugin->mayEnd.release();
  plugin->loadData();
  // The exception is caught by the loading code and its text kept, so a waiting caller gets null
  // instead of the exception.
  EXPECT_EQ(plugin->waitUntilLoaded(), nullptr);
  EXPECT_EQ(plugin->loadFailure(), "broken");
}

struct MockProvider : OMMediaObjectsProvider {
  MOCK_METHOD(OMMediaObjects, mediaObjects, (), (override));
  MOCK_METHOD(std::optional<OMMediaObjects>, mediaObjectsAsync, (), (override));
  MOCK_METHOD(std::size_t, mediaObjectCount, (), (const, override));
  MOCK_METHOD(bool, containsMediaObjectsWithMediaTypeMask, (OMMediaTypeMask), (override));
  MOCK_METHOD(void, setMediaObjectsArray, (OMMediaObjects), (override));
  MOCK_METHOD(void, addMediaObjects, (const OMMediaObjects&), (override));
  MOCK_METHOD(void, cancelEvaluation, (), (override));
};

TEST_F(Loading, ObjectsThatAreSetWhileAGroupMakesItsProviderReachIt) {
  const auto provider = std::make_shared<MockProvider>();
  plugin->provider = provider;
  const auto group = plugin->newMediaGroupWithTypeIdentifier_groupID("", "group");
  const OMMediaObjects later = {std::make_shared<OMMediaObject>(OMMediaType::kImage, std::nullopt, "later")};
  // An empty list that was set still counts as set: the provider is given it when it is made.
  group->setMediaObjects({});

  const testing::InSequence inOrder;
  // The objects change while the provider is being handed the earlier ones. The sequence requires
  // a second call with the new list, without which the provider would keep the outdated one.
  EXPECT_CALL(*provider, setMediaObjectsArray(OMMediaObjects())).WillOnce([&] {
    group->setMediaObjects(later);
  });
  EXPECT_CALL(*provider, setMediaObjectsArray(later));
  EXPECT_EQ(group->mediaObjectsProvider(), provider);
}

OMMediaGroupRef groupWith(const char* groupID, OMMediaGroups children = {}) {
  // The empty weak pointer gives the group no manager.
  auto group = std::make_shared<OMMediaGroup>(std::weak_ptr<OMMediaManager>(), "", groupID);
  group->setChildGroups(std::move(children));
  return group;
}

TEST(ChangeManager, AFoldersOperationWaitsForEarlierOnesAndAnAlbumsDoesNot) {
  OMChangeManager changes([](const OMMediaGroupRef&) {});
  const auto slow = groupWith("slow");
  std::latch albumRan(1);
  std::vector<std::string> order;
  changes.addChangeOperation_forMediaGroup({[&] {
                                             // The child's operation ends only after the album's
                                             // has run. If the album waited for earlier
                                             // operations, neither could go on and the test would
                                             // hang.
                                             albumRan.wait();
                                             order.emplace_back("child");
                                           }},
                                           slow);
  // This group contains the slow one, so its operation has to come second. That order also keeps
  // the two from writing to the vector at the same time.
  changes.addChangeOperation_forMediaGroup({[&] { order.emplace_back("folder"); }},
                                           groupWith("folder", {slow}));
  changes.addChangeOperation_forMediaGroup({[&] { albumRan.count_down(); }}, groupWith("album"));
  changes.waitUntilIdle();
  EXPECT_THAT(order, ElementsAre("child", "folder"));
}

TEST(ChangeManager, CancellingInterruptsOrDropsEverythingButTheSparedBranch) {
  constexpr int kCount = 20;
  std::latch running(1);
  std::latch released(1);
  std::atomic<int> interrupted = 0;
  std::atomic<int> ran = 0;
  std::atomic<int> dropped = 0;
  OMChangeManager changes([&](const OMMediaGroupRef&) { ++interrupted; });
  const auto wait = [&] {
    // A latch must not be counted below zero, so just the first operation to run counts it down.
    if (ran++ == 0) running.count_down();
    released.wait();
  };
  for (int i = 0; i < kCount; ++i) {
    changes.addChangeOperation_forMediaGroup({wait, [&] { ++dropped; }}, groupWith("album"));
  }
  const auto child = groupWith("child");
  bool childRan = false;
  changes.addChangeOperation_forMediaGroup({[&] { childRan = true; }, [] {}}, child);

  // At least one operation is now under way when the cancel comes. How many more are depends on
  // the threads, so the checks below compare sums instead of fixed numbers.
  running.wait();
  // The child is named through the folder that holds it, which is enough to spare its operation.
  changes.cancelMediaGroupLoadingExcludingMediaGroups({groupWith("folder", {child})});
  released.count_down();
  changes.waitUntilIdle();
  EXPECT_GT(dropped, 0);
  EXPECT_EQ(interrupted, ran);
  // Each of the twenty either ran or was dropped, and none did both or neither.
  EXPECT_EQ(ran + dropped, kCount);
  EXPECT_TRUE(childRan);
}

TEST(PluginManager, ABundleWithoutAModuleIsAnErrorThatNamesIt) {
  const test::TempDir folder;
  OMPluginManager host;
  EXPECT_THAT([&] { host.loadPlugin(folder / "Nothing.bundle"); },
              testing::ThrowsMessage<Exception>(testing::HasSubstr("Nothing.bundle/Nothing.so")));
}

TEST(FileUrl, AnyPathComesBackAndOtherTextsAreRefused) {
  // Holds characters that have a meaning in a URL, a line break, and a last byte that is not valid
  // UTF-8; all have to survive the way there and back.
  const std::string path = "/a b/100%/#?\"\n/Zoë\xff";
  EXPECT_EQ(pathOfFileUrl(fileUrlForPath(path)), path);
  EXPECT_EQ(pathOfFileUrl("file://localhost/My%20Photos"), "/My Photos");
  // Among these are a missing path, another scheme and host, an escape cut short and one that is
  // not hexadecimal.
  for (const char* text : {"", "/a", "http://host/a", "file://", "file:a", "file:///a%2", "file:///a%zz"}) {
    EXPECT_EQ(pathOfFileUrl(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace ombrel
