/*
 * Builds the database files of a library: the constructor creates the tables that one minor
 * version has, insert fills them, and finish adds the indexes and commits. Each created table
 * reuses one prepared insert and one row buffer, with a map from column name to place in the row.
 * Call finish once, after the last insert, since it ends the transactions that the constructor
 * began.
 */
#include "sample/internal/Store.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/Exception.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"

namespace ombrel::sample {
namespace {

template <class Map>
auto& named(Map& map, std::string_view name) {
  const auto found = map.find(name);
  if (found == map.end()) {
    throw Exception(kInvalidArgumentException, fmt::format("no library has a \"{}\"", name));
  }
  return found->second;
}

}  // namespace

Store::Store(const std::string& directory, int minorVersion) {
  for (const std::string_view file : {kLibraryFile, kPropertiesFile, kImageProxiesFile, kFacesFile}) {
    _connections.try_emplace(file, paths::append(directory, file))
        .first->second.execute("pragma journal_mode=off; pragma cache_size=-200000; begin");
  }
  for (const TableSchema& schema : tableSchemas()) {
    // The entry is made even for a table outside the version, so that insert can pass it over yet
    // throw on an unknown name.
    Table& table = _tables[schema.name];
    table.schema = &schema;
    if (minorVersion >= schema.since && minorVersion < schema.before) create(table, minorVersion);
  }
}

void Store::create(Table& table, int minorVersion) {
  std::vector<std::string_view> definitions = {"modelId integer primary key"};
  table.positions["modelId"] = 0;
  for (const std::string_view column : strings::split(table.schema->columns, ",")) {
    const auto halves = strings::split(strings::trimmed(column), " @");
    // Taking the reference already makes an entry with no position, which a gated column keeps.
    // With "a integer, b integer @5, c integer" at minor version 3, a gets 1, b none and c 2.
    auto& position = table.positions[halves[0].substr(0, halves[0].find(' '))];
    if (halves.size() > 1 && minorVersion < strings::integerValue(halves[1])) continue;
    position = definitions.size();
    definitions.push_back(halves[0]);
  }
  table.row.resize(definitions.size());

  Connection& file = connection(table.schema->file);
  file.execute(fmt::format("create table {} ({})", table.schema->name, fmt::join(definitions, ", ")));
  table.insert.emplace(file, fmt::format("insert into {} values ({})", table.schema->name,
                                         fmt::join(std::string(definitions.size(), '?'), ",")));
}

void Store::insert(std::string_view tableName, Cells cells, const Dictionary& overrides) {
  Table& table = named(_tables, tableName);
  if (!table.insert) return;
  const auto put = [&table](std::string_view column, const Value& value) {
    if (const auto position = named(table.positions, column)) table.row[*position] = value;
  };
  // Clears what the previous row left behind. A modelId that stays null makes SQLite choose one.
  // Overrides are put last, so they win over cells of the same column.
  std::ranges::fill(table.row, Value());
  for (const auto& [column, value] : cells) put(column, value);
  for (const auto& [column, value] : overrides) put(column, value);
  table.insert->run(table.row);
}

void Store::createIndexes(const Table& table) {
  for (std::string_view index : strings::split(table.schema->indexes, " ")) {
    const bool isUnique = index.starts_with('!');
    if (isUnique) index.remove_prefix(1);
    const auto columns = strings::split(index, ",");
    // Only the leading column decides, so the others must exist whenever it does. "!uuid,rank" on
    // a table Example becomes "create unique index Example_uuid_rank_index on Example(uuid,rank)".
    if (!named(table.positions, columns.front())) continue;
    connection(table.schema->file)
        .execute(fmt::format("create {0} index {1}_{2}_index on {1}({3})", isUnique ? "unique" : "",
                             table.schema->name, fmt::join(columns, "_"), index));
  }
}

void Store::finish() {
  for (const TableSchema& schema : tableSchemas()) {
    if (const Table& table = _tables[schema.name]; table.insert) createIndexes(table);
  }
  for (auto& [name, file] : _connections) file.execute("commit");
}

}  // namespace ombrel::sample
