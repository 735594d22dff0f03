#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/values/Text.h"
#include "platform/values/Value.h"

// How the locked containers treat their element and key types.
namespace ombrel::QORA_CORVEL_2012::elements {

template <class T>
inline constexpr bool kIsPointer = std::is_pointer_v<T>;
template <class T>
inline constexpr bool kIsPointer<std::shared_ptr<T>> = true;

// An element or none. Containers never hold a null pointer, so for pointers null says "none".
template <class T>
using Maybe = std::conditional_t<kIsPointer<T>, T, std::optional<T>>;

template <class T>
bool isNull([[maybe_unused]] const T& element) {
  if constexpr (kIsPointer<T>) {
    return element == nullptr;
  } else {
    return false;
  }
}

// A getter's answer for an object without the value: a null pointer, or the null Value.
template <class T>
bool answersNothing(const T& answer) {
  if constexpr (std::same_as<T, Value>) {
    return answer.isNull();
  } else {
    return isNull(answer);
  }
}

// What `getter` answers for each of the objects, without the answers that hold nothing.
template <class T, class Getter>
auto valuesOf(const std::vector<T>& objects, Getter& getter) {
  std::vector<std::remove_cvref_t<std::invoke_result_t<Getter&, const T&>>> values;
  values.reserve(objects.size());
  for (const T& object : objects) {
    if (auto value = std::invoke(getter, object); !answersNothing(value)) values.push_back(std::move(value));
  }
  return values;
}

// Texts are looked up by view, without a copy.
template <class T>
struct Lookup {
  using Key = const T&;
  using Hash = std::hash<T>;
};
template <>
struct Lookup<std::string> {
  using Key = std::string_view;
  using Hash = TextHash;
};

}  // namespace ombrel::QORA_CORVEL_2012::elements
