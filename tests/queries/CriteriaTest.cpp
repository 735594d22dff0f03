// Each test is a table from stored criteria, in their stored numbers, to the versions that they select.

#include <limits>
#include <ranges>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Selected.h"
#include "platform/time/Calendar.h"
#include "queries/dates/QueryClock.h"
#include "queries/stored/LXSingleItemQuery.h"
#include "sample/Generate.h"
#include "support/Environment.h"

namespace ombrel::CV2012 {
namespace {

using sample::criterion;
using sample::query;
using test::Ids;

// Tells two outcomes apart: an empty set of ids means that the criterion was used and matched
// nothing, while no set at all means that it could not be used and drops out. In a table, {} picks
// the first constructor, because std::nullopt_t cannot be made from empty braces.
struct Case {
  Case(Value query, std::initializer_list<Rid> ids) : stored(std::move(query)), expected(ids) {}
  Case(Value query, std::nullopt_t) : stored(std::move(query)) {}

  Value stored;
  std::optional<Ids> expected;
};
constexpr auto kDropsOut = std::nullopt;

Date utc(const DateComponents& components) { return calendar::dateFrom(components, TimeZone::utc()); }

class Criteria : public testing::Test {
 protected:
  // In an empty library the photos get the ids 1 to count, which is what the tables use. The
  // shared date matters in the tests of dates, where a photo without a date of its own counts as
  // taken on July 7, 2005 at 7:00.
  void addPhotos(int count) {
    for (int photo = 0; photo < count; ++photo) records.addPhoto("Photo").imageDate = utc({2005, 7, 7, 7});
  }
  sample::Version& version(sample::Id id) { return records.version(id); }
  // Takes the id of a version, not of a master, so that both helpers speak of the same photo.
  sample::Master& master(sample::Id id) { return records.masterOf(version(id)); }

  // Opens the library from the records as they are now, so they have to be complete before the
  // call. A criterion is run freely and again limited to a list of the ids; both runs must agree,
  // since the limit leaves nothing out.
  void expect(const std::vector<Case>& cases) {
    const test::OpenLibrary library(records);
    // iota leaves out its upper bound, hence the + 1: four versions give 1 to 4. The list is right
    // as long as the ids have no gaps.
    const QdRidList all = QdRidList::listFromNumbers(std::views::iota(Rid{1}, records.versions.size() + 1));
    for (const auto& [stored, expected] : cases) {
      EXPECT_EQ(test::selected(library, stored), expected) << stored.description();
      EXPECT_EQ(test::selected(library, stored, &all), expected) << "limited: " << stored.description();
    }
  }

  sample::Library records;
};

TEST_F(Criteria, MissingValuesDropOutAndUnusableComparisonsSelectNothing) {
  addPhotos(2);
  // Version 1 stays without a rating, so ratedAtLeast(1) can tell the two apart.
  version(2).rating = 3;
  // A rating may come as the text "3", but an array drops out. A number too large to be a rating,
  // 1e300, is still a comparison and selects nothing. Inside a group an unusable member leaves the
  // result to its neighbours. The same unusable group drops out under kAny but selects both
  // versions under kExceptAny, as there is nothing to except.
  expect({
      {criterion(5, 8), kDropsOut},
      {criterion(5, 11, "", 1), kDropsOut},
      {criterion(5, 8, "", Array{3}), kDropsOut},
      {criterion(5, 8, "", "3"), {2}},
      {criterion(5, 7, "", 1e300), {}},
      {criterion(5, 23, "", 3), {}},
      {criterion(22, 5), kDropsOut},
      {criterion(22, 5, "", 2), {}},
      {criterion(20, 5), {1, 2}},
      {criterion(20, 6), {}},
      {criterion(14, 23, "", 5), kDropsOut},
      {criterion(14, 5, "", "anything"), {1, 2}},
      {criterion(13, 6, "basicProperties.AlbumModelId"), kDropsOut},
      {criterion(9, 5, "ISOSpeedRating", Dictionary{{"a", 1}}), kDropsOut},
      {criterion(6, 20, "imageDate", utc({2001}), "2012"), kDropsOut},
      {criterion(57, 5, "", Array()), kDropsOut},
      {criterion(41, 5, "", 0), kDropsOut},
      {criterion(7, 5, "", "Keyword"), kDropsOut},
      {query(sample::kExceptAll, {criterion(99, 5)}), {1, 2}},
      {query(sample::kAny, {sample::ratedAtLeast(1)}, 2), {2}},
      {query(sample::kExceptAll, {sample::ratedAtLeast(1)}, 31), {1}},
      {query(sample::kAny, {sample::ratedAtLeast(1)}, 5), kDropsOut},
      {query(sample::kExceptAny, {sample::ratedAtLeast(1)}, 5), {1, 2}},
      {query(sample::kAny, {criterion(10, 5, "Headline", 1), sample::ratedAtLeast(1)}), {2}},
  });
}

TEST_F(Criteria, TextIsFoundWhereItsTypeSays) {
  addPhotos(11);
  // The photo gets the child keyword, and the year stands in the name of the parent, so finding it
  // shows that the names above a keyword count too.
  version(1).keywordIds = {records.addKeyword("Child", records.addKeyword("Summer 2011").id).id};
  version(2).iptc = {{"Caption/Abstract", "In 2011, 50% off"}};
  sample::Place& place = records.addPlace("Expo", sample::Place::kCity);
  // The year stands in the Italian name alone. "espo" likewise fits "Esposizione" and not "Expo",
  // so the search has to look at the translated names.
  place.names = {{"it", "Esposizione 2011"}};
  version(3).placeIds = {place.id};
  version(4).faces = {{.faceKey = records.addPerson("Class of 2011").faceKey}};
  // Searched for below with a capital É. SQLite's own LIKE folds the case of ASCII letters only,
  // so the match needs more than that.
  version(5).exif = {{"Model", "Caf\u00E9 2011"}};
  // A number and, on the next line, a date that hold 2011 without being text: the first table row
  // finds both, the second neither, and the third the date alone.
  version(6).exif = {{"ISOSpeedRating", 2011}};
  version(7).imageDate = utc({2011});
  // Here "50" is followed by "0 off", so a "%" taken as a wildcard of LIKE would find this version
  // as well as version 2. The search for "50%" must give version 2 alone.
  version(8).iptc = {{"Headline", "2011 500 off"}};
  // A stored number is found by a text that reads as a number close to it: "3.14159" matches,
  // whereas "3.14abc" is no number and finds nothing.
  version(9).custom = {{"Weight", 3.14}};
  // Versions 10 and 11 hold nothing that is searched for, so they show up in the negated rows
  // alone. The place is found by its uuid under one qualifier, while another makes the same
  // criterion drop out.
  expect({
      {criterion(14, 23, "", "2011"), {1, 2, 3, 4, 5, 6, 7, 8}},
      {criterion(11, 23, "", "2011"), {1, 2, 3, 4, 5, 8}},
      {criterion(15, 23, "", "2011"), {1, 2, 3, 4, 7}},
      {criterion(14, 24, "", "2011"), {9, 10, 11}},
      {criterion(14, 28, "", "OF 2011"), {4}},
      {criterion(14, 23, "", "50%"), {2}},
      {criterion(14, 23, "", "CAF\u00C9"), {5}},
      {criterion(11, 23, "", "3.14159"), {9}},
      {criterion(11, 23, "", "3.14abc"), {}},
      {criterion(32, 27, "", "espo"), {3}},
      {criterion(32, 30), {3}},
      {criterion(32, 23), {3}},
      {criterion(32, 24), {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}},
      {criterion(33, 25, "", place.uuid), {3}},
      {criterion(33, 5, "", place.uuid), kDropsOut},
  });
}

TEST_F(Criteria, Properties) {
  addPhotos(4);
  // The names in the table stand for stored numbers: a color space of 1 answers to "sRGB", and
  // 0x41 has the bits of both "Flash Fired" and "Flash Red Eye", while 0x10 has neither.
  version(1).exif = {{"ColorSpace", 1}, {"ApertureValue", 2.804}, {"Flash", 0x41}, {"Model", "Norvue"}};
  version(2).exif = {{"ColorSpace", 65535}, {"ApertureValue", 2.81}, {"Flash", 0x10}, {"Model", "Aldix"}};
  // Pasted into a statement, the quotes in this key would turn the condition into one that is true
  // for each row. Version 2 has the value "yes" as well, so finding version 1 alone shows that the
  // key was taken as a name.
  version(1).custom = {{"x' or '1'='1", "yes"}};
  // The custom "FileName" shares its name with a basic property. The basic one wins: the row that
  // looks for "mine" finds nothing.
  version(2).custom = {{"Plain", "yes"}, {"FileName", "mine"}};
  // Found by "640X480", so neither the spaces nor the case of the x count.
  version(3).basic = {{"PixelSize", "640 x 480"}};
  version(3).exif = {{"ExposureBiasValue", 0}};
  // Differs from 0 by 0.004, as 2.804 above differs from 2.8. There the two count as equal, but
  // here they do not: a search for 0 takes version 3 alone.
  version(4).exif = {{"ExposureBiasValue", 0.004}};
  version(3).location = Point{12.5, 41.5};
  // The coordinates of version 3 the other way round. The rectangle in the table runs from 12 to
  // 13 and from 41 to 42, so a mix-up of the two axes would find this version instead.
  version(4).location = Point{41.5, 12.5};
  // Makes the picture higher than wide, which is what "PORTRAIT" looks for; nothing is stored
  // under the name Orientation.
  std::swap(version(4).width, version(4).height);
  records.addRow("LXStatistic", {{"versionId", 2}, {"propertyKey", "Prints"}, {"numberProperty", 7}});
  // Two kinds of negation stand side by side: one selects versions that have the property with
  // another value, the other also those without it. For "vue" in the model, the first gives {2}
  // and the second {2, 3, 4}, since versions 3 and 4 have no model. Bounds may come in reverse
  // order and as text: "10" to "2" is read as the numbers 2 to 10, which takes both apertures.
  expect({
      {criterion(9, 5, "ColorSpace", "sRGB"), {1}},
      {criterion(9, 6, "ColorSpace", "sRGB"), {2}},
      {criterion(9, 6, "ColorSpace", "sRGB, Uncalibrated"), {}},
      {criterion(9, 12, "ColorSpace", "sRGB"), {2, 3, 4}},
      {criterion(9, 50, "Flash", "Flash Fired, Flash Red Eye"), {1}},
      {criterion(9, 51, "Flash", "Flash Fired"), {2}},
      {criterion(9, 54, "Flash", "Flash Fired"), {2, 3, 4}},
      {criterion(9, 5, "ApertureValue", 2.8), {1}},
      {criterion(9, 6, "ApertureValue", 2.8), {2}},
      {criterion(9, 7, "ApertureValue", 2.805), {1}},
      {criterion(9, 5, "ExposureBiasValue", 0), {3}},
      {criterion(9, 11, "ApertureValue", "10", "2"), {1, 2}},
      {criterion(9, 24, "Model", "vue"), {2}},
      {criterion(9, 32, "exifProperties.Model", "vue"), {2, 3, 4}},
      {criterion(13, 25, "x' or '1'='1", "yes"), {1}},
      {criterion(13, 1, "basicProperties.FileName"), {1, 2, 3, 4}},
      {criterion(13, 25, "FileName", "mine"), {}},
      {criterion(13, 2, "Plain"), {1, 3, 4}},
      {criterion(13, 25, "basicProperties.PixelSize", "640X480"), {3}},
      {criterion(13, 25, "basicProperties.Orientation", "PORTRAIT"), {4}},
      {criterion(21, 8, "Prints", 7), {2}},
      {criterion(30, 11, "", "{{12, 41}, {1, 1}}"), {3}},
  });
}

TEST_F(Criteria, Masters) {
  addPhotos(4);
  // The sizes sit on either side of the limits for "1000": 990 and 1100 still count as that size,
  // 989 and 1101 do not.
  for (sample::Id id = 1; const int size : {989, 990, 1100, 1101}) master(id++).fileSize = size;
  records.addRow("LXVolume", {{"uuid", "away"}, {"isOffline", true}});
  // Version 1 is out of reach through its volume and version 2 because its master is missing. The
  // rows with 2, 3 and 4 tell them apart: the first alone, the two that are neither, and both
  // together.
  master(1).volumeUuid = "away";
  master(2).isMissing = true;
  master(3).subtype = "RAWST";
  // The pair of a raw file and a JPEG is known by this column of the version, not by the master's
  // subtype; it is why version 4 is absent from the "Raw+Jpeg" row.
  version(4).columns = {{"rawMasterUuid", "raw"}};
  master(1).importGroupUuid = records.addImportGroup("First");
  master(2).importGroupUuid = records.addImportGroup("Second");
  // The attachment belongs to the master, yet it is version 3 that the criterion on attachments
  // leaves out.
  records.addRow("LXAttachment", {{"attachedToUuid", master(3).uuid}, {"propertyKey", "Audio"}});
  constexpr std::string_view kSize = "basicProperties.FileSize";
  // The ends of a range belong to it: 0 to 990 takes the file of 990 bytes, and outside 990 to
  // 1100 lie 989 and 1101. The largest 64-bit number must not overflow when leeway is added. An
  // import group is found even with a count behind its name, as in "First - 12 photos"; excepting
  // it gives version 2 but not versions 3 and 4, which have no import group. An unknown name
  // selects nothing and does not drop out.
  expect({
      {criterion(13, 5, kSize, 1000), {2, 3}},
      {criterion(13, 6, kSize, 1000), {1, 4}},
      {criterion(13, 11, kSize, 0, 990), {1, 2}},
      {criterion(13, 13, kSize, 990, 1100), {1, 4}},
      {criterion(13, 6, kSize, std::numeric_limits<std::int64_t>::max()), {1, 2, 3, 4}},
      {criterion(16, 5, "", 2), {1}},
      {criterion(16, 5, "", 3), {3, 4}},
      {criterion(16, 5, "", 4), {1, 2}},
      {criterion(16, 5, "", 6), kDropsOut},
      {criterion(23, 25, "", "RAWST"), {3}},
      {criterion(23, 26, "", "Raw+Jpeg"), {1, 2, 3}},
      {criterion(23, 26, "", "isExternallyEditable"), {1, 2, 3, 4}},
      {criterion(50, 2), {1, 2, 4}},
      {query(sample::kAny, {criterion(8, 5, "", "First - 12 photos")}, 3), {1}},
      {query(sample::kExceptAny, {criterion(8, 5, "", "First")}, 3), {2}},
      {query(sample::kAny, {criterion(8, 5, "", "Nobody")}, 3), {}},
  });
}

TEST_F(Criteria, ContainersNotesAndAdjustments) {
  addPhotos(4);
  const sample::Folder& rome = records.addProject("Rome");
  version(1).projectUuid = rome.uuid;
  // Read again in the table after three more albums have been added, so addAlbum must not move the
  // albums before it.
  const sample::Album& best = records.addAlbum("Best", {1, 2});
  // An album in the trash counts as none: version 3 is not found by "best", and it is the one
  // version that the table lists as being in no album.
  records.addAlbum("Best of old", {3}).isInTrash = true;
  records.addAlbum("Shared", {4}, "TVRPublishServiceFlickr").type = 7;
  records.addAlbum("Caf\u00e9 au lait", {4});  // Typed composed, stored decomposed.
  // The note belongs to the project. Version 1 is found through it by the criterion that names
  // projectUuid and the key "Story", while the criterion without them counts version 1 as having
  // no note.
  records.addRow("LXNote", {{"attachedToUuid", rome.uuid}, {"propertyKey", "Story"}, {"note", "Rainy"}});
  records.addRow("LXNote", {{"attachedToUuid", version(2).uuid}, {"note", "Sunny"}});
  // A row without a text still counts as a note: version 3 is listed as lacking "sun", and is
  // absent from the row for versions that have no note.
  records.addRow("LXNote", {{"attachedToUuid", version(3).uuid}});
  records.addRow("LXImageAdjustment",
                 {{"versionUuid", version(2).uuid}, {"name", "Crop"}, {"isEnabled", true}});
  // The same adjustment, switched off: version 3 is listed with those that have no crop.
  records.addRow("LXImageAdjustment",
                 {{"versionUuid", version(3).uuid}, {"name", "Crop"}, {"isEnabled", false}});
  // The rotation is a column and not a row among the adjustments, and yet a search for the
  // adjustment "rotation" has to find it.
  version(2).columns = {{"hasEnabledAdjustments", true}, {"editState", 3}, {"rotation", 90}};
  // Containers can be named by uuid, by name or by id: "rome", an array of uuids and a list of ids
  // reach the same project. An unknown album drops out of the search, whereas a search for an
  // unknown publishing service selects nothing.
  expect({
      {criterion(55, 26, "", best.uuid), {3, 4}},
      {criterion(55, 25, "", "no such album"), kDropsOut},
      {criterion(13, 27, "basicProperties.AlbumName", "best"), {1, 2}},
      {criterion(13, 32, "basicProperties.AlbumName", "best"), {3, 4}},
      {criterion(13, 29, "basicProperties.AlbumName"), {3}},
      {criterion(13, 27, "basicProperties.AlbumName", "caf\u00e9"), {4}},
      {criterion(13, 6, "basicProperties.AlbumModelId", best.id), {3, 4}},
      {criterion(60, 1), {4}},
      {criterion(60, 1, "", "TVRPublishServiceNimbara"), {}},
      {criterion(56, 25, "", "rome"), {1}},
      {criterion(56, 26, "", QdRidList{rome.id}), {2, 3, 4}},
      {criterion(56, 25, "", Array{rome.uuid}), {1}},
      {criterion(57, 26, "", QdRidList{1, 4}), {2, 3}},
      {criterion(18, 23, "", "sun"), {2}},
      {criterion(18, 24, "", "sun"), {3}},
      {criterion(18, 23, "projectUuid", "rain", "Story"), {1}},
      {criterion(18, 29), {1, 4}},
      {criterion(17, 51, "", "Crop"), {1, 3, 4}},
      {criterion(17, 50, "", "rotation"), {2}},
      {criterion(17, 52), {2}},
      {criterion(59, 5), {2}},
  });
}

TEST_F(Criteria, Dates) {
  addPhotos(5);
  // The last second of a leap day, followed by the first second of March: "February 2012" has to
  // take the one and leave the other.
  version(1).imageDate = utc({2012, 2, 29, 23, 59, 59});
  version(2).imageDate = utc({2012, 3, 1});
  version(3).imageDate = utc({2010, 3, 15, 10, 29});
  version(4).imageDate = utc({2008, 11, 2, 14, 15});
  // The minutes repeat those of the dates above and have to agree with them, as the rows with a
  // time of day depend on both. From "10:30" to "14:15", version 3 at 10:29 just misses and
  // version 4 at 14:15 is just in.
  version(3).exif = {{"CaptureMinuteOfHour", 29}};
  version(4).exif = {{"CaptureMinuteOfHour", 15}};
  // Stops the clock at noon on March 8. Midnight of March 1 is seven and a half days earlier and
  // still lies in the last week, so whole days are counted; one second before that midnight is
  // out.
  const QueryClock::Stopped clock(utc({2012, 3, 8, 12}));
  // The second value is needed for ranges alone and is empty otherwise.
  const auto taken = [](int qualifier, Value first, Value second = {}) {
    return criterion(6, qualifier, "exifProperties.ImageDate", std::move(first), std::move(second));
  };
  // A date is as wide as it is written: version 3 of 2010 is neither after nor before "2010".
  // Without a year it recurs, so "March" finds both 2010 and 2012. Reversed bounds are put in
  // order and do not wrap round the new year: "November" to "July" means July to November. In a
  // range with days and hours the last hour counts in full, so up to "November 2 14:00" still
  // takes 14:15. Bounds of different kinds, "March" to "2011", drop out of a range, but outside it
  // they select the whole library.
  expect({
      {taken(14, "February 2012"), {1}},
      {taken(15, 2012), {3, 4, 5}},
      {taken(16, "2010"), {1, 2}},
      {taken(17, "2010"), {4, 5}},
      {taken(14, "2/29/2012 23:59:59"), {1}},
      {taken(14, utc({2012, 3, 1})), {2}},
      {taken(21, utc({2012, 3, 1}), utc({2009})), {4, 5}},
      {taken(20, "2010", "2008"), {3, 4}},
      {sample::takenInTheLast(1, "weeks"), {2}},
      {taken(14, "March"), {2, 3}},
      {taken(16, "March 10"), {3, 4, 5}},
      {taken(20, "November", "July"), {4, 5}},
      {taken(20, "March 2", "November 2"), {3, 4, 5}},
      {taken(20, "10:30", "14:15"), {4}},
      {taken(20, "March 15 11:00", "November 2 14:00"), {4, 5}},
      {taken(20, "March 1 1 AM", "March 15 10 AM"), {3}},
      {taken(20, "March", "2011"), kDropsOut},
      {taken(21, "March", "2011"), {1, 2, 3, 4, 5}},
      {taken(21, "nonsense", "2011"), kDropsOut},
      {criterion(6, 16, "exifProperties.CaptureYear", 2009), {1, 2, 3}},
      {criterion(6, 16, "exifProperties.Model", 2009), kDropsOut},
  });

  // The query becomes invalid while its select is built, so that has to happen before isValid is
  // asked; the select itself is not needed.
  const auto nonsense = LXSingleItemQuery::initWithInfoDictionary(taken(14, "nonsense"));
  LXSelect::dateSelectFromSingleItemQuery(*nonsense);
  EXPECT_FALSE(nonsense->isValid());
}

// Away from Greenwich a typed day is a local day, unless the text names a zone and no time of day: then it is
// that day in Greenwich, whichever zone it names.
// A key and a range of numbers are read from the two indexes of the table where the range holds few rows, and
// by SQLite otherwise; a file without the index of numbers is always read by SQLite. Both must select alike,
// also over rows that a reader could trip on: a number under another key, no version, no number, a text.
TEST_F(Criteria, NumbersSelectAlikeHoweverTheirIndexesAreRead) {
  // Replaces the records with 300 generated versions, so the ids 301 and 302 in the rows below
  // belong to none of them.
  records = sample::generate({.versionCount = 300, .albumCount = 0});
  const auto row = [&](Value versionId, std::string_view key, Value number) {
    records.addRow(
        "LXExifNumberProperty",
        {{"versionId", std::move(versionId)}, {"propertyKey", key}, {"numberProperty", std::move(number)}});
  };
  row(Value(), "ISOSpeedRating", 500);
  // 600 lies inside the range of 400 to 800 that is asked for under ISOSpeedRating, so a reader
  // that went by the number alone would take version 7 for a match.
  row(7, "ExposureTime", 600);
  row(301, "ISOSpeedRating", Value());
  row(302, "ISOSpeedRating", "fast");
  const std::vector<Value> criteria = {
      criterion(9, 11, "ISOSpeedRating", 400, 800), criterion(9, 11, "ISOSpeedRating", 100, 3200),
      criterion(9, 13, "ISOSpeedRating", 400, 800), criterion(9, 7, "ISOSpeedRating", 1600),
      criterion(9, 10, "ISOSpeedRating", 200),      criterion(9, 6, "ISOSpeedRating", 400),
      criterion(9, 11, "FocalLength", 50, 60),      criterion(6, 16, "exifProperties.CaptureYear", 2009),
  };
  const auto selections = [&](const auto& library) {
    std::vector<std::optional<Ids>> selected;
    for (const Value& stored : criteria) selected.push_back(test::selected(library, stored));
    return selected;
  };
  test::WrittenLibrary indexed(records);
  const auto bothIndexes = selections(indexed.open());
  test::WrittenLibrary keysOnly(records);
  // Has to happen before the library is opened below, so that the open library finds the index
  // gone.
  keysOnly.execute("Properties.cvdb", "drop index LXExifNumberProperty_numberProperty_index");
  const auto bySqlite = selections(keysOnly.open());

  for (std::size_t index = 0; index < criteria.size(); ++index) {
    EXPECT_EQ(bothIndexes[index], bySqlite[index]) << criteria[index].description();
    // Stops before the next line reads a selection that is not there. Demanding that it is not
    // empty keeps two empty results from passing as agreement.
    ASSERT_TRUE(bySqlite[index]);
    EXPECT_FALSE(bySqlite[index]->empty()) << criteria[index].description();
  }
}

TEST_F(Criteria, ADayWithAZoneButNoHourIsADayInGreenwich) {
  // The sign of the offset matters: in Tokyo the local March 4 runs from 15:00 on March 3 to 15:00
  // on March 4 in Greenwich. That takes versions 1 and 2, while the day in Greenwich takes 1 and
  // 3.
  const test::ScopedVariable zone("TZ", "Asia/Tokyo");
  addPhotos(3);
  version(1).imageDate = utc({2010, 3, 4, 0, 30});  // 09:30 in Tokyo
  version(2).imageDate = utc({2010, 3, 3, 20});     // 05:00 on March 4 in Tokyo
  version(3).imageDate = utc({2010, 3, 4, 20});     // 05:00 on March 5 in Tokyo
  const auto taken = [](std::string_view text) { return criterion(6, 14, "exifProperties.ImageDate", text); };
  expect({
      {taken("3/4/2010"), {1, 2}},
      {taken("3/4/2010 GMT"), {1, 3}},
      {taken("3/4/2010 Asia/Tokyo"), {1, 3}},
      {taken("3/4/2010 9 AM Asia/Tokyo"), {1}},
      {taken("3/4/2010 5 AM GMT"), {2}},
  });
}

TEST_F(Criteria, KeywordsAndFaces) {
  addPhotos(4);
  const sample::Id family = records.addKeyword("Family").id;
  // Placed below Family; the table names it from the inside out, as "Kids\tFamily" with a tab
  // between the two.
  const sample::Id kids = records.addKeyword("Kids", family).id;
  const sample::Id beach = records.addKeyword("Beach").id;
  version(1).keywordIds = {kids};
  version(2).keywordIds = {family, beach};
  const sample::Id ann = records.addPerson("Ann").faceKey;
  version(1).faces = {{.faceKey = ann}};
  // No person has the key 999, so this face has no name. It sets version 2 apart from version 1,
  // where the one face is named.
  version(2).faces = {{.faceKey = ann}, {.faceKey = 999}};
  // A rejected face counts as none in the criteria on faces, which list version 3 together with
  // version 4. The search through text in the last row still finds "ann" there.
  version(3).faces = {{.faceKey = ann, .isRejected = true}};
  // Takes keywords by name or by id, as the table does with beach, and makes a criterion of each.
  const auto keywords = [](int matchType, const Array& names) {
    Array criteria;
    for (const Value& name : names) criteria.emplace_back(criterion(7, 5, "", name));
    return query(matchType, criteria, 4);
  };
  // One text may hold several keywords, parted by semicolons and without regard to case, and one
  // match is enough: "kid; BEA" finds version 1 by Kids and version 2 by Beach. Its negation asks
  // that none of them match, which leaves versions 3 and 4.
  expect({
      {keywords(0, {"Kids\tFamily"}), {1}},
      {keywords(1, {"Family", beach, "Unknown"}), {2}},
      {keywords(1, {"Kids", "Unknown"}), {}},
      {keywords(17, {"Family", "Beach"}), {3, 4}},
      {keywords(33, {"Family"}), {1}},
      {keywords(48, {"Beach"}), {1, 2}},
      {keywords(49, {}), {3, 4}},
      {query(48, {criterion(40, 61), sample::withKeyword("Beach")}), {2}},
      {query(33, {criterion(40, 61), sample::withKeyword("Beach")}), {2}},
      {keywords(2, {"Family"}), {}},
      {criterion(10, 23, "Keywords", "kid; BEA"), {1, 2}},
      {criterion(10, 26, "Keywords", "beach"), {1, 3, 4}},
      {criterion(10, 24, "Keywords", "beach; kid"), {3, 4}},
      {criterion(10, 30, "Keywords"), {1, 2}},
      {criterion(10, 29, "Keywords"), {3, 4}},
      {criterion(10, 5, "Keywords", "beach"), kDropsOut},
      {criterion(40, 60), {2}},
      {criterion(40, 62), {3, 4}},
      {criterion(40, 63), {1}},
      {criterion(40, 25, "", "ANN"), {1, 2}},
      {criterion(40, 26, "", "ann"), {3, 4}},
      {criterion(40, 23, "", "n"), {1, 2}},
      {criterion(41, 26, "", Array{999}), {1, 3, 4}},
      {criterion(11, 25, "", "ann"), {1, 2, 3}},
  });
}

}  // namespace
}  // namespace ombrel::CV2012
