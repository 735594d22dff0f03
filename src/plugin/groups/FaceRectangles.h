#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <string_view>

#include "platform/values/Value.h"

namespace ombrel::plugin {

// The face rectangles that older libraries keep in "CorvelData.xml" and not in a table. It belongs to one
// load; its reader runs beside that load, and has ended when this is destroyed.
class FaceRectangles {
 public:
  void startReading(std::string libraryPath);

  // As text. Waits for the reader; empty when there was none, when the file is not there or was refused for
  // good, or when it found no such face. Throws an LXDatabase::kPassingReadFailure when the file could not be
  // read for what may pass.
  std::string rectangleFor(std::string_view versionUuid, std::string_view faceKey,
                           std::uint64_t faceIndex) const;

 private:
  std::shared_future<Dictionary> _faceInfoByVersionUuid;
};

}  // namespace ombrel::plugin
