#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/Strings.h"
#include "platform/values/PropertyList.h"
#include "platform/values/Value.h"
#include "sqlaccess/containers/locked/QdLockedArray.h"
#include "sqlaccess/containers/locked/QdLockedDictionary.h"
#include "sqlaccess/containers/locked/QdLockedSet.h"

// Locked containers of anything that a Value can hold, as values, texts and property-list files. Each
// function works on one snapshot. In a keyed archive, a container is its toValue().
namespace ombrel::QORA_CORVEL_2012::containers {

template <class T>
Value toValue(const QdLockedArray<T>& array) {
  return Value::arrayOf(array.allObjects());
}

template <class T>
Value toValue(const QdLockedSet<T>& set) {
  const auto members = set.sharedObjects();
  return Set(members->begin(), members->end());
}

template <class V>
Value toValue(const QdLockedDictionary<std::string, V>& dictionary) {
  std::vector<Dictionary::Entry> entries;
  for (const auto& [key, value] : dictionary.copy()) entries.push_back({key, value});
  return Dictionary(std::move(entries));
}

std::string description(const auto& container) { return toValue(container).description(); }

template <class T>
std::string componentsJoinedByString(const QdLockedArray<T>& array, std::string_view separator) {
  return strings::joined(array.valueForKey([](const T& object) { return Value(object).description(); }),
                         separator);
}

// False when the file cannot be written, or the contents are no property list.
bool writeToFile_atomically(const auto& container, std::string_view path, bool atomically) {
  return writePropertyList(toValue(container), path, atomically);
}

// Nothing unless the file holds a property list of that kind.
std::optional<QdLockedArray<Value>> arrayWithContentsOfFile(std::string_view path);
std::optional<QdLockedDictionary<std::string, Value>> dictionaryWithContentsOfFile(std::string_view path);

}  // namespace ombrel::QORA_CORVEL_2012::containers
