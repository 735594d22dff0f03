#pragma once

#include <string_view>

#include "platform/threads/Notifications.h"

// An object tells the views bound to it of a changing value with a pair of notifications on the local centre.
// The object is their sender, and the value's key path is under kKeyPathKey.
namespace ombrel::kvo {

inline constexpr std::string_view kWillChangeNotification = "KeyValueWillChangeNotification";
inline constexpr std::string_view kDidChangeNotification = "KeyValueDidChangeNotification";
inline constexpr std::string_view kKeyPathKey = "keyPath";

inline void willChangeValueForKey(const void* object, std::string_view keyPath) {
  NotificationCenter::local().post(kWillChangeNotification, object, {{kKeyPathKey, keyPath}});
}

inline void didChangeValueForKey(const void* object, std::string_view keyPath) {
  NotificationCenter::local().post(kDidChangeNotification, object, {{kKeyPathKey, keyPath}});
}

}  // namespace ombrel::kvo
