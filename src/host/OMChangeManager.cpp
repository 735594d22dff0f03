/*
 * Runs operations for media groups on a few worker threads, and passes news of the groups to
 * observers on a serial queue. An added job waits in one list, moves to a second when a worker
 * takes it, and leaves that one when it ends. One mutex guards both lists, and operations and
 * callbacks run without it.
 */
#include "host/OMChangeManager.h"

#include <exception>
#include <string>
#include <unordered_set>

#include "platform/Log.h"

namespace ombrel {
namespace {

constexpr unsigned kWorkerCount = 4;
constexpr std::string_view kSourceKey = "source";

std::unordered_set<OMMediaGroupRef> withDescendants(OMMediaGroups pending) {
  std::unordered_set<OMMediaGroupRef> found;
  while (!pending.empty()) {
    const OMMediaGroupRef group = std::move(pending.back());
    pending.pop_back();
    if (!group || !found.insert(group).second) continue;
    for (auto& child : group->childGroups()) pending.push_back(std::move(child));
  }
  return found;
}

}  // namespace

OMChangeManager::OMChangeManager(GroupCallback interrupt)
    : _interrupt(std::move(interrupt)), _workers(kWorkerCount) {}

void OMChangeManager::addChangeOperation_forMediaGroup(OMChangeOperation operation, OMMediaGroupRef group) {
  const bool hasChildren = group->hasChildGroups();
  std::unique_lock lock(_mutex);
  if (_isShutDown) {
    lock.unlock();
    operation.drop();
    return;
  }
  _queued.push_back({std::move(operation), std::move(group), hasChildren});
  _workers.async([this] { runNextJob(); });
}

void OMChangeManager::runNextJob() {
  std::unique_lock lock(_mutex);
  // A dropped job leaves its call behind: after three adds and two drops, one call finds a job and
  // two find nothing.
  if (_queued.empty()) return;
  const auto job = _queued.begin();
  _running.splice(_running.end(), _queued, job);
  // The jobs ahead are already in _running and hold workers of their own, so this wait can't keep
  // them from ending. Jobs added later may start meanwhile.
  if (job->waitsForEarlierJobs) _jobEnded.wait(lock, [&] { return _running.begin() == job; });
  lock.unlock();

  try {
    job->operation.run();
  } catch (const std::exception& error) {
    logMessage(std::string("A change operation failed: ") + error.what());
  }

  std::list<Job> ended;
  lock.lock();
  ended.splice(ended.end(), _running, job);
  lock.unlock();
  _jobEnded.notify_all();
}

void OMChangeManager::cancelMediaGroupLoadingExcludingMediaGroups(const OMMediaGroups& groups) {
  const auto spared = withDescendants(groups);
  std::list<Job> dropped;
  OMMediaGroups interrupted;
  {
    const std::scoped_lock lock(_mutex);
    for (auto next = _queued.begin(); next != _queued.end();) {
      const auto job = next++;
      if (!spared.contains(job->group)) dropped.splice(dropped.end(), _queued, job);
    }
    for (const Job& job : _running) {
      if (!spared.contains(job.group)) interrupted.push_back(job.group);
    }
  }
  // Called without the mutex, so the callback may use this manager. An operation may have ended by
  // the time its group is interrupted.
  for (const auto& group : interrupted) _interrupt(group);
  for (const Job& job : dropped) job.operation.drop();
}

NotificationCenter::Observation OMChangeManager::addObserver(std::string_view key, GroupCallback observer) {
  return _observers.addObserver(key, [observer = std::move(observer)](const Notification& change) {
    observer(std::const_pointer_cast<OMMediaGroup>(change.userInfo[kSourceKey].asShared<OMMediaGroup>()));
  });
}

void OMChangeManager::sendChangeNotificationForKey_fromSource(std::string_view key, OMMediaGroupRef group) {
  _announcements.async([this, key = std::string(key), group = std::move(group)] {
    _observers.post(key, group.get(), {{kSourceKey, group}});
  });
}

void OMChangeManager::waitUntilIdle() {
  // An operation may send notifications while it runs, so the workers must be idle before the
  // announcements are waited for.
  _workers.wait();
  _announcements.wait();
}

void OMChangeManager::shutDown() {
  {
    const std::scoped_lock lock(_mutex);
    // Set before the cancel: a job added earlier is in a list that the cancel goes through, and a
    // later one is dropped on arrival.
    _isShutDown = true;
  }
  cancelMediaGroupLoadingExcludingMediaGroups({});
  waitUntilIdle();
}

}  // namespace ombrel
