/*
 * Builds a dictionary of values for a version from two tables that pair a key with the way to read
 * it, and keeps it as an immutable snapshot. basicValueForKey works out a single value from the
 * same tables without touching the snapshot. Changes come in through updatePropertiesForKeyPath
 * and receiveFileSize, which put fresh values into a changed copy of the snapshot, between the
 * will-change and did-change calls of key-value observing. Until the dictionary has been built
 * once, there is nothing to refresh.
 */
#include "MorainDatabase/Models/Version/Metadata/VersionBasicProperties.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Properties/LXSearchableProperty.h"
#include "MorainDatabase/Tables/Search/LXUniqueStringEntity.h"
#include "platform/threads/KeyValueObserving.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kArea = "basicProperties";
constexpr std::string_view kFlagged = "Flagged";

struct Sizes {
  DGSize_st master;
  DGSize_st processed;
};

struct RecordProperty {
  std::string_view key;
  Value (*read)(const LXVersion&);
};

// The member pointer picks which of the two Sizes the formatter is given, so one formatter can
// serve both: formattedPixelSize stands in the table once for the processed size and once for the
// master's.
struct PictureProperty {
  std::string_view key;
  std::string (*describe)(DGSize_st);
  DGSize_st Sizes::*size;
};

// Turns a getter named at compile time into a plain function, because the table holds function
// pointers of one type. Whatever the getter returns becomes a Value here.
template <auto kReader>
Value valueOf(const LXVersion& version) {
  return (version.*kReader)();
}

constexpr auto kRecordProperties = std::to_array<RecordProperty>({
    {"MainRating", valueOf<&LXVersion::mainRating>},
    {"VersionName", valueOf<&LXVersion::name>},
    {"FileName", valueOf<&LXVersion::fileName>},
    {"MasterLocation", valueOf<&LXVersion::masterLocation>},
    {"ProjectName", valueOf<&LXVersion::projectDisplayName>},
    {"ImportGroup", valueOf<&LXVersion::importGroupName>},
    {"FileSize", valueOf<&LXVersion::fileSize>},
    {"ColorLabel", valueOf<&LXVersion::colorLabelIndex>},
    {"LastModifiedDate", valueOf<&LXVersion::lastModifiedDate>},
    {kFlagged, valueOf<&LXVersion::isFlagged>},
});

constexpr auto kPictureProperties = std::to_array<PictureProperty>({
    {"Orientation", LXVersion::orientationStringForSize, &Sizes::processed},
    {"ProcessedPixelSize", LXVersion::formattedPixelSize, &Sizes::processed},
    {"PixelSize", LXVersion::formattedPixelSize, &Sizes::master},
    {"AspectRatio", LXVersion::formattedAspectRatioForSize, &Sizes::processed},
});

// A processed size is not trusted without the size of the master.
Sizes trustedSizesOf(const LXVersion& version) {
  // One zero among the two still passes. Only when both are zero are default sizes given for
  // master and processed alike.
  if (!version.masterWidth() && !version.masterHeight()) return {};
  return {version.masterSize(), version.masterSizeWithGeometry()};
}

Dictionary propertiesOf(const LXVersion& version) {
  Dictionary properties;
  for (const auto& [key, read] : kRecordProperties) {
    properties.setIfPresent(LXSearchableProperty::reusablePropertyKey(key), read(version));
  }
  // An unflagged version reads as false, not as a missing value, so the loop has made an entry
  // that must go again.
  if (!version.isFlagged()) properties.erase(kFlagged);
  if (version.isAudio()) return properties;
  const Sizes sizes = trustedSizesOf(version);
  for (const auto& [key, describe, size] : kPictureProperties) {
    properties.set(LXSearchableProperty::reusablePropertyKey(key), describe(sizes.*size));
  }
  return properties;
}

std::string keyPathOf(std::string_view key) { return fmt::format("{}.{}", kArea, key); }

// The location and the project name are refreshed as a pair. The other known paths refresh their
// own key: "basicProperties.MainRating" gives {"MainRating"}. The rest, the bare area name
// included, give an empty list, so the caller has to test for the area itself.
std::vector<std::string_view> keysRefreshedBy(std::string_view keyPath) {
  if (keyPath == "projectUuid" || keyPath == keyPathOf("MasterLocation")) {
    return {"MasterLocation", "ProjectName"};
  }
  for (const std::string_view key :
       {"MainRating", "ColorLabel", "Flagged", "LastModifiedDate", "FileName", "FileSize", "ImportGroup"}) {
    if (keyPath == keyPathOf(key)) return {key};
  }
  return {};
}

}  // namespace

std::shared_ptr<const Dictionary> VersionBasicProperties::basicProperties() const {
  return keptIfWhole(*_properties, [this] { return propertiesOf(self()); });
}

Value VersionBasicProperties::basicValueForKey(std::string_view key) const {
  const LXVersion& version = self();
  const auto ofRecord = std::ranges::find(kRecordProperties, key, &RecordProperty::key);
  if (ofRecord != kRecordProperties.end()) return ofRecord->read(version);
  const auto ofPicture = std::ranges::find(kPictureProperties, key, &PictureProperty::key);
  if (ofPicture == kPictureProperties.end() || version.isAudio()) return {};
  // The arrow binds tighter than .*, so this reads the member of the temporary Sizes that the
  // table entry points to.
  return ofPicture->describe(Sizes{version.masterSize(), version.masterSizeWithGeometry()}.*ofPicture->size);
}

Dictionary VersionBasicProperties::storedBasicProperties() const {
  Dictionary stored;
  for (const std::string_view key : {"VersionName", "FileName", "MasterLocation", "ProjectName"}) {
    const Value value = basicValueForKey(key);
    // A value that is not text gets no entry, whereas the picture entries below are set even for
    // default sizes.
    if (const auto text = value.asText()) stored.set(key, LXUniqueStringEntity::searchFormOf(*text));
  }
  if (self().isAudio()) return stored;

  const auto [master, processed] = trustedSizesOf(self());
  stored.set("Orientation",
             LXUniqueStringEntity::searchFormOf(LXVersion::orientationStringForSize(processed)));
  stored.set("ProcessedPixelSize", LXVersion::searchFormattedPixelSize(processed));
  stored.set("PixelSize", LXVersion::searchFormattedPixelSize(master));
  stored.set("AspectRatio", LXVersion::formattedAspectRatioForSize(processed));
  return stored;
}

void VersionBasicProperties::updatePropertiesForKeyPath(std::string_view keyPath) const {
  // With no snapshot nothing can be stale, so the observers are not told either.
  if (!keptProperties()) return;
  const std::vector<std::string_view> keys = keysRefreshedBy(keyPath);
  if (keys.empty() && keyPath != kArea) return;

  kvo::willChangeValueForKey(&self(), kArea);
  for (const std::string_view key : keys) kvo::willChangeValueForKey(&self(), keyPathOf(key));
  if (keyPath == kArea) {
    // The list of keys is empty on this path, so the whole snapshot is rebuilt instead. That
    // happens before the did-change call, so that observers find the new one.
    _properties->reset();
    basicProperties();
  }
  for (const std::string_view key : keys) store(key, basicValueForKey(key));
  // Closed in reverse order so that the pairs nest: for "projectUuid" the calls end with
  // ProjectName, then MasterLocation, then the area.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    kvo::didChangeValueForKey(&self(), keyPathOf(*key));
  }
  kvo::didChangeValueForKey(&self(), kArea);
}

void VersionBasicProperties::receiveFileSize(std::optional<std::int64_t> bytes) const {
  if (!bytes) return;
  // Unlike updatePropertiesForKeyPath, this notifies even without a snapshot, when store does
  // nothing. It announces the path of the file size alone, not the area.
  kvo::willChangeValueForKey(&self(), keyPathOf("FileSize"));
  store("FileSize", *bytes);
  kvo::didChangeValueForKey(&self(), keyPathOf("FileSize"));
}

std::shared_ptr<const Dictionary> VersionBasicProperties::keptProperties() const {
  // Looks without building, so that asking for the snapshot does not bring one about.
  const auto* cache = _properties.peek();
  return cache ? cache->peek() : nullptr;
}

// A missing value leaves the old one.
void VersionBasicProperties::store(std::string_view key, Value value) const {
  const auto kept = keptProperties();
  if (!kept) return;
  // Earlier callers may still hold the snapshot, so a copy is changed and put in its place. An
  // unflagged version loses its entry here just as it does in propertiesOf.
  Dictionary changed = *kept;
  if (key == kFlagged && !value.boolValue()) {
    changed.erase(key);
  } else {
    changed.setIfPresent(key, std::move(value));
  }
  _properties->set(std::move(changed));
}

}  // namespace ombrel::CV2012
