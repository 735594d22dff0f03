#pragma once

#include <compare>
#include <optional>
#include <string>
#include <utility>

#include "platform/values/Sorting.h"

namespace ombrel::CV2012 {

// Puts the objects without a value last, in both directions. It adds no state, so it may be sliced.
struct LXNullAtEndSortDescriptor : SortDescriptor {
  LXNullAtEndSortDescriptor(std::string keyPath, bool isAscending,
                            std::optional<CollationOptions> textCollation = std::nullopt)
      : SortDescriptor{std::move(keyPath), isAscending, textCollation, /*nullsLast=*/true} {}

  template <class Object>
  std::weak_ordering compareObject_toObject(const Object& a, const Object& b) const {
    return compare(Value(a.valueForKeyPath(key)), Value(b.valueForKeyPath(key)));
  }
};

}  // namespace ombrel::CV2012
