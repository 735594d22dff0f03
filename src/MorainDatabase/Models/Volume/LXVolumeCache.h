#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "platform/threads/Lazy.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/containers/locked/QdLockedDictionary.h"
#include "sqlaccess/model/Models.h"

namespace ombrel::CV2012 {

// Which of one library's volumes and masters are online. Each answer is worked out on first use and kept
// until the volumes are matched again; one whose query failed is not kept. Safe on any thread, while the
// database is held.
class LXVolumeCache {
 public:
  explicit LXVolumeCache(LXDatabase& database) : _database(&database) {}

  // The offline volumes, or for false the online ones.
  ModelsOf<LXVolume> volumesOffline(bool offline) const;
  // All managed masters, and the referenced ones on online volumes. Never null.
  std::shared_ptr<const QdRidList> onlineMasterIds() const;

  // None removes the entry.
  void setVolumePath_forUuid(std::optional<std::string> path, std::string_view uuid);
  std::optional<std::string> volumePathForUuid(std::string_view uuid) const;

  // For one volume that came or went. Answers that are not kept yet stay so.
  void updateOnlineOfflineCacheForVolume(const std::shared_ptr<LXVolume>& volume);
  void removeVolumeFromCache(const std::shared_ptr<LXVolume>& volume);
  void clearOnlineOfflineCache();

 private:
  enum class Listed { kOnline, kOffline, kNowhere };

  void list(const std::shared_ptr<LXVolume>& volume, Listed where);

  LXDatabase* const _database;
  QdLockedDictionary<std::string, std::string> _volumePaths;
  Cached<ModelsOf<LXVolume>> _onlineVolumes;
  Cached<ModelsOf<LXVolume>> _offlineVolumes;
  Cached<QdRidList> _onlineMasterIds;
  std::mutex _updateLock;  // lets one change through at a time; readers do not take it
};

}  // namespace ombrel::CV2012
