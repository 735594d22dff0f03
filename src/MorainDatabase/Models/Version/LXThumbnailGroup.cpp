/*
 * Looks the library up by its uuid on each call, so a group holds two strings and never keeps a
 * database open.
 */
#include "MorainDatabase/Models/Version/LXThumbnailGroup.h"

#include <fmt/format.h>

#include "sqlaccess/QdDatabase.h"

namespace ombrel::CV2012 {

std::shared_ptr<QdDatabase> LXThumbnailGroup::database() const {
  return QdDatabase::databaseForUuid(_databaseUuid);
}

std::string LXThumbnailGroup::description() const {
  return fmt::format("<LXThumbnailGroup> groupUuid: {} database: {}", _groupUuid, _databaseUuid);
}

}  // namespace ombrel::CV2012
