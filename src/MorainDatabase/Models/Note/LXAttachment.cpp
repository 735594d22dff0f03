/*
 * Works out where an attachment's file lies and decodes its stored properties. A referenced file
 * is found through its volume. A managed one is found by its stored path, beside the image of its
 * master, or in a folder made from its own uuid, and these library paths are all joined by one
 * helper. The properties are decoded when first asked for and then kept.
 */
#include "MorainDatabase/Models/Note/LXAttachment.h"

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Volume/LXVolume.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "platform/values/PropertyList.h"

namespace ombrel::CV2012 {
namespace {

// The path is put together from stored names, which may hold "..".
std::optional<std::string> inLibraryFolder(const LXDatabase& library, std::string_view folder,
                                           std::string_view relative) {
  // A closed library gives none, whatever the names are.
  return library.isOpen() ? paths::appendWithin(folder, relative) : std::nullopt;
}

}  // namespace

ModelsOf<LXAttachment> LXAttachment::attachmentsForAttachedToUuids_fromDatabase(const Value& uuids,
                                                                                QdDatabase* database) {
  // Null means no filter and gives all attachments. An empty set is not null and still goes
  // through the filter.
  return uuids.isNull() ? modelsFromDatabase_where(database, {})
                        : modelsFromDatabase_where(database, "attachedToUuid in (#?)", {uuids});
}

AttachedModel::InfoDictionaryLookup LXAttachment::infoDictionaryLookupForAttachedToUuids_forDatabase(
    const Value& uuids, QdDatabase* database) {
  // The column attachedToUuid must stay in this list: the rows are filed under it, and a row
  // without it is skipped.
  return infoDictionaryLookup<LXAttachment>(
      uuids, database,
      {"modelId", "uuid", "attachedToUuid", "propertyKey", "fileIsReference", "isMissing", "duration",
       "fileModificationDate", "filePath", "fileAliasData", "propertiesData", "fileVolumeUuid"});
}

std::optional<Bytes> LXAttachment::dataWithDictionary(const Dictionary& properties) {
  return propertyListBinary(properties);
}

// None for data that cannot be parsed, and also for a valid property list whose root is not a
// dictionary.
std::optional<Dictionary> LXAttachment::mutableDictionaryWithData(ByteSpan data) {
  const std::optional<Value> decoded = parsePropertyList(data);
  return decoded && decoded->asDictionary() ? std::optional(*decoded->asDictionary()) : std::nullopt;
}

// The answer is a reference, so it has to point to the kept value or to a static one. A failed
// decoding is not kept, and the next call tries again.
const std::optional<Dictionary>& LXAttachment::propertiesDictionary() const {
  static const std::optional<Dictionary> kUndecoded;
  if (const auto* known = _properties.peek()) return *known;
  auto decoded = _propertiesData ? mutableDictionaryWithData(*_propertiesData) : std::nullopt;
  return decoded ? _properties.offer(std::move(decoded)) : kUndecoded;
}

Value LXAttachment::propertyForKey(std::string_view key) const {
  const std::optional<Dictionary>& properties = propertiesDictionary();
  return properties ? (*properties)[key] : Value();
}

std::shared_ptr<LXVolume> LXAttachment::fileVolume() const {
  return LXVolume::modelForUuid_fromDatabase(_fileVolumeUuid, database().get());
}

// ---- Paths

std::optional<std::string> LXAttachment::absoluteFilePath() const {
  if (_fileIsReference) {
    const auto volume = fileVolume();
    return volume && !_filePath.empty() ? volume->absolutePathFromRelativePath(_filePath) : std::nullopt;
  }
  // A stored path counts here whatever the attachment hangs on, while managedFilePath() uses it
  // only for attachments of masters.
  if (_filePath.empty()) return managedFilePath();
  const auto library = lxDatabase();
  return inLibraryFolder(*library, library->libraryPath(), _filePath);
}

// Null unless both files are managed and the master's image path is relative. While that path is
// empty or absolute there is no library folder to lie in, and the file goes by its uuid instead.
std::shared_ptr<LXMaster> LXAttachment::masterThatItLiesBeside() const {
  if (_fileIsReference || attachedToClassType() != AttachedToClassType::kMaster) return nullptr;
  auto master = LXMaster::modelForUuid_fromDatabase(attachedToUuid(), database().get());
  if (!master || master->fileIsReference()) return nullptr;
  const std::string_view imagePath = viewOf(master->imagePath());
  return imagePath.empty() || paths::isAbsolute(imagePath) ? nullptr : master;
}

std::optional<std::string> LXAttachment::managedFilePath() const {
  const auto library = lxDatabase();
  if (!_fileIsReference && attachedToClassType() == AttachedToClassType::kMaster && !_filePath.empty()) {
    return inLibraryFolder(*library, library->libraryPath(), _filePath);
  }
  if (_filename.empty()) return std::nullopt;
  const auto master = masterThatItLiesBeside();
  // With an image at "2012/a.jpg" and the filename "a.wav", the file is "2012/a.wav".
  if (const auto imagePath = master ? master->managedImagePath() : std::nullopt) {
    return inLibraryFolder(*library, paths::deletingLastComponent(*imagePath), _filename);
  }
  // The uuid "Xk3f" and the filename "a.wav" give "x/xk/Xk3f/a.wav" in the attachments folder.
  // Only the two short folders are lowercased.
  if (uuid().empty()) return std::nullopt;
  return inLibraryFolder(*library, library->attachmentsDirectoryPath(),
                         paths::append(strings::lowercased(uuid().substr(0, 1)),
                                       strings::lowercased(uuid().substr(0, 2)), uuid(), _filename));
}

// The uuid in an attachments path already sets the file apart. A folder shared with a master's
// image does not, so there the name has to be made unique.
std::optional<std::string> LXAttachment::uniqueManagedFilePath() const {
  return masterThatItLiesBeside() ? ensureUniqueManagedFilePath() : managedFilePath();
}

// For "x/xk/Xk3f/a.wav" in the attachments folder this gives the three folders between that folder
// and the file. Without a path the loop never starts and the set is empty.
std::set<std::string> LXAttachment::managedParentDirectoryPaths() const {
  const auto library = lxDatabase();
  const std::string path = managedFilePath().value_or("");
  const std::size_t libraryDepth = paths::components(library->libraryPath()).size();
  std::set<std::string> folders;
  // The views point into the local path, which must outlive the loop. The depth check ends the
  // climb at the library folder even if neither folder below is met.
  for (std::string_view folder = paths::deletingLastComponent(path);
       paths::components(folder).size() > libraryDepth; folder = paths::deletingLastComponent(folder)) {
    // Tested before the folder is added, so these two shared folders are never in the answer.
    if (folder == library->mastersDirectoryPath() || folder == library->attachmentsDirectoryPath()) break;
    folders.emplace(folder);
  }
  return folders;
}

}  // namespace ombrel::CV2012
