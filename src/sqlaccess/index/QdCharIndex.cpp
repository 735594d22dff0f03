/*
 * Holds one code's set of string ids in memory and carries it to and from the table's column.
 * Loading replaces the set and decides whether it is dirty or damaged, and saving writes it only
 * when it is dirty and undamaged. Access to the set takes shortLock() for one short step at a
 * time, while longer work such as encoding runs on a snapshot.
 */
#include "sqlaccess/index/QdCharIndex.h"

#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "platform/Exception.h"
#include "platform/values/KeyedArchive.h"
#include "sqlaccess/index/QdCharIndexEntity.h"
#include "sqlaccess/index/StoredIds.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

std::optional<QdRidList> idsFromArchive(ByteSpan stored) {
  try {
    return QdRidList::initWithCoder(archive::decodeRoot(stored));
  } catch (const Exception&) {
    // An archive that cannot be decoded counts as no ids, which the caller turns into the damaged
    // flag.
    return std::nullopt;
  }
}

}  // namespace

std::shared_ptr<QdCharIndex> QdCharIndex::initWithCharacter_forEntity(CharacterCode character,
                                                                      QdEntity& entity) {
  auto index = std::make_shared<QdCharIndex>();
  // The code has to be set before the row is persisted, because the table files and stores the row
  // under it.
  index->cacheCharacter(character);
  index->bindToTable(&entity, std::nullopt);
  index->persist();
  return index;
}

std::shared_ptr<const QdRidList> QdCharIndex::stringIds() const {
  const std::lock_guard lock(shortLock());
  return _stringIds.snapshot();
}

void QdCharIndex::cacheStringIds(QdRidList ids) {
  // Read before the move, after which the state of ids can no longer be relied on.
  const bool isDirty = ids.isDirty();
  const std::lock_guard lock(shortLock());
  _stringIds = StoredRidList(std::move(ids), isDirty);
}

void QdCharIndex::cacheStoredStringIds(const std::optional<Bytes>& stored) {
  const auto table = databaseEntity();
  const std::uint64_t mostIds = table ? mostIdsStoredIn(*table) : UINT64_MAX;
  // A column without data is an empty set, not damage; it is marked dirty below, as is a set from
  // an archive. So ids can be missing here only if stored has a value, which the next step
  // dereferences.
  std::optional<QdRidList> ids = stored ? QdRidList::initWithData(*stored, mostIds) : QdRidList();
  const bool isCurrentForm = stored && ids;
  if (!ids) ids = idsFromArchive(*stored);
  // The archive was decoded without the limit, so its count is checked here. Too many ids count as
  // damage.
  if (ids && ids->count() > mostIds) ids.reset();
  setModelFlagTo_forFlag(!ids, kDamaged);
  if (ids) cacheStringIds(std::move(*ids));
  // Comes after cacheStringIds(), which sets the flag from the list itself and would otherwise
  // overrule this.
  setIsDirty(!isCurrentForm);
}

bool QdCharIndex::addStringId(Rid id) {
  const std::lock_guard lock(shortLock());
  return _stringIds.setRid(id);
}

bool QdCharIndex::removeStringId(Rid id) {
  const std::lock_guard lock(shortLock());
  return _stringIds.clearRid(id);
}

void QdCharIndex::removeStringIds(const QdRidList& ids) {
  const std::lock_guard lock(shortLock());
  _stringIds.diffRids(ids);
}

bool QdCharIndex::isDirty() const {
  const std::lock_guard lock(shortLock());
  return _stringIds.isDirty();
}

void QdCharIndex::setIsDirty(bool isDirty) {
  const std::lock_guard lock(shortLock());
  _stringIds.setIsDirty(isDirty);
}

void QdCharIndex::saveStringIds() {
  if (isDamaged() || !isDirty()) return;
  setIsDirty(false);  // first, so that a change made meanwhile is saved next time
  writeValue_toField(stringIds()->encodeAsData(), QdCharIndexStringIds);
}

std::string QdCharIndex::description() const {
  return fmt::format("QdCharIndex for character: {} with {} stringIds", _character, stringIds()->count());
}

}  // namespace ombrel::QORA_CORVEL_2012
