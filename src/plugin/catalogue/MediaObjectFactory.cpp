/*
 * Gathers what the side tables hold on one version, puts it in a record and has the current
 * ObjectBlock make the object from it. `make` turns an Exception on the way into a log line and
 * null, so one bad version does not end a load. The factory reuses its block and its keyword
 * buffer from call to call, which is why it serves one thread only.
 */
#include "plugin/catalogue/MediaObjectFactory.h"

#include <iterator>
#include <string>
#include <utility>

#include <fmt/format.h>

// An initialiser here that leaves out a field of VersionFields, or of the structs that carry them, does not
// build with GCC, as the release build is; clang 16 does not warn of a designated initialiser that does.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"

namespace ombrel::plugin {
namespace {

// Called once for each factory; all its blocks then share the result, whose keys and type words
// come from the defaults of ObjectCommons.
std::shared_ptr<const ObjectCommons> commonsOf(const OMMediaManager& host, const SideTables& tables) {
  auto commons = std::make_shared<ObjectCommons>();
  commons->roots = tables.roots;
  commons->keywordNames = tables.keywordNames;
  commons->audioIcon = host.iconNamed("audio");
  commons->audioThumbnailPath = host.pluginBundle().pathForResource("Audio-512x512.tiff");
  return commons;
}

// The row's columns by name, as the log shows them. A field added to VersionFields does not compile here
// until the binding names it; list it below as well, which nothing checks.
std::string valuesOf(const VersionRow& version) {
  const auto& [fileName, stackUuid, latitude, longitude, isFlagged, rating, showInLibrary] = version.fields;
  // Everything is converted to Value here, so that absent columns become null and print as
  // "(null)".
  const std::pair<std::string_view, Value> fields[] = {
      {"modelId", version.id},    {"uuid", version.uuid},           {"name", version.name},
      {"fileName", fileName},     {"stackUuid", stackUuid},         {"imageDate", version.imageDate},
      {"exifLatitude", latitude}, {"exifLongitude", longitude},     {"isFlagged", isFlagged},
      {"mainRating", rating},     {"showInLibrary", showInLibrary},
  };
  std::string values = "{";
  for (const auto& [column, value] : fields) {
    // A size of 1 means that only the brace has been written, so the first field gets no space
    // before it.
    fmt::format_to(std::back_inserter(values), "{}{} = {};", values.size() == 1 ? "" : " ", column,
                   value.isNull() ? "(null)" : value.description());
  }
  return values + "}";
}

}  // namespace

MediaObjectFactory::MediaObjectFactory(const OMMediaManager& host, const SideTables& tables)
    : _tables(tables), _commons(commonsOf(host, tables)) {}

// Only Exception and what derives from it is caught; anything else passes through to the caller.
OMMediaObjectRef MediaObjectFactory::make(const VersionRow& version) {
  try {
    return makeObject(version);
  } catch (const Exception& error) {
    logVersionLeftOut(error, valuesOf(version));
    return nullptr;
  }
}

OMMediaObjectRef MediaObjectFactory::makeObject(const VersionRow& version) {
  const RootedPath& previewPath = _tables.fullSizePreviewPathLookup(version.id);
  const auto type = version.mediaType;
  // Decided before a block is touched, so a version left out takes up no room in one.
  if (previewPath.empty() || !type) return nullptr;
  const auto* proxy = _tables.proxies.rowForId(version.id);
  // The thumbnail must come from a proxy with the version's own uuid, whereas the change date and
  // the face tile below come from the one with its id. Passing the id as the likely one spares the
  // uuid index when both are the same row. Sounds skip the search, as their thumbnail is shared.
  const auto* own =
      *type == OMMediaType::kAudio ? nullptr : _tables.proxies.rowForUuid(version.uuid, version.id);
  const SideTables::Master* master = version.master;
  const auto* caption = _tables.captions.rowForId(version.id);

  // The keyword range is not set here: ObjectBlock::make fills it in, as only the block knows
  // where the keywords will lie.
  const CorvelMediaObject::Record record = {
      .id = version.id,
      .project = version.project.get(),
      .resolution = version.resolution.get(),
      .fields = version.fields,
      .comment = caption ? std::optional(caption->value) : std::nullopt,
      .preview = previewPath,
      .thumbnail = own ? own->miniThumbnailPath : RootedPath(),
      .masterPath = master ? master->filePath : std::nullopt,
      .hasMaster = master != nullptr,
      .masterDuration = master ? master->duration : 0,
      .imageDate = version.imageDate.value_or(Date::distantPast()).seconds(),
  };
  // Letting go of a full block is fine, since its objects keep it alive. 2500 objects take three
  // blocks: 1024, 1024 and 452.
  if (!_block || _block->isFull()) _block = std::make_shared<ObjectBlock>(_commons, kBlockSize);
  // The record holds plain pointers to these two; handing over the shared ones makes the block
  // keep them alive.
  const std::shared_ptr<const void> referents[] = {version.project, version.resolution};
  auto object = ObjectBlock::make(_block, *type, version.name, version.uuid, record,
                                  keywordIndexesOf(version), referents);
  object->setMediaSourceType(OMMediaSourceType::kCorvel);
  object->setModificationDate(proxy ? proxy->changeDate : Date::distantPast());
  std::vector<Dictionary::Entry> attributes = {{_resolutionKey, version.resolution->size}};
  if (proxy && proxy->faceTilePath) attributes.push_back({_faceTilePathKey, *proxy->faceTilePath});
  object->setAttributes(Dictionary(std::move(attributes)));
  return object;
}

// Returns the factory's own buffer, valid until the next call; ObjectBlock::make copies it at
// once. Keyword ids without a name are skipped, so the result may be shorter than the rows.
const std::vector<std::uint32_t>& MediaObjectFactory::keywordIndexesOf(const VersionRow& version) {
  const KeywordNames& names = *_tables.keywordNames;
  _keywordIndexes.clear();
  for (const auto& [versionId, keywordId] : _tables.keywordIds.rowsForId(version.id)) {
    if (const auto found = names.indexById.find(keywordId); found != names.indexById.end()) {
      _keywordIndexes.push_back(found->second);
    }
  }
  return _keywordIndexes;
}

}  // namespace ombrel::plugin

#pragma GCC diagnostic pop
