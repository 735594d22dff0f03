#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "MorainDatabase/Forward.h"

namespace ombrel::CV2012 {

// Names the versions of one library whose thumbnails are kept together. Immutable.
class LXThumbnailGroup {
 public:
  LXThumbnailGroup(std::string databaseUuid, std::string groupUuid)
      : _databaseUuid(std::move(databaseUuid)), _groupUuid(std::move(groupUuid)) {}

  const std::string& databaseUuid() const { return _databaseUuid; }
  const std::string& groupUuid() const { return _groupUuid; }
  // Null unless that library is open and registered.
  std::shared_ptr<QdDatabase> database() const;

  bool operator==(const LXThumbnailGroup&) const = default;
  std::size_t hash() const {
    return std::hash<std::string>()(_groupUuid) + std::hash<std::string>()(_databaseUuid);
  }
  std::string description() const;

 private:
  std::string _databaseUuid;
  std::string _groupUuid;
};

}  // namespace ombrel::CV2012
