#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/values/Value.h"
#include "sqlaccess/filter/QdModelFilter.h"
#include "sqlaccess/filter/QdModelPredicate.h"

namespace ombrel::QORA_CORVEL_2012 {

// Parses one where text. The language is a small part of SQL, with lower-case keywords:
//
//   list    = member {"and" member} | member {"or" member}
//   member  = "(" list ")" | column test
//   test    = ("=" | "<>" | "!=") value
//           | ["not"] "like" value ["escape" token]         (the escape is always a backslash)
//           | ["not"] "in" ("(#?)" | "(" {literal [","]} ")")
//           | ["not"] "is" ["not"] "null"
//   value   = literal | "?"
//   literal = integer | 'text'
//   column  = letters | "name"
//
// Closing parentheses left over at the very end, and a literal set left open there, are tolerated.
// Any text is safe to parse, and the table is asked for nothing but its column definitions.
class QdModelFilterParser {
 public:
  // Parentheses nested deeper than this fail the parse.
  static constexpr int kMaxNesting = 64;

  QdModelFilterParser(std::string_view sql, QdEntity& entity);

  // Integers become numbers; words, operators and quoted names become texts, and so do strings, with their
  // quotes. Nothing for any other character, an integer out of range, or open, empty or doubled quotes.
  static std::optional<Array> sqlTokensForString(std::string_view sql);

  // kInvalid for all but "=", "<>", "!=" and "like".
  static PredicateType predicateTypeForString(const Value& token);
  // The operator with the blanks that it needs; empty for kInvalid.
  static std::string_view stringForPredicateType(PredicateType type);

  // Null on any syntax error. Call it once.
  std::shared_ptr<const QdModelFilter> parseModelFilter();

 private:
  bool atEof() const { return _nextTokenIndex >= _tokens.size(); }
  const Value& peekToken() const;
  const Value& getToken();
  bool accept(std::string_view word);

  std::shared_ptr<QdModelFilter> parseFilterOrPredicate(int depth);
  QdModelFilter::Term parsePredicate(int depth);
  QdModelFilter::Term parseFieldTest(const QdFieldDef& field);
  QdModelFilter::Term parseComparison(const QdFieldDef& field, PredicateType type);
  QdModelFilter::Term parseMembership(const QdFieldDef& field, PredicateType type);
  std::optional<Set> parseSetOfLiterals();

  QdEntity& _entity;
  Array _tokens;
  std::size_t _nextTokenIndex = 0;
  std::size_t _nextArgIndex = 0;
};

}  // namespace ombrel::QORA_CORVEL_2012
