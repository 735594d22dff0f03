/*
 * Holds a library's switches, pause counters and change marks as separate atomics, without a lock.
 * Each is consistent by itself, but two read one after the other may come from different moments.
 * Pauses are counted up and down, and count as paused while the counter is above zero. A change
 * mark is set first and taken later by the matching process method, which clears it.
 */
#pragma once

#include <atomic>
#include <cstdint>

namespace ombrel::CV2012 {

// The switches that a library's models and its host set on it. Safe on any thread.
class LXDatabaseFlags {
 public:
  // The option word of the open.
  std::uint32_t options() const { return _options; }
  void setOptions(std::uint32_t options) { _options = options; }

  bool facesIsEnabled() const { return _facesIsEnabled; }
  void setFacesIsEnabled(bool value) { _facesIsEnabled = value; }
  bool isEmptyingTrash() const { return _isEmptyingTrash; }
  void setIsEmptyingTrash(bool value) { _isEmptyingTrash = value; }
  bool duringRepair() const { return _duringRepair; }
  void setDuringRepair(bool value) { _duringRepair = value; }
  bool shouldNotifyVaultsOfMasterChange() const { return _shouldNotifyVaultsOfMasterChange; }
  void setShouldNotifyVaultsOfMasterChange(bool value) { _shouldNotifyVaultsOfMasterChange = value; }
  bool shouldNotifyVaultsOfMetadataChange() const { return _shouldNotifyVaultsOfMetadataChange; }
  void setShouldNotifyVaultsOfMetadataChange(bool value) { _shouldNotifyVaultsOfMetadataChange = value; }
  bool startupTasksCompleted() const { return _startupTasksCompleted; }
  void setStartupTasksCompleted(bool value) { _startupTasksCompleted = value; }

  // ---- Pauses nest. A resume without a pause is ignored.

  void pauseAutoCommit() { ++_autoCommitPauses; }
  void resumeAutoCommit() { lower(_autoCommitPauses); }
  bool isAutoCommitPaused() const { return _autoCommitPauses > 0; }

  void pauseVersionRecounting() { ++_recountPauses; }
  void resumeVersionRecounting() { lower(_recountPauses); }
  bool isVersionRecountingPaused() const { return _recountPauses > 0; }

  // ---- Changes that the vaults are to hear of

  bool keywordsHaveUnsavedChanges() const { return _keywordsHaveUnsavedChanges; }
  void setKeywordsHaveUnsavedChanges(bool value) {
    // The exchange returns the former value, so only a step from false to true sets the mark.
    // Setting true twice marks once, and setting false marks nothing.
    if (!_keywordsHaveUnsavedChanges.exchange(value) && value) setNeedToNoteMetadataChange();
  }

  void setNeedToNoteMasterChange() { _needToNoteMasterChange = true; }
  void setNeedToNoteMetadataChange() { _needToNoteMetadataChange = true; }
  void processNeedToNoteMasterChange() {
    // Reads and clears the mark in one step: of two threads only one goes on, and a mark set
    // afterwards stays for the next call.
    if (_needToNoteMasterChange.exchange(false)) noteMasterChange();
  }
  void processNeedToNoteMetadataChange() {
    if (_needToNoteMetadataChange.exchange(false)) noteMetadataChange();
  }

  // Inert: the vaults of a read-only library never go out of date.
  void noteMasterChange() {}
  void noteMetadataChange() {}

 private:
  // Takes one off, but never goes below zero: two pauses and three resumes give 2, 1, 0, 0. A
  // plain decrement would reach -1 and swallow the next pause.
  static void lower(std::atomic<std::int64_t>& pauses) {
    std::int64_t seen = pauses;
    // A failed exchange loads the present count into `seen`, so the test for zero is made again
    // before the next try.
    while (seen > 0 && !pauses.compare_exchange_weak(seen, seen - 1)) {
    }
  }

  std::atomic<std::uint32_t> _options = 0;
  std::atomic<bool> _facesIsEnabled = true;
  std::atomic<bool> _isEmptyingTrash = false;
  std::atomic<bool> _duringRepair = false;
  std::atomic<bool> _shouldNotifyVaultsOfMasterChange = true;
  std::atomic<bool> _shouldNotifyVaultsOfMetadataChange = true;
  std::atomic<bool> _startupTasksCompleted = false;
  std::atomic<bool> _keywordsHaveUnsavedChanges = false;
  std::atomic<bool> _needToNoteMasterChange = false;
  std::atomic<bool> _needToNoteMetadataChange = false;
  std::atomic<std::int64_t> _autoCommitPauses = 0;
  std::atomic<std::int64_t> _recountPauses = 0;
};

}  // namespace ombrel::CV2012
