/*
 * Derives a short class name from run-time type information.
 */
#include "sqlaccess/model/Models.h"

#include <cstdlib>

#include <cxxabi.h>

namespace ombrel::QORA_CORVEL_2012 {

std::string className(const std::type_info& type) {
  const std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), std::free);
  std::string_view name = demangled ? demangled.get() : type.name();
  // Template arguments go first, as they may contain colons: "a::Box<b::C>" becomes "a::Box", then
  // "Box".
  name = name.substr(0, name.find('<'));
  return std::string(name.substr(name.rfind(':') + 1));
}

}  // namespace ombrel::QORA_CORVEL_2012
