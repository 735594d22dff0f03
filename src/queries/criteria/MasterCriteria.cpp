/*
 * Turns criteria about the file behind a version into selects: its size, status, type, audio
 * attachment and import group. Most build a clause on the master and leave the step to its
 * versions to versionsWithMasterWhere; the raw and JPEG pair and the audio test use columns of the
 * version itself. Null means that the criterion cannot be used.
 */
#include <utility>

#include "MorainDatabase/Models/Master/MasterKinds.h"
#include "platform/values/Saturate.h"
#include "queries/criteria/Builders.h"
#include "queries/criteria/Criteria.h"
#include "queries/criteria/PropertySelects.h"
#include "queries/select/IndexSelects.h"
#include "queries/stored/LXMultiItemQuery.h"
#include "queries/stored/LXSingleItemQuery.h"
#include "queries/stored/StoredCode.h"

namespace ombrel::CV2012::criteria {
namespace {

// A typed file size is a rounded one: it stands for a hundredth less up to a tenth more.
constexpr std::int64_t kShareBelowSize = 100;
// Both shares are divisors in an integer division, so the band shrinks to nothing for small sizes:
// 5 stands for exactly 5, and 50 for 50 to 55.
constexpr std::int64_t kShareAboveSize = 10;

// A managed file counts as online whatever its volume, unless it is missing. A missing file is
// offline as well as missing. A referenced file that is not missing and whose volume has no row is
// neither online nor offline. A code outside the enum gives no clause.
std::optional<Clause> mastersWithStatus(FileStatus status) {
  const auto isReference = [](bool value) { return Predicate::equal("fileIsReference", value); };
  const auto isMissing = [](bool value) { return Predicate::equal("isMissing", value); };
  const auto volumeIsOffline = [](bool value) {
    return Predicate::inSelect("fileVolumeUuid",
                               selectOf("uuid", tables::kVolume, Predicate::equal("isOffline", value)));
  };
  switch (status) {
    case FileStatus::kManaged: return isReference(false);
    case FileStatus::kReferenced: return isReference(true);
    case FileStatus::kOnline:
      return Clause::andClause(
          {Clause::orClause({volumeIsOffline(false), isReference(false)}), isMissing(false)});
    case FileStatus::kOffline: return Clause::orClause({volumeIsOffline(true), isMissing(true)});
    case FileStatus::kMissing: return isMissing(true);
  }
  return std::nullopt;
}

// A pair has both uuids, so its opposite is that at least one is null. The conjunction therefore
// has to change along with the test: a version with just a raw master is no pair.
Clause isRawAndJpegPair(bool isPair) {
  const auto test = isPair ? Predicate::Type::kIsNotNull : Predicate::Type::kIsNull;
  return {isPair ? Clause::Conjunction::kAnd : Clause::Conjunction::kOr,
          {Predicate("rawMasterUuid", test), Predicate("nonRawMasterUuid", test)}};
}

}  // namespace

LXSelectPtr fileSize(const Criterion& criterion) {
  const Qualifier qualifier = criterion.qualifier;
  const auto size = criterion.first.asInteger();
  if (!size) return nullptr;
  // Zero goes to the general property search, except in a range, where it is an ordinary bound.
  if (size == 0 && qualifier != kInRange && qualifier != kNotInRange) {
    return LXPropertySelect::selectFromPropertyKeyPath_qualifier_firstValue_secondValue(
        criterion.key, qualifier, criterion.first, {}, criterion.database);
  }
  // A typed 1000 matches 990 to 1100, and "not equal" matches what lies outside that band. The
  // saturating sum keeps the upper end from overflowing for sizes near the largest integer.
  if (qualifier == kEqual || qualifier == kNotEqual) {
    const auto band = qualifier == kEqual ? Predicate::within : Predicate::outside;
    return versionsWithMasterWhere(
        band("fileSize", *size - *size / kShareBelowSize, saturatingAdd(*size, *size / kShareAboveSize)));
  }
  return comparedOrRanged("fileSize", qualifier, criterion.first, numberIn(criterion.second),
                          versionsWithMasterWhere);
}

LXSelectPtr fileStatus(const Criterion& criterion) {
  auto masters = mastersWithStatus(storedCode<FileStatus>(criterion.first));
  return masters ? versionsWithMasterWhere(std::move(*masters)) : nullptr;
}

LXSelectPtr fileType(const Criterion& criterion) {
  constexpr std::string_view kExternallyEditable = "isExternallyEditable";
  const std::string_view type = criterion.first.asText().value_or("");
  if (type.empty()) return nullptr;
  // A pair is no subtype of one master but a matter of two uuids on the version. Every qualifier
  // other than kIsNot asks for a pair.
  if (type == LXRawPlusJpeg) return versionsWhere(isRawAndJpegPair(criterion.qualifier != kIsNot));
  if (type == kExternallyEditable) {
    // This type is also the name of a column, so the qualifier is applied to that column being
    // true rather than to a subtype.
    return compared(kExternallyEditable, criterion.qualifier, true, versionsWithMasterWhere);
  }
  return compared("subtype", criterion.qualifier, type, versionsWithMasterWhere);
}

// Accepts no qualifiers but set and not set. Attachments point to a master, so a sound note counts
// for all versions of that master.
LXSelectPtr audio(const Criterion& criterion) {
  if (criterion.qualifier != kIsSet && criterion.qualifier != kIsNotSet) return nullptr;
  const auto masters =
      selectOf("attachedToUuid", tables::kAttachment, Predicate::equal("propertyKey", "Audio"));
  return invertedIfNegative(criterion.qualifier, versionsWhere(Predicate::inSelect("masterUuid", masters)));
}

// Looks up the uuids of the named groups, then tests the group uuid of each master against them.
// Criteria without a text value are passed over. kAny takes the masters in these groups, and any
// other match type those outside them.
LXSelectPtr importGroups(const Group& importGroups) {
  const LXMultiItemQuery& group = importGroups.query;
  const auto subqueries = group.enabledSubqueries();
  if (subqueries.empty()) return nullptr;
  Array names;
  for (const auto& subquery : subqueries) {
    const auto* criterion = dynamic_cast<const LXSingleItemQuery*>(subquery.get());
    if (criterion && criterion->firstValue().isText()) names.push_back(criterion->firstValue());
  }
  const LXBindingVariable uuids(
      "matchingImportGroupUuids",
      selectOf("uuid", tables::kImportGroup, Predicate::inList("name", Value(std::move(names)))));
  const auto test = group.matchType() == MatchType::kAny ? Predicate::Type::kIn : Predicate::Type::kNotIn;
  return versionsWithMasterWhere(Predicate::inList("importGroupUuid", uuids, test));
}

}  // namespace ombrel::CV2012::criteria
