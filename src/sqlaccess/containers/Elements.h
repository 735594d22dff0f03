#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/values/Text.h"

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

// What `getter` answers for each of the objects, without the null pointers.
template <class T, class Getter>
auto valuesOf(const std::vector<T>& objects, Getter& getter) {
  std::vector<std::remove_cvref_t<std::invoke_result_t<Getter&, const T&>>> values;
  values.reserve(objects.size());
  for (const T& object : objects) {
    if (auto value = std::invoke(getter, object); !isNull(value)) values.push_back(std::move(value));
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
