/*
 * Answers the host's questions about how the media library looks and reads: titles, icons, badges,
 * count words, and which groups show or skim their children. Answers about a group start from its
 * type identifier, which is looked up in constant tables or tested by predicates shared between
 * methods. The one piece of state is the application icon, searched for on request and kept under
 * a lock once found. The deprecated calls log a message and hand over to the root group's title
 * and icon.
 */
#include "plugin/CorvelPresentation.h"

#include "host/OMKeys.h"
#include "host/OMPluginManager.h"
#include "platform/Log.h"
#include "plugin/Lookups.h"
#include "plugin/Plugin.h"

namespace ombrel::plugin {
namespace {

// Both the icon search and appInstalled use this code, so they ask about the same application.
constexpr std::string_view kCorvelCreatorCode = "Crvl";
constexpr Size kRootIconSize = {16, 16};
constexpr double kFlagBadgeSide = 22;
// Counted from the thumbnail's far corner back to the badge's origin. As 14 is less than the
// badge's side of 22, the frame runs 8 past both far edges.
constexpr double kFlagBadgeInsetInThumbnail = 14;
constexpr double kFlagBadgeMarginInPreview = 5;

// lookUp scans from the top and takes the first match, so a second entry for a type would have no
// effect. A type that is absent gets the base class's icon, whereas "no-icon" counts as a match
// and is itself passed to iconNamed.
constexpr TextPair kIconNames[] = {
    {OMCorvelMasterLibraryTypeIdentifier, "List_Icons_Library"},
    {OMCorvelLibraryFolderTypeIdentifier, "List_Icons_Library"},
    {OMCorvelAllProjectsTypeIdentifier, "SL-allProjects"},
    {OMCorvelLibraryAlbumsTypeIdentifier, "List_Icons_LibrarySAlbum"},
    {OMCorvelFlaggedTypeIdentifier, "SL-flag-HUD"},
    {OMCorvelAllPhotosTypeIdentifier, "SL-photos"},
    {OMCorvelProjectsAndAlbumsTypeIdentifier, "no-icon"},
    {OMCorvelTopLevelLibraryAlbumTypeIdentifier, "no-icon"},
    {OMCorvelUserAlbumTypeIdentifier, "SL-album"},
    {OMCorvelGenericAlbumTypeIdentifier, "Project_I_Album"},
    {OMCorvelUserSmartAlbumTypeIdentifier, "SL-smartAlbum"},
    {OMCorvelSystemSmartAlbumTypeIdentifier, "SL-smartAlbum"},
    {OMCorvelProjectAlbumTypeIdentifier, "SL-project"},
    {OMCorvelFolderAlbumTypeIdentifier, "SL-folder"},
    {OMCorvelProjectFolderAlbumTypeIdentifier, "SL-folder"},
    {OMCorvelBookTypeIdentifier, "SL-book"},
    {OMCorvelWebGalleryTypeIdentifier, "SL-webpage"},
    {OMCorvelWebJournalTypeIdentifier, "SL-webJournal"},
    {OMCorvelLightTableTypeIdentifier, "SL-lightTable"},
    {OMCorvelImportTypeIdentifier, "Project_I_Folder"},
    {OMCorvelSmartWebGalleryTypeIdentifier, "SL-smartWebpage"},
    {OMCorvelProjectWavecrestWebGalleryTypeIdentifier, "SL-nimbara"},
    {OMCorvelAlbumWavecrestWebGalleryTypeIdentifier, "SL-nimbara"},
    {OMCorvelProjectFlickrTypeIdentifier, "sl-icon_flickr"},
    {OMCorvelAlbumFlickrTypeIdentifier, "sl-icon_flickr"},
    {OMCorvelProjectFacebookTypeIdentifier, "sl-icon_facebook"},
    {OMCorvelAlbumFacebookTypeIdentifier, "sl-icon_facebook"},
    {OMCorvelSlideShowTypeIdentifier, "SL-slideshow"},
    {OMCorvelProjectSmugMugTypeIdentifier, "sl-icon_smugmug"},
    {OMCorvelAlbumSmugMugTypeIdentifier, "sl-icon_smugmug"},
    {OMTavrinSubscribedAlbumTypeIdentifier, "sl-icon-small_subscribedAlbum"},
    {OMCorvelFacesAlbumTypeIdentifier, "sl-icon-small_people"},
    {OMCorvelPlacesAlbumTypeIdentifier, "sl-icon-small_places"},
    {OMCorvelPlacesCountryAlbumTypeIdentifier, "sl-icon-small_places_country"},
    {OMCorvelPlacesProvinceAlbumTypeIdentifier, "sl-icon-small_places_province"},
    {OMCorvelPlacesCityAlbumTypeIdentifier, "sl-icon-small_places_city"},
    {OMCorvelPlacesPointOfInterestAlbumTypeIdentifier, "sl-icon-small_places_userdefined"},
    {OMCorvelAudioAlbumTypeIdentifier, "audio"},
    {OMCorvelMonthAlbumTypeIdentifier, "sl-icon-small_cal"},
    {OMCorvelLastImportAlbumTypeIdentifier, "sl-icon-small_lastimport"},
    {OMCorvelLastViewedEventAlbumTypeIdentifier, "sl-icon-small_event"},
    {OMCorvelTideFeedAlbumTypeIdentifier, "sl-icon-small_tideFeed"},
};

// Where a web service has separate project and album types, just the album type is here: a Flickr
// project gets an icon from the table above but no published badge.
constexpr std::string_view kPublishedAlbumTypes[] = {
    OMCorvelAlbumWavecrestWebGalleryTypeIdentifier,
    OMTavrinSubscribedAlbumTypeIdentifier,
    OMCorvelAlbumFacebookTypeIdentifier,
    OMCorvelAlbumSmugMugTypeIdentifier,
    OMCorvelAlbumFlickrTypeIdentifier,
};

// The size is tested first, so front() is never called on an empty list. Two groups of the same
// type also give false.
bool isOnlyOneOfType(const OMMediaGroups& groups, std::string_view type) {
  return groups.size() == 1 && groups.front()->typeIdentifier() == type;
}

// One rule behind two answers: these groups do not display their child groups, and they support
// skimming. A type added here changes both.
bool showsItsChildrenAsItems(const OMMediaGroup& group) {
  return group.typeIdentifier() == OMCorvelAllProjectsTypeIdentifier ||
         group.typeIdentifier() == OMCorvelFacesAlbumTypeIdentifier;
}

}  // namespace

std::string CorvelPresentation::rootMediaGroupTitle() const {
  return localizedString("corvelApplicationName");
}

OMImageRef CorvelPresentation::rootMediaGroupIcon() const {
  // Held through the whole search, so that simultaneous first calls do not each look for the icon
  // and replace one another's result.
  const std::scoped_lock lock(_appIconLock);
  if (_appIcon) return _appIcon;

  const auto workspace = pluginManager().workspace();
  const auto application = workspace->applicationPathForCreatorCode(kCorvelCreatorCode);
  OMImageRef icon = application ? workspace->iconForFile(*application) : nullptr;
  // The named icon stands in when the application is not found or yields no icon.
  if (!icon) icon = iconNamed("Corvel");
  // When neither source gives an icon nothing is stored, null is returned, and the next call
  // searches again.
  if (icon) {
    // A new image takes over the name and path, so the 16 by 16 size is not set on the object that
    // the workspace or iconNamed returned.
    _appIcon = std::make_shared<OMImage>(
        OMImage{.name = icon->name, .path = icon->path, .size = kRootIconSize, .scalesWhenResized = true});
  }
  return _appIcon;
}

OMImageRef CorvelPresentation::iconForMediaGroupTypeIdentifier(std::string_view typeIdentifier) const {
  // Tested before the table, because the root's icon comes from the application and not from a
  // fixed name.
  if (typeIdentifier == OMCorvelRootGroupTypeIdentifier) return rootMediaGroupIcon();
  const auto name = lookUp(kIconNames, typeIdentifier);
  return name ? iconNamed(*name) : OMMediaManager::iconForMediaGroupTypeIdentifier(typeIdentifier);
}

// Asks the workspace at each call and keeps nothing, unlike the icon, which stays once it is
// found.
bool CorvelPresentation::appInstalled() const {
  return pluginManager().workspace()->applicationPathForCreatorCode(kCorvelCreatorCode).has_value();
}

std::string CorvelPresentation::displayName() const {
  logMessage(
      "Call to deprecated method OMCorvelPlugin::displayName. "
      "Please update your code to use OMCorvelPlugin:rootMediaGroupTitle:");
  return rootMediaGroupTitle();
}

OMImageRef CorvelPresentation::displayImage() const {
  logMessage(
      "Call to deprecated method OMCorvelPlugin::displayImage. "
      "Please update your code to use OMCorvelPlugin:rootMediaGroupIcon:");
  return rootMediaGroupIcon();
}

OMMediaTypeMask CorvelPresentation::displayMediaTypesForBrowserType(OMBrowserType type) const {
  // There is no default case, so a compiler that checks enum switches can point out an enumerator
  // added later. A value outside the four cases leaves the switch and gets the empty mask.
  switch (type) {
    case OMBrowserType::kAudio: return kAudioMask;
    case OMBrowserType::kPhotos: return kImageMask | kMovieMask;
    case OMBrowserType::kMovies: return kMovieMask;
    case OMBrowserType::kEverything: return kAllMediaMask;
  }
  return 0;
}

bool CorvelPresentation::shouldDisplayChildGroupsForMediaGroup(const OMMediaGroup& group) const {
  return !showsItsChildrenAsItems(group);
}

// A tide feed album supports skimming only when it has child groups, and unlike the two shared
// types it still displays them.
bool CorvelPresentation::mediaGroupSupportsSkimming(const OMMediaGroup& group) const {
  return showsItsChildrenAsItems(group) ||
         (group.typeIdentifier() == OMCorvelTideFeedAlbumTypeIdentifier && group.hasChildGroups());
}

// The count only chooses between two keys: 1 selects eventString, while 0 and 2 both select
// eventsString. None is the answer for a selection without a special word, which includes several
// groups at once.
std::optional<std::string> CorvelPresentation::displayItemCountStringForMediaGroups_withItemCount(
    const OMMediaGroups& groups, std::size_t count) const {
  if (isOnlyOneOfType(groups, OMCorvelAllProjectsTypeIdentifier)) {
    return localizedString(count == 1 ? "eventString" : "eventsString");
  }
  // Unlike All Projects, the faces album needs child groups to get its own word; without them it
  // falls through to none.
  if (isOnlyOneOfType(groups, OMCorvelFacesAlbumTypeIdentifier) && groups.front()->hasChildGroups()) {
    return localizedString(count == 1 ? "faceString" : "facesString");
  }
  return std::nullopt;
}

OMImageRef CorvelPresentation::badgeIconForMediaGroup_inMode(const OMMediaGroup& group,
                                                             OMBadgeMode mode) const {
  // Decided before the mode is looked at, so a published type that has child groups gets no badge
  // in any mode.
  if (!isOneOf(group.typeIdentifier(), kPublishedAlbumTypes) || group.hasChildGroups()) return nullptr;
  switch (mode) {
    case OMBadgeMode::kHighlighted: return iconNamed("Project_I_PublishedBadgeH");
    case OMBadgeMode::kDimmed: return iconNamed("Project_I_PublishedBadgeD");
    default: return iconNamed("Project_I_PublishedBadge");
  }
}

Array CorvelPresentation::badgeInfoForMediaObject_inMediaGroups_thumbnailRect(
    const OMMediaObject& object, const OMMediaGroups& groupsShown, Rect thumbnail) const {
  if (!object.attributeForKey(OMCorvelFlaggedKey).boolValue()) return {};
  // In a view of the flagged album alone no item gets the badge; when that album is shown together
  // with another group, flagged items keep theirs.
  if (isOnlyOneOfType(groupsShown, OMCorvelFlaggedTypeIdentifier)) return {};
  // For a thumbnail at 0, 0 of 100 by 80 the frame starts at 86, 66 and reaches to 108, 88.
  const Rect frame = {thumbnail.x + thumbnail.width - kFlagBadgeInsetInThumbnail,
                      thumbnail.y + thumbnail.height - kFlagBadgeInsetInThumbnail, kFlagBadgeSide,
                      kFlagBadgeSide};
  return {Dictionary{{OMPI_BadgeIconKey, iconNamed("flag_ON")}, {OMPI_BadgeRectKey, frame}}};
}

// Leaves a margin of 5 to the far corner: a 22 by 22 badge in a 400 by 300 preview starts at 373,
// 273. The result is not clamped, so a preview 20 wide gives an x of -7.
Point CorvelPresentation::originForFlagBadgeImage_inPreviewImageWithSize(const OMImage& badge,
                                                                         Size preview) const {
  return {preview.width - (badge.size.width + kFlagBadgeMarginInPreview),
          preview.height - (badge.size.height + kFlagBadgeMarginInPreview)};
}

}  // namespace ombrel::plugin
