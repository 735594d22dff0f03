/*
 * Selects versions by place in two steps, because the place ids have to be read before the query
 * for versions can be bound. A subclass says through placeIdsQuery() which places are meant, by
 * name or by uuid. PlaceSelect runs that query during rendering and hands its result to the stored
 * query on the assignments. The selectForQualifier functions build such a select from a criterion
 * and leave negation to a wrapper around it.
 */
#include "queries/criteria/PlaceSelects.h"

#include <fmt/format.h>

#include "platform/text/Strings.h"
#include "queries/criteria/Builders.h"

namespace ombrel::CV2012 {

PlaceSelect::PlaceSelect()
    : LXSelect("versionId", tables::kPlaceForVersion),
      _versionIdsForPlaceIdsQuery(
          selectOf("versionId", tables::kPlaceForVersion, Predicate("placeId", Predicate::Type::kIn))) {}

// The limit is not used, so the SQL can also give versions outside of it.
std::optional<std::string> PlaceSelect::queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
    Array& values, LXBindingVariables& variables, const QdRidList* /*limit*/, LXDatabase* database) const {
  const LXSelectPtr places = placeIdsQuery();
  if (!places || !_versionIdsForPlaceIdsQuery) return std::nullopt;
  auto sql = _versionIdsForPlaceIdsQuery->queryWithBindingValues_bindingVariables_fromDatabase(
      values, variables, database);
  // Added after the inner query has put in its own values, so that the ids line up with the list
  // mark it left open.
  values.emplace_back(places->matchingObjectsFromDatabase(database));
  return sql;
}

std::string PlaceSelect::descriptionWithIndent(std::int64_t level) const {
  return fmt::format(
      "{}{}{}\n",
      _versionIdsForPlaceIdsQuery ? _versionIdsForPlaceIdsQuery->descriptionWithIndent(level) : "",
      Predicate::indentForLevel(level), placesDescription());
}

LXSelectPtr LXPlaceNameSelect::selectPlaceNamesLike(LXWherePredicate predicate) {
  auto places = std::make_shared<LXPlaceNameSelect>();
  places->setPlacesLike(std::move(predicate));
  return places;
}

LXSelectPtr LXPlaceNameSelect::selectForQualifier_firstValue(Qualifier qualifier, std::string_view text) {
  if (const auto pattern = Predicate::searchPattern(qualifier, strings::decomposed(text))) {
    // Negation applies to the versions, not to the names. A place called both "Wien" and "Vienna"
    // would pass a negated pattern for "Wien" through its other name.
    return invertedIfNegative(qualifier, selectPlaceNamesLike(Predicate::like("description", *pattern)));
  }
  return emptinessTest(qualifier, selectOf("versionId", tables::kPlaceForVersion));
}

LXSelectPtr LXPlaceNameSelect::placeIdsQuery() const {
  return _placesLike.isEmpty() ? nullptr : selectOf("placeId", tables::kPlaceName, _placesLike);
}

LXSelectPtr LXPlaceUuidSelect::selectPlacesForPlaceUuids(Array uuids) {
  auto places = std::make_shared<LXPlaceUuidSelect>();
  places->setPlaceUuids(std::move(uuids));
  return places;
}

LXSelectPtr LXPlaceUuidSelect::selectForQualifier_firstValue(Qualifier qualifier, const Value& uuids) {
  // An empty array gets past this test; placeIdsQuery() then gives null and the select renders no
  // SQL.
  if (uuids.isNull() || (qualifier != Qualifier::kIs && qualifier != Qualifier::kIsNot)) return nullptr;
  return invertedIfNegative(qualifier,
                            selectPlacesForPlaceUuids(uuids.asArray() ? *uuids.asArray() : Array(1, uuids)));
}

LXSelectPtr LXPlaceUuidSelect::placeIdsQuery() const {
  return _placeUuids.empty()
             ? nullptr
             : selectOf("modelId", tables::kPlace, Predicate::inList("uuid", Value(_placeUuids)));
}

}  // namespace ombrel::CV2012
