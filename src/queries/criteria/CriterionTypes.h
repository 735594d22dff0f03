#pragma once

#include <cstdint>
#include <string_view>

#include "queries/select/LXSelect.h"
#include "queries/stored/QueryCodes.h"

namespace ombrel::CV2012 {

namespace criteria {
struct Criterion;
struct Group;
}  // namespace criteria

// A change to one property of a version, as a criterion is asked whether it can change its result.
struct VersionChange {
  const LXSingleItemQuery& criterion;
  std::string_view keyPath;
  std::int64_t previousRating;
  std::int64_t currentRating;
};

// Which values a criterion needs before it is complete.
enum class Completion : std::uint8_t {
  kNever,        // it is never complete
  kFirstValue,   // its first value, whatever its qualifier
  kByQualifier,  // those that its qualifier compares with
};

// What the code knows of one type of query item, a criterion or a group of them. CriterionTypes.cpp has the
// row of each type, in a switch without a default: a type of QueryItemType without its row does not compile,
// and nor does a row that leaves out one of its four fields, which the constructor takes.
struct CriterionType {
  using Compile = LXSelectPtr (*)(const criteria::Criterion& criterion);
  using CompileGroup = LXSelectPtr (*)(const criteria::Group& group);
  using AffectedBy = bool (*)(const VersionChange& change);

  constexpr CriterionType(Compile compile, CompileGroup compileGroup, AffectedBy affectedBy,
                          Completion completion)
      : compile(compile), compileGroup(compileGroup), affectedBy(affectedBy), completion(completion) {}

  // Null for a type that is compiled only as a group or inside one.
  Compile compile;
  // Null for a type that is not a group. It reads the group's match type itself.
  CompileGroup compileGroup;
  // Whether the change can change the result of a criterion of this type.
  AffectedBy affectedBy;
  Completion completion;
};

// Also for a number that names no type, as a library may hold: that compiles to nothing, is affected by
// every change, and is complete once its qualifier has its values.
CriterionType criterionType(QueryItemType type);

}  // namespace ombrel::CV2012
