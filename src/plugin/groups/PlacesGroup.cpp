/*
 * Turns the library's places into a tree of groups under one parent group and works out the place
 * names for each shown version. The place models are read first. The version-to-place rows then
 * create a group when a shown version first needs it, and note which place the version has at each
 * level. From those notes the groups are hung under one another, and the names go into the pending
 * attributes because other threads may be reading the objects meanwhile. Object lists, sorting and
 * key photos come last, once membership is settled.
 */
#include "plugin/groups/PlacesGroup.h"

#include <array>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Album/AlbumKinds.h"
#include "MorainDatabase/Models/Place/LXPlace.h"
#include "host/OMKeys.h"
#include "platform/Log.h"
#include "plugin/Lookups.h"
#include "plugin/catalogue/Scan.h"
#include "plugin/groups/GroupWalks.h"

namespace ombrel::plugin {
namespace {

// From the narrowest to the widest.
enum Level : std::size_t { kPointOfInterest, kCity, kProvince, kCountry, kLevelCount };

// Indexed by Level, so the entries must stay in the order of the enum.
constexpr std::string_view kGroupTypesByLevel[kLevelCount] = {
    OMCorvelPlacesPointOfInterestAlbumTypeIdentifier,
    OMCorvelPlacesCityAlbumTypeIdentifier,
    OMCorvelPlacesProvinceAlbumTypeIdentifier,
    OMCorvelPlacesCountryAlbumTypeIdentifier,
};

// Several kinds share a level: neighborhoods and areas of interest count as points of interest. A
// kind that is missing here has no level, so its places never reach the tree.
constexpr std::pair<PlaceType, Level> kLevelsByPlaceType[] = {
    {PlaceType::kCountry, kCountry},
    {PlaceType::kState, kProvince},
    {PlaceType::kCity, kCity},
    {PlaceType::kNeighborhood, kPointOfInterest},
    {PlaceType::kAreaOfInterest, kPointOfInterest},
    {PlaceType::kPointOfInterest, kPointOfInterest},
};

// Keyed by the English name, whatever language the groups are shown in. The codes serve only to
// compose icon names.
constexpr TextPair kCountryCodesByName[] = {
    {"Argentina", "AR"},      {"Australia", "AU"},     {"Austria", "AT"},      {"Belgium", "BE"},
    {"Brazil", "BR"},         {"Canada", "CA"},        {"China", "CN"},        {"Czech Republic", "CZ"},
    {"Denmark", "DK"},        {"Finland", "FI"},       {"France", "FR"},       {"Germany", "DE"},
    {"Greece", "GR"},         {"Hong Kong", "HK"},     {"India", "IN"},        {"Ireland", "IE"},
    {"Italy", "IT"},          {"Japan", "JP"},         {"Mexico", "MX"},       {"Netherlands", "NL"},
    {"New Zealand", "NZ"},    {"Norway", "NO"},        {"Poland", "PL"},       {"Portugal", "PT"},
    {"Russia", "RU"},         {"Singapore", "SG"},     {"South Africa", "ZA"}, {"Spain", "ES"},
    {"Sweden", "SE"},         {"Switzerland", "CH"},   {"Thailand", "TH"},     {"Turkey", "TR"},
    {"United Kingdom", "GB"}, {"United States", "US"},
};

// Answers the names by place id. A row without a description is skipped, and when a place has
// several English rows the last one read stays.
std::unordered_map<Rid, std::string> englishCountryNames(LXDatabase& database) {
  std::unordered_map<Rid, std::string> names;
  const std::string sql =
      "select placeId, description from LXPlaceName "
      "where placeId in (select modelId from LXPlace where type=1) and language='en'";
  scan(database, kPropertiesFileName, "LXPlaceName with LXPlace", sql, [&](const QdKResultSet& row) {
    if (auto name = row.stringForColumnIndex(1)) {
      names.insert_or_assign(row.ridForColumnIndex(0), std::move(*name));
    }
  });
  return names;
}

class PlacesBuilder {
 public:
  // `_placesByVersion` gets one entry for each catalogue row, with all its levels null. It is
  // sized from `_versions`, which must therefore stay declared before it.
  explicit PlacesBuilder(const TreeContext& tree)
      : _tree(tree),
        _versions(tree.catalogue.masterImageList),
        _englishCountryNames(englishCountryNames(tree.database)),
        _placesByVersion(_versions.rows().size()) {}

  void addPlaceGroupsTo(OMMediaGroup& top, PendingAttributes& attributes) {
    readPlaces();
    // Read in rowid order so that the outcome is settled: when two rows give a version places at
    // the same level, the later row takes that level in `_placesByVersion`, though both places
    // hold the object.
    scan(_tree.database, kLibraryFileName, "LXPlaceForVersion",
         "select versionId, placeId from LXPlaceForVersion order by rowid",
         [this](const QdKResultSet& row) { assign(row.ridForColumnIndex(0), row.ridForColumnIndex(1)); });
    for (const CataloguedVersion& version : _versions.rows()) {
      const Levels& levels = _placesByVersion[_versions.indexOf(version)];
      // A version without places gets no attribute at all, rather than an empty list.
      if (std::ranges::any_of(levels, std::identity())) {
        attributes.set(*version.object, _placesKey, linkAndName(levels, top));
      }
    }

    for (auto& [id, place] : _placesById) {
      // The lists are complete by now and are not needed here again, so they are moved out. The
      // groups must have them before the sort below, which would otherwise have to fetch them.
      if (place.group) place.group->setMediaObjects(std::move(place.objects));
    }
    recursiveSortChildGroupsAndMediaObjectsOfGroup_usingDescriptors(
        top, std::array{SortDescriptor{std::string(kNameSortKey)}});
    for (const auto& [id, place] : _placesById) {
      if (place.group) {
        _tree.contents.addPasteboardAttributesAndKeyPhotoForContainer_toGroup_keyPhotoUuid(nullptr,
                                                                                           *place.group);
      }
    }
  }

 private:
  struct Place {
    std::shared_ptr<LXPlace> model;
    Level level;
    OMMediaGroupRef group;  // Null until a version is assigned to it.
    OMMediaObjects objects;
  };
  // The places of one version; null for a level that it lacks.
  using Levels = std::array<const Place*, kLevelCount>;

  void readPlaces() {
    // A watch must exist before the read that it covers and be checked before the result is used.
    // Each table has its own, so that a failure can name the right one.
    const WholeReads places(_tree.database, kPropertiesFileName, "LXPlace");
    const auto models = LXPlace::modelsFromDatabase_where(&_tree.database, "");
    places.check();
    const WholeReads names(_tree.database, kPropertiesFileName, "LXPlaceName");
    // Loads the names for all places together instead of place by place.
    LXPlace::prefetchRelationships_forObjects({std::string(LXPlacePlaceNames)}, models);
    names.check();
    for (const auto& model : models) {
      if (const auto level = lookUp(kLevelsByPlaceType, model->type())) {
        _placesById.emplace(model->modelId(), Place{model, *level});
      }
    }
  }

  void assign(Rid versionId, Rid placeId) {
    const CataloguedVersion* version = _versions.rowForId(versionId);
    const auto found = _placesById.find(placeId);
    // Since a group is made only past this check, a place that no shown version uses never gets
    // one, and no place group is empty.
    if (!version || !version->object || !version->showInLibrary || found == _placesById.end()) return;
    Place& place = found->second;
    if (!place.group) {
      place.group = _tree.makeGroup(kGroupTypesByLevel[place.level], place.model->uuid(),
                                    place.model->localizedPlaceName());
      // Replaces the icon of the type, which makeGroup has just set.
      if (place.level == kCountry) place.group->setIcon(iconForCountryPlace(*place.model));
    }
    place.objects.push_back(version->object);
    // The pointer stays good because `_placesById` gains and loses no entries after readPlaces.
    _placesByVersion[_versions.indexOf(*version)][place.level] = &place;
  }

  OMImageRef iconForCountryPlace(const LXPlace& country) const {
    // Germany, for example, gives "DE" and so "country_flag_icon_DE". A country that the table
    // lacks gets the general icon silently; one that is in the table but has no icon at the host
    // is logged first.
    if (const auto code =
            lookUp(kCountryCodesByName, valueOrEmpty(_englishCountryNames, country.modelId()))) {
      const std::string name = std::string("country_flag_icon_").append(*code);
      if (auto flag = _tree.host.iconNamed(name)) return flag;
      logMessage("Missing icon for name: " + name);
    }
    return _tree.host.iconForMediaGroupTypeIdentifier(OMCorvelPlacesCountryAlbumTypeIdentifier);
  }

  // Hangs each place that has no parent yet under the next wider one, and answers their names.
  const Value& linkAndName(const Levels& levels, OMMediaGroup& top) {
    // Versions taken at the same spot share one set of places, so each distinct set is worked out
    // once. The key compares the place pointers, and the answered reference stays valid because a
    // map does not move its entries.
    const auto [known, isNew] = _namesByLevels.try_emplace(levels);
    if (!isNew) return known->second;
    Array names;
    for (std::size_t level = 0; level < kLevelCount; ++level) {
      if (!levels[level]) continue;
      const OMMediaGroupRef& group = levels[level]->group;
      OMMediaGroup* parent = &top;
      // Only the directly wider level counts as parent. With a city and a country but no province,
      // the country goes under the top group and the city stays unlinked until another version
      // supplies its province.
      if (level != kCountry) parent = levels[level + 1] ? levels[level + 1]->group.get() : nullptr;
      if (parent && !group->parentID()) {
        group->setParentID(parent->groupID());
        parent->addChildGroup(group);
      }
      // The names run from the narrowest level to the widest, and a missing level leaves no gap: a
      // city and a country give two entries.
      if (const auto name = group->name()) names.emplace_back(*name);
    }
    return known->second = std::move(names);
  }

  const TreeContext& _tree;
  const IdTable<CataloguedVersion>& _versions;
  const std::unordered_map<Rid, std::string> _englishCountryNames;
  const Text _placesKey = OMCorvelPlacesAttributeKey;
  std::unordered_map<Rid, Place> _placesById;
  std::vector<Levels> _placesByVersion;
  std::map<Levels, Value> _namesByLevels;
};

}  // namespace

OMMediaGroupRef placesGroup(const TreeContext& tree, PendingAttributes& attributes) {
  const Instant start = now();
  auto group = tree.makeGroup(OMCorvelPlacesAlbumTypeIdentifier, LXAllPlacedPhotosAlbumName,
                              LXStrings::localizedString(LXAllPlacedPhotosAlbumName));
  group->setMediaObjects({});  // Or the sort would have its provider fetch.
  PlacesBuilder(tree).addPlaceGroupsTo(*group, attributes);
  // Has to follow the builder, because it gathers the objects from child groups that are linked
  // and filled there.
  tree.fillFromChildren(*group);
  tree.perfLogger.recordPlacesTime(start);
  return group;
}

}  // namespace ombrel::plugin
