#pragma once

#include <optional>
#include <string>

#include "platform/values/Value.h"
#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdModel;

// A member of a filter: one field test, or a nested filter. Once built it is only read, so any number of
// threads may share it. `args` is always the whole query's argument array, one entry per placeholder.
class QdFilterTerm {
 public:
  virtual ~QdFilterTerm() = default;

  // Whether row-id indexes alone answer this term.
  virtual bool canUseRidIndex() const = 0;
  // Whether every row-id index that answers for this term has been read.
  virtual bool indexesAreLoaded() const = 0;
  // Whether models can answer it: every column that it names has a getter.
  virtual bool canTestModels() const = 0;

  // Unlike in SQL, a missing value passes "<>", "not in" and "not like".
  virtual bool model_passesFilterWithArguments(const QdModel& model, const Array& args) const = 0;

  // The ids that pass, among `limit` unless that is null. The limit is left as it is.
  virtual std::optional<QdRidList> idListForArgs_limitedToIds(const Array& args,
                                                              const QdRidList* limit) const = 0;

  // The term as a where text, and the arguments of that text's placeholders.
  virtual std::string sql() const = 0;
  virtual void appendArguments_toArgs(const Array& args, Array& out) const = 0;

  virtual std::string descriptionWithIndent(int level) const = 0;
  static std::string indentForLevel(int level) {
    constexpr std::size_t kBlanksPerLevel = 4;
    return std::string(level > 0 ? static_cast<std::size_t>(level) * kBlanksPerLevel : 0, ' ');
  }

 protected:
  QdFilterTerm() = default;
  QdFilterTerm(const QdFilterTerm&) = default;
  QdFilterTerm& operator=(const QdFilterTerm&) = default;
};

}  // namespace ombrel::QORA_CORVEL_2012
