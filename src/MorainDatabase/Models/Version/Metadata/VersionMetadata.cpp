/*
 * Loads a version's property areas, such as EXIF, IPTC, custom values and statistics, and keeps
 * each as a shared dictionary. A PropertySource names the tables to read and the areas that they
 * fill; load reads one source for one version, and prefetch reads it for many at once. A kept area
 * counts as loaded even when it is empty, and stops later reads. On the main thread the async_
 * methods do not read: they note a request and return null until the area is kept, which is what
 * receive does. Flash and white balance are worked out from the EXIF area.
 */
#include "MorainDatabase/Models/Version/Metadata/VersionMetadata.h"

#include <algorithm>
#include <vector>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Models/Version/Metadata/PropertyReader.h"
#include "MorainDatabase/Properties/LXSearchableProperty.h"
#include "MorainDatabase/Tables/Versions/LXVersionEntity.h"
#include "platform/threads/KeyValueObserving.h"
#include "platform/threads/Queues.h"

namespace ombrel::CV2012 {
namespace {

using Properties = VersionMetadata::Properties;

constexpr std::string_view kKeywordsKey = "Keywords";

// The EXIF light source for each of a camera's white-balance indexes.
constexpr auto kLightSources =
    std::to_array<int>({0,    1,    10, 3,  2,    4,    1006, 1007, 11,   1009, 1010,
                        1011, 1012, 13, 12, 1015, 1016, 1017, 1018, 1019, 1020, 1021});

// Areas without a flag of their own share the custom one, so an open request for one of them holds
// back requests for the others.
LXVersion::Transient requestFlagOf(PropertyType type) {
  switch (type) {
    case PropertyType::kExif: return LXVersion::Transient::kAsyncExifRequested;
    case PropertyType::kIptc: return LXVersion::Transient::kAsyncIptcRequested;
    case PropertyType::kStatistics: return LXVersion::Transient::kAsyncStatisticsRequested;
    default: return LXVersion::Transient::kAsyncCustomRequested;
  }
}

}  // namespace

// ---- The caches

const Cached<Dictionary>* VersionMetadata::cacheIn(const Caches* caches, PropertyType type) {
  // An area's position in kKeptAreas is its position among the caches. One that is not listed
  // comes out as the length of that list, which the bound check is there to turn into null.
  const auto index = static_cast<std::size_t>(std::ranges::find(kKeptAreas, type) - kKeptAreas.begin());
  return caches && index < caches->size() ? &(*caches)[index] : nullptr;
}

Properties VersionMetadata::propertyValueCacheForPropertyType(PropertyType type) const {
  const auto* cache = cacheIn(_caches.peek(), type);
  return cache ? cache->peek() : nullptr;
}

// The type must be one of kKeptAreas, because the null that cacheIn gives for others is not tested
// here.
Properties VersionMetadata::keep(PropertyType type, Dictionary properties) const {
  return cacheIn(&*_caches, type)->get([&] { return std::move(properties); });
}

void VersionMetadata::addStraysToLoadedCaches(PropertyReader& reader) {
  for (const auto& [version, area, strays] : reader.takeStrays()) {
    const Properties loaded = version->propertyValueCacheForPropertyType(area);
    // Strays are only a part of their area. Kept alone they would make it look loaded and hide the
    // rest, so they go only into areas that are already there.
    if (!loaded) continue;
    Dictionary properties = *loaded;
    properties.merge(strays);
    cacheIn(&*version->_caches, area)->set(std::move(properties));
  }
}

void VersionMetadata::createOtherPropertyCache() const {
  // An empty dictionary is not null, so load takes these areas as known and reads no table for
  // them.
  for (const PropertyType area : kOtherSource.areas) keep(area, {});
}

void VersionMetadata::createSearchablePropertyCache() const {
  createExifPropertyCache();
  createIptcPropertyCache();
  createOtherPropertyCache();
  if (!self().isOriginal()) createStatisticCache();
}

void VersionMetadata::clearSearchablePropertyCache() const {
  // The badges are kept apart from the areas, and would outlive them without this call.
  self().clearBadges();
  if (const Caches* caches = _caches.peek()) {
    for (const auto& cache : *caches) cache.reset();
  }
}

// ---- One version

Properties VersionMetadata::load(const PropertySource& source, PropertyType type, bool withKeywords) const {
  if (auto known = propertyValueCacheForPropertyType(type)) return known;

  // Has to exist before the reader, so that it covers the table reads and the keyword lookup;
  // complete() is asked after both.
  const ReadWatch reads;
  const std::array versions = {&self()};
  const auto library = self().lxDatabase();
  PropertyReader reader(source, versions, *library);
  Properties answer;
  for (std::size_t index = 0; const PropertyType area : source.areas) {
    // Areas are taken by their position in the source, so the index must advance on every pass.
    // They are all kept, not just the one asked for: a complete read for customProperties also
    // spares adjustmentProperties its own.
    Dictionary properties = reader.take(0, index++);
    if (withKeywords) putKeywords(properties);
    // An incomplete result goes to the caller but not into the cache, so the next call reads
    // again.
    auto shared = reads.complete() ? keep(area, std::move(properties))
                                   : std::make_shared<const Dictionary>(std::move(properties));
    if (area == type) answer = std::move(shared);
  }
  // Waits until the loop has kept its areas, because strays are merged only into areas that are
  // loaded.
  addStraysToLoadedCaches(reader);
  return answer;
}

Properties VersionMetadata::exifProperties() const { return load(kExifSource, PropertyType::kExif); }

Properties VersionMetadata::iptcProperties() const {
  return load(kIptcSource, PropertyType::kIptc, /*withKeywords=*/true);
}

Properties VersionMetadata::customProperties() const { return load(kOtherSource, PropertyType::kCustom); }

Properties VersionMetadata::adjustmentProperties() const {
  return load(kOtherSource, PropertyType::kAdjustment);
}

Properties VersionMetadata::statistics() const {
  // An original has no statistics, so callers must be ready for null.
  return self().isOriginal() ? nullptr : load(kStatisticsSource, PropertyType::kStatistics);
}

void VersionMetadata::fetchExifProperties() const { exifProperties(); }
// Leaves out the joined keyword names, unlike iptcProperties. Since the area then counts as
// loaded, loadIptcKeywords is the way to put them in afterwards.
void VersionMetadata::fetchIptcProperties() const { load(kIptcSource, PropertyType::kIptc); }
void VersionMetadata::fetchOtherProperties() const { customProperties(); }
void VersionMetadata::fetchStatisticProperties() const { statistics(); }

void VersionMetadata::fetchSearchablePropertiesWithType(PropertyType type) const {
  switch (type) {
    case PropertyType::kExif: return fetchExifProperties();
    case PropertyType::kIptc: return fetchIptcProperties();
    case PropertyType::kBasic: return;
    case PropertyType::kStatistics: return fetchStatisticProperties();
    // Custom stands for every area of kOtherSource, since they are loaded together.
    default: return fetchOtherProperties();
  }
}

void VersionMetadata::putKeywords(Dictionary& iptc) const {
  // Without names setIfPresent writes nothing, so the old keywords would stay if they were not
  // erased first.
  iptc.erase(kKeywordsKey);
  iptc.setIfPresent(LXSearchableProperty::reusablePropertyKey(kKeywordsKey), self().joinedKeywordNames());
}

void VersionMetadata::loadIptcKeywords() const {
  const Properties loaded = propertyValueCacheForPropertyType(PropertyType::kIptc);
  if (!loaded) return;
  // Callers may share the kept dictionary, which is const, so a copy is changed and set in its
  // place.
  Dictionary iptc = *loaded;
  putKeywords(iptc);
  cacheIn(&*_caches, PropertyType::kIptc)->set(std::move(iptc));
}

// ---- Many versions

void VersionMetadata::prefetch(const PropertySource& source, const Versions& versions) {
  std::vector<const LXVersion*> wanting;
  QdRidList wantingIds;
  for (const auto& version : versions) {
    // Sources are told apart by address here and below, so callers must pass the named constants
    // themselves and not copies.
    if (&source != &kOtherSource) version->setWasRecentlyUsed(true);
    // Both load and this function keep a source's areas in order, so the last one stands for them
    // all.
    if (version->isLoaded(source.areas.back()) || (&source == &kStatisticsSource && version->isOriginal())) {
      continue;
    }
    if (version->isInCache()) {
      // The id list serves only this test: a version joins the batch if setRid accepts its id. The
      // batch holds plain pointers, which the caller's list keeps alive.
      if (wantingIds.setRid(version->modelId())) wanting.push_back(version.get());
    } else {
      // No table is read for such a version; its areas are kept empty and count as loaded from now
      // on.
      for (const PropertyType area : source.areas) version->keep(area, {});
    }
  }
  if (wanting.empty()) return;

  const ReadWatch reads;
  const auto library = LXModel::lxDatabaseForModels(wanting);
  PropertyReader reader(source, wanting, *library);
  // Unlike load, this has no caller waiting for an answer, so an incomplete batch is dropped
  // whole, strays included.
  if (!reads.complete()) return;
  for (std::size_t position = 0; position < wanting.size(); ++position) {
    for (std::size_t index = 0; index < source.areas.size(); ++index) {
      // The reader was given this same list, so a position in it names the same version in both.
      wanting[position]->keep(source.areas[index], reader.take(position, index));
    }
  }
  addStraysToLoadedCaches(reader);
}

void VersionMetadata::prefetchExifPropertiesForVersions(const Versions& versions) {
  prefetch(kExifSource, versions);
}

void VersionMetadata::prefetchIptcPropertiesForVersions(const Versions& versions) {
  prefetch(kIptcSource, versions);
}

void VersionMetadata::prefetchOtherPropertiesForVersions(const Versions& versions) {
  prefetch(kOtherSource, versions);
}

void VersionMetadata::prefetchStatisticPropertiesForVersions(const Versions& versions) {
  prefetch(kStatisticsSource, versions);
}

void VersionMetadata::prefetchAllSearchablePropertiesForVersions(const Versions& versions) {
  for (const auto* source : {&kExifSource, &kIptcSource, &kOtherSource, &kStatisticsSource}) {
    prefetch(*source, versions);
  }
}

void VersionMetadata::prefetchSearchablePropertiesForVersions(const Versions& versions) {
  if (!isMainThread()) {
    prefetch(kIptcSource, versions);
    prefetch(kOtherSource, versions);
  } else if (const auto library = QdModel::databaseForModels(versions); library && library->isOpen()) {
    // The block calls this function again, and off the main thread that takes the branch above.
    // The list is captured by value, which keeps the versions alive until then. Without an open
    // database the prefetch is dropped.
    library->addBackgroundBlock([versions] { prefetchSearchablePropertiesForVersions(versions); });
  }
}

void VersionMetadata::prefetchIptcPropertiesForAllVersionsFromDatabase(QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  const LXVersionEntity* table = library->versionEntity();
  Versions versions = table ? table->allCachedModels() : Versions();
  std::erase_if(versions, [](const auto& version) { return version->isOriginal(); });
  prefetch(kIptcSource, versions);
}

// ---- Values worked out from the EXIF properties

MaybeText VersionMetadata::cameraModelFromExif() const { return (*exifProperties())["Model"].asSharedText(); }

bool VersionMetadata::flashFired() const {
  constexpr std::int64_t kFired = 0x1;
  // The value is a set of bits, and the lowest alone tells whether the flash fired: 25 & 1 is 1,
  // so true, while 16 & 1 is 0, so false.
  return ((*exifProperties())["Flash"].integerValue() & kFired) != 0;
}

Value VersionMetadata::whiteBalance() const {
  const Properties exif = exifProperties();
  // Zero means automatic in EXIF and wins over any light source. Next comes a stored light source,
  // and the camera's own index is consulted only when there is none.
  if (const Value& automatic = (*exif)["WhiteBalance"]; automatic == 0) return automatic;
  if (const Value* lightSource = exif->find("LightSource")) return *lightSource;
  const Value* stored = exif->find("WhiteBalanceIndex");
  if (!stored) return {};
  // The unsigned cast lets one comparison reject both ends: -1 becomes a huge number and fails
  // like 22, the first index past the table. Index 2 gives 10.
  const auto index = static_cast<std::uint64_t>(stored->integerValue());
  return index < kLightSources.size() ? Value(kLightSources[index]) : Value();
}

// ---- Without blocking the main thread

bool VersionMetadata::wasRequested(PropertyType type) const { return self().isSet(requestFlagOf(type)); }

void VersionMetadata::setRequested(PropertyType type, bool value) const {
  self().set(requestFlagOf(type), value);
}

// The send_ step that would answer a request is inert, so there is nothing to queue.
Properties VersionMetadata::withoutBlocking(PropertyType type,
                                            Properties (VersionMetadata::*read)() const) const {
  // While a request is open, callers on every thread get null unless the area has been kept
  // meanwhile, so the request is made only once.
  if (auto known = propertyValueCacheForPropertyType(type); known || wasRequested(type)) return known;
  if (!isMainThread()) return (this->*read)();
  // Stays set until receive clears it.
  setRequested(type, true);
  self().setWasRecentlyUsed(true);
  return nullptr;
}

Properties VersionMetadata::async_exifProperties() const {
  return withoutBlocking(PropertyType::kExif, &VersionMetadata::exifProperties);
}

Properties VersionMetadata::async_iptcProperties() const {
  return withoutBlocking(PropertyType::kIptc, &VersionMetadata::iptcProperties);
}

Properties VersionMetadata::async_customProperties() const {
  return withoutBlocking(PropertyType::kCustom, &VersionMetadata::customProperties);
}

Properties VersionMetadata::async_statistics() const {
  return withoutBlocking(PropertyType::kStatistics, &VersionMetadata::statistics);
}

void VersionMetadata::receive(PropertyType type, Dictionary properties, bool notify) const {
  const std::string_view area = LXSearchableProperty::stringFromPropertyType(type).value_or("");
  if (notify) kvo::willChangeValueForKey(&self(), area);
  // The area is kept before the request is closed. In the other order, a caller on the main thread
  // could find neither in between and make a second request.
  cacheIn(&*_caches, type)->set(std::move(properties));
  setRequested(type, false);
  if (notify) kvo::didChangeValueForKey(&self(), area);
}

void VersionMetadata::receiveExifProperties_kvoNotify(Dictionary properties, bool notify) const {
  receive(PropertyType::kExif, std::move(properties), notify);
}

void VersionMetadata::receiveIptcProperties_kvoNotify(Dictionary properties, bool notify) const {
  receive(PropertyType::kIptc, std::move(properties), notify);
}

void VersionMetadata::receiveCustomProperties_kvoNotify(Dictionary properties, bool notify) const {
  receive(PropertyType::kCustom, std::move(properties), notify);
}

void VersionMetadata::receiveStatistics_kvoNotify(Dictionary properties, bool notify) const {
  receive(PropertyType::kStatistics, std::move(properties), notify);
}

// ---- Writing

void VersionMetadata::updateMetadataChangeDateForPropertyType(PropertyType type) const {
  // A change to adjustment values, statistics or places does not mark the metadata change date for
  // updating, nor does any change to an original.
  const bool isExported =
      type != PropertyType::kAdjustment && type != PropertyType::kStatistics && type != PropertyType::kPlaces;
  if (isExported && !self().isOriginal()) self().setNeedsToUpdateMetadataChangeDate(true);
}

void VersionMetadata::deleteSearchablePropertiesForVersionIds_fromDatabase(const QdRidList& ids,
                                                                           QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  for (const auto* source : {&kExifSource, &kIptcSource, &kOtherSource, &kStatisticsSource}) {
    for (const PropertyTable& table : source->tables) {
      if (QdEntity* rows = library->entityForTable(table.name)) {
        // Removes rows only. Areas that versions in memory have kept are not cleared by this
        // function; clearSearchablePropertyCache does that for one version.
        rows->deleteModelsWhere("versionId in (#?)", {ids});
      }
    }
  }
}

}  // namespace ombrel::CV2012
