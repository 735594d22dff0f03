/*
 * Turns a where text into a tree of filters in two passes: the constructor cuts the whole text
 * into tokens, then recursive descent reads them from left to right. Whatever falls outside the
 * language makes the result null instead of raising an error, and a null member makes its group
 * and the whole filter null. Parsing moves a token index and a placeholder index forward and never
 * back, so a parser serves for one call of parseModelFilter(). Placeholders get their argument
 * numbers in text order.
 */
#include "sqlaccess/filter/QdModelFilterParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "platform/text/Strings.h"
#include "sqlaccess/table/QdEntity.h"

namespace ombrel::QORA_CORVEL_2012 {
namespace {

using namespace std::string_view_literals;

// Each before those that it begins with.
constexpr std::array kOperators = {"<>"sv, "<="sv,   ">="sv, "="sv, "<"sv, ">"sv,
                                   "!="sv, "(#?)"sv, "?"sv,  ","sv, "("sv, ")"sv};

// By PredicateType.
constexpr std::array kOperatorTexts = {""sv,     "="sv,        "<>"sv,       " like "sv,      " not like "sv,
                                       " in "sv, " not in "sv, " is null"sv, " is not null"sv};

constexpr char kStringQuote = '\'';
constexpr char kNameQuote = '"';

// Every character beyond ASCII counts as a letter.
bool isLetter(char c) {
  // Judged byte by byte, so all bytes of a multi-byte UTF-8 character count as letters and the
  // character stays within one word.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || !strings::isAscii({&c, 1});
}

std::string_view take(std::string_view& text, std::size_t length) {
  const std::string_view taken = text.substr(0, length);
  text.remove_prefix(length);
  return taken;
}

std::string_view withoutQuotes(std::string_view quoted) { return quoted.substr(1, quoted.size() - 2); }

// The scanners take one token from the front of a text that is not empty, or answer null.

Value scanQuoted(std::string_view& text) {
  const char quote = text.front();
  const std::size_t closing = text.find(quote, 1);
  // An unclosed quote and an empty pair of quotes are both left to SQL.
  if (closing == std::string_view::npos || closing == 1) return {};
  const std::string_view quoted = take(text, closing + 1);
  // A doubled quote is an escaped one in SQL: 'it''s' would end after "it" here, so the text is
  // given up.
  if (text.starts_with(quote)) return {};  // SQL would read on, so leave this text to it
  // A string keeps its quotes, by which literalOf() later tells it from a name or keyword.
  if (quote == kStringQuote) return quoted;
  // Without its quotes, such a name could not be told from a string or an operator.
  const std::string_view name = withoutQuotes(quoted);
  return name.starts_with(kStringQuote) || std::ranges::count(kOperators, name) > 0 ? Value() : Value(name);
}

Value scanInteger(std::string_view& text) {
  // from_chars() takes a minus sign but no plus. "+5" becomes 5, while "+-5" keeps its plus and
  // fails.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Covers numbers beyond 64 bits as well as characters that begin no token.
  if (error != std::errc{}) return {};
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return number;
}

Value scanToken(std::string_view& text) {
  // Words consist of letters only. A name such as "a_b" stops at the underscore, which begins no
  // token, so it has to stand in double quotes to be read.
  const auto letters = static_cast<std::size_t>(std::ranges::find_if_not(text, isLetter) - text.begin());
  if (letters > 0) return take(text, letters);
  if (text.front() == kStringQuote || text.front() == kNameQuote) return scanQuoted(text);
  for (const std::string_view candidate : kOperators) {
    if (text.starts_with(candidate)) return take(text, candidate.size());
  }
  return scanInteger(text);
}

// The number or text that a token stands for; null when it is no literal.
Value literalOf(const Value& token) {
  // Names, keywords and operators are texts without single quotes and yield null, which is why
  // "a=b" and "a=null" are declined.
  if (token.isNumber()) return token;
  const std::string_view text = token.asText().value_or("");
  const bool isString = text.size() > 1 && text.front() == kStringQuote && text.back() == kStringQuote;
  return isString ? Value(withoutQuotes(text)) : Value();
}

// Derived fields are not in the models, and plain decimals do not compare exactly.
bool isTestable(const QdFieldDef& field) { return !field.isDerived() && field.fieldType() != kDecimal; }

}  // namespace

QdModelFilterParser::QdModelFilterParser(std::string_view sql, QdEntity& entity)
    : _entity(entity), _tokens(sqlTokensForString(sql).value_or(Array())) {}

std::optional<Array> QdModelFilterParser::sqlTokensForString(std::string_view sql) {
  Array tokens;
  for (sql = strings::trimmed(sql); !sql.empty(); sql = strings::trimmed(sql)) {
    // One unreadable token discards the whole list. "1.5" gives 1 and then fails at the point, so
    // decimals are left to SQL.
    if (tokens.emplace_back(scanToken(sql)).isNull()) return std::nullopt;
  }
  return tokens;
}

// Keywords are matched in lower case only, here as in accept(). The scanner knows "<", ">", "<="
// and ">=", but they are kInvalid here, so a range test makes the filter null.
PredicateType QdModelFilterParser::predicateTypeForString(const Value& token) {
  const std::optional<std::string_view> text = token.asText();
  if (text == "=") return PredicateType::kEqual;
  if (text == "<>" || text == "!=") return PredicateType::kNotEqual;
  return text == "like" ? PredicateType::kLike : PredicateType::kInvalid;
}

std::string_view QdModelFilterParser::stringForPredicateType(PredicateType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kOperatorTexts.size() ? kOperatorTexts[index] : "";
}

const Value& QdModelFilterParser::peekToken() const {
  static const Value kEnd{};
  return atEof() ? kEnd : _tokens[_nextTokenIndex];
}

const Value& QdModelFilterParser::getToken() {
  const Value& token = peekToken();
  // Moves on even at the end, so the index can exceed the number of tokens and atEof() has to hold
  // there too.
  ++_nextTokenIndex;
  return token;
}

// Consumes the token only if it matches. After a refusal the position is unchanged, so
// alternatives can be tried one after another.
bool QdModelFilterParser::accept(std::string_view word) {
  if (peekToken().asText() != word) return false;
  ++_nextTokenIndex;
  return true;
}

std::shared_ptr<const QdModelFilter> QdModelFilterParser::parseModelFilter() {
  std::shared_ptr<const QdModelFilter> filter = parseFilterOrPredicate(0);
  while (peekToken().asText() == ")") getToken();
  // Tokens left over mean that the text says more than the filter does, as in "a=1 order by b", so
  // the filter is dropped.
  return atEof() ? filter : nullptr;
}

std::shared_ptr<QdModelFilter> QdModelFilterParser::parseFilterOrPredicate(int depth) {
  using enum QdModelFilter::Conjunction;
  QdModelFilter::Terms members = {parsePredicate(depth)};
  // The first conjunction decides for the whole group. "a=1 and b=2 or c=3" stops before "or", and
  // the leftover tokens then make the result null. With parentheses around "a=1 and b=2" it
  // parses, as a nested filter inside an "or".
  const bool isOr = peekToken().asText() == "or";
  while (members.back() && accept(isOr ? "or" : "and")) members.push_back(parsePredicate(depth));
  return members.back() ? std::make_shared<QdModelFilter>(_entity, isOr ? kOr : kAnd, members) : nullptr;
}

QdModelFilter::Term QdModelFilterParser::parsePredicate(int depth) {
  if (accept("(")) {
    // The depth bounds the recursion, however many parentheses the text opens. A group beyond
    // kMaxNesting becomes null and so fails the whole filter.
    const QdModelFilter::Term group = depth < kMaxNesting ? parseFilterOrPredicate(depth + 1) : nullptr;
    return accept(")") ? group : nullptr;
  }
  const QdFieldDef* field = _entity.fieldDefForField(getToken().asText().value_or(""));
  return field && isTestable(*field) ? parseFieldTest(*field) : nullptr;
}

QdModelFilter::Term QdModelFilterParser::parseFieldTest(const QdFieldDef& field) {
  using enum PredicateType;
  // The word comes before "in" or "like", so it is read ahead and remembered until the operator is
  // known.
  const bool negated = accept("not");
  if (accept("in")) return parseMembership(field, negated ? kNotIn : kIn);
  if (accept("is")) {
    const PredicateType type = accept("not") || negated ? kIsNotNull : kIsNull;
    return accept("null") ? std::make_shared<QdModelPredicate>(field, type) : nullptr;
  }
  const PredicateType type = predicateTypeForString(getToken());
  // Among the comparisons only "like" can be negated; "a not = 1" yields null.
  if (type != kLike) return type == kInvalid || negated ? nullptr : parseComparison(field, type);
  QdModelFilter::Term test = parseComparison(field, negated ? kNotLike : kLike);
  if (accept("escape")) getToken();
  return test;
}

QdModelFilter::Term QdModelFilterParser::parseComparison(const QdFieldDef& field, PredicateType type) {
  if (accept("?")) {
    // The index advances once per placeholder: in "a=? and b in (#?)", a takes argument 0 and b
    // takes argument 1.
    return std::make_shared<QdModelPredicate>(field, type, BindType::kArgument, _nextArgIndex++);
  }
  const Value literal = literalOf(getToken());
  return literal.isNull() ? nullptr : std::make_shared<QdModelPredicate>(field, type, literal);
}

QdModelFilter::Term QdModelFilterParser::parseMembership(const QdFieldDef& field, PredicateType type) {
  // "(#?)" is a single token, tried before the literal list that also opens with a parenthesis. It
  // takes one argument, however many elements that holds.
  if (accept("(#?)")) {
    return std::make_shared<QdModelPredicate>(field, type, BindType::kListArgument, _nextArgIndex++);
  }
  std::optional<Set> literals = parseSetOfLiterals();
  return literals ? std::make_shared<QdModelPredicate>(field, type, std::move(*literals)) : nullptr;
}

std::optional<Set> QdModelFilterParser::parseSetOfLiterals() {
  if (!accept("(")) return std::nullopt;
  Set literals;
  while (!atEof() && !accept(")")) {
    const Value literal = literalOf(getToken());
    // A placeholder or name among the literals gives up the whole list; "in ()" on the other hand
    // is a valid, empty set.
    if (literal.isNull()) return std::nullopt;
    literals.insert(literal);
    accept(",");
  }
  return literals;
}

}  // namespace ombrel::QORA_CORVEL_2012
