#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/OMKeys.h"
#include "host/OMMediaManager.h"
#include "plugin/catalogue/ProjectFacts.h"
#include "plugin/catalogue/SideTables.h"

namespace ombrel::plugin {

// One row of the version table. The views are those of the cursor.
struct VersionRow {
  Rid id = 0;
  Text uuid;
  std::optional<Text> name;
  std::optional<Text> fileName;
  std::optional<Text> stackUuid;
  std::optional<Date> imageDate;
  std::optional<std::string_view> masterUuid;
  std::optional<Rid> masterId;
  std::optional<std::string_view> projectUuid;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<std::int64_t> isFlagged;
  std::optional<std::int64_t> rating;
  std::optional<std::int64_t> width;
  std::optional<std::int64_t> height;
  bool showInLibrary = true;
  bool isEdited = false;
};

// Makes media objects that share their keys, and every value that repeats.
class MediaObjectFactory {
 public:
  MediaObjectFactory(LXDatabase& database, const OMMediaManager& host, const SideTables& tables,
                     ProjectFactsCache& projects);

  // Null without a file to show, and for what is no picture, sound or movie.
  OMMediaObjectRef make(const VersionRow& version);

 private:
  struct Resolution {
    Value size;
    Value text;
  };
  struct Keys {
    Text caption = OMCorvelCaptionKey;
    Text comment = OMCorvelCommentKey;
    Text date = OMCorvelDateAsTimerIntervalKey;
    Text duration = OMMediaObjectDurationKey;
    Text faceTilePath = kFaceTilePathKey;
    Text fileName = kFileNameKey;
    Text flagged = OMCorvelFlaggedKey;
    Text id = "ID";
    Text imagePath = OMCorvelImagePathKey;
    Text keywords = OMMediaObjectKeywordsKey;
    Text keywordText = kKeywordTextKey;
    Text latitude = OMCorvelLatitudeKey;
    Text longitude = OMCorvelLongitudeKey;
    Text mediaType = OMCorvelMediaTypeKey;
    Text modDate = OMCorvelModDateAsTimerIntervalKey;
    Text modelId = kModelIdKey;
    Text name = OMNameKey;
    Text originalPath = OMCorvelOriginalPathKey;
    Text projectDate = kProjectDateKey;
    Text rating = OMCorvelRatingKey;
    Text resolution = OMMediaObjectResolutionKey;
    Text resolutionText = OMMediaObjectResolutionStringKey;
    Text showInLibrary = "showInLibrary";
    Text stackUuid = "stackUuid";
    Text thumbPath = OMCorvelThumbPathKey;
  };

  std::optional<OMMediaType> mediaTypeOf(const VersionRow& version) const;
  const Resolution& resolutionOf(const VersionRow& version);
  Array keywordsOf(const VersionRow& version, const ProjectFacts& project) const;
  Dictionary sourceProperties(const VersionRow& version, const OMMediaObject& object, const Text& previewPath,
                              const SideTables::Master* master, const Resolution& resolution);

  LXDatabase& _database;
  const SideTables& _tables;
  ProjectFactsCache& _projects;
  const OMImageRef _audioIcon;
  const std::optional<Text> _audioThumbnailPath;
  const Keys _keys;
  const std::map<OMMediaType, Value> _typeWords = {
      {OMMediaType::kAudio, "Audio"}, {OMMediaType::kImage, "Image"}, {OMMediaType::kMovie, "Movie"}};
  std::map<std::pair<std::int64_t, std::int64_t>, Resolution> _resolutions;
};

}  // namespace ombrel::plugin
