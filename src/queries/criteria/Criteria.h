#pragma once

#include <string_view>

#include "queries/select/LXSelect.h"

// One function for each type of criterion. Null means that the criterion cannot be used and drops out of its
// group; a select that finds nothing is another matter.
namespace ombrel::CV2012::criteria {

struct Criterion {
  const LXSingleItemQuery& query;
  std::string_view key;  // empty for none
  Qualifier qualifier;
  const Value& first;
  const Value& second;
  LXDatabase* database;
};

struct Group {
  const LXMultiItemQuery& query;
  LXDatabase* database;
};

// What a version's own row says.
LXSelectPtr rating(const Criterion& criterion);
LXSelectPtr flagged(const Criterion& criterion);
LXSelectPtr hidden(const Criterion& criterion);
LXSelectPtr colorLabel(const Criterion& criterion);
LXSelectPtr editState(const Criterion& criterion);
LXSelectPtr versionIds(const Criterion& criterion);
LXSelectPtr adjustments(const Criterion& criterion);
LXSelectPtr notes(const Criterion& criterion);

// Its master.
LXSelectPtr fileSize(const Criterion& criterion);
LXSelectPtr fileStatus(const Criterion& criterion);
LXSelectPtr fileType(const Criterion& criterion);
LXSelectPtr audio(const Criterion& criterion);
LXSelectPtr importGroups(const Group& group);

// What holds it.
LXSelectPtr album(const Criterion& criterion);
LXSelectPtr albumName(const Criterion& criterion);
LXSelectPtr albumId(const Criterion& criterion);
LXSelectPtr publishedAlbums(const Criterion& criterion);
LXSelectPtr project(const Criterion& criterion);

// Its metadata.
LXSelectPtr date(const Criterion& criterion);
LXSelectPtr exifProperty(const Criterion& criterion);
LXSelectPtr iptcProperty(const Criterion& criterion);
LXSelectPtr otherProperty(const Criterion& criterion);
LXSelectPtr statistics(const Criterion& criterion);
LXSelectPtr mapRectangle(const Criterion& criterion);
LXSelectPtr placeName(const Criterion& criterion);
LXSelectPtr placeUuids(const Criterion& criterion);

// Groups: what their items select, all or any of them, or what the keywords named in them select.
LXSelectPtr itemsGroup(const Group& group);
LXSelectPtr keywordGroup(const Group& group);

// Who is in it, and any text at all.
LXSelectPtr faces(const Criterion& criterion);
LXSelectPtr faceKeys(const Criterion& criterion);
LXSelectPtr anyText(const Criterion& criterion);

}  // namespace ombrel::CV2012::criteria
