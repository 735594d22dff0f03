/*
 * Holds what the library knows of a vault and offers a few checks of the bundle itself. The row's
 * values are plain fields behind cache setters, which store what they are given and touch no disk.
 * The location is split into a volume path and a path below it, and absoluteVaultPath() joins them
 * for isMountedNow(), which records its finding for isMounted(). The calls to create a vault
 * answer null, so their results must be checked.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// The status is kept as text, and cacheVaultStatus() does not check it against these three.
inline constexpr std::string_view LXVaultStatusUpToDate = "vaultStatusUpToDate";
inline constexpr std::string_view LXVaultStatusOutOfDate = "vaultStatusOutOfDate";
inline constexpr std::string_view LXVaultStatusSeriouslyOutOfDate = "vaultStatusSeriouslyOutOfDate";

// Outcomes are texts of four letters, whereas the notification names below repeat the names of
// their constants.
inline constexpr std::string_view LXVaultOperationFailed = "FAIL";
inline constexpr std::string_view LXVaultOperationCancelled = "CANC";
inline constexpr std::string_view LXVaultOperationCompleted = "COMP";
inline constexpr std::string_view LXVaultFinishedNotification = "LXVaultFinishedNotification";
inline constexpr std::string_view LXVaultAbortedNotification = "LXVaultAbortedNotification";
inline constexpr std::string_view LXVaultErrorNotification = "LXVaultErrorNotification";

// Written without the dot.
inline constexpr std::string_view LXVaultExtension = "cvvault";
// Defined through the bundle's extension, so the two cannot drift apart. It ends the path that
// infoDictionaryPath() builds.
inline constexpr std::string_view LXVaultInfoPathExtension = LXVaultExtension;
inline constexpr std::string_view LXVaultLibraryFolderName = "Library";
// Looked for in the bundle's database directory, not at its root.
inline constexpr std::string_view LXVaultInfoDictionaryFileName = "vaultID.plist";

// Also the answer for a bundle that has neither a version file nor the compatibility entry in its
// volume file.
inline constexpr std::int64_t LXDataModelVersion_Unsupported = 0;
// Assumed for a bundle without a version file whose volume file has the compatibility entry.
inline constexpr std::int64_t LXDataModelVersion_200 = 74;

// A backup copy of the library, in a bundle on some disk.
class LXVault final : public KeepsRecentChange<LXModel>, public QdQueries<LXVault> {
  using MaybeString = std::optional<std::string>;
  using ByteCount = std::optional<std::int64_t>;

  using Name = std::string_view;
  using Vault = std::shared_ptr<LXVault>;

 public:
  // The empty condition leaves the rows unrestricted.
  static ModelsOf<LXVault> allVaultsFromDatabase(QdDatabase* database) {
    return modelsFromDatabase_where(database, {});
  }
  static Vault vaultForUuid_fromDatabase(std::string_view uuid, QdDatabase* database) {
    return modelForUuid_fromDatabase(uuid, database);
  }

  // ---- A bundle on disk

  // None when it cannot be read.
  static std::optional<Dictionary> vaultIDInfoDictionaryForVaultAtPath(std::string_view path);
  // Taken from the version file if the bundle has one, so an entry of 110 there answers 110.
  // Without that file the answer is one of the two constants above.
  static std::int64_t dataModelVersionForVaultAtPath(std::string_view path);

  // None without a volume path.
  MaybeString absoluteVaultPath() const;
  // The first looks at the disk, and the second answers what it found there last.
  bool isMountedNow();
  // False until isMountedNow() or setIsMounted() has run. A disk that is removed afterwards goes
  // unnoticed until the next check.
  bool isMounted() const { return _isMounted; }
  // Records an answer without looking at the disk; the next isMountedNow() replaces it.
  void setIsMounted(bool isMounted) { _isMounted = isMounted; }

  // Derived from the library's layout and the uuid, not from the volume path, so the vault's disk
  // plays no part in it.
  std::optional<std::string> infoDictionaryPath() const override;

  // ---- The row

  const MaybeString& name() const { return _name; }
  void cacheName(MaybeString name) { _name = std::move(name); }
  // A number, or null.
  const Value& vaultVersion() const { return _vaultVersion; }
  // Takes what it is given unchecked, so keeping to a number or null is up to the caller.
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
  // Stored as given, with no conversion. Changing either path leaves the mounted flag alone, so
  // isMounted() speaks of the old place until isMountedNow() is called.
  void cacheVolumePath(MaybeString path) { _volumePath = std::move(path); }
  const MaybeString& volumeRelativePath() const { return _volumeRelativePath; }
  void cacheVolumeRelativePath(MaybeString path);

  // No value means that the size is unknown, which differs from zero bytes. The same holds for the
  // capacity and the available space.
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

  // Inert: no vault is made, renamed, measured or deleted.
  static Vault newVaultWithUuid_name_absolutePath_inDatabase(Name /*uuid*/, Name /*name*/, Name /*path*/,
                                                             LXDatabase* /*database*/) {
    return nullptr;
  }
  static Vault initWithUuid_name_absolutePath_inDatabase(Name /*uuid*/, Name /*name*/, Name /*path*/,
                                                         LXDatabase* /*database*/) {
    return nullptr;
  }
  static Vault initWithUuid_name_absolutePath_inDatabase_createFileOnDisk(Name /*uuid*/, Name /*name*/,
                                                                          Name /*path*/,
                                                                          LXDatabase* /*database*/,
                                                                          bool /*create*/) {
    return nullptr;
  }
  Dictionary userInfoForErrorCode_vaultBundlePath(std::int64_t /*code*/, Name /*path*/) const { return {}; }
  // True here does not mean that anything was renamed: name() answers as before.
  bool setVaultBundleName(Name /*name*/) { return true; }
  bool updateVaultBundlePath() { return false; }
  void clearIsVaultPathCurrent() {}
  // This and the update calls below measure nothing, so the figures stay what the cache setters
  // made them.
  void updateDiskSpaceValues() {}
  void updateDiskSpaceValuesCalculateVaultSize(bool /*calculate*/) {}
  void updateVaultSize() {}
  void updateCapacity() {}
  void updateAvailableSpace() {}
  void deleteVault() {}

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
  // Plain flags need a starting value, where the optional fields above begin empty by themselves.
  bool _savePreviews = false;
  bool _saveReferencedFiles = false;
  bool _isExpanded = false;
  // Atomic, so one thread can read the flag while another checks the disk. The other fields have
  // no such protection and need outside synchronisation if they are written while shared. It also
  // makes the class impossible to copy.
  std::atomic<bool> _isMounted = false;
};

}  // namespace ombrel::CV2012
