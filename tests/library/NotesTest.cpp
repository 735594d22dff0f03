/*
 * Checks how notes and attachments are found through their owner and where the files of
 * attachments lie. The fixture holds one photo and a bare note called owner; each test adds its
 * own rows, opens the library and reads everything back through the models. Rows therefore have to
 * be added before the opening. The path tests cover managed files, which must stay inside the
 * library, and referenced ones on a mounted volume.
 */
#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "MorainDatabase/Models/Note/LXAttachment.h"
#include "MorainDatabase/Models/Note/LXNote.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Models/Volume/LXVolumeManager.h"
#include "platform/files/Files.h"
#include "support/Environment.h"
#include "support/FakeVolumes.h"
#include "support/OpenLibrary.h"

namespace ombrel::CV2012 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Key;
using testing::SizeIs;
using testing::UnorderedElementsAre;

class Notes : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so rows added by one are not seen by another.
  // The path set here decides the folder in which attachments of the master are expected.
  Notes() {
    _records.masterOf(_records.addPhoto("Photo")).imagePath = "2012/05/01/IMG_0001.JPG";
    // Notes have none of the shortcuts of versions and masters, so one of them serves as the plain owner.
    _records.addRow("LXNote", {{"uuid", "owner"}});
  }

  // The row is an audio memo of the owner unless columns say otherwise. Given columns have to win
  // over the defaults: the trashed attachment passes isInTrash as true against the false here.
  void addAttachment(std::string_view uuid, const Dictionary& columns) {
    Dictionary row = {{"uuid", uuid},           {"attachedToClassType", 2}, {"attachedToUuid", "owner"},
                      {"propertyKey", "Audio"}, {"filename", "Memo.m4a"},   {"isInTrash", false}};
    row.merge(columns);
    _records.addRow("LXAttachment", row);
  }

  sample::Library _records;
};

TEST_F(Notes, AreFoundByOwnerAndKey) {
  const std::string versionUuid = _records.version(1).uuid;
  _records.addRow("LXNote", {{"uuid", "a"},
                             {"attachedToUuid", "owner"},
                             {"propertyKey", "Caption"},
                             {"note", "Hello"},
                             {"createDate", 5.5}});
  // This one has data instead of text, and a date of 0, which has to read as no date at all.
  _records.addRow("LXNote", {{"uuid", "b"},
                             {"attachedToUuid", "owner"},
                             {"propertyKey", "Focus"},
                             {"data", Bytes{1, 2}},
                             {"createDate", 0}});
  _records.addRow("LXNote", {{"uuid", "c"}, {"attachedToUuid", versionUuid}, {"attachedToClassType", 2}});
  // Same uuid as the note before, but a class type that leads to no model here. The uuid alone
  // must not be enough to find the version.
  _records.addRow("LXNote", {{"uuid", "d"}, {"attachedToUuid", versionUuid}, {"attachedToClassType", 5}});
  const test::OpenLibrary library(_records);
  const auto note = [&](std::string_view uuid) {
    return LXNote::modelForUuid_fromDatabase(uuid, library.get());
  };
  const auto owner = note("owner");

  // The dictionary is ordered by key, and ElementsAre checks that order too.
  EXPECT_THAT(owner->notesDictionary(), ElementsAre(Key("Caption"), Key("Focus")));
  EXPECT_EQ(owner->noteForKey("Caption")->note(), "Hello");
  EXPECT_EQ(owner->noteForKey("Caption")->createDate(), Date(5.5));
  EXPECT_EQ(owner->noteForKey("Focus")->data(), (Bytes{1, 2}));
  EXPECT_EQ(owner->noteForKey("Focus")->createDate(), std::nullopt);
  // An empty key matches nothing, although the owner does have notes.
  EXPECT_FALSE(owner->hasNoteWithKey({}));
  // Pointers are compared, so both ways have to lead to one and the same version object.
  EXPECT_EQ(note("c")->attachedToModel(), LXVersion::modelForId_fromDatabase(1, library.get()));
  EXPECT_EQ(note("d")->attachedToModel(), nullptr);
  EXPECT_EQ(note("d")->attachedToClass(), nullptr);
  EXPECT_EQ(note("d")->createDate(), std::nullopt) << "a NULL date is none too";

  // The lookup gives plain dictionaries instead of models, grouped by the uuid of the owner. Both
  // notes are in the group, Caption first.
  const auto lookup =
      LXNote::infoDictionaryLookupForAttachedToUuids_forDatabase(Array{"owner"}, library.get());
  ASSERT_THAT(lookup, ElementsAre(testing::Pair("owner", SizeIs(2))));
  EXPECT_EQ(lookup.at("owner")[0]["note"], "Hello");
}

TEST_F(Notes, AttachmentsLeaveOutTheTrashAndLoadTheirData) {
  addAttachment("memo", {{"fileAliasData", Bytes{7}},
                         {"duration", 1.5},
                         {"propertiesData", *LXAttachment::dataWithDictionary({{"Channels", 2}})}});
  // A single 0xff is no readable property data. The attachment is still found, but it has no
  // properties dictionary.
  addAttachment("sidecar", {{"propertyKey", "XMPSidecarFile"}, {"propertiesData", Bytes{0xff}}});
  addAttachment("trashed", {{"propertyKey", "Old"}, {"isInTrash", true}});
  const test::OpenLibrary library(_records);
  const auto owner = LXNote::modelForUuid_fromDatabase("owner", library.get());

  // No type means all types, so memo and sidecar are counted and the trashed one is not.
  EXPECT_THAT(owner->attachmentsOfType({}), SizeIs(2));
  EXPECT_FALSE(owner->hasAttachmentOfType("Old"));
  const auto memo = owner->attachmentsOfType("Audio").at(0);
  EXPECT_EQ(memo->duration(), 1.5);
  EXPECT_THAT(memo->fileAliasData(), testing::Pointee(Bytes{7}));
  EXPECT_EQ(memo->propertyForKey("Channels"), 2);
  EXPECT_EQ(owner->attachmentsOfType("XMPSidecarFile").at(0)->propertiesDictionary(), std::nullopt);
}

TEST_F(Notes, ManagedAttachmentsStayInTheLibrary) {
  // Class type 1 together with the uuid of the master makes an attachment belong to the photo. The
  // orphan takes only the first entry and keeps the uuid of the owner, so no master is found for
  // it.
  const Dictionary::Entry ofMaster[] = {{"attachedToClassType", 1},
                                        {"attachedToUuid", _records.masters[0].uuid}};
  struct Case {
    const char* uuid;
    Dictionary columns;
    // Nullopt stands for a path that is refused because it would leave the library.
    std::optional<std::string> path;
  };
  // Ab3xYz is stored below a/ab, its first one and two letters in lower case, then under its uuid
  // as written. Beside a master the folder is that of its imagePath; a stored filePath comes
  // before both. In the name case, five steps up from Masters/2012/05/01 end one level above the
  // library.
  const Case cases[] = {
      {"Ab3xYz", {}, "/Attachments/a/ab/Ab3xYz/Memo.m4a"},
      {"beside", {ofMaster[0], ofMaster[1]}, "/Masters/2012/05/01/Memo.m4a"},
      {"stored", {ofMaster[0], ofMaster[1], {"filePath", "Masters/x/Memo.m4a"}}, "/Masters/x/Memo.m4a"},
      {"orphan", {ofMaster[0]}, "/Attachments/o/or/orphan/Memo.m4a"},
      {"path", {ofMaster[0], ofMaster[1], {"filePath", "Masters/../../secret"}}, std::nullopt},
      {"name", {ofMaster[0], ofMaster[1], {"filename", "../../../../../secret"}}, std::nullopt},
      {"../../../..", {}, std::nullopt},
  };
  for (const Case& each : cases) addAttachment(each.uuid, each.columns);
  const test::OpenLibrary library(_records);

  for (const auto& [uuid, columns, path] : cases) {
    const auto attachment = LXAttachment::modelForUuid_fromDatabase(uuid, library.get());
    const auto expected = path ? std::optional(library.path() + *path) : std::nullopt;
    EXPECT_EQ(attachment->managedFilePath(), expected) << uuid;
    // None of these is a reference, so the absolute path has to equal the managed one, also where
    // there is none.
    EXPECT_EQ(attachment->absoluteFilePath(), expected) << uuid;
  }
  const std::string masters = library.path() + "/Masters";
  // The folders run from the outermost inwards and begin below Masters, which is not listed
  // itself.
  EXPECT_THAT(LXAttachment::modelForUuid_fromDatabase("beside", library.get())->managedParentDirectoryPaths(),
              ElementsAre(masters + "/2012", masters + "/2012/05", masters + "/2012/05/01"));
  // A refused path has no parents either, so no folder outside the library is named.
  EXPECT_THAT(LXAttachment::modelForUuid_fromDatabase("path", library.get())->managedParentDirectoryPaths(),
              IsEmpty());
}

TEST_F(Notes, AReferencedMemoThatIsGoneIsLookedForInTheLibrary) {
  test::FakeVolumes volumes;
  const std::string disk = volumes.mount("Archive");
  // Only there.m4a is written; gone.m4a is on the same mounted volume but does not exist.
  ASSERT_TRUE(files::write(disk + "/there.m4a", bytesOf("sound")));
  const std::string volumeUuid = _records.addVolume("Archive");
  addAttachment("there",
                {{"fileIsReference", true}, {"fileVolumeUuid", volumeUuid}, {"filePath", "there.m4a"}});
  addAttachment("gone",
                {{"fileIsReference", true}, {"fileVolumeUuid", volumeUuid}, {"filePath", "gone.m4a"}});
  // Not a reference, so its path is reported although no such file exists.
  addAttachment("managed", {{"filePath", "Masters/missing.m4a"}});
  const test::OpenLibrary library(_records);
  // References are resolved through the volume manager, so it has to be updated before the paths
  // are asked for.
  LXVolumeManager::sharedInstance().updateAllVolumesForDatabase(library.get());

  // For the missing reference the managed place is given instead, g/go/gone with the default file
  // name Memo.m4a. That file does not exist either: the fallback only names where to look.
  EXPECT_THAT(LXNote::modelForUuid_fromDatabase("owner", library.get())->audioAttachmentPaths(),
              UnorderedElementsAre(disk + "/there.m4a", library.path() + "/Attachments/g/go/gone/Memo.m4a",
                                   library.path() + "/Masters/missing.m4a"));
}

}  // namespace
}  // namespace ombrel::CV2012
