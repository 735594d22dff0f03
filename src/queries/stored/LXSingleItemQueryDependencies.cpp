// Which properties of a version the result of each kind of criterion depends on.

#include <algorithm>
#include <initializer_list>

#include "queries/stored/LXSingleItemQuery.h"

namespace ombrel::CV2012 {
namespace {

// Classifies one changed key path. It keeps only a view, so the text passed in must outlive it.
class KeyPath {
 public:
  explicit KeyPath(std::string_view text) : _text(text) {}

  bool is(std::initializer_list<std::string_view> paths) const {
    return std::ranges::find(paths, _text) != paths.end();
  }
  // A plain prefix test: "exifProperties" covers the group itself and "exifProperties.Latitude"
  // alike.
  bool isIn(std::string_view area) const { return _text.starts_with(area); }

  bool isFileStatus() const {
    return is({"master.fileIsReference", "master.fileVolume.isOnline", "master.isMissing", "badges.Offline",
               "badges.Missing"});
  }
  bool isAdjustment() const { return is({"imageAdjustments", "adjustmentProperties.RawDecodeVersion"}); }
  bool isCoordinate() const { return is({"exifProperties.Latitude", "exifProperties.Longitude"}); }
  bool isPlacesOrFaces() const { return is({"versionPlacesChanged", "versionFacesChanged"}); }
  // Defined by exclusion: a path that none of these tests names counts as text, so an unfamiliar
  // one leads to a needless evaluation rather than a missed change.
  bool isSearchableText() const {
    return !(is({"mainRating", "isFlagged", "basicProperties.ColorLabel"}) || isFileStatus() ||
             isAdjustment() || isCoordinate() || isPlacesOrFaces() || isIn("statistics"));
  }

 private:
  std::string_view _text;
};

// Tells whether the move from previous to current flips the outcome of the comparison. A qualifier
// and its negation flip at the same moments and so share a test. For kGreaterOrEqual with 4, going
// from 3 to 4 gives true != false and matters; going from 4 to 5 gives false != false and does
// not.
bool ratingChangeMatters(Qualifier qualifier, std::int64_t wanted, std::int64_t previous,
                         std::int64_t current) {
  // With either rating unknown the two outcomes cannot be compared, so the change counts.
  if (previous == LXQuery::kInvalidRating || current == LXQuery::kInvalidRating) return true;
  switch (qualifier) {
    case Qualifier::kEqual:
    case Qualifier::kNotEqual: return (previous == wanted) != (current == wanted);
    case Qualifier::kGreater:
    case Qualifier::kLessOrEqual: return (previous > wanted) != (current > wanted);
    case Qualifier::kLess:
    case Qualifier::kGreaterOrEqual: return (previous < wanted) != (current < wanted);
    // Qualifiers such as kInRange need more than the one wanted value, so they count as affected.
    default: return true;
  }
}

}  // namespace

// The two ratings count for kRating alone; the other types go by the path. A path left out of a
// case makes the answer false, so a criterion that starts to read another property needs that path
// here.
bool LXSingleItemQuery::affectedByKeyPathChange_previousMainRating_currentMainRating(
    std::string_view keyPath, std::int64_t previousRating, std::int64_t currentRating) const {
  const KeyPath path(keyPath);
  using enum QueryItemType;
  switch (type()) {
    case kImageDates:
    case kDate: return path.is({"exifProperties.ImageDate"});
    case kImportGroups:
    case kImportGroup: return path.is({"basicProperties.ImportGroup"});
    case kKeywords:
    case kKeyword: return path.is({"iptcProperties.Keywords"});
    case kRating:
      return path.is({"mainRating", "basicProperties.MainRating"}) &&
             ratingChangeMatters(_qualifier, _firstValue.integerValue(), previousRating, currentRating);
    case kExifProperty: return path.isIn("exifProperties");
    case kIptcProperty: return path.isIn("iptcProperties");
    case kText:
    case kFullText: return path.isSearchableText();
    case kOtherProperty:
      return path.isIn("customInfo") || path.isIn("basicProperties") || path.isIn("badges");
    // An exact list, unlike kText: a caption change counts, a change to some other IPTC field does
    // not.
    case kLimitedText:
      return path.is({"iptcProperties.Keywords", "iptcProperties.Caption/Abstract",
                      "basicProperties.VersionName", "basicProperties.FileName",
                      "basicProperties.ProjectName", "exifProperties.CaptureYear"});
    case kFileStatus: return path.isFileStatus();
    case kAdjustments: return path.isAdjustment();
    case kColorLabel: return path.is({"basicProperties.ColorLabel"});
    case kStatistics: return path.isIn("statistics");
    case kFlagged: return path.is({"isFlagged"});
    case kFileType: return path.is({"master"});
    case kMapRectangle:
    case kLatitudeAndLongitude: return path.isCoordinate();
    case kPlaceName:
    case kPlaceUuids: return path.is({"versionPlacesChanged"});
    case kFaces:
    case kFaceKeys: return path.is({"versionFacesChanged"});
    case kAudio: return path.is({"attachmentsChanged"});
    case kAlbum:
    case kProject:
    case kVersionIds: return !path.isPlacesOrFaces();
    case kHidden: return path.is({"isHidden"});
    case kEditState: return path.is({"editState"});
    case kPublishedAlbums: return path.is({"webSharingChanged"});
    // Types without a case, such as kNotes, and stored numbers outside the enumeration end here
    // and count as affected by any change.
    default: return true;
  }
}

}  // namespace ombrel::CV2012
