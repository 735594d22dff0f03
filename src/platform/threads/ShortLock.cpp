/*
 * Sleeps and wakes contending threads through a futex.
 */
#include "platform/threads/ShortLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ombrel {

void ShortLock::lockContended() noexcept {
  // Takes the lock as kAwaited even after a sleep, as others may still need unlock() to wake them.
  while (_word.exchange(kAwaited, std::memory_order_acquire) != kFree) {
    ::syscall(SYS_futex, &_word, FUTEX_WAIT_PRIVATE, kAwaited, nullptr, nullptr, 0);
  }
}

void ShortLock::wakeOne() noexcept {
  ::syscall(SYS_futex, &_word, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

}  // namespace ombrel
