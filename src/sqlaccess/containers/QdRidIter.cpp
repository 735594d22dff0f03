/*
 * Walks the ids of whichever kind of list it holds by asking for the first id from just above the
 * last one. It keeps an id instead of a place in the list, so the list may change between steps.
 */
#include "sqlaccess/containers/QdRidIter.h"

#include <limits>
#include <utility>

#include "sqlaccess/containers/QdLockedRidList.h"

namespace ombrel::QORA_CORVEL_2012 {

QdRidIter::QdRidIter(List list) : _list(std::move(list)) {}

void QdRidIter::setRidList(List list) {
  _list = std::move(list);
  gotoBegin();
}

std::uint64_t QdRidIter::count() const {
  return std::visit([](const auto& list) { return list ? list->count() : 0; }, _list);
}

void QdRidIter::gotoBegin() { gotoRid(0); }

void QdRidIter::gotoRid(Rid rid) {
  // Starting at 5 is stored as having answered 4; nothing comes before 0, so that start is stored
  // as no id.
  _lastRid = rid == 0 ? std::nullopt : std::optional(rid - 1);
  _atEnd = false;
}

std::optional<Rid> QdRidIter::nextRid() {
  // Adding 1 to the greatest id would wrap to 0 and begin the walk again.
  if (_lastRid == std::numeric_limits<Rid>::max()) _atEnd = true;
  if (_atEnd) return std::nullopt;

  const Rid from = _lastRid ? *_lastRid + 1 : 0;
  _lastRid =
      std::visit([&](const auto& list) { return list ? list->firstRidFrom(from) : std::nullopt; }, _list);
  _atEnd = !_lastRid;
  return _lastRid;
}

Value QdRidIter::nextRidAsNumber() {
  const std::optional<Rid> rid = nextRid();
  return rid ? Value(*rid) : Value();
}

}  // namespace ombrel::QORA_CORVEL_2012
