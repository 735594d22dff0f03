/*
 * Examines vault bundles through their property lists, and works out where a vault lies and
 * whether it is there now. The static methods need only a bundle's path, while the others rely on
 * the volume path, relative path and uuid of a model.
 */
#include "MorainDatabase/Models/Vault/LXVault.h"

#include "MorainDatabase/Database/LXLibraryLayout.h"
#include "MorainDatabase/Utilities/Pathname.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/values/PropertyList.h"

namespace ombrel::CV2012 {

std::optional<Dictionary> LXVault::vaultIDInfoDictionaryForVaultAtPath(std::string_view path) {
  const auto info =
      readPropertyList(paths::append(path, kDatabaseDirectoryName, LXVaultInfoDictionaryFileName));
  // A file that can be read but holds no dictionary also gives none.
  return info && info->asDictionary() ? std::optional(*info->asDictionary()) : std::nullopt;
}

std::int64_t LXVault::dataModelVersionForVaultAtPath(std::string_view path) {
  const auto entryOf = [](const std::string& file, std::string_view key) -> Value {
    return readPropertyList(file).value_or(Value())[key];
  };
  const std::string versionFile = paths::append(path, kDatabaseDirectoryName, kDataModelVersionFileName);
  // When this file exists it decides alone, and the volume file is not consulted.
  if (files::exists(versionFile)) return entryOf(versionFile, "DatabaseVersion").integerValue();
  const Value compatibility =
      entryOf(paths::append(path, "Metadata", "VolumeID.cvvolumeid"), "archiveVersionCompatibleBackTo");
  // Only the presence of the entry counts, not its value: present gives 74, absent gives 0.
  return compatibility.isNull() ? LXDataModelVersion_Unsupported : LXDataModelVersion_200;
}

std::optional<std::string> LXVault::absoluteVaultPath() const {
  return _volumePath ? MaybeString(paths::append(*_volumePath, _volumeRelativePath.value_or("")))
                     : std::nullopt;
}

bool LXVault::isMountedNow() {
  const MaybeString path = absoluteVaultPath();
  // Assigns and returns at once, so isMounted() later repeats this answer. Without a path it is
  // false and the disk is not asked.
  return _isMounted = path && files::isDirectory(*path);
}

std::optional<std::string> LXVault::infoDictionaryPath() const {
  return infoFilePath(database().get(), &LXLibraryLayout::vaultsDirectoryPath, uuid(),
                      LXVaultInfoPathExtension);
}

void LXVault::cacheVolumeRelativePath(MaybeString path) {
  _volumeRelativePath =
      path && paths::isAbsolute(*path) ? Pathname::volumeRelativePath(*path) : std::move(path);
}

}  // namespace ombrel::CV2012
