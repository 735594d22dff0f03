#pragma once

#include <cstdint>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// Which versions have which keywords. Its rows never become objects.
class LXKeywordForVersion final : public QdQueries<LXKeywordForVersion> {
 public:
  LXKeywordForVersion() = delete;

  // These three answer from LXDatabase::keywordIdsForVersionId() where they can; the first also fills it.
  static QdRidList keywordIdsForVersionId_fromDatabase(Rid versionId, LXDatabase* database);
  static QdRidList keywordIdsForVersionIds_fromDatabase(const QdRidList& versionIds, LXDatabase* database);
  static std::uint64_t countOfKeywordsForVersionId_fromDatabase(Rid versionId, LXDatabase* database);

  // By version id, as that cache takes them. A version without keywords has no entry.
  static ValueMap<Set> dictionaryOfKeywordIdsForVersionIds_fromDatabase(const QdRidList& versionIds,
                                                                        LXDatabase* database);
  static ValueMap<Set> dictionaryOfAllKeywordIdsFromDatabase(LXDatabase* database);
  static ValueMap<ModelsOf<LXKeyword>> keywordsForVersionIds_fromDatabase(const QdRidList& versionIds,
                                                                          LXDatabase* database);

  // Originals and trashed versions included.
  static QdRidList versionIdsForKeywordId_fromDatabase(Rid keywordId, LXDatabase* database);
  static std::uint64_t countOfVersionsForKeywordId_fromDatabase(Rid keywordId, LXDatabase* database);
  static ModelsOf<LXVersion> versionsForKeyword(const LXKeyword& keyword);
};

}  // namespace ombrel::CV2012
