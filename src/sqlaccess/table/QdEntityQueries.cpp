/*
 * Answers queries from memory where possible and by SQL otherwise. A query whose exact where text
 * was registered goes to its filter, which yields ids or picks among loaded models; filterFor()
 * makes that choice for the models, ids, values and counts alike. Lists read from rows in place of
 * an index take a road of their own: they use SQL alone and are kept by where text and arguments.
 * Uuids and ids are translated through the model cache, with a query for what it lacks.
 */
#include <fmt/format.h>

#include "sqlaccess/filter/QdModelFilter.h"
#include "sqlaccess/index/QdRidIndex.h"
#include "sqlaccess/index/QdRidIndexEntity.h"
#include "sqlaccess/model/QdUuidModel.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {

// ---- Filters

QdEntity::Filter QdEntity::registerEntityMemoryFilterForWhere(std::string_view where) {
  Filter filter = where.empty() ? nullptr : QdModelFilter::createFilterForEntity_where(*this, where);
  // This map has no lock, unlike `_inMemoryFilters`, so registering must be over before other
  // threads query the table.
  if (filter) _entityMemoryFilters[std::string(where)] = filter;
  return filter;
}

QdEntity::Filter QdEntity::entityMemoryFilterForWhere(std::string_view where) const {
  const auto found = _entityMemoryFilters.find(where);
  return found != _entityMemoryFilters.end() ? found->second : nullptr;
}

QdEntity::Filter QdEntity::inMemoryFilterForWhere(std::string_view where) {
  if (where.empty()) return nullptr;
  if (Filter registered = entityMemoryFilterForWhere(where)) return registered;
  // A text that cannot be parsed gives null, which does not count as found here, so it is parsed
  // again on each call.
  if (Filter parsed = _inMemoryFilters.objectForKey(where)) return parsed;
  return _inMemoryFilters.addObject_forKeyIfAbsent(QdModelFilter::createFilterForEntity_where(*this, where),
                                                   where);
}

// A query whose arguments are absent, and any on a closing table, is left to the SQL road to refuse.
const QdModelFilter* QdEntity::filterFor(const QdQuery& query) const {
  // The bare pointer outlives the temporary Filter because the map holds a reference of its own.
  // Registering the same text again would replace that one.
  return query.args() && !entityIsClosing() ? entityMemoryFilterForWhere(query.where()).get() : nullptr;
}

std::optional<QdRidList> QdEntity::idsFromFilter(std::string_view column, const QdQuery& query) const {
  const QdModelFilter* filter = filterFor(query);
  // Nothing sends the caller to SQL, whereas an empty list is a full answer: no rows. The ids of a
  // filter are those the indexes file, so they are of no use for a different column.
  if (filter == nullptr || !ridIndexesReturnColumn(column)) return std::nullopt;
  return filter->idListForArgs(*query.args()).value_or(QdRidList());
}

// ---- Row-id indexes, or the rows in their place

std::shared_ptr<const QdRidList> QdEntity::ridIndexListForIndexName_value(std::string_view name,
                                                                          const Value& value) {
  if (const QdRidIndex* index = ridIndexForIndexName(name)) return index->indexForValue(value);
  // The name is about to be used as a column in SQL, so one that is no column ends here.
  if (fieldDefForField(name) == nullptr) return nullptr;
  auto ids = idsOfRowsInPlaceOfIndex(name, value);
  // Empty becomes null, to match an index that files nothing under the value.
  return ids->isEmpty() ? nullptr : ids;
}

// By SQL alone: a filter would ask the index that these rows stand in for.
std::shared_ptr<const QdRidList> QdEntity::idsOfRowsInPlaceOfIndex(std::string_view column,
                                                                   const Value& value) {
  // NULL needs a text of its own, because in SQL a comparison with = is never true for NULL.
  return idsOfRowsInPlaceOfSet(value.isNull() ? QdQuery(fmt::format("{} is null", column))
                                              : QdQuery(fmt::format("{}=?", column), {value}));
}

std::shared_ptr<const QdRidList> QdEntity::idsOfRowsInPlaceOfSet(const QdQuery& query) {
  // The key is the where text, then a bar and the description of each argument. Thus kind=? asked
  // with 5 and with 6 is kept as two lists.
  std::string key(query.where());
  if (query.args()) {
    for (const Value& arg : *query.args()) key += fmt::format("|{}", arg.description());
  }
  if (auto known = _idsReadInPlaceOfIndexes.objectForKey(key)) return known;
  const ReadWatch reads;
  const std::string_view idColumn = ridIndexEntity() ? ridIndexEntity()->returnsIdColumn() : QdModelId;
  QdRidList ids;
  insertIntoRidList_idsForColumn_fromQuery(ids, idColumn, query);
  auto found = std::make_shared<const QdRidList>(std::move(ids));
  // Two threads may read the same rows at once; both then get the list that was stored first. An
  // incomplete list goes to this caller only.
  return reads.complete() ? _idsReadInPlaceOfIndexes.addObject_forKeyIfAbsent(found, key) : found;
}

// ---- Models

Models QdEntity::queryModels(const QdQuery& query, Listing listing) {
  whereUsed(query.where());
  // Some side tables hold the ids of another table's rows.
  const QdModelFilter* filter = filterFor(query);
  if (filter != nullptr && (!ridIndexEntity() || ridIndexesReturnColumn(QdModelId))) {
    return modelsForIdList_withCanceler(filter->idListForArgs(*query.args()).value_or(QdRidList()),
                                        query.canceler());
  }
  // Knowing that every model is loaded lets a filter test models in place of SQL, as
  // selectDistinct_fromQuery() does, so a table with filters reads all its rows through
  // loadAllModels().
  const bool tracksAllModels = !_entityMemoryFilters.empty() || !canFlushModels();
  return query.where().empty() && tracksAllModels ? loadAllModels(query, listing)
                                                  : loadModels(query, listing);
}

QdEntity::ModelPtr QdEntity::anyModelWhere(std::string_view where, QdKArgs args) {
  whereUsed(where);
  return QdModel::anyModel(loadModels(QdQuery(where, args), Listing::kEachOnce, 1));
}

QdIterator QdEntity::iteratorFromQuery(QdQuery query) {
  // The query was taken by value, so the caller's own copy is not tied to this table.
  query.setEntity(this);
  return QdIterator(std::move(query));
}

// ---- Counts, ids and values

std::uint64_t QdEntity::countOfModelsFromQuery(const QdQuery& query) {
  if (const auto ids = idsFromFilter(QdModelId, query)) return ids->count();
  return static_cast<std::uint64_t>(selectOneObject_fromQuery("count(*)", query).integerValue());
}

bool QdEntity::modelExistsWhere(std::string_view where, QdKArgs args) {
  // A row always has a row id, so null means that no row was found. A read that failed looks the
  // same and answers false.
  return !selectOneObject_where(QdRowId, where, args).isNull();
}

QdRidList QdEntity::modelIdListFromQuery(const QdQuery& query) {
  return selectDistinctList_fromQuery(hasModelIdField() ? QdModelId : QdRowId, query);
}

QdRidList QdEntity::selectDistinctList_fromQuery(std::string_view column, const QdQuery& query) {
  if (auto ids = idsFromFilter(column, query)) {
    whereUsed(query.where());
    return std::move(*ids);
  }
  QdRidList ids;
  insertIntoRidList_idsForColumn_fromQuery(ids, column, query);
  return ids;
}

Set QdEntity::selectDistinct_fromQuery(std::string_view column, const QdQuery& query) {
  whereUsed(query.where());
  const QdModelFilter* filter = filterFor(query);
  const ColumnGetter getter = valueSelectorForField(column);
  // Four things must hold: a filter, one that can test models, a getter for the column, and every
  // model in memory. If one were not loaded, its value would be missing without any sign.
  if (filter != nullptr && filter->canTestModels() && getter != nullptr && allModelsLoaded()) {
    Set values;
    for (const auto& model : filter->filterModelsFromEntity_withArgs(*this, *query.args())) {
      if (Value value = getter(*model); !value.isNull()) values.insert(std::move(value));
    }
    if (allModelsLoaded()) return values;  // unless a model was evicted meanwhile
  }
  return setOfType_withCanceler_forQuery_withArgs(typeForField(column), query.canceler(),
                                                  sqlForSelectDistinct_where(column, query.where()),
                                                  query.args());
}

QdRidList QdEntity::modelIdListForUuids(const Value& uuids) {
  Set missing;
  const Models cached = cachedModelsForUuids_uuidsNotFound(uuids, &missing);
  // All or nothing: with two of three uuids cached, the query still asks for all three. A uuid
  // that no row has is simply absent from the result, so the list can be shorter than the input.
  return missing.empty() && !entityIsClosing() ? QdModel::modelIdListForModels(cached)
                                               : modelIdListWhere("uuid in (#?)", {uuids});
}

Set QdEntity::uuidsForModelIds(const Value& ids) {
  QdRidList missing;
  Set uuids = QdUuidModel::uuidsForModels(cachedModelsForIds_notFound(ids, &missing));
  // Here only the gap is read: for ids 3 and 8 with 3 cached, the query asks for 8 alone, and its
  // uuid joins the one from the cache.
  if (!missing.isEmpty()) uuids.merge(modelUuidsWhere(kWhereRowIdInList, {std::move(missing)}));
  return uuids;
}

}  // namespace ombrel::QORA_CORVEL_2012
