#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Models/LXModel.h"

namespace ombrel::CV2012 {

// A face tag that was exchanged with an outside service.
class LXDetectedFaceExternal : public LXModel, public QdQueries<LXDetectedFaceExternal> {
 public:
  // Not stored, and without an id. Null without a table.
  static std::shared_ptr<LXDetectedFaceExternal> initInDatabase(QdDatabase* database);

  const std::optional<std::string>& serviceKey() const { return _serviceKey; }
  std::optional<Rid> detectedFaceId() const { return _detectedFaceId; }
  const std::optional<std::string>& albumUuid() const { return _albumUuid; }
  const std::optional<std::string>& versionUuid() const { return _versionUuid; }
  const std::optional<std::string>& publicationUID() const { return _publicationUID; }
  const std::optional<Bytes>& serviceData() const { return _serviceData; }

  void cacheServiceKey(std::optional<std::string> key) { _serviceKey = std::move(key); }
  void cacheDetectedFaceId(std::optional<Rid> id) { _detectedFaceId = id; }
  void cacheAlbumUuid(std::optional<std::string> uuid) { _albumUuid = std::move(uuid); }
  void cacheVersionUuid(std::optional<std::string> uuid) { _versionUuid = std::move(uuid); }
  void cachePublicationUID(std::optional<std::string> uid) { _publicationUID = std::move(uid); }
  void cacheServiceData(std::optional<Bytes> data) { _serviceData = std::move(data); }

  // The file is named after the model's id, which stands in for the uuid that these rows lack.
  std::optional<std::string> infoDictionaryPath() const override;
  static std::optional<std::string> infoDictionaryPathForUuid_forDatabase(std::string_view uuid,
                                                                          QdDatabase* database);

  // ---- Inert: nothing is imported.

  static std::shared_ptr<LXDetectedFaceExternal>
  initWithTavrinDetectedFaceExternal_faceId_versionUuid_albumUuid_database(const Value& /*tag*/,
                                                                           Rid /*faceId*/,
                                                                           std::string_view /*versionUuid*/,
                                                                           std::string_view /*albumUuid*/,
                                                                           QdDatabase* /*database*/) {
    return nullptr;
  }

 private:
  std::optional<std::string> _serviceKey;
  std::optional<Rid> _detectedFaceId;
  std::optional<std::string> _albumUuid;
  std::optional<std::string> _versionUuid;
  std::optional<std::string> _publicationUID;
  std::optional<Bytes> _serviceData;
};

}  // namespace ombrel::CV2012
