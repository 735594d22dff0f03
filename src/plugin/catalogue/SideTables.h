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
  struct Preview {
    std::optional<Text> path;
    std::optional<Date> changeDate;
    std::optional<Text> faceTilePath;
  };
  struct Master {
    std::optional<Text> filePath;
    double duration = 0;
  };

  std::unordered_map<Rid, Preview> previewsByVersionId;
  TextMap<std::optional<Text>> miniThumbnailPathsByVersionUuid;
  std::unordered_map<Rid, Value> captionsByVersionId;
  TextMap<Master> mastersByUuid;
  std::vector<std::pair<OMMediaType, QdRidList>> masterIdsByType;  // The first set that holds an id decides.
  std::vector<std::pair<Rid, Rid>> versionAndKeywordIds;           // Ascending, each pair once.
  std::unordered_map<Rid, Value> keywordNamesById;
};

// Reads each table once, and the library's files side by side.
SideTables readSideTables(LXDatabase& database, const QdRidList& versionIds,
                          OMPerfLoggerCorvel2012& perfLogger);

}  // namespace ombrel::plugin
