#pragma once

#include "queries/select/LXSelect.h"

namespace ombrel::CV2012 {

// The versions whose uuid is among those that the column, table and clause select. The table must lie in the
// same file as the versions.
class LXVersionUuidSelect : public LXSelect {
 public:
  using LXSelect::LXSelect;

  std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array& values, LXBindingVariables& variables, const QdRidList* limit,
      LXDatabase* database) const override;
  std::string descriptionWithIndent(std::int64_t level) const override;

 private:
  virtual std::string_view versionColumn() const { return "uuid"; }
};

// The same by the uuid of a version's project.
class LXVersionProjectUuidSelect final : public LXVersionUuidSelect {
 public:
  using LXVersionUuidSelect::LXVersionUuidSelect;

 private:
  std::string_view versionColumn() const override { return "projectUuid"; }
};

}  // namespace ombrel::CV2012
