#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "host/OMMediaObject.h"

namespace ombrel {

// Fetches the media objects of one group when they are first asked for. Safe on any thread.
class OMMediaObjectsProvider {
 public:
  virtual ~OMMediaObjectsProvider() = default;

  // Waits until the fetch has ended. After a cancelled one the group is not loaded, the answer is
  // incomplete, and the next request starts afresh.
  virtual OMMediaObjects mediaObjects() = 0;
  // Never waits: none until the objects are there, which the change manager announces.
  virtual std::optional<OMMediaObjects> mediaObjectsAsync() = 0;
  // 0 until the objects are there.
  virtual std::size_t mediaObjectCount() const = 0;
  // Starts no fetch.
  virtual bool containsMediaObjectsWithMediaTypeMask(OMMediaTypeMask mask) = 0;

  // Both complete the fetch.
  virtual void setMediaObjectsArray(OMMediaObjects objects) = 0;
  virtual void addMediaObjects(const OMMediaObjects& objects) = 0;
  // Ends the wait for a fetch that has not ended: those who wait wake with what there is, and the next
  // request starts another. The fetch itself goes on, and what it finds is kept; OMMediaManager stops it.
  virtual void cancelEvaluation() = 0;
  // Why the last fetch ended without the objects, as one line for people; empty unless it failed.
  virtual std::string fetchFailure() const { return {}; }
};

}  // namespace ombrel
