/*
 * Holds the table that says, for each type of query item, which function compiles it, which
 * changes to a version can affect it and when it is complete. `criterionType` returns a row by
 * value and keeps no state. The `affectedBy` column holds plain function pointers, which cannot
 * carry data, so the key paths are template arguments and each list of them makes a function of
 * its own. Those functions wrap the changed key path in a `ChangedPath` and ask it one question.
 */
#include "queries/criteria/CriterionTypes.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

#include "queries/criteria/Criteria.h"
#include "queries/stored/LXSingleItemQuery.h"

namespace ombrel::CV2012 {
namespace {

// The key paths of the changes that a type depends on.
class ChangedPath {
 public:
  // Keeps a view, not a copy, so the text must outlive the object.
  explicit ChangedPath(std::string_view text) : _text(text) {}

  // Compares whole paths: "master" does not match "master.isMissing".
  bool is(std::initializer_list<std::string_view> paths) const {
    return std::ranges::find(paths, _text) != paths.end();
  }
  // A plain prefix test that knows nothing of dots. "exifProperties" takes in
  // "exifProperties.Latitude", the bare area name, and any longer name that begins the same way.
  bool isIn(std::string_view area) const { return _text.starts_with(area); }

  bool isFileStatus() const {
    return is({"master.fileIsReference", "master.fileVolume.isOnline", "master.isMissing", "badges.Offline",
               "badges.Missing"});
  }
  bool isAdjustment() const { return is({"imageAdjustments", "adjustmentProperties.RawDecodeVersion"}); }
  bool isCoordinate() const { return is({"exifProperties.Latitude", "exifProperties.Longitude"}); }
  bool isPlacesOrFaces() const { return is({"versionPlacesChanged", "versionFacesChanged"}); }
  // Defined by what it leaves out, so a key path unknown to this code counts as searchable text. A
  // new property that is not text has to be added to the exceptions, or its changes will affect
  // the text criteria.
  bool isSearchableText() const {
    return !(is({"mainRating", "isFlagged", "basicProperties.ColorLabel"}) || isFileStatus() ||
             isAdjustment() || isCoordinate() || isPlacesOrFaces() || isIn("statistics"));
  }

 private:
  std::string_view _text;
};

ChangedPath pathOf(const VersionChange& change) { return ChangedPath(change.keyPath); }

// True only if the change moves the rating across the criterion's limit. For `kGreater` with 3
// wanted, going from 4 to 5 does not matter, as both are above 3, but going from 3 to 4 does.
bool ratingChangeMatters(Qualifier qualifier, std::int64_t wanted, std::int64_t previous,
                         std::int64_t current) {
  // An invalid rating cannot be compared with the limit, so the change is taken to matter.
  if (previous == LXQuery::kInvalidRating || current == LXQuery::kInvalidRating) return true;
  switch (qualifier) {
    case Qualifier::kEqual:
    // A qualifier and its opposite share a case: when the result of one flips, so does that of the
    // other.
    case Qualifier::kNotEqual: return (previous == wanted) != (current == wanted);
    case Qualifier::kGreater:
    case Qualifier::kLessOrEqual: return (previous > wanted) != (current > wanted);
    case Qualifier::kLess:
    case Qualifier::kGreaterOrEqual: return (previous < wanted) != (current < wanted);
    // For the remaining qualifiers no limit is worked out, and every change of rating counts.
    default: return true;
  }
}

// A key path, as a template argument.
template <std::size_t kSize>
struct PathText {
  // Not explicit: a literal stands for it.
  constexpr PathText(const char (&text)[kSize]) { std::copy_n(text, kSize, characters); }
  // `kSize` counts the terminating null of the literal, which must stay out of comparisons:
  // "isFlagged" has a `kSize` of 10 and a view of 9 characters.
  constexpr std::string_view view() const { return {characters, kSize - 1}; }

  // Has to be public: a class type can be a template argument only if all its members are.
  char characters[kSize] = {};
};

// ---- What a type depends on.
bool anythingChanged(const VersionChange& /*change*/) { return true; }

template <PathText... kPaths>
bool changedAt(const VersionChange& change) {
  // True if the path equals one of those listed, each of which may have its own length.
  return pathOf(change).is({kPaths.view()...});
}

template <PathText... kAreas>
bool changedIn(const VersionChange& change) {
  // True if the path begins with at least one of the areas.
  return (pathOf(change).isIn(kAreas.view()) || ...);
}

// Turns a test of `ChangedPath` into a function with the signature that a row needs.
template <bool (ChangedPath::*kTest)() const>
bool changedWhere(const VersionChange& change) {
  return (pathOf(change).*kTest)();
}

// The only one of these functions that looks at the criterion itself; the others go by the key
// path at most. The path is tested first, so the two ratings are read only for a change of rating.
bool ratingChanged(const VersionChange& change) {
  const LXSingleItemQuery& criterion = change.criterion;
  return pathOf(change).is({"mainRating", "basicProperties.MainRating"}) &&
         ratingChangeMatters(criterion.qualifier(), criterion.firstValue().integerValue(),
                             change.previousRating, change.currentRating);
}

bool anythingButPlacesOrFacesChanged(const VersionChange& change) {
  return !pathOf(change).isPlacesOrFaces();
}

}  // namespace

// A type left out of the switch is an error in every build, whatever the warnings are set to.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

CriterionType criterionType(QueryItemType type) {
  using enum QueryItemType;
  using enum Completion;
  using namespace criteria;
  // Each row gives, in order, the function for a single criterion, the one for a group, the test
  // for changes and the rule for completeness. No row has both compile functions.
  switch (type) {
    case kNone: return {nullptr, nullptr, anythingChanged, kNever};
    case kAlbumQuery: return {nullptr, itemsGroup, anythingChanged, kByQualifier};
    case kImageDates: return {nullptr, itemsGroup, changedAt<"exifProperties.ImageDate">, kByQualifier};
    case kImportGroups:
      return {nullptr, importGroups, changedAt<"basicProperties.ImportGroup">, kByQualifier};
    case kKeywords: return {nullptr, keywordGroup, changedAt<"iptcProperties.Keywords">, kByQualifier};
    case kRating: return {rating, nullptr, ratingChanged, kByQualifier};
    case kDate: return {date, nullptr, changedAt<"exifProperties.ImageDate">, kByQualifier};
    // With neither function, a keyword criterion compiles to null on its own; it counts only
    // through the `keywordGroup` that holds it.
    case kKeyword: return {nullptr, nullptr, changedAt<"iptcProperties.Keywords">, kFirstValue};
    case kImportGroup: return {nullptr, nullptr, changedAt<"basicProperties.ImportGroup">, kFirstValue};
    // The whole area counts, so a change of date or coordinates affects every EXIF criterion,
    // whichever property it names.
    case kExifProperty: return {exifProperty, nullptr, changedIn<"exifProperties">, kByQualifier};
    case kIptcProperty: return {iptcProperty, nullptr, changedIn<"iptcProperties">, kByQualifier};
    case kText: return {anyText, nullptr, changedWhere<&ChangedPath::isSearchableText>, kByQualifier};
    case kOtherProperty:
      return {otherProperty, nullptr, changedIn<"customInfo", "basicProperties", "badges">, kByQualifier};
    case kFullText: return {anyText, nullptr, changedWhere<&ChangedPath::isSearchableText>, kByQualifier};
    case kLimitedText:
      // Compiled by the same function as the two wider text types, but affected only by the paths
      // listed here.
      return {anyText, nullptr,
              changedAt<"iptcProperties.Keywords", "iptcProperties.Caption/Abstract",
                        "basicProperties.VersionName", "basicProperties.FileName",
                        "basicProperties.ProjectName", "exifProperties.CaptureYear">,
              kByQualifier};
    case kFileStatus: return {fileStatus, nullptr, changedWhere<&ChangedPath::isFileStatus>, kFirstValue};
    case kAdjustments: return {adjustments, nullptr, changedWhere<&ChangedPath::isAdjustment>, kByQualifier};
    case kNotes: return {notes, nullptr, anythingChanged, kByQualifier};  // not narrowed to the notes
    case kColorLabel: return {colorLabel, nullptr, changedAt<"basicProperties.ColorLabel">, kByQualifier};
    case kStatistics: return {statistics, nullptr, changedIn<"statistics">, kByQualifier};
    case kFlagged: return {flagged, nullptr, changedAt<"isFlagged">, kByQualifier};
    // Matches the bare path "master" alone, not the paths below it that `isFileStatus` lists.
    case kFileType: return {fileType, nullptr, changedAt<"master">, kByQualifier};
    case kMapRectangle:
      return {mapRectangle, nullptr, changedWhere<&ChangedPath::isCoordinate>, kByQualifier};
    case kLatitudeAndLongitude:
      return {nullptr, itemsGroup, changedWhere<&ChangedPath::isCoordinate>, kByQualifier};
    case kPlaceName: return {placeName, nullptr, changedAt<"versionPlacesChanged">, kByQualifier};
    case kPlaceUuids: return {placeUuids, nullptr, changedAt<"versionPlacesChanged">, kByQualifier};
    case kFaces: return {faces, nullptr, changedAt<"versionFacesChanged">, kByQualifier};
    case kFaceKeys: return {faceKeys, nullptr, changedAt<"versionFacesChanged">, kByQualifier};
    case kAudio: return {audio, nullptr, changedAt<"attachmentsChanged">, kByQualifier};
    case kAlbum: return {album, nullptr, anythingButPlacesOrFacesChanged, kByQualifier};
    case kProject: return {project, nullptr, anythingButPlacesOrFacesChanged, kByQualifier};
    case kVersionIds: return {versionIds, nullptr, anythingButPlacesOrFacesChanged, kByQualifier};
    case kHidden: return {hidden, nullptr, changedAt<"isHidden">, kByQualifier};
    case kEditState: return {editState, nullptr, changedAt<"editState">, kByQualifier};
    case kPublishedAlbums: return {publishedAlbums, nullptr, changedAt<"webSharingChanged">, kByQualifier};
  }
  // Stands after the switch because a default label would silence `-Wswitch` and let a new type go
  // without its row.
  return {nullptr, nullptr, anythingChanged, kByQualifier};
}

#pragma GCC diagnostic pop

}  // namespace ombrel::CV2012
