#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/model/ModelSelection.h"
#include "sqlaccess/model/QdModel.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

// What a model class answers about its own table, so that callers need not handle tables:
//
//   class Photo : public QdUuidModel, public QdQueries<Photo> { ... };
//   auto best = Photo::modelsFromDatabase_where(db, "rating=? and albumUuid in (#?)", {5, albumUuids});
//
// Each operation finds the class's table and calls the operation of the same stem, which QdEntity describes.
// A null database, like the forms that take none, means the class's default. The placeholder, a database
// without the table and one that is closing answer nothing.
template <class Model>
class QdQueries {
  using Ptr = std::shared_ptr<Model>;
  using List = ModelsOf<Model>;
  using Addresses = std::vector<QdAddress>;
  using Rows = std::vector<Array>;
  using NestedMap = ValueMap<ValueMap<Value>>;
  using Name = std::string_view;
  using Where = std::string_view;

 public:
  // ---- New models, neither stored nor cached; null without a table. No id means the table's next.

  static Ptr initWithModelId_forEntity(std::optional<Rid> id, QdEntity* entity) {
    Ptr model = std::make_shared<Model>();
    return model->bindToTable(entity, id) ? model : nullptr;
  }
  static Ptr initWithModelId_inDatabase(std::optional<Rid> id, QdDatabase* db) {
    return initWithModelId_forEntity(id, tableIn(db).get());
  }
  static Ptr initWithModelId(std::optional<Rid> id) { return initWithModelId_inDatabase(id, nullptr); }

  // For uuid models.
  static Ptr initWithUuid_forEntity(std::string uuid, QdEntity* entity) {
    Ptr model = initWithModelId_forEntity(std::nullopt, entity);
    if (model) model->cacheUuid(std::move(uuid));
    return model;
  }
  static Ptr initWithUuid_inDatabase(std::string uuid, QdDatabase* db) {
    return initWithUuid_forEntity(std::move(uuid), tableIn(db).get());
  }
  static Ptr initWithAddress_uuid_inDatabase(const QdAddress& address, std::string uuid, QdDatabase* db) {
    Ptr model = std::make_shared<Model>();
    model->cacheUuid(std::move(uuid));
    return model->bindToAddress(address, db, modelClassOf<Model>()) ? model : nullptr;
  }

  // ---- Models

  static List modelsFromQuery(QdQuery query) {
    return downcast<Model>(ask(query, &QdEntity::modelsFromQuery, query));
  }
  static List modelsFromDatabase_where(QdDatabase* db, Where where, QdKArgs args = {}) {
    return modelsFromQuery(queryOn(db, where, args));
  }
  static List modelsWhere(Where where, QdKArgs args = {}) { return modelsFromQuery(QdQuery(where, args)); }

  static List arrayOfModelsFromQuery(QdQuery query) {
    return downcast<Model>(ask(query, &QdEntity::arrayOfModelsFromQuery, query));
  }
  static List arrayOfModelsFromDatabase_where(QdDatabase* db, Where where, QdKArgs args = {}) {
    return arrayOfModelsFromQuery(queryOn(db, where, args));
  }
  static List arrayOfModelsWhere(Where where, QdKArgs args = {}) {
    return arrayOfModelsFromQuery(QdQuery(where, args));
  }

  static Ptr anyModelFromQuery(QdQuery query) {
    return downcast<Model>(ask(query, &QdEntity::anyModelFromQuery, query));
  }
  static Ptr anyModelFromDatabase_where(QdDatabase* db, Where where, QdKArgs args = {}) {
    return anyModelFromQuery(queryOn(db, where, args));
  }
  static Ptr anyModelWhere(Where where, QdKArgs args = {}) { return anyModelFromQuery(QdQuery(where, args)); }

  static QdIterator iteratorFromQuery(QdQuery query) {
    return ask(query, &QdEntity::iteratorFromQuery, query);
  }
  static QdIterator iteratorFromDatabase_where(QdDatabase* db, Where where, QdKArgs args = {}) {
    return iteratorFromQuery(queryOn(db, where, args));
  }
  static QdIterator iteratorWhere(Where where, QdKArgs args = {}) {
    return iteratorFromQuery(QdQuery(where, args));
  }

  // ---- Counts, ids and uuids

  static std::uint64_t countOfModelsFromQuery(QdQuery query) {
    return ask(query, &QdEntity::countOfModelsFromQuery, query);
  }
  static std::uint64_t countOfModelsFromDatabase_where(QdDatabase* db, Where where, QdKArgs args = {}) {
    return countOfModelsFromQuery(queryOn(db, where, args));
  }
  static std::uint64_t countOfModelsWhere(Where where, QdKArgs args = {}) {
    return countOfModelsFromQuery(QdQuery(where, args));
  }

  static bool modelExistsFromQuery(QdQuery query) {
    return ask(query, &QdEntity::modelExistsFromQuery, query);
  }
  static bool modelExistsFromDatabase_where(QdDatabase* db, Where where, QdKArgs args = {}) {
    return modelExistsFromQuery(queryOn(db, where, args));
  }
  static bool modelExistsWhere(Where where, QdKArgs args = {}) {
    return modelExistsFromQuery(QdQuery(where, args));
  }

  static Set modelUuidsFromQuery(QdQuery query) { return ask(query, &QdEntity::modelUuidsFromQuery, query); }
  static Set modelUuidsFromDatabase_where(QdDatabase* db, Where where, QdKArgs args = {}) {
    return modelUuidsFromQuery(queryOn(db, where, args));
  }
  static Set modelUuidsWhere(Where where, QdKArgs args = {}) {
    return modelUuidsFromQuery(QdQuery(where, args));
  }

  static Set modelIdsFromQuery(QdQuery query) { return ask(query, &QdEntity::modelIdsFromQuery, query); }
  static Set modelIdsFromDatabase_where(QdDatabase* db, Where where, QdKArgs args = {}) {
    return modelIdsFromQuery(queryOn(db, where, args));
  }
  static Set modelIdsWhere(Where where, QdKArgs args = {}) { return modelIdsFromQuery(QdQuery(where, args)); }

  static QdRidList modelIdListFromQuery(QdQuery query) {
    return ask(query, &QdEntity::modelIdListFromQuery, query);
  }
  static QdRidList modelIdListFromDatabase_where(QdDatabase* db, Where where, QdKArgs args = {}) {
    return modelIdListFromQuery(queryOn(db, where, args));
  }
  static QdRidList modelIdListWhere(Where where, QdKArgs args = {}) {
    return modelIdListFromQuery(QdQuery(where, args));
  }

  static Addresses addressesFromQuery(QdQuery query) {
    return ask(query, &QdEntity::addressesFromQuery, query);
  }
  static Addresses addressesFromDatabase_where(QdDatabase* db, Where where, QdKArgs args = {}) {
    return addressesFromQuery(queryOn(db, where, args));
  }

  static void insertIntoRidList_idsForColumn_fromQuery(QdRidList& list, Name column, QdQuery query) {
    ask(query, &QdEntity::insertIntoRidList_idsForColumn_fromQuery, list, column, query);
  }
  static void insertIntoRidList_fromDatabase_idsForColumn_where(QdRidList& list, QdDatabase* db, Name column,
                                                                Where where, QdKArgs args = {}) {
    insertIntoRidList_idsForColumn_fromQuery(list, column, queryOn(db, where, args));
  }
  static void insertIntoRidList_idsForColumn_where(QdRidList& list, Name column, Where where,
                                                   QdKArgs args = {}) {
    insertIntoRidList_idsForColumn_fromQuery(list, column, QdQuery(where, args));
  }

  static void appendAddressesToArray_orderedBy_fromQuery(Addresses& addresses, Name order, QdQuery query) {
    ask(query, &QdEntity::appendAddressesToArray_orderedBy_where_args, addresses, order, query.where(),
        query.args());
  }
  static void appendAddressesToArray_orderedBy_fromDatabase_where(Addresses& addresses, Name order,
                                                                  QdDatabase* db, Where where,
                                                                  QdKArgs args = {}) {
    appendAddressesToArray_orderedBy_fromQuery(addresses, order, queryOn(db, where, args));
  }
  static void appendAddressesToArray_orderedBy_where(Addresses& addresses, Name order, Where where,
                                                     QdKArgs args = {}) {
    appendAddressesToArray_orderedBy_fromQuery(addresses, order, QdQuery(where, args));
  }

  // ---- Column values

  static Set selectDistinct_fromQuery(Name column, QdQuery query) {
    return ask(query, &QdEntity::selectDistinct_fromQuery, column, query);
  }
  static Set selectDistinct_fromDatabase_where(Name column, QdDatabase* db, Where where, QdKArgs args = {}) {
    return selectDistinct_fromQuery(column, queryOn(db, where, args));
  }
  static Set selectDistinct_where(Name column, Where where, QdKArgs args = {}) {
    return selectDistinct_fromQuery(column, QdQuery(where, args));
  }

  static QdRidList selectDistinctList_fromQuery(Name column, QdQuery query) {
    return ask(query, &QdEntity::selectDistinctList_fromQuery, column, query);
  }
  static QdRidList selectDistinctList_fromDatabase_where(Name column, QdDatabase* db, Where where,
                                                         QdKArgs args = {}) {
    return selectDistinctList_fromQuery(column, queryOn(db, where, args));
  }
  static QdRidList selectDistinctList_where(Name column, Where where, QdKArgs args = {}) {
    return selectDistinctList_fromQuery(column, QdQuery(where, args));
  }

  static Value selectOneObject_fromQuery(Name column, QdQuery query) {
    return ask(query, &QdEntity::selectOneObject_fromQuery, column, query);
  }
  static Value selectOneObject_fromDatabase_where(Name column, QdDatabase* db, Where where,
                                                  QdKArgs args = {}) {
    return selectOneObject_fromQuery(column, queryOn(db, where, args));
  }
  static Value selectOneObject_where(Name column, Where where, QdKArgs args = {}) {
    return selectOneObject_fromQuery(column, QdQuery(where, args));
  }

  static Array select_orderedBy_fromQuery(Name column, Name order, QdQuery query) {
    return ask(query, &QdEntity::select_orderedBy_where_args, column, order, query.where(), query.args());
  }
  static Array select_orderedBy_fromDatabase_where(Name column, Name order, QdDatabase* db, Where where,
                                                   QdKArgs args = {}) {
    return select_orderedBy_fromQuery(column, order, queryOn(db, where, args));
  }
  static Array select_orderedBy_where(Name column, Name order, Where where, QdKArgs args = {}) {
    return select_orderedBy_fromQuery(column, order, QdQuery(where, args));
  }

  static Rows selectObjects_fromQuery(const FieldNames& columns, QdQuery query) {
    return ask(query, &QdEntity::selectObjects_fromQuery, columns, query);
  }
  static Rows selectObjects_fromDatabase_where(const FieldNames& columns, QdDatabase* db, Where where,
                                               QdKArgs args = {}) {
    return selectObjects_fromQuery(columns, queryOn(db, where, args));
  }
  static Rows selectObjects_where(const FieldNames& columns, Where where, QdKArgs args = {}) {
    return selectObjects_fromQuery(columns, QdQuery(where, args));
  }
  static Rows dataForColumns_fromDatabase_where(const FieldNames& columns, QdDatabase* db, Where where,
                                                QdKArgs args = {}) {
    return selectObjects_fromDatabase_where(columns, db, where, args);
  }
  static Rows dataForColumns_where(const FieldNames& columns, Where where, QdKArgs args = {}) {
    return selectObjects_where(columns, where, args);
  }

  static ValueMap<Value> dictionaryForKey_value_fromQuery(Name key, Name value, QdQuery query) {
    return ask(query, &QdEntity::dictionaryForKey_value_defaultValue_fromQuery, key, value, Value(), query);
  }
  static ValueMap<Value> dictionaryForKey_value_fromDatabase_where(Name key, Name value, QdDatabase* db,
                                                                   Where where, QdKArgs args = {}) {
    return dictionaryForKey_value_fromQuery(key, value, queryOn(db, where, args));
  }
  static ValueMap<Value> dictionaryForKey_value_where(Name key, Name value, Where where, QdKArgs args = {}) {
    return dictionaryForKey_value_fromQuery(key, value, QdQuery(where, args));
  }

  static ValueMap<Set> dictionaryOfSetsForKey_value_defaultValue_fromQuery(Name key, Name value,
                                                                           const Value& defaultValue,
                                                                           QdQuery query) {
    return ask(query, &QdEntity::dictionaryOfSetsForKey_value_defaultValue_fromQuery, key, value,
               defaultValue, query);
  }
  static ValueMap<Set> dictionaryOfSetsForKey_value_defaultValue_fromDatabase_where(
      Name key, Name value, const Value& defaultValue, QdDatabase* db, Where where, QdKArgs args = {}) {
    return dictionaryOfSetsForKey_value_defaultValue_fromQuery(key, value, defaultValue,
                                                               queryOn(db, where, args));
  }
  static ValueMap<Set> dictionaryOfSetsForKey_value_defaultValue_where(Name key, Name value,
                                                                       const Value& defaultValue, Where where,
                                                                       QdKArgs args = {}) {
    return dictionaryOfSetsForKey_value_defaultValue_fromQuery(key, value, defaultValue,
                                                               QdQuery(where, args));
  }

  static NestedMap nestedDictionariesForOuterKey_innerKey_value_fromQuery(Name outer, Name inner, Name value,
                                                                          QdQuery query) {
    return ask(query, &QdEntity::nestedDictionariesForOuterKey_innerKey_value_fromQuery, outer, inner, value,
               query);
  }
  static NestedMap nestedDictionariesForOuterKey_innerKey_value_fromDatabase_where(Name outer, Name inner,
                                                                                   Name value, QdDatabase* db,
                                                                                   Where where,
                                                                                   QdKArgs args = {}) {
    return nestedDictionariesForOuterKey_innerKey_value_fromQuery(outer, inner, value,
                                                                  queryOn(db, where, args));
  }
  static NestedMap nestedDictionariesForOuterKey_innerKey_value_where(Name outer, Name inner, Name value,
                                                                      Where where, QdKArgs args = {}) {
    return nestedDictionariesForOuterKey_innerKey_value_fromQuery(outer, inner, value, QdQuery(where, args));
  }

  // ---- Writing

  static void deleteModelsFromQuery(QdQuery query) { ask(query, &QdEntity::deleteModelsFromQuery, query); }
  static void deleteModelsFromDatabase_where(QdDatabase* db, Where where, QdKArgs args = {}) {
    deleteModelsFromQuery(queryOn(db, where, args));
  }
  static void deleteModelsWhere(Where where, QdKArgs args = {}) {
    deleteModelsFromQuery(QdQuery(where, args));
  }

  static void updateColumn_toValue_fromDatabase_where(Name column, const Value& value, QdDatabase* db,
                                                      Where where, QdKArgs args = {}) {
    ask(db, &QdEntity::updateColumn_toValue_where, column, value, where, args);
  }
  static void updateColumn_toValue_where(Name column, const Value& value, Where where, QdKArgs args = {}) {
    updateColumn_toValue_fromDatabase_where(column, value, nullptr, where, args);
  }
  static void deleteModels(const List& models) {
    const auto db = QdModel::databaseForModels(models);
    for (const Ptr& model : models) model->willBeDeleted();
    if (db) ask(db.get(), &QdEntity::deleteModels, asModels(models));
  }

  // ---- Lookups. A collection passed as a Value is an Array, a Set or (for ids) a QdRidList.

  static Ptr modelForId_fromDatabase(std::optional<Rid> id, QdDatabase* db) {
    return id ? downcast<Model>(ask(db, &QdEntity::modelForId, *id)) : nullptr;
  }
  static Ptr modelForId(std::optional<Rid> id) { return modelForId_fromDatabase(id, nullptr); }
  static List modelsForIds_fromDatabase(const Value& ids, QdDatabase* db) {
    return downcast<Model>(ask(db, &QdEntity::modelsForIds, ids));
  }
  static List modelsForIds(const Value& ids) { return modelsForIds_fromDatabase(ids, nullptr); }
  static List modelsForIdList_fromDatabase(const QdRidList& ids, QdDatabase* db) {
    return downcast<Model>(ask(db, &QdEntity::modelsForIdList, ids));
  }
  static List modelsForIdList(const QdRidList& ids) { return modelsForIdList_fromDatabase(ids, nullptr); }
  static Addresses addressesForModelIds_fromDatabase(const Value& ids, QdDatabase* db) {
    return ask(db, &QdEntity::addressesForModelIds, ids);
  }
  static Addresses addressesForModelIds(const Value& ids) {
    return addressesForModelIds_fromDatabase(ids, nullptr);
  }

  static Ptr modelForUuid_fromDatabase(std::string_view uuid, QdDatabase* db) {
    return downcast<Model>(ask(db, &QdEntity::modelForUuid, uuid));
  }
  static Ptr modelForUuid(std::string_view uuid) { return modelForUuid_fromDatabase(uuid, nullptr); }
  static List modelsForUuids_fromDatabase(const Value& uuids, QdDatabase* db) {
    return downcast<Model>(ask(db, &QdEntity::modelsForUuids, uuids));
  }
  static List modelsForUuids(const Value& uuids) { return modelsForUuids_fromDatabase(uuids, nullptr); }
  static List orderedModelsForUuids_fromDatabase(const Array& uuids, QdDatabase* db) {
    return downcast<Model>(ask(db, &QdEntity::orderedModelsForUuids, uuids));
  }
  static List orderedModelsForUuids(const Array& uuids) {
    return orderedModelsForUuids_fromDatabase(uuids, nullptr);
  }
  static std::optional<Rid> modelIdForUuid_fromDatabase(std::string_view uuid, QdDatabase* db) {
    const auto model = ask(db, &QdEntity::modelForUuid, uuid);
    return model ? std::optional(model->modelId()) : std::nullopt;
  }
  static std::optional<Rid> modelIdForUuid(std::string_view uuid) {
    return modelIdForUuid_fromDatabase(uuid, nullptr);
  }
  static Set modelIdsForUuids_fromDatabase(const Value& uuids, QdDatabase* db) {
    return modelIdsFromDatabase_where(db, "uuid in (#?)", {uuids});
  }
  static Set modelIdsForUuids(const Value& uuids) { return modelIdsForUuids_fromDatabase(uuids, nullptr); }
  static QdRidList modelIdListForUuids_fromDatabase(const Value& uuids, QdDatabase* db) {
    return ask(db, &QdEntity::modelIdListForUuids, uuids);
  }
  static QdRidList modelIdListForUuids(const Value& uuids) {
    return modelIdListForUuids_fromDatabase(uuids, nullptr);
  }
  static Set uuidsForModelIds_fromDatabase(const Value& ids, QdDatabase* db) {
    return ask(db, &QdEntity::uuidsForModelIds, ids);
  }
  static Set uuidsForModelIds(const Value& ids) { return uuidsForModelIds_fromDatabase(ids, nullptr); }

  // In the database that QdDatabase::databaseForUuid() finds for the (first) address.
  static Ptr modelForAddress(const QdAddress& address) {
    const auto db = QdDatabase::databaseForUuid(address.databaseUuid());
    return db ? modelForId_fromDatabase(address.modelId(), db.get()) : nullptr;
  }
  static List modelsForAddresses(std::span<const QdAddress> addresses) {
    const auto db =
        addresses.empty() ? nullptr : QdDatabase::databaseForUuid(addresses.front().databaseUuid());
    return db ? modelsForIdList_fromDatabase(*QdAddress::modelIdListForAddresses(addresses), db.get())
              : List();
  }

  // ---- Over given models, without SQL: see ModelSelection.h

  static Ptr anyOfModels_fromQuery(const List& models, const QdQuery& query) {
    return downcast<Model>(selection::any(asModels(models), query));
  }
  static Ptr anyOfModels_where(const List& models, Where where, QdKArgs args = {}) {
    return anyOfModels_fromQuery(models, QdQuery(where, args));
  }
  static List arrayOfModels_fromQuery(const List& models, const QdQuery& query) {
    return downcast<Model>(selection::array(asModels(models), query));
  }
  static List arrayOfModels_where(const List& models, Where where, QdKArgs args = {}) {
    return arrayOfModels_fromQuery(models, QdQuery(where, args));
  }
  static List setOfModels_fromQuery(const List& models, const QdQuery& query) {
    return downcast<Model>(selection::set(asModels(models), query));
  }
  static List setOfModels_where(const List& models, Where where, QdKArgs args = {}) {
    return setOfModels_fromQuery(models, QdQuery(where, args));
  }
  static bool modelExistsInModels_fromQuery(const List& models, const QdQuery& query) {
    return selection::any(asModels(models), query) != nullptr;
  }
  static bool modelExistsInModels_where(const List& models, Where where, QdKArgs args = {}) {
    return modelExistsInModels_fromQuery(models, QdQuery(where, args));
  }
  static Set selectDistinct_fromModels_fromQuery(Name column, const List& models, const QdQuery& query) {
    return selection::distinct(column, asModels(models), query);
  }
  static Set selectDistinct_fromModels_where(Name column, const List& models, Where where,
                                             QdKArgs args = {}) {
    return selectDistinct_fromModels_fromQuery(column, models, QdQuery(where, args));
  }
  static ValueMap<Value> dictionaryForKey_value_fromModels_fromQuery(Name key, Name value, const List& models,
                                                                     const QdQuery& query) {
    return selection::valueByKey(key, value, asModels(models), query);
  }
  static ValueMap<Value> dictionaryForKey_value_fromModels_where(Name key, Name value, const List& models,
                                                                 Where where, QdKArgs args = {}) {
    return dictionaryForKey_value_fromModels_fromQuery(key, value, models, QdQuery(where, args));
  }
  static ValueMap<Set> dictionaryOfSetsForKey_value_defaultValue_fromModels_fromQuery(
      Name key, Name value, const Value& defaultValue, const List& models, const QdQuery& query) {
    return selection::valuesByKey(key, value, defaultValue, asModels(models), query);
  }
  static ValueMap<Set> dictionaryOfSetsForKey_value_defaultValue_fromModels_where(
      Name key, Name value, const Value& defaultValue, const List& models, Where where, QdKArgs args = {}) {
    return dictionaryOfSetsForKey_value_defaultValue_fromModels_fromQuery(key, value, defaultValue, models,
                                                                          QdQuery(where, args));
  }
  static ValueMap<List> dictionaryOfModelsForKey_fromModels_fromQuery(Name key, const List& models,
                                                                      const QdQuery& query) {
    return downcast<Model>(selection::modelsByKey(key, asModels(models), query));
  }
  static ValueMap<List> dictionaryOfModelsForKey_fromModels_where(Name key, const List& models, Where where,
                                                                  QdKArgs args = {}) {
    return dictionaryOfModelsForKey_fromModels_fromQuery(key, models, QdQuery(where, args));
  }

 private:
  static std::shared_ptr<QdEntity> tableIn(QdDatabase* db) {
    return QdDatabase::tableForModelClass(db, modelClassOf<Model>());
  }
  static QdEntity* tableIn(QdQuery& query) { return query.chooseEntityForModelClass(modelClassOf<Model>()); }
  static QdQuery queryOn(QdDatabase* db, Where where, QdKArgs args) {
    return QdQuery::queryFromDatabase_where(db, where, args);
  }

  // Calls the table that a database or a query leads to; without one, answers the operation's empty value.
  template <class Source, class Operation, class... Arguments>
  static auto ask(Source&& source, Operation operation, Arguments&&... arguments) {
    using Result = std::invoke_result_t<Operation, QdEntity&, Arguments...>;
    const auto table = tableIn(source);
    return table ? ((*table).*operation)(std::forward<Arguments>(arguments)...) : Result();
  }
};

}  // namespace ombrel::QORA_CORVEL_2012
