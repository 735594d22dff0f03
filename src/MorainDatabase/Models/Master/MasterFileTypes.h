#pragma once

#include <compare>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Value.h"

namespace ombrel::CV2012 {

inline constexpr std::string_view LXFileTypeMappingRawKey = "Raw";
inline constexpr std::string_view LXFileTypeMappingImageKey = "Image";
inline constexpr std::string_view LXFileTypeMappingJpegKey = "Jpeg";
inline constexpr std::string_view LXFileTypeMappingVideoKey = "Video";
inline constexpr std::string_view LXFileTypeMappingAudioKey = "Audio";
inline constexpr std::string_view LXFileTypeMappingOtherKey = "Other";
inline constexpr std::string_view LXFileTypeMappingAccessoryKey = "Accessory";

using ExtensionSet = std::set<std::string, std::less<>>;

// A pair of the codes in MasterKinds.h.
struct FileKind {
  std::string_view type;
  std::string_view subtype;

  friend bool operator==(const FileKind&, const FileKind&) = default;
};

// File-name extensions by category.
class FileTypeMapping {
 public:
  // From the contents of a "FileTypes.plist": category keys to arrays of extensions, which keep their case.
  explicit FileTypeMapping(const Value& resource);

  // Null when there is no such category.
  const ExtensionSet* find(std::string_view category) const;

  // None for an extension of no known kind. Only `isTrulyRaw` tells a TIFF-based raw file from a TIFF.
  std::optional<FileKind> classify(std::string_view extension, bool isTrulyRaw) const;
  // Raw files first, then pictures, then other media, each by extension.
  std::weak_ordering compareByDownloadPriority(std::string_view fileName, std::string_view other) const;

 private:
  bool lists(std::string_view category, std::string_view extension) const;

  std::map<std::string, ExtensionSet, std::less<>> _categories;
};

// The part of LXMaster that knows kinds of files. Its sets are made on first use, from any thread, and last
// as long as the process.
class MasterFileTypes {
 public:
  enum class FixedImageAsset { kNone = 0, kUnsupported = 1, kAudioVideo = 2 };

  // From the hosting application's "FileTypes.plist", which it need not have.
  static const FileTypeMapping& fileTypeMappings();

  // Null when the mapping has no such category.
  static const ExtensionSet* rawFileExtensions();
  static const ExtensionSet& jpegFileExtensions();
  static const ExtensionSet& tiffFileExtensions();
  static const ExtensionSet& imageFileExtensions();
  static const ExtensionSet& videoFileExtensions();
  static const ExtensionSet& audioFileExtensions();
  static const ExtensionSet& otherMediaFileExtensions();
  static const ExtensionSet& allMediaFileExtensions();

  // In upper case.
  static std::vector<std::string> _supportedFileTypesOfType(std::string_view typeIdentifier);
  // The model plays no movies or sounds itself, so it supports none of their types.
  static ExtensionSet _supportedReelixExtensionsForType(std::string_view /*typeIdentifier*/) { return {}; }

  static bool isMasterFilePathVideo(std::string_view path);

  // The name of the placeholder picture to show at a size.
  static std::optional<std::string> calculateFixedImageAssetForType_size(FixedImageAsset type, double size);
};

std::weak_ordering compareFilenamesByDownloadPriority(std::string_view fileName, std::string_view other);

}  // namespace ombrel::CV2012
