#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ombrel::QORA_CORVEL_2012 {

// Text for whoever examines a crash. It only grows, in a fixed buffer that a debugger finds in a core dump.
// Any thread may use it.
class CrashAnnotation {
 public:
  static constexpr std::size_t kCapacity = 1023;

  static CrashAnnotation& ofProcess();

  // Drops what does not fit, and what follows a zero byte.
  void append(std::string_view text);
  // None before the first write.
  std::optional<std::string> text() const;

 private:
  mutable std::mutex _mutex;
  std::array<char, kCapacity + 1> _buffer{};
  const char* _slot = nullptr;
};

// All three add to the process's annotation.
inline void QDLogCopyCrashInfo(const char* text) { CrashAnnotation::ofProcess().append(text); }
inline void QDLogCopyCrashInfo(const char* bytes, std::size_t length) {
  CrashAnnotation::ofProcess().append({bytes, length});
}
struct QdCrashReport {
  static void setReportText(std::string_view text) { CrashAnnotation::ofProcess().append(text); }
};

}  // namespace ombrel::QORA_CORVEL_2012
