#pragma once

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string_view>

#include "host/OMMediaGroup.h"
#include "platform/threads/Notifications.h"
#include "platform/threads/Queues.h"

namespace ombrel {

// What can happen to a group: its objects have arrived, or their fetch was cancelled.
inline constexpr std::string_view OMMediaObjectsKey = "OMMediaObjectsKey";
inline constexpr std::string_view OMMediaObjectsCanceledKey = "OMMediaObjectsCanceledKey";

// Exactly one of the two is called, once.
struct OMChangeOperation {
  Block run;
  Block drop;
};

// Runs one plug-in's deferred work on worker threads, and tells observers of the outcome. Safe on any thread.
class OMChangeManager {
 public:
  using GroupCallback = std::function<void(const OMMediaGroupRef&)>;

  // interrupt asks an operation that is already running for a group to give up.
  explicit OMChangeManager(GroupCallback interrupt);
  ~OMChangeManager() { shutDown(); }

  // Operations start in order and run side by side, except that one for a group with children waits for
  // all earlier ones: a folder is made of what its children hold.
  void addChangeOperation_forMediaGroup(OMChangeOperation operation, OMMediaGroupRef group);
  // Drops or interrupts every operation but those for these groups and the groups below them.
  void cancelMediaGroupLoadingExcludingMediaGroups(const OMMediaGroups& groups);

  // Observers are called one at a time on a thread of their own, where they may ask anything of any group.
  [[nodiscard]] NotificationCenter::Observation addObserver(std::string_view key, GroupCallback observer);
  void sendChangeNotificationForKey_fromSource(std::string_view key, OMMediaGroupRef group);

  // Returns when the operations added so far have ended and their observers have been told.
  void waitUntilIdle();
  // Cancels everything and waits for it. Operations that are added later are dropped at once.
  void shutDown();

 private:
  struct Job {
    OMChangeOperation operation;
    OMMediaGroupRef group;
    bool waitsForEarlierJobs;
  };

  void runNextJob();

  const GroupCallback _interrupt;
  std::mutex _mutex;
  std::condition_variable _jobEnded;
  std::list<Job> _queued;
  std::list<Job> _running;  // In the order in which they were added.
  bool _isShutDown = false;

  NotificationCenter _observers;
  SerialQueue _announcements;
  WorkQueue _workers;
};

}  // namespace ombrel
