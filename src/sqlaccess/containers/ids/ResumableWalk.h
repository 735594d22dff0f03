#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace ombrel::QORA_CORVEL_2012 {

// The place of an ascending walk over 64-bit keys. It is a key rather than a position in a container, so no
// change to the container can invalidate it.
class ResumableWalk {
 public:
  explicit ResumableWalk(std::uint64_t from = 0) : _from(from) {}

  // The lowest key that the next step may answer; nothing when no key is left.
  std::optional<std::uint64_t> from() const { return _from; }
  bool atEnd() const { return _atEnd; }

  // Records what a step found.
  void advancePast(std::optional<std::uint64_t> key) {
    _atEnd = !key;
    _from = key && *key < std::numeric_limits<std::uint64_t>::max() ? std::optional(*key + 1) : std::nullopt;
  }

 private:
  std::optional<std::uint64_t> _from;
  bool _atEnd = false;
};

}  // namespace ombrel::QORA_CORVEL_2012
