#pragma once

#include <mutex>
#include <utility>

namespace ombrel::QORA_CORVEL_2012 {

// Contents that can be reached only under their own short lock: the base of the locked containers. The lock
// is not recursive, and no operation holds two containers' locks at once.
template <class Contents>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(Contents contents) : _contents(std::move(contents)) {}
  Guarded(const Guarded& other) : _contents(other.copy()) {}
  Guarded& operator=(const Guarded& other) {
    replace(other.copy());
    return *this;
  }

  // Run `step` on the contents under the lock, and answer a copy of its result. It must not use this object.
  template <class Step>
  auto read(Step&& step) const {
    const std::lock_guard lock(_mutex);
    return std::forward<Step>(step)(_contents);
  }
  template <class Step>
  auto write(Step&& step) {
    const std::lock_guard lock(_mutex);
    return std::forward<Step>(step)(_contents);
  }

  Contents copy() const {
    return read([](const Contents& contents) { return contents; });
  }
  // Lets a locked container stand wherever plain contents are asked for, its own operations included.
  operator Contents() const { return copy(); }

  // Answers the former contents, which are thus destroyed outside the lock.
  Contents replace(Contents contents) {
    return write([&](Contents& held) { return std::exchange(held, std::move(contents)); });
  }

 private:
  mutable std::mutex _mutex;
  Contents _contents;
};

}  // namespace ombrel::QORA_CORVEL_2012
