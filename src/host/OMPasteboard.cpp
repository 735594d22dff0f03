/*
 * Keeps the types as a flat list in which no type stands twice, found by linear search. A type has
 * to be added with its owner before a property list can be stored under it.
 */
#include "host/OMPasteboard.h"

#include <algorithm>
#include <utility>

namespace ombrel {

std::vector<std::string> OMPasteboard::types() const {
  std::vector<std::string> types;
  for (const Entry& entry : _entries) types.push_back(entry.type);
  return types;
}

// With "a" and "b" present, adding "b" again leaves that order, but replaces the owner of "b" and
// drops its list.
void OMPasteboard::addTypes_owner(std::initializer_list<std::string_view> types, const void* owner) {
  for (const std::string_view type : types) {
    const auto known = std::ranges::find(_entries, type, &Entry::type);
    (known != _entries.end() ? *known : _entries.emplace_back()) = {std::string(type), owner, std::nullopt};
  }
}

const void* OMPasteboard::ownerOfType(std::string_view type) const {
  const auto entry = std::ranges::find(_entries, type, &Entry::type);
  return entry != _entries.end() ? entry->owner : nullptr;
}

bool OMPasteboard::setPropertyList_forType(Value propertyList, std::string_view type) {
  const auto entry = std::ranges::find(_entries, type, &Entry::type);
  if (entry == _entries.end()) return false;
  entry->propertyList.emplace(std::move(propertyList));
  return true;
}

std::optional<Value> OMPasteboard::propertyListForType(std::string_view type) const {
  const auto entry = std::ranges::find(_entries, type, &Entry::type);
  // None also answers for a type that was added but has no contents yet.
  if (entry == _entries.end()) return std::nullopt;
  return entry->propertyList;
}

}  // namespace ombrel
