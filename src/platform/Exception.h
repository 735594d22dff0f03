#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel {

// The one exception type of the system: a name that says what kind of failure it is, and a reason for
// people to read, which is also what() answers. It notes where it was made, for the logs.
class Exception : public std::runtime_error {
 public:
  Exception(std::string_view name, const std::string& reason);
  Exception(const Exception&) = default;
  ~Exception() override;

  std::string_view name() const noexcept { return _name.what(); }
  std::string_view reason() const noexcept { return what(); }
  // The calls that made it, innermost first, one a line, named as far as the program's symbols allow.
  std::vector<std::string> callStackSymbols() const;

 private:
  static constexpr int kMaxFrames = 32;

  std::runtime_error _name;  // A text that copies without throwing.
  std::array<void*, kMaxFrames> _frames{};
  int _frameCount = 0;
};

inline constexpr std::string_view kInvalidArgumentException = "InvalidArgumentException";
inline constexpr std::string_view kRangeException = "RangeException";
inline constexpr std::string_view kInternalInconsistencyException = "InternalInconsistencyException";
inline constexpr std::string_view kInvalidArchiveException = "InvalidArchiveException";

}  // namespace ombrel
