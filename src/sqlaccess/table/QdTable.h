#pragma once

#include <memory>
#include <string_view>

#include "sqlaccess/table/Columns.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

// A table of `Model`: `Base` with typed answers. Its header needs only a declaration of the model class.
//
//   class Photo : public QdUuidModel, public QdQueries<Photo> {
//    public:
//     const std::optional<Text>& albumUuid() const { return _albumUuid; }
//     void cacheAlbumUuid(std::optional<Text> uuid) { _albumUuid = std::move(uuid); }
//     bool isHidden() const { return modelFlagForFlag(kHidden); }
//     void cacheIsHidden(bool hidden) { setModelFlagTo_forFlag(hidden, kHidden); }
//     std::optional<Bytes> preview() const { return dataValueForField("preview"); }
//     ...
//   };
//
//   const Columns<Photo> kColumns = {
//       column("modelId", kIntegerPrimaryKey),
//       column<&Photo::cacheUuid>("uuid", kVarchar).indexed(),
//       column<&Photo::cacheAlbumUuid, &Photo::albumUuid>("albumUuid", kVarchar).ridIndexed(),
//       column<&Photo::cacheIsHidden, &Photo::isHidden>("isHidden", kBool).since(106),
//       column("preview", kDataBlob).lazy(),
//       derived("max(albumUuid)", kVarchar),
//   };
//
//   class PhotoTable : public QdTable<Photo> {
//    public:
//     PhotoTable(std::string name, std::shared_ptr<QdKDatabaseManager> connection, QdDatabase* database)
//         : QdTable(std::move(name), connection, database) {
//       setRidIndexEntity(std::make_shared<QdRidIndexEntity>("Photo_RidIndexes", connection, database));
//       declare(kColumns);
//       registerEntityMemoryFilterForWhere("albumUuid=?");
//     }
//   };
//
//   database->addTable<PhotoTable>("Photo", connection);
//   for (const auto& photo : Photo::modelsFromDatabase_where(database.get(), "albumUuid=?", {uuid})) ...
//
// A table without models derives from QdEntity and calls setCanCreateModels(false) and addColumns(); with
// setModelClass(modelClassOf<X>()), a class X that has only QdQueries<X> for a base can query it.
template <class Model, class Base = QdEntity>
class QdTable : public Base {
 public:
  using Base::Base;

  std::shared_ptr<Model> modelForId(Rid id) { return downcast<Model>(Base::modelForId(id)); }
  std::shared_ptr<Model> modelForUuid(std::string_view uuid) {
    return downcast<Model>(Base::modelForUuid(uuid));
  }
  ModelsOf<Model> modelsForIds(const Value& ids) { return downcast<Model>(Base::modelsForIds(ids)); }
  ModelsOf<Model> modelsForIdList(const QdRidList& ids) {
    return downcast<Model>(Base::modelsForIdList(ids));
  }
  ModelsOf<Model> modelsForUuids(const Value& uuids) { return downcast<Model>(Base::modelsForUuids(uuids)); }

  ModelsOf<Model> modelsFromQuery(const QdQuery& query) {
    return downcast<Model>(Base::modelsFromQuery(query));
  }
  ModelsOf<Model> modelsWhere(std::string_view where, QdKArgs args = {}) {
    return downcast<Model>(Base::modelsWhere(where, args));
  }
  ModelsOf<Model> arrayOfModelsWhere(std::string_view where, QdKArgs args = {}) {
    return downcast<Model>(Base::arrayOfModelsWhere(where, args));
  }
  std::shared_ptr<Model> anyModelWhere(std::string_view where, QdKArgs args = {}) {
    return downcast<Model>(Base::anyModelWhere(where, args));
  }

  std::shared_ptr<Model> cachedModelForId(Rid id) const {
    return downcast<Model>(Base::cachedModelForId(id));
  }
  std::shared_ptr<Model> cachedModelForIdNumber(const Value& id) const {
    return downcast<Model>(Base::cachedModelForIdNumber(id));
  }
  std::shared_ptr<Model> cachedModelForUuid(std::string_view uuid) const {
    return downcast<Model>(Base::cachedModelForUuid(uuid));
  }
  ModelsOf<Model> cachedModelsForIdList_notFound(const QdRidList& ids, QdRidList* notFound) const {
    return downcast<Model>(Base::cachedModelsForIdList_notFound(ids, notFound));
  }
  ModelsOf<Model> allCachedModels() const { return downcast<Model>(Base::allCachedModels()); }

 protected:
  // Declares the columns, the model class and the row loader.
  void declare(const Columns<Model>& columns) { this->declareModels(columns); }
};

}  // namespace ombrel::QORA_CORVEL_2012
