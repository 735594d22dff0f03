/*
 * Writes the rows for masters, for versions and for the state of their previews and thumbnails.
 * writeVersions drives it: masters go in first, then for each version it looks up the master,
 * works out the version number and adds a proxy row if the version asks for one. Many columns get
 * fixed values or values derived from others. The dictionaries passed last to Store::insert
 * replace any of these, so a library can set a column to something that the derivation would not
 * give.
 */
#include <unordered_map>

#include "platform/files/Paths.h"
#include "sample/internal/Rows.h"

namespace ombrel::sample {
namespace {

constexpr int kRendered = 100;
// Applied to both sides: a version of 4000 by 3000 gets a preview size of 1000 by 750.
constexpr int kVersionPixelsPerPreviewPixel = 4;

void writeMaster(const Master& master, Store& store) {
  // The name loses its extension while fileName keeps it: "IMG_1.JPG" gives the name "IMG_1". It
  // is a view, so master.fileName must stay unchanged while it is in use.
  const std::string_view name = paths::deletingExtension(master.fileName);
  store.insert("LXMaster",
               {{"modelId", master.id},
                {"uuid", master.uuid},
                {"name", name},
                {"projectUuid", reference(master.projectUuid)},
                {"importGroupUuid", reference(master.importGroupUuid)},
                {"fileVolumeUuid", reference(master.volumeUuid)},
                {"originalVersionName", name},
                {"fileName", master.fileName},
                {"type", master.type},
                {"subtype", master.subtype},
                {"fileIsReference", !master.volumeUuid.empty()},
                {"isExternallyEditable", false},
                {"isTrulyRaw", master.subtype == "RAWST"},
                {"isMissing", master.isMissing},
                {"hasAttachments", false},
                {"hasNotes", false},
                {"imagePath", reference(master.imagePath)},
                {"fileSize", master.fileSize},
                {"duration", master.duration},
                {"originalFileName", master.fileName},
                {"originalFileSize", master.fileSize},
                {"createDate", kCreationDate},
                {"isInTrash", master.isInTrash},
                {"faceDetectionState", 0}},
               master.columns);
}

// The master is null for a version that has none. Such a row gets the text "blankMaster" as its
// master's uuid and a null fileName, and counts as not raw.
void writeVersion(const Version& version, const Master* master, int versionNumber, Store& store) {
  const Value masterUuid = master ? std::string_view(master->uuid) : "blankMaster";
  // The same subtype test fills isTrulyRaw in writeMaster, so a change to one must be made to both
  // or the two rows will disagree.
  const bool isRaw = master && master->subtype == "RAWST";
  store.insert("LXVersion",
               {{"modelId", version.id},
                {"uuid", reference(version.uuid)},
                {"name", version.name},
                {"fileName", master ? Value(master->fileName) : Value()},
                {"versionNumber", versionNumber},
                {"masterUuid", masterUuid},
                {"masterId", reference(version.masterId)},
                {isRaw ? "rawMasterUuid" : "nonRawMasterUuid", masterUuid},
                {"projectUuid", reference(version.projectUuid)},
                {"imageTimeZoneName", reference(version.timeZoneName)},
                {"imageDate", version.imageDate},
                {"mainRating", version.rating},
                {"isHidden", version.isHidden},
                {"isFlagged", version.isFlagged},
                {"isOriginal", version.isOriginal},
                {"isEditable", true},
                {"colorLabelIndex", version.colorLabel},
                {"masterHeight", version.height},
                {"masterWidth", version.width},
                {"processedHeight", version.height},
                {"processedWidth", version.width},
                {"rotation", 0},
                {"hasAdjustments", false},
                {"hasEnabledAdjustments", false},
                {"hasNotes", false},
                {"createDate", kCreationDate},
                {"isInTrash", version.isInTrash},
                {"exifLatitude", version.location ? Value(version.location->y) : Value()},
                {"exifLongitude", version.location ? Value(version.location->x) : Value()},
                {"showInLibrary", version.showInLibrary},
                {"editState", 0},
                {"faceDetectionIsFromPreview", false}},
               version.columns);
}

void writeProxyState(const Version& version, Store& store) {
  // One path decides all three thumbnail flags: without a mini thumbnail none of them is current.
  // The preview has its own flag, and the two rendered columns do not depend on either.
  const bool hasThumbnail = version.miniThumbnailPath.has_value();
  store.insert(
      "LXImageProxyState",
      {{"versionUuid", version.uuid},
       {"versionId", version.id},
       {"thumbnailsCurrent", hasThumbnail},
       {"miniThumbnailsCurrent", hasThumbnail},
       {"tinyThumbnailsCurrent", hasThumbnail},
       {"fullSizePreviewUpToDate", version.previewIsUpToDate},
       {"thumbnailRendered", kRendered},
       {"previewRendered", kRendered},
       {"previewJpegHeight", version.height / kVersionPixelsPerPreviewPixel},
       {"previewJpegWidth", version.width / kVersionPixelsPerPreviewPixel},
       {"fullSizePreviewPath", version.previewPath},
       {"fullSizePreviewChangeDate", kCreationDate},
       {"miniThumbnailPath", version.miniThumbnailPath},
       {"faceTilePath", version.faces.empty() ? Value() : Value(paths::append(version.uuid, version.name))}},
      version.proxyColumns);
}

}  // namespace

void writeVersions(const Library& library, Store& store) {
  for (const Master& master : library.masters) writeMaster(master, store);

  // Counts the versions that are not originals, for each master in library order. An original gets
  // 0 and leaves the count alone, so an original and two further versions get 0, 1 and 2. Versions
  // without a master share the count under id 0.
  std::unordered_map<Id, int> versionsOfMaster;
  for (const Version& version : library.versions) {
    const Master* master = version.masterId == 0 ? nullptr : &library.masterOf(version);
    writeVersion(version, master, version.isOriginal ? 0 : ++versionsOfMaster[version.masterId], store);
    if (version.hasProxyState) writeProxyState(version, store);
  }
}

}  // namespace ombrel::sample
