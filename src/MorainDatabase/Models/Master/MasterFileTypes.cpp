/*
 * Sorts file-name extensions into categories and derives from them a file's kind, the order of
 * downloads and the placeholder picture to show. One mapping is read from the resource on first
 * use, and the combined sets are built from it and then kept. The mapping's constructor itself
 * calls the JPEG, audio and video sets and _supportedFileTypesOfType, so none of these may call
 * fileTypeMappings(): that would re-enter a static that is still being initialised. Lookups are
 * case-sensitive, so paths and extensions are put in upper case first.
 */
#include "MorainDatabase/Models/Master/MasterFileTypes.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include <fmt/format.h>

#include "MorainDatabase/LXGlobals.h"
#include "MorainDatabase/Models/Master/MasterKinds.h"
#include "platform/Bundle.h"
#include "platform/files/ImageTypes.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "platform/values/PropertyList.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kFileTypesResource = "FileTypes.plist";
constexpr std::string_view kMovieType = "public.movie";
constexpr std::string_view kAudioType = "public.audio";

struct Placeholder {
  double forSizesAbove;
  std::string_view dimensions;
};
// Must stay in descending order, because the first entry whose bound is below the size wins.
constexpr auto kPlaceholders =
    std::to_array<Placeholder>({{600, "900x600"}, {200, "600x400"}, {150, "300x200"}, {100, "200x133"}});
constexpr std::string_view kSmallestPlaceholder = "100x67";

Value readFileTypesResource() {
  // Outside that application the resource is sought in the bundle that holds this code, found by
  // the address of a constant defined here.
  const auto bundle = LXGlobals::isTavrinApp() ? Bundle::main() : Bundle::containing(&kFileTypesResource);
  const auto path = bundle->pathForResource(kFileTypesResource);
  // A missing or unreadable resource gives an empty value, which leaves the mapping with just its
  // built-in JPEG, audio and video categories.
  return path ? readPropertyList(*path).value_or(Value()) : Value();
}

// Null sets are skipped, so the result of find() can be passed on directly when a category may be
// absent.
ExtensionSet unionOf(std::initializer_list<const ExtensionSet*> sets) {
  ExtensionSet all;
  for (const ExtensionSet* set : sets) {
    if (set) all.insert(set->begin(), set->end());
  }
  return all;
}

std::string upperCaseExtension(std::string_view path) { return strings::uppercased(paths::extension(path)); }

}  // namespace

FileTypeMapping::FileTypeMapping(const Value& resource) {
  if (const Dictionary* listed = resource.asDictionary()) {
    for (const auto& [category, extensions] : *listed) {
      // The set is made before its extensions are read, so a category listed with none is found as
      // an empty set, not as null.
      ExtensionSet& set = _categories[category.str()];
      for (const Value& extension : extensions.elements()) {
        if (const auto text = extension.asText()) set.emplace(*text);
      }
      // The types that the platform can decode extend a listed raw category but do not create one.
      // If the resource has no such key, find() returns null for it.
      if (category == LXFileTypeMappingRawKey) {
        const auto decodable = MasterFileTypes::_supportedFileTypesOfType(kCameraRawImageType);
        set.insert(decodable.begin(), decodable.end());
      }
    }
  }
  // These assignments come last and replace whatever the resource listed under the three keys. As
  // no movie or sound types are supported, the audio and video categories end up empty.
  _categories[std::string(LXFileTypeMappingJpegKey)] = MasterFileTypes::jpegFileExtensions();
  _categories[std::string(LXFileTypeMappingAudioKey)] = MasterFileTypes::audioFileExtensions();
  _categories[std::string(LXFileTypeMappingVideoKey)] = MasterFileTypes::videoFileExtensions();
}

const ExtensionSet* FileTypeMapping::find(std::string_view category) const {
  const auto found = _categories.find(category);
  return found != _categories.end() ? &found->second : nullptr;
}

bool FileTypeMapping::lists(std::string_view category, std::string_view extension) const {
  const ExtensionSet* set = find(category);
  return set && set->contains(extension);
}

std::optional<FileKind> FileTypeMapping::classify(std::string_view extension, bool isTrulyRaw) const {
  const std::string upper = strings::uppercased(extension);
  const bool isTiff = MasterFileTypes::tiffFileExtensions().contains(upper);
  // Raw is tested first, but a TIFF extension needs the flag as well. If the raw category lists
  // "TIF", then "tif" is raw with the flag and a TIFF without it; other listed raw extensions
  // ignore the flag.
  if (lists(LXFileTypeMappingRawKey, upper) && (!isTiff || isTrulyRaw)) {
    return FileKind{LXImageFileType, LXRawFileSubtype};
  }
  if (isTiff) return FileKind{LXImageFileType, LXTiffFileSubtype};
  // JPEG goes before the general image category, so an extension in both gets the more exact
  // subtype.
  if (lists(LXFileTypeMappingJpegKey, upper)) return FileKind{LXImageFileType, LXJpegFileSubtype};
  if (lists(LXFileTypeMappingImageKey, upper)) {
    return FileKind{LXImageFileType, upper == "GIF" ? LXGifFileSubtype : LXImageFileSubtype};
  }
  if (lists(LXFileTypeMappingVideoKey, upper)) return FileKind{LXVideoFileType, LXVideoFileSubtype};
  if (lists(LXFileTypeMappingAudioKey, upper)) return FileKind{LXAudioFileType, LXAudioFileSubtype};
  return std::nullopt;
}

std::weak_ordering FileTypeMapping::compareByDownloadPriority(std::string_view fileName,
                                                              std::string_view other) const {
  const std::string first = upperCaseExtension(fileName);
  const std::string second = upperCaseExtension(other);
  for (const auto category :
       {LXFileTypeMappingRawKey, LXFileTypeMappingImageKey, LXFileTypeMappingOtherKey}) {
    // The operands are swapped so that membership sorts first: if just the first name is raw,
    // false <=> true is less, and it leads. When both or neither belong, the next category
    // decides.
    if (const auto order = lists(category, second) <=> lists(category, first); std::is_neq(order)) {
      return order;
    }
  }
  // Only extensions are compared, so "a.jpg" and "b.JPG" are equivalent.
  return first <=> second;
}

const FileTypeMapping& MasterFileTypes::fileTypeMappings() {
  static const FileTypeMapping mapping(readFileTypesResource());
  return mapping;
}

const ExtensionSet* MasterFileTypes::rawFileExtensions() {
  return fileTypeMappings().find(LXFileTypeMappingRawKey);
}

const ExtensionSet& MasterFileTypes::jpegFileExtensions() {
  // Both spellings are listed, but a mixed one such as "Jpg" matches only after it is put in upper
  // case.
  static const ExtensionSet extensions = {"JPEG", "jpeg", "JPG", "jpg", "jp2", "JP2"};
  return extensions;
}

const ExtensionSet& MasterFileTypes::tiffFileExtensions() {
  // Upper case only, so callers must convert the extension before they look it up.
  static const ExtensionSet extensions = {"TIF", "TIFF"};
  return extensions;
}

const ExtensionSet& MasterFileTypes::imageFileExtensions() {
  static const auto extensions =
      unionOf({rawFileExtensions(), fileTypeMappings().find(LXFileTypeMappingImageKey)});
  return extensions;
}

const ExtensionSet& MasterFileTypes::videoFileExtensions() {
  static const auto extensions = _supportedReelixExtensionsForType(kMovieType);
  return extensions;
}

const ExtensionSet& MasterFileTypes::audioFileExtensions() {
  static const auto extensions = _supportedReelixExtensionsForType(kAudioType);
  return extensions;
}

const ExtensionSet& MasterFileTypes::otherMediaFileExtensions() {
  static const auto extensions =
      unionOf({&audioFileExtensions(), fileTypeMappings().find(LXFileTypeMappingOtherKey)});
  return extensions;
}

const ExtensionSet& MasterFileTypes::allMediaFileExtensions() {
  static const auto extensions =
      unionOf({&imageFileExtensions(), &otherMediaFileExtensions(), &videoFileExtensions()});
  return extensions;
}

std::vector<std::string> MasterFileTypes::_supportedFileTypesOfType(std::string_view typeIdentifier) {
  std::vector<std::string> extensions;
  for (const std::string_view extension : fileExtensionsForImageType(typeIdentifier)) {
    extensions.push_back(strings::uppercased(extension));
  }
  return extensions;
}

bool MasterFileTypes::isMasterFilePathVideo(std::string_view path) {
  // The video set is empty here, so the answer is false for every path.
  return videoFileExtensions().contains(upperCaseExtension(path));
}

std::optional<std::string> MasterFileTypes::calculateFixedImageAssetForType_size(FixedImageAsset type,
                                                                                 double size) {
  if (type != FixedImageAsset::kUnsupported && type != FixedImageAsset::kAudioVideo) return std::nullopt;
  // The bounds are exclusive: 250 is above 200 and gives "600x400", 600 itself gives that too, and
  // 100 or less matches no entry and gets the smallest picture.
  const auto fitting =
      std::ranges::find_if(kPlaceholders, [&](const Placeholder& each) { return size > each.forSizesAbove; });
  return fmt::format(
      "{}_{}.tiff",
      type == FixedImageAsset::kAudioVideo ? "Viewer_AudioVideoMasterImage" : "UnsupportedImage",
      fitting != kPlaceholders.end() ? fitting->dimensions : kSmallestPlaceholder);
}

std::weak_ordering compareFilenamesByDownloadPriority(std::string_view fileName, std::string_view other) {
  return MasterFileTypes::fileTypeMappings().compareByDownloadPriority(fileName, other);
}

}  // namespace ombrel::CV2012
