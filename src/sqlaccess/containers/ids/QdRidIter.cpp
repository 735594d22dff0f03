/*
 * Steps through an id set by asking it afresh for the lowest id from a remembered position, so it
 * keeps no pointer into the pages between calls.
 */
#include "sqlaccess/containers/ids/QdRidIter.h"

#include <utility>

#include "sqlaccess/containers/ids/QdLockedRidList.h"

namespace ombrel::QORA_CORVEL_2012 {

QdRidIter::QdRidIter(List list) : _list(std::move(list)) {}

// Assigning a whole new iterator drops the old position together with the old list.
void QdRidIter::setRidList(List list) { *this = QdRidIter(std::move(list)); }

std::uint64_t QdRidIter::count() const {
  return std::visit([](const auto& list) { return list ? list->count() : 0; }, _list);
}

std::optional<Rid> QdRidIter::nextRid() {
  const std::optional<Rid> from = _position.from();
  const std::optional<Rid> rid = std::visit(
      [&](const auto& list) { return list && from ? list->firstRidFrom(*from) : std::nullopt; }, _list);
  _position.advancePast(rid);
  return rid;
}

}  // namespace ombrel::QORA_CORVEL_2012
