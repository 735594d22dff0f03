#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "queries/select/LXInvertSelect.h"
#include "queries/select/LXSelect.h"
#include "queries/select/LXSelectGroup.h"
#include "queries/select/TableNames.h"

// The small vocabulary in which criteria are compiled. For the source files of this folder only.
namespace ombrel::CV2012 {

using enum Qualifier;
using Predicate = LXWherePredicate;
using Clause = LXWhereClause;

LXSelectPtr selectOf(std::string_view column, std::string_view table, Clause where = {});
LXSelectPtr versionsWhere(Clause where);
LXSelectPtr versionsWithMasterWhere(Clause where);

// What `wrap` makes of "column comparator value". Null without a value; a select that finds nothing for a
// qualifier that compares no values.
LXSelectPtr compared(std::string_view column, Qualifier qualifier, const Value& value,
                     LXSelectPtr (*wrap)(Clause));
// The same, or for the two range qualifiers the range from the first value to the second.
LXSelectPtr comparedOrRanged(std::string_view column, Qualifier qualifier, const Value& first,
                             const Value& second, LXSelectPtr (*wrap)(Clause));

// The column holds the id, or one of a list of them. None for the id 0 and for any other kind of value.
std::optional<Predicate> amongIds(std::string_view column, const Value& ids);

// For "is not empty" the versions that have something, for "is empty" the others; else null.
LXSelectPtr emptinessTest(Qualifier qualifier, LXSelectPtr versionsWithAny);

// A number, or a text that is wholly one. Null for anything else.
Value numberIn(const Value& value);
// The number of members of an array, a set or an id set. None for anything else.
std::optional<std::size_t> listSize(const Value& value);
// The decomposed form of a text that is not empty.
std::optional<std::string> typedText(const Value& value);

}  // namespace ombrel::CV2012
