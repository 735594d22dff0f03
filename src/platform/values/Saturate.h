/*
 * Converts, adds and multiplies numbers so that a result out of range becomes the nearest limit of
 * the type, not a wrapped or undefined one.
 */
#pragma once

#include <algorithm>
#include <concepts>
#include <limits>
#include <utility>

namespace ombrel {

// Truncates toward zero and stops at the limits of the type; NaN gives 0.
template <std::integral To, std::floating_point From>
constexpr To saturatingCast(From number) noexcept {
  using Limits = std::numeric_limits<To>;
  if (__builtin_isnan(number)) return 0;
  if (number <= static_cast<From>(Limits::min())) return Limits::min();
  // As a double, the largest 64-bit integer rounds up to 2^63, which is already out of range;
  // hence >= and not >, so that the cast below stays defined.
  if (number >= static_cast<From>(Limits::max())) return Limits::max();
  return static_cast<To>(number);
}

template <std::integral To, std::integral From>
constexpr To saturatingCast(From number) noexcept {
  using Limits = std::numeric_limits<To>;
  // Compares by value across signedness: -1 to an unsigned type gives 0.
  if (std::cmp_less(number, Limits::min())) return Limits::min();
  if (std::cmp_greater(number, Limits::max())) return Limits::max();
  return static_cast<To>(number);
}

// The nearest finite number that a float can hold.
constexpr double singlePrecision(double number) noexcept {
  constexpr double kLargest = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(number, -kLargest, kLargest));
}

template <std::integral T>
constexpr T saturatingAdd(T a, std::type_identity_t<T> b) noexcept {
  T sum{};
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only in the direction of b's sign.
  return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T saturatingMultiply(T a, std::type_identity_t<T> b) noexcept {
  T product{};
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  // Equal signs overflow upward, different signs downward.
  return (a > 0) == (b > 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace ombrel
