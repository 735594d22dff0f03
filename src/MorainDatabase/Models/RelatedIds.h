#pragma once

#include <memory>

#include "MorainDatabase/Forward.h"
#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/model/Models.h"
#include "sqlaccess/table/QdRelationshipCache.h"
#include "sqlaccess/table/ReadWatch.h"

// Filling a relationship cache in one go. Nothing is read for a null cache, and a failed read is not kept.

namespace ombrel::CV2012 {

// Keeps every entry of the ValueMap<Set> that read() answers. Those of `keys` that it lacks have none.
template <class Read>
void cacheAllRelatedIds(const std::shared_ptr<QdRelationshipCache>& cache, const QdRidList& keys, Read read) {
  if (!cache) return;
  const ReadWatch reads;
  ValueMap<Set> related = read();
  if (!reads.complete()) return;
  for (const Rid key : keys) related.try_emplace(key);
  cache->cacheForeignKeyDictionary(related);
}

// The same with read(unknown), for those of the keys that are not cached yet.
template <class Read>
void cacheRelatedIds(const std::shared_ptr<QdRelationshipCache>& cache, const QdRidList& keys, Read read) {
  const QdRidList unknown = cache ? cache->notCachedKeyListForPrimaryKeys(keys) : QdRidList();
  if (!unknown.isEmpty()) cacheAllRelatedIds(cache, unknown, [&] { return read(unknown); });
}

}  // namespace ombrel::CV2012
