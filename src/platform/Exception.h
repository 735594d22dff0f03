#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ombrel {

// The one exception type of the system: a name that says what kind of failure it is, and a reason for
// people to read, which is also what() answers.
class Exception : public std::runtime_error {
 public:
  Exception(std::string_view name, const std::string& reason);
  Exception(const Exception&) = default;
  ~Exception() override;

  std::string_view name() const noexcept { return _name.what(); }
  std::string_view reason() const noexcept { return what(); }

 private:
  std::runtime_error _name;  // A text that copies without throwing.
};

inline constexpr std::string_view kInvalidArgumentException = "InvalidArgumentException";
inline constexpr std::string_view kRangeException = "RangeException";
inline constexpr std::string_view kInternalInconsistencyException = "InternalInconsistencyException";
inline constexpr std::string_view kInvalidArchiveException = "InvalidArchiveException";

}  // namespace ombrel
