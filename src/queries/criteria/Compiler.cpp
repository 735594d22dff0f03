#include <algorithm>
#include <array>

#include "queries/criteria/Builders.h"
#include "queries/criteria/Criteria.h"
#include "queries/criteria/LXKeywordSelect.h"
#include "queries/stored/LXMultiItemQuery.h"
#include "queries/stored/LXSingleItemQuery.h"

namespace ombrel::CV2012 {
namespace {

using enum QueryItemType;

struct CriterionCompiler {
  QueryItemType type;
  LXSelectPtr (*compile)(const criteria::Criterion&);
};

constexpr std::array kCompilers = std::to_array<CriterionCompiler>({
    {kRating, criteria::rating},
    {kDate, criteria::date},
    {kExifProperty, criteria::exifProperty},
    {kIptcProperty, criteria::iptcProperty},
    {kText, criteria::anyText},
    {kOtherProperty, criteria::otherProperty},
    {kFullText, criteria::anyText},
    {kLimitedText, criteria::anyText},
    {kFileStatus, criteria::fileStatus},
    {kAdjustments, criteria::adjustments},
    {kNotes, criteria::notes},
    {kColorLabel, criteria::colorLabel},
    {kStatistics, criteria::statistics},
    {kFlagged, criteria::flagged},
    {kFileType, criteria::fileType},
    {kMapRectangle, criteria::mapRectangle},
    {kPlaceName, criteria::placeName},
    {kPlaceUuids, criteria::placeUuids},
    {kFaces, criteria::faces},
    {kFaceKeys, criteria::faceKeys},
    {kAudio, criteria::audio},
    {kAlbum, criteria::album},
    {kProject, criteria::project},
    {kVersionIds, criteria::versionIds},
    {kHidden, criteria::hidden},
    {kEditState, criteria::editState},
    {kPublishedAlbums, criteria::publishedAlbums},
});

LXSelectPtr criteriaGroup(const LXMultiItemQuery& query, LXDatabase* database) {
  const bool takesAny = Clause::conjunctionForMatchType(query.matchType()) == Clause::Conjunction::kOr;
  auto group = LXSelectGroup::groupWithCombine_subQueries(takesAny ? Combine::kUnion : Combine::kIntersect);
  for (const auto& subquery : query.enabledSubqueries()) {
    if (const auto* inner = dynamic_cast<const LXMultiItemQuery*>(subquery.get())) {
      group->addSubQuery(LXSelect::selectFromFilter(*inner, database));
    } else if (const auto* criterion = dynamic_cast<const LXSingleItemQuery*>(subquery.get())) {
      group->addSubQuery(LXSelect::selectFromSingleItemQuery(*criterion, database));
    }
  }
  return group->isEmpty() ? nullptr : group;
}

LXSelectPtr keywordGroup(const LXMultiItemQuery& query) {
  if (query.allowsSubqueries()) return LXKeywordSelect::selectFromFilter(query);
  return invertedIf(query.matchType() == MatchType::kNotExists,
                    selectOf("versionId", tables::kKeywordForVersion));
}

}  // namespace

LXSelectPtr LXSelect::selectFromFilter(const LXMultiItemQuery& query, LXDatabase* database) {
  if (!query.isEnabled()) return nullptr;
  LXSelectPtr select;
  switch (query.type()) {
    case kImportGroups: return criteria::importGroups(query);
    case kKeywords: select = keywordGroup(query); break;
    case kAlbumQuery:
    case kImageDates:
    case kLatitudeAndLongitude: select = criteriaGroup(query, database); break;
    default: break;
  }
  const bool excepts =
      query.matchType() == MatchType::kExceptAny || query.matchType() == MatchType::kExceptAll;
  return excepts ? LXInvertSelect::invertSelect(select) : select;
}

LXSelectPtr LXSelect::selectFromSingleItemQuery(const LXSingleItemQuery& query, LXDatabase* database) {
  const auto* compiler = std::ranges::find(kCompilers, query.type(), &CriterionCompiler::type);
  if (!query.isEnabled() || compiler == kCompilers.end()) return nullptr;
  const std::string key = query.propertyKey().value_or("");
  return compiler->compile(
      {query, key, query.qualifier(), query.firstValue(), query.secondValue(), database});
}

}  // namespace ombrel::CV2012
