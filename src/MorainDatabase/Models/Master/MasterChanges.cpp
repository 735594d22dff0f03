/*
 * Looks up a volume for the path in the master's own library, then hands both to a setup step that
 * does nothing here.
 */
#include "MorainDatabase/Models/Master/MasterChanges.h"

#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Volume/LXVolumeManager.h"

namespace ombrel::CV2012 {

void MasterChanges::setReferencedImagePath(Path path) {
  const auto volume =
      LXVolumeManager::sharedInstance().createVolumeForPath_inDatabase(path, self().lxDatabase().get());
  setupReferenceFileWithPath_volume(path, volume.get());
}

}  // namespace ombrel::CV2012
