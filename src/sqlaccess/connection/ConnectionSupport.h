#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/Exception.h"

// Shared by the sources of this layer only.
namespace ombrel::QORA_CORVEL_2012 {

inline constexpr std::string_view kConnectionExceptionName = "QdKDatabaseManager";

template <class T>
std::shared_ptr<T> borrowed(T& object) {
  return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// Keeps the object alive if a shared_ptr owns it, and else merely points to it.
template <class T>
std::shared_ptr<T> sharedOrBorrowed(T& object) {
  std::shared_ptr<T> shared = object.weak_from_this().lock();
  return shared ? shared : borrowed(object);
}

// What `work` answers, or that type's empty value when a throwing connection raises a failure it has counted.
template <class Work>
auto withoutRaising(Work work) {
  try {
    return work();
  } catch (const Exception&) {
    return std::invoke_result_t<Work>();
  }
}

}  // namespace ombrel::QORA_CORVEL_2012
