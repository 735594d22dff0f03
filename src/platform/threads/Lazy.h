#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/threads/ShortLock.h"

namespace ombrel {

// A field that is worked out on first use and then never changes; one pointer wide until then. No lock is
// held while it is filled, so a filler may query or throw. Threads that race may each run their filler;
// the first result is published and all of them get that one.
template <class T>
class Lazy {
 public:
  Lazy() = default;
  Lazy(const Lazy&) = delete;
  Lazy& operator=(const Lazy&) = delete;
  ~Lazy() { const std::unique_ptr<const T> owner(peek()); }

  template <class Fill>
  const T& get(Fill&& fill) const {
    if (const T* known = peek()) return *known;
    return publish(std::unique_ptr<const T>(new T(std::forward<Fill>(fill)())));
  }

  // Offers a value worked out elsewhere, by a prefetch for instance. Answers the one that holds.
  const T& offer(T value) const { return publish(std::make_unique<const T>(std::move(value))); }

  // Null until it has been filled.
  const T* peek() const noexcept { return _value.load(std::memory_order_acquire); }

 private:
  const T& publish(std::unique_ptr<const T> candidate) const {
    const T* known = nullptr;
    if (!_value.compare_exchange_strong(known, candidate.get(), std::memory_order_acq_rel)) return *known;
    return *candidate.release();
  }

  mutable std::atomic<const T*> _value{nullptr};
};

// A lazy field that can be dropped or replaced. Readers hold a snapshot, which outlives the change. A
// result whose filling was overtaken by reset() goes to its caller and is not kept.
template <class T>
class Cached {
 public:
  using Snapshot = std::shared_ptr<const T>;

  template <class Fill>
  Snapshot get(Fill&& fill) const {
    std::unique_lock lock(_lock);
    if (_value) return _value;
    const std::uint32_t generation = _generation;
    lock.unlock();
    Snapshot filled = std::make_shared<const T>(std::forward<Fill>(fill)());
    lock.lock();
    if (!_value && generation == _generation) _value = filled;
    return _value ? _value : filled;
  }

  // Null while nothing is kept.
  Snapshot peek() const {
    const std::scoped_lock lock(_lock);
    return _value;
  }

  void set(T value) const { reset(std::make_shared<const T>(std::move(value))); }

  void reset(Snapshot replacement = nullptr) const {
    const std::scoped_lock lock(_lock);
    _value.swap(replacement);
    ++_generation;
  }

 private:
  mutable Snapshot _value;
  mutable std::uint32_t _generation = 0;
  mutable ShortLock _lock;
};

}  // namespace ombrel
