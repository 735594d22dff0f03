/*
 * Computes values of a version on demand from its columns and from the project, stack, album and
 * attachment models it relates to. The project getters go through project(), so they share its
 * fallback to the master and answer none when neither leads to a project. Apart from the label
 * names, which are kept in one table for the whole process, results are not stored here and each
 * call works them out again.
 */
#include "MorainDatabase/Models/Version/VersionDerivedValues.h"

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Album/LXAlbumVersion.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Note/LXAttachment.h"
#include "MorainDatabase/Models/Stack/LXStackContent.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Utilities/SafeFileName.h"
#include "platform/UserDefaults.h"
#include "platform/files/Paths.h"
#include "platform/threads/Immortal.h"
#include "sqlaccess/containers/locked/QdLockedDictionary.h"

namespace ombrel::CV2012 {
namespace {

using MaybeString = std::optional<std::string>;

constexpr auto kMetadataDateDue = LXVersion::Transient::kNeedsToUpdateMetadataChangeDate;

MaybeString displayNameOf(const std::shared_ptr<LXFolder>& folder) {
  return folder ? folder->displayName() : std::nullopt;
}

}  // namespace

// A column of zero means unset and gives none, which lets exportImageChangeDate() fall back to the
// creation date.
std::optional<Date> VersionDerivedValues::raw_exportImageChangeDate() const {
  return dateUnlessZero(self().exportImageChangeDateAsInterval());
}

std::optional<Date> VersionDerivedValues::raw_exportMetadataChangeDate() const {
  return dateUnlessZero(self().exportMetadataChangeDateAsInterval());
}

std::optional<Date> VersionDerivedValues::exportImageChangeDate() const {
  const auto stored = raw_exportImageChangeDate();
  return stored ? stored : self().createDate();
}

std::optional<Date> VersionDerivedValues::exportMetadataChangeDate() const {
  const auto stored = raw_exportMetadataChangeDate();
  return stored ? stored : self().createDate();
}

bool VersionDerivedValues::needsToUpdateMetadataChangeDate() const { return self().isSet(kMetadataDateDue); }

void VersionDerivedValues::setNeedsToUpdateMetadataChangeDate(bool needs) const {
  self().set(kMetadataDateDue, needs);
}

Value VersionDerivedValues::mainRatingAsNumber() const { return self().mainRating(); }

bool VersionDerivedValues::isTavrinCompatible() const {
  return self().mainRating() >= 0 && !self().isAudio();
}

std::int32_t VersionDerivedValues::async_colorLabelIndex() const { return self().colorLabelIndex(); }

MaybeString VersionDerivedValues::colorLabelName() const {
  // Shared by all versions, hence the locked dictionary. Only names that were found go in, so a
  // label without one is looked up again at each call.
  static Immortal<QdLockedDictionary<std::int32_t, std::string>> names;
  const std::int32_t index = self().colorLabelIndex();
  if (index < 0) return std::nullopt;
  if (auto known = names->objectForKey(index)) return known;

  // Index 3 asks for "LabelName3", first in the user defaults and, if these hold no string, in the
  // localized strings.
  const std::string key = fmt::format("LabelName{}", index);
  MaybeString name = UserDefaults::standard().valueForKey(key).asString();
  if (!name) name = LXStrings::localizedStringIfExists(key);
  if (!name || name->empty()) return std::nullopt;
  // If two threads get here together, the name that was added first is the one both return.
  return names->addObject_forKeyIfAbsent(*name, index);
}

std::shared_ptr<LXFolder> VersionDerivedValues::project() const {
  // The master is consulted only if the version's own uuid leads to no folder.
  auto own = LXFolder::modelForUuid_fromDatabase(viewOf(self().projectUuid()), self().database().get());
  if (own) return own;
  const auto master = self().master();
  return master ? master->project() : nullptr;
}

MaybeString VersionDerivedValues::projectName() const {
  const auto found = project();
  return found ? found->name() : std::nullopt;
}

MaybeString VersionDerivedValues::projectDisplayName() const { return displayNameOf(project()); }

MaybeString VersionDerivedValues::folderName() const {
  const auto found = project();
  return found ? displayNameOf(found->parentFolder()) : std::nullopt;
}

MaybeString VersionDerivedValues::masterLocation() const {
  const auto found = project();
  return found ? MaybeString(found->masterLocation()) : std::nullopt;
}

std::optional<Date> VersionDerivedValues::projectDate() const {
  const auto found = project();
  // None both without a project and for a project that has no date range.
  const auto range = found ? found->imageDateRangeForProject() : std::nullopt;
  return range ? std::optional(range->minImageDate.date) : std::nullopt;
}

ModelsOf<LXAlbum> VersionDerivedValues::manualAlbums() const {
  // Held in a local because both calls below take a bare pointer, which must stay valid through
  // the two of them.
  const auto library = self().lxDatabase();
  const QdRidList ids = LXAlbumVersion::albumIdsForVersionId_fromDatabase(self().modelId(), library.get());
  return LXAlbum::modelsForIdList_fromDatabase(ids, library.get());
}

bool VersionDerivedValues::isPick() const {
  const auto stack = LXStackContent::stackContentForStackUuid_forDatabase(viewOf(self().stackUuid()),
                                                                          self().lxDatabase().get());
  // Where no stack is found there is nothing to compete with; inside one, only the version that
  // the stack names first is the pick.
  return !stack || viewOf(stack->firstVersionUuid()) == self().uuid();
}

// The pointer is to this very object and does not keep it alive.
const LXVersion* VersionDerivedValues::versionNotInTrash() const {
  return self().isInTrash() ? nullptr : &self();
}

std::string VersionDerivedValues::fileSystemSafeName() const {
  // A version without a name whose file is "IMG_0042.CR2" gives "IMG_0042"; the uuid steps in when
  // this is empty as well.
  std::string_view name = viewOf(self().name());
  if (name.empty()) name = paths::deletingExtension(viewOf(self().fileName()));
  return safeFileName(name.empty() ? self().uuid() : name);
}

MaybeString VersionDerivedValues::xmpSidecarFilePath() const {
  const auto sidecars = self().attachmentsOfType("XMPSidecarFile");
  return sidecars.empty() ? std::nullopt : sidecars.front()->absoluteFilePath();
}

std::map<std::string, std::string> VersionDerivedValues::xmpSidecarFilePathDictForUuids_fromDatabase(
    const Value& uuids, QdDatabase* database) {
  std::map<std::string, std::string> paths;
  for (const auto& file :
       LXAttachment::arrayOfModelsFromDatabase_where(database, "attachedToUuid in (#?)", {uuids})) {
    if (auto path = file->absoluteFilePath()) {
      // A later row replaces an earlier one of the same uuid, but a row without a path leaves the
      // earlier path in place.
      paths.insert_or_assign(file->attachedToUuid(), std::move(*path));
    }
  }
  return paths;
}

Dictionary VersionDerivedValues::versionPBoardData() const {
  const LXVersion& version = self();
  Dictionary data;
  data.setIfPresent("Caption", version.name());
  data.setIfPresent("Comment", (*version.iptcProperties())["Caption/Abstract"]);
  // Both paths are those of proxies, not of the original file.
  data.setIfPresent("ImagePath", version.absoluteProxyReadPath(ImageStyle::kFullSizeJpeg));
  data.setIfPresent("ThumbPath", version.absoluteProxyReadPath(ImageStyle::kMini));
  if (!version.uuid().empty()) data.set("ID", version.uuid());
  return data;
}

}  // namespace ombrel::CV2012
