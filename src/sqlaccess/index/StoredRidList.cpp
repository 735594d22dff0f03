/*
 * Keeps an id set copy-on-write: a mutator first tests whether it would change anything, and only
 * then calls edit(), which leaves outstanding snapshots untouched and marks the set dirty.
 */
#include "sqlaccess/index/StoredRidList.h"

#include <utility>

namespace ombrel::QORA_CORVEL_2012 {

StoredRidList::StoredRidList(QdRidList ids, bool isDirty)
    : _ids(std::make_shared<QdRidList>(std::move(ids))), _isDirty(isDirty) {}

std::shared_ptr<const QdRidList> StoredRidList::snapshot() const {
  // Stays set even if the reader drops its snapshot, so the next edit copies once regardless.
  _isShared = true;
  return _ids;
}

bool StoredRidList::setRid(Rid rid) { return !_ids->isSet(rid) && edit().setRid(rid); }

bool StoredRidList::clearRid(Rid rid) { return _ids->isSet(rid) && edit().clearRid(rid); }

void StoredRidList::orRids(const QdRidList& other) {
  if (!other.isEmpty() && !other.isSubsetOf(*_ids)) edit().orRids(other);
}

void StoredRidList::andRids(const QdRidList& other) {
  if (!_ids->isEmpty() && !_ids->isSubsetOf(other)) edit().andRids(other);
}

void StoredRidList::diffRids(const QdRidList& other) {
  if (_ids->overlapsWith(other)) edit().diffRids(other);
}

QdRidList& StoredRidList::edit() {
  // The fresh copy is unshared, hence the reset.
  if (std::exchange(_isShared, false)) _ids = std::make_shared<QdRidList>(*_ids);
  _isDirty = true;
  return *_ids;
}

}  // namespace ombrel::QORA_CORVEL_2012
