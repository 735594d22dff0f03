/*
 * Makes versions, either as copies or from an info dictionary, and answers what takes more than
 * reading one column. Both factories return null on failure and fill in the new object before
 * handing it out, as its setters require. Unsaved versions get special care: their cached keywords
 * and places go when they are destroyed, and flushing leaves them alone.
 */
#include "MorainDatabase/Models/Version/LXVersion.h"

#include <fmt/format.h>

#include "MorainDatabase/LXStrings.h"
#include "platform/UserDefaults.h"
#include "platform/threads/Immortal.h"
#include "sqlaccess/containers/locked/QdLockedDictionary.h"
#include "sqlaccess/model/QdUuidCreator.h"

namespace ombrel::CV2012 {

// Its id may yet be given to another version.
LXVersion::~LXVersion() {
  if (isPersisted()) return;
  clearKeywordCache();
  clearPlaceIdsCache();
}

void LXVersion::initialize() {
  constexpr int kDefaultRenderVersion = 2;
  UserDefaults::standard().registerDefaults({{kDefaultRenderVersionKey, kDefaultRenderVersion}});
}

std::shared_ptr<LXVersion> LXVersion::initWithVersion(const LXVersion& other) {
  auto copy = initWithUuid_inDatabase(QdUuidCreator::universallyUniqueString(), other.database().get());
  if (copy) {
    // Whatever a copy should inherit belongs in Look, which is taken over whole; other columns,
    // such as the create date, keep their defaults. The flags are one atomic word, so the
    // transient bits come along too.
    copy->_look = other._look;
    copy->_versionFlags = other._versionFlags.load();
    copy->copyHasKeywordsFrom(other);
  }
  return copy;
}

std::shared_ptr<LXVersion> LXVersion::initWithAddress_uuid_infoDictionary(const QdAddress& address,
                                                                          std::string uuid,
                                                                          const Dictionary& info) {
  if (uuid.empty()) return nullptr;
  auto version = initWithAddress_uuid_inDatabase(address, std::move(uuid), nullptr);
  if (version) version->loadFromInfoDictionary(info);
  return version;
}

// Every loaded row asks, so the names of no zone are remembered too.
std::optional<TimeZone> LXVersion::timeZoneForName(std::string_view name) {
  static Immortal<QdLockedDictionary<std::string, std::optional<TimeZone>>> zones;
  if (name.empty()) return std::nullopt;
  // A hit can itself hold no zone: the outer result says whether the name was looked up before,
  // the inner one whether it has a zone.
  if (const auto known = zones->objectForKey(name)) return *known;
  return zones->addObject_forKeyIfAbsent(TimeZone::named(name), name);
}

std::string LXVersion::_versionNameForString_number(std::string_view base, std::int64_t number) {
  const std::string separator = LXStrings::localizedString("versionNameSubstring");
  // Cuts at the last separator. A base without one is kept whole, because rfind then gives npos:
  // "Beach" and 2 give "Beach - Version 2". The separator is localized, so a suffix made in
  // another language stays in the base.
  return fmt::format("{}{}{}", base.substr(0, base.rfind(separator)), separator, number);
}

std::string LXVersion::description() const {
  const std::string model = LXModel::description();
  return _stackUuid ? fmt::format("{} stackUuid: {}", model, _stackUuid->view()) : model;
}

bool LXVersion::flushModel() {
  if (isDeleted() || !isPersisted()) return false;
  // Comes before the base class's flush, so the metadata goes whatever that call decides.
  clearSearchablePropertyCache();
  return LXModel::flushModel();
}

ModelsOf<LXNote> LXVersion::notes() const { return hasNotes() ? LXModel::notes() : ModelsOf<LXNote>(); }

std::shared_ptr<LXNote> LXVersion::noteForKey(std::string_view key) const {
  return hasNotes() ? LXModel::noteForKey(key) : nullptr;
}

std::optional<Date> LXVersion::lastModifiedDate() const {
  // Compares plain seconds, with 0 for unset: 500 for metadata against 0 for the image picks the
  // metadata date. A tie goes to the image date.
  return _exportMetadataChangeDate > _exportImageChangeDate ? exportMetadataChangeDate()
                                                            : exportImageChangeDate();
}

std::optional<CalendarDate> LXVersion::imageCalendarDate() const {
  if (!_look.imageDate) return std::nullopt;
  return CalendarDate{*_look.imageDate, _look.imageTimeZone ? *_look.imageTimeZone : TimeZone::local()};
}

// Versions without rare columns share one all-null object, so getters can return references
// without allocating. It is const; cacheRare gives a version its own object at the first value
// that is not null.
const LXVersion::RareColumns& LXVersion::rare() const {
  static const RareColumns kAllNull;
  return _rare ? *_rare : kAllNull;
}

}  // namespace ombrel::CV2012
