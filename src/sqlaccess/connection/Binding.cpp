/*
 * Hands values to SQLite in two ways: as statement parameters, and as rows of a table-valued
 * function that a statement selects from. Both use the same put() overloads, which choose a SQLite
 * type by the value's kind and write it to a Parameter or a Cell, and both step through lists with
 * ListWalk. For the table, bindTable() leaves a copy of the list in the statement as a tagged
 * pointer. SQLite then calls rewind(), which picks the pointer up, and alternates readColumn() and
 * advance() until the walk ends. addListTable() must have registered the module on that connection
 * first.
 */
#include "sqlaccess/connection/Binding.h"

#include <cstdint>
#include <memory>
#include <ranges>
#include <variant>

#include <sqlite3.h>

#include "sqlaccess/containers/ids/QdRidList.h"

namespace ombrel::QORA_CORVEL_2012::binding {
namespace {

// SQLite has one family of calls for parameters and a like one for a table's cells.
struct Parameter {
  sqlite3_stmt* statement;
  int index;

  void null() const { sqlite3_bind_null(statement, index); }
  void integer(std::int64_t number) const { sqlite3_bind_int64(statement, index, number); }
  void real(double number) const { sqlite3_bind_double(statement, index, number); }
  void text(const char* text, std::size_t size) const {
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns, since they may belong
    // to a temporary, such as a description.
    sqlite3_bind_text64(statement, index, text, size, SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  void blob(const void* bytes, std::size_t size) const {
    sqlite3_bind_blob64(statement, index, bytes, size, SQLITE_TRANSIENT);
  }
};

// Has the same members as Parameter, so that put() compiles for both.
struct Cell {
  sqlite3_context* context;

  void null() const { sqlite3_result_null(context); }
  void integer(std::int64_t number) const { sqlite3_result_int64(context, number); }
  void real(double number) const { sqlite3_result_double(context, number); }
  void text(const char* text, std::size_t size) const {
    sqlite3_result_text64(context, text, size, SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  void blob(const void* bytes, std::size_t size) const {
    sqlite3_result_blob64(context, bytes, size, SQLITE_TRANSIENT);
  }
};

void put(Rid rid, const auto& target) { target.integer(static_cast<std::int64_t>(rid)); }

void put(const Value& value, const auto& target) {
  // To SQLite a null pointer means NULL, so empty contents must point somewhere.
  const auto putText = [&](std::string_view text) {
    // Cuts at the first zero byte: "ab\0cd" goes out as the two bytes "ab". Without one, find()
    // gives npos and substr() keeps the whole text.
    text = text.substr(0, text.find('\0'));
    target.text(text.empty() ? "" : text.data(), text.size());
  };
  const auto putBlob = [&](ByteSpan bytes) {
    target.blob(bytes.empty() ? "" : charactersOf(bytes).data(), bytes.size());
  };

  switch (value.kind()) {
    case Value::Kind::kNull: return target.null();
    case Value::Kind::kBool:
    case Value::Kind::kInteger: return target.integer(value.integerValue());
    case Value::Kind::kReal: return target.real(value.doubleValue());
    case Value::Kind::kDate: return target.real(value.asDate()->seconds());
    case Value::Kind::kText: return putText(*value.asText());
    case Value::Kind::kBytes: return putBlob(*value.asBytes());
    default: return putText(value.description());
  }
}

// The elements of a list that are still to come. The list must outlive the walk.
class ListWalk {
 public:
  // Holds an empty range of the variant's first type, so atEnd() is true at once.
  ListWalk() = default;
  // Null, or a value that is no list, matches no branch and leaves that empty range.
  explicit ListWalk(const Value& list) {
    if (const auto* ids = list.as<QdRidList>()) {
      _rest = RestOf<QdRidList>(*ids);
    } else if (const Set* set = list.asSet()) {
      _rest = RestOf<Set>(*set);
    } else if (const Array* array = list.asArray()) {
      _rest = RestOf<Array>(*array);
    }
  }

  bool atEnd() const {
    return std::visit([](const auto& rest) { return rest.empty(); }, _rest);
  }
  // The list's type picks the put() overload, so ids go out as integers. Call it only while
  // atEnd() is false: front() needs an element.
  void putCurrent(const auto& target) const {
    std::visit([&](const auto& rest) { put(rest.front(), target); }, _rest);
  }
  void advance() {
    std::visit([](auto& rest) { rest.advance(1); }, _rest);
  }

 private:
  template <class List>
  using RestOf = std::ranges::subrange<typename List::const_iterator>;

  std::variant<RestOf<QdRidList>, RestOf<Set>, RestOf<Array>> _rest;
};

// ---- The table-valued function: an eponymous virtual table whose hidden column takes the list as a pointer.

constexpr const char* kTableName = "qd_bound_list";
// The column order fixes the two indexes below. "hidden" makes the second column the function's
// argument: qd_bound_list(?) means list = ?.
constexpr const char* kTableSchema = "create table x(element, list hidden)";
constexpr int kElementColumn = 0;
constexpr int kListColumn = 1;
// Binding and reading must name the same tag, or sqlite3_value_pointer() answers null.
constexpr const char* kListPointerType = "ombrel::Value";

struct Cursor : sqlite3_vtab_cursor {
  ListWalk walk;
  sqlite3_int64 rowId = 0;
};

Cursor& ours(sqlite3_vtab_cursor* cursor) { return *static_cast<Cursor*>(cursor); }

// Takes back an object that was released to SQLite.
template <class T>
int destroy(T* object) {
  // T must be the type the object was made as. sqlite3_vtab_cursor has no virtual destructor, so
  // xClose goes through ours() to destroy the walk too.
  std::default_delete<T>()(object);
  return SQLITE_OK;
}

int connect(sqlite3* database, void*, int, const char* const*, sqlite3_vtab** table, char**) {
  if (const int result = sqlite3_declare_vtab(database, kTableSchema); result != SQLITE_OK) return result;
  // Keeps views and triggers, which a database file can carry, from using the table.
  sqlite3_vtab_config(database, SQLITE_VTAB_DIRECTONLY);
  *table = std::make_unique<sqlite3_vtab>().release();
  return SQLITE_OK;
}

int chooseIndex(sqlite3_vtab*, sqlite3_index_info* plan) {
  for (int i = 0; i < plan->nConstraint; ++i) {
    const auto& constraint = plan->aConstraint[i];
    if (constraint.usable && constraint.iColumn == kListColumn &&
        constraint.op == SQLITE_INDEX_CONSTRAINT_EQ) {
      // argvIndex 1 makes the list arguments[0] in rewind(). omit spares SQLite its own check of
      // the equality, which would fail because the list column reads as null.
      plan->aConstraintUsage[i] = {.argvIndex = 1, .omit = 1};
      plan->estimatedCost = 1;
      return SQLITE_OK;
    }
  }
  // Rejects a plan without the list, so rewind() can count on its argument.
  return SQLITE_CONSTRAINT;
}

int open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
  *cursor = std::make_unique<Cursor>().release();
  return SQLITE_OK;
}

int rewind(sqlite3_vtab_cursor* cursor, int, const char*, int, sqlite3_value** arguments) {
  // Null for anything but a pointer with this tag, such as a plain number or text; the table then
  // has no rows.
  const auto* list = static_cast<const Value*>(sqlite3_value_pointer(arguments[0], kListPointerType));
  // SQLite may filter the same cursor again, as in the inner loop of a join, so walk and row
  // number both start over.
  ours(cursor).walk = list ? ListWalk(*list) : ListWalk();
  ours(cursor).rowId = 0;
  return SQLITE_OK;
}

int advance(sqlite3_vtab_cursor* cursor) {
  ours(cursor).walk.advance();
  ++ours(cursor).rowId;
  return SQLITE_OK;
}

int readColumn(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column) {
  // The list column gets no result, which SQLite takes as null.
  if (column == kElementColumn) ours(cursor).walk.putCurrent(Cell{context});
  return SQLITE_OK;
}

int readRowId(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowId) {
  *rowId = ours(cursor).rowId;
  return SQLITE_OK;
}

// Without xCreate the table exists only under its module's name, and without xUpdate it is
// read-only.
constexpr sqlite3_module kListModule = {
    .xConnect = connect,
    .xBestIndex = chooseIndex,
    .xDisconnect = destroy<sqlite3_vtab>,
    .xOpen = open,
    .xClose = [](sqlite3_vtab_cursor* cursor) { return destroy(&ours(cursor)); },
    .xFilter = rewind,
    .xNext = advance,
    .xEof = [](sqlite3_vtab_cursor* cursor) -> int { return ours(cursor).walk.atEnd(); },
    .xColumn = readColumn,
    .xRowid = readRowId,
};

}  // namespace

void bindObject_toColumn_inStatement(const Value& value, int parameter, sqlite3_stmt* statement) {
  if (statement != nullptr) put(value, Parameter{statement, parameter});
}

std::optional<std::size_t> listLength(const Value& value) {
  if (value.isNull()) return 0;
  if (const auto* ids = value.as<QdRidList>()) return ids->count();
  if (const Set* set = value.asSet()) return set->size();
  if (const Array* array = value.asArray()) return array->size();
  return std::nullopt;
}

void bindElements(const Value& list, int firstParameter, sqlite3_stmt* statement) {
  // SQLite counts parameters from 1. Three elements from parameter 2 on fill 2, 3 and 4; an empty
  // list binds nothing.
  Parameter parameter{statement, firstParameter};
  for (ListWalk walk(list); !walk.atEnd(); walk.advance(), ++parameter.index) walk.putCurrent(parameter);
}

bool addListTable(sqlite3* database) {
  // SQLite keeps the pointer to the module, which is static and so outlives the connection.
  return sqlite3_create_module(database, kTableName, &kListModule, nullptr) == SQLITE_OK;
}

void bindTable(const Value& list, int parameter, sqlite3_stmt* statement) {
  // The statement owns this copy, which keeps the walk's iterators valid. SQLite runs the callback
  // when the parameter is bound anew, when the statement is finalized, and also when this bind
  // fails.
  sqlite3_bind_pointer(statement, parameter, std::make_unique<Value>(list).release(), kListPointerType,
                       [](void* bound) { destroy(static_cast<Value*>(bound)); });
}

}  // namespace ombrel::QORA_CORVEL_2012::binding
