/*
 * Holds the paths of a library's folders, worked out once when the layout is built. The
 * constructor stores the library's path, and the default initializers of the other members then
 * append fixed names to it through below(). The getters hand out references to the stored strings.
 * Three of the folders can be set elsewhere afterwards, and the place of the database files also
 * depends on the schema, which is why that is a call with an argument as well as a member.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/LibraryFiles.h"
#include "platform/files/Paths.h"

namespace ombrel::CV2012 {

// The names of what a load reads are in one list, platform/files/LibraryFiles.h.
using library_files::kDatabaseDirectoryName;
using library_files::kDataModelVersionFileName;
using library_files::kSecondVersionFileDirectoryName;
// Not on the shared list. Closing a library removes the lock file of this name from its database
// folder.
inline constexpr std::string_view kLockFileName = "lockfile.pid";

using library_files::kDatabaseFileNames;
using library_files::kFacesFileName;
using library_files::kImageProxiesFileName;
using library_files::kLibraryFileName;
using library_files::kPropertiesFileName;

// Where a library keeps things. The paths are appended to the library's as it was given: no tilde is
// expanded, no link resolved, and nothing is looked up on disk.
class LXLibraryLayout {
 public:
  explicit LXLibraryLayout(std::string libraryPath) : _libraryPath(std::move(libraryPath)) {}

  // These getters return references into this object and take no lock: a reference must not
  // outlive the layout, and a setter that ran beside a reader would change the string under it.
  const std::string& libraryPath() const { return _libraryPath; }
  const std::string& databaseFilesDirectoryPath() const { return _databaseFiles; }
  const std::string& mastersDirectoryPath() const { return _masters; }
  const std::string& thumbnailsDirectoryPath() const { return _thumbnails; }
  const std::string& previewsDirectoryPath() const { return _previews; }
  const std::string& attachmentsDirectoryPath() const { return _attachments; }
  const std::string& masksDirectoryPath() const { return _masks; }
  const std::string& pluginsDirectoryPath() const { return _plugins; }
  const std::string& albumsDirectoryPath() const { return _albums; }
  const std::string& foldersDirectoryPath() const { return _folders; }
  const std::string& versionsDirectoryPath() const { return _versions; }
  const std::string& vaultsDirectoryPath() const { return _vaults; }
  const std::string& placesDirectoryPath() const { return _places; }
  const std::string& volumesDirectoryPath() const { return _volumes; }
  const std::string& detectedFacesDirectoryPath() const { return _detectedFaces; }
  const std::string& faceNamesDirectoryPath() const { return _faceNames; }
  const std::string& faceExternalsDirectoryPath() const { return _faceExternals; }
  const std::string& detectedFaceExternalsDirectoryPath() const { return _detectedFaceExternals; }

  // The folder of the four SQLite files, which in the oldest libraries is not databaseFilesDirectoryPath().
  std::string databaseFilesDirectoryPathForSchema(std::int64_t minorVersion) const;

  // Only before another thread can see the library.
  void setMastersDirectoryPath(std::string path) { _masters = std::move(path); }
  // Takes a whole path. Unlike the defaults, it is not joined to the library's.
  void setThumbnailsDirectoryPath(std::string path) { _thumbnails = std::move(path); }
  void setPreviewsDirectoryPath(std::string path) { _previews = std::move(path); }

 private:
  // Reads _libraryPath and no other member, so the initializers below can call it while the object
  // is still being built.
  std::string below(std::string_view relativePath) const;

  // Must stay the first member: members are initialized in the order of their declaration, and
  // each one below is built from this.
  std::string _libraryPath;
  // The same whatever the schema. Code that may meet an old library asks
  // databaseFilesDirectoryPathForSchema() instead.
  std::string _databaseFiles =
      below(paths::append(kDatabaseDirectoryName, library_files::kDatabaseFilesDirectoryName));
  // This and the next two are only defaults, which the setters may replace.
  std::string _masters = below("Masters");
  std::string _thumbnails = below("Thumbnails");
  std::string _previews = below("Previews");
  std::string _attachments = below("Attachments");
  std::string _masks = below("Masks");
  std::string _plugins = below("Plugins");
  // From here on the database folder is spelled out, so a change to kDatabaseDirectoryName would
  // not reach these paths. For a library at "/a/L" this one is "/a/L/Database/Albums".
  std::string _albums = below("Database/Albums");
  std::string _folders = below("Database/Folders");
  std::string _versions = below("Database/Versions");
  std::string _vaults = below("Database/Vaults");
  std::string _places = below("Database/Places");
  std::string _volumes = below("Database/Volumes");
  std::string _detectedFaces = below("Database/Faces/Detected");
  std::string _faceNames = below("Database/Faces/FaceNames");
  std::string _faceExternals = below("Database/Faces/FaceExternals");
  std::string _detectedFaceExternals = below("Database/Faces/DetectedExternals");
};

}  // namespace ombrel::CV2012
