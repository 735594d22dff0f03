#pragma once

#include <memory>
#include <string>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

// One row for each member of each manual album. LXAlbumVersion reads it.
class LXAlbumVersionEntity final : public LXEntity {
 public:
  LXAlbumVersionEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                       QdDatabase* database);

  // From an album's id to the ids of its versions. Null for a library that does not store it.
  QdRidIndex* albumIdIndex() const { return ridIndexForIndexName("albumId"); }

  FieldNames persistFields() const override { return {"versionId", "albumId"}; }
  // On a read-only connection only the index in memory changes.
  void createAlbumVersionForAlbumId_versionId(Rid albumId, Rid versionId) {
    createAlbumVersionForAlbumId_versionIds(albumId, {versionId});
  }
  void createAlbumVersionForAlbumId_versionIds(Rid albumId, const QdRidList& versionIds);
};

}  // namespace ombrel::CV2012
