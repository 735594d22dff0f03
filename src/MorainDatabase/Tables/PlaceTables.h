#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Tables/LXEntity.h"
#include "sqlaccess/index/QdRTreeIndexEntity.h"

namespace ombrel::CV2012 {

class LXPlaceEntity final : public LXTable<LXPlace> {
 public:
  LXPlaceEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

  // The places' bounding boxes, by id.
  QdRTreeIndexEntity& rTreeIndexEntity() { return _rTree; }

  FieldNames persistFields() const override { return fieldNames(); }

  // These take the R-tree along.
  bool createTableIfMissing() override;
  void waitForOutstandingWrites() override;
  void setEntityIsClosing(bool isClosing) override;
  void copyRecordsToEntity_withCanceler_where(QdEntity& target, const QdKCanceler* canceler,
                                              std::string_view where, QdKArgs args = {}) override;

 private:
  QdRTreeIndexEntity _rTree;
};

class LXPlaceNameEntity final : public LXTable<LXPlaceName> {
 public:
  LXPlaceNameEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);
};

class LXPlaceForVersionEntity final : public LXEntity {
 public:
  LXPlaceForVersionEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                          QdDatabase* database);

  // Nothing without both ids, or on a read-only connection.
  void createPlaceForVersionForPlaceId_versionId(std::optional<Rid> placeId, std::optional<Rid> versionId);
};

}  // namespace ombrel::CV2012
