/*
 * Checks which context menu items the plug-in offers for a group or an object, and what performing
 * one asks of the desktop. The fixture gives the host one recording object as both its workspace
 * and its script runner, so launches, reveals and scripts land in a single list in the order they
 * were made. A second plug-in stands beside the real one to receive the item that opens a group
 * there. Most menus are asked for groups made from a type alone, with the ID "id".
 */
#include <filesystem>

#include "platform/text/Strings.h"
#include "platform/values/PropertyList.h"
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

using namespace testing;

struct Desktop : OMWorkspace, OMScriptRunner {
  std::string applicationsFolder() override { return applications.path(); }
  void launchApplication(std::string_view name) override {
    requests.push_back("launch " + std::string(name));
  }
  void selectFileInFileViewer(std::string_view path) override {
    requests.push_back("select " + std::string(path));
  }
  void runScript(std::string_view script) override { requests.emplace_back(script); }

  TempDir applications;
  Names requests;
};

// Keeps what the performed item hands over, for the test to compare. It loads nothing: the tests
// need it only to be registered and to be called.
struct Sibling : OMMediaManager {
  using OMMediaManager::OMMediaManager;

  std::string_view className() const override { return OMTavrinPluginClassName; }
  void contextMenuOpen(const OMMenuItem& item) override { opened = item.representedObject; }

  std::string uniqueID() const override { return "sibling"; }
  std::string rootMediaGroupTitle() const override { return "Tavrin"; }
  bool canLoadData() override { return false; }
  OMMediaGroupRef performLoadData() override { return nullptr; }
  OMMediaGroups mediaGroups() const override { return {}; }
  std::shared_ptr<OMMediaObjectsProvider> mediaObjectsProviderForGroup(const OMMediaGroupRef&) override {
    return nullptr;
  }
  void signalQueryCancelerForMediaGroup(const OMMediaGroupRef&) override {}

  Value opened;
};

class Menus : public Browsing {
 protected:
  Menus() {
    library.addPhoto("a");
    host->setWorkspace(desktop);
    host->setScriptRunner(desktop);
  }

  OMMediaGroupRef groupOfType(std::string_view type) {
    return plugin().newMediaGroupWithTypeIdentifier_groupID(type, "id");
  }
  // Tells no menu at all from a menu without items: the first gives the one title "no menu", the
  // second an empty list.
  static Names titlesOf(const std::optional<OMMenu>& menu) {
    if (!menu) return {"no menu"};
    Names titles;
    for (const OMMenuItem& item : menu->items) titles.push_back(item.title);
    return titles;
  }
  // Writes over the version installed before, so a test can go through several with one host.
  void installSibling(std::string_view version) const {
    desktop->applications.write("Tavrin.app/Contents/Info.plist",
                                propertyListXml(Dictionary{{"CFBundleShortVersionString", version}}).value());
  }
  std::shared_ptr<Sibling> addSibling() const {
    auto sibling = std::make_shared<Sibling>(OMPluginContext{*host, Bundle::main()});
    host->addPlugin(OMTavrinPluginIdentifier, sibling);
    return sibling;
  }

  const std::shared_ptr<Desktop> desktop = std::make_shared<Desktop>();
};

TEST_F(Menus, EachTypeOfGroupHasItsItems) {
  addSibling();
  installSibling("10");
  const std::pair<std::string_view, Names> cases[] = {
      {OMCorvelUserAlbumTypeIdentifier, {"Open in Corvel", "OpenInTavrin"}},
      {OMCorvelAllProjectsTypeIdentifier, {"OpenInTavrin"}},
      {OMTavrinSubscribedAlbumTypeIdentifier, {"OpenInTavrin"}},
      {OMCorvelProjectFlickrTypeIdentifier, {}},
      {OMCorvelTideFeedAlbumTypeIdentifier, {"no menu"}},
      {OMCorvelLastViewedEventAlbumTypeIdentifier, {"no menu"}},
  };
  for (const auto& [type, titles] : cases) {
    EXPECT_EQ(titlesOf(plugin().contextMenuForMediaGroup(groupOfType(type))), titles) << type;
  }
  EXPECT_THAT(titlesOf(plugin().contextMenuForMediaGroup(load())), ElementsAre("Open Corvel", _));
  EXPECT_FALSE(plugin().contextMenuForMediaGroup(nullptr));
  // An object has no menu either when it is shown in a group of a type that has none.
  EXPECT_FALSE(plugin().contextMenuForMediaObject_inMediaGroup(
      object(library.version(1)), groupOfType(OMCorvelTideFeedAlbumTypeIdentifier)));
}

TEST_F(Menus, TheSiblingIsOfferedFromItsRightVersionOnAndIsToldTheLibrary) {
  const auto album = groupOfType(OMCorvelUserAlbumTypeIdentifier);
  installSibling("10");
  EXPECT_THAT(plugin().contextMenuForMediaGroup(album)->items, SizeIs(1));
  const auto sibling = addSibling();
  // The version is read afresh for each menu. Of these, 9.2.9 and 9.3 bring the second item;
  // 9.2.10 and a version that is no number do not.
  for (const auto& [version, items] :
       {std::pair{"9.2", 1}, {"9.2.8", 1}, {"9.2.10", 1}, {"8.9", 1}, {"new", 1}, {"9.2.9", 2}, {"9.3", 2}}) {
    installSibling(version);
    EXPECT_THAT(plugin().contextMenuForMediaGroup(album)->items, SizeIs(items)) << version;
  }
  plugin().contextMenuForMediaGroup(album)->items.back().perform();
  EXPECT_EQ(sibling->opened, Value(Dictionary{{"mediaGroup", album}, {"libraryPath", path}}));
}

TEST_F(Menus, OpeningAnnouncesItselfAndRevealsTheRightKindOfThing) {
  load();
  // Replacing the list, not adding to it, drops the requests of the case before and proves the
  // order: a script that ran ahead of the announcement would be wiped out, and the match below
  // would fail.
  const auto observation = NotificationCenter::local().addObserver("willOpenOrRevealInSourceNotification",
                                                                   [&](const Notification& note) {
                                                                     if (note.object == &plugin()) {
                                                                       desktop->requests = {"announced"};
                                                                     }
                                                                   });
  // The type decides both the kind of thing and the ID: the city album reveals the album of all
  // placed photos in place of its own "id".
  for (const auto& [type, statement] : {
           std::pair{OMCorvelProjectAlbumTypeIdentifier, R"(reveal project "id")"},
           {OMCorvelLibraryAlbumsTypeIdentifier, R"(reveal folder "id")"},
           {OMCorvelProjectFolderAlbumTypeIdentifier, R"(reveal album "id")"},
           {OMCorvelPlacesCityAlbumTypeIdentifier, R"(reveal album "allPlacedPhotosAlbum")"},
       }) {
    plugin().contextMenuForMediaGroup(groupOfType(type))->items.at(0).perform();
    EXPECT_THAT(desktop->requests, ElementsAre("announced", AllOf(HasSubstr(statement), HasSubstr(path))));
  }
}

TEST_F(Menus, AHostilePathStaysOneLiteral) {
  const Dictionary represented = {{"mediaObject", object(library.version(1))},
                                  {"libraryPath", "/a\"\nquit\r\\\"b\v\u2028\\"}};
  plugin().contextMenuOpen({.representedObject = represented});
  EXPECT_THAT(
      strings::split(desktop->requests.at(0), "\n"),
      ElementsAre(R"(application "Corvel")", "launch", R"(open library "/a\"\nquit\r\\\"b\u000b\u2028\\")",
                  R"(reveal image version "version-1")", HasSubstr("restore"), "activate", ""));
}

TEST_F(Menus, OnlyAFileOutsideTheLibraryCanBeRevealed) {
  const auto photo = object(library.version(1));
  EXPECT_THAT(titlesOf(plugin().contextMenuForMediaObject_inMediaGroup(photo, nullptr)),
              ElementsAre("Open in Corvel"));

  const std::string outside = folder.write("My Photos.cvlibrary originals/a.jpg", "");
  // The link lies in the library and its target outside, in a folder whose name merely contains
  // the library's extension. The item must be offered, and must select the target, not the link.
  std::filesystem::create_symlink(outside, path + "/link.jpg");
  photo->setPath(path + "/link.jpg");
  plugin().contextMenuForMediaObject_inMediaGroup(photo, nullptr)->items.at(1).perform();
  EXPECT_THAT(desktop->requests, ElementsAre("select " + outside));
}

TEST_F(Menus, BeforeAnyLoadOpeningOnlyLaunchesAndAnItemMayOutliveThePlugin) {
  pluginThatHasNeverLoaded();
  const OMMenuItem item =
      plugin().contextMenuForMediaGroup(groupOfType(OMCorvelBookTypeIdentifier))->items.at(0);
  item.perform();
  // The item is a copy and outlives its menu and the host. Performed again, it must do nothing:
  // the list still holds the one launch from before.
  host.reset();
  item.perform();
  EXPECT_THAT(desktop->requests, ElementsAre("launch Corvel"));
}

}  // namespace
}  // namespace ombrel::test
