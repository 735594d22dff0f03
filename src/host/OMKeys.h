#pragma once

#include <string_view>

// The keys of the dictionaries that pass between the host and its plug-ins.
namespace ombrel {

// A media object's source properties.
inline constexpr std::string_view OMCorvelCaptionKey = "OMCorvelCaptionKey";
inline constexpr std::string_view OMCorvelCommentKey = "OMCorvelCommentKey";
inline constexpr std::string_view OMCorvelDateAsTimerIntervalKey = "OMCorvelDateAsTimerIntervalKey";
inline constexpr std::string_view OMCorvelFlaggedKey = "OMCorvelFlaggedKey";
inline constexpr std::string_view OMCorvelImagePathKey = "OMCorvelImagePathKey";
inline constexpr std::string_view OMCorvelLatitudeKey = "OMCorvelLatitudeKey";
inline constexpr std::string_view OMCorvelLongitudeKey = "OMCorvelLongitudeKey";
inline constexpr std::string_view OMCorvelMediaTypeKey = "OMCorvelMediaTypeKey";
inline constexpr std::string_view OMCorvelModDateAsTimerIntervalKey = "OMCorvelModDateAsTimerIntervalKey";
inline constexpr std::string_view OMCorvelOriginalPathKey = "OMCorvelOriginalPathKey";
inline constexpr std::string_view OMCorvelRatingKey = "OMCorvelRatingKey";
inline constexpr std::string_view OMCorvelThumbPathKey = "OMCorvelThumbPathKey";
inline constexpr std::string_view OMMediaObjectDurationKey = "OMMediaObjectDurationKey";
inline constexpr std::string_view OMMediaObjectKeywordsKey = "OMMediaObjectKeywordsKey";
inline constexpr std::string_view OMMediaObjectResolutionStringKey = "OMMediaObjectResolutionStringKey";
inline constexpr std::string_view OMNameKey = "OMNameKey";
// The same key, so that what is dragged out can be dropped back.
inline constexpr std::string_view OMMediaTypeKey = OMCorvelMediaTypeKey;

// A media object's attributes.
inline constexpr std::string_view OMCorvelFacesAttributeKey = "OMCorvelFacesAttributeKey";
inline constexpr std::string_view OMCorvelPlacesAttributeKey = "OMCorvelPlacesAttributeKey";
inline constexpr std::string_view OMMediaObjectResolutionKey = "OMMediaObjectResolutionKey";
inline constexpr std::string_view OMTavrinFaceListAttributeKey = "OMTavrinFaceListAttributeKey";

// A group's attributes.
inline constexpr std::string_view OMCorvelAlbumIDKey = "OMCorvelAlbumIDKey";
inline constexpr std::string_view OMCorvelAlbumNameKey = "OMCorvelAlbumNameKey";
inline constexpr std::string_view OMCorvelAlbumTypeKey = "OMCorvelAlbumTypeKey";
inline constexpr std::string_view OMCorvelKeyListKey = "OMCorvelKeyListKey";
inline constexpr std::string_view OMCorvelMasterKey = "OMCorvelMasterKey";
inline constexpr std::string_view OMCorvelParentKey = "OMCorvelParentKey";
inline constexpr std::string_view OMCorvelPhotoCountKey = "OMCorvelPhotoCountKey";
inline constexpr std::string_view OMCorvelProjectKeyPhotoKey = "OMCorvelProjectKeyPhotoKey";
inline constexpr std::string_view OMMediaObjectCommentsKey = "OMMediaObjectCommentsKey";

// The album dictionary on the pasteboard, and an entry of its project list.
inline constexpr std::string_view OMCorvelListOfAlbumsKey = "OMCorvelListOfAlbumsKey";
inline constexpr std::string_view OMCorvelMasterImageListKey = "OMCorvelMasterImageListKey";
inline constexpr std::string_view OMCorvelProjectListKey = "OMCorvelProjectListKey";
inline constexpr std::string_view OMCorvelProjectAlbumIDKey = "OMCorvelProjectAlbumIDKey";

// A badge: its image and where it is drawn.
inline constexpr std::string_view OMPI_BadgeIconKey = "OMPI_BadgeIconKey";
inline constexpr std::string_view OMPI_BadgeRectKey = "OMPI_BadgeRectKey";

// A plug-in's extended attributes.
inline constexpr std::string_view OMTavrinShowInvisibleItemsAttributeKey =
    "OMTavrinShowInvisibleItemsAttributeKey";

// The stream's switches.
inline constexpr std::string_view kOwnStreamServiceKey = "tideFeed";
inline constexpr std::string_view kSharedStreamsServiceKey = "sharedTideFeed";

}  // namespace ombrel
