/*
 * Holds a group of queries and the match type that joins them, and can nest to form a tree. The
 * group observes each subquery it adopts: a change below raises its sequence number, marks its
 * select stale and is passed on to its own observers, and so climbs to the root. The select is
 * built from the group when asked for. An album query starts with a default set of criteria,
 * whereas one read from a stored dictionary gets just what is stored there.
 */
#include "queries/stored/LXMultiItemQuery.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "queries/select/LXSelect.h"
#include "queries/stored/LXSingleItemQuery.h"
#include "queries/stored/QueryKeys.h"
#include "queries/stored/StoredCode.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {
namespace {

using Subqueries = LXMultiItemQuery::Subqueries;

// Larger than any list, so adopt() cuts it down to the end.
constexpr std::size_t kAtEnd = std::numeric_limits<std::size_t>::max();

struct Conjunction {
  MatchType matchType;
  std::string_view name;
};

// The first row doubles as the fallback for an unknown match type or name, so kAny must stay in
// front.
constexpr std::array kConjunctions = std::to_array<Conjunction>({
    {MatchType::kAny, "AnyCriteria"},
    {MatchType::kAll, "AllCriteria"},
    {MatchType::kExceptAny, "ExceptAnyCriteria"},
    {MatchType::kExceptAll, "ExceptAllCriteria"},
    {MatchType::kExactOnly, "ExactOnlyCriteria"},
    {MatchType::kExists, "ExistsCriteria"},
    {MatchType::kNotExists, "NotExistsCriteria"},
});

// Searches by either field, chosen through the member pointer, so one table serves both
// directions.
template <class Key>
const Conjunction& conjunctionWith(Key Conjunction::*field, Key key) {
  const auto* found = std::ranges::find(kConjunctions, key, field);
  return found != kConjunctions.end() ? *found : kConjunctions.front();
}

std::shared_ptr<LXSingleItemQuery> criterion(QueryItemType type, std::string key, Qualifier qualifier,
                                             const Value& value = {}) {
  return LXSingleItemQuery::initWithQueryType_propertyKey_qualifier_firstValue_secondValue(
      type, std::move(key), qualifier, value, {});
}

// Takes the list by value and filters that copy; the group's own list is untouched.
Subqueries ofType(Subqueries queries, QueryItemType type) {
  std::erase_if(queries, [type](const auto& query) { return query->type() != type; });
  return queries;
}

std::shared_ptr<LXQuery> firstOf(const Subqueries& queries) {
  return queries.empty() ? nullptr : queries.front();
}

}  // namespace

// Just the album type fills itself. The keywords group made among the defaults comes through here
// too and stays empty, which ends the recursion.
LXMultiItemQuery::LXMultiItemQuery(QueryItemType type) : LXQuery(type, type == QueryItemType::kAlbumQuery) {
  if (type == QueryItemType::kAlbumQuery) _buildDefaultAlbumQuery();
}

LXMultiItemQuery::LXMultiItemQuery(const LXMultiItemQuery& other)
    : LXQuery(other),
      _matchType(other._matchType),
      _stackPicksOnly(other._stackPicksOnly),
      _sequenceNumber(other.sequenceNumber()) {
  // The copy is deep: each subquery is copied and then observed by the new group, so a change in
  // one tree does not reach the other. Using adopt() announces nothing, and the sequence number
  // stays equal to the original's.
  for (const auto& subquery : other.subqueries()) adopt(subquery->copy(), kAtEnd);
}

LXMultiItemQuery::~LXMultiItemQuery() {
  // Subqueries are shared and may outlive the group, so they must not keep a pointer to it as
  // their observer.
  for (const auto& subquery : subqueries()) subquery->removeChangeObserver(this);
}

// A missing or empty dictionary gives the default album query. One that cannot be read gives null
// and is noted as an incomplete read.
std::shared_ptr<LXMultiItemQuery> LXMultiItemQuery::initWithInfoDictionary(const Value& dictionary) {
  const Dictionary* entries = dictionary.asDictionary();
  if (!entries || entries->empty()) return std::make_shared<LXMultiItemQuery>(QueryItemType::kAlbumQuery);
  auto query = read(dictionary, 1);
  if (!query) ReadWatch::noteIncompleteRead();
  return query;
}

std::shared_ptr<LXMultiItemQuery> LXMultiItemQuery::read(const Value& dictionary, int depth) {
  using namespace queryKeys;
  // Made without a type and typed afterwards: constructed as an album query it would already hold
  // the default criteria, and the stored ones would be added to them.
  auto query = std::make_shared<LXMultiItemQuery>(QueryItemType::kNone);
  query->setType(storedCode<QueryItemType>(dictionary[kType]));
  query->setIsEnabled(dictionary[kIsEnabled].boolValue());
  query->setSequenceNumber(0);

  // kMatchType wins over the plain yes or no of kMatchAll. When kMatchAll is false or absent too,
  // the group keeps its initial match type.
  if (!dictionary[kMatchType].isNull()) {
    query->_matchType = storedCode<MatchType>(dictionary[kMatchType]);
  } else if (dictionary[kMatchAll].boolValue()) {
    query->_matchType = MatchType::kAll;
  }

  if (!dictionary[kStackPicksOnly].isNull()) {
    query->_stackPicksOnly = dictionary[kStackPicksOnly].boolValue();
  } else if (!dictionary[kIgnoreStackGroupings].isNull()) {
    // This setting is kept apart, not turned into _stackPicksOnly, until setStackPicksOnly()
    // clears it.
    query->_preConversionIgnoreStackGroupings = dictionary[kIgnoreStackGroupings].boolValue();
  }

  for (const Value& entry : dictionary[kSubqueries].elements()) {
    const auto className = entry[kClassName].asText();
    if (className == kSingleItemClassName) {
      // Adopting ignores null, so a single item that yields no query is left out and the rest of
      // the group is still read.
      query->adopt(LXSingleItemQuery::initWithInfoDictionary(entry), kAtEnd);
    } else if (className == kMultiItemClassName) {
      // The root has depth 1. A group at kMaxDepth may hold single items, but a further group in
      // it makes the whole read fail, which also bounds the recursion on nested data.
      auto subquery = depth < kMaxDepth ? read(entry, depth + 1) : nullptr;
      if (!subquery) return nullptr;
      query->adopt(subquery, kAtEnd);
    }
  }
  return query;
}

std::shared_ptr<LXMultiItemQuery> LXMultiItemQuery::initWithDefaultForAlbumWithRating(bool isRatingEnabled) {
  auto query = std::make_shared<LXMultiItemQuery>(QueryItemType::kAlbumQuery);
  query->setMatchType(MatchType::kAll);
  // The rating criterion is certain to exist, because the constructor has just added it for this
  // type.
  query->subqueryWithType(QueryItemType::kRating)->setIsEnabled(isRatingEnabled);
  // Set last, so that the changes made while building do not count.
  query->setSequenceNumber(0);
  return query;
}

// The rating must come first, since upgradeFilter() inserts right behind it. The criteria are
// adopted, not added, so nothing is announced during construction.
void LXMultiItemQuery::_buildDefaultAlbumQuery() {
  adopt(criterion(QueryItemType::kRating, "basicProperties.MainRating", Qualifier::kGreaterOrEqual, 0),
        kAtEnd);
  adopt(defaultFlaggedQuery(), kAtEnd);
  adopt(defaultColorLabelQuery(), kAtEnd);
  adopt(defaultGeneralQuery(), kAtEnd);
  adopt(std::make_shared<LXMultiItemQuery>(QueryItemType::kKeywords), kAtEnd);
}

std::shared_ptr<LXSingleItemQuery> LXMultiItemQuery::defaultColorLabelQuery() {
  return criterion(QueryItemType::kColorLabel, "basicProperties.ColorLabel", Qualifier::kEqual);
}

std::shared_ptr<LXSingleItemQuery> LXMultiItemQuery::defaultFlaggedQuery() {
  return criterion(QueryItemType::kFlagged, "isFlagged", Qualifier::kEqual, 1);
}

std::shared_ptr<LXSingleItemQuery> LXMultiItemQuery::defaultGeneralQuery() {
  return criterion(QueryItemType::kFullText, "properties.any", Qualifier::kContains);
}

void LXMultiItemQuery::setMatchType(MatchType matchType) {
  // The exchange returns the former value, so setting the same match type again announces nothing.
  if (std::exchange(_matchType, matchType) != matchType) didChange("matchType");
}

std::string_view LXMultiItemQuery::conjunction() const {
  return conjunctionWith(&Conjunction::matchType, _matchType).name;
}

void LXMultiItemQuery::setConjunction(std::string_view name) {
  setMatchType(conjunctionWith(&Conjunction::name, name).matchType);
}

void LXMultiItemQuery::setStackPicksOnly(bool stackPicksOnly) {
  if (std::exchange(_stackPicksOnly, stackPicksOnly) != stackPicksOnly) didChange("stackPicksOnly");
  // Cleared even when the value stays the same: an explicit choice replaces the setting read from
  // a stored dictionary.
  _preConversionIgnoreStackGroupings.reset();
}

Subqueries LXMultiItemQuery::enabledSubqueries() const {
  Subqueries queries = subqueries();
  std::erase_if(queries, [](const auto& query) { return !query->isEnabled(); });
  return queries;
}

Subqueries LXMultiItemQuery::subqueriesWithType(QueryItemType type) const {
  return ofType(subqueries(), type);
}

Subqueries LXMultiItemQuery::enabledSubqueriesWithType(QueryItemType type) const {
  return ofType(enabledSubqueries(), type);
}

std::shared_ptr<LXQuery> LXMultiItemQuery::subqueryWithType(QueryItemType type) const {
  return firstOf(subqueriesWithType(type));
}

std::shared_ptr<LXQuery> LXMultiItemQuery::enabledSubqueryWithType(QueryItemType type) const {
  return firstOf(enabledSubqueriesWithType(type));
}

// Takes a subquery in and observes it without announcing anything; that is left to the callers.
// Null is ignored, and an index past the end means the end: 5 in a list of two inserts at 2.
void LXMultiItemQuery::adopt(const std::shared_ptr<LXQuery>& subquery, std::size_t index) {
  if (!subquery) return;
  subquery->addChangeObserver(this);
  _subqueries.write([&](Subqueries& queries) {
    queries.insert(queries.begin() + static_cast<std::ptrdiff_t>(std::min(index, queries.size())), subquery);
  });
}

void LXMultiItemQuery::setSubqueries(const Subqueries& subqueries) {
  // The former subqueries must stop reporting to this group, or later changes to them would still
  // mark its select stale.
  for (const auto& former : _subqueries.replace({})) former->removeChangeObserver(this);
  for (const auto& subquery : subqueries) adopt(subquery, kAtEnd);
  // The select becomes stale in any case, but observers hear of the new list only if it has an
  // enabled subquery.
  setSelectIsStale();
  if (!enabledSubqueries().empty()) didChange("subqueries");
}

void LXMultiItemQuery::addSubquery(const std::shared_ptr<LXQuery>& subquery) {
  addSubquery_atIndex(subquery, kAtEnd);
}

void LXMultiItemQuery::addSubquery_atIndex(const std::shared_ptr<LXQuery>& subquery, std::size_t index) {
  adopt(subquery, index);
  // A disabled subquery joins silently.
  if (subquery && subquery->isEnabled()) didChange("subqueries");
}

void LXMultiItemQuery::removeSubquery(const std::shared_ptr<LXQuery>& subquery) {
  if (!subquery) return;
  // Stops observing only if the subquery was in the list; the announcement below is made either
  // way.
  if (_subqueries.write([&](Subqueries& queries) { return std::erase(queries, subquery); }) > 0) {
    subquery->removeChangeObserver(this);
  }
  didChange("subqueries");
}

bool LXMultiItemQuery::allowsSubqueries() const {
  return _matchType != MatchType::kExists && _matchType != MatchType::kNotExists;
}

// A nested group counts only if something in it is enabled in turn, so an enabled but empty group
// does not. This and hasEnabledPredicates() call each other down the tree.
bool LXMultiItemQuery::hasEnabledSubqueries() const {
  return std::ranges::any_of(enabledSubqueries(), [](const auto& subquery) {
    const auto* group = dynamic_cast<const LXMultiItemQuery*>(subquery.get());
    return !group || group->hasEnabledPredicates();
  });
}

bool LXMultiItemQuery::hasEnabledPredicates() const {
  // A keywords group that asks for kExists or kNotExists is a condition by itself, without any
  // subquery.
  return isEnabled() &&
         ((type() == QueryItemType::kKeywords && !allowsSubqueries()) || hasEnabledSubqueries());
}

bool LXMultiItemQuery::hasEnabledAlbumCriteria() const {
  return isEnabled() && std::ranges::any_of(subqueriesWithType(QueryItemType::kOtherProperty),
                                            &LXQuery::hasEnabledAlbumCriteria);
}

std::shared_ptr<const LXSelect> LXMultiItemQuery::selectForQuery(LXDatabase* database) const {
  // The database is needed for building the select; a change reported through the observer path
  // marks the stored one stale.
  return *_select.get([&] { return LXSelect::selectFromFilter(*this, database); });
}

void LXMultiItemQuery::upgradeFilter() {
  using enum QueryItemType;
  // Groups of these two types are dropped only when disabled; an enabled one still takes part in
  // the query and stays.
  for (const QueryItemType unused : {kImportGroups, kImageDates}) {
    if (const auto group = subqueryWithType(unused); group && !group->isEnabled()) removeSubquery(group);
  }

  constexpr std::size_t kAfterRating = 1;
  auto text = subqueryWithType(kFullText);
  if (!text) text = subqueryWithType(kLimitedText);
  // The text query is taken out and put back to move it behind the rating; `text` keeps it alive
  // in between. When there is none, the call does nothing and the default is inserted.
  removeSubquery(text);
  addSubquery_atIndex(text ? text : defaultGeneralQuery(), kAfterRating);
  // Each insertion at index 1 pushes the earlier ones back. If both are missing, the order ends up
  // as rating, flagged, color label, text, as in the default album query.
  if (!subqueryWithType(kColorLabel)) addSubquery_atIndex(defaultColorLabelQuery(), kAfterRating);
  if (!subqueryWithType(kFlagged)) addSubquery_atIndex(defaultFlaggedQuery(), kAfterRating);
}

void LXMultiItemQuery::addChangeObservers(const std::vector<ChangeObserver*>& observers) {
  for (ChangeObserver* observer : observers) addChangeObserver(observer);
}

// The number and the stale mark are set before anyone is told, so an observer that asks for the
// select at once gets a current one. The group passes itself on as the changed object, with the
// key path unchanged.
void LXMultiItemQuery::observeChangeToObject_forKeyPath(const void* /*object*/, std::string_view keyPath) {
  ++_sequenceNumber;
  setSelectIsStale();
  _observers.notify(this, keyPath);
}

void LXMultiItemQuery::updateKeywordArchiveStringFrom_to(std::string_view oldString,
                                                         std::string_view newString) {
  // Groups of other types do not pass the new string on to their subqueries, whereas both remap
  // methods go through groups of every type.
  if (type() != QueryItemType::kAlbumQuery && type() != QueryItemType::kKeywords) return;
  for (const auto& subquery : subqueries()) subquery->updateKeywordArchiveStringFrom_to(oldString, newString);
}

void LXMultiItemQuery::remapFaceKeys(const FaceKeyMap& newKeys) {
  for (const auto& subquery : subqueries()) subquery->remapFaceKeys(newKeys);
}

void LXMultiItemQuery::remapModelIds(const ModelIdMap& newIds) {
  for (const auto& subquery : subqueries()) subquery->remapModelIds(newIds);
}

// Subqueries are compared by content and in order, so the same two criteria swapped make an
// unequal group. Sequence numbers do not count.
bool LXMultiItemQuery::isEqual(const LXQuery& other) const {
  const auto* group = dynamic_cast<const LXMultiItemQuery*>(&other);
  return group && isEnabled() == group->isEnabled() && type() == group->type() &&
         _matchType == group->_matchType && _stackPicksOnly == group->_stackPicksOnly &&
         std::ranges::equal(subqueries(), group->subqueries(),
                            [](const auto& a, const auto& b) { return a->isEqual(*b); });
}

std::string LXMultiItemQuery::descriptionForEnabledOnly(bool enabledOnly) const {
  std::string text = fmt::format(
      "LXMultiItemQuery <{}>:\n  isEnabled: {}  matchType: {}  stackPicksOnly: {}  QueryItemType: {}\n",
      fmt::ptr(this), isEnabled() ? "Yes" : "No", static_cast<int>(_matchType),
      _stackPicksOnly ? "Yes" : "No", static_cast<int>(type()));
  const Subqueries all = subqueries();
  // The number in this heading covers all subqueries, even when only the enabled ones are listed
  // below it.
  text += all.empty() ? "No Subqueries.\n" : fmt::format("Subqueries ({}):\n", all.size());
  for (const auto& subquery : all) {
    if (!enabledOnly || subquery->isEnabled()) text += subquery->description();
  }
  return text + "----\n";
}

}  // namespace ombrel::CV2012
