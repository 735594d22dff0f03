#pragma once

#include <cstdint>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// Which versions the manual albums hold. Its rows never become objects. Members are read from the stored
// index where the library has one, and trashed versions are members too.
class LXAlbumVersion final : public QdQueries<LXAlbumVersion> {
 public:
  LXAlbumVersion() = delete;

  static QdRidList versionIdListForAlbum(const LXAlbum& album);
  static QdRidList versionIdListForAlbumId_fromDatabase(Rid albumId, LXDatabase* database);
  static QdRidList versionIdListForAlbumsIds_fromDatabase(const QdRidList& albumIds, LXDatabase* database);
  static ModelsOf<LXVersion> versionsForAlbum(const LXAlbum& album);
  static QdRidList versionIds_inAlbumId_inDatabase(const QdRidList& versionIds, Rid albumId,
                                                   LXDatabase* database);

  static QdRidList albumIdsForVersionId_fromDatabase(Rid versionId, LXDatabase* database);
  static QdRidList albumIdsForVersionIds_fromDatabase(const QdRidList& versionIds, LXDatabase* database);

  // The members that are in the trash, or those that are not, without the hidden and the blank ones.
  static std::uint64_t countOfVersionsForAlbumId_inTrash_fromDatabase(Rid albumId, bool inTrash,
                                                                      LXDatabase* database);
};

}  // namespace ombrel::CV2012
