#pragma once

#include <cstdint>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// Which albums and folders have which keywords. No library registers the table, so each query answers nothing
// and each change does nothing. A collection of uuids is an Array or a Set.
class LXKeywordForContainer final : public QdQueries<LXKeywordForContainer> {
 public:
  using Keywords = ModelsOf<LXKeyword>;

  LXKeywordForContainer() = delete;

  static QdRidList keywordIdsForContainerUuid_fromDatabase(std::string_view uuid, LXDatabase* database);
  // Those of the ids that the container has.
  static QdRidList keywordIds_forContainerUuid_fromDatabase(const QdRidList& keywordIds,
                                                            std::string_view uuid, LXDatabase* database);
  static ValueMap<Keywords> keywordsForContainerUuids_fromDatabase(const Value& uuids, LXDatabase* database);
  static std::uint64_t countOfKeywordsForContainerUuid_fromDatabase(std::string_view uuid,
                                                                    LXDatabase* database);

  static Set containerUuidsForKeywordId_fromDatabase(Rid keywordId, LXDatabase* database);
  static Set containerUuidsForKeywordIds_fromDatabase(const QdRidList& keywordIds, LXDatabase* database);
  static std::uint64_t countOfContainersForKeywordId_fromDatabase(Rid keywordId, LXDatabase* database);

  // False without a uuid or without keywords.
  static bool addKeywords_toContainerUuid(const Keywords& keywords, std::string_view uuid);
  static void removeKeywords_fromContainerUuid(const Keywords& keywords, std::string_view uuid);
  static void deleteFromAllKeywords_fromDatabase(const Value& uuids, LXDatabase* database);
  static void deleteAllKeywordForContainersForKeywordId_fromDatabase(Rid keywordId, LXDatabase* database);
};

}  // namespace ombrel::CV2012
