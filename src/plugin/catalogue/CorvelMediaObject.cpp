/*
 * Stores a version's values in a compact media object and turns them back into paths, an icon and
 * source properties when asked. The constructor flattens each optional of the record into a plain
 * member and a bit in `_flags`, and the getters consult that bit to give null again.
 * ObjectBlock::make constructs objects side by side in raw storage, after recording their keywords
 * and what they point to in the block. Reads go back through the block for the shared names and
 * roots, so an object depends on its block for its whole life.
 */
#include "plugin/catalogue/CorvelMediaObject.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "plugin/catalogue/VersionReader.h"

// An initialiser here that leaves out a field of VersionFields, or of the structs that carry them, does not
// build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"

namespace ombrel::plugin {
namespace {

// Null for no keywords, the keyword itself for one, and one text for more: "sea" and "sun" give
// "sea, sun". The dereference below relies on each keyword being a text.
Value joinedKeywords(const Array& keywords) {
  if (keywords.size() <= 1) return keywords.empty() ? Value() : keywords.front();
  std::string text;
  for (const Value& keyword : keywords) {
    // Comparing addresses tells the first keyword from an equal one later on, which a comparison
    // of values could not.
    text.append(&keyword == keywords.data() ? "" : ", ").append(*keyword.asText());
  }
  return text;
}

// The kept value stands for something only when its flag is set; otherwise it is a filler that
// must not be shown.
template <class T>
Value present(bool isPresent, const T& value) {
  return isPresent ? Value(value) : Value();
}

}  // namespace

// Without a master path its folder, leaf and root become empty, empty and 0, which is also how an
// empty path looks; kHasMasterPath alone tells the two apart. The block is held by reference, so
// it must not be replaced under the object.
CorvelMediaObject::CorvelMediaObject(const ObjectBlock& block, OMMediaType type, std::optional<Text> name,
                                     Text uuid, const Record& record)
    : OMMediaObject(type, std::move(name), std::move(uuid)),
      _block(block),
      _project(record.project),
      _resolution(record.resolution),
      _id(record.id),
      _fields(keptFields(record.fields)),
      _comment(record.comment.value_or(Text())),
      _previewFolder(record.preview.folder),
      _previewLeaf(record.preview.leaf),
      _thumbnailFolder(record.thumbnail.folder),
      _thumbnailLeaf(record.thumbnail.leaf),
      _masterFolder(record.masterPath ? record.masterPath->folder : Text()),
      _masterLeaf(record.masterPath ? record.masterPath->leaf : Text()),
      _masterDuration(record.masterDuration),
      _imageDate(record.imageDate),
      _firstKeyword(record.firstKeyword),
      _keywordCount(record.keywordCount),
      _flags(flagsOf(record)),
      _previewRoot(record.preview.root),
      _thumbnailRoot(record.thumbnail.root),
      _masterRoot(record.masterPath ? record.masterPath->root : 0) {}

// A field added to VersionFields does not compile here until it is named, and so kept.
CorvelMediaObject::KeptFields CorvelMediaObject::keptFields(const VersionFields& fields) {
  const auto& [fileName, stackUuid, latitude, longitude, isFlagged, rating, showInLibrary] = fields;
  // An absent value and a real zero are stored alike: a rating of 0 and no rating both leave 0
  // here, and only kHasRating differs. `showInLibrary` is bound but not stored, as its value is
  // itself a flag.
  return {
      .fileName = fileName.value_or(Text()),
      .stackUuid = stackUuid.value_or(Text()),
      .latitude = latitude.value_or(0),
      .longitude = longitude.value_or(0),
      .isFlagged = isFlagged.value_or(0),
      .rating = rating.value_or(0),
  };
}

// So too here, until it is given the flag that says whether it is there.
std::uint16_t CorvelMediaObject::flagsOf(const Record& record) {
  const auto& [fileName, stackUuid, latitude, longitude, isFlagged, rating, showInLibrary] = record.fields;
  // The master and its path have separate flags, since a master may be there without a path; its
  // duration can then still be given. `showInLibrary` puts in its own value, not whether it is
  // present.
  const std::pair<bool, Flag> flags[] = {
      {fileName.has_value(), kHasFileName},
      {stackUuid.has_value(), kHasStackUuid},
      {record.comment.has_value(), kHasComment},
      {record.hasMaster, kHasMaster},
      {record.masterPath.has_value(), kHasMasterPath},
      {latitude.has_value(), kHasLatitude},
      {longitude.has_value(), kHasLongitude},
      {isFlagged.has_value(), kHasFlagged},
      {rating.has_value(), kHasRating},
      {showInLibrary, kShowInLibrary},
  };
  // With only a file name and a rating present, and the version shown in the library, this becomes
  // 1 + 256 + 512 = 769.
  std::uint16_t set = 0;
  for (const auto& [isSet, flag] : flags) {
    if (isSet) set |= flag;
  }
  return set;
}

const ObjectCommons& CorvelMediaObject::commons() const { return _block.commons(); }

// Puts the path together anew on each call, so nothing but the shared parts stays in memory. A
// root unknown to the roots throws in PathRoots::join.
Text CorvelMediaObject::joined(const Text& folder, const Text& leaf, std::uint8_t root) const {
  return commons().roots->join({folder, leaf, root});
}

// Images are represented by their preview, sounds and movies by their master. Without a master
// path the latter have none, and the preview does not step in.
std::optional<Text> CorvelMediaObject::recordedPath() const {
  if (mediaType() == OMMediaType::kImage) return joined(_previewFolder, _previewLeaf, _previewRoot);
  if (has(kHasMasterPath)) return joined(_masterFolder, _masterLeaf, _masterRoot);
  return std::nullopt;
}

std::optional<Text> CorvelMediaObject::recordedThumbnailPath() const {
  if (mediaType() == OMMediaType::kAudio) return commons().audioThumbnailPath;
  // The same test as RootedPath::empty, made on the flattened members. The root counts too, for a
  // path may lie in one of the roots with little else to it.
  if (_thumbnailFolder.empty() && _thumbnailLeaf.empty() && _thumbnailRoot == 0) return std::nullopt;
  return joined(_thumbnailFolder, _thumbnailLeaf, _thumbnailRoot);
}

OMImageRef CorvelMediaObject::recordedIcon() const {
  return mediaType() == OMMediaType::kAudio ? commons().audioIcon : nullptr;
}

Value CorvelMediaObject::masterPathValue() const {
  return has(kHasMasterPath) ? Value(joined(_masterFolder, _masterLeaf, _masterRoot)) : Value();
}

// Movies give path(), all other types the preview, sounds included, whose path() would come from
// the master.
Value CorvelMediaObject::imagePathValue() const {
  return mediaType() == OMMediaType::kMovie ? Value(path())
                                            : Value(joined(_previewFolder, _previewLeaf, _previewRoot));
}

// Goes by the master's flag, not the path's. Without a master the kept duration is a filler 0,
// which would otherwise read as a real length.
Value CorvelMediaObject::durationValue() const {
  return present(has(kHasMaster) && mediaType() != OMMediaType::kImage, _masterDuration);
}

// The version's own keywords come first, then those of its project; one found in both appears
// twice. The indexes are used unchecked, so they must come from the same KeywordNames that the
// commons hold.
std::vector<Value> CorvelMediaObject::keywordNames() const {
  const auto& names = commons().keywordNames->names;
  Array keywords;
  keywords.reserve(_keywordCount + _project->keywords.size());
  for (const std::uint32_t index : _block.keywords(_firstKeyword, _keywordCount)) {
    keywords.push_back(names[index]);
  }
  keywords.insert(keywords.end(), _project->keywords.begin(), _project->keywords.end());
  return keywords;
}

// A media object's source properties: each key once, with the getter of its value (null leaves it out).
// The whole dictionary and the single property are both read from this table.
struct SourceProperties {
  using enum CorvelMediaObject::Flag;

  // What the getters of one request share: the keywords, which two properties are made of.
  class Reading {
   public:
    explicit Reading(const CorvelMediaObject& object) : object(object) {}

    // Null for none.
    const Value& keywords() {
      if (!_keywords) {
        Array names = object.keywordNames();
        _keywords = names.empty() ? Value() : Value(std::move(names));
      }
      return *_keywords;
    }

    const CorvelMediaObject& object;

   private:
    // Two levels of absence: an empty optional means not asked yet, a null Value means asked and
    // none found. So an object without keywords is not read twice either.
    std::optional<Value> _keywords;
  };

  // The getters are lambdas without captures, which convert to plain function pointers and let the
  // table be constexpr. Whatever they need must therefore come in through Reading.
  struct Property {
    std::string_view key;
    Value (*get)(Reading&);
  };

  // Ascending by key, as the dictionary keeps them.
  static constexpr Property kAll[] = {
      {"ID", [](Reading& in) { return Value(in.object.objectID()); }},
      {OMCorvelCaptionKey, [](Reading& in) { return Value(in.object.name()); }},
      {OMCorvelCommentKey,
       [](Reading& in) { return present(in.object.has(kHasComment), in.object._comment); }},
      {OMCorvelDateAsTimerIntervalKey, [](Reading& in) { return Value(in.object._imageDate); }},
      {OMCorvelFlaggedKey,
       [](Reading& in) { return present(in.object.has(kHasFlagged), in.object._fields.isFlagged); }},
      {OMCorvelImagePathKey, [](Reading& in) { return in.object.imagePathValue(); }},
      {OMCorvelLatitudeKey,
       [](Reading& in) { return present(in.object.has(kHasLatitude), in.object._fields.latitude); }},
      {OMCorvelLongitudeKey,
       [](Reading& in) { return present(in.object.has(kHasLongitude), in.object._fields.longitude); }},
      {OMCorvelMediaTypeKey,
       [](Reading& in) { return in.object.commons().typeWords.at(in.object.mediaType()); }},
      {OMCorvelModDateAsTimerIntervalKey,
       [](Reading& in) { return Value(in.object.modificationDate().seconds()); }},
      {OMCorvelOriginalPathKey, [](Reading& in) { return in.object.masterPathValue(); }},
      {OMCorvelRatingKey,
       [](Reading& in) { return present(in.object.has(kHasRating), in.object._fields.rating); }},
      {OMCorvelThumbPathKey, [](Reading& in) { return Value(in.object.thumbnailPath()); }},
      {OMMediaObjectDurationKey, [](Reading& in) { return in.object.durationValue(); }},
      {OMMediaObjectKeywordsKey, [](Reading& in) { return in.keywords(); }},
      {OMMediaObjectResolutionStringKey, [](Reading& in) { return in.object._resolution->text; }},
      {OMNameKey, [](Reading& in) { return Value(in.object.name()); }},
      {kFileNameKey,
       [](Reading& in) { return present(in.object.has(kHasFileName), in.object._fields.fileName); }},
      {kKeywordTextKey,
       [](Reading& in) {
         // Without keywords the shared value is null and so no array, and the text is left out
         // along with the list.
         const Array* keywords = in.keywords().asArray();
         return keywords ? joinedKeywords(*keywords) : Value();
       }},
      {kModelIdKey, [](Reading& in) { return Value(in.object._id); }},
      {kProjectDateKey, [](Reading& in) { return in.object._project->date; }},
      {"showInLibrary", [](Reading& in) { return Value(in.object.has(kShowInLibrary)); }},
      {"stackUuid",
       [](Reading& in) { return present(in.object.has(kHasStackUuid), in.object._fields.stackUuid); }},
  };
  // adjacent_find looks for a key that is greater than or equal to the next, so both a wrong order
  // ("b", "a") and a repeat ("a", "a") stop the build.
  static_assert(std::ranges::adjacent_find(kAll, std::greater_equal(), &Property::key) == std::end(kAll),
                "the keys must ascend, each once");

  using Values = std::array<Value, std::size(kAll)>;

  // Leaves out the null values, and takes no more memory than the rest need.
  static Dictionary dictionary(const CorvelMediaObject& object) {
    // One Reading for the whole walk, so that the keyword list is built once for both properties
    // made of it.
    Reading reading(object);
    Values values;
    for (std::size_t index = 0; index < values.size(); ++index) values[index] = kAll[index].get(reading);
    // These keys were made from kAll in the same order, so one index serves both. A change that
    // filters or sorts either list alone would pair values with the wrong keys.
    const std::vector<Text>& keys = object.commons().keys;
    std::vector<Dictionary::Entry> entries;
    // All values are made before this point so that the nulls can be counted and the entries
    // reserved exactly.
    entries.reserve(values.size() - static_cast<std::size_t>(std::ranges::count_if(values, &Value::isNull)));
    for (std::size_t index = 0; index < values.size(); ++index) {
      // Skipping nulls keeps the rest in table order, so the entries stay ascending without a
      // sort.
      if (!values[index].isNull()) entries.push_back({keys[index], std::move(values[index])});
    }
    return Dictionary(std::move(entries));
  }

  // Runs just the getter asked for, sparing the cost of the others. An unknown key gives null, as
  // does a known one without a value.
  static Value property(const CorvelMediaObject& object, std::string_view key) {
    // Made once, on the first call, which C++ guarantees even when threads arrive together. The
    // views point to the key texts of the table and need no copies.
    static const auto kGetters = [] {
      std::unordered_map<std::string_view, Value (*)(Reading&)> getters;
      for (const Property& property : kAll) getters.emplace(property.key, property.get);
      return getters;
    }();
    const auto found = kGetters.find(key);
    if (found == kGetters.end()) return Value();
    Reading reading(object);
    return found->second(reading);
  }
};

// Each position must match that in kAll, because SourceProperties::dictionary pairs keys and
// values by index.
std::vector<Text> sourcePropertyKeys() {
  std::vector<Text> keys;
  keys.reserve(std::size(SourceProperties::kAll));
  for (const auto& property : SourceProperties::kAll) keys.emplace_back(property.key);
  return keys;
}

Dictionary CorvelMediaObject::recordedSourceProperties() const { return SourceProperties::dictionary(*this); }

Value CorvelMediaObject::recordedSourceProperty(std::string_view key) const {
  return SourceProperties::property(*this, key);
}

// Objects are made by the hundred thousand: one that grows costs each load that much more memory.
static_assert(sizeof(void*) != 8 || sizeof(CorvelMediaObject) == 256, "a media object takes 256 bytes");

// The storage is left uninitialised: no object exists in it until `make` constructs one, and
// `_count` tells how many do.
ObjectBlock::ObjectBlock(std::shared_ptr<const ObjectCommons> commons, std::size_t capacity)
    : _commons(std::move(commons)),
      _capacity(capacity),
      _storage(std::make_unique_for_overwrite<std::byte[]>(capacity * sizeof(CorvelMediaObject))) {
  // A new byte array is aligned only to the default of operator new, so a type that needs more
  // could not be placed in it.
  static_assert(alignof(CorvelMediaObject) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}

// Freeing bytes runs no destructors, so the objects made so far are destroyed here. This body runs
// before the members go, which means that commons, keywords and referents outlive the objects that
// use them.
ObjectBlock::~ObjectBlock() {
  auto* objects = std::launder(reinterpret_cast<CorvelMediaObject*>(_storage.get()));
  std::destroy_n(objects, _count);
}

// The record comes by value, as its keyword range is filled in here. Should the constructor throw,
// `_count` is still the old one, so the destructor never touches the unfinished place; keywords
// already appended merely stay unused.
OMMediaObjectRef ObjectBlock::make(const std::shared_ptr<ObjectBlock>& block, OMMediaType type,
                                   std::optional<Text> name, Text uuid, CorvelMediaObject::Record record,
                                   std::span<const std::uint32_t> keywords,
                                   std::span<const std::shared_ptr<const void>> referents) {
  ObjectBlock& self = *block;
  if (self.isFull()) throw std::logic_error("a block of media objects is full");
  // Taken before the insertion, so that it is where this object's keywords will start. After 5
  // keywords, an object with 3 gets first 5 and count 3, and the next one starts at 8. Positions
  // stay valid when the vector grows, where pointers would not.
  record.firstKeyword = static_cast<std::uint32_t>(self._keywords.size());
  record.keywordCount = static_cast<std::uint32_t>(keywords.size());
  self._keywords.insert(self._keywords.end(), keywords.begin(), keywords.end());
  constexpr std::size_t kRecentReferents = 16;
  for (const auto& referent : referents) {
    // Only the last 16 are searched, or fewer while there are fewer, which bounds the work for
    // each object. A referent seen longer ago is stored again, which costs a little memory and no
    // correctness. The span is taken anew each turn because push_back may move the elements.
    const auto recent = std::span(self._referents).last(std::min(self._referents.size(), kRecentReferents));
    if (std::ranges::find(recent, referent) == recent.end()) self._referents.push_back(referent);
  }
  void* place = self._storage.get() + self._count * sizeof(CorvelMediaObject);
  auto* object = ::new (place) CorvelMediaObject(self, type, std::move(name), std::move(uuid), record);
  // Counted only once constructed, because the destructor destroys exactly `_count` objects.
  ++self._count;
  // The reference shares ownership of the block while pointing at the object. A single object kept
  // for long therefore keeps the whole block.
  return OMMediaObjectRef(block, object);
}

}  // namespace ombrel::plugin

#pragma GCC diagnostic pop
