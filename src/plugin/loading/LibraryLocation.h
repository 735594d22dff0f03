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

  // None when the library's version file cannot be read. A version that the file lacks is 0.
  std::optional<SchemaVersion> readSchemaVersion() const;
  // Why that answered none, as one line: that no library is there, or what kept its version file from being
  // read, such as a folder on the way that cannot be entered. The errno of the failed read, else 0.
  std::string whyNoSchemaVersion(int* systemError = nullptr) const;

  friend bool operator==(const LibraryLocation&, const LibraryLocation&) = default;

 private:
  std::string versionFilePath() const;

  std::string _timeStampFilePath;
};

}  // namespace ombrel::plugin
