/*
 * Wraps a plain id set so that each call takes the lock, does its work on the set inside and hands
 * back the result by value. Reading calls go through read() and changing ones through write(),
 * both with a function that receives the guarded set. The lock covers one call only: two calls in
 * a row are two steps, and another thread may change the set between them.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sqlaccess/containers/ids/QdRidList.h"
#include "sqlaccess/containers/locked/Guarded.h"

namespace ombrel::QORA_CORVEL_2012 {

// An id set that several threads may change. Each operation is one locked step with the meaning that it has
// in QdRidList. As an argument, a locked set is copied first; read() spares that copy:
//
//   locked.read([&](const QdRidList& ids) { result.orRids(ids); });
class QdLockedRidList : public Guarded<QdRidList> {
 public:
  QdLockedRidList() = default;
  // The set starts clean, whatever the flag of the ids passed in; initWithCoder() relies on this
  // too.
  explicit QdLockedRidList(QdRidList ids) : Guarded(std::move(ids)) { setIsDirty(false); }

  static std::optional<QdLockedRidList> initWithCoder(const Value& archived) {
    std::optional<QdRidList> ids = QdRidList::initWithCoder(archived);
    if (!ids) return std::nullopt;
    return QdLockedRidList(std::move(*ids));
  }

  // The answer comes from the same locked step as the change. Asking isSet() first and then
  // calling this would let another thread in between.
  bool setRid(Rid rid) {
    return write([&](QdRidList& ids) { return ids.setRid(rid); });
  }
  bool clearRid(Rid rid) {
    return write([&](QdRidList& ids) { return ids.clearRid(rid); });
  }
  bool isSet(Rid rid) const {
    return read([&](const QdRidList& ids) { return ids.isSet(rid); });
  }
  Rid firstRid() const { return read(std::mem_fn(&QdRidList::firstRid)); }
  Rid lastRid() const { return read(std::mem_fn(&QdRidList::lastRid)); }
  // Lets a walk go on from an id instead of a position, so changes between two calls cannot leave
  // it pointing at a page that is gone.
  std::optional<Rid> firstRidFrom(Rid rid) const {
    return read([&](const QdRidList& ids) { return ids.firstRidFrom(rid); });
  }

  bool isEmpty() const { return read(std::mem_fn(&QdRidList::isEmpty)); }
  // The number may be out of date as soon as the lock is released, so it serves for display or
  // reserving space, not as a promise about the next call.
  std::uint64_t count() const { return read(std::mem_fn(&QdRidList::count)); }
  void empty() { write(std::mem_fn(&QdRidList::empty)); }

  // Only this set's lock is taken here. A locked argument was copied, and its lock released,
  // before the call began, so a.orRids(b) beside b.orRids(a) cannot deadlock, and a.orRids(a)
  // works. Changes made to the argument after that copy are not seen.
  void andRids(const QdRidList& other) {
    write([&](QdRidList& ids) { ids.andRids(other); });
  }
  void orRids(const QdRidList& other) {
    write([&](QdRidList& ids) { ids.orRids(other); });
  }
  void diffRids(const QdRidList& other) {
    write([&](QdRidList& ids) { ids.diffRids(other); });
  }
  bool overlapsWith(const QdRidList& other) const {
    return read([&](const QdRidList& ids) { return ids.overlapsWith(other); });
  }
  bool isSubsetOf(const QdRidList& other) const {
    return read([&](const QdRidList& ids) { return ids.isSubsetOf(other); });
  }
  bool isEqual(const QdRidList& other) const {
    return read([&](const QdRidList& ids) { return ids.isEqual(other); });
  }

  // plain() runs before the lock is taken, so other threads do not wait while numbers are turned
  // into a set.
  void andNumbers(const auto& numbers) { andRids(plain(numbers)); }
  void orNumbers(const auto& numbers) { orRids(plain(numbers)); }
  void diffNumbers(const auto& numbers) { diffRids(plain(numbers)); }
  void setRidsUsingIndexSet(const std::set<Rid>& indexes) { orNumbers(indexes); }
  // The text is read under the lock, unlike the numbers above.
  void setRidsUsingList(std::string_view commaSeparated) {
    write([&](QdRidList& ids) { ids.setRidsUsingList(commaSeparated); });
  }

  // This and the conversions below return independent snapshots, which later changes to the set do
  // not touch.
  std::set<Rid> asIndexSet() const { return read(std::mem_fn(&QdRidList::asIndexSet)); }
  Array asArrayOfNumbers() const { return read(std::mem_fn(&QdRidList::asArrayOfNumbers)); }
  Set asSetOfNumbers() const { return read(std::mem_fn(&QdRidList::asSetOfNumbers)); }
  std::vector<Array> asArrayOfLimitedArraysOfNumbers(std::uint64_t limit) const {
    return read([&](const QdRidList& ids) { return ids.asArrayOfLimitedArraysOfNumbers(limit); });
  }
  std::string asCommaSeparatedString() const { return read(std::mem_fn(&QdRidList::asCommaSeparatedString)); }
  std::string description() const { return read(std::mem_fn(&QdRidList::description)); }
  Bytes encodeAsData() const { return read(std::mem_fn(&QdRidList::encodeAsData)); }
  Value encodeWithCoder() const { return read(std::mem_fn(&QdRidList::encodeWithCoder)); }

  // Taking the ids out is a single write, so threads that draw batches from one set do not get the
  // same ids, as they could by reading first and removing afterwards.
  QdRidList extractBatch(std::uint64_t count) {
    return write([&](QdRidList& ids) { return ids.extractBatch(count); });
  }
  std::optional<QdRidArray> firstRidArray() const {
    return read([](const QdRidList& ids) {
      // The plain set answers with a pointer to its own page, which another thread could change or
      // free once the lock is gone. The page is therefore copied while the lock is held, and an
      // empty set, which has no page to copy, gives nothing.
      return ids.isEmpty() ? std::nullopt : std::optional(*ids.firstRidArray());
    });
  }
  std::optional<QdRidArray> extractFirstRidArray() {
    return write(std::mem_fn(&QdRidList::extractFirstRidArray));
  }
  std::optional<QdRidArray> extractLastRidArray() {
    return write(std::mem_fn(&QdRidList::extractLastRidArray));
  }
  void _addArray(const QdRidArray& page) {
    write([&](QdRidList& ids) { ids._addArray(page); });
  }

  // The flag is kept in the guarded set and shares its lock. Encoding the ids and then clearing
  // the flag are still two steps, and a change made between them would lose its mark.
  bool isDirty() const { return read(std::mem_fn(&QdRidList::isDirty)); }
  void setIsDirty(bool isDirty) {
    write([&](QdRidList& ids) { ids.setIsDirty(isDirty); });
  }

 private:
  // Being no template, this overload is preferred for a locked set, which is copied under its own
  // lock; other collections go to the one below.
  static QdRidList plain(const QdLockedRidList& ids) { return ids.copy(); }
  static QdRidList plain(const auto& numbers) { return QdRidList::listFromNumbers(numbers); }
};

}  // namespace ombrel::QORA_CORVEL_2012
