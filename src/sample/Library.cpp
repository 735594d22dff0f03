/*
 * Fills an in-memory photo library with records that fit together. The constructor puts in the
 * builtin folders and albums; after that the add functions append to one deque per kind of record,
 * through a shared helper that settles id and uuid. What has no record type, such as stacks and
 * notes, becomes a generic row of table name and columns. Records refer to each other by id or
 * uuid, so add the one referred to first and pass on what came back. Lookups throw when nothing
 * matches, but parent ids and uuids handed to the add functions are not looked up.
 */
#include "sample/Library.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/core.h>

#include "sample/StoredQuery.h"

namespace ombrel::sample {
namespace {

// Seconds count from 2001-01-01: ten years with two leap days are 3652 days of 86,400 seconds.
constexpr Date kFirstImageDate(315'532'800);  // 2011-01-01
constexpr double kSecondsBetweenPhotos = 60;
// Added to the person's id, so person 1 has key 1001.
constexpr Id kFirstFaceKey = 1000;
constexpr int kAttachedToFolder = 4;

template <class Record>
Record& add(std::deque<Record>& records, std::string_view kind, Record record) {
  // One more than the last id rather than the size, so ids go on ascending after a caller has
  // raised one: 9 is followed by 10.
  record.id = records.empty() ? 1 : records.back().id + 1;
  // Needs the id from the line above. A uuid that came with the record is kept, without a check
  // for duplicates.
  if (record.uuid.empty()) record.uuid = fmt::format("{}-{}", kind, record.id);
  // Growing a deque at its end leaves references to its elements valid, which a vector would not.
  return records.emplace_back(std::move(record));
}

template <class Records>
auto& withUuid(Records& records, std::string_view uuid) {
  // The first match wins if two records share a uuid.
  const auto found =
      std::ranges::find_if(records, [uuid](const auto& record) { return record.uuid == uuid; });
  if (found == records.end()) throw std::out_of_range(fmt::format("the sample has no {}", uuid));
  return *found;
}

// Ids ascend, and unless a caller changed them they count from 1.
template <class Records>
auto& withId(Records& records, Id id) {
  // Id 7 is tried at index 6, which saves the search while ids count from 1. For id 0 the
  // subtraction wraps to the largest value, so the size check fails and the search decides.
  if (id - 1 < records.size() && records[id - 1].id == id) return records[id - 1];
  const auto found = std::ranges::find_if(records, [id](const auto& record) { return record.id == id; });
  if (found == records.end()) throw std::out_of_range(fmt::format("the sample has no record {}", id));
  return *found;
}

// Folders and projects share one run of ids. After the six builtin folders, the first project is
// "project-7" and its implicit album "project-7-album".
Folder& addWithImplicitAlbum(Library& library, Folder record, std::string albumUuid = {}) {
  Folder& folder =
      add(library.folders, record.type == Folder::kProject ? "project" : "folder", std::move(record));
  folder.implicitAlbumUuid = albumUuid.empty() ? folder.uuid + "-album" : std::move(albumUuid);
  add(library.albums, "album",
      {.uuid = folder.implicitAlbumUuid,
       .subclass = Album::kImplicit,
       .folderUuid = folder.uuid,
       .queryFolderUuid = folder.uuid,
       .isMagic = folder.isMagic});
  return folder;
}

void addBuiltinFolders(Library& library) {
  // The root has the empty name in a real library, too.
  addWithImplicitAlbum(library, {.uuid = std::string(kLibraryFolder), .name = "", .isMagic = true},
                       "libraryFolderImplicitAlbum");
  const auto builtin = [&library](std::string_view uuid, const char* name, int type,
                                  std::string albumUuid = {}) {
    addWithImplicitAlbum(library,
                         {.uuid = std::string(uuid),
                          .type = type,
                          .name = name,
                          .parentUuid = std::string(kLibraryFolder),
                          .isMagic = true},
                         std::move(albumUuid));
  };
  builtin(kAllProjects, "Projects", Folder::kFolder, "allProjectsAlbum");
  builtin("TrashFolder", "Trash", Folder::kFolder);
  builtin(kTopLevelAlbums, "Albums", Folder::kFolder);
  builtin(kPublishedProjects, "Published", Folder::kFolder);
  builtin(kStreamFolder, "TideFeed", Folder::kProject);
  // Finds the album by the uuid given to it above, so the two strings must stay equal.
  library.album("allProjectsAlbum").sortKeyPath = "basicProperties.projectDate&exifProperties.ImageDate";
}

void addBuiltinAlbums(Library& library) {
  // addSmartAlbum makes a numbered uuid, which the fixed one then replaces; the id stays.
  const auto builtin = [&library](const char* uuid, const char* name, Value stored) -> Album& {
    Album& album = library.addSmartAlbum(name, std::move(stored), kLibraryFolder);
    album.uuid = uuid;
    album.isMagic = true;
    return album;
  };
  builtin("allPhotosAlbum", "Photos", query(kAll, {ratedAtLeast(0)}));
  builtin("flaggedAlbum", "Flagged", query(kAll, {flagged()}));
  builtin("lastNMonthsAlbum", "Last 12 Months", query(kAll, {takenInTheLast(12, "months")}));
  builtin("peopleAlbum", "Faces", {});
  builtin("allPlacedPhotosAlbum", "Places", {});
  builtin("eventFilterBarAlbum", "Last Viewed Event", {}).isHidden = true;
  Album& lastImport = builtin("lastImportAlbum", "Last Import", {});
  // Last Import is made like the others and then turned into a manual album: it has no folder to
  // search, and its versionIds are empty until a caller fills them.
  lastImport.subclass = Album::kManual;
  lastImport.queryFolderUuid.clear();
}

// The paths contain the uuid, so they are set after add(). For a copied version this also replaces
// the paths of its sibling, which would otherwise name the sibling's files.
Version& addWithProxies(Library& library, Version record) {
  Version& version = add(library.versions, "version", std::move(record));
  version.previewPath = fmt::format("{}/{}.jpg", version.uuid, version.name);
  version.miniThumbnailPath = fmt::format("{}/thumb_{}.jpg", version.uuid, version.name);
  return version;
}

}  // namespace

// The order fixes the ids: implicit albums of the folders take 1 to 6, the other builtin albums 7
// to 13, and the next album gets 14.
Library::Library(int minor) : minorVersion(minor) {
  addBuiltinFolders(*this);
  addBuiltinAlbums(*this);
}

Folder& Library::addFolder(std::optional<std::string> name, std::string_view parentUuid, int type) {
  return addWithImplicitAlbum(*this,
                              {.type = type, .name = std::move(name), .parentUuid = std::string(parentUuid)});
}

Folder& Library::addProject(std::optional<std::string> name, std::string_view parentUuid) {
  return addFolder(std::move(name), parentUuid, Folder::kProject);
}

Album& Library::addAlbum(std::string name, std::vector<Id> versionIds, std::string_view folderUuid) {
  return add(
      albums, "album",
      {.name = std::move(name), .folderUuid = std::string(folderUuid), .versionIds = std::move(versionIds)});
}

Album& Library::addSmartAlbum(std::string name, Value query, std::string_view folderUuid) {
  Album& album = addAlbum(std::move(name), {}, folderUuid);
  album.subclass = Album::kSmart;
  album.queryFolderUuid = kLibraryFolder;
  album.query = std::move(query);
  return album;
}

Version& Library::addPhoto(std::string name, std::string_view projectUuid) {
  // The version below takes its id and project from this master. `name` is copied here and moved
  // only after that.
  Master& master =
      add(masters, "master", {.fileName = name + ".jpg", .projectUuid = std::string(projectUuid)});
  master.imagePath = fmt::format("{}/{}", master.uuid, master.fileName);
  // The date follows from the master's id: master 3 is 180 seconds into 2011-01-01, however many
  // further versions were added before it.
  return addWithProxies(
      *this, {.name = std::move(name),
              .masterId = master.id,
              .projectUuid = master.projectUuid,
              .imageDate = kFirstImageDate + kSecondsBetweenPhotos * static_cast<double>(master.id)});
}

Version& Library::addVersionOf(const Version& sibling) {
  // Copied before the list grows, so `sibling` may be one of its elements. Clearing the uuid makes
  // add() create a new one. Apart from id, uuid and proxy paths, everything carries over,
  // dictionaries included.
  Version copy = sibling;
  copy.uuid.clear();
  return addWithProxies(*this, std::move(copy));
}

Keyword& Library::addKeyword(std::string name, Id parentId) {
  return add(keywords, "keyword", {.name = std::move(name), .parentId = parentId});
}

Place& Library::addPlace(std::string name, int type, Rect bounds) {
  return add(places, "place", {.name = name, .type = type, .bounds = bounds, .names = {{"en", name}}});
}

Person& Library::addPerson(std::string name) {
  Person& person = add(persons, "person", {.name = std::move(name)});
  person.faceKey = kFirstFaceKey + person.id;
  return person;
}

std::string Library::addStack(const std::vector<Id>& versionIds) {
  // at() throws on an empty list before anything has changed. The uuid holds the first version's
  // id, so two stacks need different first versions.
  std::string uuid = fmt::format("stack-{}", versionIds.at(0));
  int orderNumber = 0;
  for (const Id id : versionIds) {
    // Throws for an unknown id. Membership is stored twice, in the version's own column and in a
    // row, where the first version has orderNumber 1.
    Version& member = version(id);
    member.columns.set("stackUuid", uuid);
    addRow("LXStackContent",
           {{"stackUuid", uuid}, {"versionUuid", member.uuid}, {"orderNumber", ++orderNumber}});
  }
  return uuid;
}

void Library::addAlbumPick(std::string_view stackUuid, std::string_view albumUuid,
                           std::string_view versionUuid) {
  addRow("LXStackState", {{"stackUuid", stackUuid},
                          {"albumUuid", albumUuid},
                          {"albumPick", versionUuid},
                          {"isExpanded", false}});
}

void Library::addCustomOrder(std::string_view containerUuid, const std::vector<std::string>& uuids,
                             std::string_view purpose) {
  Dictionary entry = {{"containerUuid", containerUuid}, {"purpose", purpose}};
  int orderNumber = 0;
  for (const std::string& uuid : uuids) {
    // The dictionary is refilled on each pass. addRow takes it by value, so earlier rows keep
    // their uuid and number.
    entry.set("objectUuid", uuid);
    entry.set("orderNumber", ++orderNumber);
    addRow("LXCustomSortOrder", entry);
  }
}

std::string Library::addVolume(std::string_view name, const std::optional<std::string>& diskUuid) {
  // Made from the name alone, so volumes need different names. The result belongs in a master's
  // volumeUuid.
  std::string uuid = fmt::format("volume-{}", name);
  addRow("LXVolume", {{"uuid", uuid}, {"name", name}, {"diskUuid", diskUuid}, {"isOffline", false}});
  return uuid;
}

std::string Library::addImportGroup(std::string_view name) {
  std::string uuid = fmt::format("import-{}", name);
  addRow("LXImportGroup", {{"uuid", uuid}, {"name", name}});
  return uuid;
}

void Library::addProjectNote(std::string_view projectUuid, std::string_view note) {
  addRow("LXNote", {{"uuid", fmt::format("note-{}", projectUuid)},
                    {"attachedToClassType", kAttachedToFolder},
                    {"attachedToUuid", projectUuid},
                    {"propertyKey", "comment"},
                    {"note", note}});
}

void Library::addAdminValue(std::string_view area, std::string_view name, Value value) {
  // Chosen before the value is moved into the row.
  const char* column = value.asBytes() ? "blobPropertyValue" : "propertyValue";
  addRow("LXAdminData", {{"propertyArea", area}, {"propertyName", name}, {column, std::move(value)}});
}

void Library::addRow(std::string table, Dictionary columns) {
  rows.push_back({std::move(table), std::move(columns)});
}

Folder& Library::folder(std::string_view uuid) { return withUuid(folders, uuid); }
Album& Library::album(std::string_view uuid) { return withUuid(albums, uuid); }
Version& Library::version(Id id) { return withId(versions, id); }
// Throws for masterId 0 unless a master has that id, so test for the blank master first, as
// writeMediaFiles does.
Master& Library::masterOf(const Version& version) { return withId(masters, version.masterId); }
const Master& Library::masterOf(const Version& version) const { return withId(masters, version.masterId); }

}  // namespace ombrel::sample
