#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Forward.h"
#include "platform/values/Value.h"

namespace ombrel::CV2012 {

// The lists that one rendering has worked out so far, by variable name.
using LXBindingVariables = std::map<std::string, Value, std::less<>>;

inline constexpr std::string_view kMatchingStringIds = "matchingStringIds";
inline constexpr std::string_view kMatchingFaceNameIds = "matchingFaceNameIds";
inline constexpr std::string_view kMatchingMasterUuids = "matchingMasterUuids";

// A list that a select on one database file yields, for use in the SQL of another file.
class LXBindingVariable {
 public:
  explicit LXBindingVariable(std::string_view name, std::shared_ptr<const LXSelect> query = nullptr)
      : _variableName(name), _variableQuery(std::move(query)) {}

  const std::string& variableName() const { return _variableName; }
  const std::shared_ptr<const LXSelect>& variableQuery() const { return _variableQuery; }
  void setVariableQuery(std::shared_ptr<const LXSelect> query) { _variableQuery = std::move(query); }

  // What `variables` holds under the name; else what the query yields, which is then kept there. Null, which
  // binds as an empty list, without a query. Raises when the query fails.
  Value resolve(LXBindingVariables& variables, LXDatabase* database) const;

  std::string description() const;

 private:
  std::string _variableName;
  std::shared_ptr<const LXSelect> _variableQuery;
};

}  // namespace ombrel::CV2012
