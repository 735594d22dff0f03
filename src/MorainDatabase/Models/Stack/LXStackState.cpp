/*
 * Reads and builds the records that tie one album to one stack. The album forms of the lookups
 * check for null, then take the uuid and the database from the album, while the uuid forms are
 * given both. Picks come back as maps of plain text, and the other lookups give models or
 * dictionaries. Adding looks for a stored state first and builds a new one only when that fails;
 * building starts from a temporary state, fills in its fields and persists it last.
 */
#include "MorainDatabase/Models/Stack/LXStackState.h"

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Tables/Versions/LXStackStateEntity.h"
#include "sqlaccess/model/QdUuidCreator.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kWhereAlbum = "albumUuid=?";

// Keys and values both go through description(), so callers can look up by plain text. If two keys
// gave the same text, emplace would keep the first.
StackPicks asPicks(const ValueMap<Value>& picksByStack) {
  StackPicks picks;
  for (const auto& [stack, pick] : picksByStack) picks.emplace(stack.description(), pick.description());
  return picks;
}

}  // namespace

AlbumPicks LXStackState::albumPicksForStackUuidsForAlbumUuidsForDatabase(QdDatabase* database) {
  AlbumPicks picks;
  // The outer key is the album and the inner one the stack. Rows (A, S1, V1) and (A, S2, null)
  // give {A: {S1: V1}}, and an album whose rows all lack a pick has no entry.
  for (const auto& [album, picksByStack] : nestedDictionariesForOuterKey_innerKey_value_fromDatabase_where(
           "albumUuid", "stackUuid", "albumPick", database, "albumPick is not null")) {
    picks.emplace(album.description(), asPicks(picksByStack));
  }
  return picks;
}

StackPicks LXStackState::albumPicksForStackUuidsForAlbum(const LXAlbum* album) {
  if (!album) return {};
  // Selects by album alone and leaves null picks to the dictionary query, where the query over all
  // albums excludes them in SQL.
  return asPicks(dictionaryForKey_value_fromDatabase_where("stackUuid", "albumPick", album->database().get(),
                                                           kWhereAlbum, {album->uuid()}));
}

LXStackState::States LXStackState::stackStatesForAlbum(const LXAlbum* album) {
  return album ? modelsFromDatabase_where(album->database().get(), kWhereAlbum, {album->uuid()}) : States();
}

LXStackState::States LXStackState::stackStatesForStackUuid_fromDatabase(Uuid stackUuid,
                                                                        QdDatabase* database) {
  return stackUuid.empty() ? States() : modelsFromDatabase_where(database, "stackUuid=?", {stackUuid});
}

LXStackState::States LXStackState::stackStatesForStackUuids_inAlbum(const Value& stackUuids,
                                                                    const LXAlbum* album) {
  if (!album) return {};
  // The values are bound by position, so the list for the in clause must come before the album's
  // uuid.
  return modelsFromDatabase_where(album->database().get(), "stackUuid in (#?) and albumUuid=?",
                                  {stackUuids, album->uuid()});
}

LXStackState::State LXStackState::stackStateForAlbumUuid_stackUuid_forDatabase(Uuid albumUuid, Uuid stackUuid,
                                                                               QdDatabase* database) {
  if (albumUuid.empty() || stackUuid.empty()) return nullptr;
  // The values follow the placeholders, stack before album, which is the reverse of the
  // parameters.
  return anyModelFromDatabase_where(database, "stackUuid=? and albumUuid=?", {stackUuid, albumUuid});
}

LXStackState::State LXStackState::stackStateForAlbum_stackUuid(const LXAlbum* album, Uuid stackUuid) {
  return album
             ? stackStateForAlbumUuid_stackUuid_forDatabase(album->uuid(), stackUuid, album->database().get())
             : nullptr;
}

std::vector<Dictionary> LXStackState::stackStateInfoDictionariesForAlbum(const LXAlbum* album) {
  // Null is passed down step by step: no album gives no library, no library gives no table, and no
  // table gives an empty list. The album's uuid is therefore read only when there is an album.
  const auto library = album ? album->lxDatabase() : nullptr;
  LXStackStateEntity* table = library ? library->stackStateEntity() : nullptr;
  return table ? table->infoDictionariesWhere(kWhereAlbum, {album->uuid()}) : std::vector<Dictionary>();
}

LXStackState::State LXStackState::addStackStateForAlbumUuid_stackUuid_forDatabase(Uuid albumUuid,
                                                                                  Uuid stackUuid,
                                                                                  QdDatabase* database) {
  const State stored = stackStateForAlbumUuid_stackUuid_forDatabase(albumUuid, stackUuid, database);
  // A stored state that is marked deleted counts as absent, and a new one with a uuid of its own
  // is made. With an empty uuid the lookup and the initialiser both answer null.
  return stored && !stored->isDeleted()
             ? stored
             : initWithAlbumUuid_stackUuid_inDatabase(albumUuid, stackUuid, database);
}

LXStackState::State LXStackState::addStackStateForAlbum_stackUuid(const LXAlbum* album, Uuid stackUuid) {
  return album ? addStackStateForAlbumUuid_stackUuid_forDatabase(album->uuid(), stackUuid,
                                                                 album->database().get())
               : nullptr;
}

LXStackState::State LXStackState::initWithAlbumUuid_stackUuid_isExpanded_albumPick_inDatabase(
    Uuid albumUuid, Uuid stackUuid, bool isExpanded, MaybeText albumPick, QdDatabase* database) {
  // An empty uuid is caught before a model is made, and leaves by the same null check as a
  // creation that failed.
  State state = albumUuid.empty() || stackUuid.empty() ? nullptr : initAsTemporaryInDatabase(database);
  if (!state) return nullptr;
  state->_albumUuid = albumUuid;
  state->_stackUuid = stackUuid;
  state->_albumPick = std::move(albumPick);
  // Overrides the expanded flag that the temporary initialiser has set; without this line a false
  // given by the caller would be lost.
  state->cacheIsExpanded(isExpanded);
  // Comes last, so that the uuids, the pick and the flag are in place when the state is persisted.
  state->persist();
  return state;
}

LXStackState::State LXStackState::initAsTemporaryInDatabase(QdDatabase* database) {
  State state = initWithUuid_inDatabase(QdUuidCreator::universallyUniqueString(), database);
  if (state) state->cacheIsExpanded(true);
  return state;
}

std::optional<Dictionary> LXStackState::infoDictionary() const {
  return infoDictionaryOfRow(modelId(), _stackUuid, _albumPick, isExpanded());
}

Dictionary LXStackState::infoDictionaryOfRow(Rid id, const Value& stackUuid, const Value& albumPick,
                                             bool isExpanded) {
  // The id and the flag are entered for each row, while the other two go through setIfPresent. Id
  // 7 with stack S, no pick and expanded gives the id 7, isExpanded true and stackUuid S.
  Dictionary info = {{QdModelId, id}, {"isExpanded", isExpanded}};
  info.setIfPresent("stackUuid", stackUuid);
  info.setIfPresent("albumPick", albumPick);
  return info;
}

}  // namespace ombrel::CV2012
