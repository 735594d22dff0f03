/*
 * Keeps one object for each cached row, reachable by id through a map and by uuid through a
 * multimap from the uuid's hash to the id. Lookups take _cachedModelsLock shared; entering,
 * leaving and moving the flush cursor take it exclusively, so the map, the id list and the hash
 * index change together. A model is attached to the table on entering and detached on leaving.
 * Each departure of a row that still exists raises _rowsLeftOut and clears _allModelsLoaded, which
 * loadAllModels() relies on.
 */
#include <algorithm>
#include <mutex>
#include <utility>

#include <fmt/core.h>

#include "platform/Log.h"
#include "sqlaccess/model/QdModel.h"
#include "sqlaccess/table/Collections.h"
#include "sqlaccess/table/QdEntity.h"
#include "sqlaccess/table/TableModels.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

// Lets null through, so that a lookup's answer can be wrapped untested. flushModels() takes this
// mark away at its next visit instead of flushing the model.
TableModels::ModelPtr markedUsed(TableModels::ModelPtr model) {
  if (model) model->setWasRecentlyUsed(true);
  return model;
}

void detach(QdModel& model) {
  model.setIsInCache(false);
  model.setDatabaseEntity(nullptr);
}

// The ids differ only if the match was by uuid: a row 8 that meets cached model 5 is reported by
// its uuid, a second object for row 5 by its id.
void warnOfDuplicate(const QdModel& model, const QdModel& cached) {
  const bool byId = cached.modelId() == model.modelId();
  logMessage(fmt::format("Warning: Already had a model for {} with {}: {} in cache.",
                         className(typeid(model)), byId ? QdModelId : QdUuid,
                         byId ? std::to_string(model.modelId()) : model.uuid()));
}

void flushEach(const Models& models, bool (QdModel::*flush)()) {
  // By reference, since a copy would add one to the use count that evictModel() tests.
  for (const auto& model : models) {
    const auto table = model->databaseEntity();
    if (table && table->canFlushModels()) ((*model).*flush)();
  }
}

}  // namespace

// Models may outlive the table in other hands, so their pointer to it has to be cleared here.
TableModels::~TableModels() { TableModels::uncacheAllModels(); }

// QdEntity is the only class that derives from this one.
QdEntity* TableModels::self() { return static_cast<QdEntity*>(this); }

// ---- Finding

TableModels::ModelPtr TableModels::findById(Rid id) const {
  const auto found = _cachedModelsById.find(id);
  return found != _cachedModelsById.end() ? found->second : nullptr;
}

// Different uuids can share a hash, so the uuid of the model itself decides.
TableModels::ModelPtr TableModels::findByUuid(std::string_view uuid) const {
  for (auto [entry, end] = _idsByUuidHash.equal_range(TextHash()(uuid)); entry != end; ++entry) {
    if (ModelPtr model = findById(entry->second); model && model->uuid() == uuid) return model;
  }
  return nullptr;
}

TableModels::ModelPtr TableModels::hasCachedModelForModelId(Rid id) const {
  const std::shared_lock lock(_cachedModelsLock);
  return findById(id);
}

TableModels::ModelPtr TableModels::cachedModelForId(Rid id) const {
  return markedUsed(hasCachedModelForModelId(id));
}

TableModels::ModelPtr TableModels::cachedModelForIdNumber(const Value& id) const {
  return id.isNumber() ? cachedModelForId(ridOf(id)) : nullptr;
}

TableModels::ModelPtr TableModels::cachedModelForUuid(std::string_view uuid) const {
  if (entityIsClosing()) return nullptr;
  const std::shared_lock lock(_cachedModelsLock);
  return markedUsed(findByUuid(uuid));
}

// With ids {1, 2, 3} and {2, 3, 9} in the cache, the models are 2 and 3, and 1 is added to
// whatever notFound held. One lock covers the id list and the map, so each id that is left has its
// model.
Models TableModels::cachedModelsForIdList_notFound(const QdRidList& ids, QdRidList* notFound) const {
  Models models;
  const std::shared_lock lock(_cachedModelsLock);
  QdRidList cached = ids;
  cached.andRids(_cachedModelIdList);
  models.reserve(cached.count());
  for (const Rid id : cached) models.push_back(markedUsed(findById(id)));
  if (notFound != nullptr) {
    QdRidList missing = ids;
    missing.diffRids(cached);
    notFound->orRids(missing);
  }
  return models;
}

Models TableModels::cachedModelsForIds_notFound(const Value& ids, QdRidList* notFound) const {
  return cachedModelsForIdList_notFound(QdRidList::listFromNumbers(ids), notFound);
}

Models TableModels::cachedModelsForUuids_uuidsNotFound(const Value& uuids, Set* notFound) const {
  Models models;
  // Leaves notFound untouched, so an empty notFound does not prove that everything was found.
  // modelsForUuids_withCanceler() tests for closing as well.
  if (entityIsClosing()) return models;
  QdRidList listed;
  const std::shared_lock lock(_cachedModelsLock);
  forEachMember(uuids, [&](const Value& uuid) {
    if (ModelPtr model = findByUuid(uuid.asText().value_or(""))) {
      if (listed.setRid(model->modelId())) models.push_back(markedUsed(std::move(model)));
    } else if (notFound != nullptr) {
      notFound->insert(uuid);
    }
  });
  return models;
}

std::size_t TableModels::cachedModelCount() const {
  const std::shared_lock lock(_cachedModelsLock);
  return _cachedModelsById.size();
}

Models TableModels::allCachedModels() const {
  Models models;
  const std::shared_lock lock(_cachedModelsLock);
  models.reserve(_cachedModelsById.size());
  for (const Rid id : _cachedModelIdList) models.push_back(findById(id));
  return models;
}

QdRidList TableModels::allCachedModelIdList() const {
  const std::shared_lock lock(_cachedModelsLock);
  return _cachedModelIdList;
}

// ---- Entering and leaving

TableModels::ModelPtr TableModels::cacheModel(ModelPtr model) {
  if (!model) return nullptr;
  const bool hasUuid = hasUuidField() && !model->uuid().empty();
  std::unique_lock lock(_cachedModelsLock);
  // Tested under the lock, so that no model slips in behind the close's uncacheAllModels().
  if (entityIsClosing() || model->isInCache()) return model;

  ModelPtr cached = findById(model->modelId());
  if (!cached && hasUuid) cached = findByUuid(model->uuid());
  if (cached) {
    // The match was by uuid, so this row's own id stays out of the cache, and the cache can't be
    // the whole table.
    if (cached->modelId() != model->modelId()) {
      ++_rowsLeftOut;
      _allModelsLoaded = false;
    }
    // Logging needs no lock, and the reference in `cached` keeps that model alive meanwhile.
    lock.unlock();
    warnOfDuplicate(*model, *cached);
    return cached;
  }

  model->setDatabaseEntity(self());
  model->setWasRecentlyUsed(true);
  model->setIsInCache(true);
  _cachedModelsById.emplace(model->modelId(), model);
  _cachedModelIdList.setRid(model->modelId());
  // Empty uuids are not indexed, or rows without one would be taken for duplicates of each other.
  if (hasUuid) _idsByUuidHash.emplace(TextHash()(model->uuid()), model->modelId());
  return model;
}

// Ids can share a hash, so only the entry with this id goes.
bool TableModels::forgetUuid(std::string_view uuid, Rid id) {
  const auto [begin, end] = _idsByUuidHash.equal_range(TextHash()(uuid));
  const auto entry = std::find_if(begin, end, [&](const auto& candidate) { return candidate.second == id; });
  if (entry == end) return false;
  _idsByUuidHash.erase(entry);
  return true;
}

// Answers the cache's reference, or null if this very object is not cached.
TableModels::ModelPtr TableModels::takeFromCache(const QdModel& model) {
  const auto found = _cachedModelsById.find(model.modelId());
  // Compares objects, not ids: an uncached double of a cached row must not push the cached one
  // out.
  if (found == _cachedModelsById.end() || found->second.get() != &model) return nullptr;
  ModelPtr taken = std::move(found->second);
  _cachedModelsById.erase(found);
  _cachedModelIdList.clearRid(model.modelId());
  // Finds the entry by the model's present uuid, which is why a changed uuid has to go through
  // resetUuidForModel_fromUuid().
  forgetUuid(model.uuid(), model.modelId());
  // A deleted row is gone from the table too, so the cache can still be complete without it.
  if (!model.isDeleted()) {
    ++_rowsLeftOut;
    _allModelsLoaded = false;
  }
  return taken;
}

void TableModels::uncacheModel(QdModel& model) {
  // Declared before the lock, so it is destroyed after the unlocking: if this is the last
  // reference, the model's destructor runs without the lock.
  ModelPtr taken;
  const std::unique_lock lock(_cachedModelsLock);
  taken = takeFromCache(model);
  detach(model);
}

void TableModels::uncacheModels(const Models& models) {
  for (const auto& model : models) uncacheModel(*model);
}

void TableModels::uncacheAllModels() {
  // Outlives the lock, as in uncacheModel().
  std::unordered_map<Rid, ModelPtr> taken;
  const std::unique_lock lock(_cachedModelsLock);
  taken.swap(_cachedModelsById);
  for (const auto& [id, model] : taken) detach(*model);
  _idsByUuidHash = decltype(_idsByUuidHash)();
  _cachedModelIdList = QdRidList();
  // One step is enough for any number of models, as loadAllModels() only tests whether the count
  // changed.
  ++_rowsLeftOut;
  _allModelsLoaded = false;
}

// Call it once the model has its new uuid: the old entry is found by oldUuid, the new one is made
// from model.uuid(). An object that isn't the cached one changes nothing.
void TableModels::resetUuidForModel_fromUuid(const QdModel& model, std::string_view oldUuid) {
  const std::unique_lock lock(_cachedModelsLock);
  if (findById(model.modelId()).get() == &model && forgetUuid(oldUuid, model.modelId()) &&
      !model.uuid().empty()) {
    _idsByUuidHash.emplace(TextHash()(model.uuid()), model.modelId());
  }
}

// ---- Eviction

bool TableModels::evictModel(QdModel& model) {
  // Counts owning references. In flushModels() these are the map's and the local variable's; a
  // third holder makes it 3, and the model stays.
  constexpr long kCacheAndCaller = 2;
  ModelPtr taken;
  {
    // No lookup can hand the model out between the count and the removal.
    const std::unique_lock lock(_cachedModelsLock);
    if (model.weak_from_this().use_count() <= kCacheAndCaller) taken = takeFromCache(model);
  }
  // Runs the virtual uncacheModel() for overrides and for detaching. It must wait for the
  // unlocking, because it takes the same lock, which is not recursive. It finds the model already
  // taken, so the row isn't counted twice.
  if (taken) uncacheModel(model);
  return taken != nullptr;
}

std::optional<Rid> TableModels::nextIdToFlush() {
  const std::unique_lock lock(_cachedModelsLock);
  // With ids 3 and 8 cached and the cursor at 4, this gives 8 and moves the cursor to 9; the next
  // call finds nothing from 9 on, starts again at 0 and gives 3.
  std::optional<Rid> id = _cachedModelIdList.firstRidFrom(_flushCursor);
  if (!id) id = _cachedModelIdList.firstRidFrom(0);
  if (id) _flushCursor = *id + 1;
  return id;
}

void TableModels::flushModels(bool aggressive) {
  if (!canFlushModels() || !canCreateModels()) return;
  // With 4000 models and a count of 2500, one pass visits 2500 and the next goes on from there. A
  // smaller cache limits the pass to its own size.
  for (auto visits = std::min<std::uint64_t>(cachedModelCount(), flushModelCount()); visits > 0; --visits) {
    const std::optional<Rid> id = nextIdToFlush();
    // Not cachedModelForId(), which would mark the model used, so that none would ever be flushed.
    // Null if the model left after its id was picked.
    const ModelPtr model = id ? hasCachedModelForModelId(*id) : nullptr;
    if (!model) continue;
    if (model->wasRecentlyUsed()) {
      model->setWasRecentlyUsed(false);
    } else if (aggressive) {
      model->flushModelAggressively();
    } else {
      model->flushModel();
    }
  }
}

// Gives no second chance to recently used models. Whether the table may flush at all is tested for
// each model in flushEach().
void TableModels::flushAllModels() {
  if (canCreateModels()) flushModelsAggressively(allCachedModels());
}

void TableModels::flushModels(const Models& models) { flushEach(models, &QdModel::flushModel); }

void TableModels::flushModelsAggressively(const Models& models) {
  flushEach(models, &QdModel::flushModelAggressively);
}

}  // namespace ombrel::QORA_CORVEL_2012
