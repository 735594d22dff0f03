/*
 * Reads an album's stored blobs into dictionaries and keeps its view settings, nested by
 * identifier, optional sub-identifier and key. The settings are decoded on first use into a
 * guarded slot, and later reads answer with copies of it. A change edits the slot, sets a dirty
 * flag, registers the album with an open library and schedules a write; storing then hands the
 * settings on only if the flag is set. The blob reader also serves the album's stored queries.
 */
#include <span>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Album/AlbumKeys.h"
#include "MorainDatabase/Models/Album/LXAlbum.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "platform/Exception.h"
#include "platform/threads/Notifications.h"
#include "platform/values/KeyedArchive.h"
#include "platform/values/PropertyList.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kSortingKey = "LXSorting";
constexpr std::string_view kAlbumStackPickKey = "albumStackPick";
constexpr std::string_view kGridViewKey = "LXGridView";
constexpr std::string_view kExpandedStateKey = "expandedState";

// Gives a copy, so a caller that edits it must set it back into the dictionary it came from.
std::optional<Dictionary> ifDictionary(const Value& value) {
  const Dictionary* dictionary = value.asDictionary();
  return dictionary ? std::optional(*dictionary) : std::nullopt;
}

// The archive reader leaves id sets as their fields. It has bounded the depth.
Value withIdSetsDecoded(const Value& value) {
  // Tested first, so that an id set is not taken apart as an ordinary collection. If its fields do
  // not decode, the value stays as it was read.
  if (archive::classNameOf(value) == QdRidList::kBoxedName) {
    auto ids = QdRidList::initWithCoder(value);
    return ids ? Value(std::move(*ids)) : value;
  }
  if (const Dictionary* dictionary = value.asDictionary()) {
    std::vector<Dictionary::Entry> entries;
    for (const auto& [key, member] : *dictionary) entries.push_back({key, withIdSetsDecoded(member)});
    return Dictionary(std::move(entries));
  }
  const auto decodedMembers = []<class Collection>(const Collection& members) {
    Collection decoded;
    // Inserting at the end suits both collections: an array keeps its order, and for a set the
    // position is only a hint.
    for (const Value& member : members) decoded.insert(decoded.end(), withIdSetsDecoded(member));
    return Value(std::move(decoded));
  };
  if (const Array* array = value.asArray()) return decodedMembers(*array);
  if (const Set* set = value.asSet()) return decodedMembers(*set);
  return value;
}

// Makes the levels that are missing, unless there is only something to remove.
void setAtPath(Dictionary& dictionary, std::span<const std::string_view> path, Value value) {
  const std::string_view key = path.front();
  if (path.size() > 1) {
    std::optional<Dictionary> inner = ifDictionary(dictionary[key]);
    // Removing b at the path a, b when a is missing stops here and creates nothing, while setting
    // b to 5 makes a with b in it. A value at a that is not a dictionary is treated as missing,
    // and a set replaces it.
    if (!inner && value.isNull()) return;
    setAtPath(inner ? *inner : inner.emplace(), path.subspan(1), std::move(value));
    // The inner dictionary is a copy, so the change counts only once it is set back. One that a
    // removal has emptied stays as an empty dictionary.
    dictionary.set(key, std::move(*inner));
  } else if (value.isNull()) {
    dictionary.erase(key);
  } else {
    dictionary.set(key, std::move(value));
  }
}

// Answers whether a key of `view` itself went.
bool cleanViewSettings(Dictionary& view) {
  const std::size_t keysBefore = view.size();
  view.erase(kSortingKey);
  view.erase(kAlbumStackPickKey);
  // A grid view holding only expandedState goes as a whole, which lowers the key count compared
  // below. One with other keys is set back without expandedState, which leaves the count as it
  // was.
  if (auto grid = ifDictionary(view[kGridViewKey]); grid && grid->erase(kExpandedStateKey)) {
    if (grid->empty()) {
      view.erase(kGridViewKey);
    } else {
      view.set(kGridViewKey, std::move(*grid));
    }
  }
  return view.size() != keysBefore;
}

}  // namespace

std::optional<Dictionary> LXAlbum::mutableDictionaryWithData(ByteSpan data) {
  try {
    // Data the archive reader throws on is tried as a property list. An archive that decodes to
    // something other than a dictionary gives nullopt without that second try.
    return ifDictionary(withIdSetsDecoded(archive::decodeRoot(data)));
  } catch (const Exception&) {
    return mutableDictionaryWithPropertyListData(data);
  }
}

std::optional<Dictionary> LXAlbum::mutableDictionaryWithPropertyListData(ByteSpan data) {
  return ifDictionary(parsePropertyList(data).value_or(Value()));
}

std::optional<Dictionary> LXAlbum::dictionaryFromBlob(const Bytes* data) const {
  if (!data) return std::nullopt;
  // The library's schema version picks the reader: before the change to archives, the blob is only
  // tried as a property list.
  const bool isArchive = database()->schemaMinorVersion() >= kSchemaChange_LXAlbumVxDataStorage;
  return isArchive ? mutableDictionaryWithData(*data) : mutableDictionaryWithPropertyListData(*data);
}

QdRidList LXAlbum::selectedVersionIds() const {
  return *keptIfWhole(_selectedVersionIds, [this] {
    return QdRidList::initWithData(dataValueForField(LXAlbumSelectedVersionIds).value_or(Bytes()))
        .value_or(QdRidList());
  });
}

void LXAlbum::cacheViewData(const Bytes* data) const {
  Dictionary settings = dictionaryFromBlob(data).value_or(Dictionary());
  // Decoding is done before the slot is entered. If another thread has filled the slot meanwhile,
  // its dictionary stays, so edits already made to it are not overwritten.
  _viewStorageDictionary.write([&](std::optional<Dictionary>& held) {
    if (!held) held = std::move(settings);
  });
}

Dictionary LXAlbum::viewStorageDictionary() const {
  if (auto known = _viewStorageDictionary.copy()) return std::move(*known);
  const ReadWatch reads;
  const std::optional<Bytes> data = dataValueForField(LXAlbumViewData);
  // An incomplete read leaves the slot unfilled, so that the next call reads again and does not
  // find empty settings kept as if they were the stored ones.
  if (!reads.complete()) return {};
  cacheViewData(data ? &*data : nullptr);
  return _viewStorageDictionary.copy().value_or(Dictionary());
}

Dictionary LXAlbum::viewStorageDictionaryCpy() const {
  // Posted ahead of the read, so that settings an observer writes during the post are in the
  // result.
  if (isMainThread()) NotificationCenter::local().post(LXAlbumViewDictionarySaveNotification);
  return viewStorageDictionary();
}

Value LXAlbum::valueForKey_forIdentifier(std::string_view key, std::string_view identifier) const {
  return identifier.empty() ? Value() : viewStorageDictionary()[identifier][key];
}

Value LXAlbum::valueForKey_forIdentifier_forSubIdentifier(std::string_view key, std::string_view identifier,
                                                          std::string_view subIdentifier) const {
  // The sub-identifier is looked up as a key of the identifier's dictionary, and key within what
  // is found there, which is the order in which the setter builds its path.
  return subIdentifier.empty() ? Value() : valueForKey_forIdentifier(subIdentifier, identifier)[key];
}

void LXAlbum::setValue_forKey_forIdentifier(Value value, std::string_view key, std::string_view identifier) {
  if (!identifier.empty()) setViewValue({identifier, key}, std::move(value));
}

void LXAlbum::setValue_forKey_forIdentifier_forSubIdentifier(Value value, std::string_view key,
                                                             std::string_view identifier,
                                                             std::string_view subIdentifier) {
  if (!identifier.empty() && !subIdentifier.empty()) {
    setViewValue({identifier, subIdentifier, key}, std::move(value));
  }
}

void LXAlbum::setViewValue(const std::vector<std::string_view>& path, Value value) {
  Dictionary stored = viewStorageDictionary();
  _viewStorageDictionary.write([&](std::optional<Dictionary>& held) {
    setAtPath(held ? *held : held.emplace(std::move(stored)), path, std::move(value));
  });
  setViewStorageDictionaryIsDirty(true);
  scheduleInfoDictionaryWrite();
}

void LXAlbum::setViewStorageDictionaryIsDirty(bool isDirty) {
  _viewStorageDictionaryIsDirty = isDirty;
  const auto library = lxDatabase();
  // With the library closed the flag is set but the album is not registered. Clearing the flag
  // does not take the album out of the set.
  if (isDirty && library->isOpen()) library->albumsNeedViewStorageSave().addObject(asAlbum());
}

void LXAlbum::storeViewStorageDictionary() {
  if (_viewStorageDictionaryIsDirty) setViewStorageDictionary(viewStorageDictionary());
}

void LXAlbum::cleanViewDictionary(Dictionary& settings) {
  settings.erase(kSortingKey);
  // Loops over a copy, because the body erases from settings and sets into it.
  for (const auto& [identifier, stored] : Dictionary(settings)) {
    std::optional<Dictionary> view = ifDictionary(stored);
    if (!view) continue;
    // A view goes only if this cleaning emptied it; one that was empty before is kept.
    if (cleanViewSettings(*view) && view->empty()) {
      settings.erase(identifier);
    } else {
      settings.set(identifier, std::move(*view));
    }
  }
}

}  // namespace ombrel::CV2012
