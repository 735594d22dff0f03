/*
 * Builds a small library of people and pictures, and checks the groups, face lists, tile paths and
 * rectangles that the plug-in makes of it. The fixture's constructor fills the records, and a test
 * may change them before the load that is to show the change. Two helpers add the separate file
 * from which version 220 takes its rectangles.
 */
#include "platform/files/Files.h"
#include "platform/values/PropertyList.h"
#include "support/plugin/Browsing.h"

namespace ombrel::test {
namespace {

using namespace testing;

class Faces : public Browsing {
 protected:
  Faces() {
    // Beyond 32 bits, as are the ids that follow it.
    library.addPhoto("nobody").id = 5'000'000'000;
    // The pointer is used after more photos are added, so it relies on addPhoto leaving earlier
    // records in place.
    pair = &library.addPhoto("IMG_10");
    // Zoe is on the picture twice, at indexes 0 and 2, ann at 1, and key 777 belongs to no person
    // here. Only the first face has a rectangle of its own.
    pair->faces = {{zoe.faceKey, {0.5, 0.25, 0.125, 1}}, {ann.faceKey}, {zoe.faceKey}, {777}};
    pair->proxyColumns.set("faceTilePath", "tiles/pair");
    library.addPhoto("IMG_2").faces = {{zoe.faceKey}};
    auto& hidden = library.addPhoto("hidden");
    hidden.isHidden = true;
    hidden.faces = {{library.addPerson("Unseen").faceKey}};
    ann.keyVersionUuid = pair->uuid;
  }

  Names rectangles() {
    Names texts;
    for (const Value& face : object(*pair)->attributeForKey(OMTavrinFaceListAttributeKey).elements()) {
      texts.push_back(face["rectangle"].description());
    }
    return texts;
  }

  void writeSideFileOfVersion220(std::string_view contents) {
    library.minorVersion = 220;
    host->setMediaLibraryMode(true);
    // The library is written first, then the side file into it.
    ASSERT_TRUE(files::write(writeLibrary() + "/CorvelData.xml", bytesOf(contents)));
  }

  std::string sideFileWith(const char* rectangle) const {
    const Dictionary face = {
        {"face key", std::to_string(zoe.faceKey)}, {"face index", 2}, {"rectangle", rectangle}};
    // Parentheses make an array of one face; braces would make one of two elements, the number 1
    // and the face.
    const Dictionary images = {{pair->uuid, Dictionary{{"Faces", Array(1, face)}}}};
    return propertyListXml(Dictionary{{"Master Image List", images}}).value();
  }

  // These initialisers run before the constructor's body, which needs both keys. Zoe is added
  // first, so the order by name that the tests expect is not that of adding.
  sample::Person& zoe = library.addPerson("Zoe");
  sample::Person& ann = library.addPerson("ann");
  sample::Version* pair;
};

TEST_F(Faces, EachPersonWhoIsSeenHasAGroupAndOneFaceOnEachPicture) {
  EXPECT_THAT(namesOf(group("peopleAlbum")->childGroups()), ElementsAre("ann", "Zoe"));
  // The album joins its groups' pictures, ann's and then Zoe's, so IMG_10 comes twice. Zoe's
  // second face on it adds nothing.
  EXPECT_THAT(namesIn("peopleAlbum"), ElementsAre("IMG_10", "IMG_2", "IMG_10"));
  EXPECT_EQ(group(ann.uuid)->attributeForKey("keyImageFaceIndex"), 1);
  EXPECT_EQ(group(zoe.uuid)->attributeForKey("faceKey"), std::to_string(zoe.faceKey));
  EXPECT_FALSE(group(zoe.uuid)->attributes().contains("keyImageFaceIndex"));

  const auto entry = [&](const char* name, int index) {
    const std::string tile = path + "/Thumbnails/tiles/pair_face" + std::to_string(index) + ".jpg";
    return Dictionary::Entry{name,
                             Dictionary{{OMNameKey, name}, {"index", index}, {"faceTileImagePath", tile}}};
  };
  EXPECT_EQ(object(*pair)->attributeForKey(OMCorvelFacesAttributeKey),
            Value(Dictionary{entry("Zoe", 0), entry("ann", 1)}));
}

TEST_F(Faces, ATileThatWouldLeadOutOfTheThumbnailsHasNoPath) {
  // The first ".." only cancels "tiles"; the second climbs above Thumbnails.
  pair->proxyColumns.set("faceTilePath", "tiles/../../pair");
  EXPECT_EQ(object(*pair)->attributeForKey(OMCorvelFacesAttributeKey)["ann"]["faceTileImagePath"], "");
}

TEST_F(Faces, ThePeopleAlbumCanOrderThemByHand) {
  library.album("peopleAlbum").sortKeyPath = "custom.default";
  // As numbers 9 comes before 10; compared as texts, "10" would put ann first.
  zoe.columns.set("manualOrder", 9);
  ann.columns.set("manualOrder", 10);
  EXPECT_THAT(namesOf(group("peopleAlbum")->childGroups()), ElementsAre("Zoe", "ann"));
}

TEST_F(Faces, RectanglesComeFromTheTableFromVersion221On) {
  host->setMediaLibraryMode(true);
  // The rectangle of a face that has none in the table: the middle half of the picture each way.
  const char* middle = "{{0.25, 0.25}, {0.5, 0.5}}";
  EXPECT_THAT(rectangles(), ElementsAre("{{0.5, 0.25}, {0.125, 1}}", middle, middle));
  EXPECT_EQ(object(*pair)->attributeForKey(OMTavrinFaceListAttributeKey).elements()[1]["faceTileImagePath"],
            path + "/Thumbnails/" + pair->uuid + "/thumb_IMG_10_face1.jpg");
}

TEST_F(Faces, BeforeThatTheyComeFromTheSideFileAsEachLoadFindsIt) {
  writeSideFileOfVersion220(sideFileWith("{{1, 2}, {3, 4}}"));
  // The file describes face index 2 only, so the first two stay without a rectangle.
  EXPECT_THAT(rectangles(), ElementsAre("", "", "{{1, 2}, {3, 4}}"));

  // 17 MiB of spaces after the list: the size grows, the contents stay the same.
  const std::string bulkOfALargeLibrary(17 << 20, ' ');
  writeSideFileOfVersion220(sideFileWith("{{5, 6}, {7, 8}}") + bulkOfALargeLibrary);
  load();
  EXPECT_THAT(rectangles(), ElementsAre("", "", "{{5, 6}, {7, 8}}"));

  writeSideFileOfVersion220("<plist><dict><key>broken");
  // A broken side file costs the rectangles, but the three faces are still listed.
  load();
  EXPECT_THAT(rectangles(), ElementsAre("", "", ""));
}

}  // namespace
}  // namespace ombrel::test
