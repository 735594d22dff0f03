#include "plugin/catalogue/MediaObjectFactory.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace

MediaObjectFactory::MediaObjectFactory(const OMMediaManager& host, const SideTables& tables)
    : _tables(tables),
      _audioIcon(host.iconNamed("audio")),
      _audioThumbnailPath(host.pluginBundle().pathForResource("Audio-512x512.tiff")) {}

OMMediaObjectRef MediaObjectFactory::make(const VersionRow& version) const {
  const Text& previewPath = _tables.fullSizePreviewPathLookup(version.id);
  const auto type = version.mediaType;
  if (previewPath.empty() || !type) return nullptr;
  const auto* proxy = _tables.proxies.rowForId(version.id);

  auto object = OMMediaManager::newMediaObjectWithType_name_objectID(*type, version.name, version.uuid);
  object->setMediaSourceType(OMMediaSourceType::kCorvel);
  object->setModificationDate(proxy && proxy->changeDate ? *proxy->changeDate : Date::distantPast());
  if (type == OMMediaType::kImage) {
    object->setPath(previewPath);
  } else if (version.master) {
    object->setPath(version.master->filePath);
  }
  if (type == OMMediaType::kAudio) {
    object->setThumbnailPath(_audioThumbnailPath);
    object->setIcon(_audioIcon);
  } else if (const auto* own = _tables.proxies.rowForUuid(version.uuid, version.id);
             own && !own->miniThumbnailPath.empty()) {
    object->setThumbnailPath(own->miniThumbnailPath);
  }

  object->setAttributes(
      dictionaryOfPresent({{_keys.resolution, version.resolution->size},
                           {_keys.faceTilePath, proxy ? Value(proxy->faceTilePath) : Value()}}));
  object->setSourceProperties(sourceProperties(version, *object, previewPath));
  return object;
}

Dictionary MediaObjectFactory::sourceProperties(const VersionRow& version, const OMMediaObject& object,
                                                const Text& previewPath) const {
  const OMMediaType type = object.mediaType();
  const SideTables::Master* master = version.master;
  const auto* caption = _tables.captions.rowForId(version.id);
  Array keywords = keywordsOf(version);
  Value keywordText = joinedKeywords(keywords);
  return dictionaryOfPresent({
      {_keys.id, version.uuid},
      {_keys.caption, version.name},
      {_keys.comment, caption ? Value(caption->value) : Value()},
      {_keys.date, version.imageDate.value_or(Date::distantPast()).seconds()},
      {_keys.flagged, version.isFlagged},
      {_keys.imagePath, type == OMMediaType::kMovie ? Value(object.path()) : Value(previewPath)},
      {_keys.latitude, version.latitude},
      {_keys.longitude, version.longitude},
      {_keys.mediaType, _typeWords.at(type)},
      {_keys.modDate, object.modificationDate().seconds()},
      {_keys.originalPath, master ? Value(master->filePath) : Value()},
      {_keys.rating, version.rating},
      {_keys.thumbPath, object.thumbnailPath()},
      {_keys.duration, master && type != OMMediaType::kImage ? Value(master->duration) : Value()},
      {_keys.keywords, keywords.empty() ? Value() : Value(std::move(keywords))},
      {_keys.resolutionText, version.resolution->text},
      {_keys.name, version.name},
      {_keys.fileName, version.fileName},
      {_keys.keywordText, std::move(keywordText)},
      {_keys.modelId, version.id},
      {_keys.projectDate, version.project->date},
      {_keys.showInLibrary, version.showInLibrary},
      {_keys.stackUuid, version.stackUuid},
  });
}

Array MediaObjectFactory::keywordsOf(const VersionRow& version) const {
  const ProjectFacts& project = *version.project;
  const auto assigned = _tables.keywordIds.rowsForId(version.id);
  Array keywords;
  keywords.reserve(assigned.size() + project.keywords.size());
  for (const auto& [versionId, keywordId] : assigned) {
    if (const Value& name = valueOrEmpty(_tables.keywordNamesById, keywordId); !name.isNull()) {
      keywords.push_back(name);
    }
  }
  keywords.insert(keywords.end(), project.keywords.begin(), project.keywords.end());
  return keywords;
}

}  // namespace ombrel::plugin
