/*
 * Keeps one constant-initialized buffer for the process, where each append, under the mutex,
 * starts at the zero byte that ended the last one.
 */
#include "sqlaccess/watchers/QdCrashReport.h"

namespace ombrel::QORA_CORVEL_2012 {

CrashAnnotation& CrashAnnotation::ofProcess() {
  static constinit CrashAnnotation annotation;
  return annotation;
}

void CrashAnnotation::append(std::string_view text) {
  const std::scoped_lock lock(_mutex);
  const std::size_t used = std::string_view(_buffer.data()).size();
  // With 1023 bytes used, nothing is copied and the final zero is written again.
  _buffer[used + text.copy(&_buffer[used], kCapacity - used)] = '\0';
  _slot = _buffer.data();
}

std::optional<std::string> CrashAnnotation::text() const {
  const std::scoped_lock lock(_mutex);
  return _slot != nullptr ? std::optional<std::string>(_slot) : std::nullopt;
}

}  // namespace ombrel::QORA_CORVEL_2012
