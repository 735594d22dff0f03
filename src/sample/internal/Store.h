#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "sample/internal/Schema.h"
#include "sample/internal/Sqlite.h"

namespace ombrel::sample {

// The four files of a new library, with their tables made and a transaction open on each.
class Store {
 public:
  using Cells = std::initializer_list<std::pair<std::string_view, Value>>;

  Store(const std::string& directory, int minorVersion);

  // A table or column that this minor version lacks is passed over; one that no version has is an error.
  void insert(std::string_view table, Cells cells, const Dictionary& overrides = {});
  Connection& connection(std::string_view file) { return _connections.at(file); }
  // Makes the SQL indexes, which is quicker once the rows are in, and commits.
  void finish();

 private:
  struct Table {
    const TableSchema* schema = nullptr;
    std::unordered_map<std::string_view, std::optional<std::size_t>> positions;  // None behind a gate.
    Array row;
    std::optional<Statement> insert;
  };

  void create(Table& table, int minorVersion);
  void createIndexes(const Table& table);

  std::map<std::string_view, Connection> _connections;
  std::unordered_map<std::string_view, Table> _tables;
};

}  // namespace ombrel::sample
