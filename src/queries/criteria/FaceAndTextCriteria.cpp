/*
 * Builds the selects for free text and for face criteria. A search starts from the matching
 * strings, persons or faces and narrows step by step to the versions, each step being a select
 * nested in the next. A negative qualifier is met by inverting the finished positive select as a
 * whole. A criterion that cannot be used gives null, while a text search without a pattern gives
 * an empty group.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Properties/LXPropertyMgr.h"
#include "platform/text/Strings.h"
#include "queries/criteria/Builders.h"
#include "queries/criteria/Criteria.h"
#include "queries/criteria/LXKeywordSelect.h"
#include "queries/criteria/PlaceSelects.h"
#include "queries/criteria/PropertySelects.h"
#include "queries/select/TableNames.h"
#include "queries/stored/LXSingleItemQuery.h"

namespace ombrel::CV2012 {
namespace {

// Faces belong to masters, not to versions. The clause picks faces, their masterUuid values are
// listed through the binding variable, and the versions of those masters are selected, so all
// versions of one master match together.
LXSelectPtr versionsWithFacesWhere(Clause where) {
  const LXBindingVariable masters(kMatchingMasterUuids,
                                  selectOf("masterUuid", tables::kDetectedFace, std::move(where)));
  return versionsWhere(Predicate::inList("masterUuid", masters));
}

// Leaves out the faces that the user has rejected or ignored. Hardly any face is ignored, so the index on
// "ignore" would have SQLite read nearly every face through it, and rather than by a better index. The "+"
// keeps SQLite from that index, and compares just as the bare column does.
LXSelectPtr versionsWithLiveFaces(std::optional<Predicate> which = std::nullopt) {
  Clause live = Clause::andClause({Predicate::equal("rejected", false), Predicate::equal("+ignore", false)});
  // The extra test joins the same clause, so one and the same face has to pass all three. A
  // picture with a rejected unnamed face and a live named one is not found by the unnamed test.
  if (which) live.addPredicate(std::move(*which));
  return versionsWithFacesWhere(std::move(live));
}

// A face gets its name through a row in the face name table that has its faceKey, so a face
// without such a row is unnamed.
Predicate faceIsUnnamed() {
  return Predicate::inSelect("faceKey", selectOf("faceKey", tables::kFaceName),
                             Predicate::Type::kNotInSelect);
}

// Tells which texts of a person may match: those under any propertyKey, or just the one under
// "name".
enum class PersonTexts { kAll, kNameOnly };

// A library may lack the face tables: then no person is named, and none of its pictures shows one.
bool storesFaces(LXDatabase* database) {
  // A select on a table that does not exist fails the whole statement in SQLite, so one missing
  // table out of the three is enough to give false. A null database does too.
  return database &&
         std::ranges::all_of(std::array{tables::kDetectedFace, tables::kFaceName, tables::kFaceProperty},
                             [&](std::string_view table) { return database->storesTable(table); });
}

// Works back from text to faces in four steps: the strings that match, the face properties that
// hold one of them, the faceNameId values of those properties, and the faceKey values of the face
// names that have these ids as modelId.
Predicate faceIsOfPerson(Qualifier qualifier, std::string_view text, PersonTexts texts) {
  auto strings = LXUniqueStringLikeSelect::matching(qualifier, text);
  strings->setConsumingTable(tables::kFaceProperty);
  Clause properties =
      Predicate::inList("searchStringId", LXBindingVariable(kMatchingStringIds, std::move(strings)));
  if (texts == PersonTexts::kNameOnly) properties.addPredicate(Predicate::equal("propertyKey", "name"));
  const LXBindingVariable persons(kMatchingFaceNameIds,
                                  selectOf("faceNameId", tables::kFaceProperty, std::move(properties)));
  return Predicate::inSelect("faceKey",
                             selectOf("faceKey", tables::kFaceName, Predicate::inList("modelId", persons)));
}

LXSelectPtr propertiesWithText(QueryItemType type, Qualifier qualifier, std::string_view text,
                               LXDatabase* database) {
  auto group = std::make_shared<LXPropertySelectGroup>();
  auto strings = LXUniqueStringLikeSelect::matching(qualifier, text);
  // Has to come before the next statement, which moves the strings into the group and leaves this
  // pointer empty.
  strings->setPropertyGroup(group.get());
  group->setStringSelectionSelect(std::move(strings));

  const auto add = [&](std::string_view table, Clause where) {
    group->addSubQuery(selectOf("versionId", table, std::move(where)));
  };
  const auto underKeys = [](Clause where, Array keys) {
    return Clause::andClause({std::move(where), Predicate::inList("propertyKey", Value(std::move(keys)))});
  };
  const Clause hasText = Predicate::inList(stringIdColumn(database), LXBindingVariable(kMatchingStringIds));
  const auto hasNumber = LXSelect::anyTextNumberSearch(text);

  if (type == QueryItemType::kLimitedText) {
    add(tables::kOtherProperty, underKeys(hasText, {"VersionName", "FileName", "ProjectName"}));
    add(tables::kIptcProperty, underKeys(hasText, {"Caption/Abstract"}));
    // A limited search for "2012" thus also finds pictures whose CaptureYear is that number, but
    // no other EXIF number.
    if (hasNumber) add(tables::kExifNumberProperty, underKeys(*hasNumber, {"CaptureYear"}));
  } else {
    // Here a number may match as text or as a number, so either test is enough. The EXIF numbers
    // further down are searched for kFullText alone.
    add(tables::kOtherProperty, hasNumber ? Clause::orClause({hasText, *hasNumber}) : hasText);
    add(tables::kIptcProperty, hasText);
    add(tables::kExifStringProperty, hasText);
    if (hasNumber && type == QueryItemType::kFullText) add(tables::kExifNumberProperty, *hasNumber);
  }
  return group;
}

}  // namespace

// A stored number may have fewer decimals than the typed one, and equality with the typed number
// alone would miss it. For 0.3333333333 the clause tests that number, 0.33, 0.333 and 0.33333333.
// A value that is no number, or is NaN, gives no clause.
std::optional<LXWhereClause> LXSelect::anyTextNumberSearch(const Value& value) {
  const auto number = numberIn(value).asReal();
  if (!number || std::isnan(*number)) return std::nullopt;
  Clause any = Clause::orClause({Predicate::equal(kNumberProperty, *number)});
  double last = *number;
  for (const unsigned storedDecimals : {2U, 3U, 8U}) {
    const auto form = LXPropertyMgr::fixedPrecisionNumberForNumber_precision(value, storedDecimals);
    // Skips a form that would repeat a test. With 1.0004, two decimals give 1, three give 1 again
    // and eight give the typed number, which leaves tests for 1.0004 and 1.
    if (!form || std::isnan(*form) || form == number || form == last) continue;
    last = *form;
    any.addPredicate(Predicate::equal(kNumberProperty, last));
  }
  return any;
}

// Unites the versions found by keyword, property, place name and person. Inverting the union keeps
// the versions where none of these sources matches; inverting each source before the union would
// keep a version as soon as one source fails to match.
LXSelectPtr LXSelect::anyTextSelectForType_qualifier_searchValue(QueryItemType type, Qualifier qualifier,
                                                                 std::string_view text,
                                                                 LXDatabase* database) {
  auto anywhere = LXSelectGroup::groupWithCombine_subQueries(Combine::kUnion);
  const std::string typed = strings::decomposed(text);
  const auto pattern = Predicate::searchPattern(qualifier, typed);
  // The empty group is returned as it is, without inversion, even for a negative qualifier.
  if (!pattern) return anywhere;

  anywhere->addSubQuery(
      LXKeywordSelect::selectKeywordsLike(Predicate::like("searchName", strings::lowercased(*pattern))));
  anywhere->addSubQuery(propertiesWithText(type, qualifier, typed, database));
  // criteria::anyText already turns an empty text away, so this matters to direct callers: for
  // them it is searched in keywords and properties alone.
  if (!typed.empty()) {
    anywhere->addSubQuery(LXPlaceNameSelect::selectPlaceNamesLike(Predicate::like("description", *pattern)));
    if (storesFaces(database)) {
      anywhere->addSubQuery(versionsWithFacesWhere(faceIsOfPerson(qualifier, typed, PersonTexts::kAll)));
    }
  }
  return invertedIfNegative(qualifier, anywhere);
}

LXSelectPtr criteria::anyText(const Criterion& criterion) {
  const std::string_view text = criterion.first.asText().value_or("");
  if (text.empty()) return nullptr;
  return LXSelect::anyTextSelectForType_qualifier_searchValue(criterion.query.type(), criterion.qualifier,
                                                              text, criterion.database);
}

// The qualifiers about faces as such need no value and are handled first; the rest need a typed
// name. kNoFaces is the inverse of kAnyFaces, so it also covers versions whose faces are all
// rejected or ignored.
LXSelectPtr criteria::faces(const Criterion& criterion) {
  const Qualifier qualifier = criterion.qualifier;
  switch (qualifier) {
    case kAnyFaces:
    case kNoFaces: return invertedIf(qualifier == kNoFaces, versionsWithLiveFaces());
    case kUnnamedFaces: return versionsWithLiveFaces(faceIsUnnamed());
    case kAllFacesNamed:
      // A version without live faces is in neither select, so it does not count as having all
      // faces named.
      return LXSelectGroup::groupWithCombine_subQueries(
          Combine::kExcept, {versionsWithLiveFaces(), versionsWithLiveFaces(faceIsUnnamed())});
    default: break;
  }
  const auto name = typedText(criterion.first);
  // Relies on the declared order of the qualifiers: the text ones have to lie from kContains to
  // kEndsWith.
  if (!name || qualifier < kContains || qualifier > kEndsWith) return nullptr;
  // "Is" and its negative share one positive qualifier, so both compare the name alone, while the
  // other text qualifiers look at all texts of the person.
  const auto texts =
      Predicate::positiveQualifier(qualifier) == kIs ? PersonTexts::kNameOnly : PersonTexts::kAll;
  return invertedIfNegative(qualifier, versionsWithLiveFaces(faceIsOfPerson(qualifier, *name, texts)));
}

LXSelectPtr criteria::faceKeys(const Criterion& criterion) {
  const auto among = amongIds("faceKey", criterion.first);
  if (!among) return nullptr;
  return invertedIfNegative(criterion.qualifier, selectOf("versionId", tables::kVersionFaceContent, *among));
}

}  // namespace ombrel::CV2012
