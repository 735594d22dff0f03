/*
 * Sends metadata criteria to the select that can answer them. Most end in the property search,
 * once the key path is complete and the typed value has the form in which it is stored. Keywords,
 * places, albums, file sizes and image dates branch off to searches of their own before that. Null
 * means that the criterion cannot be used.
 */
#include <algorithm>

#include "MorainDatabase/Properties/LXPropertyMgr.h"
#include "MorainDatabase/Properties/LXSearchableProperty.h"
#include "MorainDatabase/Utilities/Utilities.h"
#include "platform/text/Collation.h"
#include "queries/criteria/Builders.h"
#include "queries/criteria/Criteria.h"
#include "queries/criteria/LXKeywordSelect.h"
#include "queries/criteria/PlaceSelects.h"
#include "queries/criteria/PropertySelects.h"
#include "queries/stored/LXSingleItemQuery.h"

namespace ombrel::CV2012::criteria {
namespace {

LXSelectPtr property(std::string_view keyPath, const Criterion& criterion, const Value& first,
                     const Value& second) {
  return LXPropertySelect::selectFromPropertyKeyPath_qualifier_firstValue_secondValue(
      keyPath, criterion.qualifier, first, second, criterion.database);
}

// The check is on the key of the criterion, because the path may be filled even when the key is
// empty: otherProperty would make a bare prefix of it.
LXSelectPtr property(std::string_view keyPath, const Criterion& criterion) {
  return criterion.key.empty() ? nullptr : property(keyPath, criterion, criterion.first, criterion.second);
}

bool isImageDate(std::string_view key) {
  return key == "exifProperties.ImageDate" || key == "ImageDate" || key == "imageDate";
}

// Orientations are stored as localized words.
Value storedOrientation(const Value& typed) {
  // The comparison ignores case, but the result is the stored spelling: where the word is
  // "Portrait", a typed "portrait" becomes "Portrait". Text that fits none of the three words is
  // searched as typed.
  if (!typed.isText()) return typed;
  for (const std::string& word : {LXPropertyMgr::orientationPortrait(), LXPropertyMgr::orientationLandscape(),
                                  LXPropertyMgr::orientationSquare()}) {
    if (std::is_eq(collate(*typed.asText(), word, kCaseInsensitive))) return word;
  }
  return typed;
}

Value storedPixelSize(const Value& typed) {
  return typed.isText() ? LXSingleItemQuery::reformatPixelSize(*typed.asText()) : typed;
}

}  // namespace

// The image date goes to the date select with every qualifier. Any other key has to be a known
// EXIF date path.
LXSelectPtr date(const Criterion& criterion) {
  if (isImageDate(criterion.key)) return LXSelect::dateSelectFromSingleItemQuery(criterion.query);
  if (std::ranges::count(LXPropertyMgr::sharedInstance().exifDateKeyPaths(), criterion.key) == 0) {
    return nullptr;
  }
  // Spans that count back from now go to the date select, so they have to be caught before the
  // qualifier is made a numeric one.
  if (criterion.qualifier == Qualifier::kDateInLast || criterion.qualifier == Qualifier::kDateNotInLast) {
    return LXSelect::dateSelectFromSingleItemQuery(criterion.query);
  }
  // The remaining date qualifiers become plain number comparisons on the stored property. The
  // change is made on a copy because the criterion is const; its values stay as they are.
  Criterion asNumber = criterion;
  asNumber.qualifier = LXSingleItemQuery::numericQualifierFromDateQualifier(criterion.qualifier);
  return property(criterion.key, asNumber);
}

LXSelectPtr exifProperty(const Criterion& criterion) {
  if (isImageDate(criterion.key)) return LXSelect::dateSelectFromSingleItemQuery(criterion.query);
  return property(criterion.query.propertyKeyPath(), criterion);
}

LXSelectPtr iptcProperty(const Criterion& criterion) {
  const std::string keyPath = criterion.query.propertyKeyPath();
  // Keywords have an IPTC key path but are kept in tables of their own, with a hierarchy that the
  // property search does not follow.
  if (keyPath != "iptcProperties.Keywords") return property(keyPath, criterion);
  return LXKeywordSelect::selectForQualifier_firstValue(criterion.qualifier, criterion.first);
}

LXSelectPtr otherProperty(const Criterion& criterion) {
  constexpr std::string_view kBasic = "basicProperties.";
  constexpr std::string_view kCustom = "customInfo.";
  const std::string_view key = criterion.key;
  // A key without a prefix gets one here: "basicProperties." if it is a known basic key, otherwise
  // "customInfo.", so that an unknown key "Foo" is searched as "customInfo.Foo".
  if (!key.starts_with(kBasic) && !key.starts_with(kCustom)) {
    return property(std::string(LXSearchableProperty::isBasicPropertyKey(key) ? kBasic : kCustom).append(key),
                    criterion);
  }
  if (key == "basicProperties.FileSize") return fileSize(criterion);
  if (key == "basicProperties.AlbumName") return albumName(criterion);
  if (key == "basicProperties.AlbumModelId") return albumId(criterion);
  // Just the first value is brought to its stored form, here and for the pixel sizes below; the
  // second is passed on as typed.
  if (key == "basicProperties.Orientation") {
    return property(key, criterion, storedOrientation(criterion.first), criterion.second);
  }
  if (key == "basicProperties.PixelSize" || key == "basicProperties.ProcessedPixelSize") {
    return property(key, criterion, storedPixelSize(criterion.first), criterion.second);
  }
  return property(key, criterion);
}

LXSelectPtr statistics(const Criterion& criterion) {
  return property(criterion.query.propertyKeyPath(), criterion);
}

// The vertical axis of the rectangle is latitude and the horizontal one longitude. With x 10, y
// 45, width 2 and height 3, latitude runs from 45 to 48 and longitude from 10 to 12. Both ranges
// use the qualifier of the criterion, and a version has to be in both results.
LXSelectPtr mapRectangle(const Criterion& criterion) {
  if (!criterion.first.isText()) return nullptr;
  const Rect area = Utilities::preciseRectFromString(*criterion.first.asText());
  const auto both = LXSelectGroup::intersectWithSubQueries({
      property("exifProperties.Latitude", criterion, area.y, area.y + area.height),
      property("exifProperties.Longitude", criterion, area.x, area.x + area.width),
  });
  // An intersection without any sub-select tests nothing, so it is reported as a criterion that
  // cannot be used.
  return both->isEmpty() ? nullptr : both;
}

LXSelectPtr placeName(const Criterion& criterion) {
  const std::string_view name = criterion.first.asText().value_or("");
  // An empty text or a value of another kind is refused, but a null value goes on with an empty
  // name, which leaves room for qualifiers that need none.
  if (name.empty() && !criterion.first.isNull()) return nullptr;
  return LXPlaceNameSelect::selectForQualifier_firstValue(criterion.qualifier, name);
}

LXSelectPtr placeUuids(const Criterion& criterion) {
  // Accepts a single uuid as text or an array of them. Empty text is refused, while an empty array
  // is passed on.
  if (criterion.first.asText().value_or("").empty() && !criterion.first.asArray()) return nullptr;
  return LXPlaceUuidSelect::selectForQualifier_firstValue(criterion.qualifier, criterion.first);
}

}  // namespace ombrel::CV2012::criteria
