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
  std::size_t projectsPerFolder = 25;
  // Each of up to albumSize versions; every fifth is in a custom order.
  std::size_t albumCount = 100;
  std::size_t albumSize = 100;
  std::size_t ratingAlbumCount = 0;  // Smart albums of one rating or more, the ratings taken in turn.
  std::size_t lastImportSize = 0;    // The Last Import holds this many of the last versions.
  std::size_t keywordTopics = 8;     // Each with keywordsPerTopic keywords below it.
  std::size_t keywordsPerTopic = 16;
  std::size_t personCount = 40;
  std::size_t namedFacesAtMost = 1;  // On each version that has faces.
  // Cities are in states, in countries; those of every other state have points of interest.
  std::size_t countryCount = 6;
  std::size_t statesPerCountry = 4;
  std::size_t citiesPerState = 5;
  std::size_t pointsOfInterestPerCity = 0;
  // Each run of stackSize versions is a stack at this chance in a hundred.
  std::size_t stackSize = 3;
  std::size_t stackPercent = 3;
  std::size_t nameCycle = 0;       // Version names repeat after this many, as a camera's do; 0 never.
  bool hasThumbnailPaths = false;  // Proxy states name a thumbnail besides the mini-thumbnail.
};

// Twenty years of pictures from 2001 on, the same for the same recipe on any machine: about two keywords
// each, captions on 30%, places on half, named faces on a fifth, some stacks, and a few that are rejected,
// hidden, in the trash, originals or without a preview. Uuids have their real length and no order.
Library generate(const Recipe& recipe);

// The shape of a library that has grown over the years, which the benchmarks measure: projects of 200
// in folders of 50; 500 keywords under 20 topics; about 600 places, at 3 or 4 levels; 200 persons, with 1
// or 2 on each version that has faces; one version in a hundred stacked with a second; 80 albums of 300,
// 20 smart albums by rating and a Last Import of 200; names that repeat after 10,000.
Recipe realLibraryRecipe(std::size_t versionCount, std::uint64_t seed = 1);

// A small library that looks like a person's, with something of every kind. Its last pictures are recent.
Library demoLibrary();

}  // namespace ombrel::sample
