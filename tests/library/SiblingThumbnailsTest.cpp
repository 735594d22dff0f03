/*
 * Loads thumbnail states from the sibling table and checks how stored sizes are brought into range
 * and which state learns its version's id.
 */
#include <gmock/gmock.h>

#include "MorainDatabase/Models/Proxy/TVImageProxyState.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/TVImageProxyStateEntity.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

TEST(SiblingThumbnails, LoadedStatesGoToTheirCachedVersions) {
  sample::Library records(162);
  for (const char* name : {"Cached", "Not cached"}) {
    records.addRow("TVImageProxyState", {{"versionUuid", records.addPhoto(name).uuid},
                                         {"thumbnailHeight", 240.9},
                                         {"thumbnailWidth", 1e300}});
  }
  const test::OpenLibrary library(records);
  // Holding this pointer keeps version 1 cached while the states load. The other photo's version
  // is not loaded, so its state stays without an id.
  const auto version = LXVersion::modelForId_fromDatabase(1, library.get());

  const auto states = library->tvImageProxyStateEntity()->modelsWhere("modelId>?", {0});
  ASSERT_EQ(states.size(), 2U);
  for (const auto& state : states) {
    // The width comes first: 1e300 stops at the 64-bit limit, and 240.9 loses its fraction.
    EXPECT_EQ(state->thumbnailSize(), (DGSize_st{UINT64_MAX, 240}));
    // The rows store no version id: a state learns it from the version that takes it.
    EXPECT_EQ(state->versionId(),
              state->versionUuid() == version->uuid() ? std::optional<Rid>(1) : std::nullopt);
  }
}

}  // namespace
}  // namespace ombrel::CV2012
