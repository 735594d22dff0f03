/*
 * Works out where a master's file is and whether it can be reached. Most questions pack the row's
 * image path, reference flag and volume uuid into one MasterLocation and put it to a MasterLocator
 * built for that single question. Places inside the library are composed in fileIn instead, from
 * the import group's folder and the file name. The one thing remembered between calls is the alias
 * note; paths are worked out anew each time.
 */
#include "MorainDatabase/Models/Master/MasterFile.h"

#include <utility>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Master/MasterLocator.h"
#include "MorainDatabase/Models/Note/LXNote.h"
#include "MorainDatabase/Models/Volume/LXVolume.h"
#include "MorainDatabase/Utilities/Utilities.h"
#include "platform/Exception.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "platform/values/KeyedArchive.h"

namespace ombrel::CV2012 {

MasterLocation MasterFile::location() const {
  return {viewOf(self().imagePath()), self().fileIsReference(), self().fileVolumeUuid()};
}

MasterFile::Path MasterFile::masterFilePath() const {
  const MasterLocation master = location();
  // The locator is built for this master and asked about the same one, because this constructor
  // loads only the volume or folder that the given location needs.
  return MasterLocator(self().lxDatabase().get(), master).masterFilePath(master);
}

MasterFile::Path MasterFile::masterFilePathForImagePath_volumeUuid_forDatabase(
    std::string_view imagePath, std::optional<std::string_view> volumeUuid, LXDatabase* database) {
  const MasterLocation master{imagePath, volumeUuid.has_value(), volumeUuid};
  return MasterLocator(database, master).masterFilePath(master);
}

MasterFile::Path MasterFile::libraryRelativeFilePath() const {
  Path path = masterFilePath();
  const auto library = self().lxDatabase();
  // A library without a database has no folder to strip, so the path stays as it is.
  if (!path || library->isNoDatabase()) return path;
  return Utilities::stringByRemovingPathPrefix(*path, library->libraryPath());
}

MasterFile::Path MasterFile::userVisibleFilePath() const {
  const MaybeText& imagePath = self().imagePath();
  // Unlike masterFilePath(), this does not ask whether the volume is mounted, so an offline file
  // still has a path to show.
  if (const auto volume = self().fileVolume()) {
    return paths::append(volume->name().value_or(""), viewOf(imagePath));
  }
  return imagePath ? Path(imagePath->str()) : std::nullopt;
}

std::strong_ordering MasterFile::compare(const LXMaster& other) const {
  return libraryRelativeFilePath() <=> other.libraryRelativeFilePath();
}

bool MasterFile::isPathInCorvelLibrary(std::string_view path) {
  const auto library = LXDatabase::database();
  return library && paths::isWithin(path, library->mastersDirectoryPath());
}

MasterFile::Path MasterFile::pathOfTHMFileForPath(std::string_view path) {
  const std::string extension = strings::uppercased(paths::extension(path));
  // The extension is compared in upper case: "a/IMG_1.crw" passes as "CRW" and leads to
  // "a/IMG_1.THM". The check that follows does go to the file system.
  if (extension != "CRW" && extension != "MRW") return std::nullopt;
  std::string thumbnail = paths::appendingExtension(paths::deletingExtension(path), "THM");
  return files::exists(thumbnail) ? Path(std::move(thumbnail)) : std::nullopt;
}

MasterFile::Path MasterFile::managedImagePath() const {
  const std::string_view imagePath = viewOf(self().imagePath());
  // Without an image path, this falls back to the place the file would take, directly in the
  // import group's folder. Otherwise the missing volume below makes the locator treat even a
  // referenced master's path as a managed one.
  if (imagePath.empty()) return managedImagePathWithPathPrefix({});
  return masterFilePathForImagePath_volumeUuid_forDatabase(imagePath, std::nullopt,
                                                           self().lxDatabase().get());
}

MasterFile::Path MasterFile::managedImagePathWithPathPrefix(std::string_view prefix) const {
  const auto group = self().importGroup();
  return group ? fileIn(group->mastersPath(), prefix) : std::nullopt;
}

MasterFile::Path MasterFile::relativeManagedImagePathWithPathPrefix(std::string_view prefix) const {
  const auto group = self().importGroup();
  return group ? fileIn(group->relativePath(), prefix) : std::nullopt;
}

MasterFile::Path MasterFile::fileIn(const Path& folder, std::string_view prefix) const {
  const MaybeText& fileName = self().fileName();
  if (!folder || !fileName) return std::nullopt;
  // Prefix and name are joined before the check, so neither can climb out of the folder, which
  // itself is not checked. Folder "/L/g", prefix "a" and name "b.jpg" give "a/b.jpg", then
  // "/L/g/a/b.jpg".
  const std::string below = fmt::format("{}{}{}", prefix, prefix.empty() ? "" : "/", fileName->view());
  return paths::leadsOut(below) ? std::nullopt : Path(fmt::format("{}/{}", *folder, below));
}

MasterFile::Path MasterFile::managedPathByRemovingPathPrefix(std::optional<std::string_view> prefix) const {
  const std::string_view folder = paths::deletingLastComponent(viewOf(self().imagePath()));
  // With image path "2012/05/a/b.jpg" and prefix "2012/05", the folder "2012/05/a" is cut down to
  // "a". A separator left in front is dropped, as fileIn adds its own. Without a prefix nothing is
  // kept, and the file goes directly into the group's folder.
  std::string kept = prefix ? Utilities::stringByRemovingPathPrefix(folder, *prefix) : std::string();
  if (kept.starts_with('/')) kept.erase(0, 1);
  return managedImagePathWithPathPrefix(kept);
}

std::set<std::string> MasterFile::allManagedMasterDirectoryPaths() const {
  std::set<std::string> folders;
  const auto group = self().importGroup();
  const Path file = managedImagePath();
  if (!group || !file) return folders;
  const Path groupFolder = group->mastersPath();
  const std::string libraryFolder = paths::append(self().lxDatabase()->libraryPath(), {});
  // Climbs from the file towards the root: "/L/g/a/b/c.jpg" in group folder "/L/g" gives
  // "/L/g/a/b" and "/L/g/a". If the group has no folder, that comparison never matches, so the
  // library folder or the length test ends the loop.
  for (std::string_view folder = paths::deletingLastComponent(*file);
       folder.size() > 1 && folder != groupFolder && folder != libraryFolder;
       folder = paths::deletingLastComponent(folder)) {
    folders.emplace(folder);
  }
  return folders;
}

bool MasterFile::isStillImporting() const {
  return MasterLocator::isStillImporting(viewOf(self().imagePath()));
}

bool MasterFile::isOffline() const {
  const MasterLocation master = location();
  return MasterLocator(self().lxDatabase().get(), master).isOffline(master);
}

bool MasterFile::isLikelyAvailable() const { return !self().isMissing() && !isOffline(); }

std::shared_ptr<LXNote> MasterFile::fileAliasDataNote() const {
  // A remembered null counts as an answer too, so a master without a note is not looked up again.
  if (const auto* known = _fileAliasDataNote.peek()) return *known;
  // The watch has to exist before the note is read. Only a complete read is remembered; otherwise
  // a failed one would pass for "no note" from then on.
  const ReadWatch reads;
  auto note = self().noteForKey(kFileAliasDataKey);
  return reads.complete() ? _fileAliasDataNote.offer(std::move(note)) : note;
}

void MasterFile::cacheFileAliasDataNote(std::shared_ptr<LXNote> note) const {
  _fileAliasDataNote.offer(std::move(note));
}

bool MasterFile::fileAliasDataIsLoaded() const {
  // Tells whether the lookup has been done, not whether it found a note: a remembered null also
  // gives true.
  return self().fileIsReference() && _fileAliasDataNote.peek();
}

std::optional<Bytes> MasterFile::fileAliasData() const {
  const auto note = fileAliasDataNote();
  // The row is asked only when there is no note; a note is final even if it holds no data.
  return note ? note->data() : self().dataValueForField(kFileAliasDataKey);
}

std::optional<FileAlias> MasterFile::fileAlias() const {
  const auto data = fileAliasData();
  if (!data) return std::nullopt;
  try {
    return FileAlias::initWithCoder(archive::decodeRoot(*data));
  } catch (const Exception&) {
    return std::nullopt;
  }
}

}  // namespace ombrel::CV2012
