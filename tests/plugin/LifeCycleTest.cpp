
/*
 * Checks what the plug-in reports and does around a load: its dates before, after and once
 * unloaded, the loads that are refused or fail, and what a load must not do, such as stall on a
 * share or drop another reader's locks. Tests change the library or a setting first, then load.
 */
#include <fcntl.h>
#include <sqlite3.h>

#include "host/QORAPMRContext.h"
#include "platform/UserDefaults.h"
#include "platform/files/Files.h"
#include "support/FakeVolumes.h"
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

using namespace testing;
using LifeCycle = Browsing;

TEST_F(LifeCycle, TheModificationDateSaysWhetherTheDataIsCurrent) {
  EXPECT_TRUE(plugin().canLoadData());
  EXPECT_EQ(plugin().modificationDate(), Date::distantFuture());
  EXPECT_EQ(plugin().applicationVersion(), std::nullopt);

  ASSERT_NE(load(), nullptr);
  EXPECT_EQ(plugin().modificationDate(), files::modificationDate(path + "/OmbrelShared"));
  EXPECT_EQ(plugin().applicationVersion(), "3.2");
  EXPECT_EQ(plugin().defaultLoadingMessage(), std::nullopt);

  plugin().unloadData();
  EXPECT_EQ(plugin().modificationDate(), Date::distantPast());
  EXPECT_EQ(plugin().rootMediaGroup(), nullptr);
}

TEST_F(LifeCycle, ALoadThatFailsTheGateStillWritesItsTimes) {
  // This version makes canLoadData() false, and the observer must still hear 20 times, each time
  // of zero seconds.
  library.majorVersion = 111;
  std::vector<double> times;
  const auto observation =
      hostInstrument().addObserver([&](auto, auto, double seconds) { times.push_back(seconds); });
  EXPECT_FALSE(plugin().canLoadData());
  EXPECT_EQ(load(), nullptr);
  EXPECT_THAT(times, AllOf(SizeIs(20), Each(0)));
}

TEST_F(LifeCycle, OnlyAPriorityFromZeroToOneIsTaken) {
  constexpr std::string_view kKey = "MediaBrowserThreadPriorityPhotosGrabber";
  // Both ends belong to the range: 0 and 1 are taken, while 1.5 and -0.1 give way to 0.5.
  for (const auto& [setting, taken] : {std::pair{1.5, 0.5}, {-0.1, 0.5}, {0, 0}, {1, 1}}) {
    UserDefaults::standard().setValue(kKey, setting);
    host = std::make_unique<OMPluginManager>();
    EXPECT_EQ(plugin().loadThreadPriority(), taken);
  }
  UserDefaults::standard().setValue(kKey, nullptr);
}

TEST_F(LifeCycle, ALockedFileFailsTheLoadEvenIfTheLibraryCouldDoWithoutIt) {
  library.addPhoto("Forum");
  sqlite3* opened = nullptr;
  sqlite3_open(sample::databaseFile(writeLibrary(), "ImageProxies.cvdb").c_str(), &opened);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> writer(opened, sqlite3_close);
  ASSERT_EQ(sqlite3_exec(opened, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(load(), nullptr);
  EXPECT_THAT(plugin().loadFailure(), HasSubstr("locked"));

  // Closing the connection rolls back its exclusive transaction, which kept other connections from
  // reading the file, so the same host can now read the library.
  writer.reset();
  EXPECT_THAT(namesIn("Corvel"), ElementsAre("Forum"));
}

TEST_F(LifeCycle, AShareThatDoesNotAnswerDoesNotStallALoad) {
  FakeVolumes volumes;
  const std::string share = volumes.mount("Share", std::nullopt, "nfs4");
  sample::Master& master = library.masterOf(library.addPhoto("On the share"));
  master.imagePath = "a.jpg";
  master.volumeUuid = "share";
  library.addRow("LXVolume", {{"uuid", "share"}, {"name", "Share"}, {"isOffline", 0}});
  const FakeVolumes::Hang hang(volumes, share);
  EXPECT_NE(load(), nullptr) << plugin().loadFailure();
  // The load has returned by now. Without this, a load that never asked the share would pass too.
  hang.awaitRequest();
}

TEST_F(LifeCycle, WarmingKeepsTheLocksOfAReaderInThisProcess) {
  const std::string file = sample::databaseFile(writeLibrary(), "ImageProxies.cvdb");
  // Open until the end: closing it would itself drop the locks.
  const FileDescriptor probe(open(file.c_str(), O_RDONLY));
  sqlite3* opened = nullptr;
  sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> reader(opened, sqlite3_close);
  // The select is needed: a plain begin takes no lock, and the shared lock of a read lasts until
  // the transaction ends.
  ASSERT_EQ(sqlite3_exec(opened, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr),
            SQLITE_OK);

  const CapturedLog log;
  load();
  load();
  host.reset();
  EXPECT_THAT(log.lines(), Contains(EndsWith("Completed to warm library file " + file)).Times(1));
  struct flock writer = {.l_type = F_WRLCK, .l_whence = SEEK_SET};
  // F_OFD_GETLK also reports the locks that this process holds, which F_GETLK would pass over. The
  // reader's shared lock conflicts with the write lock asked about, so l_type comes back as
  // F_RDLCK; had the lock been dropped, it would be F_UNLCK.
  ASSERT_EQ(fcntl(probe.get(), F_OFD_GETLK, &writer), 0);
  EXPECT_EQ(writer.l_type, F_RDLCK);
}

}  // namespace
}  // namespace ombrel::test
