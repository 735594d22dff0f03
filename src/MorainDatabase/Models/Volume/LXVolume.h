#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Models/LXModel.h"
#include "platform/files/VolumeSource.h"
#include "platform/threads/Lazy.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// One volume that is mounted now.
struct VolumeRecord {
  std::string path;
  std::string name;
  std::optional<std::string> diskUuid;

  friend bool operator==(const VolumeRecord&, const VolumeRecord&) = default;
};

// A disk on which the library has referenced masters. Its row says how the disk was last seen;
// LXVolumeManager brings the name, disk uuid, path and mount state up to date, in memory only. Safe on any
// thread.
class LXVolume final : public LXModel, public QdQueries<LXVolume> {
  using MaybeString = std::optional<std::string>;
  using Made = std::shared_ptr<LXVolume>;

 public:
  static ModelsOf<LXVolume> allVolumesFromDatabase(QdDatabase* database);

  // An online volume, in memory only. Null without a name or a path.
  static Made initWithName_path_diskUuid_inDatabase(std::string_view name, std::string_view path,
                                                    MaybeString diskUuid, QdDatabase* database);
  static Made newVolumeWithName_path_diskUuid_inDatabase(std::string_view name, std::string_view path,
                                                         MaybeString diskUuid, QdDatabase* database) {
    return initWithName_path_diskUuid_inDatabase(name, path, std::move(diskUuid), database);
  }
  // An offline volume. Null without a "uuid" and a "volumeName", and when the library has that uuid.
  static Made initWithInfoDictionary_inDatabase(const Dictionary& info, QdDatabase* database);

  // ---- Columns

  MaybeString name() const { return read(_name); }
  void cacheName(MaybeString name) { write(_name, std::move(name)); }
  MaybeString diskUuid() const { return read(_diskUuid); }
  void cacheDiskUuid(MaybeString uuid) { write(_diskUuid, std::move(uuid)); }
  const MaybeString& label() const { return _label; }
  void cacheLabel(MaybeString label) { _label = std::move(label); }
  std::optional<Date> createDate() const override { return _createDate; }
  void cacheCreateDate(std::optional<Date> date) { _createDate = date; }
  std::optional<Date> modDate() const override { return _modDate; }
  void cacheModDate(std::optional<Date> date) override { _modDate = date; }

  // "path", "name", "diskUuid" and "uuid", as far as they are known.
  Dictionary infoRecord() const;
  std::optional<std::string> infoDictionaryPath() const override;
  std::string description() const override;

  QdRidList masterIds() const;
  ModelsOf<LXMaster> masters() const;

  // ---- Mount state. Until the volumes are matched it is the stored one, and there is no path.

  bool isOffline() const { return _isOffline; }
  bool isOnline() const { return !_isOffline; }
  void cacheIsOffline(bool offline) { _isOffline = offline; }

  MaybeString path() const;
  void cachePath(MaybeString path) { _path.set(std::move(path)); }
  // Tells the library's volume cache too.
  void setPath(MaybeString path);
  // None while the volume has no path.
  MaybeString absolutePathFromRelativePath(std::string_view relativePath) const;
  static MaybeString relativePathFromAbsolutePath(std::string_view path);

  void didMountAtPath(std::string_view path);
  void didUnmount();
  void updateWithInfoRecord(const VolumeRecord& record);
  // Takes the record if both have the same disk uuid, or if neither has one and the names agree.
  bool updateStatusWithVolumeRecord(const VolumeRecord& record);
  // Takes out of `records` the first with this disk uuid, else the first with this name and no disk uuid.
  // Without either, the volume goes offline.
  void updateStatus(std::vector<VolumeRecord>& records);

  // Over records or volumes, with a member as the key. The first answers an iterator, and none equals none.
  static auto firstObjectWithValue_forKey_inCollection(const auto& value, auto key, auto& collection) {
    return std::ranges::find_if(collection,
                                [&](const auto& each) { return std::invoke(key, each) == value; });
  }
  static std::vector<VolumeRecord> convertArray_ofDictionariesWithoutObjectForKey(
      std::vector<VolumeRecord> records, MaybeString VolumeRecord::*key);

  // For when the application becomes active. Works on the default library, and never on the main thread.
  static void updateOnlineVolumeNames();

  // ---- The disk, which is found among the mounted ones and then remembered

  // Unless `onlyByUuid`, a volume without a disk uuid takes the disk that is mounted at its path.
  std::optional<Disk> _localDiskWithUuid(bool onlyByUuid) const;
  bool isMountable() const;
  bool isUnmountable() const;
  bool isEjectable() const;
  // Both tell whether it was done. The volume's state follows at the next matching.
  bool mount() const;
  bool unmount() const;

  // Whether the file system there can hold a library or a vault. False for a path that does not exist.
  static bool supportedFileSystemTypeAtPath_forVault_forLibraryExport(std::string_view path, bool forVault,
                                                                      bool forLibraryExport);
  static bool supportedFileSystemTypeAtPath(std::string_view path) {
    return supportedFileSystemTypeAtPath_forVault_forLibraryExport(path, false, false);
  }

  // Inert in a read-only library.
  static Made newVolumeWithInfoDictionary_inDatabase(const Dictionary& /*info*/, QdDatabase* /*database*/) {
    return nullptr;
  }
  void updateName() {}
  void deleteVolume() {}
  void eject() {}

 private:
  MaybeString read(const MaybeString& field) const;
  void write(MaybeString& field, MaybeString value);
  bool diskIs(bool Disk::*quality) const;

  MaybeString _name;      // under the short lock
  MaybeString _diskUuid;  // under the short lock
  MaybeString _label;
  std::optional<Date> _createDate;
  std::optional<Date> _modDate;
  std::atomic<bool> _isOffline{false};
  Cached<MaybeString> _path;
  Lazy<Disk> _disk;
};

}  // namespace ombrel::CV2012
