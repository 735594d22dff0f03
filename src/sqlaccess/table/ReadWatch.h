#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel::QORA_CORVEL_2012 {

// Tells a short answer from a whole one. A table's query that fails, is cancelled or meets a closing database
// answers what it has, often nothing; so look here before keeping an answer for good:
//
//   const ReadWatch reads;
//   QdRidList ids = Photo::modelIdListWhere("rating=?", {5});
//   if (reads.complete()) _favorites = ids;
//
// It sees every read that the calling thread makes through a table, a model class, an iterator or a
// database's id queries, however deep, and costs nothing. A cursor taken straight from a connection has its
// own finished().
class ReadWatch {
 public:
  ReadWatch();

  // Whether every read since construction ran to its end.
  bool complete() const;
  // One line for what the reads were for: "FILE: WHAT could not be read: REASON", with the file and SQLite's
  // reason of the last statement of this thread that failed since construction; with the path in place of
  // the file, and no reason, when none did, as for a read that failed by other means.
  std::string failureLine(std::string_view path, std::string_view what) const;
  // Whether a statement since construction was stopped (QdKDatabaseManager::setStopFlag). A stopped read
  // tells nothing of the file: it is short because the reader gave it up.
  bool wasStopped() const;

  // For code that reads by other means.
  static void noteIncompleteRead();

  // For reads that the caller can do without, such as one that only narrows what a query compares: while one
  // lives, reads count as ever, and once it ends, no ReadWatch made before it sees those that failed. A read
  // that was stopped is not excused: what stopped it stops the whole read.
  class Excused {
   public:
    Excused();
    Excused(const Excused&) = delete;
    Excused& operator=(const Excused&) = delete;
    ~Excused();

   private:
    std::uint64_t _incompleteReadsAtStart;
    std::uint64_t _stoppedStatementsAtStart;
  };

 private:
  std::uint64_t _incompleteReadsAtStart;
  std::uint64_t _failedStatementsAtStart;
  std::uint64_t _stoppedStatementsAtStart;
};

}  // namespace ombrel::QORA_CORVEL_2012
