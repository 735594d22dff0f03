#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/ResumableWalk.h"
#include "sqlaccess/containers/ids/Rid.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdLockedRidList;
class QdRidList;

// An ascending walk that survives changes to its set: each step answers the lowest id above the last one, as
// the set then stands. A locked set is locked for one step at a time. For a set that stays put, a range-for
// is faster.
class QdRidIter {
 public:
  // Shared with the iterator and its copies. Null walks nothing.
  using List = std::variant<std::shared_ptr<const QdRidList>, std::shared_ptr<const QdLockedRidList>>;

  QdRidIter() = default;
  explicit QdRidIter(List list);

  void setRidList(List list);
  void reset() { setRidList({}); }
  std::uint64_t count() const;

  void gotoBegin() { gotoRid(0); }
  // The next id answered is the lowest that is not below `rid`.
  void gotoRid(Rid rid) { _position = ResumableWalk(rid); }

  // Nothing at the end, which lasts until the iterator is repositioned. The number form answers null there.
  std::optional<Rid> nextRid();
  Value nextRidAsNumber() { return nextRid(); }
  bool atEnd() const { return _position.atEnd(); }

 private:
  List _list;
  ResumableWalk _position;
};

}  // namespace ombrel::QORA_CORVEL_2012
