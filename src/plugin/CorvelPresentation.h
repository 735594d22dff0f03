/*
 * Overrides the host's presentation calls in a layer between OMMediaManager and
 * OMCorvelPlugin2012. The calls are const and may come from several threads, so the one cached
 * value is mutable and has a lock of its own.
 */
#pragma once

#include <mutex>

#include "host/OMMediaManager.h"

namespace ombrel::plugin {

// The side of the plug-in that needs no library: its title, icons, badges and words.
class CorvelPresentation : public OMMediaManager {
 public:
  using OMMediaManager::OMMediaManager;

  std::string rootMediaGroupTitle() const override;
  OMImageRef rootMediaGroupIcon() const override;
  OMImageRef iconForMediaGroupTypeIdentifier(std::string_view typeIdentifier) const override;
  bool appInstalled() const override;
  std::string displayName() const override;
  OMImageRef displayImage() const override;

  OMMediaTypeMask mediaTypesSupported() const override { return kAudioMask | kImageMask | kMovieMask; }
  OMMediaTypeMask displayMediaTypesForBrowserType(OMBrowserType type) const override;

  bool shouldDisplayChildGroupsForMediaGroup(const OMMediaGroup& group) const override;
  bool mediaGroupSupportsSkimming(const OMMediaGroup& group) const override;
  std::optional<std::string> displayItemCountStringForMediaGroups_withItemCount(
      const OMMediaGroups& groups, std::size_t count) const override;

  OMImageRef badgeIconForMediaGroup_inMode(const OMMediaGroup& group, OMBadgeMode mode) const override;
  Array badgeInfoForMediaObject_inMediaGroups_thumbnailRect(const OMMediaObject& object,
                                                            const OMMediaGroups& groupsShown,
                                                            Rect thumbnail) const override;
  Point originForFlagBadgeImage_inPreviewImageWithSize(const OMImage& badge, Size preview) const override;

 private:
  // Guards _appIcon. Being recursive, it lets the thread that holds it enter rootMediaGroupIcon
  // again without a deadlock.
  mutable std::recursive_mutex _appIconLock;
  // Null until a search has found an icon. From then on it is not replaced, so callers share one
  // image.
  mutable OMImageRef _appIcon;
};

}  // namespace ombrel::plugin
