#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "MorainDatabase/Forward.h"
#include "platform/values/Text.h"

namespace ombrel::CV2012 {

// The columns of a master's row that say where its file is.
struct MasterLocation {
  std::string_view imagePath;  // Empty for NULL.
  bool fileIsReference = false;
  std::optional<std::string_view> fileVolumeUuid;
};

// Answers for master rows what LXMaster::masterFilePath and isOffline answer for models, with no model, query
// or lock. It holds the library's volumes as they were when it was made, so make it after they have been
// matched. Any number of threads may share one.
class MasterLocator {
 public:
  // For all masters of the library.
  explicit MasterLocator(LXDatabase* database);
  // For the one master only.
  MasterLocator(LXDatabase* database, const MasterLocation& master);

  // An absolute image path stands as it is. None without an image path, on a volume that is not mounted,
  // and for a managed path that would lead out of the masters folder.
  std::optional<std::string> masterFilePath(const MasterLocation& master) const;
  bool isOffline(const MasterLocation& master) const;

  // An import gives a master its relative path last.
  static bool isStillImporting(std::string_view imagePath) {
    return imagePath.empty() || imagePath.starts_with('/');
  }

 private:
  struct Volume {
    bool isOffline = true;
    std::optional<std::string> path;
  };

  void remember(const LXVolume& volume);
  const Volume* volumeOf(const MasterLocation& master) const;

  std::optional<std::string> _mastersDirectory;
  std::unordered_map<std::string, Volume, TextHash, std::equal_to<>> _volumes;
};

}  // namespace ombrel::CV2012
