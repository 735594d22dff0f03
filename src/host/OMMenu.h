#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Value.h"

namespace ombrel {

class OMMediaActions;

// The sibling application's plug-in. Added to the plug-in manager under this identifier, with this as its
// className(), it has its own item in the Corvel plug-in's context menus while Tavrin.app 9.2.9, or 9.3 or
// later, is in the workspace's applications folder. The item's title is the sibling's localized
// "OpenInTavrin", and its action the sibling's contextMenuOpen().
inline constexpr std::string_view OMTavrinPluginIdentifier = "Tavrin";
inline constexpr std::string_view OMTavrinPluginClassName = "OMTavrinPlugin2012";

// An item that is handed from one plug-in to another represents a dictionary with these keys. Those without
// a value are left out.
inline constexpr std::string_view kMenuMediaObjectKey = "mediaObject";
inline constexpr std::string_view kMenuMediaGroupKey = "mediaGroup";
inline constexpr std::string_view kMenuLibraryPathKey = "libraryPath";

// Posted on the local centre, on the thread that performs the item, by a plug-in that is about to bring
// another application to the front. Its object is the plug-in as an OMMediaManager: compare it with
// static_cast<const void*>(&plugin), for the reference that loadPlugin() answered.
inline constexpr std::string_view kWillOpenOrRevealInSourceNotification =
    "willOpenOrRevealInSourceNotification";

// One entry of a context menu. A plug-in makes its own with itself as the target and one of the actions of
// OMMediaActions that it overrides, so that an item does not keep its plug-in alive:
//   menu.items.push_back({title, &OMMediaActions::contextMenuOpen, weak_from_this(), represented});
// where weak_from_this() is that of OMMediaManager. Items are plain values, to be copied and kept freely.
struct OMMenuItem {
  using Action = void (OMMediaActions::*)(const OMMenuItem&);

  // What the embedding program calls, on any thread, when the user chooses the item. The action runs on
  // that thread, and reports nothing. Does nothing once the target is gone.
  void perform() const;

  std::string title;
  Action action = nullptr;
  std::weak_ptr<OMMediaActions> target;
  Value representedObject;
  std::string keyEquivalent;
};

// A menu for the embedding program to draw.
struct OMMenu {
  std::string title;
  std::vector<OMMenuItem> items;
  bool autoenablesItems = false;
};

}  // namespace ombrel
