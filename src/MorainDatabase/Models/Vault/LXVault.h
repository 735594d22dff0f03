#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// A backup copy of the library, in a bundle on some disk.
class LXVault final : public KeepsRecentChange<LXModel>, public QdQueries<LXVault> {
  using MaybeString = std::optional<std::string>;
  using ByteCount = std::optional<std::int64_t>;

 public:
  const MaybeString& name() const { return _name; }
  void cacheName(MaybeString name) { _name = std::move(name); }
  // A number, or null.
  const Value& vaultVersion() const { return _vaultVersion; }
  void cacheVaultVersion(Value version) { _vaultVersion = std::move(version); }
  const MaybeString& vaultStatus() const { return _vaultStatus; }
  void cacheVaultStatus(MaybeString status) { _vaultStatus = std::move(status); }
  std::optional<Date> createDate() const override { return _createDate; }
  void cacheCreateDate(std::optional<Date> date) { _createDate = date; }
  std::optional<Date> lastUpdate() const { return _lastUpdate; }
  void cacheLastUpdate(std::optional<Date> date) { _lastUpdate = date; }

  // The root of the vault's disk, and the bundle's path below it. An absolute path given for the second is
  // made relative to its volume.
  const MaybeString& volumePath() const { return _volumePath; }
  void cacheVolumePath(MaybeString path) { _volumePath = std::move(path); }
  const MaybeString& volumeRelativePath() const { return _volumeRelativePath; }
  void cacheVolumeRelativePath(MaybeString path);

  ByteCount vaultSize() const { return _vaultSize; }
  void cacheVaultSize(ByteCount bytes) { _vaultSize = bytes; }
  ByteCount capacity() const { return _capacity; }
  void cacheCapacity(ByteCount bytes) { _capacity = bytes; }
  ByteCount availableSpace() const { return _availableSpace; }
  void cacheAvailableSpace(ByteCount bytes) { _availableSpace = bytes; }

  bool savePreviews() const { return _savePreviews; }
  void cacheSavePreviews(bool save) { _savePreviews = save; }
  bool saveReferencedFiles() const { return _saveReferencedFiles; }
  void cacheSaveReferencedFiles(bool save) { _saveReferencedFiles = save; }
  bool isExpanded() const { return _isExpanded; }
  void cacheIsExpanded(bool expanded) { _isExpanded = expanded; }

 private:
  MaybeString _name;
  Value _vaultVersion;
  MaybeString _vaultStatus;
  MaybeString _volumePath;
  MaybeString _volumeRelativePath;
  std::optional<Date> _createDate;
  std::optional<Date> _lastUpdate;
  ByteCount _vaultSize;
  ByteCount _capacity;
  ByteCount _availableSpace;
  bool _savePreviews = false;
  bool _saveReferencedFiles = false;
  bool _isExpanded = false;
};

}  // namespace ombrel::CV2012
