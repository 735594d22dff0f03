/*
 * Writes a library's records to disk as databases and side files. An empty target folder is
 * required; the databases are filled table by table, then the row-id indexes are worked out from
 * the stored rows, and property lists, a timestamp file and the media folders follow. The minor
 * version decides where the databases go and whether face rectangles get a file of their own. The
 * remaining functions find a database file again and run SQL on it.
 */
#include "sample/Writer.h"

#include <fmt/core.h>

#include "platform/values/PropertyList.h"
#include "sample/internal/NewFile.h"
#include "sample/internal/Rows.h"

namespace ombrel::sample {
namespace {

constexpr int kFirstVersionWithOwnDirectory = 120;
constexpr int kFirstVersionWithFaceRectangles = 221;
constexpr int kProjectVersion = 8;

void writeList(const std::string& path, const Value& list) {
  // Converted before the file is made, so a value that is no property list leaves no file behind.
  const auto xml = propertyListXml(list);
  if (!xml) throw Exception(kInvalidArgumentException, "not a property list: " + path);
  writeNewFile(path, bytesOf(*xml));
}

// The entries that the caller added under the same names are stored in place of these.
void writeAdminData(const Library& library, Store& store) {
  Dictionary values = {{"versionMajor", library.majorVersion},
                       {"versionMinor", library.minorVersion},
                       {"databaseUuid", library.databaseUuid},
                       {"createDate", kCreationDate},
                       {"closedClean", true}};
  for (const auto& [table, columns] : library.rows) {
    if (table == "LXAdminData" && columns["propertyArea"] == "database") {
      // The caller's own row is inserted later by writeDatabases, so keeping the default would
      // store the name twice. After addAdminValue("database", "versionMinor", 5) the default
      // versionMinor is dropped here.
      values.erase(columns["propertyName"].description());
    }
  }
  for (const auto& [name, value] : values) {
    store.insert("LXAdminData",
                 {{"propertyArea", "database"}, {"propertyName", name}, {"propertyValue", value}});
  }
}

Dictionary faceRectangles(const Library& library) {
  std::vector<Dictionary::Entry> images;
  for (const Version& version : library.versions) {
    Array faces;
    for (const Face& face : version.faces) {
      const auto [x, y, width, height] = face.rect;
      faces.emplace_back(
          Dictionary{{"face key", std::to_string(face.faceKey)},
                     {"face index", faces.size()},
                     {"rectangle", fmt::format("{{{{{}, {}}}, {{{}, {}}}}}", x, y, width, height)}});
    }
    // Keyed by the version's uuid; versions without faces are left out.
    if (!faces.empty()) images.push_back({version.uuid, Dictionary{{"Faces", std::move(faces)}}});
  }
  return {{"Master Image List", Dictionary(std::move(images))}};
}

void writeDatabases(const Library& library, const std::string& path) {
  const std::string directory =
      paths::append(path, "Database", library.minorVersion >= kFirstVersionWithOwnDirectory ? "cvdb" : "");
  if (!files::createDirectories(directory)) {
    throw Exception(kInvalidArgumentException, "cannot make " + directory);
  }
  Store store(directory, library.minorVersion);
  // The steps share one signature, so a further one needs just a place in this list.
  for (const auto step : {writeAdminData, writeContainers, writeVersions, writeProperties, writeKeywords,
                          writePlaces, writeFaces}) {
    step(library, store);
  }
  // These rows have no record behind them, so the base columns are empty and the caller's
  // dictionary supplies the values.
  for (const Row& row : library.rows) store.insert(row.table, {}, row.columns);
  store.finish();
}

}  // namespace

void write(const Library& library, const std::string& path) {
  // Checked before anything is written, so existing content stays as it was.
  if (!files::namesInDirectory(path).empty()) {
    throw Exception(kInvalidArgumentException, path + " is not empty");
  }
  writeDatabases(library, path);
  // Has to follow writeDatabases, since it works from the stored rows; the Store is destroyed by
  // then.
  reindex(path);

  writeList(paths::append(path, "Database/DataModelVersion.plist"),
            Dictionary{{"DatabaseVersion", library.majorVersion},
                       {"DatabaseMinorVersion", library.minorVersion},
                       {"projectVersion", kProjectVersion},
                       {"databaseUuid", library.databaseUuid},
                       {"isTavrinLibrary", false}});
  if (!library.webAccounts.isNull()) {
    writeList(paths::append(path, "Database/ActiveWebPublishingAccounts.plist"), library.webAccounts);
  }
  // Minor version 220 still gets this file, 221 does not.
  if (library.minorVersion < kFirstVersionWithFaceRectangles) {
    writeList(paths::append(path, "CorvelData.xml"), faceRectangles(library));
  }
  writeNewFile(paths::append(path, "OmbrelShared/CorvelDatabaseTimestamp"),
               bytesOf(kCreationDate.description()));
  // Made even when no media files follow.
  for (const char* folder : {"Masters", "Previews", "Thumbnails"}) {
    files::createDirectories(paths::append(path, folder));
  }
}

std::string databaseFile(const std::string& path, std::string_view fileName) {
  const std::string ownDirectory = paths::append(path, "Database/cvdb");
  // Goes by the folder that exists, so the caller need not know the minor version. writeDatabases
  // must use the same two places.
  return paths::append(files::isDirectory(ownDirectory) ? ownDirectory : paths::append(path, "Database"),
                       fileName);
}

void execute(const std::string& path, std::string_view fileName, const std::string& sql) {
  // The connection is a temporary, destroyed as soon as the statement has run.
  Connection(databaseFile(path, fileName)).execute(sql);
}

}  // namespace ombrel::sample
