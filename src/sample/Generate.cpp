#include "sample/Generate.h"

#include <algorithm>
#include <random>
#include <set>

#include <fmt/core.h>

#include "platform/time/DateFormat.h"

namespace ombrel::sample {
namespace {

constexpr double kSpanSeconds = 20 * 365.25 * 86'400;
constexpr std::size_t kAlbumSize = 100;
constexpr std::size_t kProjectsPerFolder = 25;
constexpr std::size_t kPersonCount = 40;
constexpr std::size_t kCitiesPerState = 5;
constexpr std::size_t kStatesPerCountry = 4;

constexpr const char* kThemes[] = {"Family", "Travel", "Nature", "Work", "Food", "Sport", "Art", "Café"};
constexpr const char* kWords[] = {"sunset", "harbour", "garden", "birthday", "mountain", "river",
                                  "market", "winter",  "bridge", "forest",   "picnic",   "concert",
                                  "island", "street",  "museum", "storm"};
constexpr const char* kCountries[] = {"Italy", "Japan", "Norway", "Canada", "Brazil", "Iceland"};
constexpr const char* kCameras[] = {"Aldix One", "Aldix Pocket", "Norvue 7", "Norvue 9 Pro"};
constexpr int kSpeeds[] = {100, 200, 400, 800, 1600, 3200};
constexpr double kFocalLengths[] = {18, 24, 35, 50, 85, 135, 200};
constexpr int kRatings[] = {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 5};

class Generator {
 public:
  explicit Generator(const Recipe& recipe)
      : _recipe(recipe), _library(recipe.minorVersion), _random(recipe.seed) {}

  Library run() && {
    addVocabulary();
    std::string folderUuid;
    for (std::size_t project = 0; _library.versions.size() < _recipe.versionCount; ++project) {
      if (project % kProjectsPerFolder == 0) {
        folderUuid = _library.addFolder(fmt::format("Shelf {}", project / kProjectsPerFolder + 1)).uuid;
      }
      addProject(fmt::format("{} {}", pick(kWords), project + 1), folderUuid);
    }
    for (std::size_t album = 0; album < _recipe.albumCount && !_library.versions.empty(); ++album) {
      addAlbum(album);
    }
    return std::move(_library);
  }

 private:
  // The standard distributions differ from one standard library to the next.
  std::size_t below(std::size_t limit) { return _random() % limit; }
  bool percent(std::size_t chance) { return below(100) < chance; }
  template <class Choices>
  auto pick(const Choices& choices) -> decltype(choices[0]) {
    return choices[below(std::size(choices))];
  }

  std::string newUuid() {
    Bytes bytes(16);
    std::ranges::generate(bytes, [this] { return static_cast<std::uint8_t>(_random()); });
    std::string uuid = base64Encoded(bytes);
    uuid.erase(uuid.find('='));
    std::ranges::replace(uuid, '/', '%');
    return uuid;
  }

  void addVocabulary() {
    for (const char* theme : kThemes) {
      const Id parent = _library.addKeyword(theme).id;
      for (const char* word : kWords) _library.addKeyword(fmt::format("{} {}", word, parent), parent);
    }
    for (std::size_t person = 1; person <= kPersonCount; ++person) {
      _library.addPerson(fmt::format("Person {}", person));
    }

    double west = 0;
    for (const char* name : kCountries) {
      const Id country =
          _library.addPlace(name, Place::kCountry, {west, 40, kStatesPerCountry, kCitiesPerState}).id;
      for (std::size_t number = 1; number <= kStatesPerCountry; ++number, ++west) {
        const Id state = _library
                             .addPlace(fmt::format("{} region {}", name, number), Place::kState,
                                       {west, 40, 1, kCitiesPerState})
                             .id;
        for (std::size_t row = 0; row < kCitiesPerState; ++row) {
          const Rect bounds = {west, 40.0 + static_cast<double>(row), 1, 1};
          _cities.push_back(
              {_library.addPlace(fmt::format("City {}", _cities.size() + 1), Place::kCity, bounds).id, state,
               country});
        }
      }
    }
  }

  void addProject(const std::string& name, const std::string& folderUuid) {
    const std::string projectUuid = _library.addProject(name, folderUuid).uuid;
    const std::string importUuid = _library.addImportGroup(name);
    const std::size_t end =
        std::min(_library.versions.size() + std::max<std::size_t>(_recipe.versionsPerProject, 1),
                 _recipe.versionCount);
    const Id firstId = _library.versions.size() + 1;
    while (_library.versions.size() < end) {
      Version& version = addPhoto(projectUuid, importUuid);
      describe(version);
      tag(version);
    }
    for (Id id = firstId; id + 2 <= end; id += 3) {
      if (percent(3)) _library.addStack({id + 1, id, id + 2});
    }
  }

  Version& addPhoto(const std::string& projectUuid, const std::string& importUuid) {
    const std::size_t index = _library.versions.size();
    Version& version = _library.addPhoto(fmt::format("IMG_{}", index + 1), projectUuid);
    const Date taken(static_cast<int>(kSpanSeconds * static_cast<double>(index) /
                                      static_cast<double>(_recipe.versionCount)));
    const std::string folder = formatCalendarDate(taken, "%Y/%m/%d/%Y%m%d-120000", TimeZone::utc());
    version.uuid = newUuid();
    version.imageDate = taken;
    version.previewPath = fmt::format("{}/{}/{}.jpg", folder, version.uuid, version.name);
    version.miniThumbnailPath = fmt::format("{}/{}/thumb_{}.jpg", folder, version.uuid, version.name);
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
    version.exif = {{kFocalLength, pick(kFocalLengths)}, {kSpeed, pick(kSpeeds)}, {kModel, pick(kCameras)}};
    if (!percent(30)) return;
    const char* subject = pick(kWords);
    const char* setting = pick(kWords);
    version.iptc.set(kCaption, fmt::format("A {} by the {}, take {}", subject, setting, below(1000)));
  }

  void tag(Version& version) {
    std::set<Id> keywordIds;
    for (std::size_t count = below(5); count > 0; --count) keywordIds.insert(pick(_library.keywords).id);
    version.keywordIds.assign(keywordIds.begin(), keywordIds.end());
    if (percent(50)) {
      version.placeIds = pick(_cities);
      const Rect city = _library.places[version.placeIds.front() - 1].bounds;
      version.location = {city.x + static_cast<double>(below(1000)) / 1000,
                          city.y + static_cast<double>(below(1000)) / 1000};
    }
    if (percent(20)) version.faces.push_back({.faceKey = pick(_library.persons).faceKey});
    if (percent(5)) version.faces.push_back({.faceKey = 1'000'000 + version.id});
  }

  void addAlbum(std::size_t number) {
    std::set<Id> members;
    while (members.size() < std::min(kAlbumSize, (_library.versions.size() + 1) / 2)) {
      members.insert(pick(_library.versions).id);
    }
    Album& album = _library.addAlbum(fmt::format("Album {}", number + 1), {members.begin(), members.end()});
    if (number % 5 != 4) return;
    album.sortKeyPath = "custom.default";
    std::vector<std::string> order;
    for (const Id id : members) order.push_back(_library.version(id).uuid);
    std::ranges::sort(order);
    _library.addCustomOrder(album.uuid, order);
  }

  Recipe _recipe;
  Library _library;
  std::mt19937_64 _random;
  std::vector<std::vector<Id>> _cities;  // Each with its state and country.
};

}  // namespace

Library generate(const Recipe& recipe) { return Generator(recipe).run(); }

}  // namespace ombrel::sample
