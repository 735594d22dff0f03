#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// A version's masters and what is known of their files. Without a master every question is answered with no,
// and every value with none.
class VersionFileStatus : public ModelTopic<LXVersion, VersionFileStatus> {
 public:
  // ---- The master in use

  std::optional<Rid> masterId() const;
  // The version does not hold on to it.
  std::shared_ptr<LXMaster> master() const;
  std::optional<QdAddress> masterAddress() const;
  bool hasBlankMaster() const;

  // On the main thread, only a master that is in memory; one that is not is loaded in the background.
  std::shared_ptr<LXMaster> async_master() const;
  bool asyncMasterRequested() const;
  void setAsyncMasterRequested(bool requested) const;

  // ---- A raw file and a JPEG that the camera wrote together

  bool isRawPlusJpeg() const;
  bool isRawPrimary() const;
  bool isJpegPrimary() const;
  std::shared_ptr<LXMaster> rawMaster() const;
  std::shared_ptr<LXMaster> nonRawMaster() const;
  // The half of the pair that is not in use.
  MaybeText alternateMasterUuid() const;
  std::shared_ptr<LXMaster> alternateMaster() const;

  // The number that the next version of the master, or of the pair, would get.
  std::uint64_t versionCounter() const;
  // 0 when those masters have no versions.
  static std::uint64_t maxVersionNumberForMasterUuids_fromDatabase(const Value& masterUuids,
                                                                   QdDatabase* database);

  // ---- Answered from the master table's indexes, where the library has them, without loading the master

  bool isFileReference() const;
  bool isMissing() const;
  bool isExternallyEditable() const;
  bool isTrulyRaw() const;
  bool masterSubtypeIs(std::string_view subtype) const;
  bool isImage() const;
  bool isImageContent() const { return isImage(); }
  bool isMovie() const;
  bool isAudio() const;
  bool hasFocusPoints() const;
  // As of the last matching of the volumes.
  bool isFileOffline() const;

  bool async_isFileReference() const { return isFileReference(); }
  bool async_isFileOffline() const { return isFileOffline(); }
  bool async_isMissing() const { return isMissing(); }
  bool async_isExternallyEditable() const { return isExternallyEditable(); }

  // None when the library has no such index.
  static std::optional<QdRidList> masterIdsForSubtype_fromDatabase(std::string_view subtype,
                                                                   QdDatabase* database);

  // ---- From the master

  bool isFileLikelyAvailable() const;
  bool isFileAvailable() const;
  std::optional<std::int64_t> fileSize() const;
  std::optional<std::string> originalFilePath() const;
  MaybeText originalFileName() const;
  std::shared_ptr<LXImportGroup> importGroup() const;
  MaybeText importGroupName() const;

 private:
  std::shared_ptr<LXMaster> masterWithUuid(const MaybeText& uuid) const;
  // None when no index can tell.
  std::optional<bool> masterIsListed(std::string_view indexName, const Value& value) const;
  bool masterIs(std::string_view indexName, const Value& value, bool (LXMaster::*question)() const) const;
};

}  // namespace ombrel::CV2012
