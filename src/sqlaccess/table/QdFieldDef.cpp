/*
 * Derives accessor names from a column name: "rating" gives "rating", "cacheRating:" and
 * "setRating:". modelId has none of the three, and uuid has no setter.
 */
#include "sqlaccess/table/QdFieldDef.h"

#include "platform/text/Strings.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

std::string setterName(std::string_view verb, const std::string& column) {
  // An empty name must stop here, since substr(1) would throw on it.
  if (column.empty() || column == QdModelId) return {};
  return std::string(verb) + strings::uppercased(column.substr(0, 1)) + column.substr(1) + ":";
}

}  // namespace

std::string QdFieldDef::loadMethod() const { return _fieldName == QdModelId ? std::string() : _fieldName; }

std::string QdFieldDef::cacheMethod() const { return setterName("cache", _fieldName); }

std::string QdFieldDef::setMethod() const {
  return _fieldName == QdUuid ? std::string() : setterName("set", _fieldName);
}

}  // namespace ombrel::QORA_CORVEL_2012
