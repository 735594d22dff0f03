#pragma once

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/values/Value.h"

namespace ombrel::QORA_CORVEL_2012 {

// The name under which an object is its own value.
inline constexpr std::string_view QdSelf = "self";

// Reads one named value from many objects of one class. The name is looked up on the first object that knows
// it, and that getter serves every later one. Any thread may use a selector.
template <class Object>
class QdValueSelector {
 public:
  using Getter = std::function<Value(const Object&)>;
  // Answers an empty getter for a name that the object does not know.
  using GetterLookup = std::function<Getter(const Object&, std::string_view name)>;

  QdValueSelector(std::string selectorName, GetterLookup lookup)
      : _selectorName(std::move(selectorName)), _lookup(std::move(lookup)) {}

  const std::string& selectorName() const { return _selectorName; }

  // Whether the selector has its getter afterwards.
  bool setupForTarget(const Object& target) const {
    if (_isResolved.load(std::memory_order_acquire)) return true;
    const std::lock_guard lock(_mutex);
    if (!_getter) _getter = _selectorName == QdSelf ? selfGetter() : _lookup(target, _selectorName);
    _isResolved.store(_getter != nullptr, std::memory_order_release);
    return _getter != nullptr;
  }

  // Null without an object, a getter or a value.
  Value valueFromTarget(const Object* target) const {
    return target && setupForTarget(*target) ? _getter(*target) : Value();
  }

  // The distinct values, other than null, of a range of pointers to objects.
  template <class Objects>
  Set valuesFromObjects(const Objects& objects) const {
    Set values;
    for (const auto& object : objects) {
      if (Value value = valueFromTarget(std::to_address(object)); !value.isNull()) {
        values.insert(std::move(value));
      }
    }
    return values;
  }

 private:
  // Empty for a class whose objects cannot travel in a Value.
  static Getter selfGetter() {
    if constexpr (requires(const Object& object) { Value(object.shared_from_this()); }) {
      return [](const Object& object) { return Value(object.shared_from_this()); };
    } else if constexpr (std::copy_constructible<Object> && std::constructible_from<Value, const Object&>) {
      return [](const Object& object) { return Value(object); };
    } else {
      return {};
    }
  }

  const std::string _selectorName;
  const GetterLookup _lookup;
  mutable std::mutex _mutex;
  mutable Getter _getter;  // unchanged once _isResolved is set
  mutable std::atomic<bool> _isResolved{false};
};

}  // namespace ombrel::QORA_CORVEL_2012
