/*
 * Turns stored locations into absolute paths and tells which are offline. Each locator answers
 * from what it copied when it was made: the masters folder and the state of the volumes. A volume
 * mounted later is therefore noticed only by a new locator.
 */
#include "MorainDatabase/Models/Master/MasterLocator.h"

#include <memory>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Volume/LXVolume.h"
#include "platform/files/Paths.h"

namespace ombrel::CV2012 {
namespace {

std::optional<std::string> mastersDirectoryOf(const LXDatabase& library) {
  return library.isNoDatabase() ? std::nullopt : std::optional(library.mastersDirectoryPath());
}

}  // namespace

MasterLocator::MasterLocator(LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  _mastersDirectory = mastersDirectoryOf(*library);
  for (const auto& volume : LXVolume::allVolumesFromDatabase(library.get())) remember(*volume);
}

// Loads just what this master needs, the masters folder or one volume, so other masters may come
// out as unresolved.
MasterLocator::MasterLocator(LXDatabase* database, const MasterLocation& master) {
  const auto library = LXDatabase::orDefault(database);
  if (!master.fileIsReference) {
    _mastersDirectory = mastersDirectoryOf(*library);
  } else if (master.fileVolumeUuid) {
    if (const auto volume = LXVolume::modelForUuid_fromDatabase(*master.fileVolumeUuid, library.get())) {
      remember(*volume);
    }
  }
}

void MasterLocator::remember(const LXVolume& volume) {
  // Masters refer to volumes by uuid, so one without it could not be found. The first of two with
  // the same uuid is kept.
  if (!volume.uuid().empty()) _volumes.emplace(volume.uuid(), Volume{volume.isOffline(), volume.path()});
}

const MasterLocator::Volume* MasterLocator::volumeOf(const MasterLocation& master) const {
  const auto found = master.fileVolumeUuid ? _volumes.find(*master.fileVolumeUuid) : _volumes.end();
  return found != _volumes.end() ? &found->second : nullptr;
}

std::optional<std::string> MasterLocator::masterFilePath(const MasterLocation& master) const {
  if (master.imagePath.empty()) return std::nullopt;
  // Comes before the volume checks, so an absolute path is returned even if its volume is offline
  // or unknown.
  if (paths::isAbsolute(master.imagePath)) return std::string(master.imagePath);
  if (master.fileIsReference) {
    const Volume* volume = volumeOf(master);
    if (!volume || volume->isOffline || !volume->path) return std::nullopt;
    return paths::append(*volume->path, master.imagePath);
  }
  if (!_mastersDirectory || paths::leadsOut(master.imagePath)) return std::nullopt;
  // A managed path stands as it is stored, doubled separators included.
  std::string path;
  path.reserve(_mastersDirectory->size() + 1 + master.imagePath.size());
  path.append(*_mastersDirectory).append("/").append(master.imagePath);
  return path;
}

bool MasterLocator::isOffline(const MasterLocation& master) const {
  if (!master.fileIsReference) return false;
  const Volume* volume = volumeOf(master);
  // An unknown volume counts as offline, except while the file is still being imported.
  return volume ? volume->isOffline : !isStillImporting(master.imagePath);
}

}  // namespace ombrel::CV2012
