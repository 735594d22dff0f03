#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plugin/catalogue/Catalogue.h"
#include "plugin/catalogue/PathRoots.h"

namespace ombrel::plugin {

class OMPerfLoggerCorvel2012;

// The names of keywords, which media objects hold as indexes into names.
struct KeywordNames {
  std::vector<Value> names;
  std::unordered_map<Rid, std::uint32_t> indexById;
};

// What the media objects need from other tables than that of the versions. Paths are absolute, below one of
// the roots, but for that of the face tile.
struct SideTables {
  // Under its version's id and uuid.
  struct Proxy {
    Rid id = 0;
    Text uuid;
    RootedPath previewPath;  // Empty unless the preview is up to date.
    RootedPath miniThumbnailPath;
    std::optional<Text> faceTilePath;
    Date changeDate = Date::distantPast();  // Also for none.
  };
  struct Master {
    Rid id = 0;
    Text uuid;
    std::optional<RootedPath> filePath;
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
  const RootedPath& fullSizePreviewPathLookup(Rid versionId) const;

  // The previews', the thumbnails' and the masters' folders. Shared with the media objects.
  std::shared_ptr<const PathRoots> roots;
  UuidTable<Proxy> proxies;
  std::unordered_map<Rid, RootedPath> masterPathsOfVersionsWithoutPreview;
  IdTable<OfVersion<Text>> captions;
  UuidTable<Master> masters;
  std::vector<std::pair<OMMediaType, QdRidList>> masterIdsByType;  // The first set that holds an id decides.
  IdTable<OfVersion<Rid>> keywordIds;
  std::shared_ptr<const KeywordNames> keywordNames;  // Never null.
};

// Reads each table once, each on a thread and a connection of its own.
SideTables readSideTables(LXDatabase& database, const QdRidList& versionIds,
                          OMPerfLoggerCorvel2012& perfLogger);

}  // namespace ombrel::plugin
