#include "plugin/catalogue/CorvelMediaObject.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "plugin/catalogue/VersionReader.h"

namespace ombrel::plugin {
namespace {

struct Field {
  const Text& key;
  Value value;
};

// Leaves out the null values, and takes no more memory than the rest need. Fastest with the keys ascending.
template <std::size_t kSize>
Dictionary dictionaryOfPresent(Field (&&fields)[kSize]) {
  const auto isPresent = [](const Field& field) { return !field.value.isNull(); };
  std::vector<Dictionary::Entry> entries;
  entries.reserve(static_cast<std::size_t>(std::ranges::count_if(fields, isPresent)));
  for (Field& field : fields) {
    if (isPresent(field)) entries.push_back({field.key, std::move(field.value)});
  }
  return Dictionary(std::move(entries));
}

Value joinedKeywords(const Array& keywords) {
  if (keywords.size() <= 1) return keywords.empty() ? Value() : keywords.front();
  std::string text;
  for (const Value& keyword : keywords) {
    text.append(&keyword == keywords.data() ? "" : ", ").append(*keyword.asText());
  }
  return text;
}

template <class T>
Value present(bool isPresent, const T& value) {
  return isPresent ? Value(value) : Value();
}

}  // namespace

CorvelMediaObject::CorvelMediaObject(const ObjectBlock& block, OMMediaType type, std::optional<Text> name,
                                     Text uuid, const Record& record)
    : OMMediaObject(type, std::move(name), std::move(uuid)),
      _block(block),
      _project(record.project),
      _resolution(record.resolution),
      _id(record.id),
      _fileName(record.fileName.value_or(Text())),
      _stackUuid(record.stackUuid.value_or(Text())),
      _comment(record.comment.value_or(Text())),
      _previewFolder(record.preview.folder),
      _previewLeaf(record.preview.leaf),
      _thumbnailFolder(record.thumbnail.folder),
      _thumbnailLeaf(record.thumbnail.leaf),
      _masterFolder(record.masterPath ? record.masterPath->folder : Text()),
      _masterLeaf(record.masterPath ? record.masterPath->leaf : Text()),
      _masterDuration(record.masterDuration),
      _imageDate(record.imageDate),
      _latitude(record.latitude.value_or(0)),
      _longitude(record.longitude.value_or(0)),
      _isFlagged(record.isFlagged.value_or(0)),
      _rating(record.rating.value_or(0)),
      _firstKeyword(record.firstKeyword),
      _keywordCount(record.keywordCount),
      _previewRoot(record.preview.root),
      _thumbnailRoot(record.thumbnail.root),
      _masterRoot(record.masterPath ? record.masterPath->root : 0) {
  const std::pair<bool, Flag> flags[] = {
      {record.fileName.has_value(), kHasFileName},     {record.stackUuid.has_value(), kHasStackUuid},
      {record.comment.has_value(), kHasComment},       {record.hasMaster, kHasMaster},
      {record.masterPath.has_value(), kHasMasterPath}, {record.latitude.has_value(), kHasLatitude},
      {record.longitude.has_value(), kHasLongitude},   {record.isFlagged.has_value(), kHasFlagged},
      {record.rating.has_value(), kHasRating},         {record.showInLibrary, kShowInLibrary},
  };
  for (const auto& [isSet, flag] : flags) {
    if (isSet) _flags |= flag;
  }
}

const ObjectCommons& CorvelMediaObject::commons() const { return _block.commons(); }

Text CorvelMediaObject::joined(const Text& folder, const Text& leaf, std::uint8_t root) const {
  return commons().roots->join({folder, leaf, root});
}

std::optional<Text> CorvelMediaObject::recordedPath() const {
  if (mediaType() == OMMediaType::kImage) return joined(_previewFolder, _previewLeaf, _previewRoot);
  if (has(kHasMasterPath)) return joined(_masterFolder, _masterLeaf, _masterRoot);
  return std::nullopt;
}

std::optional<Text> CorvelMediaObject::recordedThumbnailPath() const {
  if (mediaType() == OMMediaType::kAudio) return commons().audioThumbnailPath;
  if (_thumbnailFolder.empty() && _thumbnailLeaf.empty() && _thumbnailRoot == 0) return std::nullopt;
  return joined(_thumbnailFolder, _thumbnailLeaf, _thumbnailRoot);
}

OMImageRef CorvelMediaObject::recordedIcon() const {
  return mediaType() == OMMediaType::kAudio ? commons().audioIcon : nullptr;
}

Value CorvelMediaObject::masterPathValue() const {
  return has(kHasMasterPath) ? Value(joined(_masterFolder, _masterLeaf, _masterRoot)) : Value();
}

Value CorvelMediaObject::imagePathValue() const {
  return mediaType() == OMMediaType::kMovie ? Value(path())
                                            : Value(joined(_previewFolder, _previewLeaf, _previewRoot));
}

Value CorvelMediaObject::thumbnailPathValue() const { return thumbnailPath(); }

Value CorvelMediaObject::durationValue() const {
  return present(has(kHasMaster) && mediaType() != OMMediaType::kImage, _masterDuration);
}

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

Value CorvelMediaObject::keywordsValue() const {
  Array keywords = keywordNames();
  return keywords.empty() ? Value() : Value(std::move(keywords));
}

Value CorvelMediaObject::keywordTextValue() const { return joinedKeywords(keywordNames()); }

Dictionary CorvelMediaObject::recordedSourceProperties() const {
  const ObjectCommons::Keys& keys = commons().keys;
  Array keywords = keywordNames();
  Value keywordText = joinedKeywords(keywords);
  return dictionaryOfPresent({
      {keys.id, objectID()},
      {keys.caption, name()},
      {keys.comment, present(has(kHasComment), _comment)},
      {keys.date, _imageDate},
      {keys.flagged, present(has(kHasFlagged), _isFlagged)},
      {keys.imagePath, imagePathValue()},
      {keys.latitude, present(has(kHasLatitude), _latitude)},
      {keys.longitude, present(has(kHasLongitude), _longitude)},
      {keys.mediaType, commons().typeWords.at(mediaType())},
      {keys.modDate, modificationDate().seconds()},
      {keys.originalPath, masterPathValue()},
      {keys.rating, present(has(kHasRating), _rating)},
      {keys.thumbPath, thumbnailPathValue()},
      {keys.duration, durationValue()},
      {keys.keywords, keywords.empty() ? Value() : Value(std::move(keywords))},
      {keys.resolutionText, _resolution->text},
      {keys.name, name()},
      {keys.fileName, present(has(kHasFileName), _fileName)},
      {keys.keywordText, std::move(keywordText)},
      {keys.modelId, _id},
      {keys.projectDate, _project->date},
      {keys.showInLibrary, has(kShowInLibrary)},
      {keys.stackUuid, present(has(kHasStackUuid), _stackUuid)},
  });
}

Value CorvelMediaObject::recordedSourceProperty(std::string_view key) const {
  using Getter = Value (*)(const CorvelMediaObject&);
  static const std::unordered_map<std::string_view, Getter> kGetters = {
      {"ID", [](const CorvelMediaObject& object) { return Value(object.objectID()); }},
      {OMCorvelCaptionKey, [](const CorvelMediaObject& object) { return Value(object.name()); }},
      {OMNameKey, [](const CorvelMediaObject& object) { return Value(object.name()); }},
      {OMCorvelCommentKey,
       [](const CorvelMediaObject& object) { return present(object.has(kHasComment), object._comment); }},
      {OMCorvelDateAsTimerIntervalKey,
       [](const CorvelMediaObject& object) { return Value(object._imageDate); }},
      {OMCorvelFlaggedKey,
       [](const CorvelMediaObject& object) { return present(object.has(kHasFlagged), object._isFlagged); }},
      {OMCorvelImagePathKey, [](const CorvelMediaObject& object) { return object.imagePathValue(); }},
      {OMCorvelLatitudeKey,
       [](const CorvelMediaObject& object) { return present(object.has(kHasLatitude), object._latitude); }},
      {OMCorvelLongitudeKey,
       [](const CorvelMediaObject& object) { return present(object.has(kHasLongitude), object._longitude); }},
      {OMCorvelMediaTypeKey,
       [](const CorvelMediaObject& object) { return object.commons().typeWords.at(object.mediaType()); }},
      {OMCorvelModDateAsTimerIntervalKey,
       [](const CorvelMediaObject& object) { return Value(object.modificationDate().seconds()); }},
      {OMCorvelOriginalPathKey, [](const CorvelMediaObject& object) { return object.masterPathValue(); }},
      {OMCorvelRatingKey,
       [](const CorvelMediaObject& object) { return present(object.has(kHasRating), object._rating); }},
      {OMCorvelThumbPathKey, [](const CorvelMediaObject& object) { return object.thumbnailPathValue(); }},
      {OMMediaObjectDurationKey, [](const CorvelMediaObject& object) { return object.durationValue(); }},
      {OMMediaObjectKeywordsKey, [](const CorvelMediaObject& object) { return object.keywordsValue(); }},
      {OMMediaObjectResolutionStringKey,
       [](const CorvelMediaObject& object) { return object._resolution->text; }},
      {kFileNameKey,
       [](const CorvelMediaObject& object) { return present(object.has(kHasFileName), object._fileName); }},
      {kKeywordTextKey, [](const CorvelMediaObject& object) { return object.keywordTextValue(); }},
      {kModelIdKey, [](const CorvelMediaObject& object) { return Value(object._id); }},
      {kProjectDateKey, [](const CorvelMediaObject& object) { return object._project->date; }},
      {"showInLibrary", [](const CorvelMediaObject& object) { return Value(object.has(kShowInLibrary)); }},
      {"stackUuid",
       [](const CorvelMediaObject& object) { return present(object.has(kHasStackUuid), object._stackUuid); }},
  };
  const auto found = kGetters.find(key);
  return found != kGetters.end() ? found->second(*this) : Value();
}

ObjectBlock::ObjectBlock(std::shared_ptr<const ObjectCommons> commons, std::size_t capacity)
    : _commons(std::move(commons)),
      _capacity(capacity),
      _storage(std::make_unique_for_overwrite<std::byte[]>(capacity * sizeof(CorvelMediaObject))) {
  static_assert(alignof(CorvelMediaObject) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}

ObjectBlock::~ObjectBlock() {
  auto* objects = std::launder(reinterpret_cast<CorvelMediaObject*>(_storage.get()));
  std::destroy_n(objects, _count);
}

OMMediaObjectRef ObjectBlock::make(const std::shared_ptr<ObjectBlock>& block, OMMediaType type,
                                   std::optional<Text> name, Text uuid, CorvelMediaObject::Record record,
                                   std::span<const std::uint32_t> keywords,
                                   std::span<const std::shared_ptr<const void>> referents) {
  ObjectBlock& self = *block;
  if (self.isFull()) throw std::logic_error("a block of media objects is full");
  record.firstKeyword = static_cast<std::uint32_t>(self._keywords.size());
  record.keywordCount = static_cast<std::uint32_t>(keywords.size());
  self._keywords.insert(self._keywords.end(), keywords.begin(), keywords.end());
  constexpr std::size_t kRecentReferents = 16;
  for (const auto& referent : referents) {
    const auto recent = std::span(self._referents).last(std::min(self._referents.size(), kRecentReferents));
    if (std::ranges::find(recent, referent) == recent.end()) self._referents.push_back(referent);
  }
  void* place = self._storage.get() + self._count * sizeof(CorvelMediaObject);
  auto* object = ::new (place) CorvelMediaObject(self, type, std::move(name), std::move(uuid), record);
  ++self._count;
  return OMMediaObjectRef(block, object);
}

}  // namespace ombrel::plugin
