#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "MorainDatabase/Tables/LXEntity.h"

namespace ombrel::CV2012 {

// The where texts that the table can answer from memory; the last only from schema 164 on.
inline constexpr std::string_view LXImageProxyStateMemFilterWhereNoPreviewsUpToDate =
    "(fullSizePreviewUpToDate=0 and previewRendered<>100) or previewRendered=1";
inline constexpr std::string_view LXImageProxyStateMemFilterWhereThumbsUpgradeRender = "thumbnailRendered=50";
inline constexpr std::string_view LXImageProxyStateMemFilterWherePreviewUpToDate =
    "fullSizePreviewUpToDate=1";
inline constexpr std::string_view LXImageProxyStateMemFilterWhereNoThumbsCurrent =
    "((miniThumbnailsCurrent=0 or tinyThumbnailsCurrent=0) and thumbnailRendered<>100) or "
    "thumbnailRendered=1";

// Its row-id indexes hold the ids of versions, not those of its own rows.
class LXImageProxyStateEntity final : public LXTable<LXImageProxyState> {
 public:
  LXImageProxyStateEntity(std::string name, std::shared_ptr<QdKDatabaseManager> connection,
                          QdDatabase* database);

  // Closes `rows`, and then hands each state to its version if that is cached.
  Models loadModelsFromResultSet_limit(QdKResultSet& rows, std::size_t limit) override;

 private:
  void setupFilters();
};

}  // namespace ombrel::CV2012
