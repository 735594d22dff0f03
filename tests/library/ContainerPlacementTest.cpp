/*
 * Asks the folders and albums of one small library where an import would land, where a folder may
 * move and what a path of names leads to. The fixture builds its records afresh for each test and
 * opens them as a library, in which the tests look containers up by uuid. Tables of cases hold the
 * expected answers. The path test also compares the library's files before and after, so a
 * container made for a path has to stay in memory. The last test needs no library and covers path
 * values and their store.
 */
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MorainDatabase/Models/Album/LXAlbumPath.h"
#include "support/Containers.h"
#include "support/Environment.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

using namespace test;

// Folders go by their names, which are their uuids too.
class ContainerPlacement : public testing::Test {
 protected:
  static sample::Library records() {
    sample::Library records;
    const auto add = [&](const char* name, std::string_view parent, int type) -> sample::Folder& {
      auto& folder = records.addFolder(name, parent, type);
      folder.uuid = name;
      return folder;
    };
    using enum sample::Folder::Type;
    add("Travel", sample::kAllProjects, kFolder);
    add("Rome", "Travel", kProject);
    add("Day", "Rome", kProjectSubfolder);
    add("Oslo", sample::kAllProjects, kProject);
    add("Gone", "Travel", kProject).isInTrash = true;
    add("Family", sample::kTopLevelAlbums, kFolder);
    add("Books", sample::kTopLevelAlbums, kFolder);
    add("TopLevelBooks", sample::kAllProjects, kFolder);
    add("BuiltinSmartAlbums", sample::kAllProjects, kFolder);
    records.addAlbum("Best", {}, "Day").uuid = "Best";
    records.addAlbum("Cousins", {}, "Family").uuid = "Cousins";
    records.addAlbum("Book", {}, "Books").type = 2;
    return records;
  }

  LXFolder::Ptr folder(std::string_view uuid) const {
    // An empty uuid stands for no folder, so a case table can write "" where null is expected or
    // passed.
    return uuid.empty() ? nullptr : folderIn(library, uuid);
  }

  const OpenLibrary library{records()};
};

TEST_F(ContainerPlacement, WhereAnImportWouldGo) {
  struct Case {
    std::string_view from, project, folder;
  };
  // Only the first case names its type; the list's type is deduced from it. As a worked case, Day
  // lies in Rome, which lies in Travel: the project found going up is Rome, and the folder is the
  // one above that project.
  for (const Case& c : {Case{"Rome", "Rome", "Travel"},
                        {"Day", "Rome", "Travel"},
                        {"Travel", "", "Travel"},
                        {"Gone", "", ""},
                        {"Family", "", sample::kAllProjects},
                        {"BuiltinSmartAlbums", "", sample::kAllProjects}}) {
    EXPECT_EQ(folder(c.from)->projectForImport(), folder(c.project)) << c.from;
    // The name makes no difference here: from Day the existing Rome comes back, and from Travel
    // there is no project rather than a new one called "New".
    EXPECT_EQ(folder(c.from)->newProjectForImportWithName("New"), folder(c.project)) << c.from;
    EXPECT_EQ(folder(c.from)->folderForImport(), folder(c.folder)) << c.from;
  }
  EXPECT_EQ(albumIn(library, "Best")->newProjectForImportWithName({}), folder("Rome"));
  EXPECT_EQ(albumIn(library, "Cousins")->folderForImport(), folder(sample::kAllProjects));
}

TEST_F(ContainerPlacement, WhereAFolderMayMove) {
  struct Case {
    std::string_view moved, target;
    bool isAllowed;
  };
  // A project may go into a plain folder but not into a project, a subfolder or the albums' side.
  // Travel is refused for itself, for Day inside it, and for null.
  for (const Case& c : {Case{"Oslo", "Travel", true},
                        {"Oslo", "Rome", false},
                        {"Oslo", "Day", false},
                        {"Oslo", "Family", false},
                        {"Travel", "Travel", false},
                        {"Travel", "Day", false},
                        {"Travel", "Oslo", false},
                        {"Travel", "", false},
                        {"Family", "Oslo", true},
                        {"Day", "Family", true},
                        {"Day", "TrashFolder", false},
                        {"Books", "TopLevelBooks", true},
                        {"Family", "TopLevelBooks", false}}) {
    EXPECT_EQ(folder(c.moved)->canSetAsParentFolder(folder(c.target).get()), c.isAllowed)
        << c.moved << " to " << c.target;
  }
}

TEST_F(ContainerPlacement, PathsFindWhatExistsAndStoreNothingNew) {
  const auto before = contentsOfTree(library.path());
  const auto projects = folder(sample::kAllProjects);
  EXPECT_EQ(projects->ensureProjectExistsForPathComponents(Texts{"Travel", "Rome"}), folder("Rome"));
  // A path has to end at a project and may not lead through one: Travel is a folder, and Oslo is a
  // project already.
  EXPECT_EQ(projects->ensureProjectExistsForPathComponents(Texts{"Travel"}), nullptr);
  EXPECT_EQ(projects->ensureProjectExistsForPathComponents(Texts{"Oslo", "Inside"}), nullptr);
  EXPECT_EQ(projects->ensureProjectExistsForPathComponents(Texts{"BuiltinSmartAlbums", "Inside"}), nullptr);

  const auto made = projects->ensureSubfolderExistsForPathComponents(Texts{"Oslo", "Caf\u00e9"});
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isProjectSubfolder() && !made->isPersisted() && !made->uuid().empty());
  // The name was given with a single composed character and comes back as "e" with a combining
  // accent.
  EXPECT_EQ(made->name(), "Cafe\u0301");
  EXPECT_EQ(made->project(), folder("Oslo"));
  EXPECT_EQ(made->folderPath(), folder("Oslo")->folderPath() + std::to_string(made->modelId()) + "/");
  // The new folder knows its parent, but the parent does not list it, as it is not persisted.
  EXPECT_TRUE(folder("Oslo")->directChildFolders().empty());

  LXAlbumPath path({"Travel", "Rome", "Day", "Best"});
  EXPECT_EQ(LXAlbum::ensureAlbumExistsForFolderRelativePath_inFolder(path, projects.get()),
            albumIn(library, "Best"));
  EXPECT_EQ(path.albumUuid(), "Best");
  // The look-up notes the album's uuid in the path it was given, and a copy starts without it.
  EXPECT_EQ(LXAlbumPath(path).albumUuid(), std::nullopt);
  path.removeFirstComponent();
  // Without "Travel" the path starts at Rome, which is not directly under the projects folder, so
  // nothing is found.
  EXPECT_EQ(LXAlbum::ensureAlbumExistsForFolderRelativePath_inFolder(path, projects.get()), nullptr);
  EXPECT_EQ(path.albumUuid(), std::nullopt);
  library->closeDatabase();
  EXPECT_TRUE(contentsOfTree(library.path()) == before);
}

TEST(AlbumPath, SafeNamesAndTheStore) {
  // A slash becomes a colon wherever it stands, but only the first leading dot is replaced, so
  // "..x" keeps its second one.
  for (const auto& [name, safe] :
       {std::pair("a/b", "a:b"), {".hidden", "_hidden"}, {"..x", "_.x"}, {"/", ":"}, {"", ""}}) {
    EXPECT_EQ(LXAlbumPath::fileSafeNameForString(name), safe);
  }
  LXAlbumPathStore store;
  const auto path = store.albumPathForPathComponents({"A", "B"});
  EXPECT_EQ(path->path(), "A/B");
  EXPECT_NE(store.albumPathForPathComponents({"A/B"}), path);
  EXPECT_EQ(store.albumPathForPathComponents({"A", "B"}), path);
  EXPECT_EQ(store.albumPathForPathComponents({}), nullptr);
  // Two paths are stored: asking again for A and B gave the same one, and the empty list added
  // none.
  EXPECT_EQ(store.allAlbumPaths().size(), 2U);

  LXAlbumPath single({"Only"});
  single.setAlbumType(AlbumType::kBook);
  single.setAlbumUuid("found");
  const LXAlbumPath copy(single);
  EXPECT_EQ(copy.albumType(), AlbumType::kBook);
  EXPECT_EQ(copy.albumUuid(), std::nullopt);
  single.removeFirstComponent();
  EXPECT_TRUE(single.pathComponents().empty());
  EXPECT_EQ(single.path(), std::nullopt);
  EXPECT_EQ(single.albumUuid(), std::nullopt);
}

}  // namespace
}  // namespace ombrel::CV2012
