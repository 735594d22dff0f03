#include "MorainDatabase/Models/Master/LXMaster.h"

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Volume/LXVolume.h"
#include "platform/ImageTypes.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kFocusPointsNote = "focusPoints";
constexpr std::string_view kNoFocusPointsNote = "noFocusPoints";

template <class Model>
std::shared_ptr<Model> related(const LXMaster& master, const MaybeText& uuid) {
  return uuid ? Model::modelForUuid_fromDatabase(*uuid, master.database().get()) : nullptr;
}

}  // namespace

std::shared_ptr<LXMaster> LXMaster::blankMasterForDatabase(QdDatabase* database) {
  return modelForUuid_fromDatabase(kBlankMasterUuid, database);
}

std::optional<std::string> LXMaster::infoDictionaryPath() const {
  const auto directory = infoDirectoryPath(uuid(), importGroup().get(), *lxDatabase());
  return directory ? std::optional(paths::append(*directory, "Master.cvmaster")) : std::nullopt;
}

std::optional<std::string> LXMaster::infoDirectoryPath(std::string_view masterUuid,
                                                       const LXImportGroup* group,
                                                       const LXDatabase& library) {
  if (library.isNoDatabase()) return std::nullopt;
  return paths::append(library.versionsDirectoryPath(), group ? group->relativePath() : std::string(),
                       masterUuid);
}

std::string LXMaster::extension() const { return strings::uppercased(paths::extension(viewOf(_fileName))); }

std::shared_ptr<LXFolder> LXMaster::project() const { return related<LXFolder>(*this, _projectUuid); }

void LXMaster::cacheImportGroup(const LXImportGroup* group) {
  _importGroupUuid = group ? MaybeText(group->uuid()) : std::nullopt;
}

std::shared_ptr<LXImportGroup> LXMaster::importGroup() const {
  return related<LXImportGroup>(*this, _importGroupUuid);
}

MaybeText LXMaster::importGroupName() const {
  const auto group = importGroup();
  return group ? group->name() : std::nullopt;
}

std::shared_ptr<LXMaster> LXMaster::alternateMaster() const {
  return related<LXMaster>(*this, _alternateMasterUuid);
}

std::shared_ptr<LXVolume> LXMaster::fileVolume() const { return related<LXVolume>(*this, _fileVolumeUuid); }

void LXMaster::setAssetType(std::string_view extension) {
  const auto kind = fileTypeMappings().classify(extension, isTrulyRaw());
  _type = kind ? MaybeText(kind->type) : std::nullopt;
  _subtype = kind ? MaybeText(kind->subtype) : std::nullopt;
}

void LXMaster::cacheColorSpaceDefinition(std::optional<Bytes> profile) {
  _colorSpaceDefinition = profile ? std::make_unique<const Bytes>(std::move(*profile)) : nullptr;
}

std::string_view LXMaster::minimumRawMethodVersion() { return kFirstRawMethodVersion; }

bool LXMaster::keepsFocusPointsInNotes() const {
  const auto table = databaseEntity();
  return table && !table->hasSchemaVersion(kSchemaChange_LXMasterHasFocusPoints);
}

std::optional<std::int64_t> LXMaster::hasFocusPoints() const {
  return keepsFocusPointsInNotes() ? Number(hasNoteWithKey(kFocusPointsNote)) : _hasFocusPoints;
}

bool LXMaster::checkedForFocusPoints() const {
  if (!keepsFocusPointsInNotes()) return _hasFocusPoints.has_value();
  return hasNoteWithKey(kFocusPointsNote) || hasNoteWithKey(kNoFocusPointsNote);
}

ModelsOf<LXAttachment> LXMaster::attachments() const {
  return hasAttachments() ? LXModel::attachments() : ModelsOf<LXAttachment>();
}

ModelsOf<LXNote> LXMaster::notes() const { return hasNotes() ? LXModel::notes() : ModelsOf<LXNote>(); }

std::shared_ptr<LXNote> LXMaster::noteForKey(std::string_view key) const {
  return hasNotes() ? LXModel::noteForKey(key) : nullptr;
}

}  // namespace ombrel::CV2012
