#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Geometry.h"
#include "platform/values/Value.h"

// A photo library as plain records, for write() to store. Records name only the common columns: each has
// a dictionary `columns` whose entries are stored over them, a null entry as NULL. An empty uuid and an id
// of 0 that refer to another record are stored as NULL. Codes are the stored numbers.
namespace ombrel::sample {

using Id = std::uint64_t;

inline constexpr std::string_view kLibraryFolder = "LibraryFolder";
inline constexpr std::string_view kAllProjects = "AllProjectsItem";
inline constexpr std::string_view kTopLevelAlbums = "TopLevelAlbums";
inline constexpr std::string_view kPublishedProjects = "PublishedProjects";
inline constexpr std::string_view kStreamFolder = "LXTidefeedFolder";

struct Folder {
  enum Type { kFolder = 1, kProject = 2, kProjectSubfolder = 3 };

  Id id = 0;
  std::string uuid;
  int type = kFolder;
  std::optional<std::string> name;
  std::string parentUuid;
  std::string implicitAlbumUuid;
  bool isMagic = false;
  bool isHidden = false;
  bool isInTrash = false;
  Dictionary columns;
};

struct Album {
  enum Subclass { kImplicit = 1, kSmart = 2, kManual = 3 };

  Id id = 0;
  std::string uuid;
  int type = 1;
  int subclass = kManual;
  std::optional<std::string> name;
  std::string folderUuid;
  std::string queryFolderUuid;
  std::string sortKeyPath = "exifProperties.ImageDate";
  bool sortAscending = true;
  bool isMagic = false;
  bool isHidden = false;
  bool isInTrash = false;
  std::vector<Id> versionIds;
  // Dictionaries, stored in the form that the library's minor version calls for.
  Value query;
  Value filter;
  Value viewData;
  Dictionary columns;
};

struct Master {
  Id id = 0;
  std::string uuid;
  std::string fileName;
  std::string imagePath;
  std::string type = "IMGT";
  std::string subtype = "JPGST";
  std::string projectUuid;
  std::string importGroupUuid;
  std::string volumeUuid;  // A master that has one is a referenced file.
  std::int64_t fileSize = 1000;
  std::optional<double> duration;
  bool isMissing = false;
  bool isInTrash = false;
  Dictionary columns;
};

// A face on a version. Its place in the version's list is its index.
struct Face {
  Id faceKey = 0;  // It counts as named when a person has this key.
  Rect rect = {0.25, 0.25, 0.5, 0.5};
  bool isRejected = false;
};

struct Version {
  Id id = 0;
  std::string uuid;
  std::string name;
  Id masterId = 0;  // 0 is the blank master.
  std::string projectUuid;
  std::optional<Date> imageDate;
  std::string timeZoneName = "GMT";
  int rating = 0;
  int colorLabel = -1;
  int width = 6000;
  int height = 4000;
  std::optional<Point> location;  // x is the longitude.
  bool isFlagged = false;
  bool isHidden = false;
  bool isOriginal = false;
  bool isInTrash = false;
  bool showInLibrary = true;
  std::vector<Id> keywordIds;
  std::vector<Id> placeIds;
  std::vector<Face> faces;
  // Texts, numbers and dates by key. "ImageDate", the "Capture…" numbers, "Latitude", "Longitude" and the
  // basic properties are worked out from the fields above where they are not given.
  Dictionary exif;
  Dictionary iptc;
  Dictionary custom;
  Dictionary basic;
  Dictionary columns;

  // The proxy state.
  bool hasProxyState = true;
  bool previewIsUpToDate = true;
  std::optional<std::string> previewPath;
  std::optional<std::string> miniThumbnailPath;
  Dictionary proxyColumns;
};

struct Keyword {
  Id id = 0;
  std::string uuid;
  std::string name;
  Id parentId = 0;
  Dictionary columns;
};

struct Place {
  enum Type { kCountry = 1, kState = 2, kCounty = 4, kCity = 16, kPointOfInterest = 47 };

  Id id = 0;
  std::string uuid;
  std::string name;
  int type = kCity;
  Rect bounds;       // In degrees; x is the longitude.
  Dictionary names;  // By language.
  std::vector<Polygon> boundaries;
  Dictionary columns;
};

struct Person {
  Id id = 0;
  std::string uuid;
  std::string name;
  Id faceKey = 0;
  std::string keyVersionUuid;
  Dictionary columns;
};

// A row of any table, for those that have no record of their own.
struct Row {
  std::string table;
  Dictionary columns;
};

// The add functions hand out ids from 1, in each table, and uuids such as "version-7". References to
// records stay valid as more are added.
struct Library {
  // With the builtin folders and albums; clear those two lists for a library without them.
  explicit Library(int minor = 221);

  // Each with its implicit album.
  Folder& addFolder(std::optional<std::string> name, std::string_view parentUuid = kAllProjects,
                    int type = Folder::kFolder);
  Folder& addProject(std::optional<std::string> name, std::string_view parentUuid = kAllProjects);
  Album& addAlbum(std::string name, std::vector<Id> versionIds = {},
                  std::string_view folderUuid = kTopLevelAlbums);
  // It searches the whole library.
  Album& addSmartAlbum(std::string name, Value query, std::string_view folderUuid = kTopLevelAlbums);
  // A managed JPEG master with one version, which is visible, a minute later than the one before, and has
  // a preview and a thumbnail.
  Version& addPhoto(std::string name, std::string_view projectUuid = {});
  // A further version of the same master.
  Version& addVersionOf(const Version& sibling);
  Keyword& addKeyword(std::string name, Id parentId = 0);
  Place& addPlace(std::string name, int type, Rect bounds = {});
  Person& addPerson(std::string name);

  // These add rows, and answer the new uuid where there is one.
  std::string addStack(const std::vector<Id>& versionIds);  // The first is the pick.
  void addAlbumPick(std::string_view stackUuid, std::string_view albumUuid, std::string_view versionUuid);
  void addCustomOrder(std::string_view containerUuid, const std::vector<std::string>& uuids,
                      std::string_view purpose = "default");
  std::string addVolume(std::string_view name, const std::optional<std::string>& diskUuid = {});
  std::string addImportGroup(std::string_view name);
  void addProjectNote(std::string_view projectUuid, std::string_view note);
  // Bytes are stored as a blob.
  void addAdminValue(std::string_view area, std::string_view name, Value value);
  void addRow(std::string table, Dictionary columns);

  // These throw std::out_of_range when there is none.
  Folder& folder(std::string_view uuid);
  Album& album(std::string_view uuid);
  Version& version(Id id);
  Master& masterOf(const Version& version);
  const Master& masterOf(const Version& version) const;

  int majorVersion = 110;
  int minorVersion;
  std::string databaseUuid = "sample-library";
  bool storesClosures = true;
  Id firstStringId = 1;  // The unique strings take the ids from it on, in the order in which they occur.
  Value webAccounts;     // "ActiveWebPublishingAccounts.plist", when it is not null.

  std::deque<Folder> folders;
  std::deque<Album> albums;
  std::deque<Master> masters;
  std::deque<Version> versions;
  std::deque<Keyword> keywords;
  std::deque<Place> places;
  std::deque<Person> persons;
  std::deque<Row> rows;
};

}  // namespace ombrel::sample
