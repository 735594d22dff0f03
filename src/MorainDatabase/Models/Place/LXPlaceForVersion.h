#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// Which places the versions lie in. Its rows never become objects.
class LXPlaceForVersion final : public QdQueries<LXPlaceForVersion> {
 public:
  LXPlaceForVersion() = delete;

  // ---- From versions to places. LXDatabase::placeIdsForVersionId() answers for the versions that it knows,
  // and one query for the rest. A version without places has no entry in a map.

  // The only one that adds to that cache.
  static QdRidList placeIdsForVersionId_fromDatabase(std::optional<Rid> versionId, QdDatabase* database);
  static QdRidList placeIdsForVersionIds_fromDatabase(const QdRidList& versionIds, QdDatabase* database);
  static ValueMap<Set> placeIdLookupForVersionIds_fromDatabase(const QdRidList& versionIds,
                                                               QdDatabase* database);
  static ValueMap<ModelsOf<LXPlace>> placesForVersionIds_fromDatabase(const QdRidList& versionIds,
                                                                      QdDatabase* database);
  static std::uint64_t countOfPlacesForVersionId_fromDatabase(Rid versionId, QdDatabase* database);

  // ---- Always from the table

  static ValueMap<Set> placeIdLookupForAllVersionIdsFromDatabase(QdDatabase* database);
  // By place id, those of the given versions that lie there.
  static ValueMap<Set> versionIdsForPlaceIdsForVersionIds_fromDatabase(const QdRidList& versionIds,
                                                                       QdDatabase* database);
  static QdRidList versionIdsForPlaceId_fromDatabase(std::optional<Rid> placeId, QdDatabase* database);
  static std::uint64_t countOfVersionsForPlaceId_fromDatabase(Rid placeId, QdDatabase* database);
  static ModelsOf<LXVersion> versionsForPlace(const LXPlace& place);
  // Those of the places that some version lies in.
  static QdRidList versionAssignedPlaceIdsIn_fromDatabase(const QdRidList& placeIds, QdDatabase* database);
  // The most specific place that all of them lie in; null when there is none.
  static std::shared_ptr<LXPlace> commonPlaceForVersions(const ModelsOf<LXVersion>& versions);
};

}  // namespace ombrel::CV2012
