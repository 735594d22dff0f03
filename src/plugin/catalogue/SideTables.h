#pragma once

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plugin/catalogue/Catalogue.h"

namespace ombrel::plugin {

class OMPerfLoggerCorvel2012;

// What the media objects need from other tables than that of the versions. Paths are absolute, but for that
// of the face tile.
struct SideTables {
  // Under its version's id and uuid.
  struct Proxy {
    Rid id = 0;
    Text uuid;
    Text previewPath;  // Empty unless the preview is up to date.
    Text miniThumbnailPath;
    std::optional<Text> faceTilePath;
    std::optional<Date> changeDate;
  };
  struct Master {
    Rid id = 0;
    Text uuid;
    std::optional<Text> filePath;
    double duration = 0;
  };
  // Something that belongs to the version with that id.
  template <class T>
  struct OfVersion {
    Rid id = 0;
    T value;

    friend auto operator<=>(const OfVersion&, const OfVersion&) = default;
  };

  // The file that shows the version: its preview, or else its master's. Empty when there is neither.
  const Text& fullSizePreviewPathLookup(Rid versionId) const;

  UuidTable<Proxy> proxies;
  std::unordered_map<Rid, Text> masterPathsOfVersionsWithoutPreview;
  IdTable<OfVersion<Text>> captions;
  UuidTable<Master> masters;
  std::vector<std::pair<OMMediaType, QdRidList>> masterIdsByType;  // The first set that holds an id decides.
  IdTable<OfVersion<Rid>> keywordIds;
  std::unordered_map<Rid, Value> keywordNamesById;
};

// Reads each table once, and the library's files side by side.
SideTables readSideTables(LXDatabase& database, const QdRidList& versionIds,
                          OMPerfLoggerCorvel2012& perfLogger);

}  // namespace ombrel::plugin
