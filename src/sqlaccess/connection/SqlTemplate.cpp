/*
 * Finds the list marks of an SQL text once, at construction, and uses their positions both to
 * write the final SQL and to bind its arguments. expand() and bindArguments() walk the same marks
 * in text order and choose between marks and a table by the same test, so the parameters of the
 * compiled text line up with the values bound to it.
 */
#include "sqlaccess/connection/SqlTemplate.h"

#include <algorithm>
#include <utility>

#include "platform/text/Strings.h"
#include "sqlaccess/connection/Binding.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

constexpr std::string_view kListMark = "#?";

// Whether a mark between these two texts is all that stands in the parentheses of an "in".
bool fillsInClause(std::string_view before, std::string_view after) {
  constexpr std::string_view kIn = "in";
  before = strings::trimmed(before);
  // "id IN ( #? )" qualifies, but "id in (1, #?)" does not: a subquery can only replace the whole
  // content of the parentheses.
  if (!before.ends_with('(') || !strings::trimmed(after).starts_with(')')) return false;
  before = strings::trimmed(before.substr(0, before.size() - 1));
  return before.size() > kIn.size() &&
         strings::equalIgnoringCase(before.substr(before.size() - kIn.size()), kIn);
}

}  // namespace

std::size_t SqlTemplate::countMarks(std::string_view sql) {
  return static_cast<std::size_t>(std::ranges::count(sql, '?'));
}

std::string SqlTemplate::generateQuestionMarkList(std::size_t count) {
  // A count of 3 makes five commas, and every second one from the start is overwritten: "?,?,?".
  // Zero is handled apart because 2 * 0 - 1 would wrap around.
  std::string marks(count == 0 ? 0 : 2 * count - 1, ',');
  for (std::size_t offset = 0; offset < marks.size(); offset += 2) marks[offset] = '?';
  return marks;
}

// _text is declared before _argumentCount and so is already filled when its marks are counted.
SqlTemplate::SqlTemplate(std::string text) : _text(std::move(text)), _argumentCount(countMarks(_text)) {
  const std::string_view sql = _text;
  for (auto offset = sql.find(kListMark); offset != sql.npos; offset = sql.find(kListMark, offset + 1)) {
    const std::string_view before = sql.substr(0, offset);
    // The number of "?" before a list mark is the index of its argument: in "a = ? and b in (#?)"
    // the list is argument 1.
    _lists.push_back(
        {offset, countMarks(before), fillsInClause(before, sql.substr(offset + kListMark.size()))});
  }
}

bool SqlTemplate::accepts(std::span<const Value> args) const {
  const auto getsList = [&](const ListMark& list) {
    return binding::listLength(args[list.argumentIndex]).has_value();
  };
  // The sizes are compared first, since getsList() indexes the arguments unchecked.
  return args.size() == _argumentCount && std::ranges::all_of(_lists, getsList);
}

std::string SqlTemplate::expand(std::span<const Value> args, std::size_t longestListOfMarks) const {
  std::string sql;
  std::size_t copied = 0;
  for (const ListMark& list : _lists) {
    sql.append(_text, copied, list.textOffset - copied);
    copied = list.textOffset + kListMark.size();

    const auto length =
        list.argumentIndex < args.size() ? binding::listLength(args[list.argumentIndex]) : std::nullopt;
    if (!length) return sql;
    if (list.takesTable(*length, longestListOfMarks)) {
      sql += binding::kSelectFromTable;
    } else {
      sql += generateQuestionMarkList(*length);
    }
  }
  sql.append(_text, copied);
  return sql;
}

void SqlTemplate::bindArguments(std::span<const Value> args, sqlite3_stmt* statement,
                                std::size_t longestListOfMarks) const {
  if (!hasLists() && args.size() != _argumentCount) return;

  int parameter = 1;
  auto list = _lists.begin();
  for (std::size_t index = 0; index < args.size(); ++index) {
    if (list == _lists.end() || list->argumentIndex != index) {
      binding::bindObject_toColumn_inStatement(args[index], parameter++, statement);
      continue;
    }
    const auto length = binding::listLength(args[index]);
    if (!length) return;
    if (list->takesTable(*length, longestListOfMarks)) {
      binding::bindTable(args[index], parameter++, statement);
    } else {
      // From here on parameters and arguments are numbered apart: the arguments 7, [1, 2, 3] and 9
      // take the parameters 1, 2 to 4, and 5. An empty list takes none.
      binding::bindElements(args[index], parameter, statement);
      parameter += static_cast<int>(*length);
    }
    ++list;
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
