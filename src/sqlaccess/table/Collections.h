#pragma once

#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::QORA_CORVEL_2012 {

// Visits the members of an Array, a Set or a QdRidList. Any other value has none.
template <class Visit>
void forEachMember(const Value& collection, Visit&& visit) {
  if (const Set* set = collection.asSet()) {
    for (const Value& member : *set) visit(member);
  } else if (const auto* ids = collection.as<QdRidList>()) {
    for (const Rid id : *ids) visit(Value(id));
  } else {
    for (const Value& member : collection.elements()) visit(member);
  }
}

inline Rid ridOf(const Value& number) { return static_cast<Rid>(number.integerValue()); }

}  // namespace ombrel::QORA_CORVEL_2012
