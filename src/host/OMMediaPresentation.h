#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/OMImage.h"
#include "host/OMMediaGroup.h"
#include "platform/values/Geometry.h"

namespace ombrel {

enum class OMBadgeMode : std::uint8_t { kNormal = 0, kHighlighted = 1, kDimmed = 3 };
enum class OMBrowserType : std::uint8_t { kAudio = 0, kPhotos = 1, kMovies = 2, kEverything = 3 };

// What a browser asks a plug-in in order to draw its groups and objects. The answers given here are those
// of a plain source with nothing special to show.
class OMMediaPresentation {
 public:
  virtual ~OMMediaPresentation() = default;

  virtual std::string rootMediaGroupTitle() const = 0;
  virtual OMImageRef rootMediaGroupIcon() const { return nullptr; }
  virtual OMImageRef iconForMediaGroupTypeIdentifier(std::string_view /*typeIdentifier*/) const {
    return nullptr;
  }
  // Whether the application that the media belong to is there.
  virtual bool appInstalled() const { return false; }

  [[deprecated("Use rootMediaGroupTitle")]] virtual std::string displayName() const {
    return rootMediaGroupTitle();
  }
  [[deprecated("Use rootMediaGroupIcon")]] virtual OMImageRef displayImage() const {
    return rootMediaGroupIcon();
  }

  virtual OMMediaTypeMask mediaTypesSupported() const { return kAllMediaMask; }
  virtual OMMediaTypeMask displayMediaTypesForBrowserType(OMBrowserType /*type*/) const {
    return kAllMediaMask;
  }

  virtual bool shouldDisplayChildGroupsForMediaGroup(const OMMediaGroup& /*group*/) const { return true; }
  virtual bool mediaGroupSupportsSkimming(const OMMediaGroup& /*group*/) const { return false; }
  // The word after the number of items that the selected groups show; none for the browser's own.
  virtual std::optional<std::string> displayItemCountStringForMediaGroups_withItemCount(
      const OMMediaGroups& /*groups*/, std::size_t /*count*/) const {
    return std::nullopt;
  }

  virtual OMImageRef badgeIconForMediaGroup_inMode(const OMMediaGroup& /*group*/,
                                                   OMBadgeMode /*mode*/) const {
    return nullptr;
  }
  // One dictionary for each badge, with OMPI_BadgeIconKey (an OMImage) and OMPI_BadgeRectKey (a Rect).
  virtual Array badgeInfoForMediaObject_inMediaGroups_thumbnailRect(const OMMediaObject& /*object*/,
                                                                    const OMMediaGroups& /*groupsShown*/,
                                                                    Rect /*thumbnail*/) const {
    return {};
  }
  virtual Point originForFlagBadgeImage_inPreviewImageWithSize(const OMImage& /*badge*/,
                                                               Size /*preview*/) const {
    return {};
  }
};

}  // namespace ombrel
