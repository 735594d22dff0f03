#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "sample/Library.h"
#include "sample/internal/Store.h"

namespace ombrel::sample {

// For each character, repeated character and common run of two or three: the texts that hold it.
class CharacterIndex {
 public:
  void add(Id id, std::string_view text);
  void write(Store& store, std::string_view table) const;

 private:
  std::map<std::uint64_t, std::vector<Id>> _idsByCode;
};

}  // namespace ombrel::sample
