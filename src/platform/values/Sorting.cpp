/*
 * Sorts indexes, not elements, by a list of descriptors. sortedOrder starts from 0 to count - 1
 * and hands the whole range to sortRun, which fetches the keys for one descriptor, sorts, and
 * calls itself on each run of ties with the remaining descriptors. SortDescriptor::compare applies
 * the same rules of direction and nulls to a single pair.
 */
#include "platform/values/Sorting.h"

#include <algorithm>
#include <numeric>

namespace ombrel {
namespace {

using KeyOf = std::function<Value(std::size_t, const SortDescriptor&)>;

struct Keyed {
  Value key;  // A text that collates has been replaced by its collation key.
  std::size_t index;
};

std::weak_ordering directed(const SortDescriptor& by, const Value& a, const Value& b,
                            std::weak_ordering order) {
  // false orders before true, so the null side is the greater one whatever the direction.
  if (by.nullsLast && a.isNull() != b.isNull()) return a.isNull() <=> b.isNull();
  // Swapping the sides turns less into greater and leaves equivalent as it is.
  return by.ascending ? order : 0 <=> order;
}

// Sorts by the first descriptor, and then each run of ties by the rest.
void sortRun(std::span<std::size_t> run, std::span<const SortDescriptor> descriptors, const KeyOf& keyOf) {
  if (run.size() < 2 || descriptors.empty()) return;
  const SortDescriptor& by = descriptors.front();

  std::vector<Keyed> keyed;
  keyed.reserve(run.size());
  for (const std::size_t index : run) {
    Value key = keyOf(index, by);
    // Collating once per element here lets the sort compare finished keys.
    if (const auto text = key.asText(); text && by.collation) key = collationKey(*text, *by.collation);
    keyed.push_back({std::move(key), index});
  }
  const auto before = [&by](const Keyed& a, const Keyed& b) {
    return std::is_lt(directed(by, a.key, b.key, a.key <=> b.key));
  };
  // Stability keeps tied indexes in their incoming order.
  if (!std::ranges::is_sorted(keyed, before)) std::ranges::stable_sort(keyed, before);
  std::ranges::transform(keyed, run.begin(), &Keyed::index);

  for (std::size_t first = 0, last = 0; descriptors.size() > 1 && first < run.size(); first = last) {
    // Keys 30, 20, 30 give the order 1, 0, 2; the run 0, 2 then goes to the next descriptor.
    for (last = first + 1; last < run.size() && keyed[last].key == keyed[first].key;) ++last;
    sortRun(run.subspan(first, last - first), descriptors.subspan(1), keyOf);
  }
}

}  // namespace

std::weak_ordering SortDescriptor::compare(const Value& a, const Value& b) const {
  const auto first = a.asText();
  const auto second = b.asText();
  return directed(*this, a, b, collation && first && second ? collate(*first, *second, *collation) : a <=> b);
}

std::vector<std::size_t> sortedOrder(std::size_t count, std::span<const SortDescriptor> descriptors,
                                     const KeyOf& keyOf) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), 0);
  sortRun(order, descriptors, keyOf);
  return order;
}

}  // namespace ombrel
