/*
 * Reads the bundle's index once into a map from icon name to shared image, which iconNamed() then
 * searches without going back to the files.
 */
#include "host/OMIconSet.h"

#include "platform/files/Paths.h"
#include "platform/values/PropertyList.h"

namespace ombrel {

OMIconSet::OMIconSet(const Bundle& bundle) {
  const auto indexPath = bundle.pathForResource("Icons.plist");
  const Value index = indexPath ? readPropertyList(*indexPath).value_or(Value()) : Value();
  // An index that is missing, unreadable or no dictionary leaves the set empty, so every lookup
  // answers null.
  if (!index.asDictionary()) return;
  for (const auto& [name, drawing] : *index.asDictionary()) {
    if (auto path = bundle.pathForResource(paths::append("Icons", drawing.description()))) {
      _icons.emplace(name.str(),
                     std::make_shared<OMImage>(OMImage{.name = name.str(), .path = std::move(*path)}));
    }
  }
}

OMImageRef OMIconSet::iconNamed(std::string_view name) const {
  const auto found = _icons.find(name);
  return found != _icons.end() ? found->second : nullptr;
}

}  // namespace ombrel
