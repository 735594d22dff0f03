#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MorainDatabase/Models/Volume/LXVolume.h"
#include "MorainDatabase/Models/Volume/MountProbes.h"
#include "platform/files/VolumeSource.h"
#include "platform/threads/Notifications.h"
#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::CV2012 {

// Posted on the local centre. Under kDiskKey they carry the disk's device, if there is a disk.
inline constexpr std::string_view LXVolumeManagerDidAddDiskNotification = "LXVolumeManagerDidAddDisk";
inline constexpr std::string_view LXVolumeManagerDidRemoveDiskNotification = "LXVolumeManagerDidRemoveDisk";
inline constexpr std::string_view kDiskKey = "LXDisk";

// Finds a library's volumes among those that the current VolumeSource has mounted. A disk is known by the
// uuid in the identity file at its root or by its file system's own, and failing both by its name. Safe on
// any thread.
class LXVolumeManager {
  using MaybeString = std::optional<std::string>;
  using Volume = std::shared_ptr<LXVolume>;

 public:
  static LXVolumeManager& sharedInstance();

  LXVolumeManager();

  // ---- Matching

  // When it returns, each volume is online with its path or offline without one, and the volume cache agrees.
  // Disks that bear none of the library's names are looked at only if a volume is not found otherwise.
  void updateAllVolumesForDatabase(LXDatabase* database);
  // For the default library, against all disks at once.
  void updateAllVolumes() { updateAllVolumesForDatabase(nullptr); }
  // Against all disks at once, each of which serves one volume at most.
  void _updateVolumes(const ModelsOf<LXVolume>& volumes) const;

  // In the order of mounting, without the volumes that have no name or are not for browsing. A network or
  // user-space file system that has not answered within the patience counts as not mounted.
  std::vector<VolumeRecord> mountedVolumeRecords() const { return mountedVolumeRecordsWithNames(nullptr); }
  std::vector<VolumeRecord> mountedVolumeRecordsWithNames(const std::set<std::string>* names) const;

  // The path in its standard form, unless masters cannot be kept on the volume there.
  MaybeString _supportedPath(std::string_view path) const;

  std::chrono::nanoseconds patienceWithRemoteMounts() const { return _patienceWithRemoteMounts; }
  void setPatienceWithRemoteMounts(std::chrono::nanoseconds patience) {
    _patienceWithRemoteMounts = patience;
  }
  // Of the volume that holds the path. An identity file that was written for another name, and so may have
  // been copied from another disk, counts only when the file system has no uuid.
  MaybeString _diskUuidForPath_withName(std::string_view path, const MaybeString& name) const;

  // ---- Finding and making volumes. Null when there is none.

  Volume mountedVolumeForVolumePath_inDatabase(std::string_view rootPath, LXDatabase* database) const;
  // One for each library of the shared LXDatabaseComponent that has an online volume there.
  ModelsOf<LXVolume> mountedVolumesForVolumePath(std::string_view rootPath) const;
  // The library's volume for a file, or else a new one in memory.
  Volume createVolumeForPath_inDatabase(std::string_view path, LXDatabase* database) const;
  // The library's volume with the dictionary's "uuid", "diskUuid" or "name".
  Volume createVolumeForInfo_inDatabase(const Dictionary& info, LXDatabase* database) const;

  // ---- For a program that follows the disks as they come and go, where the plug-in matches at each load

  void _didMountDisk(const Disk& disk);
  // Brings an offline volume of the default library online.
  void _didMountPath_disk(std::string_view path, const Disk* disk);
  void _diskPathChanged(const Disk& disk);
  void didUnmountDisk(const Disk& disk);
  // Takes the volumes of mountedVolumesForVolumePath() offline.
  void _didUnmountVolume(std::string_view path);
  // Those reported as mounted.
  std::vector<Disk> disks() const { return _disks.copy(); }
  std::optional<Disk> diskWithUUID(std::string_view volumeUuid) const;

  // Inert in a read-only library.
  Volume reconnectVolume_toRecord(const Volume& /*volume*/, const VolumeRecord& /*record*/) {
    return nullptr;
  }
  void _updateVersionsForVolume(const Volume& /*volume*/) {}

 private:
  // None for the uuid of zeros.
  static MaybeString _diskUuidForDisk(const Disk& disk);
  // Whatever name the identity file was written for.
  static MaybeString _diskUuidFromInfoFileForPath(std::string_view rootPath);

  void _updateVolumes_forDatabase(ModelsOf<LXVolume> volumes, LXDatabase* database) const;
  ModelsOf<LXVolume> matchAmongKnownNames(const ModelsOf<LXVolume>& volumes) const;
  void announce(std::string_view name, const Disk* disk) const;

  Guarded<std::vector<Disk>> _disks;
  NotificationCenter::Observation _activation;
  mutable MountProbes _remoteMounts;
  std::atomic<std::chrono::nanoseconds> _patienceWithRemoteMounts{std::chrono::seconds(2)};
};

}  // namespace ombrel::CV2012
