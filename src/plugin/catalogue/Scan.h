#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/Plugin.h"
#include "sqlaccess/connection/QdKResultSet.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/table/Columns.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::plugin {

// The name of the exception that ends a load whose answer would lack what could not be read. Its reason is
// the one line that says so, and names the file, and the table where there is one.
inline constexpr std::string_view kUnreadPartException = "UnreadPartException";

// Visits the rows of a query on one of the library's files, without making a model of any. It reads on a
// connection of its own, so that scans of one file can run side by side, and throws when that does not open.
// A missing file has no rows, and so has one that another program keeps locked, which the load notices. A
// query that does not run, or breaks off, throws an UnreadPartException that names the file and `table`:
// the rows before the break would pass for all of them.
void scan(LXDatabase& database, std::string_view fileName, std::string_view table, const std::string& sql,
          const std::function<void(const QdKResultSet& row)>& visit);
// The same of a table that a library may lack: a file without it has no rows. One that has it and cannot
// read it throws as scan() does.
void scanIfThere(LXDatabase& database, std::string_view fileName, std::string_view table,
                 const std::string& sql, const std::function<void(const QdKResultSet& row)>& visit);

// Whether the file has the table: false without the file, and when another program keeps it locked, which the
// load notices. Throws as scan() does when that cannot be told.
bool hasTable(LXDatabase& database, std::string_view fileName, std::string_view table);

// Watches the reads of one table that the calling thread makes through its models, for a load that needs
// them whole. Reads of a file that the library does without, or that another program keeps locked, which
// the load notices, pass.
class WholeReads {
 public:
  WholeReads(const LXDatabase& database, std::string_view fileName, std::string_view table);

  // Throws when a read since construction did not run to its end, with a line that names the file, the table
  // and SQLite's reason: an LXDatabase::kPassingReadFailure when that may pass, else an UnreadPartException.
  void check() const;

 private:
  std::shared_ptr<QdKDatabaseManager> _connection;
  std::string_view _table;
  ReadWatch _reads;
  std::uint64_t _lockTimeouts = 0;
  std::uint64_t _failedStatements;
};

// Room for about one row to each id. A damaged set can claim any size, hence the limit.
inline std::uint64_t rowsToMakeRoomFor(const QdRidList& ids) {
  constexpr std::uint64_t kLimit = 1'000'000;
  return std::min(ids.count() + ids.count() / 4, kLimit);
}

// An empty array with that room.
template <class Row>
std::vector<Row> roomFor(const QdRidList& ids) {
  std::vector<Row> rows;
  rows.reserve(rowsToMakeRoomFor(ids));
  return rows;
}

// The columns that a scan reads of one table, listed once: the select's text and the position of each column
// are worked out from the list at compile time. An entry is a column's name, or an expression that starts
// with it ("flag=1").
template <std::size_t kCount>
struct ScannedColumns {
  std::string_view table;
  std::array<std::string_view, kCount> names;

  // The position of the entry in the select. One that is not listed does not compile.
  consteval int operator[](std::string_view name) const {
    for (std::size_t index = 0; index < kCount; ++index) {
      if (names[index] == name) return static_cast<int>(index);
    }
    throw "the scan does not read this column";
  }

  // Whether every library from that schema minor version on has each column that the scan reads, as the
  // table declares them. For a static_assert, so that a column that came later cannot break the scan of an
  // older library.
  template <class Model>
  constexpr bool existsFrom(std::int64_t minorVersion, const Columns<Model>& declared) const {
    return std::ranges::all_of(names, [&](std::string_view name) {
      const auto since = declared.sinceMinorVersionOf(name.substr(0, name.find_first_of("=<> ")));
      return since && *since <= minorVersion;
    });
  }

  constexpr std::size_t selectLength() const {
    std::size_t length = std::string_view("select  from ").size() + table.size() + (kCount - 1) * 2;
    for (const std::string_view name : names) length += name.size();
    return length;
  }
};

template <std::size_t kCount>
consteval ScannedColumns<kCount> scannedColumns(std::string_view table,
                                                const std::string_view (&names)[kCount]) {
  ScannedColumns<kCount> columns = {table, {}};
  std::ranges::copy(names, columns.names.begin());
  for (std::size_t index = 0; index < kCount; ++index) {
    if (columns[names[index]] != static_cast<int>(index)) throw "the scan lists a column twice";
  }
  return columns;
}

namespace detail {

template <const auto& kColumns>
constexpr auto selectText() {
  std::array<char, kColumns.selectLength()> text = {};
  auto end = text.begin();
  const auto append = [&](std::string_view part) { end = std::ranges::copy(part, end).out; };
  append("select ");
  for (std::size_t index = 0; index < kColumns.names.size(); ++index) {
    append(index == 0 ? "" : ", ");
    append(kColumns.names[index]);
  }
  append(" from ");
  append(kColumns.table);
  return text;
}

template <const auto& kColumns>
inline constexpr auto kSelectText = selectText<kColumns>();

}  // namespace detail

// "select a, b from T" of the columns.
template <const auto& kColumns>
inline constexpr std::string_view kSelectOf = {detail::kSelectText<kColumns>.data(),
                                               detail::kSelectText<kColumns>.size()};

// The rows of the parts one after the other, in an array of just their number. Each part's memory goes as
// soon as its rows have moved, so that the rows are seldom in memory twice.
template <class Row>
std::vector<Row> joined(std::vector<std::vector<Row>> parts) {
  std::size_t total = 0;
  for (const std::vector<Row>& part : parts) total += part.size();
  std::vector<Row> rows;
  rows.reserve(total);
  for (std::vector<Row>& part : parts) {
    std::ranges::move(part, std::back_inserter(rows));
    std::vector<Row>().swap(part);
  }
  return rows;
}

// The cell's bytes, for a path or an ID.
inline std::optional<Text> sharedTextAt(const QdKResultSet& row, int column) {
  const auto text = row.textForColumnIndex(column);
  return text ? std::optional<Text>(*text) : std::nullopt;
}

// The cell as the host shows it.
inline std::optional<Text> shownTextAt(const QdKResultSet& row, int column) {
  const auto text = row.textForColumnIndex(column);
  return text ? std::optional(shownText(*text)) : std::nullopt;
}

inline std::optional<Rid> idAt(const QdKResultSet& row, int column) {
  const auto number = row.intNumberForColumnIndex(column);
  return number ? std::optional(static_cast<Rid>(*number)) : std::nullopt;
}

}  // namespace ombrel::plugin
