/*
 * Carries one group's fetch from the first request to its end and hands the objects to those who
 * wait. A request claims the fetch under the mutex; evaluate() then runs on the caller's thread or
 * as an operation of the change manager, and its outcomes meet in _signalFetchComplete(), which
 * records the result and wakes the waiters. A success stands, while a failure gives up the claim
 * so that a later request can fetch again. A locked file also plans a retry. Questions about media
 * types are answered from the fetched objects or, before there are any, by a count in the
 * database.
 */
#include "plugin/providers/OMCorvelMediaObjectsProvider2012.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "host/QORAPMRContext.h"
#include "platform/Log.h"
#include "plugin/Lookups.h"
#include "plugin/OMCorvelPlugin2012.h"
#include "plugin/groups/GroupContents.h"
#include "plugin/groups/GroupWalks.h"
#include "sqlaccess/connection/CallSupervisor.h"
#include "sqlaccess/table/ReadWatch.h"

namespace ombrel::plugin {
namespace {

using Provider = OMCorvelMediaObjectsProvider2012;
constexpr std::string_view kClassName = "OMCorvelMediaObjectsProvider2012";

// Whether the group is made of what its children hold.
bool isFolderLike(const OMMediaGroup& group) {
  static constexpr std::string_view kTypes[] = {
      OMCorvelLibraryFolderTypeIdentifier,
      OMCorvelFolderAlbumTypeIdentifier,
      OMCorvelLibraryAlbumsTypeIdentifier,
      OMCorvelProjectFolderAlbumTypeIdentifier,
  };
  return isOneOf(group.typeIdentifier(), kTypes);
}

// Answers true only when a library is at hand and the group's container calls for no fetch. With
// no library, or with a reason noted on an unread group, it answers false and leaves it to
// evaluate() to end the fetch properly.
bool isKnownToNeedNoFetch(CurrentLibrary& current, const OMMediaGroup& group) {
  if (!group.attributeForKey(kUnreadGroupReasonKey).isNull()) return false;
  const auto library = current.lease();
  return library && !shouldDeferMediaObjectsRetrievalForContainer(
                        GroupContents(*library).albumOrFolderForGroup(group).get());
}

}  // namespace

std::optional<OMMediaObjects> Provider::_mediaObjectRequestAsync(bool async) {
  std::unique_lock lock(_mutex);
  // Noted under the lock that also claims the fetch, so an end that comes before the wait below is
  // not missed. If 3 fetches had ended and this one fails, the count is 4 and the wait returns at
  // once.
  const std::uint64_t endedBefore = _endedFetchCount;
  if (!std::exchange(_objectFetchStarted, true)) {
    _fetchRequestDate = now();
    // The fetch takes this mutex when it ends, and on this very thread if the caller waits, so
    // keeping it locked here would be a deadlock.
    lock.unlock();
    perform([&](const Fetch& fetch) { _evaluateMediaObjectsWaitUntilCompleted(fetch, !async); });
    lock.lock();
  }
  // Only an asynchronous request can return none, which is why mediaObjects() may dereference the
  // result. A fetch that has already succeeded within perform() is answered right away.
  if (async && !_objectsFetched) return std::nullopt;
  _objectsFetchedCondition.wait(lock, [&] { return _objectsFetched || _endedFetchCount != endedBefore; });
  return _mediaObjects;
}

void Provider::perform(const std::function<void(const Fetch&)>& work) {
  const Fetch fetch = {_plugin.lock(), _group.lock()};
  // Without a plug-in or a group there is nobody to notify, but waiters must still be woken.
  if (!fetch.plugin || !fetch.group) return _signalFetchComplete(false);
  try {
    // What the fetch could not read, it reports itself; a load that waits for it has not failed.
    const ReadWatch::Excused ownReads;
    work(fetch);
  } catch (const std::exception& error) {
    std::string failure = fmt::format("The fetch of {} failed: {}", fetch.group->groupID(), error.what());
    logLoadEvent(failure);
    endAsFailed(fetch, std::move(failure));
  }
}

void Provider::_evaluateMediaObjectsWaitUntilCompleted(const Fetch& fetch, bool wait) {
  auto selector = &Provider::_fetchObjectsSelector;
  if (isFolderLike(*fetch.group)) {
    // A folder uses the variant that ignores a late cancel. Its children are asked first, in the
    // same mode as this request.
    selector = &Provider::_gatherObjectsSelector;
    fetch.group->setLoading();
    obtainMediaObjectsForChildren_inArray_async(*fetch.group, nullptr, !wait);
  }
  if (wait) return std::invoke(selector, this, fetch);
  // Spares the change manager an operation when there is nothing to read.
  if (isKnownToNeedNoFetch(fetch.plugin->currentLibrary(), *fetch.group)) return completeAsItStands(fetch);

  // The operation captures the provider but not this fetch: perform() locks the plug-in and the
  // group anew when the step runs, and signals a failure if either is gone. Being dropped is a
  // step too, so that an operation that never runs still ends the fetch.
  const auto later = [self = shared_from_this()](void (Provider::*step)(const Fetch&)) {
    return [self, step] { self->perform(std::bind_front(step, self)); };
  };
  fetch.plugin->changeManager().addChangeOperation_forMediaGroup(
      {.run = later(selector), .drop = later(&Provider::endAsCanceled)}, fetch.group);
}

void Provider::evaluate(const Fetch& fetch, LateCancel lateCancel) {
  OMMediaGroup& group = *fetch.group;
  OMMediaGroupOperationCanceler& canceler = fetch.plugin->queryCanceler();
  // Read before the lease: if the library is replaced in between, the older number stays here, and
  // a retry planned by endAsLocked() finds that it no longer matches and does nothing.
  const std::uint64_t libraryGeneration = fetch.plugin->currentLibrary().generation();
  const auto library = fetch.plugin->currentLibrary().lease();
  if (!library) return endAsCanceled(fetch);
  // Noted before the reads, so that fileLockedSince() can tell the lock timeouts they met from
  // earlier ones.
  const LockTimeouts lockTimeoutsBefore = library->lockTimeouts();
  const GroupContents contents(*library, &canceler);
  const auto container = contents.albumOrFolderForGroup(group);
  const Dictionary attributes = group.attributes();
  if (const auto unread = attributes[kUnreadGroupReasonKey].asText()) {
    return endAsFailed(fetch, std::string(*unread));
  }
  if (!shouldDeferMediaObjectsRetrievalForContainer(container.get())) return completeAsItStands(fetch);
  // A cancel that came before the reading ends both kinds of fetch; `lateCancel` matters only once
  // the objects have been read.
  if (canceler.shouldCancelMediaObjectsLoadingForGroup(group)) return endAsCanceled(fetch);

  group.setLoading();
  const ReadWatch reads;
  OMMediaObjects objects = contents.mediaObjectsForAlbumOrFolder_inGroup(*container, group);
  // Comes before the test for incomplete reads, because a locked file earns a retry and a plain
  // failure does not.
  if (const auto lockedFile = library->fileLockedSince(lockTimeoutsBefore)) {
    return endAsLocked(fetch, *lockedFile, libraryGeneration);
  }
  if (lateCancel == LateCancel::kDiscards) {
    if (canceler.mediaObjectsLoadingWasCanceled(group)) return endAsCanceled(fetch);
    canceler.resetQueryCanceler();
  }
  // Objects that a failed read left out are no answer, and an empty album would pass for one.
  if (!reads.complete()) {
    return endAsFailed(fetch, reads.failureLine(library->database->libraryPath(),
                                                fmt::format("the objects of {}", group.groupID())));
  }
  // The attributes first: whoever wakes up with the objects may look at them.
  contents.setAttributesForObjects(container.get(), group, std::nullopt, objects);
  // The objects are in place and the waiters awake before the notification goes out, so a listener
  // that asks at once gets them.
  setMediaObjectsArray(std::move(objects));
  fetch.plugin->changeManager().sendChangeNotificationForKey_fromSource(OMMediaObjectsKey, fetch.group);
}

// Ends in success without reading: the objects that were set or added so far, possibly none, are
// the answer.
void Provider::completeAsItStands(const Fetch& fetch) {
  _signalFetchComplete(true);
  fetch.plugin->changeManager().sendChangeNotificationForKey_fromSource(OMMediaObjectsKey, fetch.group);
}

void Provider::endAsFailed(const Fetch& fetch, std::string failure) {
  OMMediaGroupOperationCanceler& canceler = fetch.plugin->queryCanceler();
  // Resets the canceler only if it names this group, so that a cancel aimed at another group
  // remains in force.
  if (canceler.shouldCancelMediaObjectsLoadingForGroup(*fetch.group)) canceler.resetQueryCanceler();
  {
    const std::scoped_lock lock(_mutex);
    // Stored before the signal, so that a woken waiter finds the reason in fetchFailure(). The
    // empty text of a cancellation replaces an older reason too.
    _fetchFailure = std::move(failure);
  }
  _signalFetchComplete(false);
  fetch.plugin->changeManager().sendChangeNotificationForKey_fromSource(OMMediaObjectsCanceledKey,
                                                                        fetch.group);
}

void Provider::endAsLocked(const Fetch& fetch, const std::string& lockedFile,
                           std::uint64_t libraryGeneration) {
  int failures = 0;
  {
    const std::scoped_lock lock(_mutex);
    // Only a success sets this back to zero, so a cancellation between two locked fetches does not
    // shorten the next delay.
    failures = ++_lockedFetchesInARow;
  }
  // The fetch must end before the retry is planned: this gives up the claim, without which
  // mediaObjectsAsync() would start nothing.
  endAsFailed(fetch, fmt::format("{}: {}", lockedFile, LXDatabase::kLockedReason));
  // Holds the provider weakly, so that a retry that is still waiting does not keep it alive.
  fetch.plugin->lockRetries().schedule(failures, [weakSelf = weak_from_this(), libraryGeneration] {
    const auto self = weakSelf.lock();
    const auto plugin = self ? self->_plugin.lock() : nullptr;
    // Starts no fetch while another is under way or has succeeded.
    if (plugin && plugin->currentLibrary().generation() == libraryGeneration) self->mediaObjectsAsync();
  });
}

std::string Provider::fetchFailure() const {
  const std::scoped_lock lock(_mutex);
  return _fetchFailure;
}

void Provider::_signalFetchComplete(bool success) {
  const OMMediaGroupRef group = _group.lock();
  std::unique_lock lock(_mutex);
  // A fetch that was given up may end after its successor has succeeded.
  _objectsFetched = _objectsFetched || success;
  // After a success the claim stays, and no request fetches again; after a failure it is free for
  // the next one.
  _objectFetchStarted = _objectsFetched;
  if (success) {
    _fetchFailure.clear();
    _lockedFetchesInARow = 0;
  }
  // Failures count as well, since this number is what releases waiters when no objects came.
  ++_endedFetchCount;
  // Told under the lock, so that a failure that saw false cannot reach the group after a success
  // has told it true. The call must not come back into this provider, as the mutex is not
  // recursive.
  if (group) group->setLoaded(_objectsFetched);
  // Taken out, so that the first end after a request reports the time and later ones do not.
  // Objects that are set without a request report none.
  const auto requestDate = std::exchange(_fetchRequestDate, std::nullopt);
  _objectsFetchedCondition.notify_all();
  lock.unlock();

  if (group && requestDate) {
    hostInstrument().qorapmrInstrument_logDouble(fmt::format("{} mediaObjects fetch time", kClassName),
                                                 group->name().value_or("unnamed"),
                                                 secondsSince(*requestDate));
  }
}

void Provider::setMediaObjectsArray(OMMediaObjects objects) {
  {
    const std::scoped_lock lock(_mutex);
    // The former objects move into the parameter and are destroyed after the lock is released.
    _mediaObjects.swap(objects);
  }
  _signalFetchComplete(true);
}

void Provider::addMediaObjects(const OMMediaObjects& objects) {
  {
    const std::scoped_lock lock(_mutex);
    // Duplicates are not looked for. Even an empty addition counts as a completed fetch, after
    // which requests start none.
    _mediaObjects.insert(_mediaObjects.end(), objects.begin(), objects.end());
  }
  _signalFetchComplete(true);
}

std::size_t Provider::mediaObjectCount() const {
  const std::scoped_lock lock(_mutex);
  // Starts no fetch, so 0 means either an empty group or one that has not been fetched yet.
  return _objectsFetched ? _mediaObjects.size() : 0;
}

bool Provider::containsMediaObjectsWithMediaTypeMask(OMMediaTypeMask mask) {
  // A mask that names no type, or goes beyond the known ones, cannot be judged and is answered
  // with true.
  if (mask == 0 || mask > kAllMediaMask) {
    logMessage(fmt::format("{} unhandled media type mask: {}", kClassName, mask));
    return true;
  }
  const auto isThere = [&](OMMediaTypeMask type) { return (mask & type) != 0 && containsMediaType(type); };
  // Stops at the first type that is there: for images and movies together, movies are looked up
  // only if there are no images.
  return isThere(kImageMask) || isThere(kMovieMask) || isThere(kAudioMask);
}

// Tries the cheapest source first: the remembered answer, then the fetched objects, then the
// database. The lock is released before the database is read, so that a slow count does not hold
// up the fetch or its waiters.
bool Provider::containsMediaType(OMMediaTypeMask type) {
  {
    const std::scoped_lock lock(_mutex);
    if (const auto known = _hasMediaType.find(type); known != _hasMediaType.end()) return known->second;
    if (_objectsFetched) {
      return _hasMediaType[type] = std::ranges::any_of(_mediaObjects, [type](const OMMediaObjectRef& object) {
               return mediaTypeMaskForMediaType(object->mediaType()) == type;
             });
    }
  }
  const auto plugin = _plugin.lock();
  const auto group = _group.lock();
  const auto library = plugin && group ? plugin->currentLibrary().lease() : nullptr;
  if (!library) return false;  // and nothing is kept
  const ReadWatch reads;
  const bool isThere = [&] {
    const NoLockWaits noWaits;
    return GroupContents(*library).mediaObjectsCountForGroup_withMediaTypeMask(*group, type) != 0;
  }();
  if (!reads.complete()) return isThere;  // what could be read, and nothing is kept
  const std::scoped_lock lock(_mutex);
  // Another thread may have stored its answer while the lock was open; try_emplace keeps that one
  // and returns it, so that all callers agree.
  return _hasMediaType.try_emplace(type, isThere).first->second;
}

}  // namespace ombrel::plugin
