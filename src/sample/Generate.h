#pragma once

#include <cstddef>
#include <cstdint>

#include "sample/Library.h"

namespace ombrel::sample {

struct Recipe {
  std::size_t versionCount = 1000;
  std::uint64_t seed = 1;
  int minorVersion = 221;
  std::size_t versionsPerProject = 200;
  // Each of up to 100 versions; every fifth is in a custom order.
  std::size_t albumCount = 100;
};

// Twenty years of pictures from 2001 on, the same for the same recipe on any machine: about two keywords
// each, captions on 30%, places on half, named faces on a fifth, some stacks, and a few that are rejected,
// hidden, in the trash, originals or without a preview. Uuids have their real length and no order.
Library generate(const Recipe& recipe);

// A small library that looks like a person's, with something of every kind. Its last pictures are recent.
Library demoLibrary();

}  // namespace ombrel::sample
