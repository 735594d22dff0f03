/*
 * Measures phases of a load by a steady clock and sums them up in atomic counters. The code that
 * runs a phase takes now() before it and passes that instant to the matching recording afterwards;
 * dumpTimes() reads the sums when the load is to be reported. The counters start at zero and only
 * grow, so one logger serves one load. A new phase needs a counter and a recording here, and a row
 * in the table of dumpTimes() if it is to be reported.
 */
#pragma once

#include <atomic>
#include <chrono>

namespace ombrel::plugin {

using Instant = std::chrono::steady_clock::time_point;
// The steady clock never goes back, so a change of the system's time during a load cannot make a
// phase negative.
inline Instant now() { return std::chrono::steady_clock::now(); }
// The fraction is kept: 1500 ms come out as 1.5.
inline double secondsSince(Instant start) { return std::chrono::duration<double>(now() - start).count(); }

// The seconds that one load spent in each of its phases. A recording adds the time from its argument to
// now, from any thread; phases that run side by side can thus add up to more than the load took.
class OMPerfLoggerCorvel2012 {
 public:
  // The += on an atomic double is one indivisible step, so recordings made at the same time lose
  // nothing. The start is not used up: recording from the same instant 1 s and again 3 s after it
  // adds 4 s, so a phase that goes on needs a new start for each part.
  void recordLoadAlbumDataXMLTime(Instant start) { _loadAlbumDataXMLTime += secondsSince(start); }
  void recordOpenDatabaseTime(Instant start) { _openDatabaseTime += secondsSince(start); }
  void recordGetRidIndexesTime(Instant start) { _getRidIndexesTime += secondsSince(start); }
  void recordSetupVersionIteratorTime(Instant start) { _setupVersionIteratorTime += secondsSince(start); }
  void recordPreviewPathLookupTime(Instant start) { _previewPathLookupTime += secondsSince(start); }
  void recordVersionIdsPassingFilterTime(Instant start) {
    _versionIdsPassingFilterTime += secondsSince(start);
  }
  void recordVersionIterationTime(Instant start) { _versionIterationTime += secondsSince(start); }
  void recordCaptionLookupTime(Instant start) { _captionLookupTime += secondsSince(start); }
  void recordKeywordPrefetchTime(Instant start) { _keywordPrefetchTime += secondsSince(start); }
  void recordProjectDatePrefetchTime(Instant start) { _projectDatePrefetchTime += secondsSince(start); }
  void recordMasterAutoreleasePoolTime(Instant start) { _masterAutoreleasePoolTime += secondsSince(start); }
  void recordLoadMasterImageListTime(Instant start) { _loadMasterImageListTime += secondsSince(start); }
  void recordMediaObjectsForAlbumTime(Instant start) { _mediaObjectsForAlbumTime += secondsSince(start); }
  void recordMediaObjectsForFolderTime(Instant start) { _mediaObjectsForFolderTime += secondsSince(start); }
  void recordAddPasteboardAttributesTime(Instant start) {
    _addPasteboardAttributesTime += secondsSince(start);
  }
  void recordChildGroupsForFolderTime(Instant start) { _childGroupsForFolderTime += secondsSince(start); }
  void recordSortingTime(Instant start) { _sortingTime += secondsSince(start); }
  void recordPlacesTime(Instant start) { _placesTime += secondsSince(start); }
  void recordFacesTime(Instant start) { _facesTime += secondsSince(start); }
  void recordCloseDatabaseTime(Instant start) { _closeDatabaseTime += secondsSince(start); }
  void recordRootGroupTime(Instant start) { _rootGroupTime += secondsSince(start); }
  void recordTotalTime(Instant start) { _totalTime += secondsSince(start); }

  // Writes all but the sorting and the total to the host's instrument.
  void dumpTimes() const;

 private:
  using Seconds = std::atomic<double>;

  // Atomics cannot be copied, and so neither can the logger: those that record into it must share
  // it by reference or pointer.
  Seconds _loadAlbumDataXMLTime = 0;
  Seconds _openDatabaseTime = 0;
  Seconds _getRidIndexesTime = 0;
  Seconds _setupVersionIteratorTime = 0;
  Seconds _previewPathLookupTime = 0;
  Seconds _versionIdsPassingFilterTime = 0;
  Seconds _versionIterationTime = 0;
  Seconds _captionLookupTime = 0;
  Seconds _keywordPrefetchTime = 0;
  Seconds _projectDatePrefetchTime = 0;
  Seconds _masterAutoreleasePoolTime = 0;
  Seconds _loadMasterImageListTime = 0;
  Seconds _mediaObjectsForAlbumTime = 0;
  Seconds _mediaObjectsForFolderTime = 0;
  Seconds _addPasteboardAttributesTime = 0;
  Seconds _childGroupsForFolderTime = 0;
  Seconds _sortingTime = 0;
  Seconds _placesTime = 0;
  Seconds _facesTime = 0;
  Seconds _closeDatabaseTime = 0;
  Seconds _rootGroupTime = 0;
  Seconds _totalTime = 0;
};

}  // namespace ombrel::plugin
