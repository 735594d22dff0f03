#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Value.h"

namespace ombrel {

class OMMediaActions;

// An item that is handed from one plug-in to another represents a dictionary with these keys.
inline constexpr std::string_view kMenuMediaObjectKey = "mediaObject";
inline constexpr std::string_view kMenuMediaGroupKey = "mediaGroup";
inline constexpr std::string_view kMenuLibraryPathKey = "libraryPath";

// Posted on the local centre by a plug-in that is about to bring another application to the front.
inline constexpr std::string_view kWillOpenOrRevealInSourceNotification =
    "willOpenOrRevealInSourceNotification";

struct OMMenuItem {
  using Action = void (OMMediaActions::*)(const OMMenuItem&);

  // What the embedding program calls when the user chooses the item. Does nothing once the target is gone.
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
