#pragma once

#include <map>
#include <optional>

#include "host/OMKeys.h"
#include "host/OMMediaManager.h"
#include "plugin/catalogue/VersionReader.h"

namespace ombrel::plugin {

// Makes media objects that share their keys, and every value that repeats. It asks the database nothing. Give
// each thread its own, or they contend for the keys' reference counts.
class MediaObjectFactory {
 public:
  MediaObjectFactory(const OMMediaManager& host, const SideTables& tables);

  // Null without a file to show, and for what is no picture, sound or movie.
  OMMediaObjectRef make(const VersionRow& version) const;

 private:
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

  Array keywordsOf(const VersionRow& version) const;
  Dictionary sourceProperties(const VersionRow& version, const OMMediaObject& object,
                              const Text& previewPath) const;

  const SideTables& _tables;
  const OMImageRef _audioIcon;
  const std::optional<Text> _audioThumbnailPath;
  const Keys _keys;
  const std::map<OMMediaType, Value> _typeWords = {
      {OMMediaType::kAudio, "Audio"}, {OMMediaType::kImage, "Image"}, {OMMediaType::kMovie, "Movie"}};
};

}  // namespace ombrel::plugin
