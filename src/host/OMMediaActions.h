#pragma once

#include <optional>
#include <string_view>

#include "host/OMMediaGroup.h"
#include "host/OMMenu.h"
#include "host/OMPasteboard.h"

namespace ombrel {

// What any plug-in puts on the pasteboard: an array of group IDs, or of the paths of the objects' files.
inline constexpr std::string_view OMGroupIDsPboardType = "OMGroupIDsPboardType";
inline constexpr std::string_view OMFilePathsPboardType = "OMFilePathsPboardType";

// What the user can do with a plug-in's groups and objects: context menus, and drag and drop. The answers
// given here are those of a source that has no menus and takes no drops.
class OMMediaActions {
 public:
  virtual ~OMMediaActions() = default;

  // Any argument may be null.
  virtual std::optional<OMMenu> contextMenuForMediaObject_inMediaGroup(const OMMediaObjectRef& /*object*/,
                                                                       const OMMediaGroupRef& /*group*/) {
    return std::nullopt;
  }
  virtual std::optional<OMMenu> contextMenuForMediaGroup(const OMMediaGroupRef& /*group*/) {
    return std::nullopt;
  }
  // The actions of menu items, which a source without menus never gets.
  virtual void contextMenuOpen(const OMMenuItem& /*item*/) {}
  virtual void contextMenuReveal(const OMMenuItem& /*item*/) {}

  // Arrays of type names, one for each family of types that belong together.
  virtual Array supportedPasteboardTypes() const { return {}; }
  // Both answer whether anything was written. Overrides call them first.
  virtual bool writeMediaGroups_toPasteboard(const OMMediaGroups& groups, OMPasteboard& pasteboard);
  virtual bool writeMediaObjects_toPasteboard(const OMMediaObjects& objects, OMPasteboard& pasteboard);
  // New groups and objects, which need no library. None when the pasteboard lacks the plug-in's type.
  virtual std::optional<OMMediaGroups> mediaGroupsFromPasteboard(const OMPasteboard& /*pasteboard*/) {
    return std::nullopt;
  }
  virtual std::optional<OMMediaObjects> mediaObjectsFromPasteboard(const OMPasteboard& /*pasteboard*/) {
    return std::nullopt;
  }

 private:
  bool writeUnlessEmpty(Array list, std::string_view type, OMPasteboard& pasteboard) const;
};

}  // namespace ombrel
