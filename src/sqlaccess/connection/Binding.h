#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/values/Value.h"

struct sqlite3;
struct sqlite3_stmt;

// How values become SQLite parameters. What is bound is copied or shared, so the caller's value may go away.
namespace ombrel::QORA_CORVEL_2012::binding {

// Booleans bind as 0 and 1, dates as seconds, texts up to a zero byte, collections as their description.
void bindObject_toColumn_inStatement(const Value& value, int parameter, sqlite3_stmt* statement);

// A list is an array, a set, an id set, or null for the empty list. Nothing for any other value.
std::optional<std::size_t> listLength(const Value& value);
// Binds a list's elements to consecutive parameters.
void bindElements(const Value& list, int firstParameter, sqlite3_stmt* statement);

// A select of the elements of the list that bindTable() gives to its one parameter, on a database prepared
// with addListTable(). The "+" takes away the column's affinity, so that elements compare just as "?" does.
//
// SQLite looks for a table of that name in the file before it looks among modules, and a file may hold any
// name. In "temp", which only the connection itself can fill and which nothing here fills, the name can only
// mean the module.
inline constexpr std::string_view kSelectFromTable = "select +element from temp.qd_bound_list(?)";
bool addListTable(sqlite3* database);
void bindTable(const Value& list, int parameter, sqlite3_stmt* statement);

}  // namespace ombrel::QORA_CORVEL_2012::binding
