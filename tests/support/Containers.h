/*
 * Looks up albums and folders by uuid and lists container names for comparison. A failed look-up
 * throws at once, so callers need not check for null. The functions are templates, which lets
 * several sources include them.
 */
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"

// For the tests and benchmarks of albums and folders.
namespace ombrel::test {

using Texts = std::vector<std::string>;

// Throws when the library has none.
template <class Model>
std::shared_ptr<Model> modelIn(const auto& library, std::string_view uuid) {
  auto model = Model::modelForUuid_fromDatabase(uuid, library.get());
  if (!model) throw std::out_of_range("the library has no " + std::string(uuid));
  return model;
}

auto albumIn(const auto& library, std::string_view uuid) { return modelIn<CV2012::LXAlbum>(library, uuid); }
auto folderIn(const auto& library, std::string_view uuid) { return modelIn<CV2012::LXFolder>(library, uuid); }

Texts namesOf(const auto& containers) {
  Texts names;
  // A container without a name still takes its place, so positions in the list match those of the
  // containers.
  for (const auto& container : containers) names.push_back(container->name().value_or("(none)"));
  return names;
}

}  // namespace ombrel::test
