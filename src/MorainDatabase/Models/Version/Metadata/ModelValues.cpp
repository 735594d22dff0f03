/*
 * Answers string keys and dotted key paths with values taken from model objects. valueAtKeyPath()
 * walks a path one key at a time and hands each boxed model to valueOfModel(), which looks in the
 * sorted reader table for the model's class and then among its database columns. A getter's result
 * becomes a Value through the asValue() overloads, which box a related model so that the path can
 * go on from it. Throughout the lookups an empty optional means an unknown key, while a null Value
 * is a known key without a value.
 */
#include "MorainDatabase/Models/Version/Metadata/ModelValues.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <memory>
#include <vector>

#include "MorainDatabase/Models/Adjustment/LXImageAdjustment.h"
#include "MorainDatabase/Models/Folder/LXFolder.h"
#include "MorainDatabase/Models/Keyword/LXKeyword.h"
#include "MorainDatabase/Models/Master/LXImportGroup.h"
#include "MorainDatabase/Models/Master/LXMaster.h"
#include "MorainDatabase/Models/Place/LXPlace.h"
#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"
#include "MorainDatabase/Models/Version/LXVersion.h"

namespace ombrel::CV2012 {
namespace {

// ---- What a reader answers, as a Value

template <class Result>
  requires std::convertible_to<Result, Value>
Value asValue(const Result& result) {
  // The constraint above keeps this overload away from results that Value cannot take. Without it
  // a std::shared_ptr<LXMaster> would match here exactly, ahead of the overload that boxes a
  // model, which needs a conversion to the base pointer.
  return result;
}

// A BoxedModel made here holds a model, never a null pointer. valueAtKeyPath() relies on that, as
// it dereferences the pointer without a test.
Value asValue(const std::shared_ptr<QdModel>& model) { return model ? Value(BoxedModel{model}) : Value(); }

template <class Element>
Value asValue(const std::vector<Element>& elements) {
  // Null elements stay in the array, so that each answer keeps the position of its element. An
  // empty vector gives an empty array, which is not null and has a count of 0.
  Array array;
  for (const Element& element : elements) array.push_back(asValue(element));
  return array;
}

template <class Contents>
Value asValue(const std::shared_ptr<const Contents>& snapshot) {
  // The const in the pointer's type tells a shared snapshot from a model: a snapshot is unwrapped
  // and its contents converted by whichever overload takes them, where a pointer to a mutable
  // model is boxed.
  return snapshot ? asValue(*snapshot) : Value();
}

// ---- Readers, in ascending order of their keys. A column that has a getter needs no row.

template <class Model>
struct Reader {
  std::string_view key;
  // A plain function pointer, so that the tables are built at compile time and need no
  // initialization at startup.
  Value (*read)(const Model&);
};

template <auto kReader, class Model>
Value read(const Model& model) {
  // Model is deduced from the table's row type and not from kReader, so a getter that the class
  // inherits from a base fits as well. A getter must be const, take no arguments and have no
  // overloads to be named in a row.
  return asValue((model.*kReader)());
}

// A new row has to go to its place in byte order, where a prefix comes before the longer key
// ("keywordNames" before "keywordNamesAsString") and capitals come before small letters. A row out
// of order stops the build at the static_assert in readerValue().
constexpr auto kVersionReaders = std::to_array<Reader<LXVersion>>({
    {"adjSeqNum", read<&LXVersion::adjSeqNum>},
    {"adjustmentProperties", read<&LXVersion::adjustmentProperties>},
    {"allBadges", read<&LXVersion::allBadges>},
    {"alternateMaster", read<&LXVersion::alternateMaster>},
    {"basicProperties", read<&LXVersion::basicProperties>},
    {"cameraModelFromExif", read<&LXVersion::cameraModelFromExif>},
    {"checkedPlace", read<&LXVersion::checkedPlace>},
    {"colorLabelIndex", read<&LXVersion::colorLabelIndex>},
    {"colorLabelName", read<&LXVersion::colorLabelName>},
    {"createDate", read<&LXVersion::createDate>},
    {"customInfo", read<&LXVersion::customInfo>},
    {"customProperties", read<&LXVersion::customProperties>},
    {"enabledImageAdjustmentCount", read<&LXVersion::enabledImageAdjustmentCount>},
    {"exifProperties", read<&LXVersion::exifProperties>},
    {"exportImageChangeDate", read<&LXVersion::exportImageChangeDate>},
    {"exportMetadataChangeDate", read<&LXVersion::exportMetadataChangeDate>},
    {"fileName", read<&LXVersion::fileName>},
    {"fileSize", read<&LXVersion::fileSize>},
    {"fileSystemSafeName", read<&LXVersion::fileSystemSafeName>},
    {"flashFired", read<&LXVersion::flashFired>},
    {"folderName", read<&LXVersion::folderName>},
    {"fullSizePreviewAbsolutePath", read<&LXVersion::fullSizePreviewAbsolutePath>},
    {"fullSizePreviewAvailable", read<&LXVersion::fullSizePreviewAvailable>},
    {"hasBlankMaster", read<&LXVersion::hasBlankMaster>},
    {"hasEnabledAdjustments", read<&LXVersion::hasEnabledAdjustments>},
    {"hasFocusPoints", read<&LXVersion::hasFocusPoints>},
    {"hasGPSData", read<&LXVersion::hasGPSData>},
    {"hasKeywords", read<&LXVersion::hasKeywords>},
    {"hasLocation", read<&LXVersion::hasLocation>},
    {"hasPlaces", read<&LXVersion::hasPlaces>},
    {"imageAdjustmentCount", read<&LXVersion::imageAdjustmentCount>},
    {"imageAdjustments", read<&LXVersion::imageAdjustments>},
    {"imageDate", read<&LXVersion::imageDate>},
    {"imageProxyState", read<&LXVersion::imageProxyState>},
    {"importGroup", read<&LXVersion::importGroup>},
    {"importGroupName", read<&LXVersion::importGroupName>},
    {"iptcProperties", read<&LXVersion::iptcProperties>},
    {"isAdjustable", read<&LXVersion::isAdjustable>},
    {"isAudio", read<&LXVersion::isAudio>},
    {"isExternallyEditable", read<&LXVersion::isExternallyEditable>},
    {"isFileOffline", read<&LXVersion::isFileOffline>},
    {"isFileReference", read<&LXVersion::isFileReference>},
    {"isFlagged", read<&LXVersion::isFlagged>},
    {"isImage", read<&LXVersion::isImage>},
    {"isJpegPrimary", read<&LXVersion::isJpegPrimary>},
    {"isMissing", read<&LXVersion::isMissing>},
    {"isMovie", read<&LXVersion::isMovie>},
    {"isNotEditable", read<&LXVersion::isNotEditable>},
    {"isPick", read<&LXVersion::isPick>},
    {"isRawPlusJpeg", read<&LXVersion::isRawPlusJpeg>},
    {"isRawPrimary", read<&LXVersion::isRawPrimary>},
    {"isTrulyRaw", read<&LXVersion::isTrulyRaw>},
    {"keywordNames", read<&LXVersion::keywordNames>},
    {"keywordNamesAsString", read<&LXVersion::keywordNamesAsString>},
    {"keywords", read<&LXVersion::keywords>},
    {"lastModifiedDate", read<&LXVersion::lastModifiedDate>},
    {"localizedAoiName", read<&LXVersion::localizedAoiName>},
    {"localizedCityName", read<&LXVersion::localizedCityName>},
    {"localizedCountryName", read<&LXVersion::localizedCountryName>},
    {"localizedCountyName", read<&LXVersion::localizedCountyName>},
    {"localizedNeighborhoodName", read<&LXVersion::localizedNeighborhoodName>},
    {"localizedPlaceName", read<&LXVersion::localizedPlaceName>},
    {"localizedPoiName", read<&LXVersion::localizedPoiName>},
    {"localizedProvinceName", read<&LXVersion::localizedProvinceName>},
    {"mainRating", read<&LXVersion::mainRating>},
    {"mainRatingAsNumber", read<&LXVersion::mainRatingAsNumber>},
    {"master", read<&LXVersion::master>},
    {"masterId", read<&LXVersion::masterId>},
    {"masterLocation", read<&LXVersion::masterLocation>},
    {"modelId", read<&LXVersion::modelId>},
    {"modelIdAsNumber", read<&LXVersion::modelIdAsNumber>},
    {"name", read<&LXVersion::name>},
    {"nonRawMaster", read<&LXVersion::nonRawMaster>},
    {"originalFileName", read<&LXVersion::originalFileName>},
    {"originalFilePath", read<&LXVersion::originalFilePath>},
    {"overridePlace", read<&LXVersion::overridePlace>},
    {"places", read<&LXVersion::places>},
    {"placesProperties", read<&LXVersion::placesProperties>},
    {"processedHeight", read<&LXVersion::processedHeight>},
    {"processedWidth", read<&LXVersion::processedWidth>},
    {"project", read<&LXVersion::project>},
    {"projectDate", read<&LXVersion::projectDate>},
    {"projectDisplayName", read<&LXVersion::projectDisplayName>},
    {"projectName", read<&LXVersion::projectName>},
    {"rawMaster", read<&LXVersion::rawMaster>},
    {"renderVersion", read<&LXVersion::renderVersion>},
    {"rotationAsInteger", read<&LXVersion::rotationAsInteger>},
    {"statistics", read<&LXVersion::statistics>},
    {"supportedStatus", read<&LXVersion::supportedStatus>},
    {"uuid", read<&LXVersion::uuid>},
    {"versionNumber", read<&LXVersion::versionNumber>},
    {"videoInPoint", read<&LXVersion::videoInPoint>},
    {"videoOutPoint", read<&LXVersion::videoOutPoint>},
    {"videoPosterFramePoint", read<&LXVersion::videoPosterFramePoint>},
    {"whiteBalance", read<&LXVersion::whiteBalance>},
});

// The tables are separate for each class, so "createDate" or "project" can stand here and among
// the version's readers and still reach a different getter.
constexpr auto kMasterReaders = std::to_array<Reader<LXMaster>>({
    {"alternateMaster", read<&LXMaster::alternateMaster>},
    {"createDate", read<&LXMaster::createDate>},
    {"extension", read<&LXMaster::extension>},
    {"importGroup", read<&LXMaster::importGroup>},
    {"importGroupName", read<&LXMaster::importGroupName>},
    {"isAudio", read<&LXMaster::isAudio>},
    {"isImage", read<&LXMaster::isImage>},
    {"isMovie", read<&LXMaster::isMovie>},
    {"isOffline", read<&LXMaster::isOffline>},
    {"masterFilePath", read<&LXMaster::masterFilePath>},
    {"originalVersion", read<&LXMaster::originalVersion>},
    {"project", read<&LXMaster::project>},
    {"versions", read<&LXMaster::versions>},
});

// Any other key of a folder goes on to columnValue(), by way of valueOfModel().
constexpr auto kFolderReaders = std::to_array<Reader<LXFolder>>({
    {"displayName", read<&LXFolder::displayName>},
    {"masterLocation", read<&LXFolder::masterLocation>},
    {"parentFolder", read<&LXFolder::parentFolder>},
});

constexpr auto kPlaceReaders = std::to_array<Reader<LXPlace>>({
    {"latitude", read<&LXPlace::latitude>},
    {"localizedPlaceName", read<&LXPlace::localizedPlaceName>},
    {"longitude", read<&LXPlace::longitude>},
    {"name", read<&LXPlace::name>},
});

constexpr auto kProxyStateReaders = std::to_array<Reader<LXImageProxyState>>({
    {"allThumbnailsCurrent", read<&LXImageProxyState::allThumbnailsCurrent>},
    {"fullSizePreviewChangeDate", read<&LXImageProxyState::fullSizePreviewChangeDate>},
    {"microThumbnailRotation", read<&LXImageProxyState::microThumbnailRotation>},
    {"miniThumbnailFilesize", read<&LXImageProxyState::miniThumbnailFilesize>},
    {"miniThumbnailHeight", read<&LXImageProxyState::miniThumbnailHeight>},
    {"miniThumbnailRotation", read<&LXImageProxyState::miniThumbnailRotation>},
    {"miniThumbnailWidth", read<&LXImageProxyState::miniThumbnailWidth>},
    {"previewFilesize", read<&LXImageProxyState::previewFilesize>},
    {"previewJpegHeight", read<&LXImageProxyState::previewJpegHeight>},
    {"previewJpegRotation", read<&LXImageProxyState::previewJpegRotation>},
    {"previewJpegWidth", read<&LXImageProxyState::previewJpegWidth>},
    {"previewToMasterRotation", read<&LXImageProxyState::previewToMasterRotation>},
    {"thumbnailCacheIndex", read<&LXImageProxyState::thumbnailCacheIndex>},
    {"thumbnailFilesize", read<&LXImageProxyState::thumbnailFilesize>},
    {"thumbnailHeight", read<&LXImageProxyState::thumbnailHeight>},
    {"thumbnailPreviewAbsolutePath", read<&LXImageProxyState::thumbnailPreviewAbsolutePath>},
    {"thumbnailPreviewPath", read<&LXImageProxyState::thumbnailPreviewPath>},
    {"thumbnailRotation", read<&LXImageProxyState::thumbnailRotation>},
    {"thumbnailWidth", read<&LXImageProxyState::thumbnailWidth>},
    {"tinyThumbnailHeight", read<&LXImageProxyState::tinyThumbnailHeight>},
    {"tinyThumbnailRotation", read<&LXImageProxyState::tinyThumbnailRotation>},
    {"tinyThumbnailWidth", read<&LXImageProxyState::tinyThumbnailWidth>},
});

template <const auto& kReaders, class Model>
std::optional<Value> readerValue(const Model* model, std::string_view key) {
  // The binary search below depends on this order; in an unsorted table it could miss a key that
  // is there, and the key would then pass for unknown.
  static_assert(std::ranges::is_sorted(kReaders, {}, &Reader<Model>::key));
  // Finds the first row whose key is not less than the one asked for, which need not be equal.
  // "hasPlace" stops at "hasPlaces" and is turned away by the comparison below, and a key beyond
  // the last row gives end(), which must be tested before it is dereferenced.
  const auto reader = std::ranges::lower_bound(kReaders, key, {}, &Reader<Model>::key);
  // A null model is an ordinary case: valueOfModel() passes the result of a dynamic_cast, which is
  // null for a model of another class.
  if (!model || reader == kReaders.end() || reader->key != key) return std::nullopt;
  return reader->read(*model);
}

std::optional<Value> columnValue(const QdModel& model, std::string_view key) {
  const auto table = model.databaseEntity();
  const QdFieldDef* column = table ? table->fieldDefForField(key) : nullptr;
  // A column without a value selector counts as an unknown key and not as a null value, so a
  // caller can still tell the two apart.
  if (!column || !column->valueSelector()) return std::nullopt;
  return column->valueOf(model);
}

Value valueOfModel(const QdModel& model, std::string_view key) {
  // A version answers through its own valueForKey() and returns at once, so neither the tables
  // below nor columnValue() are tried for it here.
  if (const auto* version = dynamic_cast<const LXVersion*>(&model)) return version->valueForKey(key);
  // Each step runs only while the key is unknown. A reader that answers null has still answered,
  // because the optional is then engaged, and so the column of the same name is not consulted.
  auto value = readerValue<kMasterReaders>(dynamic_cast<const LXMaster*>(&model), key);
  if (!value) value = readerValue<kFolderReaders>(dynamic_cast<const LXFolder*>(&model), key);
  if (!value) value = readerValue<kPlaceReaders>(dynamic_cast<const LXPlace*>(&model), key);
  if (!value) value = readerValue<kProxyStateReaders>(dynamic_cast<const LXImageProxyState*>(&model), key);
  if (!value) value = columnValue(model, key);
  // The difference between an unknown key and a null value ends here: both leave as null, which
  // stops the walk in valueAtKeyPath().
  return value.value_or(Value());
}

}  // namespace

std::optional<Value> valueOfVersion(const LXVersion& version, std::string_view key) {
  std::optional<Value> value = readerValue<kVersionReaders>(&version, key);
  // The reader comes first, so where a getter and a column share a name the getter decides, even
  // if its answer is null.
  return value ? value : columnValue(version, key);
}

// With {a: {b: 5}} and "a.b", the first turn takes the key "a" and leaves "b", and the second
// yields 5. A null on the way ends the loop and is itself the result, as is a null root.
Value valueAtKeyPath(const Value& root, std::string_view keyPath) {
  Value value = root;
  while (!value.isNull()) {
    if (const Array* elements = value.asArray()) {
      // Only the whole remaining path is compared. For [{x: [1, 2]}, {x: [3]}] the path "@count"
      // gives 2, while "x.@count" is passed on to the elements and gives [2, 1].
      if (keyPath == "@count") return elements->size();
      Array answers;
      // Each element gets the path as it stands, since an array uses up no key. The recursion
      // finishes the path for every element, so the result is returned without another turn.
      for (const Value& element : *elements) answers.push_back(valueAtKeyPath(element, keyPath));
      return answers;
    }
    const std::size_t dot = keyPath.find('.');
    // Without a dot the position is npos, and substr() then yields all of what remains.
    const std::string_view key = keyPath.substr(0, dot);
    const auto* boxed = value.as<BoxedModel>();
    // valueOfModel() returns by value, so the conditional makes a Value of its own before the
    // assignment. The old value, which owns the box and may hold the last reference to the model,
    // is let go only after that.
    value = boxed ? valueOfModel(*boxed->model, key) : value[key];
    // Has to come before the prefix is removed: npos + 1 wraps to 0, nothing would be cut off, and
    // the last key would be looked up again in its own answer.
    if (dot == std::string_view::npos) break;
    keyPath.remove_prefix(dot + 1);
  }
  return value;
}

}  // namespace ombrel::CV2012
