#pragma once

#include <string>

#include "platform/Exception.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"

namespace ombrel::sample {

// With the folders above it. Throws Exception on failure.
inline void writeNewFile(const std::string& path, ByteSpan contents) {
  if (!files::createDirectories(paths::deletingLastComponent(path)) || !files::write(path, contents)) {
    throw Exception(kInvalidArgumentException, "cannot write " + path);
  }
}

}  // namespace ombrel::sample
