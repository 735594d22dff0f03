// The three small models that tie a face or a person to something else.

#include <string>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Face/LXDetectedFace.h"
#include "MorainDatabase/Models/Face/LXDetectedFaceExternal.h"
#include "MorainDatabase/Models/Face/LXFaceExternal.h"
#include "MorainDatabase/Models/Face/LXSimilarFaces.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kExternalInfoPathExtension = "cvexternal";

template <class Model>
std::shared_ptr<Model> modelWithoutId(QdDatabase* database) {
  const auto table = QdDatabase::tableForModelClass(database, modelClassOf<Model>());
  if (!table) return nullptr;
  auto model = std::make_shared<Model>();
  model->setDatabaseEntity(table.get());
  return model;
}

}  // namespace

std::shared_ptr<LXDetectedFaceExternal> LXDetectedFaceExternal::initInDatabase(QdDatabase* database) {
  return modelWithoutId<LXDetectedFaceExternal>(database);
}

std::optional<std::string> LXDetectedFaceExternal::infoDictionaryPath() const {
  return infoDictionaryPathForUuid_forDatabase(std::to_string(modelId()), database().get());
}

std::optional<std::string> LXDetectedFaceExternal::infoDictionaryPathForUuid_forDatabase(
    std::string_view uuid, QdDatabase* database) {
  return infoFilePath(database, &LXDatabase::detectedFaceExternalsDirectoryPath, uuid,
                      kExternalInfoPathExtension);
}

std::shared_ptr<LXFaceExternal> LXFaceExternal::initInDatabase(QdDatabase* database) {
  return modelWithoutId<LXFaceExternal>(database);
}

std::optional<std::string> LXFaceExternal::infoDictionaryPath() const {
  return infoFilePath(database().get(), &LXDatabase::faceExternalsDirectoryPath, std::to_string(modelId()),
                      kExternalInfoPathExtension);
}

std::shared_ptr<LXSimilarFaces> LXSimilarFaces::initInDatabase(QdDatabase* database) {
  return modelWithoutId<LXSimilarFaces>(database);
}

std::shared_ptr<LXDetectedFace> LXSimilarFaces::detectedFace() const {
  return LXDetectedFace::modelForId_fromDatabase(_detectedFaceId, database().get());
}

}  // namespace ombrel::CV2012
