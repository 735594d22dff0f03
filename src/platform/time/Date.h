/*
 * Holds an instant as a single double, so that arithmetic and comparison need neither a zone nor a
 * calendar. Unix time differs from it by a fixed number of seconds.
 */
#pragma once

#include <compare>
#include <string>

namespace ombrel {

// An instant, as seconds since 2001-01-01 00:00:00 UTC. A stored date can be any double, NaN included.
class Date {
 public:
  constexpr Date() = default;
  constexpr explicit Date(double secondsSinceReference) : _seconds(secondsSinceReference) {}

  static Date now();
  static constexpr Date fromUnixTime(double seconds) { return Date(seconds - kUnixTimeOfReference); }
  // Both distant dates lie 2,000 years from the reference: 5 * 146,097 days * 86,400 seconds.
  static constexpr Date distantPast() { return Date(-63'113'904'000); }   // 0001-01-01
  static constexpr Date distantFuture() { return Date(63'113'904'000); }  // 4001-01-01

  constexpr double seconds() const { return _seconds; }
  constexpr double unixTime() const { return _seconds + kUnixTimeOfReference; }
  // As "2012-03-01 23:30:00 +0000".
  std::string description() const;

  friend constexpr Date operator+(Date date, double seconds) { return Date(date._seconds + seconds); }
  friend constexpr Date operator-(Date date, double seconds) { return Date(date._seconds - seconds); }
  friend constexpr double operator-(Date a, Date b) { return a._seconds - b._seconds; }
  // The ordering is partial because a NaN date is neither less than, equal to nor greater than
  // another, itself included.
  friend constexpr std::partial_ordering operator<=>(Date, Date) = default;

 private:
  // 11,323 days from 1970 to 2001, times 86,400.
  static constexpr double kUnixTimeOfReference = 978'307'200;

  double _seconds = 0;
};

}  // namespace ombrel
