#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Properties/PropertyTypes.h"

namespace ombrel::CV2012 {

class PropertyReader;
struct PropertySource;

// The metadata that the property tables hold for a version: EXIF, IPTC, custom and adjustment properties, and
// statistics. An area is read on first use and kept until the version is flushed. Callers get snapshots, and
// never see one that another thread is still filling; what a failed read yields is answered but not kept.
class VersionMetadata : public ModelTopic<LXVersion, VersionMetadata> {
  using Versions = ModelsOf<LXVersion>;

 public:
  using Properties = std::shared_ptr<const Dictionary>;

  // ---- Reading. Never null, except for the statistics of an original.

  Properties exifProperties() const;
  // Has the keyword names under "Keywords" only if it is this call that loads the area.
  Properties iptcProperties() const;
  Properties customProperties() const;
  Properties customInfo() const { return customProperties(); }
  Properties adjustmentProperties() const;
  Properties statistics() const;

  MaybeText cameraModelFromExif() const;
  bool flashFired() const;
  // An EXIF light-source code, 1000 and up for a camera's own presets; null when it is not known.
  Value whiteBalance() const;

  // ---- On the main thread these answer only what is loaded, and nothing ever loads it for them.

  Properties async_exifProperties() const;
  Properties async_iptcProperties() const;
  Properties async_customProperties() const;
  Properties async_customInfo() const { return async_customProperties(); }
  Properties async_statistics() const;

  bool asyncExifRequested() const { return wasRequested(PropertyType::kExif); }
  void setAsyncExifRequested(bool value) const { setRequested(PropertyType::kExif, value); }
  bool asyncIptcRequested() const { return wasRequested(PropertyType::kIptc); }
  void setAsyncIptcRequested(bool value) const { setRequested(PropertyType::kIptc, value); }
  bool asyncCustomRequested() const { return wasRequested(PropertyType::kCustom); }
  void setAsyncCustomRequested(bool value) const { setRequested(PropertyType::kCustom, value); }
  bool asyncStatisticsRequested() const { return wasRequested(PropertyType::kStatistics); }
  void setAsyncStatisticsRequested(bool value) const { setRequested(PropertyType::kStatistics, value); }

  // These replace an area and end its request.
  void receiveExifProperties_kvoNotify(Dictionary properties, bool notify) const;
  void receiveIptcProperties_kvoNotify(Dictionary properties, bool notify) const;
  void receiveCustomProperties_kvoNotify(Dictionary properties, bool notify) const;
  void receiveStatistics_kvoNotify(Dictionary properties, bool notify) const;

  // ---- Loading what is not loaded yet. "Other" stands for the custom and adjustment properties.

  void fetchExifProperties() const;
  void fetchIptcProperties() const;
  void fetchOtherProperties() const;
  void fetchStatisticProperties() const;
  void fetchSearchablePropertiesWithType(PropertyType type) const;

  // For any number of versions of one library: one query for each table, and one for the texts.
  static void prefetchExifPropertiesForVersions(const Versions& versions);
  static void prefetchIptcPropertiesForVersions(const Versions& versions);
  static void prefetchOtherPropertiesForVersions(const Versions& versions);
  static void prefetchStatisticPropertiesForVersions(const Versions& versions);
  static void prefetchAllSearchablePropertiesForVersions(const Versions& versions);
  // IPTC and other; on the background queue when called on the main thread.
  static void prefetchSearchablePropertiesForVersions(const Versions& versions);
  // For the versions that are in memory, without the originals.
  static void prefetchIptcPropertiesForAllVersionsFromDatabase(QdDatabase* database);

  // ---- The caches themselves

  // Null while the area is not loaded, and for an area that is not kept here.
  Properties propertyValueCacheForPropertyType(PropertyType type) const;
  bool hasLoadedExifPropertyCache() const { return isLoaded(PropertyType::kExif); }
  bool hasLoadedIptcPropertyCache() const { return isLoaded(PropertyType::kIptc); }
  bool hasLoadedOtherPropertyCache() const { return isLoaded(PropertyType::kCustom); }
  bool hasLoadedStatisticCache() const { return isLoaded(PropertyType::kStatistics); }

  // These make an area that is not loaded count as loaded and empty.
  void createExifPropertyCache() const { keep(PropertyType::kExif, {}); }
  void createIptcPropertyCache() const { keep(PropertyType::kIptc, {}); }
  void createOtherPropertyCache() const;
  void createStatisticCache() const { keep(PropertyType::kStatistics, {}); }
  void createSearchablePropertyCache() const;
  // Forgets the badges too.
  void clearSearchablePropertyCache() const;

  // Brings "Keywords" up to date, if the IPTC properties are loaded.
  void loadIptcKeywords() const;

  // ---- Writing. No row of a read-only library changes.

  void updateMetadataChangeDateForPropertyType(PropertyType type) const;
  static void deleteSearchablePropertiesForVersionIds_fromDatabase(const QdRidList& ids,
                                                                   QdDatabase* database);

  // Inert in a read-only library.
  void send_exifProperties() const {}
  void send_iptcProperties() const {}
  void send_customProperties() const {}
  void send_statistics() const {}
  void cancel_exifProperties() const {}
  void cancel_iptcProperties() const {}
  void cancel_customInfo() const {}
  void cancel_customProperties() const {}
  void setPropertiesForImageDate(Date /*date*/) {}
  void setSearchablePropertiesForFile() {}
  void setSearchablePropertiesForGeometry() {}
  void rewriteExifProperties_withRewriteFlags(const Dictionary& /*properties*/, std::uint32_t /*flags*/) {}
  void fixExifVersionProperties() {}
  static void recurringFixExifVersionProperties() {}
  static void repairBadExifVersionProperties() {}

 private:
  static constexpr std::array kKeptAreas = {PropertyType::kExif, PropertyType::kIptc, PropertyType::kCustom,
                                            PropertyType::kAdjustment, PropertyType::kStatistics};
  using Caches = std::array<Cached<Dictionary>, kKeptAreas.size()>;

  static const Cached<Dictionary>* cacheIn(const Caches* caches, PropertyType type);
  static void prefetch(const PropertySource& source, const Versions& versions);

  bool isLoaded(PropertyType type) const { return propertyValueCacheForPropertyType(type) != nullptr; }
  // Answers what holds from now on, which is what another thread has kept if it came first.
  Properties keep(PropertyType type, Dictionary properties) const;
  static void addStraysToLoadedCaches(PropertyReader& reader);
  Properties load(const PropertySource& source, PropertyType type, bool withKeywords = false) const;
  void putKeywords(Dictionary& iptc) const;

  bool wasRequested(PropertyType type) const;
  void setRequested(PropertyType type, bool value) const;
  Properties withoutBlocking(PropertyType type, Properties (VersionMetadata::*read)() const) const;
  void receive(PropertyType type, Dictionary properties, bool notify) const;

  TopicState<Caches> _caches;
};

}  // namespace ombrel::CV2012
