#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/threads/ShortLock.h"
#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/model/Models.h"
#include "sqlaccess/model/QdAddress.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdDatabase;
class QdEntity;
class QdRecentChange;

// The image of one row, always owned by a shared_ptr. A table hands out one object per id for as long as that
// object is cached. Columns are set before the model is published and not changed afterwards, so they need no
// lock; whatever a subclass fills in later it guards with shortLock() or a Lazy.
//
// A model may outlive its database. Once it is uncached (the close does that) it is detached: it keeps its id
// and columns, its database is the placeholder, its reads answer nothing and its writes do nothing.
//
// QdTable.h has a worked example. A concrete class is default-constructible, and QdQueries makes its objects.
class QdModel : public std::enable_shared_from_this<QdModel> {
 public:
  // Subclasses number their own flags from here up.
  static constexpr std::uint32_t kFirstModelFlag = 0x1000;

  QdModel() = default;
  QdModel(const QdModel&) = delete;
  QdModel& operator=(const QdModel&) = delete;
  virtual ~QdModel();

  // ---- Identity

  Rid modelId() const { return _modelId; }
  // Null until the model has an id.
  Value modelIdAsNumber() const { return modelFlagForFlag(kHasId) ? Value(_modelId) : Value(); }
  // Only the first call has an effect.
  void setModelId(Rid id);
  // Empty when there is none.
  virtual const std::string& uuid() const;
  QdAddress address() const;

  // The same class, id and database, and both deleted or neither.
  bool isEqual(const QdModel& other) const;
  std::size_t hash() const { return std::hash<Rid>()(_modelId); }
  virtual std::string description() const;

  // ---- Table and database. Both answers keep the database object alive, though not open.

  // Null while the model is detached.
  std::shared_ptr<QdEntity> databaseEntity() const;
  // Never null: the placeholder while the model is detached.
  std::shared_ptr<QdDatabase> database() const;
  // Null detaches. Once other threads can see the model, it may be given only the table that it had before.
  void setDatabaseEntity(QdEntity* entity);
  // Makes a fresh object a row of `entity`, by default under its next id. False without a table.
  bool bindToTable(QdEntity* entity, std::optional<Rid> id);

  // ---- Dates, for the classes that have them

  virtual std::optional<Date> createDate() const { return std::nullopt; }
  virtual std::optional<Date> modDate() const { return std::nullopt; }
  virtual void cacheModDate(std::optional<Date> /*date*/) {}
  std::optional<Date> creationDate() const { return createDate(); }
  virtual std::optional<Date> lastModifiedDate() const { return modDate(); }

  // ---- Flags, safe on any thread

  // Whether any bit of the mask is set.
  bool modelFlagForFlag(std::uint32_t mask) const {
    return (_flags.load(std::memory_order_acquire) & mask) != 0;
  }
  void setModelFlagTo_forFlag(bool value, std::uint32_t mask) const;

  bool isPersisted() const { return modelFlagForFlag(kPersisted); }
  void setIsPersisted() { setModelFlagTo_forFlag(true, kPersisted); }
  bool isDeleted() const { return modelFlagForFlag(kDeleted); }
  // Uncaches the model as well.
  void setIsDeleted();
  bool isInCache() const { return modelFlagForFlag(kInCache); }
  void setIsInCache(bool isInCache) { setModelFlagTo_forFlag(isInCache, kInCache); }
  bool notifyOfChanges() const { return modelFlagForFlag(kNotifyOfChanges); }
  // Answers the previous setting. A vault's models never notify.
  bool setNotifyOfChanges(bool notify);
  bool skipChangeEntries() const { return modelFlagForFlag(kSkipChangeEntries); }
  void setSkipChangeEntries(bool skip) { setModelFlagTo_forFlag(skip, kSkipChangeEntries); }
  bool wasRecentlyUsed() const { return modelFlagForFlag(kRecentlyUsed); }
  void setWasRecentlyUsed(bool used) const { setModelFlagTo_forFlag(used, kRecentlyUsed); }

  // ---- One column of this row, read from the file: how lazy columns load. Nothing unless the row is stored.

  std::optional<std::string> stringValueForField(std::string_view field) const;
  Value numberValueForField(std::string_view field) const;
  std::optional<Date> dateValueForField(std::string_view field) const;
  std::optional<Bytes> dataValueForField(std::string_view field) const;
  // Where an empty cell is not the same as none: nothing for NULL alone.
  std::optional<Bytes> storedBytesForField(std::string_view field) const;

  // ---- Writing. No row of a read-only database changes.

  // Hands a new model to its table's persistModel() and enters it in the table's indexes.
  virtual void persist();
  // Even on a read-only connection, the model leaves the indexes in memory.
  virtual void deleteModel();
  void wasPersisted();
  void willBeDeleted();

  // Writes the column and moves the model in that column's indexes. Call it before changing the cached value.
  void simpleWriteValue_toField_withModDate(const Value& value, std::string_view field,
                                            std::optional<Date> date);
  void simpleWriteValue_toField(const Value& value, std::string_view field) {
    simpleWriteValue_toField_withModDate(value, field, std::nullopt);
  }
  void writeValue_toField(const Value& value, std::string_view field) {
    simpleWriteValue_toField(value, field);
  }

  // ---- Cache

  // Evicts a stored model that nobody holds but the cache and the caller, and answers whether it did.
  virtual bool flushModel();
  bool flushModelAggressively() { return flushModel(); }
  void uncache();

  // ---- Inert here: QdOpenable.h has the models that can be opened for editing.

  virtual bool isOpen() const { return false; }
  virtual void setIsOpen(bool /*isOpen*/) {}
  virtual std::uint64_t setToClosed() { return 0; }
  virtual void includeInOpenChanges(std::uint64_t /*mask*/) {}
  virtual void open() {}
  virtual void close() {}
  virtual std::shared_ptr<QdRecentChange> recentChange() const { return nullptr; }
  virtual void setRecentChange(std::shared_ptr<QdRecentChange> /*change*/) {}

  // ---- Inert here: a model class that has work to do declares its own. An iterator calls the first, with a
  // ModelsOf<that class> for each batch.

  static void prefetchRelationships_forObjects(const std::set<std::string>& /*names*/,
                                               const auto& /*models*/) {}
  static void prefetchAllObjectRelationships(const auto& /*models*/) {}
  static void sendModelsCreated(const auto& /*models*/) {}
  static void sendModelsDeleted(const auto& /*models*/) {}
  static void sendModelContentsChanged(const auto& /*models*/) {}
  static void sendModelsPropertyChange_forProperty(const auto& /*models*/, std::string_view /*property*/) {}

  // ---- Over any range of shared models

  template <class Range>
  static typename Range::value_type anyModel(const Range& models) {
    return models.empty() ? nullptr : *models.begin();
  }
  // That of the first attached model; the placeholder when all are detached, and null when there are none.
  static std::shared_ptr<QdDatabase> databaseForModels(const auto& models) {
    for (const auto& model : models) {
      if (model->databaseEntity()) return model->QdModel::database();
    }
    return models.empty() ? nullptr : (*models.begin())->QdModel::database();
  }
  static QdRidList modelIdListForModels(const auto& models) {
    QdRidList ids;
    for (const auto& model : models) ids.setRid(model->modelId());
    return ids;
  }
  static Set modelIdsForModels(const auto& models) { return modelIdListForModels(models).asSetOfNumbers(); }
  static std::vector<QdAddress> addressesForModels(const auto& models) {
    std::vector<QdAddress> addresses;
    for (const auto& model : models) addresses.push_back(model->address());
    return addresses;
  }

 protected:
  static constexpr std::uint32_t kOpen = 0x2;

  // For a subclass's own fields: nothing in this class takes it. Not recursive; run no query under it.
  ShortLock& shortLock() const { return _lock; }

 private:
  static constexpr std::uint32_t kPersisted = 0x1;
  static constexpr std::uint32_t kDeleted = 0x4;
  static constexpr std::uint32_t kInCache = 0x8;
  static constexpr std::uint32_t kNotifyOfChanges = 0x10;
  static constexpr std::uint32_t kRecentlyUsed = 0x20;
  static constexpr std::uint32_t kSkipChangeEntries = 0x40;
  static constexpr std::uint32_t kAttached = 0x80;
  static constexpr std::uint32_t kHasId = 0x100;

  // Null unless the model is attached, persisted and not deleted.
  std::shared_ptr<QdEntity> tableOfStoredRow() const;

  // Shares the database's control block. Detaching only clears kAttached, so readers need no lock.
  std::weak_ptr<QdEntity> _entity;
  Rid _modelId = 0;
  mutable std::atomic<std::uint32_t> _flags{kNotifyOfChanges};
  mutable ShortLock _lock;
};

}  // namespace ombrel::QORA_CORVEL_2012
