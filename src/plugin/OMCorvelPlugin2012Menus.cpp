/*
 * Builds the context menus for media objects and media groups, and carries out the commands chosen
 * from them. A menu item holds the action to call, a weak reference to the plug-in that is to
 * receive it, and a represented value. Items for this plug-in carry the bare object or group,
 * while the item for the sibling plug-in carries a dictionary with the library path as well. The
 * open action accepts both forms, so a change to what an item carries has to be matched there.
 */
#include <array>
#include <cstdint>
#include <utility>

#include "host/OMMediaBrowserUtilities.h"
#include "host/OMPluginManager.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "platform/values/PropertyList.h"
#include "plugin/Lookups.h"
#include "plugin/OMCorvelPlugin2012.h"
#include "plugin/actions/OpenScripts.h"

namespace ombrel::plugin {
namespace {

constexpr std::string_view kTypesWithoutMenu[] = {
    OMCorvelTideFeedAlbumTypeIdentifier,
    OMCorvelLastViewedEventAlbumTypeIdentifier,
};
// These groups get a menu without items, whereas the types above get no menu at all.
constexpr std::string_view kTypesWithEmptyMenu[] = {
    OMCorvelProjectWavecrestWebGalleryTypeIdentifier,
    OMCorvelProjectFacebookTypeIdentifier,
    OMCorvelProjectFlickrTypeIdentifier,
    OMCorvelProjectSmugMugTypeIdentifier,
};
// For these groups this plug-in adds no open item of its own, but the sibling's item is still
// offered.
constexpr std::string_view kTypesThatOnlyTheSiblingOpens[] = {
    OMCorvelAllProjectsTypeIdentifier,
    OMTavrinSubscribedAlbumTypeIdentifier,
};

// Whether the sibling application is 9.3 or later, or exactly 9.2.9.
bool TavrinULIsInstalled(OMWorkspace& workspace) {
  using Version = std::array<std::int64_t, 3>;
  // Arrays compare element by element from the left, so 9.10.0 ranks above 9.3.0, which a
  // comparison of text would get wrong.
  constexpr Version kFirstRelease = {9, 3, 0};
  constexpr Version kPrerelease = {9, 2, 9};

  const Value info =
      readPropertyList(paths::append(workspace.applicationsFolder(), "Tavrin.app/Contents/Info.plist"))
          .value_or(Value());
  const auto numbers = strings::split(info["CFBundleShortVersionString"].asText().value_or(""), ".");
  // Parts that the version text lacks stay zero: "9.3" becomes {9, 3, 0} and passes, while
  // "9.2.10" becomes {9, 2, 10} and fails both tests. Parts after the third are ignored.
  Version version = {};
  for (std::size_t i = 0; i < version.size() && i < numbers.size(); ++i) {
    version[i] = strings::integerValue(numbers[i]);
  }
  return version >= kFirstRelease || version == kPrerelease;
}

// The file's path has its aliases resolved, so the folder is tried both as given and resolved.
// Otherwise a library reached through an alias would make its own files seem to lie outside it.
bool liesOutside(const LibraryLocation& library, const OMMediaObject& object) {
  const std::string file = object.aliasResolvedPath();
  const std::string folder = library.libraryPath();
  return !paths::isWithin(file, folder) &&
         !paths::isWithin(file, OMMediaBrowserUtilities::aliasResolvedPath(folder));
}

}  // namespace

std::optional<OMMenu> OMCorvelPlugin2012::contextMenuForMediaObject_inMediaGroup(
    const OMMediaObjectRef& object, const OMMediaGroupRef& group) {
  if (!object || (group && group->typeIdentifier() == OMCorvelTideFeedAlbumTypeIdentifier)) {
    return std::nullopt;
  }
  OMMenu menu = {"Object Context Menu"};
  // An empty localized title makes addItem return false, and the sibling's item is then left out
  // too.
  if (addItem(menu, "OpenInCorvel", &OMMediaActions::contextMenuOpen, object)) {
    _addOpenInTavrinToMenu_forMediaGroup_mediaObject(menu, group, object);
  }
  // Reveal is offered just for files kept outside the library folder, and not when no library
  // location is known.
  if (const auto location = libraryLocation(); location && liesOutside(*location, *object)) {
    addItem(menu, "RevealInSifter", &OMMediaActions::contextMenuReveal, object);
  }
  return menu;
}

std::optional<OMMenu> OMCorvelPlugin2012::contextMenuForMediaGroup(const OMMediaGroupRef& group) {
  if (!group || isOneOf(group->typeIdentifier(), kTypesWithoutMenu)) return std::nullopt;
  OMMenu menu = {"Group Context Menu"};
  if (isOneOf(group->typeIdentifier(), kTypesWithEmptyMenu)) return menu;

  const std::string_view titleKey = group == rootMediaGroup() ? "OpenCorvel" : "OpenInCorvel";
  // The type test comes first, so for a listed type addItem isn't called and the menu starts with
  // the sibling's item, if there is one.
  if (isOneOf(group->typeIdentifier(), kTypesThatOnlyTheSiblingOpens) ||
      addItem(menu, titleKey, &OMMediaActions::contextMenuOpen, group)) {
    _addOpenInTavrinToMenu_forMediaGroup_mediaObject(menu, group, nullptr);
  }
  return menu;
}

bool OMCorvelPlugin2012::addItem(OMMenu& menu, std::string_view titleKey, OMMenuItem::Action action,
                                 Value represented) {
  std::string title = localizedString(titleKey);
  if (title.empty()) return false;
  menu.items.push_back({std::move(title), action, weak_from_this(), std::move(represented)});
  return true;
}

void OMCorvelPlugin2012::_addOpenInTavrinToMenu_forMediaGroup_mediaObject(
    OMMenu& menu, const OMMediaGroupRef& group, const OMMediaObjectRef& object) const {
  // The identifier alone isn't enough: the registered plug-in must also have the expected class
  // name, and the installed application a suitable version.
  OMMediaManager* sibling = pluginManager().pluginForIdentifier(OMTavrinPluginIdentifier);
  if (!sibling || sibling->className() != OMTavrinPluginClassName) return;
  if (!TavrinULIsInstalled(*pluginManager().workspace())) return;

  Dictionary represented;
  represented.setIfPresent(kMenuMediaObjectKey, object);
  represented.setIfPresent(kMenuMediaGroupKey, group);
  // The receiver is the sibling, so this plug-in's library path travels with the item.
  if (const auto location = libraryLocation()) represented.set(kMenuLibraryPathKey, location->libraryPath());
  menu.items.push_back({sibling->localizedString("OpenInTavrin"), &OMMediaActions::contextMenuOpen,
                        sibling->weak_from_this(), std::move(represented)});
}

void OMCorvelPlugin2012::contextMenuOpen(const OMMenuItem& item) {
  NotificationCenter::local().post(kWillOpenOrRevealInSourceNotification, asSender());
  const Value& represented = item.representedObject;
  // A path carried by the item takes precedence over this plug-in's own location, which is just
  // the fallback.
  auto libraryPath = represented[kMenuLibraryPathKey].asString();
  if (const auto location = libraryLocation(); location && !libraryPath) {
    libraryPath = location->libraryPath();
  }
  if (!libraryGatePassed() || !libraryPath) {
    return pluginManager().workspace()->launchApplication(kPhotoApplicationName);
  }

  // A bare represented value is returned for either key, and the typed casts below then decide
  // whether it is a group or an object.
  const auto part = [&](std::string_view key) {
    return represented.asDictionary() ? represented[key] : represented;
  };
  if (const auto group = part(kMenuMediaGroupKey).asShared<OMMediaGroup>()) {
    OMMediaBrowserUtilities::runScript(pluginManager(), groupScript(*libraryPath, *group));
  } else if (const auto object = part(kMenuMediaObjectKey).asShared<OMMediaObject>()) {
    OMMediaBrowserUtilities::runScript(pluginManager(), versionScript(*libraryPath, object->objectID()));
  }
}

void OMCorvelPlugin2012::contextMenuReveal(const OMMenuItem& item) {
  const auto* object = item.representedObject.as<OMMediaObject>();
  const std::string path = object ? object->aliasResolvedPath() : "";
  // Without a path nothing happens, and no notification announces a reveal that won't follow.
  if (path.empty()) return;
  NotificationCenter::local().post(kWillOpenOrRevealInSourceNotification, asSender());
  pluginManager().workspace()->selectFileInFileViewer(path);
}

}  // namespace ombrel::plugin
