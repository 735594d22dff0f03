/*
 * Answers questions about an album from its row and from the folders and custom order that it
 * refers to, and passes on changes to its queries and order. Folders are looked up by uuid at each
 * call, so a folder that cannot be found shows up as null and each caller here allows for that.
 * Display names, descriptions and info file paths build on those lookups. Custom orders are made
 * on first use or in bulk beforehand, and both ways hand them to the same keeper, which the change
 * handler consults too.
 */
#include "MorainDatabase/Models/Album/LXAlbum.h"

#include <functional>

#include <fmt/core.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Album/AlbumKeys.h"
#include "MorainDatabase/Models/Album/LXCustomSortOrder.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Master/MasterKinds.h"
#include "platform/files/Paths.h"

namespace ombrel::CV2012 {

std::shared_ptr<LXFolder> LXAlbum::folder() const {
  return LXFolder::modelForUuid_fromDatabase(folderUuid(), database().get());
}

std::shared_ptr<LXFolder> LXAlbum::queryFolder() const {
  // A stored folder wins for every kind of album, manual ones included. The kind matters only when
  // that lookup finds nothing.
  if (auto stored = LXFolder::modelForUuid_fromDatabase(queryFolderUuid(), database().get())) return stored;
  return isManualAlbum() ? nullptr : folder();
}

bool LXAlbum::isDescendantOfFolder(const LXFolder* other) const {
  const auto own = folder();
  return own && own->isDescendantOfFolder(other);
}

bool LXAlbum::isBuiltinSmartAlbum() const {
  const auto own = isMagic() ? folder() : nullptr;
  // Without the null test, an album with no folder would count as built in whenever the library
  // folder was null too.
  return own && own == lxDatabase()->libraryFolder();
}

std::optional<std::string> LXAlbum::displayName() const {
  if (isImplicitSmartAlbum()) {
    const auto own = folder();
    // An implicit album never falls back to its own name: without a folder it has no display name.
    return own ? own->displayName() : std::nullopt;
  }
  const auto localized = isMagic() ? LXStrings::localizedStringIfExists(uuid()) : std::nullopt;
  return localized ? localized : name();
}

std::string LXAlbum::description() const {
  return fmt::format("{} name='{}', displayName='{}'", LXAlbumRow::description(), name().value_or(""),
                     displayName().value_or(""));
}

std::optional<std::string> LXAlbum::infoDictionaryPath() const {
  if (isBuiltinSmartAlbum()) return std::nullopt;
  return infoFilePath(database().get(), &LXLibraryLayout::albumsDirectoryPath, uuid(), LXAlbumExtensionKey);
}

AlbumSubclass LXAlbum::albumSubclassFromName(std::string_view infoFileName) {
  const std::string_view extension = paths::extension(infoFileName);
  if (extension == LXAlbumExtensionKey) return AlbumSubclass::kManual;
  // The suffix test also accepts a name that merely ends in the implicit extension, where the
  // extension taken from the path is something else.
  if (extension == LXImplicitAlbumExtensionKey || infoFileName.ends_with(LXImplicitAlbumExtensionKey)) {
    return AlbumSubclass::kImplicit;
  }
  return extension == LXSmartAlbumExtensionKey ? AlbumSubclass::kSmart : AlbumSubclass::kNone;
}

std::vector<std::string_view> LXAlbum::supportedFileTypesForAlbumType_serviceName(
    AlbumType type, std::string_view /*serviceName*/) {
  switch (type) {
    case AlbumType::kAlbum:
    case AlbumType::kImport: return {LXImageFileType, LXVideoFileType, LXAudioFileType, LXOtherFileType};
    case AlbumType::kService:
    case AlbumType::kSlideshow:
    case AlbumType::kStream: return {LXImageFileType, LXVideoFileType};
    default: return {LXImageFileType};
  }
}

std::vector<std::string_view> LXAlbum::excludedFileTypesForAlbumType_serviceName(
    AlbumType type, std::string_view serviceName) {
  // Starts from all four types and strikes out the supported ones, keeping this order. A stream
  // album supports images and videos, so audio and other remain; a plain album supports all four,
  // so the result is empty.
  std::vector excluded{LXImageFileType, LXAudioFileType, LXVideoFileType, LXOtherFileType};
  for (const auto supported : supportedFileTypesForAlbumType_serviceName(type, serviceName)) {
    std::erase(excluded, supported);
  }
  return excluded;
}

std::vector<std::string_view> LXAlbum::supportedFileTypes() const {
  return supportedFileTypesForAlbumType_serviceName(albumType(), serviceName().value_or(""));
}

ModelsOf<LXAttachment> LXAlbum::attachmentsOfType(std::string_view propertyKey) const {
  return propertyKey == "TrackPath" ? attachments() : ModelsOf<LXAttachment>();
}

std::shared_ptr<LXCustomSortOrder> LXAlbum::customSortOrder() const {
  setWasRecentlyUsed(true);
  if (auto kept = keptCustomSortOrder()) {
    kept->loadCustomOrder();
    return kept;
  }
  return keepCustomSortOrder(
      std::make_shared<LXCustomSortOrder>(uuid(), std::string(kDefaultPurpose), lxDatabase().get()));
}

void LXAlbum::prefetchCustomSortOrders(const Albums& albums) {
  Albums waiting = albums;
  // Albums that already keep an order are left alone, so the objects that callers may hold are not
  // replaced.
  std::erase_if(waiting, [](const Ptr& album) { return album->keptCustomSortOrder() != nullptr; });
  if (waiting.empty()) return;

  // One database serves the whole batch, so all the albums must come from the same one.
  const auto library = waiting.front()->lxDatabase();
  // Must exist before the query runs, in order to notice a read that breaks off.
  const ReadWatch reads;
  auto entries = LXCustomSortOrder::loadCustomEntriesForContainerUuids_purpose_fromDatabase(
      uuidsForModels(waiting), kDefaultPurpose, library.get());
  // After an incomplete read nothing is kept, since a partial order would pass for the whole one.
  // Each album then makes its own in customSortOrder.
  if (!reads.complete()) return;
  for (const Ptr& album : waiting) {
    // An album without entries gets an empty list from the lookup and keeps an order all the same.
    album->keepCustomSortOrder(std::make_shared<LXCustomSortOrder>(
        album->uuid(), std::string(kDefaultPurpose), std::move(entries[album->uuid()]), library.get()));
  }
}

void LXAlbum::addChangeObserver(ChangeObserver* observer) {
  if (_observers.add(observer)) setWasRecentlyUsed(true);
}

void LXAlbum::observeChangeToObject_forKeyPath(const void* object, std::string_view keyPath) {
  // Null has to be turned away here: a query not yet read, or an order not yet kept, also compares
  // as null and would match it.
  if (object == nullptr || !notifyOfChanges()) return;
  const auto holdsObject = [object](const QuerySlot& slot) {
    return slot.copy().value_or(nullptr).get() == object;
  };
  const auto later = [this](void (LXAlbum::*update)(), std::string_view changed) {
    // The block owns a reference to the album, which keeps it alive until the block has run. The
    // key is only a view, so its text must outlive the block too; the caller's keyPath is
    // therefore not passed in.
    database()->addBackgroundBlock([album = asAlbum(), update, changed] {
      std::invoke(update, album);
      album->notifyOfChangeForKeyPath(changed);
    });
  };

  if (holdsObject(_filter)) {
    later(&LXAlbum::updateFilter, LXAlbumFilter);
  } else if (holdsObject(_userQuery)) {
    later(&LXAlbum::updateUserQuery, LXAlbumUserQuery);
  } else if (object == keptCustomSortOrder().get()) {
    // Counted before the notice goes out, so an observer that asks for the number gets the new
    // one. Unlike the query changes, this runs at once on the calling thread.
    ++_sortSequenceNumber;
    notifyOfChangeForKeyPath(keyPath);
  }
}

}  // namespace ombrel::CV2012
