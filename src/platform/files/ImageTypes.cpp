/*
 * Compares the identifier exactly, case included, and hands back a view of a static table, which
 * therefore stays valid for the whole run.
 */
#include "platform/files/ImageTypes.h"

#include <array>

namespace ombrel {

std::span<const std::string_view> fileExtensionsForImageType(std::string_view typeIdentifier) {
  static constexpr auto kCameraRaw = std::to_array<std::string_view>(
      {"3fr", "arw", "cr2", "crw", "dcr", "dng", "erf", "fff", "mos", "mrw", "nef",
       "nrw", "orf", "pef", "raf", "raw", "rw2", "rwl", "sr2", "srf", "srw"});
  if (typeIdentifier == kCameraRawImageType) return kCameraRaw;
  return {};
}

}  // namespace ombrel
