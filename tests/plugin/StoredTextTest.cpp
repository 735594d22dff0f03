/*
 * Checks how the plugin and the command treat library texts whose bytes are not plain UTF-8. Each
 * test fills the sample library, has it written to disk, then reads it back through the plugin,
 * the command or both. The same rule runs through them: a displayed name gets U+FFFD for an odd
 * byte, while a path or an object ID keeps the byte. Changes to the sample must come before the
 * write.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "platform/files/Files.h"
#include "platform/text/Strings.h"
#include "sample/Writer.h"
#include "support/plugin/Browsing.h"

// A library's texts are bytes: they need not be UTF-8, and may hold a zero byte.
namespace ombrel::test {
namespace {

using namespace testing;
using StoredText = Browsing;

// "Café" as Latin-1 spells it, and as it is shown.
constexpr std::string_view kLatin1 = "Caf\xE9";
constexpr std::string_view kShown = "Caf\uFFFD";

// Lets a string_view constant be joined to a literal, as in kLatin1 + " noir", and copies both by
// their lengths.
std::string operator+(std::string_view a, std::string_view b) { return std::string(a).append(b); }

TEST_F(StoredText, NothingIsLeftOutOrRenamedForItsBytesAndEveryPathNamesItsFile) {
  const auto& project = library.addProject(std::string(kLatin1));
  // Its name is in the paths of its master, preview, thumbnail and face tile too.
  auto& photo = library.addPhoto(std::string(kLatin1), project.uuid);
  photo.iptc = {{"Caption/Abstract", "cr\xE8me"}};
  photo.keywordIds = {library.addKeyword("th\xE9").id};
  const auto& person = library.addPerson("Ren\xE9");
  photo.faces = {{person.faceKey}};
  auto& byMaster = library.addPhoto(kLatin1 + " noir", project.uuid);
  byMaster.previewPath.reset();
  auto& oddUuid = library.addPhoto("Forum", project.uuid);
  oddUuid.uuid = "version-\xE9";
  const auto& album = library.addAlbum(kLatin1 + " album", {photo.id});
  // The argument is evaluated first, so the database is on disk before the media files are written
  // into its folder.
  sample::writeMediaFiles(library, writeLibrary());

  EXPECT_THAT(namesIn(project.uuid), ElementsAre(kShown, kShown + " noir", "Forum"));
  EXPECT_EQ(group(project.uuid)->name(), kShown) << "not a date in its place";
  EXPECT_EQ(group(album.uuid)->name(), kShown + " album");
  EXPECT_EQ(group(person.uuid)->name(), "Ren\uFFFD");
  EXPECT_THAT(namesIn(person.uuid), ElementsAre(kShown));
  // An object ID is a key for lookups, so it keeps the byte that a name would lose.
  EXPECT_EQ(object(oddUuid)->objectID(), "version-\xE9");

  const auto shown = object(photo);
  const Dictionary properties = shown->sourceProperties();
  EXPECT_EQ(properties[OMNameKey], kShown);
  EXPECT_EQ(properties["fileName"], kShown + ".jpg");
  EXPECT_EQ(properties[OMCorvelCommentKey], "cr\uFFFDme");
  EXPECT_EQ(properties[OMMediaObjectKeywordsKey], (Array{"th\uFFFD", kShown}));
  const std::string shownFiles[] = {
      shown->path().value_or("").str(),
      shown->thumbnailPath().value_or("").str(),
      *properties[OMCorvelOriginalPathKey].asString(),
      object(byMaster)->path().value_or("").str(),
  };
  // The file on disk has the byte E9 in its name; a path with U+FFFD in its place would name no
  // file.
  EXPECT_THAT(shownFiles, Each(AllOf(HasSubstr(kLatin1), Truly(files::isRegularFile))));
  EXPECT_EQ(shown->attributeForKey(OMCorvelFacesAttributeKey)["Ren\uFFFD"]["faceTileImagePath"],
            path + "/Thumbnails/" + photo.uuid + "/" + kLatin1 + "_face0.jpg");
}

TEST_F(StoredText, ATextThatHoldsAZeroByteIsReadWhole) {
  // The length counts 5 letters, the zero byte and 8 more characters; without it the literal would
  // end after "Forum".
  const std::string name("Forum\0 at dawn", 14);
  auto& photo = library.addPhoto(name);
  photo.iptc = {{"Caption/Abstract", name}};
  const auto& album = library.addAlbum(name, {photo.id});
  EXPECT_EQ(object(photo)->name(), name);
  EXPECT_EQ(object(photo)->sourceProperties()[OMCorvelCommentKey], name);
  EXPECT_EQ(group(album.uuid)->name(), name);
  // The printed tree shows U+FFFD for the zero byte, which name() keeps.
  EXPECT_THAT(runOmbrel({"tree", writeLibrary()}).out,
              HasSubstr("\n  Forum\uFFFD at dawn (1)  " + album.uuid));
}

// The dump writes a byte that is no part of a UTF-8 character as the escape \udc80 to \udcff, and every
// other text as before.
TEST_F(StoredText, ALibraryFolderThatIsNotUtf8NamesItsFilesAndTheDumpKeepsItsBytes) {
  const std::string odd = folder / (kLatin1 + ".cvlibrary");
  const auto& photo = library.addPhoto("Forum");
  sample::write(library, odd);
  sample::writeMediaFiles(library, odd);
  host->setLibraryPreference(odd);
  auto& corvel = host->loadPlugin(OMPluginManager::installedBundlePath("Corvel"));
  corvel.loadData();
  const auto root = corvel.waitUntilLoaded();
  ASSERT_TRUE(root) << corvel.loadFailure();
  ASSERT_EQ(root->mediaObjects().size(), 1);
  const std::string preview = odd + "/Previews/" + photo.uuid + "/Forum.jpg";
  EXPECT_EQ(root->mediaObjects().front()->path(), preview);
  EXPECT_TRUE(files::isRegularFile(preview));

  const CommandResult dump = runOmbrel({"dump", odd});
  ASSERT_EQ(dump.status, 0) << dump.err;
  // The escape is 0xDC00 plus the byte: 0xDC00 + 0xE9 = 0xDCE9.
  const std::string escaped = strings::replacing(preview, kLatin1, "Caf\\udce9");
  EXPECT_THAT(dump.out, HasSubstr("\"path\":\"" + escaped + "\""));
  const auto json = nlohmann::json::parse(strings::replacing(dump.out, "\\udce9", "\\u00e9"));
  EXPECT_EQ(json["objects"][photo.uuid]["name"], "Forum");

  EXPECT_EQ(runOmbrel({"list", odd, "Corvel"}).out,
            photo.uuid + "\timage\tForum\t" + strings::replacing(preview, kLatin1, kShown) + "\n");
}

}  // namespace
}  // namespace ombrel::test
