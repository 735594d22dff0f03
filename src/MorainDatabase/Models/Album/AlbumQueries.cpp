// Decoding the album's stored queries and evaluating them: the album's only calls to the queries.

#include <functional>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXRatingIndex.h"
#include "MorainDatabase/Models/Album/AlbumKeys.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "queries/select/LXSelect.h"
#include "queries/stored/LXMultiItemQuery.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::CV2012 {
namespace {

QdRidList allVersionIdsWithin(const QdRidList* restriction, const LXDatabase& library) {
  QdRidList ids;
  if (const LXRatingIndex* ratings = library.ratingIndex()) ids.orRids(ratings->allVersionIds().get());
  if (restriction) ids.andRids(*restriction);
  return ids;
}

}  // namespace

LXAlbum::~LXAlbum() {
  for (const QuerySlot* slot : {&_userQuery, &_filter}) {
    if (const Query query = slot->copy().value_or(nullptr)) query->removeChangeObserver(this);
  }
}

std::optional<QdRidList> LXAlbum::versionIdsViaSqlRestrictedToIds(const QdRidList* restriction) const {
  const auto library = lxDatabase();
  const ReadWatch reads;
  const Query query = userQuery();
  // Criteria that could not be read are not the same as none, which would select the whole area.
  if (!reads.complete()) return QdRidList();
  if (isUserSmartAlbum() && name() && !(query && query->hasEnabledPredicates())) return std::nullopt;

  std::optional<QdRidList> area = versionIdsInAlbumSearchArea();
  if (area && restriction) area->andRids(*restriction);

  const auto select = query ? LXSelect::selectFromFilter(*query, library.get()) : nullptr;
  // A lookup that failed, for the area or for a criterion, would leave out what it did not find.
  if (!reads.complete()) return QdRidList();
  QdRidList ids;
  if (select) {
    ids = select->matchingVersionIdsLimitedTo_fromDatabase(area ? &*area : restriction, library.get());
  } else {
    ids = area ? std::move(*area) : allVersionIdsWithin(restriction, *library);
  }
  if (!isStreamAlbum()) ids.diffRids(LXRatingIndex::allStreamProjectVersionIds(library.get()).get());
  return ids;
}

LXAlbum::Query LXAlbum::userQuery() const {
  return storedQuery(_userQuery, LXAlbumQueryData, &LXAlbum::userQueryFromData);
}

LXAlbum::Query LXAlbum::filter() const {
  return storedQuery(_filter, LXAlbumFilterData, &LXAlbum::filterFromData);
}

bool LXAlbum::stackPicksOnly() const {
  const auto showsPicksOnly = [](const Query& query) { return query && query->stackPicksOnly(); };
  return showsPicksOnly(userQuery()) || showsPicksOnly(filter());
}

LXAlbum::Query LXAlbum::filterFromData(const Bytes* data) const {
  if (!data) return nullptr;
  auto dictionary = dictionaryFromBlob(data);
  // Damaged, cut short, of another kind or nested deeper than the reader goes: taken for none, it would
  // select the whole search area.
  if (!dictionary) {
    ReadWatch::noteIncompleteRead();
    return nullptr;
  }
  return LXMultiItemQuery::initWithInfoDictionary(std::move(*dictionary));
}

LXAlbum::Query LXAlbum::userQueryFromData(const Bytes* data) const {
  Query query = filterFromData(data);
  if (query && albumType() == AlbumType::kWebGallery) {
    if (const auto ignoresStacks = query->preConversionIgnoreStackGroupings()) {
      query->setStackPicksOnly(!*ignoresStacks);
    }
  }
  return query;
}

LXAlbum::Query LXAlbum::storedQuery(QuerySlot& slot, std::string_view column, QueryDecoder decode) const {
  if (const auto known = slot.copy()) return *known;
  const ReadWatch reads;
  const std::optional<Bytes> data = storedBytesForField(column);
  if (!reads.complete()) return nullptr;
  Query query = std::invoke(decode, this, data ? &*data : nullptr);
  // A stored query that does not decode is not kept as none, so that every read of it fails as the first did.
  if (!reads.complete()) return nullptr;
  return offerQuery(slot, std::move(query));
}

// Of the threads that decode one blob at once, the first wins and all get its query.
LXAlbum::Query LXAlbum::offerQuery(QuerySlot& slot, Query query) const {
  if (query) query->addChangeObserver(asObserver());
  return slot.write(
      [&](std::optional<Query>& held) { return held ? *held : held.emplace(std::move(query)); });
}

void LXAlbum::replaceQuery(QuerySlot& slot, Query query) {
  std::vector<ChangeObserver*> observers;
  if (const Query old = slot.replace(query).value_or(nullptr)) {
    observers = old->allChangeObservers();
    old->removeAllChangeObservers();
  }
  if (!query) return;
  query->addChangeObservers(observers);
  query->addChangeObserver(this);
}

void LXAlbum::prefetchRelationships_forObjects(const std::set<std::string>& keys, const Albums& albums) {
  if (keys.empty() || albums.empty()) return;
  if (isMainThread()) return sendPrefetchRelationships_forObjects<LXAlbum>(keys, albums);
  if (keys.contains(std::string(LXAlbumUserQuery))) {
    prefetchQueries(albums, &LXAlbum::_userQuery, LXAlbumQueryData, &LXAlbum::userQueryFromData);
  }
  if (keys.contains(std::string(LXAlbumFilter))) {
    prefetchQueries(albums, &LXAlbum::_filter, LXAlbumFilterData, &LXAlbum::filterFromData);
  }
}

void LXAlbum::prefetchQueries(const Albums& albums, QuerySlot LXAlbum::*slot, std::string_view column,
                              QueryDecoder decode) {
  QdRidList waiting;
  for (const Ptr& album : albums) {
    if (!std::invoke(slot, album).copy()) waiting.setRid(album->modelId());
  }
  if (waiting.isEmpty()) return;

  const auto library = databaseForModels(albums);
  const FieldNames columns{std::string(QdModelId), std::string(column)};
  for (const Array& row :
       selectObjects_fromDatabase_where(columns, library.get(), "modelId in (#?)", {waiting})) {
    if (const Ptr album = modelForId_fromDatabase(static_cast<Rid>(row[0].integerValue()), library.get())) {
      // One that cannot be decoded is left to storedQuery(), which fails each read of it.
      const ReadWatch::Excused excused;
      const ReadWatch decoded;
      Query query = std::invoke(decode, album, row[1].asBytes());
      if (decoded.complete()) album->offerQuery(std::invoke(slot, album), std::move(query));
    }
  }
}

void LXAlbum::updateKeywordArchiveStringFrom_to(std::string_view oldString, std::string_view newString) {
  for (const Query& query : {filter(), userQuery()}) {
    if (query) query->updateKeywordArchiveStringFrom_to(oldString, newString);
  }
}

void LXAlbum::updateKeywordArchiveStringFrom_to_inDatabase(std::string_view oldString,
                                                           std::string_view newString, LXDatabase* database) {
  for (const Ptr& album : allAlbumsFromDatabase(database)) {
    album->updateKeywordArchiveStringFrom_to(oldString, newString);
  }
}

}  // namespace ombrel::CV2012
