/*
 * Spoils one page of an SQLite file so that reading the end of a chosen table or index fails while
 * the file still opens. SQLite is asked for the page size and the root page; the bytes are then
 * changed directly in the file.
 */
#include "support/Damage.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/files/Files.h"

namespace ombrel::test {
namespace {

constexpr std::size_t kFileHeaderSize = 100;  // before the first page's own header
constexpr std::uint8_t kInteriorIndexPage = 2;
constexpr std::uint8_t kInteriorTablePage = 5;
constexpr std::size_t kRightmostChildOffset = 8;

std::int64_t numberFromQuery(sqlite3* database, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(database, sql.c_str(), -1, &statement, nullptr);
  const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> finalizing(statement, sqlite3_finalize);
  // If the SQL does not compile, the statement stays null, stepping it does not return a row, and
  // this throws as well.
  if (sqlite3_step(statement) != SQLITE_ROW) throw std::runtime_error(fmt::format("nothing for {}", sql));
  return sqlite3_column_int64(statement, 0);
}

}  // namespace

void damageLastPageOf(const std::string& databaseFile, std::string_view btree) {
  sqlite3* opened = nullptr;
  sqlite3_open_v2(databaseFile.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> database(opened, sqlite3_close);
  const auto pageSize = static_cast<std::size_t>(numberFromQuery(opened, "pragma page_size"));
  const auto root = static_cast<std::size_t>(
      numberFromQuery(opened, fmt::format("select rootpage from sqlite_schema where name = '{}'", btree)));

  Bytes bytes = files::read(databaseFile).value();
  // Pages are numbered from 1: with 4096-byte pages, root 3 starts at byte 8192.
  const std::size_t header = (root - 1) * pageSize + (root == 1 ? kFileHeaderSize : 0);
  // A root that is a leaf has no child to follow.
  if (bytes.at(header) != kInteriorIndexPage && bytes.at(header) != kInteriorTablePage) {
    throw std::logic_error(fmt::format("{} has one page only", btree));
  }
  std::size_t last = 0;
  for (std::size_t byte = 0; byte < 4; ++byte) {
    // The page number is stored with its highest byte first: 0, 0, 1, 2 gives 258.
    last = last << 8 | bytes.at(header + kRightmostChildOffset + byte);
  }
  bytes.at((last - 1) * pageSize) = 0xFF;  // no kind of page
  if (!files::write(databaseFile, bytes)) throw std::runtime_error("cannot write " + databaseFile);
}

}  // namespace ombrel::test
