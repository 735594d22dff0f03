#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Tables/LXEntity.h"

// The seven tables of "Faces.db", and the one of the library's main file that ties faces to versions.

namespace ombrel::CV2012 {

// Face keys and this table's ids are one range of numbers, so the keys count as ids in use.
class LXDetectedFaceEntity final : public LXTable<LXDetectedFace> {
 public:
  LXDetectedFaceEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                       QdDatabase* database);

  void recomputeAllModelIds() override;
  void recomputeNextModelId() override;
};

// A table whose rows are loaded into the detected faces that they name. Rows of faces that are not cached are
// skipped, and a cancelled load keeps what it has applied.
class FaceDetailEntity : public LXEntity {
 protected:
  using LXEntity::LXEntity;

  void forEachRowOfCachedFace(const QdKCanceler* canceler, std::string_view where, QdKArgs args,
                              void (*apply)(LXDetectedFace& face, const QdKResultSet& row));
  // Takes the values that follow the two ids, and answers the new row's id; none without a face or on a
  // read-only connection.
  std::optional<Rid> insertForFace(std::optional<Rid> faceId, QdKArgs values);
};

class LXDetectedFaceBlobEntity final : public FaceDetailEntity {
 public:
  LXDetectedFaceBlobEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                           QdDatabase* database);

  void loadDetectedFaceBlobsWithCancel_where(const QdKCanceler* canceler, std::string_view where,
                                             QdKArgs args = {});
  std::optional<Rid> createFaceBlobForFaceId_recogBuffer_histogram64Buffer(
      std::optional<Rid> faceId, const std::optional<Bytes>& recogBuffer,
      const std::optional<Bytes>& histogram64Buffer) {
    return insertForFace(faceId, {recogBuffer, histogram64Buffer});
  }
};

class LXFaceFeatureEntity final : public FaceDetailEntity {
 public:
  LXFaceFeatureEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

  void loadFaceFeaturesWithCancel_where(const QdKCanceler* canceler, std::string_view where,
                                        QdKArgs args = {});
  std::optional<Rid> createFaceFeatureForFaceId_featureIndex_x_y_confidence(std::optional<Rid> faceId,
                                                                            std::int32_t featureIndex,
                                                                            double x, double y,
                                                                            double confidence) {
    return insertForFace(faceId, {featureIndex, x, y, confidence});
  }
};

class LXFaceNameEntity final : public LXTable<LXFaceName> {
 public:
  LXFaceNameEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database);

  FieldNames persistFields() const override { return fieldNames(); }
};

class LXDetectedFaceExternalEntity final : public LXTable<LXDetectedFaceExternal> {
 public:
  LXDetectedFaceExternalEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                               QdDatabase* database);
};

class LXFaceExternalEntity final : public LXTable<LXFaceExternal> {
 public:
  LXFaceExternalEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                       QdDatabase* database);
};

class LXSimilarFacesEntity final : public LXTable<LXSimilarFaces> {
 public:
  LXSimilarFacesEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                       QdDatabase* database);
};

class LXVersionFaceContentEntity final : public LXEntity {
 public:
  LXVersionFaceContentEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                             QdDatabase* database);
};

}  // namespace ombrel::CV2012
