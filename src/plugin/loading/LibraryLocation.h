#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/values/Value.h"

namespace ombrel::plugin {

inline constexpr std::string_view kDatabaseVersionKey = "DatabaseVersion";
inline constexpr std::string_view kDatabaseMinorVersionKey = "DatabaseMinorVersion";
inline constexpr std::int64_t kLoadableMajorVersion = 110;
inline constexpr std::int64_t kOldestLoadableMinorVersion = 182;

struct SchemaVersion {
  std::int64_t major = 0;
  std::int64_t minor = 0;

  bool isLoadable() const { return major == kLoadableMajorVersion && minor >= kOldestLoadableMinorVersion; }
};

// Where a library lies. Every path follows from that of its timestamp file, which the photo application
// touches after each change.
class LibraryLocation {
 public:
  // From the path of the timestamp file, or of "CorvelData.xml" in the library's folder.
  explicit LibraryLocation(std::string_view preferredPath);
  // None unless the preference begins with a file URL.
  static std::optional<LibraryLocation> fromPreferences(const Dictionary& sharedPreferences);
  // A preference that changes while the plug-in runs may be a plain path too.
  static std::optional<LibraryLocation> fromChangedPreferences(const Dictionary& sharedPreferences);

  const std::string& timeStampFilePath() const { return _timeStampFilePath; }
  std::string ombrelSharedPath() const;
  std::string libraryPath() const;
  // The main database file; none while there is no timestamp file.
  std::optional<std::string> dBasePath() const;

  // None when the library's version file cannot be read. A version that the file lacks is 0. Not for two
  // threads at once: it notes why it answered none.
  std::optional<SchemaVersion> readSchemaVersion() const;
  // Why the last readSchemaVersion() answered none (it reads the version now if none has), as one line: that
  // no library is there, or what kept its version file from being read, such as a folder on the way that
  // cannot be entered or an error of the disk. The errno of that failed read, else 0. It does not read again:
  // a read that failed for what has passed since would pass for a missing file.
  std::string whyNoSchemaVersion(int* systemError = nullptr) const;

  friend bool operator==(const LibraryLocation& one, const LibraryLocation& other) {
    return one._timeStampFilePath == other._timeStampFilePath;
  }

 private:
  std::string versionFilePath() const;

  std::string _timeStampFilePath;
  // The errno of the last read of the version file: 0 where it was read, or is missing or no regular file.
  mutable std::optional<int> _versionFileError;
};

}  // namespace ombrel::plugin
