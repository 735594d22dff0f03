// A library's marks and locks in the file system, and the texts of the panels that go with them.

#include <chrono>
#include <iterator>
#include <thread>
#include <utility>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXGlobals.h"
#include "MorainDatabase/LXStrings.h"
#include "platform/files/FileAttributes.h"
#include "platform/files/Paths.h"
#include "sqlaccess/utilities/QdFSReservation.h"
#include "sqlaccess/utilities/QdPIDFile.h"

namespace ombrel::CV2012 {
namespace {

// These come after a first attempt, so there are six in all, with up to 50 seconds of sleep
// between them.
constexpr int kReservationRetries = 5;
constexpr std::chrono::seconds kReservationRetryDelay(10);

// Codes count up from here through the keys in their order: 100 is the first, 106 is
// libraryUpgradeDataStage1Message and 111 the last. A key inserted in the middle would shift the
// texts of the codes after it.
constexpr std::int32_t kFirstUpgradeStage = 100;
constexpr std::string_view kUpgradeStageKeys[] = {
    "libraryUpgradeStage1Message",          "libraryUpgradeStage2Message",
    "libraryUpgradeStage3Message",          "libraryUpgradeStage4Message",
    "libraryUpgradeStage5Message",          "libraryUpgradeStage6Message",
    "libraryUpgradeDataStage1Message",      "libraryUpgradeDataStage2Message",
    "libraryUpgradeDataStage3Message",      "libraryUpgradeDataStage4Message",
    "libraryUpgradeSmallThumbnailsMessage", "libraryUpgradeLargeThumbnailsMessage",
};

}  // namespace

void LXDatabase::excludeFromStrataBackup(const std::string& path) {
  files::setExcludedFromBackup(path, true);
}

void LXDatabase::includeInStrataBackup(const std::string& path) { files::setExcludedFromBackup(path, false); }

bool LXDatabase::isExcludedFromStrataBackup(const std::string& path) {
  return files::isExcludedFromBackup(path);
}

bool LXDatabase::lockIfVault() const {
  if (isVault()) files::setImmutable(libraryPath(), true);
  // Tells whether the library is a vault, not whether the file system took the flag.
  return isVault();
}

bool LXDatabase::unlockIfVault() const {
  if (isVault()) files::setImmutable(libraryPath(), false);
  return isVault();
}

std::shared_ptr<QdFSReservation> LXDatabase::acquireFSReservationForPath(const std::string& directory) {
  if (directory.empty()) return nullptr;
  auto reservation = std::make_shared<QdFSReservation>(directory);
  QdPIDFile lockFile(paths::append(directory, kLockFileName), LXGlobals::appName());
  bool isLocked = false;
  // The reservation and the lock file are both needed. Whichever is won is kept, and later
  // attempts try only for the other. The calling thread sleeps in between.
  for (int attempt = 0; attempt <= kReservationRetries; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kReservationRetryDelay);
    if (!reservation->acquired()) reservation->acquireReservation();
    if (!isLocked) isLocked = lockFile.acquireLock();
    if (reservation->acquired() && isLocked) return reservation;
  }
  // Gives back the half that may have been won, so that a failed attempt does not keep others out.
  reservation->releaseReservation();
  lockFile.removeLock();
  return nullptr;
}

void LXDatabase::acquireFSReservation() {
  // On success the reservation is handed over to be released on close. Without one the method
  // simply returns, and the caller is not told.
  if (auto reservation = acquireFSReservationForPath(databaseFilesDirectoryPath())) {
    onCloseReleaseReservation(std::move(reservation));
  }
}

std::string LXDatabase::stringForPanelStatusWaitingForFS_PID_lockedBy_path(bool /*isWaitingForFS*/,
                                                                           bool isWaitingForPID,
                                                                           std::string_view lockedBy,
                                                                           std::string_view path) {
  if (isWaitingForPID) return LXStrings::localizedString("waitingForReservationContent");
  // The library is the folder that holds the file at the path: "/Pictures/Trips.ext/lock" gives
  // "Trips".
  const std::string_view libraryName =
      paths::deletingExtension(paths::lastComponent(paths::deletingLastComponent(path)));
  return LXStrings::localizedStringWithFormat("waitingForLibraryLock",
                                              {libraryName, lockedBy, LXGlobals::appName(), lockedBy});
}

std::string LXDatabase::progressString(std::int32_t code) {
  // The lower bound is tested first, so the subtraction cannot overflow for a very negative code.
  // Code 112 gives 12, which is past the twelve keys, and so an empty text.
  if (code < kFirstUpgradeStage || code - kFirstUpgradeStage >= std::ssize(kUpgradeStageKeys)) return {};
  return LXStrings::localizedString(kUpgradeStageKeys[code - kFirstUpgradeStage]);
}

}  // namespace ombrel::CV2012
