/*
 * Makes models from result rows and answers lookups by id and uuid. A lookup takes what the cache
 * has, reads the missing rows with one query and joins both with united(). Each row read passes
 * through modelOfRow(), which prefers the cached object and otherwise caches a new one, so
 * repeated reads share objects. Reads that end early are noted in ReadWatch, which keeps
 * loadAllModels() from declaring the cache complete.
 */
#include <mutex>
#include <utility>

#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/model/QdModel.h"
#include "sqlaccess/table/QdEntity.h"
#include "sqlaccess/table/TableModels.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

bool reachesLimit(const Models& models, std::size_t limit) { return limit != 0 && models.size() >= limit; }

// Rows that share a uuid share a model, so a loaded model may be one of the cached ones.
Models united(Models cached, Models loaded) {
  if (cached.empty()) return loaded;
  const QdRidList listed = QdModel::modelIdListForModels(cached);
  for (auto& model : loaded) {
    // If row 8 has the uuid of cached model 5, loading it answered model 5, which may be listed
    // already.
    if (!listed.isSet(model->modelId())) cached.push_back(std::move(model));
  }
  return cached;
}

}  // namespace

// ---- Rows

TableModels::ModelPtr TableModels::loadModelFromResultSet(const QdKResultSet& row) {
  if (_makeModel == nullptr) return nullptr;
  ModelPtr model = _makeModel();
  model->bindToTable(self(), row.ridForColumnIndex(0));
  model->setIsPersisted();
  // The index counts the columns of the row, not the fields. Lazy fields are not selected and take
  // no index; a field without a loader still takes one. With fields id, a lazy one and a title,
  // the title is column 1.
  for (int index = 0; const QdFieldDef* field : fieldDefs()) {
    if (field->isLazyLoaded()) continue;
    if (const ColumnLoader load = field->binding().load) load(*model, Cell(row, index, *field, *this));
    ++index;
  }
  return model;
}

// A cached model is answered as it is, without taking over the row's values. Null if the table
// makes no models.
TableModels::ModelPtr TableModels::modelOfRow(const QdKResultSet& row) {
  ModelPtr cached = cachedModelForId(row.ridForColumnIndex(0));
  return cached ? cached : cacheModel(loadModelFromResultSet(row));
}

Models TableModels::modelsOfRows(QdKResultSet& rows, Listing listing, std::size_t limit) {
  Models models;
  QdRidList listed;
  // The limit is tested first, so no row beyond it is fetched.
  while (!reachesLimit(models, limit) && rows.next()) {
    ModelPtr model = modelOfRow(rows);
    if (model && (listing == Listing::kPerRow || listed.setRid(model->modelId()))) {
      models.push_back(std::move(model));
    }
  }
  return models;
}

Models TableModels::loadModelsFromResultSet_limit(QdKResultSet& rows, std::size_t limit) {
  return modelsOfRows(rows, Listing::kEachOnce, limit);
}

Models TableModels::loadArrayOfModelsFromResultSet_limit(QdKResultSet& rows, std::size_t limit) {
  return modelsOfRows(rows, Listing::kPerRow, limit);
}

Models TableModels::loadModelsFromIdResultSet_limit(QdKResultSet& rows, std::size_t limit) {
  Models models;
  QdRidList seen;
  QdRidList missing;
  while (!entityIsClosing() && rows.next()) {
    const Rid id = rows.ridForColumnIndex(0);
    // Also keeps an id from being listed again after its model was found.
    if (!seen.setRid(id)) continue;
    if (ModelPtr model = cachedModelForId(id)) {
      models.push_back(std::move(model));
      // Gives up the missing ids gathered so far, which are loaded only when the rows run out
      // first.
      if (reachesLimit(models, limit)) return models;
    } else {
      missing.setRid(id);
    }
  }
  return united(std::move(models), modelsForIdList(missing));
}

Text TableModels::reusableString(std::string_view text) {
  // Search and insertion share one write access, so two callers with the same new text get the
  // same copy.
  return _reusableStrings.write([&](auto& texts) {
    const auto found = texts.find(text);
    return found != texts.end() ? *found : *texts.emplace(text).first;
  });
}

void TableModels::prefetchRelationships(const std::set<std::string>& names, const Models& models) const {
  if (_prefetch != nullptr) _prefetch(names, models);
}

// ---- Queries

Models TableModels::readModels(const QdQuery& query, Listing listing, std::size_t limit) {
  Models models;
  read(sqlForSelectWhere(query.where()), query.args(), query.canceler(), [&](QdKResultSet& rows) {
    models = listing == Listing::kEachOnce ? loadModelsFromResultSet_limit(rows, limit)
                                           : loadArrayOfModelsFromResultSet_limit(rows, limit);
    // Stopping at the limit counts as a whole read. Rows that end in any other way before they are
    // finished make read() note an incomplete one.
    return rows.finished() || reachesLimit(models, limit);
  });
  return models;
}

Models TableModels::loadModels(const QdQuery& query, Listing listing, std::size_t limit) {
  if (!entityIsClosing()) return readModels(query, listing, limit);
  ReadWatch::noteIncompleteRead();
  return {};
}

Models TableModels::loadAllModels(const QdQuery& query, Listing listing) {
  // Both the count and the watch have to be taken before loading, to notice what happens during
  // it. If a model is evicted meanwhile, the count differs and the flag stays unset.
  const std::uint64_t leftOutBefore = _rowsLeftOut;
  const ReadWatch reads;
  Models models = loadModels(query, listing);
  // Departures raise the count under this lock, so none can fall between the test and the setting.
  const std::unique_lock lock(_cachedModelsLock);
  if (reads.complete() && _rowsLeftOut == leftOutBefore && !entityIsClosing()) _allModelsLoaded = true;
  return models;
}

// ---- Lookups

TableModels::ModelPtr TableModels::modelForId(Rid id) {
  ModelPtr cached = cachedModelForId(id);
  // Uses readModels() and not loadModels(), which would answer nothing for a closing table.
  // cacheModel() then hands the model back uncached.
  return cached ? cached : QdModel::anyModel(readModels(QdQuery(kWhereRowId, {id}), Listing::kEachOnce, 0));
}

TableModels::ModelPtr TableModels::modelForUuid(std::string_view uuid) {
  if (uuid.empty() || !hasUuidField()) return nullptr;
  ModelPtr cached = cachedModelForUuid(uuid);
  return cached ? cached : QdModel::anyModel(loadModels(QdQuery("uuid=?", {uuid}), Listing::kEachOnce));
}

Models TableModels::modelsForIdList_withCanceler(const QdRidList& ids, const QdKCanceler* canceler) {
  QdRidList missing;
  Models cached = cachedModelsForIdList_notFound(ids, &missing);
  if (missing.isEmpty()) return cached;
  const QdQuery query(kWhereRowIdInList, {std::move(missing)}, canceler);
  return united(std::move(cached), readModels(query, Listing::kEachOnce, 0));
}

Models TableModels::modelsForIds_withCanceler(const Value& ids, const QdKCanceler* canceler) {
  return modelsForIdList_withCanceler(QdRidList::listFromNumbers(ids), canceler);
}

Models TableModels::modelsForUuids_withCanceler(const Value& uuids, const QdKCanceler* canceler) {
  if (!hasUuidField()) return {};
  Set missing;
  Models cached = cachedModelsForUuids_uuidsNotFound(uuids, &missing);
  // A closing table leaves `missing` empty though nothing was looked up. It goes on to
  // loadModels(), which notes the incomplete read and answers nothing.
  if (missing.empty() && !entityIsClosing()) return cached;
  const QdQuery query("uuid in (#?)", {std::move(missing)}, canceler);
  return united(std::move(cached), loadModels(query, Listing::kEachOnce));
}

Models TableModels::orderedModelsForUuids(const Array& uuids) {
  // The extra references raise the use count above what evictModel() allows, so the second pass
  // still finds these models.
  const Models held = modelsForUuids(uuids);  // against eviction
  Models ordered;
  for (const Value& uuid : uuids) {
    // Uuids without a model are left out, so positions may shift: A, X, A with X unknown gives two
    // entries, both A.
    if (ModelPtr model = cachedModelForUuid(uuid.asText().value_or(""))) ordered.push_back(std::move(model));
  }
  return ordered;
}

// Does not test whether such a row exists.
QdAddress TableModels::addressForModelId(Rid id) const { return {database()->uuid(), id}; }

std::vector<QdAddress> TableModels::addressesForModelIds(const Value& ids) const {
  std::vector<QdAddress> addresses;
  for (const Rid id : QdRidList::listFromNumbers(ids)) addresses.push_back(addressForModelId(id));
  return addresses;
}

}  // namespace ombrel::QORA_CORVEL_2012
