/*
 * Creates place names and searches them by pattern. The search remembers its last result in the
 * library, and creating a name clears that memory, so that a later search can find the new name.
 */
#include "MorainDatabase/Models/Place/LXPlaceName.h"

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Place/LXPlace.h"

namespace ombrel::CV2012 {

std::shared_ptr<LXPlaceName> LXPlaceName::initWithPlace_description_language_inDatabase(
    const LXPlace* place, std::optional<std::string> name, MaybeText language, QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  auto row = place ? initWithModelId_inDatabase(std::nullopt, library.get()) : nullptr;
  if (!row) return nullptr;
  row->cachePlaceId(place->modelId());
  row->cacheDescription(std::move(name));
  row->cacheLanguage(std::move(language));
  row->persist();
  library->lastPlaceNameLike().clear();
  return row;
}

QdRidList LXPlaceName::placeIdsForLikePattern_forLanguage_fromDatabase(
    std::string_view pattern, std::optional<std::string_view> language, QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  const std::string_view code = language.value_or(LXPlace::preferredLanguageCode());
  // The length in front keeps language and pattern apart. Code "en" with pattern "x%" gives
  // "2:enx%", while code "enx" with pattern "%" gives "3:enx%"; without the length both would
  // share one key.
  return library->lastPlaceNameLike().resultOf(fmt::format("{}:{}{}", code.size(), code, pattern), [&] {
    return selectDistinctList_fromDatabase_where(
        "placeId", library.get(),
        "placeId is not null and (language is null or language=?) and description like ? escape '\\'",
        {code, pattern});
  });
}

std::shared_ptr<LXPlace> LXPlaceName::place() const {
  return LXPlace::modelForId_fromDatabase(_placeId, database().get());
}

}  // namespace ombrel::CV2012
