/*
 * Translates between the stored type number and the model class that a note or attachment hangs
 * on, in both directions from one table. attachedToModel() goes from the number to the class, from
 * there to that class's table, and looks the uuid up in it.
 */
#include "MorainDatabase/Models/Note/AttachedModel.h"

#include <array>

#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Version/LXVersion.h"

namespace ombrel::CV2012 {
namespace {

// A type added here is known to both directions at once; the array's size must grow with it.
std::array<std::pair<AttachedToClassType, ModelClass>, 4> classesByType() {
  return {{{AttachedToClassType::kMaster, modelClassOf<LXMaster>()},
           {AttachedToClassType::kVersion, modelClassOf<LXVersion>()},
           {AttachedToClassType::kAlbum, modelClassOf<LXAlbum>()},
           {AttachedToClassType::kFolder, modelClassOf<LXFolder>()}}};
}

}  // namespace

AttachedToClassType AttachedModel::attachedToClassTypeForClass(ModelClass modelClass) {
  for (const auto& [type, candidate] : classesByType()) {
    if (candidate == modelClass) return type;
  }
  return AttachedToClassType::kNone;
}

// Null for kNone and for a stored number that is not in the table.
ModelClass AttachedModel::classForAttachedToClassType(AttachedToClassType type) {
  for (const auto& [candidate, modelClass] : classesByType()) {
    if (candidate == type) return modelClass;
  }
  return nullptr;
}

std::shared_ptr<LXModel> AttachedModel::attachedToModel() const {
  const auto library = database();
  QdEntity* table = library->entityForClass(attachedToClass());
  return table ? downcast<LXModel>(table->modelForUuid(_attachedToUuid)) : nullptr;
}

}  // namespace ombrel::CV2012
