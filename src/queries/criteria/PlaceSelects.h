#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "queries/select/LXSelect.h"

namespace ombrel::CV2012 {

// The versions that are assigned to some places themselves; a place inside one of them does not count. Places
// lie in another file than their assignments, so their ids are looked up while the select is rendered.
class PlaceSelect : public LXSelect {
 public:
  // Its one list mark is left unbound, for the place ids.
  const LXSelectPtr& versionIdsForPlaceIdsQuery() const { return _versionIdsForPlaceIdsQuery; }
  void setVersionIdsForPlaceIdsQuery(LXSelectPtr select) { _versionIdsForPlaceIdsQuery = std::move(select); }

  std::optional<std::string> queryWithBindingValues_bindingVariables_limitedTo_fromDatabase(
      Array& values, LXBindingVariables& variables, const QdRidList* limit,
      LXDatabase* database) const override;
  std::string descriptionWithIndent(std::int64_t level) const override;

 protected:
  PlaceSelect();

 private:
  // Null when no place is asked for.
  virtual LXSelectPtr placeIdsQuery() const = 0;
  virtual std::string placesDescription() const = 0;

  LXSelectPtr _versionIdsForPlaceIdsQuery;
};

// Places by their names, in any language.
class LXPlaceNameSelect final : public PlaceSelect {
 public:
  // The predicate is on "description".
  static LXSelectPtr selectPlaceNamesLike(LXWherePredicate predicate);
  // Null for a qualifier that is neither a text match nor a test for emptiness.
  static LXSelectPtr selectForQualifier_firstValue(Qualifier qualifier, std::string_view text);

  const LXWhereClause& placesLike() const { return _placesLike; }
  void setPlacesLike(LXWhereClause clause) { _placesLike = std::move(clause); }

 private:
  LXSelectPtr placeIdsQuery() const override;
  std::string placesDescription() const override { return "Places Like: " + _placesLike.description(); }

  LXWhereClause _placesLike;
};

class LXPlaceUuidSelect final : public PlaceSelect {
 public:
  static LXSelectPtr selectPlacesForPlaceUuids(Array uuids);
  // Takes one uuid or an array of them. Null without it, and for qualifiers other than "is" and "is not".
  static LXSelectPtr selectForQualifier_firstValue(Qualifier qualifier, const Value& uuids);

  const Array& placeUuids() const { return _placeUuids; }
  void setPlaceUuids(Array uuids) { _placeUuids = std::move(uuids); }

 private:
  LXSelectPtr placeIdsQuery() const override;
  std::string placesDescription() const override {
    return "Places for uuids: " + Value(_placeUuids).description();
  }

  Array _placeUuids;
};

}  // namespace ombrel::CV2012
