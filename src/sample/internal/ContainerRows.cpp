/*
 * Turns the folders and albums of a library into rows, along with the album memberships.
 * FolderTree is built first, because both the folder paths and the closures come from its walk up
 * the parents. Each folder's row also sums up the versions of its project, which are counted in
 * one pass beforehand. The closures are written only for a library that stores them; they hold,
 * for each folder, the folders and manual albums below it.
 */
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "platform/text/Strings.h"
#include "platform/values/KeyedArchive.h"
#include "platform/values/PropertyList.h"
#include "sample/Writer.h"
#include "sample/internal/Rows.h"

namespace ombrel::sample {
namespace {

// Below this minor version the album dictionaries are stored as property list XML, from it on as
// keyed archives.
constexpr int kFirstVersionWithArchives = 103;

// The photo application stores container names decomposed, as it stores every name.
Value decomposedName(const std::optional<std::string>& name) {
  return name ? Value(storedText(*name)) : Value();
}

class FolderTree {
 public:
  // The map borrows both the uuid text and the folder from the library, so the library must
  // outlive the tree and its folders must not move. Where two folders share a uuid, the later one
  // wins.
  explicit FolderTree(const Library& library) {
    for (const Folder& folder : library.folders) _folders[folder.uuid] = &folder;
  }

  // The folder and then its ancestors, each once even where the parents form a ring.
  std::vector<Id> lineage(std::string_view uuid) const {
    std::vector<Id> ids;
    std::set<Id> seen;
    // The walk ends at a parent that is not in the map or at an id already seen. With folders 1
    // and 2 as each other's parent, the lineage of 1 is 1, 2.
    for (auto found = _folders.find(uuid); found != _folders.end() && seen.insert(found->second->id).second;
         found = _folders.find(found->second->parentUuid)) {
      ids.push_back(found->second->id);
    }
    return ids;
  }

  std::string path(const Folder& folder) const {
    std::string text;
    // The lineage runs upwards, so each id goes in front: folder 5 inside folder 1 gives "5/" and
    // then "1/5/".
    for (const Id id : lineage(folder.uuid)) text.insert(0, std::to_string(id) + "/");
    return text;
  }

 private:
  std::unordered_map<std::string_view, const Folder*> _folders;
};

struct ProjectContents {
  std::size_t count = 0;
  const Version* earliest = nullptr;
  const Version* latest = nullptr;
};

std::unordered_map<std::string_view, ProjectContents> contentsByProject(const Library& library) {
  std::unordered_map<std::string_view, ProjectContents> projects;
  for (const Version& version : library.versions) {
    // Originals and trashed versions count neither towards the number nor towards the dates.
    if (version.isOriginal || version.isInTrash) continue;
    auto& [count, earliest, latest] = projects[version.projectUuid];
    ++count;
    // A version without a date is still counted, but it can't be the earliest or the latest. With
    // equal dates the first one met stays.
    if (!version.imageDate) continue;
    if (!earliest || version.imageDate < earliest->imageDate) earliest = &version;
    if (!latest || version.imageDate > latest->imageDate) latest = &version;
  }
  return projects;
}

void writeFolders(const Library& library, const FolderTree& tree, Store& store) {
  auto projects = contentsByProject(library);
  for (const Folder& folder : library.folders) {
    // A folder that no counted version names gets an empty entry here: a count of 0 and null
    // pointers, which become NULL dates and time zones below.
    const auto [count, earliest, latest] = projects[folder.uuid];
    store.insert("LXFolder",
                 {{"modelId", folder.id},
                  {"uuid", reference(folder.uuid)},
                  {"folderType", folder.type},
                  {"name", decomposedName(folder.name)},
                  {"parentFolderUuid", reference(folder.parentUuid)},
                  {"implicitAlbumUuid", reference(folder.implicitAlbumUuid)},
                  {"versionCount", count},
                  {"minImageTimeZoneName", earliest ? reference(earliest->timeZoneName) : Value()},
                  {"maxImageTimeZoneName", latest ? reference(latest->timeZoneName) : Value()},
                  {"minImageDate", earliest ? earliest->imageDate : std::nullopt},
                  {"maxImageDate", latest ? latest->imageDate : std::nullopt},
                  {"folderPath", tree.path(folder)},
                  {"createDate", kCreationDate},
                  {"isHidden", folder.isHidden},
                  {"isHiddenWhenEmpty", false},
                  {"isFavorite", false},
                  {"isInTrash", folder.isInTrash},
                  {"isMagic", folder.isMagic},
                  {"sortAscending", true},
                  {"sortKeyPath", "custom.default"}},
                 folder.columns);
  }
}

Value blob(const Value& dictionary, int minorVersion) {
  if (dictionary.isNull()) return {};
  if (minorVersion >= kFirstVersionWithArchives) return archive::encodeRoot(dictionary);
  // If the dictionary can't be written as XML, the blob is empty rather than NULL.
  return copyBytes(bytesOf(propertyListXml(dictionary).value_or("")));
}

void writeAlbums(const Library& library, Store& store) {
  for (const Album& album : library.albums) {
    // Only a manual album states a versionCount, taken from its list of members; for the other
    // subclasses the column is NULL.
    store.insert(
        "LXAlbum",
        {{"modelId", album.id},
         {"uuid", reference(album.uuid)},
         {"albumType", album.type},
         {"albumSubclass", album.subclass},
         {"name", decomposedName(album.name)},
         {"folderUuid", reference(album.folderUuid)},
         {"queryFolderUuid", reference(album.queryFolderUuid)},
         {"sortKeyPath", reference(album.sortKeyPath)},
         {"sortAscending", album.sortAscending},
         {"versionCount", album.subclass == Album::kManual ? Value(album.versionIds.size()) : Value()},
         {"createDate", kCreationDate},
         {"isFavorite", false},
         {"isInTrash", album.isInTrash},
         {"isHidden", album.isHidden},
         {"isMagic", album.isMagic},
         {"queryData", blob(album.query, library.minorVersion)},
         {"filterData", blob(album.filter, library.minorVersion)},
         {"viewData", blob(album.viewData, library.minorVersion)}},
        album.columns);
    for (const Id versionId : album.versionIds) {
      store.insert("LXAlbumVersion", {{"versionId", versionId}, {"albumId", album.id}});
    }
  }
}

void writeClosures(const Library& library, const FolderTree& tree, Store& store) {
  std::map<Id, std::vector<Id>> folderIds;
  std::map<Id, std::vector<Id>> manualAlbumIds;
  for (const Folder& folder : library.folders) {
    // Each folder is added to the sets of all the folders in its lineage, itself included. With
    // folder 5 inside folder 1, the set of 1 holds 1 and 5 and that of 5 holds just 5.
    for (const Id ancestor : tree.lineage(folder.uuid)) folderIds[ancestor].push_back(folder.id);
  }
  for (const Album& album : library.albums) {
    if (album.subclass != Album::kManual) continue;
    // A manual album is listed under its own folder and every folder above that one.
    for (const Id ancestor : tree.lineage(album.folderUuid)) manualAlbumIds[ancestor].push_back(album.id);
  }
  for (const Folder& folder : library.folders) {
    for (const auto& [name, closures] :
         {std::pair("folderIdClosure", &folderIds), {"manAlbumIdClosure", &manualAlbumIds}}) {
      // Both rows are written for every folder. Where nothing was gathered, as for manual albums
      // in an empty folder, the lookup creates an empty list and the row holds an encoded empty
      // set.
      store.insert("LXFolder_RidIndexes", {{"indexName", name},
                                           {"value", std::to_string(folder.id)},
                                           {"ridIndex", encodedIdSet((*closures)[folder.id])}});
    }
  }
}

}  // namespace

void writeContainers(const Library& library, Store& store) {
  const FolderTree tree(library);
  writeFolders(library, tree, store);
  writeAlbums(library, store);
  if (library.storesClosures) writeClosures(library, tree, store);
}

}  // namespace ombrel::sample
