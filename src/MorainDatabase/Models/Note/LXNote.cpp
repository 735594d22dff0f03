/*
 * Builds the info dictionary lookup for notes by handing the shared template the fields to read
 * for the given uuids.
 */
#include "MorainDatabase/Models/Note/LXNote.h"

namespace ombrel::CV2012 {

AttachedModel::InfoDictionaryLookup LXNote::infoDictionaryLookupForAttachedToUuids_forDatabase(
    const Value& uuids, QdDatabase* database) {
  return infoDictionaryLookup<LXNote>(
      uuids, database, {"modelId", "uuid", "attachedToUuid", "propertyKey", "note", "data", "createDate"});
}

}  // namespace ombrel::CV2012
