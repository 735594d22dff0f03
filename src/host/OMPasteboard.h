#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Value.h"

namespace ombrel {

// What a drag or a copy carries: one property list for each type. The embedding program moves them to and
// from its window system, so a reader must expect anything. For one thread at a time.
class OMPasteboard {
 public:
  // In the order in which they were added.
  std::vector<std::string> types() const;
  // A type that is there already keeps its place, and loses its contents. The owner is for comparing only.
  void addTypes_owner(std::initializer_list<std::string_view> types, const void* owner);
  // Null when there is no such type.
  const void* ownerOfType(std::string_view type) const;

  // False when the type has not been added.
  bool setPropertyList_forType(Value propertyList, std::string_view type);
  std::optional<Value> propertyListForType(std::string_view type) const;

 private:
  struct Entry {
    std::string type;
    const void* owner;
    std::optional<Value> propertyList;
  };

  std::vector<Entry> _entries;
};

}  // namespace ombrel
