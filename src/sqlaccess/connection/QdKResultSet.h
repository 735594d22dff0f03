#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/values/Value.h"
#include "sqlaccess/connection/ConnectionLock.h"
#include "sqlaccess/connection/SqliteHandles.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/containers/ids/Rid.h"

namespace ombrel::QORA_CORVEL_2012 {

class QdKCanceler;
class QdKPreparedSql;

// A cursor over one query. Holds its connection's lock until it is closed or destroyed, so keep it
// short-lived and on one thread.
//
//   QdKResultSet rows = connection.query("select name from t where rating > ?", {3});
//   while (rows.next()) use(rows.stringForColumnIndex(0));
//   if (!rows.finished()) ...  // the rows seen were not all there are
class QdKResultSet {
 public:
  // The cursor of a query that did not run: false as a condition, without rows, and never finished.
  QdKResultSet() = default;
  QdKResultSet(QdKResultSet&& other) noexcept { *this = std::move(other); }
  QdKResultSet& operator=(QdKResultSet&& other) noexcept;
  ~QdKResultSet() { close(); }

  // Whether the cursor is open. A query that failed to compile is open too, and fails at its first row.
  explicit operator bool() const { return _preparedSql != nullptr; }

  // False at the end, on cancellation and on error, and from then on. Errors are counted on the connection,
  // and raised if it throws. A canceler also stops a step that is under way or waits for another process.
  bool next();
  // Whether next() reached the end of the rows. Still valid after close().
  bool finished() const { return _state == State::kFinished; }
  bool canceled() const;
  void close();

  // The current row by position, from 0. For NULL, or a position that does not exist, these answer zero...
  std::int64_t longLongForColumnIndex(int index) const;
  std::int64_t longForColumnIndex(int index) const { return longLongForColumnIndex(index); }
  Rid ridForColumnIndex(int index) const { return static_cast<Rid>(longLongForColumnIndex(index)); }
  int intForColumnIndex(int index) const { return static_cast<int>(longLongForColumnIndex(index)); }
  bool boolForColumnIndex(int index) const { return intForColumnIndex(index) != 0; }
  double doubleForColumnIndex(int index) const;
  double timeIntervalForColumnIndex(int index) const { return doubleForColumnIndex(index); }

  // ...and these nothing. An empty blob reads as nothing too.
  bool isNullForColumnIndex(int index) const;
  std::optional<std::int64_t> intNumberForColumnIndex(int index) const;
  std::optional<double> doubleNumberForColumnIndex(int index) const;
  std::optional<Date> dateForColumnIndex(int index) const;
  std::optional<std::string> stringForColumnIndex(int index) const;
  std::optional<Bytes> dataForColumnIndex(int index) const;
  // Nothing for NULL alone: an empty blob, or an empty text, is empty bytes.
  std::optional<Bytes> storedBytesForColumnIndex(int index) const;
  // A real for a REAL cell, an integer for any other, null for NULL.
  Value numberForColumnIndex(int index) const;

  // Views of SQLite's own buffers, valid until the next step or another read of the same column. The first is
  // stringForColumnIndex() without the copy, the second the same, the third is empty for NULL.
  //
  // A text is the cell's bytes, whole, as the library stores them: it may hold a zero byte and need not be
  // UTF-8. What shows a text makes it valid UTF-8 (strings::validUtf8); a path keeps its bytes, which name
  // its file.
  std::optional<std::string_view> textForColumnIndex(int index) const;
  std::optional<std::string_view> bytesForColumnIndex(int index) const { return textForColumnIndex(index); }
  ByteSpan blobForColumnIndex(int index) const;
  // The id set of a cell that gathering::queryGathering() made, taken out of it; nothing for any other cell.
  std::optional<QdRidList> takeRidListForColumnIndex(int index);
  // ...and of one that gathering::queryGatheringPairs() made.
  std::optional<std::vector<std::pair<Rid, Rid>>> takeIdPairsForColumnIndex(int index);

  // The current row by column name, in any case. An unknown name has the index -1, which reads like NULL.
  using ColumnIndexes = std::map<std::string, int, std::less<>>;
  const ColumnIndexes& columnNameToIndexMap() const;
  int columnIndexForName(std::string_view name) const;
  int columnCount() const;
  std::string columnNameForIndex(int index) const;

  int intForColumn(std::string_view name) const { return intForColumnIndex(columnIndexForName(name)); }
  std::int64_t longForColumn(std::string_view name) const { return longLongForColumn(name); }
  std::int64_t longLongForColumn(std::string_view name) const {
    return longLongForColumnIndex(columnIndexForName(name));
  }
  bool boolForColumn(std::string_view name) const { return boolForColumnIndex(columnIndexForName(name)); }
  double doubleForColumn(std::string_view name) const {
    return doubleForColumnIndex(columnIndexForName(name));
  }
  double timeIntervalForColumn(std::string_view name) const { return doubleForColumn(name); }
  auto bytesForColumn(std::string_view name) const { return bytesForColumnIndex(columnIndexForName(name)); }
  auto stringForColumn(std::string_view name) const { return stringForColumnIndex(columnIndexForName(name)); }
  auto numberForColumn(std::string_view name) const { return numberForColumnIndex(columnIndexForName(name)); }
  auto dateForColumn(std::string_view name) const { return dateForColumnIndex(columnIndexForName(name)); }
  auto dataForColumn(std::string_view name) const { return dataForColumnIndex(columnIndexForName(name)); }

  // Null and empty once the cursor is closed.
  const std::shared_ptr<QdKPreparedSql>& preparedSql() const { return _preparedSql; }
  std::string query() const;
  std::string description() const;
  const QdKCanceler* canceler() const { return _canceler; }
  void setCanceler(const QdKCanceler* canceler) { _canceler = canceler; }

 private:
  friend class QdKPreparedSql;
  enum class State { kBeforeRows, kOnRow, kFinished, kStopped };

  QdKResultSet(std::shared_ptr<QdKPreparedSql> preparedSql, std::span<const Value> args,
               const QdKCanceler* canceler);
  void reportFailure(int resultCode);
  void setupColumnNames() const;

  std::shared_ptr<QdKPreparedSql> _preparedSql;
  std::unique_lock<ConnectionLock> _lock;
  StatementHandle _statement;
  const QdKCanceler* _canceler = nullptr;
  State _state = State::kStopped;
  mutable ColumnIndexes _columnNameToIndexMap;
};

}  // namespace ombrel::QORA_CORVEL_2012
