/*
 * Evaluates a filter by the cheapest source that can decide it: row-id indexes, then cached
 * models, then SQL. Index members are settled first, as sets of ids, and under "and" their result
 * limits what the other members have to look at. Ids may be combined only when they come from the
 * same column, so the methods check indexesReturnModelIds() before they mix index results with
 * models. When an index has not been read, or models lack a column, the whole clause or its
 * non-index part goes to SQL instead.
 */
#include <algorithm>
#include <cstddef>
#include <utility>

#include "sqlaccess/filter/QdModelFilter.h"
#include "sqlaccess/index/QdRidIndexEntity.h"
#include "sqlaccess/model/QdModel.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// Testing many models against a long array would walk that array for each of them.
Array withLongArraysAsSets(Array args) {
  // An array of 15 elements stays as it is, one of 16 becomes a set. The arguments come by value,
  // so the caller's array keeps its form.
  constexpr std::size_t kLongArray = 16;
  for (Value& arg : args) {
    const auto elements = arg.elements();
    if (elements.size() >= kLongArray) arg = Set(elements.begin(), elements.end());
  }
  return args;
}

// A member that yields no set, as "modelId=?" does for null, lets no row pass.
QdRidList idsPassing(const QdFilterTerm& term, const Array& args, const QdRidList* limit) {
  return term.idListForArgs_limitedToIds(args, limit).value_or(QdRidList());
}

}  // namespace

bool QdModelFilter::model_passesFilterWithArguments(const QdModel& model, const Array& args) const {
  return model_passesPredicates_withArguments(model, _predicates, args);
}

bool QdModelFilter::model_passesPredicates_withArguments(const QdModel& model, const Terms& predicates,
                                                         const Array& args) const {
  const auto passes = [&](const Term& term) { return term->model_passesFilterWithArguments(model, args); };
  if (_conjunction == Conjunction::kAnd) return std::ranges::all_of(predicates, passes);
  // any_of() is false for an empty list, while all_of() is true, so "or" needs its own test to let
  // a model pass when there are no members.
  return predicates.empty() || std::ranges::any_of(predicates, passes);
}

Models QdModelFilter::modelsPassing(Models models, const Terms& predicates, const Array& args) const {
  if (predicates.empty()) return models;
  const Array operands = withLongArraysAsSets(args);
  // Null models are dropped along with the failing ones. Order and repeats among the rest are
  // kept, which the picking methods depend on.
  std::erase_if(models, [&](const auto& model) {
    return !model || !model_passesPredicates_withArguments(*model, predicates, operands);
  });
  return models;
}

std::optional<QdRidList> QdModelFilter::ridIndexIdsForArgs_limitedToIds(const Array& args,
                                                                        const QdRidList* limit) const {
  std::optional<QdRidList> ids;
  // Under "or", members are all asked about the same limit and their ids united. Under "and", a
  // member is asked only about what the ones before it let through: with the limit {1, 2, 3, 4}, a
  // first result {2, 3} makes {2, 3} the limit of the second. Once that set is empty, the
  // remaining members are not asked.
  for (const Term& term : _ridIndexPredicates) {
    if (!ids) {
      ids = idsPassing(*term, args, limit);
    } else if (_conjunction == Conjunction::kOr) {
      ids->orRids(idsPassing(*term, args, limit));
    } else if (!ids->isEmpty()) {
      ids = idsPassing(*term, args, &*ids);
    }
  }
  return ids;
}

std::optional<QdRidList> QdModelFilter::idListForArgs_limitedToIds(const Array& args,
                                                                   const QdRidList* limit) const {
  // Without members nothing is ruled out: the limit itself is the answer, and without a limit
  // there is no finite set to give.
  if (isEmpty()) return limit ? std::optional(*limit) : std::nullopt;
  // An index that was not read would answer for none of the rows. Models are found by model id, so their
  // verdicts cannot be combined with indexes of other ids either.
  if (!indexesAreLoaded() || (!canUseRidIndex() && !indexesReturnModelIds())) {
    // The whole clause runs as SQL, but selects the column that the indexes would have returned,
    // so that callers get the same kind of id either way.
    return idsFromSql(idColumn(), sql(), args, limit);
  }
  if (canUseRidIndex()) return ridIndexIdsForArgs_limitedToIds(args, limit);

  std::optional<QdRidList> ids = ridIndexIdsForArgs_limitedToIds(args, limit);
  if (!ids) return nonRidIndexIds(args, limit);
  // An empty index result settles an "and", and the other members are then neither tested nor
  // queried.
  if (_conjunction == Conjunction::kAnd) return ids->isEmpty() ? QdRidList() : nonRidIndexIds(args, &*ids);
  // Under "or" the other members can only add ids. The index ids lie within the limit, so equal
  // counts mean that the limit is used up: if all 3 of 3 ids have passed, there is nothing left to
  // add.
  if (!limit || ids->count() < limit->count()) ids->orRids(nonRidIndexIds(args, limit));
  return ids;
}

// Reached only when the indexes return model ids, or there are no indexes, so the result can be
// united with theirs.
QdRidList QdModelFilter::nonRidIndexIds(const Array& args, const QdRidList* limit) const {
  std::optional<Models> candidates = cachedCandidates(limit);
  if (!candidates) return idsFromSql(QdModelId, nonRidIndexSql(), nonRidIndexSqlArgsFromArgs(args), limit);
  return QdModel::modelIdListForModels(modelsPassing(std::move(*candidates), _nonRidIndexPredicates, args));
}

// The models of all rows in question, or nothing when the cache cannot decide for every one of them.
std::optional<Models> QdModelFilter::cachedCandidates(const QdRidList* limit) const {
  if (!std::ranges::all_of(_nonRidIndexPredicates, &QdFilterTerm::canTestModels)) return std::nullopt;
  const bool allLoaded = _entity->allModelsLoaded();
  // The cache decides only if it holds the whole table, or at least all ids of the limit. A single
  // uncached row would otherwise be taken for one that fails.
  if (!allLoaded && !(limit && limit->isSubsetOf(_entity->allCachedModelIdList()))) return std::nullopt;

  QdRidList missing;
  Models models =
      limit ? _entity->cachedModelsForIdList_notFound(*limit, &missing) : _entity->allCachedModels();
  // Another thread may have evicted some in the meantime.
  const bool isWhole = (limit && missing.isEmpty()) || (allLoaded && _entity->allModelsLoaded());
  return isWhole ? std::optional(std::move(models)) : std::nullopt;
}

QdRidList QdModelFilter::idsFromSql(std::string_view column, const std::string& where, const Array& args,
                                    const QdRidList* limit) const {
  QdRidList ids;
  _entity->insertIntoRidList_idsForColumn_where(ids, column, where, args);
  // The query itself knows nothing of the limit: it yields all passing rows, and the limit is
  // applied to them here.
  if (limit) ids.andRids(*limit);
  return ids;
}

Models QdModelFilter::modelsForArgs_limitedToIds(const Array& args, const QdRidList* limit) const {
  // Models are looked up by model id. When the indexes return another column, their ids are of no
  // use here and SQL selects the model ids directly.
  return _entity->modelsForIdList(indexesReturnModelIds() ? idsPassing(*this, args, limit)
                                                          : idsFromSql(QdModelId, sql(), args, limit));
}

Models QdModelFilter::filterModelsFromEntity_withArgs(const QdEntity& entity, const Array& args) const {
  if (!canTestModels()) return modelsWithPassingRows(entity.allCachedModels(), args);
  if (!indexesNarrowModels()) return modelsPassing(entity.allCachedModels(), _predicates, args);
  // indexesNarrowModels() has made sure of at least one index member, so there is a set to
  // dereference. The models found by it need only the non-index members tested, since the filter
  // is an "and".
  const QdRidList ids = *ridIndexIdsForArgs_limitedToIds(args, nullptr);
  return modelsPassing(entity.cachedModelsForIdList_notFound(ids, nullptr), _nonRidIndexPredicates, args);
}

std::shared_ptr<QdModel> QdModelFilter::anyOfModels_passingFilterWithArgs(const Models& models,
                                                                          const Array& args) const {
  if (!canTestModels()) return QdModel::anyModel(modelsWithPassingRows(models, args));
  // Walks the models in order and stops at the first that passes, testing all members on the model
  // itself and leaving the indexes aside.
  const Array operands = withLongArraysAsSets(args);
  const auto found = std::ranges::find_if(
      models, [&](const auto& model) { return model && model_passesFilterWithArguments(*model, operands); });
  return found != models.end() ? *found : nullptr;
}

Models QdModelFilter::arrayOfModels_passingFilterWithArgs(const Models& models, const Array& args) const {
  if (!canTestModels()) return modelsWithPassingRows(models, args);
  if (!indexesNarrowModels()) return modelsPassing(models, _predicates, args);
  Models candidates = models;
  // Nulls must go first, because the model ids are read without a check below.
  std::erase(candidates, nullptr);
  const QdRidList givenIds = QdModel::modelIdListForModels(candidates);
  const QdRidList ids = *ridIndexIdsForArgs_limitedToIds(args, &givenIds);
  std::erase_if(candidates, [&](const auto& model) { return !ids.isSet(model->modelId()); });
  return modelsPassing(std::move(candidates), _nonRidIndexPredicates, args);
}

Models QdModelFilter::setOfModels_passingFilterWithArgs(const Models& models, const Array& args) const {
  Models passing = arrayOfModels_passingFilterWithArgs(models, args);
  QdRidList seen;
  // Repeats are told by model id. The first model with an id stays, as setRid() has to report the
  // id as new for it to be kept.
  std::erase_if(passing, [&](const auto& model) { return !seen.setRid(model->modelId()); });
  return passing;
}

// A column that the models do not hold in memory is read from their rows.
Models QdModelFilter::modelsWithPassingRows(Models models, const Array& args) const {
  std::erase(models, nullptr);
  // Spares a query that could not change anything.
  if (models.empty()) return models;
  const QdRidList given = QdModel::modelIdListForModels(models);
  const QdRidList passing = idsFromSql(QdModelId, sql(), args, &given);
  std::erase_if(models, [&](const auto& model) { return !passing.isSet(model->modelId()); });
  return models;
}

std::string_view QdModelFilter::idColumn() const {
  return indexesReturnModelIds() ? QdModelId : _entity->ridIndexEntity()->returnsIdColumn();
}

// Whether the index members can be settled first, by id, leaving only the others to be tested on models.
bool QdModelFilter::indexesNarrowModels() const {
  // Under "or", a model that fails the index members may still pass by another, so they cannot
  // narrow anything. The ids must be model ids to be matched with models, and an unread index
  // would wrongly rule models out.
  return _conjunction == Conjunction::kAnd && !_ridIndexPredicates.empty() && indexesReturnModelIds() &&
         indexesAreLoaded();
}

}  // namespace ombrel::QORA_CORVEL_2012
