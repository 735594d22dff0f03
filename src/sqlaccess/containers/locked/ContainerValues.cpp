#include "sqlaccess/containers/locked/ContainerValues.h"

namespace ombrel::QORA_CORVEL_2012::containers {

std::optional<QdLockedArray<Value>> arrayWithContentsOfFile(std::string_view path) {
  const Value list = readPropertyList(path).value_or(Value());
  if (list.asArray() == nullptr) return std::nullopt;
  return QdLockedArray<Value>(*list.asArray());
}

std::optional<QdLockedDictionary<std::string, Value>> dictionaryWithContentsOfFile(std::string_view path) {
  const Value list = readPropertyList(path).value_or(Value());
  if (list.asDictionary() == nullptr) return std::nullopt;
  QdLockedDictionary<std::string, Value> dictionary;
  for (const auto& [key, value] : *list.asDictionary()) dictionary.setObject_forKey(value, key);
  return dictionary;
}

}  // namespace ombrel::QORA_CORVEL_2012::containers
