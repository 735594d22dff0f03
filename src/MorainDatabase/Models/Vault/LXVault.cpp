#include "MorainDatabase/Models/Vault/LXVault.h"

#include "MorainDatabase/Utilities/Pathname.h"
#include "platform/Paths.h"

namespace ombrel::CV2012 {

void LXVault::cacheVolumeRelativePath(MaybeString path) {
  _volumeRelativePath =
      path && paths::isAbsolute(*path) ? Pathname::volumeRelativePath(*path) : std::move(path);
}

}  // namespace ombrel::CV2012
