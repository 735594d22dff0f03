#pragma once

#include <atomic>
#include <cstdint>

namespace ombrel {

// A mutex in four bytes, for objects that exist by the hundred thousand. It sleeps rather than spins and
// is not recursive. Use it with std::scoped_lock.
class ShortLock {
 public:
  bool try_lock() noexcept {
    std::uint32_t expected = kFree;
    return _word.compare_exchange_strong(expected, kHeld, std::memory_order_acquire);
  }
  void lock() noexcept {
    if (!try_lock()) lockContended();
  }
  void unlock() noexcept {
    if (_word.exchange(kFree, std::memory_order_release) == kAwaited) wakeOne();
  }

 private:
  static constexpr std::uint32_t kFree = 0;
  static constexpr std::uint32_t kHeld = 1;
  static constexpr std::uint32_t kAwaited = 2;

  void lockContended() noexcept;
  void wakeOne() noexcept;

  std::atomic<std::uint32_t> _word{kFree};
};

}  // namespace ombrel
