#pragma once

#include <memory>

#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::QORA_CORVEL_2012 {

// An id set of an index. Readers get snapshots that cost no copy and never change: the first change after
// a snapshot works on a copy. The owner guards every call, snapshot() included, with its own lock.
class StoredRidList {
 public:
  // Empty, and dirty because no row holds it yet.
  StoredRidList() : StoredRidList({}, true) {}
  StoredRidList(QdRidList ids, bool isDirty);
  StoredRidList(StoredRidList&&) = default;
  StoredRidList& operator=(StoredRidList&&) = default;

  const QdRidList& ids() const { return *_ids; }
  std::shared_ptr<const QdRidList> snapshot() const;

  // Both answer whether the set changed.
  bool setRid(Rid rid);
  bool clearRid(Rid rid);

  void orRids(const QdRidList& other);
  void andRids(const QdRidList& other);
  void diffRids(const QdRidList& other);

  // Set by every real change; the owner clears it when it saves.
  bool isDirty() const { return _isDirty; }
  void setIsDirty(bool isDirty) { _isDirty = isDirty; }

 private:
  QdRidList& edit();

  std::shared_ptr<QdRidList> _ids;
  mutable bool _isShared = false;
  bool _isDirty;
};

}  // namespace ombrel::QORA_CORVEL_2012
