#include "plugin/actions/OpenScripts.h"

#include <fmt/format.h>

#include "MorainDatabase/Models/Album/AlbumKinds.h"
#include "platform/text/Strings.h"
#include "plugin/Lookups.h"
#include "plugin/Plugin.h"

namespace ombrel::plugin {
namespace {

// What the identifiers of Places and of its four levels begin with.
constexpr std::string_view kPlacesTypePrefix = "OMCorvelPlaces";

constexpr TextPair kContainerKinds[] = {
    {OMCorvelLibraryFolderTypeIdentifier, "folder"},
    {OMCorvelFolderAlbumTypeIdentifier, "folder"},
    {OMCorvelLibraryAlbumsTypeIdentifier, "folder"},
    {OMCorvelProjectAlbumTypeIdentifier, "project"},
};

// The backslash comes first, since the other escapes bring their own.
constexpr TextPair kEscapes[] = {
    {"\\", R"(\\)"},         {"\"", R"(\")"},         {"\n", R"(\n)"},         {"\r", R"(\r)"},
    {"\u0085", R"(\u0085)"}, {"\u2028", R"(\u2028)"}, {"\u2029", R"(\u2029)"},
};

std::string literal(std::string_view value) {
  std::string escaped(value);
  for (const auto& [character, escape] : kEscapes) escaped = strings::replacing(escaped, character, escape);

  std::string quoted = "\"";
  for (const char character : escaped) {
    const unsigned code = static_cast<unsigned char>(character);
    quoted += code < ' ' ? fmt::format("\\u{:04x}", code) : std::string(1, character);
  }
  return quoted + '"';
}

std::string openScript(std::string_view libraryPath, std::string_view revealStatement) {
  return fmt::format(
      "application {0}\n"
      "launch\n"
      "open library {1}\n"
      "{2}\n"
      "if window {0} is minimized: restore window {0}\n"
      "activate\n",
      literal(kPhotoApplicationName), literal(libraryPath), revealStatement);
}

}  // namespace

std::string groupScript(std::string_view libraryPath, const OMMediaGroup& group) {
  const std::string_view type = group.typeIdentifier();
  const std::string_view target =
      type.starts_with(kPlacesTypePrefix) ? LXAllPlacedPhotosAlbumName : std::string_view(group.groupID());
  return openScript(
      libraryPath,
      fmt::format("if {} is not {}: reveal {} {}", literal(type), literal(OMCorvelRootGroupTypeIdentifier),
                  lookUp(kContainerKinds, type).value_or("album"), literal(target)));
}

std::string versionScript(std::string_view libraryPath, std::string_view versionUuid) {
  return openScript(libraryPath, "reveal image version " + literal(versionUuid));
}

}  // namespace ombrel::plugin
