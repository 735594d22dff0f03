#pragma once

#include <cstdint>

// The numbers of a stored query. A library may hold any other number in each place.
namespace ombrel::CV2012 {

// How the sub-queries of a group combine.
enum class MatchType : std::int32_t {
  kAny = 0,
  kAll = 1,
  kExceptAny = 16,
  kExceptAll = 17,
  kExactOnly = 33,  // These three mean something of their own for keywords only; elsewhere they are kAll.
  kExists = 48,
  kNotExists = 49,
};

// What a group or a criterion addresses. The two share one range of numbers.
enum class QueryItemType : std::int32_t {
  kNone = 0,

  // Groups.
  kAlbumQuery = 1,
  kImageDates = 2,
  kImportGroups = 3,
  kKeywords = 4,
  kLatitudeAndLongitude = 31,

  // Criteria.
  kRating = 5,
  kDate = 6,
  kKeyword = 7,      // inside kKeywords only
  kImportGroup = 8,  // inside kImportGroups only
  kExifProperty = 9,
  kIptcProperty = 10,
  kText = 11,
  kOtherProperty = 13,  // basic or custom
  kFullText = 14,       // kText and EXIF numbers
  kLimitedText = 15,    // names, captions and the year
  kFileStatus = 16,
  kAdjustments = 17,
  kNotes = 18,
  kColorLabel = 20,
  kStatistics = 21,
  kFlagged = 22,
  kFileType = 23,
  kMapRectangle = 30,
  kPlaceName = 32,
  kPlaceUuids = 33,
  kFaces = 40,
  kFaceKeys = 41,
  kAudio = 50,
  kAlbum = 55,
  kProject = 56,
  kVersionIds = 57,
  kHidden = 58,
  kEditState = 59,
  kPublishedAlbums = 60,
};

// The comparison of a criterion.
enum class Qualifier : std::int64_t {
  kNone = 0,
  kIsSet = 1,
  kIsNotSet = 2,

  kEqual = 5,
  kNotEqual = 6,
  kGreater = 7,
  kGreaterOrEqual = 8,
  kLess = 9,
  kLessOrEqual = 10,
  kInRange = 11,
  kNoneEqual = 12,  // for a property: no value is equal. Elsewhere it reads as kEqual.
  kNotInRange = 13,

  kDateIs = 14,
  kDateIsNot = 15,
  kDateAfter = 16,
  kDateBefore = 17,
  kDateInLast = 18,
  kDateNotInLast = 19,
  kDateInRange = 20,
  kDateNotInRange = 21,

  kContains = 23,
  kDoesNotContain = 24,  // for a property: there is a value, and it does not
  kIs = 25,
  kIsNot = 26,  // likewise
  kBeginsWith = 27,
  kEndsWith = 28,
  kIsEmpty = 29,
  kIsNotEmpty = 30,
  kNoneIs = 31,  // holds without any value too
  kNoneContains = 32,
  kOtherNegative = 35,

  kIncludes = 50,
  kDoesNotInclude = 51,
  kHasAny = 52,
  kHasNone = 53,
  kNoneIncludes = 54,

  kUnnamedFaces = 60,
  kAnyFaces = 61,
  kNoFaces = 62,
  kAllFacesNamed = 63,
};

}  // namespace ombrel::CV2012
