/*
 * Models the pairing of an album and a stack as three optional texts of its own and one flag bit
 * kept by the base class. Static finders read states, the add calls reuse a stored state or build
 * one, and the cache setters fill in the fields of an object already in hand. Callers must expect
 * null from the calls that give a single state, since a missing album, an empty uuid or a failed
 * lookup ends that way.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Models/Stack/StackPicks.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// How one album shows one stack. A null album and an empty uuid find nothing and make nothing.
class LXStackState final : public KeepsRecentChange<LXOpenableModel>, public QdQueries<LXStackState> {
  using State = std::shared_ptr<LXStackState>;
  using States = ModelsOf<LXStackState>;
  using Uuid = std::string_view;

 public:
  // One query each, and no models.
  static AlbumPicks albumPicksForStackUuidsForAlbumUuidsForDatabase(QdDatabase* database);
  // The inner level of the map above, for one album.
  static StackPicks albumPicksForStackUuidsForAlbum(const LXAlbum* album);

  static States stackStatesForAlbum(const LXAlbum* album);
  // The condition names the stack alone, so the answer can mix states of several albums.
  static States stackStatesForStackUuid_fromDatabase(Uuid stackUuid, QdDatabase* database);
  // The first argument holds the whole list of uuids, which is bound into one query.
  static States stackStatesForStackUuids_inAlbum(const Value& stackUuids, const LXAlbum* album);
  // Takes any one match, so it relies on a pair of album and stack having a single row. With
  // duplicates, nothing here settles which one is returned.
  static State stackStateForAlbumUuid_stackUuid_forDatabase(Uuid albumUuid, Uuid stackUuid,
                                                            QdDatabase* database);
  static State stackStateForAlbum_stackUuid(const LXAlbum* album, Uuid stackUuid);
  static std::vector<Dictionary> stackStateInfoDictionariesForAlbum(const LXAlbum* album);

  // The stored state, or else a new one.
  static State addStackStateForAlbumUuid_stackUuid_forDatabase(Uuid albumUuid, Uuid stackUuid,
                                                               QdDatabase* database);
  static State addStackStateForAlbum_stackUuid(const LXAlbum* album, Uuid stackUuid);

  // New states are in memory only, and expanded unless that is given.
  static State initWithAlbumUuid_stackUuid_isExpanded_albumPick_inDatabase(Uuid albumUuid, Uuid stackUuid,
                                                                           bool isExpanded,
                                                                           MaybeText albumPick,
                                                                           QdDatabase* database);
  static State initWithAlbumUuid_stackUuid_inDatabase(Uuid albumUuid, Uuid stackUuid, QdDatabase* database) {
    return initWithAlbumUuid_stackUuid_isExpanded_albumPick_inDatabase(albumUuid, stackUuid, true, {},
                                                                       database);
  }
  // Has a fresh uuid but no album or stack yet, and is not persisted here. The caller must fill in
  // both, as the fuller initialiser does.
  static State initAsTemporaryInDatabase(QdDatabase* database);

  const MaybeText& albumUuid() const { return _albumUuid; }
  // The setters for the three texts take them by value and move them in, so a caller that moves
  // its argument avoids a copy. An empty value replaces the old one too.
  void cacheAlbumUuid(MaybeText uuid) { _albumUuid = std::move(uuid); }
  const MaybeText& stackUuid() const { return _stackUuid; }
  void cacheStackUuid(MaybeText uuid) { _stackUuid = std::move(uuid); }
  // The uuid of the version that this album shows in place of the stack's own pick.
  const MaybeText& albumPick() const { return _albumPick; }
  void cacheAlbumPick(MaybeText uuid) { _albumPick = std::move(uuid); }
  // There is no member for this: the answer is read from the model's flags under the mask
  // kIsExpanded.
  bool isExpanded() const { return modelFlagForFlag(kIsExpanded); }
  void cacheIsExpanded(bool expanded) { setModelFlagTo_forFlag(expanded, kIsExpanded); }

  std::optional<Dictionary> infoDictionary() const override;
  // Static, so that a row can be described without building a model; infoDictionary() uses it too,
  // which keeps the keys of both alike.
  static Dictionary infoDictionaryOfRow(Rid id, const Value& stackUuid, const Value& albumPick,
                                        bool isExpanded);

  // Inert in a read-only library.
  static State newStackStateForAlbum_stackUuid(const LXAlbum* /*album*/, Uuid /*stack*/) { return nullptr; }
  static State newStackStateForAlbum_stackUuid_isExpanded_albumPick(const LXAlbum* /*album*/, Uuid /*stack*/,
                                                                    bool /*isExpanded*/, Uuid /*pick*/) {
    return nullptr;
  }
  // Unlike initAsTemporaryInDatabase(), this makes no object.
  static State addTemporaryStackStateForAlbumUuid_stackUuid_inDatabase(Uuid /*album*/, Uuid /*stack*/,
                                                                       QdDatabase* /*database*/) {
    return nullptr;
  }
  static State initWithInfoDictionary_forAlbum_uuidMapper(const Dictionary& /*info*/,
                                                          const LXAlbum* /*album*/,
                                                          QdUuidMapper* /*mapper*/) {
    return nullptr;
  }
  void _updateAlbum() {}
  void notifyOfChangeForKeyPath(std::string_view /*keyPath*/) {}

 private:
  // A single bit, 1 << 12 = 4096. It must not overlap another flag that the model keeps in the
  // same place.
  static constexpr std::uint32_t kIsExpanded = 0x1000;

  // All three start without a value, and the pick may stay so.
  MaybeText _albumUuid;
  MaybeText _stackUuid;
  MaybeText _albumPick;
};

}  // namespace ombrel::CV2012
