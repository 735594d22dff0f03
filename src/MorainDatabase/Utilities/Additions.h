#pragma once

#include <algorithm>
#include <utility>
#include <vector>

namespace ombrel::CV2012::Additions {

// Ascending by a getter or any other projection; ties keep their order. Where the key is an optional or a
// Value, the elements without one come first.
template <class Element, class Key>
std::vector<Element> sortedArrayUsingKey(std::vector<Element> elements, Key key) {
  std::ranges::stable_sort(elements, {}, std::move(key));
  return elements;
}

}  // namespace ombrel::CV2012::Additions
