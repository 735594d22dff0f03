#pragma once

#include <memory>
#include <mutex>

#include "host/OMMediaGroup.h"
#include "plugin/Plugin.h"
#include "sqlaccess/connection/QdKCanceler.h"

namespace ombrel::plugin {

// The one canceler of all a plug-in's fetches: it names one group at a time, and any fetch may reset it.
// Safe on any thread.
class OMMediaGroupOperationCanceler : public QdKCanceler {
 public:
  void aimAt(const OMMediaGroupRef& group) {
    const std::scoped_lock lock(_mutex);
    _mediaGroupTarget = group;
    setCanceled(group != nullptr);
  }
  void resetQueryCanceler() { aimAt(nullptr); }

  bool shouldCancelMediaObjectsLoadingForGroup(const OMMediaGroup& group) const {
    const std::scoped_lock lock(_mutex);
    return _mediaGroupTarget.lock().get() == &group;
  }
  bool mediaObjectsLoadingWasCanceled(const OMMediaGroup& group) const {
    return shouldCancelMediaObjectsLoadingForGroup(group) && canceled();
  }

 private:
  mutable std::mutex _mutex;
  std::weak_ptr<OMMediaGroup> _mediaGroupTarget;
};

}  // namespace ombrel::plugin
