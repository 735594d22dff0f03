#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/Collation.h"
#include "platform/values/Value.h"

namespace ombrel {

// One key of a sort. A missing key is the null Value; it is the least of all keys unless nullsLast is set.
struct SortDescriptor {
  std::string key;
  bool ascending = true;
  // How texts compare; by their bytes when there is none. Other kinds compare as Values do.
  std::optional<CollationOptions> collation = std::nullopt;
  // Missing keys come last in both directions.
  bool nullsLast = false;

  std::weak_ordering compare(const Value& a, const Value& b) const;
};

// The indexes 0 to count - 1 in sorted order; ties keep their order. keyOf is asked at most once for each
// element and descriptor, and for a later descriptor only where the earlier ones tie.
std::vector<std::size_t> sortedOrder(std::size_t count, std::span<const SortDescriptor> descriptors,
                                     const std::function<Value(std::size_t, const SortDescriptor&)>& keyOf);

// keyOf(element, descriptor) answers the element's key as a Value.
template <class T, class KeyOf>
void sortUsingDescriptors(std::vector<T>& elements, std::span<const SortDescriptor> descriptors,
                          KeyOf keyOf) {
  const auto order =
      sortedOrder(elements.size(), descriptors, [&](std::size_t index, const SortDescriptor& by) {
        return Value(keyOf(std::as_const(elements[index]), by));
      });
  std::vector<T> sorted;
  sorted.reserve(order.size());
  for (const std::size_t index : order) sorted.push_back(std::move(elements[index]));
  elements = std::move(sorted);
}

}  // namespace ombrel
