// The versions that have a keyword, and how many they are.

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "MorainDatabase/Models/Keyword/LXKeywordForVersion.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Keywords/LXKeywordEntity.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"

namespace ombrel::CV2012 {

ModelsOf<LXVersion> LXKeyword::versions() const { return LXKeywordForVersion::versionsForKeyword(*this); }

std::uint64_t LXKeyword::countOfVersions() const {
  // Asks the database at each call and leaves _useCount alone, since originals are not taken out
  // here.
  return LXKeywordForVersion::countOfVersionsForKeywordId_fromDatabase(modelId(), lxDatabase().get());
}

std::uint64_t LXKeyword::countOfNonOriginalVersions() const {
  // Reads the atomic once, so that the value tested is the value returned even if another thread
  // clears it in between.
  if (const std::uint64_t known = _useCount; known != kUnknownUseCount) return known;
  const auto library = lxDatabase();
  LXVersionEntity* table = library->versionEntity();
  // This 0 is not kept, so a later call tries again.
  if (!table) return 0;

  // Has to exist before the first read it is to cover. If a read was incomplete, the count is
  // still returned but not kept, and the next call counts afresh.
  const ReadWatch reads;
  QdRidList ids = LXKeywordForVersion::versionIdsForKeywordId_fromDatabase(modelId(), library.get());
  // Takes the originals out: five versions, two of them originals, count as 3.
  ids.diffRids(table->ridIndexListForIndexName_boolValue("isOriginal", true).get());
  if (reads.complete()) _useCount = ids.count();
  return ids.count();
}

void LXKeyword::prefetchEmptyUseCountsForDatabase(LXDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  const LXKeywordEntity* table = library->keywordEntity();
  if (!table) return;

  const ReadWatch reads;
  const QdRidList used =
      LXKeywordForVersion::selectDistinctList_fromDatabase_where("keywordId", library.get(), {});
  // After a partial read, a used keyword could look unused and keep a wrong 0.
  if (!reads.complete()) return;
  for (const Ptr& keyword : table->allCachedModels()) {
    // Keywords found in use keep their count as it is. One that only originals have is among them,
    // and countOfNonOriginalVersions works out its 0.
    if (!used.isSet(keyword->modelId())) keyword->setUseCount(0);
  }
}

std::uint64_t LXKeyword::countOfUniqueVersionsUsingKeywords_keywordNamesUsed(const Keywords& keywords,
                                                                             std::set<std::string>& names) {
  QdRidList versionIds;
  for (const Ptr& keyword : keywords) {
    for (const auto& version : keyword->versions()) {
      if (version->isOriginal()) continue;
      // A set of ids counts a version once: keywords on versions 4, 7 and on 7, 9 give 3. A
      // nameless keyword still counts.
      versionIds.setRid(version->modelId());
      if (keyword->name()) names.insert(*keyword->name());
    }
  }
  return versionIds.count();
}

void LXKeyword::notifyVersionsOfChange() const {
  const ModelsOf<LXVersion> tagged = versions();
  LXVersion::beginNotifyChange();
  // All versions reload before the notification goes out, so that observers read the new keywords.
  for (const auto& version : tagged) version->loadIptcKeywords();
  LXVersion::notifyChangeForVersions_forKeyPath(tagged, "iptcProperties.Keywords");
  LXVersion::endNotifyChange();
}

void LXKeyword::notifyChildVersionsOfChange() const {
  notifyVersionsOfChange();
  for (const Ptr& child : allChildren()) child->notifyVersionsOfChange();
}

}  // namespace ombrel::CV2012
