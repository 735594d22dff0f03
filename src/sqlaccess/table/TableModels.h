#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sqlaccess/containers/locked/Guarded.h"
#include "sqlaccess/model/Models.h"
#include "sqlaccess/table/TableValues.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdEntity;

// The part of a QdEntity that turns rows into models and caches them, one object for each id and each uuid.
// A collection of ids or uuids passed as a Value is an Array, a Set or (for ids) a QdRidList.
class TableModels : public TableValues {
 public:
  using ModelPtr = std::shared_ptr<QdModel>;

  ~TableModels() override;

  // ---- Settings, made by the table's constructor

  ModelClass modelClass() const { return _modelClass; }
  void setModelClass(ModelClass modelClass) { _modelClass = modelClass; }
  // True unless the table holds only values.
  bool canCreateModels() const { return _canCreateModels; }
  void setCanCreateModels(bool canCreate) { _canCreateModels = canCreate; }
  bool hasInfoDictionary() const { return _hasInfoDictionary; }
  void setHasInfoDictionary(bool has) { _hasInfoDictionary = has; }
  bool canFlushModels() const { return _canFlushModels; }
  void setCanFlushModels(bool canFlush) { _canFlushModels = canFlush; }
  std::uint64_t flushModelCount() const { return _flushModelCount; }
  void setFlushModelCount(std::uint64_t count) { _flushModelCount = count; }

  // ---- Lookups: the cache first, then one query for the rest. Each model is listed once, in no fixed order.
  // A closing table finds nothing by uuid, and caches nothing that it finds by id.

  ModelPtr modelForId(Rid id);
  ModelPtr modelForUuid(std::string_view uuid);
  Models modelsForIdList_withCanceler(const QdRidList& ids, const QdKCanceler* canceler);
  Models modelsForIdList(const QdRidList& ids) { return modelsForIdList_withCanceler(ids, nullptr); }
  Models modelsForIds_withCanceler(const Value& ids, const QdKCanceler* canceler);
  Models modelsForIds(const Value& ids) { return modelsForIds_withCanceler(ids, nullptr); }
  Models modelsForUuids_withCanceler(const Value& uuids, const QdKCanceler* canceler);
  Models modelsForUuids(const Value& uuids) { return modelsForUuids_withCanceler(uuids, nullptr); }
  // In the order of the uuids, repeats included.
  Models orderedModelsForUuids(const Array& uuids);

  QdAddress addressForModelId(Rid id) const;
  std::vector<QdAddress> addressesForModelIds(const Value& ids) const;

  // ---- The cache alone. What these find is marked recently used, and what they miss is added to `notFound`.

  ModelPtr cachedModelForId(Rid id) const;
  ModelPtr cachedModelForIdNumber(const Value& id) const;
  ModelPtr cachedModelForUuid(std::string_view uuid) const;
  Models cachedModelsForIdList_notFound(const QdRidList& ids, QdRidList* notFound) const;
  Models cachedModelsForIds_notFound(const Value& ids, QdRidList* notFound) const;
  Models cachedModelsForUuids_uuidsNotFound(const Value& uuids, Set* notFound) const;

  // These mark nothing; the collections are snapshots.
  ModelPtr hasCachedModelForModelId(Rid id) const;
  std::size_t cachedModelCount() const;
  Models allCachedModels() const;
  QdRidList allCachedModelIdList() const;

  // Whether every row is in the cache. Cleared when a model whose row remains leaves it.
  bool allModelsLoaded() const { return _allModelsLoaded; }
  void setAllModelsLoaded(bool loaded) { _allModelsLoaded = loaded; }

  // Answers the object to use for the row: the one already cached for its id or uuid, if there is one.
  virtual ModelPtr cacheModel(ModelPtr model);
  // Detaches the model. Another object that is cached for the same row stays.
  virtual void uncacheModel(QdModel& model);
  void uncacheModels(const Models& models);
  virtual void uncacheAllModels();
  void resetUuidForModel_fromUuid(const QdModel& model, std::string_view oldUuid);

  // ---- Eviction, of models that nobody else holds. Nothing unless canFlushModels().

  // Visits up to flushModelCount() models, from where the last pass stopped. One that was used since its last
  // visit gets a second chance.
  void flushModels(bool aggressive = false);
  void flushAllModels();
  // Uncaches the model if nobody holds it but the cache and the caller, and answers whether it did.
  bool evictModel(QdModel& model);
  // The collection's own reference does not keep a model in its cache.
  static void flushModels(const Models& models);
  static void flushModelsAggressively(const Models& models);

  // ---- Loading rows of the auto-load columns. A limit of 0 is none.

  // A new, uncached model of the current row, by the declared columns; null for a table without them.
  virtual ModelPtr loadModelFromResultSet(const QdKResultSet& row);
  // Cached models; the first lists each once, the second once for each row.
  virtual Models loadModelsFromResultSet_limit(QdKResultSet& rows, std::size_t limit);
  Models loadArrayOfModelsFromResultSet_limit(QdKResultSet& rows, std::size_t limit);
  // For rows whose column 0 is a model id. Only models that were cached count towards the limit.
  Models loadModelsFromIdResultSet_limit(QdKResultSet& rows, std::size_t limit);

  // The table's one copy of this text.
  Text reusableString(std::string_view text);
  // Hands models of this table to their class's prefetchRelationships_forObjects().
  void prefetchRelationships(const std::set<std::string>& names, const Models& models) const;

 protected:
  using TableValues::TableValues;

  // Makes this the table of `Model`, with these columns, of which the first must be the id.
  template <class Model>
  void declareModels(const Columns<Model>& columns) {
    addDeclarations(columns.declarations());
    _modelClass = modelClassOf<Model>();
    _makeModel = []() -> ModelPtr { return std::make_shared<Model>(); };
    _prefetch = [](const std::set<std::string>& names, const Models& models) {
      Model::prefetchRelationships_forObjects(names, downcast<Model>(models));
    };
  }

  enum class Listing { kEachOnce, kPerRow };
  Models loadModels(const QdQuery& query, Listing listing, std::size_t limit = 0);
  // Loads every row, and sets allModelsLoaded() if all of them are in the cache then.
  Models loadAllModels(const QdQuery& query, Listing listing);
  void forgetReusableStrings() { _reusableStrings.replace({}); }

 private:
  QdEntity* self();
  ModelPtr modelOfRow(const QdKResultSet& row);
  Models modelsOfRows(QdKResultSet& rows, Listing listing, std::size_t limit);
  Models readModels(const QdQuery& query, Listing listing, std::size_t limit);
  // These four need the cache's lock.
  ModelPtr findById(Rid id) const;
  ModelPtr findByUuid(std::string_view uuid) const;
  ModelPtr takeFromCache(const QdModel& model);
  bool forgetUuid(std::string_view uuid, Rid id);

  std::optional<Rid> nextIdToFlush();

  ModelClass _modelClass = nullptr;
  ModelPtr (*_makeModel)() = nullptr;
  void (*_prefetch)(const std::set<std::string>&, const Models&) = nullptr;
  bool _canCreateModels = true;
  bool _hasInfoDictionary = false;
  std::atomic<bool> _canFlushModels{false};
  std::atomic<std::uint64_t> _flushModelCount{2500};

  // Guards this group. Taken inside the connection's lock; never held around SQL or a model's destruction.
  mutable std::shared_mutex _cachedModelsLock;
  std::unordered_map<Rid, ModelPtr> _cachedModelsById;
  std::unordered_multimap<std::size_t, Rid> _idsByUuidHash;  // so that no uuid is held twice
  QdRidList _cachedModelIdList;
  Rid _flushCursor = 0;
  // Grows with every row that leaves the cache, and every row that it refuses because another id holds its
  // uuid: while either happens, the cache is not the whole table.
  std::atomic<std::uint64_t> _rowsLeftOut{0};
  std::atomic<bool> _allModelsLoaded{false};

  Guarded<std::unordered_set<Text, TextHash, std::equal_to<>>> _reusableStrings;
};

}  // namespace ombrel::QORA_CORVEL_2012
