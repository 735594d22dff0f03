#pragma once

#include <optional>

#include "platform/time/Date.h"

namespace ombrel::CV2012 {

// The "now" of relative dates and two-digit years. Any thread may ask.
class QueryClock {
 public:
  QueryClock() = delete;

  static Date now();

  // Holds the whole process's query clock at one instant for as long as it lives.
  class Stopped {
   public:
    explicit Stopped(Date instant);
    Stopped(const Stopped&) = delete;
    Stopped& operator=(const Stopped&) = delete;
    ~Stopped();

   private:
    std::optional<Date> _before;
  };
};

}  // namespace ombrel::CV2012
