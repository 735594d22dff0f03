/*
 * Builds a small demo library by hand. Keywords, persons, places and a folder come first, because
 * the outings refer to them by id or uuid. Each outing then becomes a project of evenly spaced
 * photos, and the ids handed back let demoLibrary single out versions for captions, a stack,
 * recordings and albums. Ratings and flags follow from the version ids rather than from chance,
 * while the dates of the last outing are counted back from the current time.
 */
#include <cmath>

#include <fmt/core.h>

#include "platform/time/Calendar.h"
#include "sample/Generate.h"
#include "sample/StoredQuery.h"

namespace ombrel::sample {
namespace {

constexpr double kSecondsBetweenShots = 1'500;
constexpr int kPublishedAlbum = 7;

struct Outing {
  std::optional<std::string> name;
  std::string_view folderUuid = kAllProjects;
  Date start;
  std::string timeZoneName = "GMT";
  int shots = 0;
  std::vector<Id> keywordIds;
  std::vector<Id> placeIds;
  std::vector<Id> faceKeys;
};

// Answers the ids of the new project's versions.
std::vector<Id> add(Library& library, const Outing& outing) {
  const std::string projectUuid = library.addProject(outing.name, outing.folderUuid).uuid;
  std::vector<Id> ids;
  for (int shot = 0; shot < outing.shots; ++shot) {
    // The number runs on through the whole library: with 14 versions present the next photo is
    // IMG_0015.
    Version& photo = library.addPhoto(fmt::format("IMG_{:04}", library.versions.size() + 1), projectUuid);
    // The shots are 25 minutes apart, so the last of 14 falls 13 * 1,500 = 19,500 seconds after
    // the start.
    photo.imageDate = outing.start + shot * kSecondsBetweenShots;
    photo.timeZoneName = outing.timeZoneName;
    // As 5 and 6 share no factor, six consecutive ids take six different ratings: ids 1 to 6 give
    // 5, 4, 3, 2, 1, 0.
    photo.rating = static_cast<int>(photo.id * 5 % 6);
    photo.isFlagged = photo.id % 7 == 0;
    if (shot % 4 == 3) std::swap(photo.width, photo.height);
    photo.keywordIds = outing.keywordIds;
    photo.placeIds = outing.placeIds;
    // The remainder binds tighter than the shift, so the speed cycles through 100, 200, 400 and
    // 800.
    photo.exif = {{"Model", "Norvue 7"}, {"ISOSpeedRating", 100 << shot % 4}, {"FocalLength", 35.0}};
    if (!outing.placeIds.empty()) {
      // Place ids count from 1 in list order, hence the - 1. The first id should be the narrowest
      // place, since the photo lands at its centre: 12.3, 41.8 with a size of 0.4 by 0.2 gives
      // 12.5, 41.9.
      const Rect area = library.places.at(outing.placeIds.front() - 1).bounds;
      photo.location = {area.x + area.width / 2, area.y + area.height / 2};
    }
    // Halving the even shot numbers steps through the keys one by one: with two keys, shots 0, 2
    // and 4 take the first, the second and the first again.
    if (!outing.faceKeys.empty() && shot % 2 == 0) {
      photo.faces.push_back(
          {.faceKey = outing.faceKeys[static_cast<std::size_t>(shot / 2) % outing.faceKeys.size()]});
    }
    ids.push_back(photo.id);
  }
  return ids;
}

void addRecording(Library& library, const Version& after, const std::string& name, const char* extension,
                  const std::string& kind) {
  Version& version = library.addPhoto(name, after.projectUuid);
  version.imageDate = after.imageDate.value_or(Date()) + 60;
  Master& master = library.masterOf(version);
  master.fileName = name + extension;
  master.imagePath = fmt::format("{}/{}", master.uuid, master.fileName);
  // A kind of "VID" gives the type "VIDT" and the subtype "VIDST".
  master.type = kind + "T";
  master.subtype = kind + "ST";
  master.duration = 1;
}

// Eight o'clock in UTC; an outing's time zone name does not shift it.
Date morningOf(int year, int month, int day) {
  return calendar::dateFrom({year, month, day, 8}, TimeZone::utc());
}

void addPublishedAlbum(Library& library, std::string name, std::vector<Id> versionIds) {
  Album& album = library.addAlbum(std::move(name), std::move(versionIds), kPublishedProjects);
  album.type = kPublishedAlbum;
  album.columns = {{"serviceName", "TVRPublishServiceNimbara"}, {"serviceAccountName", "mira"}};
  // Replaces all web accounts at once. The service and account names have to agree with those in
  // the album's columns for the two to belong together.
  library.webAccounts =
      Dictionary{{"TVRPublishServiceNimbara", Dictionary{{"mira", Dictionary{{"enabled", true}}}}}};
}

}  // namespace

Library demoLibrary() {
  Library library;
  const Id travel = library.addKeyword("Travel").id;
  const Id temples = library.addKeyword("Temples", travel).id;
  const Id family = library.addKeyword("Family").id;
  const Id mira = library.addPerson("Mira").faceKey;
  const Id jonas = library.addPerson("Jonas").faceKey;
  const Id grandma = library.addPerson("Grandma Ilse").faceKey;
  // Listed from the narrowest place to the widest, as add takes the photo's location from the
  // first. The rectangles give longitude before latitude.
  const std::vector<Id> inRome = {library.addPlace("Rome", Place::kCity, {12.3, 41.8, 0.4, 0.2}).id,
                                  library.addPlace("Lazio", Place::kState, {11.4, 40.8, 2.6, 2.1}).id,
                                  library.addPlace("Italy", Place::kCountry, {6.6, 35.5, 11.9, 11.6}).id};
  const std::vector<Id> inKyoto = {library.addPlace("Kyoto", Place::kCity, {135.6, 34.9, 0.3, 0.4}).id,
                                   library.addPlace("Kansai", Place::kState, {134.2, 33.4, 2.8, 2.4}).id,
                                   library.addPlace("Japan", Place::kCountry, {122.9, 24.0, 23.1, 21.6}).id};

  const std::string trips = library.addFolder("Trips").uuid;
  const auto rome =
      add(library,
          {"Rome 2009", trips, morningOf(2009, 5, 14), "Europe/Rome", 14, {travel}, inRome, {mira, jonas}});
  const auto kyoto = add(
      library, {"Kyoto 2012", trips, morningOf(2012, 4, 3), "Asia/Tokyo", 12, {temples}, inKyoto, {mira}});
  const auto party = add(library, {.name = "Ilse turns 80",
                                   .start = morningOf(2015, 9, 20),
                                   .shots = 10,
                                   .keywordIds = {family},
                                   .faceKeys = {grandma, jonas}});
  add(library, {.start = morningOf(2018, 2, 11), .shots = 3});
  const Date lastWeek = calendar::addingDays(Date(std::floor(Date::now().seconds())), -7, TimeZone::utc());
  const auto garden = add(library, {.name = "The garden", .start = lastWeek, .shots = 6});

  // The indices count an outing's shots from 0. One caption writes sunset with a capital and one
  // without, which gives the text album below both spellings to search.
  library.version(rome[4]).iptc = {{"Caption/Abstract", "Sunset from the bridge"}};
  library.version(kyoto[9]).iptc = {{"Caption/Abstract", "The pagoda at sunset"}};
  library.version(rome[7]).rating = -1;
  library.version(party[3]).isHidden = true;
  library.version(party[5]).isInTrash = true;
  library.addStack({kyoto[2], kyoto[1], kyoto[3]});
  library.addProjectNote(library.version(rome[0]).projectUuid, "Our first trip together");
  addRecording(library, library.version(party.back()), "The candles", ".y4m", "VID");
  addRecording(library, library.version(party.back()), "Happy birthday", ".au", "AUD");

  library.album("lastImportAlbum").versionIds = garden;
  library.addAdminValue("database.Tavrin", "lastEmptyEventUuid", library.version(party[0]).projectUuid);
  Album& calendarPages = library.addAlbum("For the calendar", {rome[0], rome[4], kyoto[9], garden[1]});
  // Goes with the custom order below, which names the same four versions in a sequence that
  // follows neither their ids nor their dates.
  calendarPages.sortKeyPath = "custom.default";
  library.addCustomOrder(calendarPages.uuid, {library.version(garden[1]).uuid, library.version(kyoto[9]).uuid,
                                              library.version(rome[0]).uuid, library.version(rome[4]).uuid});
  // The Rome photos carry Travel itself, while those from Kyoto carry only its child Temples.
  library.addSmartAlbum("Best of our travels", query(kAll, {ratedAtLeast(4), withKeyword("Travel")}));
  library.addSmartAlbum("Sunsets", query(kAll, {containingText("sunset")}));
  addPublishedAlbum(library, "Party pictures", {party[0], party[2], party[8]});
  return library;
}

}  // namespace ombrel::sample
