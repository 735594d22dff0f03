// What a place is called, and the lookups by key, type and name.

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "MorainDatabase/Models/Place/LXPlace.h"
#include "MorainDatabase/Models/Place/LXPlaceName.h"
#include "platform/Bundle.h"
#include "platform/text/Collation.h"
#include "platform/text/Strings.h"
#include "platform/text/Substitute.h"
#include "sqlaccess/connection/QdKPreparedSql.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kFallbackLanguage = "en";
constexpr std::string_view kCatalogueLanguages[] = {"da", "fi", "ko",    "pt",    "zh", "de",
                                                    "fr", "nl", "pt-br", "zh-tw", "en", "it",
                                                    "no", "ru", "es",    "ja",    "pl", "sv"};
// Holds only the localizations whose spelling differs from the catalogue's code. Others, such as
// "fr", are looked up in the catalogue list as they are.
constexpr std::pair<std::string_view, std::string_view> kLanguagesByLocalization[] = {
    {"English", "en"}, {"German", "de"},  {"French", "fr"}, {"Japanese", "ja"}, {"Spanish", "es"},
    {"Dutch", "nl"},   {"Italian", "it"}, {"pt_PT", "pt"},  {"zh_CN", "zh"},    {"zh_TW", "zh-tw"},
};

// The text replaces %@, and %% stands for one percent sign, so "lake" becomes "%lake%" here and
// "lake%" in the prefix format.
constexpr std::string_view kContainsFormat = "%%%@%%";
constexpr std::string_view kBeginsWithFormat = "%@%%";

// Names follow the language that the host program shows.
std::string_view languageOfHost() {
  const std::vector<std::string> localizations = Bundle::main()->preferredLocalizations();
  return localizations.empty() ? kFallbackLanguage
                               : LXPlace::languageCodeForLocalization(localizations.front());
}

// Only the text is escaped, so a percent sign or underscore in it matches itself while those of
// the format stay wildcards. Queries that use the pattern must name the backslash as their escape
// character.
std::string likePattern(std::string_view format, std::string_view text) {
  return substitute(format, {QdKPreparedSql::escapeLikeSpecialChars(text)});
}

LXPlace::Places userDefinedPlacesLike(const std::string& pattern, QdDatabase* database) {
  return sortedById(LXPlace::modelsFromDatabase_where(
      database, "userDefined=1 and defaultName like ? escape '\\'", {pattern}));
}

}  // namespace

std::shared_ptr<LXPlace> LXPlace::placeForRecordLocator_forDatabase(std::optional<std::int64_t> locator,
                                                                    QdDatabase* database) {
  return locator ? anyModelFromDatabase_where(database, "recordLocator=?", {locator}) : nullptr;
}

LXPlace::Places LXPlace::allPlacesWithType_forDatabase(PlaceType type, QdDatabase* database) {
  return sortedById(modelsFromDatabase_where(database, "type=?", {type}));
}

LXPlace::Places LXPlace::userDefinedPlacesMatching_forDatabase(std::string_view text, QdDatabase* database) {
  return userDefinedPlacesLike(likePattern(kContainsFormat, text), database);
}

LXPlace::Places LXPlace::userDefinedPlacesForSearchStringPrefix_forDatabase(std::string_view prefix,
                                                                            QdDatabase* database) {
  // The prefix is decomposed before it is escaped, so the pattern is built from the final
  // characters.
  return userDefinedPlacesLike(likePattern(kBeginsWithFormat, strings::decomposed(prefix)), database);
}

LXPlace::Places LXPlace::placesMatching_forDatabase(std::string_view text, QdDatabase* database) {
  const QdRidList ids = placeIdsMatching_withLikeFormat_forDatabase(text, kContainsFormat, database);
  return sortedById(modelsForIdList_fromDatabase(ids, database));
}

LXPlace::Places LXPlace::placesMatching_withType_forDatabase(std::string_view text, PlaceType type,
                                                             QdDatabase* database) {
  const QdRidList ids =
      placeIdsMatching_withLikeFormat_withType_forDatabase(text, kContainsFormat, type, database);
  return sortedById(modelsForIdList_fromDatabase(ids, database));
}

// Matches names in all languages, unlike the search in LXPlaceName, which is limited to one
// language and to names without a language.
QdRidList LXPlace::placeIdsMatching_withLikeFormat_forDatabase(std::string_view text,
                                                               std::optional<std::string_view> format,
                                                               QdDatabase* database) {
  return LXPlaceName::selectDistinctList_fromDatabase_where(
      "placeId", database, "placeId is not null and description like ? escape '\\'",
      {likePattern(format.value_or(kContainsFormat), text)});
}

QdRidList LXPlace::placeIdsMatching_withLikeFormat_withType_forDatabase(
    std::string_view text, std::optional<std::string_view> format, PlaceType type, QdDatabase* database) {
  // The names are searched first and the type is then checked on the places, because a name row
  // does not carry the type.
  const QdRidList ids = placeIdsMatching_withLikeFormat_forDatabase(text, format, database);
  return modelIdListFromDatabase_where(database, "modelId in (#?) and type=?", {ids, type});
}

// Worked out on the first call and kept for the life of the process, so a later change of the
// host's language has no effect. The names cached in places rely on this code staying the same.
std::string_view LXPlace::preferredLanguageCode() {
  static const std::string_view code = languageOfHost();
  return code;
}

// "zh_TW" gives "zh-tw" from the table, "fr" gives itself from the catalogue list, and an unlisted
// "sw" gives "en". The view returned points into these constants, not into the argument, so it
// stays valid after the caller's string is gone.
std::string_view LXPlace::languageCodeForLocalization(std::string_view localization) {
  for (const auto& [name, code] : kLanguagesByLocalization) {
    if (name == localization) return code;
  }
  const auto* code = std::ranges::find(kCatalogueLanguages, localization);
  return code == std::end(kCatalogueLanguages) ? kFallbackLanguage : *code;
}

// Tries the cheapest source first: the default name of a user-defined place, then the cached name,
// then the flag left by prefetchNames, which means that the preferred language has no row and the
// default name serves. Only after these is the names table queried.
std::optional<std::string> LXPlace::localizedPlaceName() const {
  if (userDefined()) return _defaultName;
  if (const std::string* known = _localizedName.peek()) return *known;
  const ReadWatch reads;
  auto name =
      modelFlagForFlag(kLacksPreferredName) ? _defaultName : placeNameForLanguage(preferredLanguageCode());
  // After an incomplete read the default name may stand in only because the row was not reached,
  // so it must not be kept as the localized name.
  if (reads.complete()) cacheLocalizedPlaceNameIfEmpty(name);
  return name;
}

void LXPlace::cacheLocalizedPlaceNameIfEmpty(std::optional<std::string> name) const {
  // A missing name is not stored, so the next call looks for it again.
  if (name) _localizedName.offer(std::move(*name));
}

std::weak_ordering LXPlace::caseInsensitiveCompareName(const LXPlace& other) const {
  // A place without a name compares as the empty string.
  return collate(localizedPlaceName().value_or(""), other.localizedPlaceName().value_or(""),
                 kCaseInsensitive);
}

std::optional<std::string> LXPlace::placeNameForLanguage(std::string_view language) const {
  // The plus keeps SQLite off the index by language, which would have it read that language's every name.
  const auto row = LXPlaceName::anyModelFromDatabase_where(database().get(), "placeId=? and +language=?",
                                                           {modelId(), language});
  // The default name stands in only when there is no row; a row whose name is NULL answers with no
  // name.
  return row ? row->name() : _defaultName;
}

ModelsOf<LXPlaceName> LXPlace::placeNames() const {
  return sortedById(LXPlaceName::modelsFromDatabase_where(database().get(), "placeId=?", {modelId()}));
}

std::map<std::string, std::shared_ptr<LXPlaceName>> LXPlace::placeNamesByLanguage() const {
  std::map<std::string, std::shared_ptr<LXPlaceName>> rows;
  for (const auto& row : placeNames()) {
    // Rows that hold for all languages have no key here and are left out. If two rows share a
    // language, the later one in id order replaces the earlier.
    if (row->language()) rows.insert_or_assign(std::string(viewOf(row->language())), row);
  }
  return rows;
}

void LXPlace::prefetchRelationships_forObjects(const std::set<std::string>& names, const Places& places) {
  // Names are the only relationship loaded here; a request without them does nothing.
  if (places.empty() || !names.contains(std::string(LXPlacePlaceNames))) return;
  if (isMainThread()) {
    sendPrefetchRelationships_forObjects(names, places);
  } else {
    prefetchNames(places);
  }
}

// Fills the names of many places with one query, so that localizedPlaceName does not query for
// each. For places 1, 2 and 3 with 2 already cached, ids is {1, 3}; if only 1 has a row, 3 is left
// in unnamed and gets the flag. The raw pointers are held only during the call, while the caller's
// list keeps the places alive.
void LXPlace::prefetchNames(const Places& places) {
  std::unordered_map<Rid, const LXPlace*> unnamed;
  QdRidList ids;
  for (const auto& place : places) {
    if (place->hasCachedLocalizedPlaceName()) continue;
    unnamed.emplace(place->modelId(), place.get());
    ids.setRid(place->modelId());
  }
  if (ids.isEmpty()) return;

  const ReadWatch reads;
  for (const Array& row : LXPlaceName::selectObjects_fromDatabase_where(
           {"placeId", "description"}, databaseForModels(places).get(), "placeId in (#?) and language=?",
           {ids, preferredLanguageCode()})) {
    // Taking the place out marks it as having a row. A second row for the same place then finds
    // nothing and is ignored.
    const auto place = unnamed.extract(static_cast<Rid>(row[0].integerValue()));
    if (place) place.mapped()->cacheLocalizedPlaceNameIfEmpty(row[1].asString());
  }
  // After an incomplete read, a place still in unnamed may have a name that was not reached, and
  // the flag would wrongly turn it to its default name.
  if (!reads.complete()) return;
  for (const auto& [id, place] : unnamed) place->setModelFlagTo_forFlag(true, kLacksPreferredName);
}

}  // namespace ombrel::CV2012
