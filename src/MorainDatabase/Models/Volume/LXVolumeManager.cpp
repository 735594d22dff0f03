/*
 * Finds out which of a library's volumes are mounted, where, and on which disk. A load takes the
 * volumes from the database, turns the mounts of the current VolumeSource into VolumeRecords, and
 * has the volumes set their status from these; remote mounts are asked through MountProbes under a
 * shared deadline. The other way in is by events: reports of disks and mount paths maintain a
 * locked list of disks, switch cached volumes online or offline, and post notifications. The event
 * methods search the volume cache by online state, so a load has to clear it once the statuses are
 * set.
 */
#include "MorainDatabase/Models/Volume/LXVolumeManager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "MorainDatabase/Database/LXDatabaseComponent.h"
#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Models/Volume/LXVolumeCache.h"
#include "MorainDatabase/Utilities/Pathname.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/threads/Immortal.h"
#include "platform/values/PropertyList.h"

namespace ombrel::CV2012 {
namespace {

using MaybeString = std::optional<std::string>;

constexpr std::string_view kIdentityFileName = ".cvdisk";
constexpr std::string_view kZeroUuid = "00000000-0000-0000-0000-000000000000";
constexpr auto kNetworkPaths =
    std::to_array<std::string_view>({"/Network", "/Network/Library", "/Network/Applications"});

// Null when there is none that can be read.
Value identityFileAt(std::string_view rootPath) {
  return readPropertyList(paths::append(rootPath, kIdentityFileName)).value_or(Value());
}

// The identity file wins only if it was written for the given name. If it says "Photos" on a disk
// now called "Backup", the file system's uuid is used, and the file's only when there is no other.
MaybeString diskUuidOf(const VolumeSource& source, const Mount& mount, const MaybeString& name) {
  const Value identity = identityFileAt(mount.path);
  MaybeString written = identity["diskUuid"].asString();
  if (written && name && identity["name"].asString() == name) return written;
  const auto disk = source.diskOf(mount);
  return disk && disk->volumeUuid ? disk->volumeUuid : written;
}

// The status is asked last, as asking can set off an automounter or wait for a server.
bool isSupported(const VolumeSource& source, const Mount& mount, const std::string& path) {
  return mount.isBrowsable && std::ranges::count(kNetworkPaths, path) == 0 && source.hasStatus(path);
}

// None unless masters can be kept on the mount. Asking can wait as long as the file system does.
std::optional<VolumeRecord> recordOf(const VolumeSource& source, const Mount& mount) {
  std::string path = paths::standardized(mount.path);
  // A single file can be mounted too.
  if (!isSupported(source, mount, path) || !files::isDirectory(path)) return std::nullopt;
  // The path can be moved away first because diskUuidOf() works on the mount's own path.
  return VolumeRecord{std::move(path), mount.name, diskUuidOf(source, mount, mount.name)};
}

// A null database stands for the default library. A library without a cache gives an empty list,
// which callers take as no match.
ModelsOf<LXVolume> cachedVolumes(LXDatabase* database, bool offline) {
  const auto library = LXDatabase::orDefault(database);
  const LXVolumeCache* cache = library->volumeCache();
  return cache ? cache->volumesOffline(offline) : ModelsOf<LXVolume>();
}

template <class Test>
std::shared_ptr<LXVolume> firstVolume(const ModelsOf<LXVolume>& volumes, Test test) {
  const auto found = std::ranges::find_if(volumes, [&](const auto& volume) { return test(*volume); });
  return found != volumes.end() ? *found : nullptr;
}

}  // namespace

LXVolumeManager& LXVolumeManager::sharedInstance() {
  static Immortal<LXVolumeManager> manager;
  return *manager;
}

// The handler captures nothing, so it does not depend on this object's state.
LXVolumeManager::LXVolumeManager()
    : _activation(NotificationCenter::local().addObserver(
          kApplicationWillBecomeActiveNotification,
          [](const Notification&) { LXVolume::updateOnlineVolumeNames(); })) {}

void LXVolumeManager::updateAllVolumesForDatabase(LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  // The caller's pointer is passed on, not the resolved library, as null means matching against
  // all disks at once.
  _updateVolumes_forDatabase(LXVolume::allVolumesFromDatabase(library.get()), database);
  // Cleared last, since lists made before the statuses changed would have volumes on the wrong
  // side.
  if (LXVolumeCache* cache = library->volumeCache()) cache->clearOnlineOfflineCache();
}

// Both passes run here and now: the caller is about to ask for its masters' paths.
void LXVolumeManager::_updateVolumes_forDatabase(ModelsOf<LXVolume> volumes, LXDatabase* database) const {
  if (volumes.empty()) return;
  // Where volumes compete for a disk, every load must decide alike.
  volumes = sortedById(std::move(volumes));
  // With volumes "A" and "B" and mounts "A" and "C", the first pass asks only "A"; "C" is asked in
  // the second because "B" was not found.
  _updateVolumes(database ? matchAmongKnownNames(volumes) : volumes);
}

// Answers the volumes that were not found.
ModelsOf<LXVolume> LXVolumeManager::matchAmongKnownNames(const ModelsOf<LXVolume>& volumes) const {
  // If no volume has a name, the set stays empty and lets no mount through, unlike a null pointer,
  // so all volumes come back unmatched.
  std::set<std::string> names;
  for (const Volume& volume : volumes) {
    if (auto name = volume->name()) names.insert(std::move(*name));
  }
  std::vector<VolumeRecord> records = mountedVolumeRecordsWithNames(&names);
  ModelsOf<LXVolume> unmatched;
  for (const Volume& volume : volumes) {
    // Every record is offered, even after a match, and the last one accepted is taken out so that
    // no later volume can claim it. If a volume accepts records 0 and 2, record 2 goes and record
    // 0 stays for the next volume. Erasing invalidates iterators, but each volume starts with new
    // ones.
    auto lastMatch = records.end();
    for (auto record = records.begin(); record != records.end(); ++record) {
      if (volume->updateStatusWithVolumeRecord(*record)) lastMatch = record;
    }
    if (lastMatch != records.end()) {
      records.erase(lastMatch);
    } else {
      unmatched.push_back(volume);
    }
  }
  return unmatched;
}

void LXVolumeManager::_updateVolumes(const ModelsOf<LXVolume>& volumes) const {
  // Spares asking the mounts again when the first pass has found every volume.
  if (volumes.empty()) return;
  std::vector<VolumeRecord> records = mountedVolumeRecords();
  for (const Volume& volume : volumes) volume->updateStatus(records);
}

std::vector<VolumeRecord> LXVolumeManager::mountedVolumeRecordsWithNames(
    const std::set<std::string>* names) const {
  const auto source = VolumeSource::current();
  // One deadline serves all remote mounts, so three dead servers cost the default two seconds
  // together and not six. Local mounts are asked on this thread meanwhile, and their time counts
  // against it too.
  const auto deadline = MountProbes::Clock::now() + patienceWithRemoteMounts();
  std::vector<MountProbes::Answer> answers;
  std::vector<std::pair<std::size_t, MountProbes::Probe>> probes;  // By the index of their answer.
  for (const Mount& mount : source->mounts()) {
    if (mount.name.empty() || (names && !names->contains(mount.name))) continue;
    // Captured by value, as a remote question can still be running on its thread after this method
    // has returned.
    const auto ask = [source, mount] { return recordOf(*source, mount); };
    if (mount.isRemote()) {
      // An empty answer holds the remote mount's place. With local A, remote B and local C, the
      // probe is kept with index 1 and B's answer lands between the others, which preserves the
      // order of mounting.
      probes.emplace_back(answers.size(), _remoteMounts.ask(mount.path, ask));
      answers.emplace_back();
    } else {
      answers.push_back(ask());
    }
  }
  for (const auto& [index, probe] : probes) answers[index] = probe.answerBy(deadline);

  std::vector<VolumeRecord> records;
  for (auto& answer : answers) {
    if (answer) records.push_back(std::move(*answer));
  }
  return records;
}

MaybeString LXVolumeManager::_supportedPath(std::string_view path) const {
  const auto source = VolumeSource::current();
  const std::string standard = paths::standardized(path);
  const auto mount = source->mountHolding(standard);
  return mount && isSupported(*source, *mount, standard) ? MaybeString(standard) : std::nullopt;
}

MaybeString LXVolumeManager::_diskUuidForPath_withName(std::string_view path, const MaybeString& name) const {
  const auto source = VolumeSource::current();
  const auto mount = source->mountHolding(path);
  // The status is checked before diskUuidOf() tries to read the identity file from the mount.
  return mount && source->hasStatus(mount->path) ? diskUuidOf(*source, *mount, name) : std::nullopt;
}

MaybeString LXVolumeManager::_diskUuidForDisk(const Disk& disk) {
  // A missing uuid differs from the zeros and is passed on as none, which makes
  // _didMountPath_disk() go by name.
  return disk.volumeUuid == kZeroUuid ? std::nullopt : disk.volumeUuid;
}

MaybeString LXVolumeManager::_diskUuidFromInfoFileForPath(std::string_view rootPath) {
  return identityFileAt(rootPath)["diskUuid"].asString();
}

LXVolumeManager::Volume LXVolumeManager::mountedVolumeForVolumePath_inDatabase(std::string_view rootPath,
                                                                               LXDatabase* database) const {
  // The comparison is exact, so the root has to be spelt as the volume stores its path.
  return firstVolume(cachedVolumes(database, false),
                     [&](const LXVolume& each) { return each.path() == rootPath; });
}

ModelsOf<LXVolume> LXVolumeManager::mountedVolumesForVolumePath(std::string_view rootPath) const {
  const auto registry = LXDatabaseComponent::sharedInstance();
  if (!registry) return {};
  ModelsOf<LXVolume> volumes;
  for (const auto& library : registry->openDatabases()) {
    if (Volume volume = mountedVolumeForVolumePath_inDatabase(rootPath, library.get())) {
      volumes.push_back(std::move(volume));
    }
  }
  return volumes;
}

LXVolumeManager::Volume LXVolumeManager::createVolumeForPath_inDatabase(std::string_view path,
                                                                        LXDatabase* database) const {
  auto location = FileManager_Search::volumeNameForPath_rootDirectory(path);
  // A path for which no volume is found is counted to the root volume.
  if (!location) location = FileManager_Search::volumeNameForPath_rootDirectory("/");
  if (!location) return nullptr;
  const auto& [name, root] = *location;
  if (Volume mounted = mountedVolumeForVolumePath_inDatabase(root, database)) return mounted;

  const MaybeString diskUuid = _diskUuidForPath_withName(root, name);
  // With a uuid, both it and the name have to agree; without one, only volumes stored without a
  // uuid qualify. A disk "Photos" with uuid U thus does not take over a stored "Photos" with uuid
  // V but gets a new volume.
  Volume stored =
      diskUuid ? LXVolume::anyModelFromDatabase_where(database, "diskUuid=? and name=?", {diskUuid, name})
               : LXVolume::anyModelFromDatabase_where(database, "name=? and diskUuid is null", {name});
  if (!stored) return LXVolume::newVolumeWithName_path_diskUuid_inDatabase(name, root, diskUuid, database);
  // The file's presence is the proof that the disk is back. Without it, an offline volume is
  // returned as it is.
  if (stored->isOffline() && files::exists(path)) stored->didMountAtPath(root);
  return stored;
}

// Nothing is made here. The uuid is tried on all volumes before the disk is considered, and the
// name counts only if neither side has a disk uuid: a dictionary with just the name "Photos" does
// not match a "Photos" that has one.
LXVolumeManager::Volume LXVolumeManager::createVolumeForInfo_inDatabase(const Dictionary& info,
                                                                        LXDatabase* database) const {
  const auto volumes = LXVolume::allVolumesFromDatabase(database);
  if (Volume same =
          firstVolume(volumes, [&](const LXVolume& each) { return each.uuid() == info["uuid"].asText(); })) {
    return same;
  }
  const MaybeString diskUuid = info["diskUuid"].asString();
  return firstVolume(volumes, [&](const LXVolume& each) {
    return each.diskUuid() == diskUuid && (diskUuid || each.name() == info["name"].asString());
  });
}

void LXVolumeManager::_didMountDisk(const Disk& disk) {
  _disks.write([&](std::vector<Disk>& disks) {
    // Erasing first keeps one entry per device when a disk is reported again.
    std::erase_if(disks, [&](const Disk& each) { return each.device == disk.device; });
    disks.push_back(disk);
  });
  // A disk without a supported path stays in the list but is neither matched nor announced.
  if (const auto path = disk.volumePath ? _supportedPath(*disk.volumePath) : std::nullopt) {
    _didMountPath_disk(*path, &disk);
  }
}

void LXVolumeManager::_didMountPath_disk(std::string_view path, const Disk* disk) {
  if (path.empty()) return;
  if (const auto offline = cachedVolumes(nullptr, true); !offline.empty()) {
    const MaybeString diskUuid = disk ? _diskUuidForDisk(*disk) : _diskUuidFromInfoFileForPath(path);
    const MaybeString name = Pathname::volumeName(path);
    const Volume volume = firstVolume(offline, [&](const LXVolume& each) {
      return diskUuid ? each.diskUuid() == diskUuid : each.name() == name;
    });
    // A match by name must not override a disk uuid: a stored "Photos" with uuid U stays offline
    // when a "Photos" without a uuid is mounted.
    if (volume && volume->diskUuid() == diskUuid) volume->didMountAtPath(path);
  }
  // Posted whether or not a volume was found.
  announce(LXVolumeManagerDidAddDiskNotification, disk);
}

void LXVolumeManager::_diskPathChanged(const Disk& disk) {
  // Only a volume uuid that is already listed is followed; _didMountDisk() then replaces the
  // device's entry and matches the new path.
  if (disk.volumeUuid && diskWithUUID(*disk.volumeUuid)) _didMountDisk(disk);
}

// Volumes do not go offline here but in _didUnmountVolume().
void LXVolumeManager::didUnmountDisk(const Disk& disk) {
  _disks.write([&](std::vector<Disk>& disks) {
    std::erase_if(disks, [&](const Disk& each) { return each.device == disk.device; });
  });
  announce(LXVolumeManagerDidRemoveDiskNotification, &disk);
}

// The mount point may have gone with its volume, so it is not asked for its status.
void LXVolumeManager::_didUnmountVolume(std::string_view path) {
  const std::string root = paths::standardized(path);
  if (root == "/") return;
  for (const Volume& volume : mountedVolumesForVolumePath(root)) volume->didUnmount();
}

std::optional<Disk> LXVolumeManager::diskWithUUID(std::string_view volumeUuid) const {
  // disks() gives a copy, so moving a disk out of it leaves the guarded list whole.
  for (Disk& disk : disks()) {
    if (disk.volumeUuid == volumeUuid) return std::move(disk);
  }
  return std::nullopt;
}

void LXVolumeManager::announce(std::string_view name, const Disk* disk) const {
  NotificationCenter::local().post(name, this, disk ? Dictionary{{kDiskKey, disk->device}} : Dictionary());
}

}  // namespace ombrel::CV2012
