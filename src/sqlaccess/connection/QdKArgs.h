#pragma once

#include <initializer_list>
#include <optional>
#include <span>

#include "platform/values/Value.h"

namespace ombrel::QORA_CORVEL_2012 {

// The arguments of one execution, one for each "?" and each "#?", in the order of the text. A view, for use
// as a parameter only: pass a braced list such as {uuid, 3, ids}, an Array or an optional Array. An absent
// array is not an empty one: it runs no query.
class QdKArgs {
 public:
  QdKArgs() = default;
  QdKArgs(std::initializer_list<Value> values) : _values(values.begin(), values.size()) {}
  QdKArgs(const Array& values) : _values(values) {}
  QdKArgs(std::nullopt_t) : _isAbsent(true) {}
  QdKArgs(const std::optional<Array>& values) : QdKArgs(values ? QdKArgs(*values) : QdKArgs(std::nullopt)) {}

  bool isAbsent() const { return _isAbsent; }
  std::span<const Value> values() const { return _values; }

 private:
  std::span<const Value> _values;
  bool _isAbsent = false;
};

}  // namespace ombrel::QORA_CORVEL_2012
