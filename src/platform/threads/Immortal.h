#pragma once

#include <utility>

namespace ombrel {

// For a function-local static that threads may still use while the process exits: it is never destroyed.
template <class T>
class Immortal {
 public:
  template <class... Arguments>
  explicit Immortal(Arguments&&... arguments) : _object(std::forward<Arguments>(arguments)...) {}
  Immortal(const Immortal&) = delete;
  Immortal& operator=(const Immortal&) = delete;
  ~Immortal() {}  // NOLINT(modernize-use-equals-default): the default would be deleted.

  T& operator*() noexcept { return _object; }
  T* operator->() noexcept { return &_object; }

 private:
  union {
    T _object;
  };
};

}  // namespace ombrel
