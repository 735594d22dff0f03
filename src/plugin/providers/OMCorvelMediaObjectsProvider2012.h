#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "host/OMMediaGroup.h"
#include "plugin/loading/OMPerfLoggerCorvel2012.h"

namespace ombrel::plugin {

class OMCorvelPlugin2012;

// Fetches one group's objects at the first request: on the caller's thread when the caller may wait, else
// on the change manager's. A fetch always ends, in objects or in a cancellation that wakes every waiter.
// The provider keeps neither its plug-in nor its group alive; without them, fetches end as cancelled.
class OMCorvelMediaObjectsProvider2012 final
    : public OMMediaObjectsProvider,
      public std::enable_shared_from_this<OMCorvelMediaObjectsProvider2012> {
 public:
  OMCorvelMediaObjectsProvider2012(std::weak_ptr<OMCorvelPlugin2012> plugin,
                                   std::weak_ptr<OMMediaGroup> group)
      : _plugin(std::move(plugin)), _group(std::move(group)) {}

  OMMediaObjects mediaObjects() override { return *_mediaObjectRequestAsync(false); }
  std::optional<OMMediaObjects> mediaObjectsAsync() override { return _mediaObjectRequestAsync(true); }
  std::size_t mediaObjectCount() const override;
  // Waits for no load and for no file that another program keeps locked: while a load replaces the library,
  // the previous one answers. With no library at all the answer is false; from a read that failed or met a
  // lock it is what could be read. Neither is kept; an answer from a whole read, once given, stands.
  bool containsMediaObjectsWithMediaTypeMask(OMMediaTypeMask mask) override;

  void setMediaObjectsArray(OMMediaObjects objects) override;
  void addMediaObjects(const OMMediaObjects& objects) override;
  void cancelEvaluation() override { _signalFetchComplete(false); }
  std::string fetchFailure() const override;

 private:
  // The plug-in and the group, held for as long as a fetch runs.
  struct Fetch {
    std::shared_ptr<OMCorvelPlugin2012> plugin;
    OMMediaGroupRef group;
  };

  std::optional<OMMediaObjects> _mediaObjectRequestAsync(bool async);
  // Ends the fetch as cancelled when the work throws or cannot be done.
  void perform(const std::function<void(const Fetch&)>& work);
  void _evaluateMediaObjectsWaitUntilCompleted(const Fetch& fetch, bool wait);
  // A cancel that arrives during a fetch discards its result. Gathering what a folder's children hold is
  // quick, and is not interrupted.
  enum class LateCancel { kDiscards, kIsIgnored };
  void _fetchObjectsSelector(const Fetch& fetch) { evaluate(fetch, LateCancel::kDiscards); }
  void _gatherObjectsSelector(const Fetch& fetch) { evaluate(fetch, LateCancel::kIsIgnored); }
  void evaluate(const Fetch& fetch, LateCancel lateCancel);
  void completeAsItStands(const Fetch& fetch);
  void endAsCanceled(const Fetch& fetch) { endAsFailed(fetch, {}); }
  // A failure that is empty is a cancellation.
  void endAsFailed(const Fetch& fetch, std::string failure);
  // Fails, and fetches again later unless a request or another library has come first.
  void endAsLocked(const Fetch& fetch, const std::string& lockedFile, std::uint64_t libraryGeneration);
  void _signalFetchComplete(bool success);
  bool containsMediaType(OMMediaTypeMask type);

  const std::weak_ptr<OMCorvelPlugin2012> _plugin;
  const std::weak_ptr<OMMediaGroup> _group;

  mutable std::mutex _mutex;
  std::condition_variable _objectsFetchedCondition;
  OMMediaObjects _mediaObjects;
  bool _objectsFetched = false;
  bool _objectFetchStarted = false;
  std::uint64_t _endedFetchCount = 0;
  std::string _fetchFailure;
  int _lockedFetchesInARow = 0;
  std::optional<Instant> _fetchRequestDate;
  std::map<OMMediaTypeMask, bool> _hasMediaType;
};

}  // namespace ombrel::plugin
