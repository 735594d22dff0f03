#pragma once

#include <compare>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Utilities/FileAlias.h"
#include "platform/threads/Lazy.h"

namespace ombrel::CV2012 {

struct MasterLocation;

// The key of the note, and the name of the column, that hold a master's archived FileAlias.
inline constexpr std::string_view kFileAliasDataKey = "fileAliasData";

// Where a master's file is, and whether it can be reached. All of it follows from the row and from the last
// matching of the volumes: the file itself is not looked for. A detached master has no path but an absolute
// image path.
class MasterFile : public ModelTopic<LXMaster, MasterFile> {
  using Path = std::optional<std::string>;

 public:
  // ---- Paths. For many masters at once, see MasterLocator.

  // None without an image path, on a volume that is not mounted, and for a managed path that would lead out
  // of the masters folder.
  Path masterFilePath() const;
  // Takes the file for a referenced one exactly when a volume is named.
  static Path masterFilePathForImagePath_volumeUuid_forDatabase(std::string_view imagePath,
                                                                std::optional<std::string_view> volumeUuid,
                                                                LXDatabase* database);
  // A path outside the library stays absolute.
  Path libraryRelativeFilePath() const;
  // Begins with the volume's name, if the master has a volume.
  Path userVisibleFilePath() const;
  // By libraryRelativeFilePath(), with none first.
  std::strong_ordering compare(const LXMaster& other) const;

  // Whether the path is inside the default library's masters folder.
  static bool isPathInCorvelLibrary(std::string_view path);
  static bool isPathInTavrinLibrary(std::string_view /*path*/) { return false; }
  // The thumbnail file that some cameras write beside a raw file, if it is there.
  static Path pathOfTHMFileForPath(std::string_view path);

  // ---- Where the file is or would be inside the library. None where that needs a missing import group, or
  // where stored names would lead out of its folder.

  Path managedImagePath() const;
  // The prefix is a folder between the import group's and the file.
  Path managedImagePathWithPathPrefix(std::string_view prefix) const;
  Path relativeManagedImagePathWithPathPrefix(std::string_view prefix) const;
  // Keeps the folders that the image path has below the prefix.
  Path managedPathByRemovingPathPrefix(std::optional<std::string_view> prefix) const;
  // The folders between the import group's and the file.
  std::set<std::string> allManagedMasterDirectoryPaths() const;

  // ---- Availability

  bool isStillImporting() const;
  bool isOffline() const;
  bool isAvailable() const { return masterFilePath().has_value(); }
  bool isLikelyAvailable() const;
  // Checking the file would change the row, so this knows no more than the last.
  bool isReallyAvailable() const { return isLikelyAvailable(); }

  // ---- The alias, which can find a referenced file that has moved

  // Looked up once; a prefetch may supply it, or null for a master that has none.
  std::shared_ptr<LXNote> fileAliasDataNote() const;
  void cacheFileAliasDataNote(std::shared_ptr<LXNote> note) const;
  bool fileAliasDataIsLoaded() const;
  // From the note, else from the row.
  std::optional<Bytes> fileAliasData() const;
  // None for data that cannot be read, too.
  std::optional<FileAlias> fileAlias() const;

 private:
  MasterLocation location() const;
  Path fileIn(const Path& folder, std::string_view prefix) const;

  Lazy<std::shared_ptr<LXNote>> _fileAliasDataNote;
};

}  // namespace ombrel::CV2012
