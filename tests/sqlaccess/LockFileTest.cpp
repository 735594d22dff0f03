/*
 * Checks the lock file that names its holder, with the process id on the first line and a name
 * after it. A record is taken over when its process has ended, and left alone when the process
 * lives or the text names none. Tests that change the user or the limits of the process do so in
 * the child that EXPECT_EXIT starts, since neither change could be undone.
 */
#include <csignal>
#include <cstdlib>
#include <limits>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/Files.h"
#include "sqlaccess/utilities/QdPIDFile.h"
#include "support/TempDir.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

class LockFileTest : public ::testing::Test {
 protected:
  std::string contents() const { return std::string(charactersOf(files::read(path).value_or(Bytes()))); }

  test::TempDir dir;
  std::string path = dir / "lockfile.pid";
};

TEST_F(LockFileTest, TakesOverFromAnEndedProcessAndRemovesItsOwnRecord) {
  // Linux hands out no process id this high, so the record belongs to nobody alive.
  dir.write("lockfile.pid", fmt::format("{}\ngone", std::numeric_limits<pid_t>::max()));
  QdPIDFile(path).removeLock();
  EXPECT_TRUE(files::exists(path));

  EXPECT_TRUE(QdPIDFile(path, std::string(200, 'n')).acquireLock());
  // The record is always 100 bytes: with process id 1234, five characters for the number and line
  // break, 94 of the 200 n's, and a zero byte.
  const std::string record = fmt::format("{:n<99}", fmt::format("{}\n", ::getpid())) + '\0';
  EXPECT_EQ(contents(), record);
  EXPECT_TRUE(QdPIDFile(path, "again").acquireLock());
  EXPECT_EQ(contents(), record);

  QdPIDFile(path).removeLock();
  EXPECT_FALSE(files::exists(path));
}

TEST_F(LockFileTest, LeavesAFileThatNamesNoProcess) {
  // The last text is this process's own id plus 2 to the power of 32; cut to 32 bits it would pass
  // for our own lock.
  for (const std::string& text :
       {std::string(), std::string("-1\nx"), std::string("x"), std::to_string((1LL << 32) + ::getpid())}) {
    dir.write("lockfile.pid", text);
    EXPECT_FALSE(QdPIDFile(path).acquireLock()) << text;
    QdPIDFile(path).removeLock();
    EXPECT_TRUE(files::exists(path)) << text;
  }
  EXPECT_FALSE(QdPIDFile(dir / "missing/lockfile.pid").acquireLock());
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(QdPIDFile(dir / "pipe").acquireLock());
}

// Process 1 is always alive, and refuses the probe of anyone but root. Takes the two seconds of waiting.
TEST_F(LockFileTest, LeavesTheLockOfALiveProcessThatRefusesTheProbe) {
  dir.write("lockfile.pid", "1\nfirst");
  ::chmod(dir.path().c_str(), 0777);
  const auto isRefused = [&] {
    constexpr uid_t kNobody = 65534;
    if (::getuid() == 0 && ::setuid(kNobody) != 0) return false;
    QdPIDFile lock(path);
    return !lock.acquireLock() && lock.lockedBy() == "first" && lock.lockedByPid() == 1;
  };
  EXPECT_EXIT(std::_Exit(isRefused() ? 0 : 1), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(contents(), "1\nfirst");
}

TEST_F(LockFileTest, AShortWriteFailsAndLeavesNoFile) {
  const auto failsCleanly = [&] {
    // By default this signal would end the process; ignored, it lets the write stop after ten
    // bytes and return an error.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit tenBytes = {10, 10};
    return ::setrlimit(RLIMIT_FSIZE, &tenBytes) == 0 && !QdPIDFile(path).acquireLock() &&
           !files::exists(path);
  };
  EXPECT_EXIT(std::_Exit(failsCleanly() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace ombrel::QORA_CORVEL_2012
