/*
 * Builds a library of a requested size from a Recipe, with random-looking but repeatable contents.
 * The generator fills the keywords, persons and places first, then adds projects until the version
 * count is reached, and the albums last, because each stage picks from lists that earlier ones
 * filled. A single seeded engine feeds the choices, so the order of the draws is part of the
 * result: one more draw shifts whatever follows it. The code counts on version ids that run from 1
 * without gaps, above all for stacks and the last import.
 */
#include "sample/Generate.h"

#include <algorithm>
#include <random>
#include <set>

#include <fmt/core.h>

#include "platform/time/DateFormat.h"
#include "sample/StoredQuery.h"

namespace ombrel::sample {
namespace {

// About 631 million, which fits the int that addPhoto casts a date to.
constexpr double kSpanSeconds = 20 * 365.25 * 86'400;
constexpr Rect kSecondFace = {0.6, 0.1, 0.3, 0.3};

constexpr const char* kThemes[] = {"Family", "Travel", "Nature", "Work", "Food", "Sport", "Art", "Café"};
constexpr const char* kWords[] = {"sunset", "harbour", "garden", "birthday", "mountain", "river",
                                  "market", "winter",  "bridge", "forest",   "picnic",   "concert",
                                  "island", "street",  "museum", "storm"};
constexpr const char* kCountries[] = {"Italy", "Japan", "Norway", "Canada", "Brazil", "Iceland"};
constexpr const char* kCameras[] = {"Aldix One", "Aldix Pocket", "Norvue 7", "Norvue 9 Pro"};
constexpr int kSpeeds[] = {100, 200, 400, 800, 1600, 3200};
constexpr double kFocalLengths[] = {18, 24, 35, 50, 85, 135, 200};
// Repetition is the weighting: pick draws each entry alike, so 3, listed three times, comes up
// more often than 5, listed twice.
constexpr int kRatings[] = {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5};
constexpr int kHighestRating = 5;

// The name at that place in the list, numbered from its second round on.
template <std::size_t size>
std::string nth(const char* const (&names)[size], std::size_t index) {
  // Past the first round a number is added: with eight names, index 8 gives the first name and 8 /
  // 8 + 1 = 2.
  if (index < size) return names[index];
  return fmt::format("{} {}", names[index % size], index / size + 1);
}

class Generator {
 public:
  explicit Generator(const Recipe& recipe)
      : _recipe(recipe), _library(recipe.minorVersion), _random(recipe.seed) {}

  // Callable on an expiring generator only, because it moves the library out and leaves the object
  // spent.
  Library run() && {
    addVocabulary();
    std::string folderUuid;
    // The version count ends the loop, not the number of projects; addProject adds at least one
    // version each time, so the end is reached.
    for (std::size_t project = 0; _library.versions.size() < _recipe.versionCount; ++project) {
      if (project % _recipe.projectsPerFolder == 0) {
        folderUuid =
            _library.addFolder(fmt::format("Shelf {}", project / _recipe.projectsPerFolder + 1)).uuid;
      }
      addProject(fmt::format("{} {}", pick(kWords), project + 1), folderUuid);
    }
    for (std::size_t album = 0; album < _recipe.albumCount && !_library.versions.empty(); ++album) {
      addAlbum(album);
    }
    for (std::size_t album = 0; album < _recipe.ratingAlbumCount; ++album) {
      // The stars cycle from 1 to 5: album 4 asks for 5 and album 5 for 1 again.
      const int stars = static_cast<int>(album % kHighestRating) + 1;
      _library.addSmartAlbum(fmt::format("{} stars or more, {}", stars, album + 1),
                             query(kAll, {ratedAtLeast(stars)}));
    }
    auto& lastImport = _library.album("lastImportAlbum").versionIds;
    const std::size_t lastCount = std::min(_recipe.lastImportSize, _library.versions.size());
    // With 1,000 versions and a size of 200 this covers ids 801 to 1,000; a count of 0 starts past
    // the end and adds nothing.
    for (Id id = _library.versions.size() - lastCount + 1; id <= _library.versions.size(); ++id) {
      lastImport.push_back(id);
    }
    return std::move(_library);
  }

 private:
  // The standard distributions differ from one standard library to the next.
  std::size_t below(std::size_t limit) { return _random() % limit; }
  // Uses up one draw whatever the chance, so changing a percentage does not by itself shift the
  // engine's sequence.
  bool percent(std::size_t chance) { return below(100) < chance; }
  template <class Choices>
  auto pick(const Choices& choices) -> decltype(choices[0]) {
    // The list must not be empty, since below would then take a remainder by 0.
    return choices[below(std::size(choices))];
  }

  std::string newUuid() {
    Bytes bytes(16);
    std::ranges::generate(bytes, [this] { return static_cast<std::uint8_t>(_random()); });
    // Sixteen bytes encode to 24 characters that end in two equals signs; 22 remain without them.
    // The slash is replaced because the uuid becomes part of file paths.
    std::string uuid = base64Encoded(bytes);
    uuid.erase(uuid.find('='));
    std::ranges::replace(uuid, '/', '%');
    return uuid;
  }

  void addVocabulary() {
    for (std::size_t topic = 0; topic < _recipe.keywordTopics; ++topic) {
      const Id parent = _library.addKeyword(nth(kThemes, topic)).id;
      for (std::size_t word = 0; word < _recipe.keywordsPerTopic; ++word) {
        // The parent's id keeps the same word under two topics apart.
        _library.addKeyword(fmt::format("{} {}", nth(kWords, word), parent), parent);
      }
    }
    for (std::size_t person = 1; person <= _recipe.personCount; ++person) {
      _library.addPerson(fmt::format("Person {}", person));
    }
    addPlaces();
  }

  // Each state is a column of cities one degree wide, from 40 degrees north.
  void addPlaces() {
    const auto degrees = [](std::size_t count) { return static_cast<double>(count); };
    const std::size_t cities = _recipe.citiesPerState;
    double west = 0;
    std::size_t cityNumber = 0;
    for (std::size_t index = 0; index < _recipe.countryCount; ++index) {
      const std::string name = nth(kCountries, index);
      // At this point west is the country's left edge. It moves on by one for each state, so with
      // 6 states the next country begins 6 degrees further east.
      const Id country =
          _library
              .addPlace(name, Place::kCountry, {west, 40, degrees(_recipe.statesPerCountry), degrees(cities)})
              .id;
      for (std::size_t number = 1; number <= _recipe.statesPerCountry; ++number, ++west) {
        const Id state = _library
                             .addPlace(fmt::format("{} region {}", name, number), Place::kState,
                                       {west, 40, 1, degrees(cities)})
                             .id;
        for (std::size_t row = 0; row < cities; ++row) {
          const Rect bounds = {west, 40 + degrees(row), 1, 1};
          const Id city = _library.addPlace(fmt::format("City {}", ++cityNumber), Place::kCity, bounds).id;
          _placed.push_back({city, state, country});
          // Only even-numbered states get sights. Their cities stay in the list on their own as
          // well, so a version may be placed in either.
          if (number % 2 == 1) continue;
          for (std::size_t point = 1; point <= _recipe.pointsOfInterestPerCity; ++point) {
            // The middle half of the city: one at 3, 42 gives a sight at 3.25, 42.25 with sides of
            // 0.5.
            const Rect inner = {bounds.x + 0.25, bounds.y + 0.25, 0.5, 0.5};
            const std::string pointName = fmt::format("City {} sight {}", cityNumber, point);
            _placed.push_back(
                {_library.addPlace(pointName, Place::kPointOfInterest, inner).id, city, state, country});
          }
        }
      }
    }
  }

  void addProject(const std::string& name, const std::string& folderUuid) {
    const std::string projectUuid = _library.addProject(name, folderUuid).uuid;
    const std::string importUuid = _library.addImportGroup(name);
    // At least one version per project, but not beyond the total: with 95 of 100 present and 10
    // per project, end is 100.
    const std::size_t end =
        std::min(_library.versions.size() + std::max<std::size_t>(_recipe.versionsPerProject, 1),
                 _recipe.versionCount);
    const Id firstId = _library.versions.size() + 1;
    while (_library.versions.size() < end) {
      Version& version = addPhoto(projectUuid, importUuid);
      describe(version);
      tag(version);
    }
    // The list below starts out with two ids, so a stack cannot be smaller.
    const std::size_t size = std::max<std::size_t>(_recipe.stackSize, 2);
    // Takes whole groups only, as end is also the last id: ids 1 to 5 in pairs offer 1 and 2, then
    // 3 and 4, and 5 is left out.
    for (Id id = firstId; id + size - 1 <= end; id += size) {
      if (!percent(_recipe.stackPercent)) continue;
      // The second photo leads the list: from id 1 with a size of 4 it becomes 2, 1, 3, 4.
      std::vector<Id> stack = {id + 1, id};
      for (Id member = id + 2; member < id + size; ++member) stack.push_back(member);
      _library.addStack(stack);
    }
  }

  Version& addPhoto(const std::string& projectUuid, const std::string& importUuid) {
    const std::size_t index = _library.versions.size();
    // A cycle makes names repeat: with 10,000, index 9,999 is IMG_10000 and index 10,000 is
    // IMG_0001 again.
    Version& version =
        _library.addPhoto(_recipe.nameCycle == 0 ? fmt::format("IMG_{}", index + 1)
                                                 : fmt::format("IMG_{:04}", index % _recipe.nameCycle + 1),
                          projectUuid);
    // Spreads the dates evenly, rising with the ids: index 500 of 1,000 lies ten years into the
    // span.
    const Date taken(static_cast<int>(kSpanSeconds * static_cast<double>(index) /
                                      static_cast<double>(_recipe.versionCount)));
    const std::string folder = formatCalendarDate(taken, "%Y/%m/%d/%Y%m%d-120000", TimeZone::utc());
    version.uuid = newUuid();
    version.imageDate = taken;
    version.previewPath = fmt::format("{}/{}/{}.jpg", folder, version.uuid, version.name);
    version.miniThumbnailPath = fmt::format("{}/{}/thumb_{}.jpg", folder, version.uuid, version.name);
    if (_recipe.hasThumbnailPaths) {
      version.proxyColumns.set("thumbnailPath",
                               fmt::format("{}/{}/{}.jpg", folder, version.uuid, version.name));
    }
    version.previewIsUpToDate = !percent(1);
    version.rating = pick(kRatings);
    version.colorLabel = percent(20) ? static_cast<int>(below(7)) : -1;
    version.isFlagged = percent(10);
    version.isHidden = percent(1);
    version.isOriginal = percent(1);
    version.isInTrash = percent(1);
    if (percent(25)) std::swap(version.width, version.height);

    Master& master = _library.masterOf(version);
    master.uuid = newUuid();
    master.imagePath = fmt::format("{}/{}", folder, master.fileName);
    master.importGroupUuid = importUuid;
    master.fileSize = static_cast<std::int64_t>(1'000'000 + below(9'000'000));
    master.isInTrash = version.isInTrash;
    return version;
  }

  void describe(Version& version) {
    static const Text kCaption = "Caption/Abstract";
    static const Text kFocalLength = "FocalLength";
    static const Text kSpeed = "ISOSpeedRating";
    static const Text kModel = "Model";
    // Braced lists are evaluated from left to right, so the three draws come in a fixed order.
    version.exif = {{kFocalLength, pick(kFocalLengths)}, {kSpeed, pick(kSpeeds)}, {kModel, pick(kCameras)}};
    if (!percent(30)) return;
    // Both words are drawn in statements of their own, since the order in which function arguments
    // are evaluated is not fixed and could change the text between compilers.
    const char* subject = pick(kWords);
    const char* setting = pick(kWords);
    version.iptc.set(kCaption, fmt::format("A {} by the {}, take {}", subject, setting, below(1000)));
  }

  void tag(Version& version) {
    std::set<Id> keywordIds;
    // Makes up to four draws; the set drops repeats and sorts the ids, so a version may end up
    // with fewer.
    for (std::size_t count = below(5); count > 0; --count) keywordIds.insert(pick(_library.keywords).id);
    version.keywordIds.assign(keywordIds.begin(), keywordIds.end());
    if (percent(50)) {
      version.placeIds = pick(_placed);
      const Rect city = _library.places[version.placeIds.front() - 1].bounds;
      version.location = {city.x + static_cast<double>(below(1000)) / 1000,
                          city.y + static_cast<double>(below(1000)) / 1000};
    }
    if (percent(20)) {
      version.faces.push_back({.faceKey = pick(_library.persons).faceKey});
      // The limit is tested first, so a limit of 1 uses up no draw. A limit of 2 tries for a
      // second face half the time; a larger one only raises that chance.
      if (_recipe.namedFacesAtMost > 1 && below(_recipe.namedFacesAtMost) > 0) {
        const Id second = pick(_library.persons).faceKey;
        if (second != version.faces.front().faceKey) {
          version.faces.push_back({.faceKey = second, .rect = kSecondFace});
        }
      }
    }
    // Adds a face for which no person is added; the version's id sets its key apart from the
    // others of this sort.
    if (percent(5)) version.faces.push_back({.faceKey = 1'000'000 + version.id});
  }

  void addAlbum(std::size_t number) {
    std::set<Id> members;
    // Drawing until enough distinct ids are found stays quick because at most half the versions,
    // rounded up, are asked for, so a draw is new at least half the time. Five versions allow 3
    // members.
    while (members.size() < std::min(_recipe.albumSize, (_library.versions.size() + 1) / 2)) {
      members.insert(pick(_library.versions).id);
    }
    Album& album = _library.addAlbum(fmt::format("Album {}", number + 1), {members.begin(), members.end()});
    if (number % 5 != 4) return;
    album.sortKeyPath = "custom.default";
    std::vector<std::string> order;
    for (const Id id : members) order.push_back(_library.version(id).uuid);
    // The uuids are random, so sorting by them gives an order unrelated to the ids, yet the same
    // for the same recipe.
    std::ranges::sort(order);
    _library.addCustomOrder(album.uuid, order);
  }

  Recipe _recipe;
  Library _library;
  // The standard fixes this engine's sequence for a given seed.
  std::mt19937_64 _random;
  // Where a version can be: a city or a point of interest, with the places that hold it, the nearest first.
  std::vector<std::vector<Id>> _placed;
};

}  // namespace

Library generate(const Recipe& recipe) { return Generator(recipe).run(); }

// Fields not named here, such as versionsPerProject, keep the defaults of Recipe.
Recipe realLibraryRecipe(std::size_t versionCount, std::uint64_t seed) {
  return {.versionCount = versionCount,
          .seed = seed,
          .projectsPerFolder = 50,
          .albumCount = 80,
          .albumSize = 300,
          .ratingAlbumCount = 20,
          .lastImportSize = 200,
          .keywordTopics = 20,
          .keywordsPerTopic = 24,
          .personCount = 200,
          .namedFacesAtMost = 2,
          .countryCount = 8,
          .statesPerCountry = 6,
          .citiesPerState = 8,
          .pointsOfInterestPerCity = 1,
          .stackSize = 2,
          .stackPercent = 2,
          .nameCycle = 10'000,
          .hasThumbnailPaths = true};
}

}  // namespace ombrel::sample
