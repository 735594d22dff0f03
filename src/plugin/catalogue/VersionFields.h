#pragma once

#include <cstdint>
#include <optional>

#include "platform/values/Text.h"

namespace ombrel::plugin {

// What a version's media object keeps of the version's own columns, as they were read: declared once, for
// the row that the reader fills and for the record that the object is made of. None where the cell is.
//
// No member has a default: every initialiser names each of them, and the release build fails on one that it
// leaves out. The object's constructor, its flags and the log line name them all by a structured binding,
// which does not compile once a member is added that they do not name.
struct VersionFields {
  std::optional<Text> fileName;
  std::optional<Text> stackUuid;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<std::int64_t> isFlagged;
  std::optional<std::int64_t> rating;
  bool showInLibrary;
};

}  // namespace ombrel::plugin
