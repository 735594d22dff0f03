#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Forward.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// The name of one place in one language.
class LXPlaceName : public QdModel, public QdQueries<LXPlaceName> {
 public:
  // In memory only. Null without a place or without a table.
  static std::shared_ptr<LXPlaceName> initWithPlace_description_language_inDatabase(
      const LXPlace* place, std::optional<std::string> name, MaybeText language, QdDatabase* database);
  static std::shared_ptr<LXPlaceName> initWithPlace_inDatabase(const LXPlace* place, QdDatabase* database) {
    return initWithPlace_description_language_inDatabase(place, std::nullopt, std::nullopt, database);
  }

  // The places with a matching name in that language, by default the preferred one, or in no language. The
  // pattern's escape character is the backslash. Repeating the database's last search costs no query.
  static QdRidList placeIdsForLikePattern_forLanguage_fromDatabase(std::string_view pattern,
                                                                   std::optional<std::string_view> language,
                                                                   QdDatabase* database);

  std::optional<Rid> placeId() const { return _placeId; }
  // None for a name that holds in every language.
  const MaybeText& language() const { return _language; }
  // The column "description", which description() answers as empty where it is NULL.
  const std::optional<std::string>& name() const { return _name; }
  std::string description() const override { return _name.value_or(""); }
  std::shared_ptr<LXPlace> place() const;

  void cachePlaceId(std::optional<Rid> id) { _placeId = id; }
  void cacheLanguage(MaybeText language) { _language = std::move(language); }
  void cacheDescription(std::optional<std::string> name) { _name = std::move(name); }

 private:
  std::optional<Rid> _placeId;
  MaybeText _language;
  std::optional<std::string> _name;
};

}  // namespace ombrel::CV2012
