/*
 * Answers questions about a version's master: which one it is, what kind of file it has and
 * whether that file can be reached. Questions about the kind first try the row indexes of the
 * master table through masterIsListed(), and fall back to the master model where no index can
 * answer. Getters such as fileSize() go straight to master(), which tries the stored id and then
 * the uuid. On the main thread async_master() answers from the cache and leaves the loading to a
 * background block.
 */
#include "MorainDatabase/Models/Version/VersionFileStatus.h"

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Models/Volume/LXVolumeCache.h"
#include "MorainDatabase/Tables/Masters/LXMasterEntity.h"
#include "platform/threads/Queues.h"

namespace ombrel::CV2012 {
namespace {

constexpr auto kMasterRequested = LXVersion::Transient::kAsyncMasterRequested;

}  // namespace

// For an older schema the id comes from the master model, so there the call costs a lookup.
// master() reads storedMasterId() itself; were it to call this method, the two could recurse
// without end.
std::optional<Rid> VersionFileStatus::masterId() const {
  const auto library = self().database();
  if (library->isNoDatabase() || library->schemaMinorVersion() >= kSchemaChange_LXVersionMasterId) {
    return self().storedMasterId();
  }
  const auto found = master();
  return found ? std::optional(found->modelId()) : std::nullopt;
}

std::shared_ptr<LXMaster> VersionFileStatus::master() const {
  auto found = LXMaster::modelForId_fromDatabase(self().storedMasterId(), self().database().get());
  return found ? found : masterWithUuid(self().masterUuid());
}

std::shared_ptr<LXMaster> VersionFileStatus::masterWithUuid(const MaybeText& uuid) const {
  return uuid ? LXMaster::modelForUuid_fromDatabase(*uuid, self().database().get()) : nullptr;
}

std::optional<QdAddress> VersionFileStatus::masterAddress() const {
  return QdAddress::fromValues(self().database()->uuid(), masterId());
}

bool VersionFileStatus::hasBlankMaster() const { return viewOf(self().masterUuid()) == kBlankMasterUuid; }

std::shared_ptr<LXMaster> VersionFileStatus::async_master() const {
  // Off the main thread the load happens right here. The flag is cleared before the notification,
  // so an observer that asks again and still finds nothing cached can queue a new request.
  if (!isMainThread()) {
    auto loaded = master();
    setAsyncMasterRequested(false);
    self().notifyOnAllBadges();
    return loaded;
  }
  const auto library = self().lxDatabase();
  const LXMasterEntity* masters = library->masterEntity();
  if (!masters) return nullptr;
  auto cached = masters->cachedModelForUuid(viewOf(self().masterUuid()));
  // set() puts the flag up and answers its former state, so repeated calls queue a single block
  // until that one has run. The block keeps the version alive, and it must run off the main
  // thread: on it, the call would end here again with the flag still up.
  if (!cached && !self().set(kMasterRequested, true)) {
    library->addBackgroundBlock([version = sharedSelf()] { version->async_master(); });
  }
  return cached;
}

bool VersionFileStatus::asyncMasterRequested() const { return self().isSet(kMasterRequested); }

void VersionFileStatus::setAsyncMasterRequested(bool requested) const {
  self().set(kMasterRequested, requested);
}

bool VersionFileStatus::isRawPlusJpeg() const { return self().rawMasterUuid() && self().nonRawMasterUuid(); }

bool VersionFileStatus::isRawPrimary() const {
  return isRawPlusJpeg() && self().masterUuid() == self().rawMasterUuid();
}

bool VersionFileStatus::isJpegPrimary() const {
  return isRawPlusJpeg() && self().masterUuid() == self().nonRawMasterUuid();
}

std::shared_ptr<LXMaster> VersionFileStatus::rawMaster() const {
  return masterWithUuid(self().rawMasterUuid());
}

std::shared_ptr<LXMaster> VersionFileStatus::nonRawMaster() const {
  return masterWithUuid(self().nonRawMasterUuid());
}

MaybeText VersionFileStatus::alternateMasterUuid() const {
  // With the raw file as master the non-raw one is the alternate, and the other way round. A
  // version without the pair has none, which alternateMaster() turns into null.
  if (isRawPrimary()) return self().nonRawMasterUuid();
  return isJpegPrimary() ? self().rawMasterUuid() : std::nullopt;
}

std::shared_ptr<LXMaster> VersionFileStatus::alternateMaster() const {
  return masterWithUuid(alternateMasterUuid());
}

std::uint64_t VersionFileStatus::versionCounter() const {
  Array uuids = {self().masterUuid()};
  // Both files of a pair count towards one sequence: with 2 as the highest number on the raw
  // master and 3 on the other, the next is 4.
  if (isRawPlusJpeg()) uuids = {self().rawMasterUuid(), self().nonRawMasterUuid()};
  return maxVersionNumberForMasterUuids_fromDatabase(uuids, self().database().get()) + 1;
}

std::uint64_t VersionFileStatus::maxVersionNumberForMasterUuids_fromDatabase(const Value& masterUuids,
                                                                             QdDatabase* database) {
  const Value highest = LXVersion::selectOneObject_fromDatabase_where("max(versionNumber)", database,
                                                                      "masterUuid in (#?)", {masterUuids});
  return static_cast<std::uint64_t>(highest.integerValue());
}

// Three answers: true or false from the index, and none where it cannot tell, because the version
// is not persisted, the library has no master table or the index does not exist. Callers must then
// ask the master itself.
std::optional<bool> VersionFileStatus::masterIsListed(std::string_view indexName, const Value& value) const {
  const auto library = self().lxDatabase();
  LXMasterEntity* masters = library->masterEntity();
  if (!self().isPersisted() || !masters || !masters->ridIndexForIndexName(indexName)) return std::nullopt;
  const auto ids = masters->ridIndexListForIndexName_value(indexName, value);
  const auto id = masterId();
  // No list for the value, or no master id, is a firm false and not none, so masterIs() does not
  // go on to load the master.
  return ids && id && ids->isSet(*id);
}

bool VersionFileStatus::masterIs(std::string_view indexName, const Value& value,
                                 bool (LXMaster::*question)() const) const {
  if (const auto listed = masterIsListed(indexName, value)) return *listed;
  const auto found = master();
  return found && ((*found).*question)();
}

bool VersionFileStatus::isFileReference() const {
  return masterIs("fileIsReference", true, &LXMaster::fileIsReference);
}

bool VersionFileStatus::isMissing() const { return masterIs("isMissing", true, &LXMaster::isMissing); }

bool VersionFileStatus::isExternallyEditable() const {
  return masterIs("isExternallyEditable", true, &LXMaster::isExternallyEditable);
}

bool VersionFileStatus::isTrulyRaw() const { return masterIs("isTrulyRaw", true, &LXMaster::isTrulyRaw); }

bool VersionFileStatus::isImage() const { return masterIs("type", LXImageFileType, &LXMaster::isImage); }

bool VersionFileStatus::isMovie() const { return masterIs("type", LXVideoFileType, &LXMaster::isMovie); }

bool VersionFileStatus::isAudio() const { return masterIs("type", LXAudioFileType, &LXMaster::isAudio); }

bool VersionFileStatus::masterSubtypeIs(std::string_view subtype) const {
  if (const auto listed = masterIsListed("subtype", subtype)) return *listed;
  const auto found = master();
  return found && found->subtypeIs(subtype);
}

// A library that is too old for the column has no index of it either.
bool VersionFileStatus::hasFocusPoints() const {
  if (const auto listed = masterIsListed("hasFocusPoints", true)) return *listed;
  const auto found = master();
  return found && found->hasFocusPoints().value_or(0) != 0;
}

bool VersionFileStatus::isFileOffline() const {
  if (!self().isPersisted()) {
    const auto found = master();
    return found && found->isOffline();
  }
  // A persisted version with a blank master never counts as offline. Any other is offline unless
  // its master id is in the online list, and so also when there is no volume cache or no id at
  // all.
  if (hasBlankMaster()) return false;
  const auto library = self().lxDatabase();
  const LXVolumeCache* volumes = library->volumeCache();
  const auto id = masterId();
  return !volumes || !id || !volumes->onlineMasterIds()->isSet(*id);
}

std::optional<QdRidList> VersionFileStatus::masterIdsForSubtype_fromDatabase(std::string_view subtype,
                                                                             QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  LXMasterEntity* masters = library->masterEntity();
  // None says that there is no index to ask, while an empty list says that the index has no master
  // of the subtype. A caller must not take the one for the other.
  if (!masters || !masters->ridIndexForIndexName("subtype")) return std::nullopt;
  const auto ids = masters->ridIndexListForIndexName_value("subtype", subtype);
  return ids ? *ids : QdRidList();
}

bool VersionFileStatus::isFileLikelyAvailable() const {
  const auto found = master();
  return found && found->isLikelyAvailable();
}

bool VersionFileStatus::isFileAvailable() const {
  const auto found = master();
  return found && found->isReallyAvailable();
}

std::optional<std::int64_t> VersionFileStatus::fileSize() const {
  const auto found = master();
  return found ? found->fileSize() : std::nullopt;
}

std::optional<std::string> VersionFileStatus::originalFilePath() const {
  const auto found = master();
  return found ? found->masterFilePath() : std::nullopt;
}

MaybeText VersionFileStatus::originalFileName() const {
  const auto found = master();
  return found ? found->fileName() : std::nullopt;
}

std::shared_ptr<LXImportGroup> VersionFileStatus::importGroup() const {
  const auto library = self().lxDatabase();
  LXMasterEntity* masters = library->masterEntity();
  if (!masters || !self().masterUuid()) return nullptr;
  // Asks the entity for the one field, without going through master(). The uuid had to be checked
  // above because it is dereferenced here.
  const Value uuid = masters->valueForFieldName_forUuid("importGroupUuid", *self().masterUuid());
  return uuid.isText() ? LXImportGroup::modelForUuid_fromDatabase(*uuid.asText(), library.get()) : nullptr;
}

MaybeText VersionFileStatus::importGroupName() const {
  const auto group = importGroup();
  return group ? group->name() : std::nullopt;
}

}  // namespace ombrel::CV2012
