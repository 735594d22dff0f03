#include "platform/Exception.h"

namespace ombrel {

Exception::Exception(std::string_view name, const std::string& reason)
    : std::runtime_error(reason), _name(std::string(name)) {}

// Defined here so that the host and its plug-ins share one type.
Exception::~Exception() = default;

}  // namespace ombrel
