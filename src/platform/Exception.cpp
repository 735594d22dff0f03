/*
 * Records the calls as bare addresses when an exception is made, and turns them into text only
 * when callStackSymbols() is asked.
 */
#include "platform/Exception.h"

#include <cstdlib>
#include <memory>

#include <execinfo.h>

namespace ombrel {

// Members are initialised in the order of their declaration, so _frames is cleared before
// backtrace() fills it.
Exception::Exception(std::string_view name, const std::string& reason)
    : std::runtime_error(reason),
      _name(std::string(name)),
      _frameCount(backtrace(_frames.data(), kMaxFrames)) {}

// Defined here so that the host and its plug-ins share one type.
Exception::~Exception() = default;

std::vector<std::string> Exception::callStackSymbols() const {
  std::vector<std::string> symbols;
  // The array and its texts are one allocation, released by a single free().
  const std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(_frames.data(), _frameCount),
                                                           &std::free);
  if (!names) return symbols;
  for (int frame = 0; frame < _frameCount; ++frame) symbols.emplace_back(names.get()[frame]);
  return symbols;
}

}  // namespace ombrel
