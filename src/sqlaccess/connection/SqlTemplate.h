#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Value.h"

struct sqlite3_stmt;

namespace ombrel::QORA_CORVEL_2012 {

// An SQL text with "?" and "#?" placeholders, and the rules that turn it and its arguments into what SQLite
// takes. A short list becomes one "?" for each element. SQLite limits the number of those, so a list in
// "in (#?)" that is longer than `longestListOfMarks` becomes a subquery over a single table-valued parameter.
// Expand and bind with the same length.
class SqlTemplate {
 public:
  static constexpr std::size_t kLongestListOfMarks = 128;

  static std::size_t countMarks(std::string_view sql);
  static std::string generateQuestionMarkList(std::size_t count);

  explicit SqlTemplate(std::string text);

  const std::string& text() const { return _text; }
  bool hasLists() const { return !_lists.empty(); }
  std::size_t argumentCount() const { return _argumentCount; }

  // Whether there is an argument for each placeholder and no more, and a list for each "#?".
  bool accepts(std::span<const Value> args) const;
  // Where a list is missing or is no list the text stops short, and so does not compile.
  std::string expand(std::span<const Value> args, std::size_t longestListOfMarks) const;
  // Binds copies of the arguments to a statement compiled from their expansion.
  void bindArguments(std::span<const Value> args, sqlite3_stmt* statement,
                     std::size_t longestListOfMarks) const;

 private:
  struct ListMark {
    std::size_t textOffset;
    std::size_t argumentIndex;
    bool fillsInClause;

    bool takesTable(std::size_t listLength, std::size_t longestListOfMarks) const {
      return fillsInClause && listLength > longestListOfMarks;
    }
  };

  std::string _text;
  std::size_t _argumentCount;
  std::vector<ListMark> _lists;
};

}  // namespace ombrel::QORA_CORVEL_2012
