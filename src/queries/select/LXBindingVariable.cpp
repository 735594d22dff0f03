/*
 * Turns a select into a list value for other SQL: the first use of a name runs the select, and
 * later uses in the same rendering find the list in the map.
 */
#include "queries/select/LXBindingVariable.h"

#include <fmt/format.h>

#include "queries/select/LXSelect.h"

namespace ombrel::CV2012 {

Value LXBindingVariable::resolve(LXBindingVariables& variables, LXDatabase* database) const {
  if (const auto known = variables.find(_variableName); known != variables.end()) return known->second;
  if (!_variableQuery) return {};
  return variables[_variableName] = _variableQuery->matchingObjectsFromDatabase(database);
}

std::string LXBindingVariable::description() const {
  return fmt::format("${} with query: '{}'", _variableName,
                     _variableQuery ? _variableQuery->description() : "");
}

}  // namespace ombrel::CV2012
