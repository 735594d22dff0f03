#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "platform/values/Value.h"
#include "sqlaccess/connection/IdGathering.h"
#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::CV2012 {

// The name of the Exception that ends an evaluation.
inline constexpr std::string_view kSelectFailedException = "SelectFailedException";

// The versions rated that or more, which for the lowest rating are all; null off the scale. Raises when the
// library is closed.
std::shared_ptr<const QdRidList> versionsRatedAtLeast(std::int64_t rating, const LXDatabase& database);

// The SQL without the "distinct" at its start.
std::string withoutDistinct(std::string_view sql);

// Runs SQL on the file that holds a table, or for an unknown table on the main file. Unlike the connection's
// own conveniences, it raises unless it has read every row. The tables of an absent "Faces.db" are empty.
class SelectRunner {
 public:
  SelectRunner(LXDatabase& database, std::string_view table, const QdKCanceler* canceler = nullptr);

  // Column 0, without NULL; the ids within the limit only.
  QdRidList ids(std::string_view sql, const Array& arguments, const QdRidList* limit) const;
  // The same for a read that only narrows what a statement compares or chooses how it reads, and that the
  // statement can do without: none, and logged, where ids() would raise.
  std::optional<QdRidList> idsUnlessFailed(std::string_view sql, const Array& arguments,
                                           const QdRidList* limit) const;
  // Columns 0 and 1 of the rows that hold neither NULL, in SQLite's order.
  gathering::IdPairs idPairs(std::string_view sql, const Array& arguments,
                             gathering::Keys keys = gathering::Keys::kAsRead) const;
  // Read as the table declares `column`, and perhaps more than once; empty for a column that holds no
  // numbers, texts or dates.
  Array values(std::string_view sql, const Array& arguments, std::string_view column) const;

 private:
  template <class Result>
  Result gathered(std::string_view sql, const std::string& gathering, const Array& arguments,
                  std::optional<Result> (QdKResultSet::*take)(int)) const;
  // Defined where it is used, so that the visit is inlined into the loop over the rows.
  template <class Visit>
  void forEachRow(std::string_view sql, const Array& arguments, const Visit& visit) const;

  QdEntity* _entity;  // null for a table without its file
  const QdKCanceler* _canceler;
};

}  // namespace ombrel::CV2012
