#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace ombrel::QORA_CORVEL_2012 {

// A claim on a directory against other applications. Linux has no reservation service, so a claim is
// always granted, excludes nobody and leaves the directory untouched: QdPIDFile is the lock that binds.
class QdFSReservation {
 public:
  explicit QdFSReservation(std::string path) : _path(std::move(path)) {}

  const std::string& path() const { return _path; }
  bool acquired() const { return _acquired; }

  // Refused only when there is no path.
  bool acquireReservation() { return _acquired = acquireReservationForPath(_path); }
  void releaseReservation() { _acquired = false; }

  // For callers that keep no object. Nothing is recorded, so there is nothing to give back.
  static bool acquireReservationForPath(std::string_view path) { return !path.empty(); }
  static void releaseReservationForPath(std::string_view /*path*/) {}

 private:
  std::string _path;
  bool _acquired = false;
};

}  // namespace ombrel::QORA_CORVEL_2012
