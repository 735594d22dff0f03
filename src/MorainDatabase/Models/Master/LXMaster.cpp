/*
 * Creates masters, finds the models that a master's row names, and answers for its file kind,
 * focus points, notes and attachments. The three ways to make a master meet in newMasterIn(). Most
 * columns lie in `_row`, but the flags are kept by the base class and the original version's uuid
 * lies apart under a lock, so copying a master takes a step for each. Relations are stored as
 * uuids and looked up again at each call.
 */
#include "MorainDatabase/Models/Master/LXMaster.h"

#include <mutex>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Volume/LXVolume.h"
#include "platform/files/ImageTypes.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "sqlaccess/model/QdUuidCreator.h"
#include "sqlaccess/model/QdUuidMapper.h"

namespace ombrel::CV2012 {
namespace {

// The keys of the notes that stand in for the focus points column where the table lacks it.
constexpr std::string_view kFocusPointsNote = "focusPoints";
constexpr std::string_view kNoFocusPointsNote = "noFocusPoints";

template <class Model>
std::shared_ptr<Model> related(const LXMaster& master, const MaybeText& uuid) {
  return uuid ? Model::modelForUuid_fromDatabase(*uuid, master.database().get()) : nullptr;
}

std::shared_ptr<LXMaster> newMasterIn(QdDatabase* database) {
  auto master = LXMaster::initWithUuid_inDatabase(QdUuidCreator::universallyUniqueString(), database);
  // No version can name a uuid that was just made, so the empty list is already the right answer.
  if (master) master->cacheVersions({});
  return master;
}

}  // namespace

std::shared_ptr<LXMaster> LXMaster::initWithMaster_database_uuidMapper(const LXMaster& source,
                                                                       QdDatabase* database,
                                                                       QdUuidMapper* mapper) {
  auto copy = newMasterIn(database);
  if (!copy) return nullptr;
  // `row` refers to the copy's own row, so the conversion below leaves the source as it was.
  Row& row = copy->_row = source._row;
  // Not part of Row, as it is guarded by a lock. The source's lock is released before the copy's
  // is taken.
  copy->cacheOriginalVersionUuid(source.originalVersionUuid());
  // Flags are outside Row too. One that is added to the class must be listed here, or copies lose
  // it.
  for (const std::uint32_t flag : {kIsTrulyRaw, kFileIsReference, kIsExternallyEditable, kIsMissing,
                                   kIsInTrash, kHasAttachments, kHasNotes, kRewroteMasterMetadata}) {
    copy->setModelFlagTo_forFlag(source.modelFlagForFlag(flag), flag);
  }
  // A missing uuid stays missing. The uuids of the volume and of the original version are carried
  // over unconverted.
  for (MaybeText* uuid : {&row.projectUuid, &row.importGroupUuid, &row.alternateMasterUuid}) {
    if (mapper && *uuid) *uuid = Text(mapper->convertUuid((*uuid)->str()));
  }
  return copy;
}

std::shared_ptr<LXMaster> LXMaster::initWithMaster(const LXMaster& source) {
  return initWithMaster_database_uuidMapper(source, source.database().get(), nullptr);
}

std::shared_ptr<LXMaster> LXMaster::initForImportWithFileName_inDatabase(std::string_view fileName,
                                                                         QdDatabase* database) {
  auto master = newMasterIn(database);
  if (!master) return nullptr;
  master->_row.fileName = Text(fileName);
  // "IMG_1.JPG" gives both names "IMG_1", while fileName keeps the extension.
  master->_row.name = master->_row.originalVersionName = Text(paths::deletingExtension(fileName));
  return master;
}

// Its id may yet be given to another master.
LXMaster::~LXMaster() {
  // Drops what newMasterIn() cached when the master was never stored. For a stored one the cache
  // is left alone.
  if (!isPersisted()) clearVersionCache();
}

// Returns a copy, since a reference would be read after the lock is gone.
MaybeText LXMaster::originalVersionUuid() const {
  const std::scoped_lock lock(shortLock());
  return _originalVersionUuid;
}

void LXMaster::cacheOriginalVersionUuid(MaybeText uuid) const {
  const std::scoped_lock lock(shortLock());
  _originalVersionUuid = std::move(uuid);
}

std::shared_ptr<LXMaster> LXMaster::blankMasterForDatabase(QdDatabase* database) {
  return modelForUuid_fromDatabase(kBlankMasterUuid, database);
}

std::optional<std::string> LXMaster::infoDictionaryPath() const {
  // The group and the library are temporaries that live until this statement ends. That is enough,
  // because the result is a string of its own.
  const auto directory = infoDirectoryPath(uuid(), importGroup().get(), *lxDatabase());
  return directory ? std::optional(paths::append(*directory, "Master.cvmaster")) : std::nullopt;
}

std::optional<std::string> LXMaster::infoDirectoryPath(std::string_view masterUuid,
                                                       const LXImportGroup* group,
                                                       const LXDatabase& library) {
  if (library.isNoDatabase()) return std::nullopt;
  // The group's path and the uuid are joined first, so that the check for leaving the versions
  // folder covers both.
  return paths::appendWithin(library.versionsDirectoryPath(),
                             paths::append(group ? group->relativePath() : std::string(), masterUuid));
}

std::string LXMaster::extension() const {
  return strings::uppercased(paths::extension(viewOf(_row.fileName)));
}

std::shared_ptr<LXFolder> LXMaster::project() const { return related<LXFolder>(*this, _row.projectUuid); }

// Keeps the uuid and not the pointer, so the group need not outlive the call. Null clears the
// column.
void LXMaster::cacheImportGroup(const LXImportGroup* group) {
  _row.importGroupUuid = group ? MaybeText(group->uuid()) : std::nullopt;
}

std::shared_ptr<LXImportGroup> LXMaster::importGroup() const {
  return related<LXImportGroup>(*this, _row.importGroupUuid);
}

MaybeText LXMaster::importGroupName() const {
  const auto group = importGroup();
  return group ? group->name() : std::nullopt;
}

std::shared_ptr<LXMaster> LXMaster::alternateMaster() const {
  return related<LXMaster>(*this, _row.alternateMasterUuid);
}

std::shared_ptr<LXVolume> LXMaster::fileVolume() const {
  return related<LXVolume>(*this, _row.fileVolumeUuid);
}

// The raw flag takes part in the choice, so cacheIsTrulyRaw() has to come first. Changing the flag
// later does not revise the codes.
void LXMaster::setAssetType(std::string_view extension) {
  const auto kind = fileTypeMappings().classify(extension, isTrulyRaw());
  _row.type = kind ? MaybeText(kind->type) : std::nullopt;
  _row.subtype = kind ? MaybeText(kind->subtype) : std::nullopt;
}

void LXMaster::cacheColorSpaceDefinition(std::optional<Bytes> profile) {
  // Constant bytes behind a shared pointer let copies of the row share one profile.
  _row.colorSpaceDefinition = profile ? std::make_shared<const Bytes>(std::move(*profile)) : nullptr;
}

std::string_view LXMaster::minimumRawMethodVersion() { return kFirstRawMethodVersion; }

bool LXMaster::keepsFocusPointsInNotes() const {
  const auto table = databaseEntity();
  return table && !table->hasSchemaVersion(kSchemaChange_LXMasterHasFocusPoints);
}

// From notes the answer is 1 or 0, and 0 also covers a file not yet examined.
// checkedForFocusPoints() tells these apart: "noFocusPoints" gives 0 and true, neither note gives
// 0 and false.
std::optional<std::int64_t> LXMaster::hasFocusPoints() const {
  return keepsFocusPointsInNotes() ? Number(hasNoteWithKey(kFocusPointsNote)) : _row.hasFocusPoints;
}

bool LXMaster::checkedForFocusPoints() const {
  if (!keepsFocusPointsInNotes()) return _row.hasFocusPoints.has_value();
  return hasNoteWithKey(kFocusPointsNote) || hasNoteWithKey(kNoFocusPointsNote);
}

// The flag has to answer hasAttachments(): the base's version calls attachments() and would come
// back here without end. Naming LXModel avoids the same loop. With the flag unset, attachments
// that do exist are not found.
ModelsOf<LXAttachment> LXMaster::attachments() const {
  return hasAttachments() ? LXModel::attachments() : ModelsOf<LXAttachment>();
}

ModelsOf<LXNote> LXMaster::notes() const { return hasNotes() ? LXModel::notes() : ModelsOf<LXNote>(); }

// hasNoteWithKey() ends up here too, so without the notes flag the focus point questions are
// answered with no lookup.
std::shared_ptr<LXNote> LXMaster::noteForKey(std::string_view key) const {
  return hasNotes() ? LXModel::noteForKey(key) : nullptr;
}

}  // namespace ombrel::CV2012
