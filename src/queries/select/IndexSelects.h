#pragma once

#include <cstdint>
#include <memory>

#include "queries/select/LXSelect.h"

// The selects that are answered from id sets which the library keeps in memory.
namespace ombrel::CV2012 {

// Its clause is one comparison or range on "mainRating"; without one it selects the whole limit.
class LXRatingSelect final : public LXSelect {
 public:
  using LXSelect::LXSelect;

 private:
  QdRidList evaluate(const QdRidList* limit, LXDatabase& database) const override;
};

// Where its clause compares "isFlagged" or "isHidden" with 0 or 1, by "=" or "<>", from their stored sets.
// Any other clause runs as SQL on the version rows, whose failure, for a column that is not there too, a
// ReadWatch sees.
class LXBoolIndexSelect final : public LXSelect {
 public:
  using LXSelect::LXSelect;

 private:
  QdRidList evaluate(const QdRidList* limit, LXDatabase& database) const override;
};

// The value of a file status criterion.
enum class FileStatus : std::int32_t {
  kManaged = 1,
  kReferenced = 2,
  kOnline = 3,
  kOffline = 4,
  kMissing = 5
};

// The versions whose master has the status now, going by the volumes that are mounted. It has no SQL form.
class LXFileStatusSelect final : public LXSelect {
 public:
  explicit LXFileStatusSelect(FileStatus status);

  static std::shared_ptr<LXFileStatusSelect> selectForFileStatus(FileStatus status) {
    return std::make_shared<LXFileStatusSelect>(status);
  }

  FileStatus fileStatus() const { return _fileStatus; }
  void setFileStatus(FileStatus status) { _fileStatus = status; }

  std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array& values, LXBindingVariables& variables, const QdRidList* limit,
      LXDatabase* database) const override;
  std::string descriptionWithIndent(std::int64_t level) const override;

 private:
  QdRidList evaluate(const QdRidList* limit, LXDatabase& database) const override;
  QdRidList masterIds(LXDatabase& database) const;

  FileStatus _fileStatus;
};

}  // namespace ombrel::CV2012
