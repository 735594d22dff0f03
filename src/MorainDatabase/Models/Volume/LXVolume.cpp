/*
 * Ties the library's volumes to what is mounted now. A match arrives as a VolumeRecord or a mount
 * path and sets the name, the path and the online flag in memory. The path is held by the volume,
 * or else comes from the library's volume cache; the disk is searched for on first need and then
 * remembered. Mounting and unmounting are passed on to VolumeSource and leave the volume's own
 * fields alone.
 */
#include "MorainDatabase/Models/Volume/LXVolume.h"

#include <algorithm>
#include <mutex>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Volume/LXVolumeCache.h"
#include "MorainDatabase/Models/Volume/LXVolumeManager.h"
#include "MorainDatabase/Utilities/Pathname.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "platform/threads/Queues.h"
#include "sqlaccess/model/QdUuidCreator.h"

namespace ombrel::CV2012 {
namespace {

using MaybeString = std::optional<std::string>;

// The manager is asked first, which can spare the walk over the mounts, where each one's disk has
// to be looked up until a uuid fits. Mounts without a known disk are passed over.
std::optional<Disk> mountedDiskWithUuid(const std::string& uuid) {
  if (auto known = LXVolumeManager::sharedInstance().diskWithUUID(uuid)) return known;
  const auto source = VolumeSource::current();
  for (const Mount& mount : source->mounts()) {
    if (auto disk = source->diskOf(mount); disk && disk->volumeUuid == uuid) return disk;
  }
  return std::nullopt;
}

std::optional<Disk> diskHolding(const MaybeString& path) {
  const auto source = VolumeSource::current();
  const auto mount = path ? source->mountHolding(*path) : std::nullopt;
  return mount ? source->diskOf(*mount) : std::nullopt;
}

}  // namespace

ModelsOf<LXVolume> LXVolume::allVolumesFromDatabase(QdDatabase* database) {
  return modelsFromDatabase_where(database, {});
}

LXVolume::Made LXVolume::initWithName_path_diskUuid_inDatabase(std::string_view name, std::string_view path,
                                                               MaybeString diskUuid, QdDatabase* database) {
  if (name.empty() || path.empty()) return nullptr;
  const Made volume = initWithUuid_inDatabase(QdUuidCreator::universallyUniqueString(), database);
  const auto table = volume ? volume->databaseEntity() : nullptr;
  // Checked before anything is filled in, as the finished volume has to be entered in this table's
  // cache at the end.
  if (!table) return nullptr;
  // The path keeps its bytes: here, another composition of it names another folder.
  volume->updateWithInfoRecord({std::string(path), strings::decomposed(name), std::move(diskUuid)});
  volume->_createDate = volume->_modDate = Date::now();
  volume->persist();
  return downcast<LXVolume>(table->cacheModel(volume));
}

LXVolume::Made LXVolume::initWithInfoDictionary_inDatabase(const Dictionary& info, QdDatabase* database) {
  const std::string uuid =
      QdUuidCreator::convertUniversallyUniqueString(info["uuid"].asString().value_or(""));
  if (uuid.empty() || !info["volumeName"].isText() || modelForUuid_fromDatabase(uuid, database)) {
    return nullptr;
  }
  std::optional<Rid> id = info["modelId"].asInteger();
  // An id that is already in use is given up, but the uuid is kept: with "modelId" 7 in a library
  // that has a volume 7, the new volume is made without a given id.
  if (modelForId_fromDatabase(id, database)) id.reset();
  Made volume = initWithModelId_inDatabase(id, database);
  if (!volume) return nullptr;
  volume->cacheUuid(uuid);
  volume->_name = info["volumeName"].asString();
  volume->_diskUuid = info["diskUuid"].asString();
  volume->_createDate = info["createDate"].asDate();
  volume->_modDate = info["modDate"].asDate();
  // Nothing has matched this volume to a mount yet, and no path is set for it.
  volume->_isOffline = true;
  return volume;
}

// Copies while the lock is held, so the caller gets a string of its own that a concurrent write()
// cannot change.
MaybeString LXVolume::read(const MaybeString& field) const {
  const std::scoped_lock lock(shortLock());
  return field;
}

void LXVolume::write(MaybeString& field, MaybeString value) {
  const std::scoped_lock lock(shortLock());
  // The swap leaves the old text in the parameter, which outlives the lock, so its memory is freed
  // after the lock is let go.
  field.swap(value);
}

Dictionary LXVolume::infoRecord() const {
  Dictionary record;
  record.setIfPresent("path", path());
  record.setIfPresent("name", name());
  record.setIfPresent("diskUuid", diskUuid());
  if (!uuid().empty()) record.set("uuid", uuid());
  return record;
}

MaybeString LXVolume::infoDictionaryPath() const {
  return infoFilePath(database().get(), &LXLibraryLayout::volumesDirectoryPath, uuid(), "cvvolume");
}

std::string LXVolume::description() const {
  return fmt::format("{}: name: {} diskUuid: {} isOffline: {}", LXModel::description(),
                     Value(name()).description(), Value(diskUuid()).description(),
                     isOffline() ? "Yes" : "No");
}

QdRidList LXVolume::masterIds() const {
  // Masters refer to the volume's own uuid, not to the disk uuid, so a change of the latter does
  // not lose them.
  return LXMaster::modelIdListFromDatabase_where(database().get(), "fileVolumeUuid=?", {uuid()});
}

ModelsOf<LXMaster> LXVolume::masters() const {
  return LXMaster::modelsForIdList_fromDatabase(masterIds(), database().get());
}

MaybeString LXVolume::path() const {
  return *_path.get([&] {
    // Held in a local because the cache is reached through a raw pointer that is used after this
    // line.
    const auto library = lxDatabase();
    const LXVolumeCache* cache = library->volumeCache();
    return cache ? cache->volumePathForUuid(uuid()) : std::nullopt;
  });
}

void LXVolume::setPath(MaybeString path) {
  // Takes its copy first, because the path is moved away into the volume cache below. A path of
  // none removes the entry there.
  cachePath(path);
  const auto library = lxDatabase();
  if (LXVolumeCache* cache = library->volumeCache()) cache->setVolumePath_forUuid(std::move(path), uuid());
}

MaybeString LXVolume::absolutePathFromRelativePath(std::string_view relativePath) const {
  const MaybeString root = path();
  return root ? MaybeString(paths::append(*root, relativePath)) : std::nullopt;
}

MaybeString LXVolume::relativePathFromAbsolutePath(std::string_view path) {
  // A path for which no volume path is found is taken relative to the root directory.
  if (Pathname::volumePath(path)) return Pathname::volumeRelativePath(path);
  return Pathname::pathRelativeToPath(path, "/");
}

// In these three, a volume that comes online has its path by then.
void LXVolume::didMountAtPath(std::string_view path) {
  cacheName(Pathname::volumeName(path));
  cachePath(std::string(path));
  _isOffline = false;
}

void LXVolume::didUnmount() {
  // The reverse of the order for coming online: the flag goes first, so that the path is not taken
  // away while the volume still says it is online.
  _isOffline = true;
  cachePath(std::nullopt);
}

void LXVolume::updateWithInfoRecord(const VolumeRecord& record) {
  cacheName(record.name);
  cacheDiskUuid(record.diskUuid);
  cachePath(record.path);
  _isOffline = false;
}

bool LXVolume::updateStatusWithVolumeRecord(const VolumeRecord& record) {
  // With equal disk uuids the names are not compared, so a renamed disk still matches and its new
  // name is taken over.
  const bool matches = record.diskUuid == diskUuid() && (record.diskUuid || record.name == name());
  if (matches) updateWithInfoRecord(record);
  return matches;
}

void LXVolume::updateStatus(std::vector<VolumeRecord>& records) {
  const MaybeString ownUuid = diskUuid();
  auto match = firstObjectWithValue_forKey_inCollection(ownUuid, &VolumeRecord::diskUuid, records);
  // The test for a missing uuid is needed because none equals none: without it, such a volume
  // would take the first record that has no disk uuid, whatever its name.
  if (!ownUuid || match == records.end()) {
    // Leaves out namesakes that are known to be other disks. A volume "Photos" with uuid B, given
    // {"Photos", A} and {"Photos", none}, takes the second, and its disk uuid becomes none.
    const auto anonymous = convertArray_ofDictionariesWithoutObjectForKey(records, &VolumeRecord::diskUuid);
    const auto named = firstObjectWithValue_forKey_inCollection(name(), &VolumeRecord::name, anonymous);
    if (named == anonymous.end()) return didUnmount();
    // `named` points into the filtered copy, so the equal record has to be found again in
    // `records` before it can be erased there.
    match = std::ranges::find(records, *named);
  }
  // The record must be used before it is erased, as `match` points at it. Erasing it keeps the
  // next volume from claiming the same mount.
  updateWithInfoRecord(*match);
  records.erase(match);
}

std::vector<VolumeRecord> LXVolume::convertArray_ofDictionariesWithoutObjectForKey(
    std::vector<VolumeRecord> records, MaybeString VolumeRecord::*key) {
  // Edits the by-value parameter, so the caller's records stay as they are. A null key removes
  // nothing.
  std::erase_if(records, [&](const VolumeRecord& record) { return key && record.*key; });
  return records;
}

void LXVolume::updateOnlineVolumeNames() {
  const auto library = LXDatabase::database();
  if (!library) return;
  // Hands this same function to the library's background work and returns; the run off the main
  // thread gets past this line.
  if (isMainThread()) return library->addBackgroundBlock(updateOnlineVolumeNames);
  if (const LXVolumeCache* cache = library->volumeCache()) {
    for (const auto& volume : cache->volumesOffline(false)) volume->updateName();
  }
}

std::optional<Disk> LXVolume::_localDiskWithUuid(bool onlyByUuid) const {
  // Once a disk is remembered, `onlyByUuid` no longer matters: one that was found by path is
  // answered here too.
  if (const Disk* known = _disk.peek()) return *known;
  const MaybeString ownUuid = diskUuid();
  if (!ownUuid && onlyByUuid) return std::nullopt;
  // A volume with a disk uuid does not fall back on its path, where another disk may be mounted by
  // now.
  auto disk = ownUuid ? mountedDiskWithUuid(*ownUuid) : diskHolding(path());
  // A failed search is not remembered, so a disk that turns up later can still be found.
  return disk ? std::optional(_disk.offer(std::move(*disk))) : std::nullopt;
}

// An offline volume has no path to go by.
bool LXVolume::diskIs(bool Disk::*quality) const {
  const auto disk = _localDiskWithUuid(isOffline());
  return disk && (*disk).*quality;
}

bool LXVolume::isMountable() const { return isOffline() && diskIs(&Disk::isMountable); }

// Asks for the same quality of the disk as isMountable(); the mount state alone decides between
// the two.
bool LXVolume::isUnmountable() const { return isOnline() && diskIs(&Disk::isMountable); }

bool LXVolume::isEjectable() const { return isOnline() && diskIs(&Disk::isEjectable); }

bool LXVolume::mount() const {
  // By uuid only, since a volume waiting to be mounted has no path to find its disk by.
  const auto disk = _localDiskWithUuid(true);
  return disk && VolumeSource::current()->mount(*disk);
}

bool LXVolume::unmount() const {
  const auto disk = _localDiskWithUuid(false);
  return disk && VolumeSource::current()->unmount(*disk);
}

bool LXVolume::supportedFileSystemTypeAtPath_forVault_forLibraryExport(std::string_view path, bool forVault,
                                                                       bool /*forLibraryExport*/) {
  const auto mount = VolumeSource::current()->mountHolding(path);
  if (!mount) return false;
  const std::string& type = mount->fileSystemType;
  const bool isSmbShare = type == "smbfs" || type == "cifs" || type == "smb3";
  // An "smbfs" share will do for a vault but not for a library, "exfat" for neither, and a type
  // not named here for both.
  return isSmbShare ? forVault : type != "exfat";
}

}  // namespace ombrel::CV2012
