#include "sqlaccess/connection/IdGathering.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <sqlite3.h>

namespace ombrel::QORA_CORVEL_2012::gathering {
namespace {

Rid ridOf(sqlite3_value* cell) { return static_cast<Rid>(sqlite3_value_int64(cell)); }

// What one aggregate gathers, and how it hands it over. SQLite compares the type of a pointer value by its
// text, and only code that knows the text can read it.
struct Ids {
  static constexpr const char* kFunctionName = "qd_gathered_ids";
  static constexpr const char* kPointerType = "ombrel::QdRidList";
  static constexpr int kColumns = 1;
  using Result = QdRidList;

  std::vector<Rid> rows;

  void add(sqlite3_value** cells) { rows.push_back(ridOf(cells[0])); }
  QdRidList result() { return QdRidList::listFromUnorderedRids(std::move(rows)); }
};

struct Pairs {
  static constexpr const char* kFunctionName = "qd_gathered_pairs";
  static constexpr const char* kPointerType = "ombrel::IdPairs";
  static constexpr int kColumns = 2;
  using Result = IdPairs;

  IdPairs rows;

  void add(sqlite3_value** cells) { rows.emplace_back(ridOf(cells[0]), ridOf(cells[1])); }
  IdPairs result() { return std::move(rows); }
};

// Hands over what Pairs does, so that one take serves both.
struct IntegerKeyedPairs : Pairs {
  static constexpr const char* kFunctionName = "qd_gathered_integer_keyed_pairs";

  void add(sqlite3_value** cells) {
    if (sqlite3_value_type(cells[0]) == SQLITE_INTEGER) Pairs::add(cells);
  }
};

// The aggregate's context holds a pointer to the rows so far, which the final call always frees: SQLite makes
// that call for a statement that is reset or finalized half-way too.
template <class Gathered>
Gathered** slotOf(sqlite3_context* context, bool creates) {
  return static_cast<Gathered**>(sqlite3_aggregate_context(context, creates ? sizeof(Gathered*) : 0));
}

template <class Gathered>
void add(sqlite3_context* context, int /*argumentCount*/, sqlite3_value** cells) {
  Gathered** slot = slotOf<Gathered>(context, true);
  if (slot == nullptr) return sqlite3_result_error_nomem(context);
  for (int column = 0; column < Gathered::kColumns; ++column) {
    if (sqlite3_value_type(cells[column]) == SQLITE_NULL) return;
  }
  try {
    if (*slot == nullptr) *slot = new Gathered();  // NOLINT(cppcoreguidelines-owning-memory): see finish()
    (*slot)->add(cells);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

template <class Gathered>
void finish(sqlite3_context* context) {
  Gathered** slot = slotOf<Gathered>(context, false);
  const std::unique_ptr<Gathered> gathered(slot != nullptr ? std::exchange(*slot, nullptr) : nullptr);
  using Result = typename Gathered::Result;
  try {
    auto result = std::make_unique<Result>(gathered ? gathered->result() : Result());
    sqlite3_result_pointer(context, result.release(), Gathered::kPointerType,
                           [](void* result) { delete static_cast<Result*>(result); });
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

template <class Gathered>
bool addAggregate(sqlite3* database) {
  return sqlite3_create_function_v2(database, Gathered::kFunctionName, Gathered::kColumns,
                                    SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr, add<Gathered>,
                                    finish<Gathered>, nullptr) == SQLITE_OK;
}

template <class Gathered>
std::optional<typename Gathered::Result> take(sqlite3_value* cell) {
  auto* result = static_cast<typename Gathered::Result*>(sqlite3_value_pointer(cell, Gathered::kPointerType));
  if (result == nullptr) return std::nullopt;
  return std::exchange(*result, {});
}

}  // namespace

bool addAggregate(sqlite3* database) {
  return addAggregate<Ids>(database) && addAggregate<Pairs>(database) &&
         addAggregate<IntegerKeyedPairs>(database);
}

// A common table expression names the columns whatever the query calls them, and SQLite folds a query that
// is used once into the statement, so that it keeps its plan.
std::string queryGathering(std::string_view sql) {
  return fmt::format("with qd_gathered(id) as (\n{}\n) select {}(id) from qd_gathered", sql,
                     Ids::kFunctionName);
}

std::optional<QdRidList> takeRidList(sqlite3_value* cell) { return take<Ids>(cell); }

std::string queryGatheringPairs(std::string_view sql, Keys keys) {
  return fmt::format("with qd_gathered(first, second) as (\n{}\n) select {}(first, second) from qd_gathered",
                     sql,
                     keys == Keys::kIntegersOnly ? IntegerKeyedPairs::kFunctionName : Pairs::kFunctionName);
}

std::optional<IdPairs> takeIdPairs(sqlite3_value* cell) { return take<Pairs>(cell); }

}  // namespace ombrel::QORA_CORVEL_2012::gathering
