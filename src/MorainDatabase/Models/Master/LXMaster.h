#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/Master/MasterChanges.h"
#include "MorainDatabase/Models/Master/MasterFile.h"
#include "MorainDatabase/Models/Master/MasterFileTypes.h"
#include "MorainDatabase/Models/Master/MasterKinds.h"
#include "MorainDatabase/Models/Master/MasterSets.h"
#include "MorainDatabase/Models/Master/MasterVersions.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// One file that was imported into the library, and that versions show. This class is the row; where the file
// is belongs to its topics (see ModelTopic). The cache... setters and setAssetType() are for the table's
// loader, and for a new master until it is shared. Everything else is safe on any thread.
class LXMaster final : public KeepsRecentChange<LXOpenableModel>,
                       public QdQueries<LXMaster>,
                       public MasterChanges,
                       public MasterFile,
                       public MasterFileTypes,
                       public MasterSets,
                       public MasterVersions {
  using Number = std::optional<std::int64_t>;

 public:
  using MasterSets::prefetchRelationships_forObjects;

  // New masters, not stored and without versions; null without a master table. The mapper, which may be null,
  // converts the uuids of the project, the import group and the alternate master.
  static std::shared_ptr<LXMaster> initWithMaster_database_uuidMapper(const LXMaster& source,
                                                                      QdDatabase* database,
                                                                      QdUuidMapper* mapper);
  static std::shared_ptr<LXMaster> initWithMaster(const LXMaster& source);
  static std::shared_ptr<LXMaster> initForImportWithFileName_inDatabase(std::string_view fileName,
                                                                        QdDatabase* database);
  ~LXMaster() override;

  static std::shared_ptr<LXMaster> blankMasterForDatabase(QdDatabase* database);
  bool isBlankMaster() const { return uuid() == kBlankMasterUuid; }
  const LXMaster* masterNotInTrash() const { return isInTrash() ? nullptr : this; }

  // The photo application's side file, and the folder that it shares with those of the master's versions.
  // Without an import group that is directly in the library's versions folder. None for a closed library.
  std::optional<std::string> infoDictionaryPath() const override;
  static std::optional<std::string> infoDirectoryPath(std::string_view masterUuid, const LXImportGroup* group,
                                                      const LXDatabase& library);

  // ---- Names

  const MaybeText& name() const { return _row.name; }
  void cacheName(MaybeText name) { _row.name = std::move(name); }
  const MaybeText& originalVersionName() const { return _row.originalVersionName; }
  void cacheOriginalVersionName(MaybeText name) { _row.originalVersionName = std::move(name); }
  const MaybeText& fileName() const { return _row.fileName; }
  void cacheFileName(MaybeText name) { _row.fileName = std::move(name); }
  const MaybeText& originalFileName() const { return _row.originalFileName; }
  void cacheOriginalFileName(MaybeText name) { _row.originalFileName = std::move(name); }
  // That of fileName(), in upper case.
  std::string extension() const;

  // ---- Relations. A model is null when the column or its row is missing.

  const MaybeText& projectUuid() const { return _row.projectUuid; }
  void cacheProjectUuid(MaybeText uuid) { _row.projectUuid = std::move(uuid); }
  std::shared_ptr<LXFolder> project() const;

  const MaybeText& importGroupUuid() const { return _row.importGroupUuid; }
  void cacheImportGroupUuid(MaybeText uuid) { _row.importGroupUuid = std::move(uuid); }
  void cacheImportGroup(const LXImportGroup* group);
  std::shared_ptr<LXImportGroup> importGroup() const;
  MaybeText importGroupName() const;

  // The other half of a raw and JPEG pair.
  const MaybeText& alternateMasterUuid() const { return _row.alternateMasterUuid; }
  void cacheAlternateMasterUuid(MaybeText uuid) { _row.alternateMasterUuid = std::move(uuid); }
  std::shared_ptr<LXMaster> alternateMaster() const;

  // The oldest libraries lack the column, and fill this in later, from any thread.
  MaybeText originalVersionUuid() const;
  void cacheOriginalVersionUuid(MaybeText uuid) const;

  const MaybeText& fileVolumeUuid() const { return _row.fileVolumeUuid; }
  void cacheFileVolumeUuid(MaybeText uuid) { _row.fileVolumeUuid = std::move(uuid); }
  std::shared_ptr<LXVolume> fileVolume() const;

  // ---- The kind of file, in the codes of MasterKinds.h

  const MaybeText& type() const { return _row.type; }
  void cacheType(MaybeText code) { _row.type = std::move(code); }
  const MaybeText& subtype() const { return _row.subtype; }
  void cacheSubtype(MaybeText code) { _row.subtype = std::move(code); }
  // Sets both codes, to none for an extension of no known kind.
  void setAssetType(std::string_view extension);

  bool isImage() const { return viewOf(_row.type) == LXImageFileType; }
  bool isMovie() const { return viewOf(_row.type) == LXVideoFileType; }
  bool isAudio() const { return viewOf(_row.type) == LXAudioFileType; }
  bool subtypeIs(std::string_view code) const { return _row.subtype && _row.subtype->view() == code; }

  // ---- The file

  // Relative to the masters folder, or for a referenced file to the root of its volume.
  const MaybeText& imagePath() const { return _row.imagePath; }
  void cacheImagePath(MaybeText path) { _row.imagePath = std::move(path); }
  Number fileSize() const { return _row.fileSize; }
  std::uint64_t size() const { return static_cast<std::uint64_t>(_row.fileSize.value_or(0)); }
  void cacheFileSize(Number bytes) { _row.fileSize = bytes; }
  Number originalFileSize() const { return _row.originalFileSize; }
  void cacheOriginalFileSize(Number bytes) { _row.originalFileSize = bytes; }
  std::optional<Date> fileCreationDate() const { return _row.fileCreationDate; }
  void cacheFileCreationDate(std::optional<Date> date) { _row.fileCreationDate = date; }
  std::optional<Date> fileModificationDate() const { return _row.fileModificationDate; }
  void cacheFileModificationDate(std::optional<Date> date) { _row.fileModificationDate = date; }

  // When it was imported.
  std::optional<Date> createDate() const override { return dateUnlessZero(_row.createDate); }
  void cacheCreateDate(Date date) { _row.createDate = date.seconds(); }
  double createDateAsInterval() const { return _row.createDate; }
  void cacheCreateDateAsInterval(double seconds) { _row.createDate = seconds; }

  // ---- Its contents

  std::optional<Date> imageDate() const { return _row.imageDate; }
  void cacheImageDate(std::optional<Date> date) { _row.imageDate = date; }
  // In seconds, as an integer or a real as it is stored; null for none.
  const Value& durationAsNumber() const { return _row.duration; }
  void cacheDurationAsNumber(Value seconds) { _row.duration = std::move(seconds); }
  double duration() const { return _row.duration.doubleValue(); }
  void cacheDuration(double seconds) { _row.duration = seconds == 0 ? Value() : Value(seconds); }
  Number pixelFormat() const { return _row.pixelFormat; }
  void cachePixelFormat(Number format) { _row.pixelFormat = format; }
  Number imageFormat() const { return _row.imageFormat; }
  void cacheImageFormat(Number format) { _row.imageFormat = format; }
  const MaybeText& imageHash() const { return _row.imageHash; }
  void cacheImageHash(MaybeText hash) { _row.imageHash = std::move(hash); }
  const MaybeText& colorSpaceName() const { return _row.colorSpaceName; }
  void cacheColorSpaceName(MaybeText name) { _row.colorSpaceName = std::move(name); }
  // Null for none.
  const Bytes* colorSpaceDefinition() const { return _row.colorSpaceDefinition.get(); }
  void cacheColorSpaceDefinition(std::optional<Bytes> profile);
  std::int32_t faceDetectionState() const { return _row.faceDetectionState; }
  void cacheFaceDetectionState(std::int32_t state) { _row.faceDetectionState = state; }
  static std::string_view minimumRawMethodVersion();

  // None until the file has been examined for them. Old libraries tell by notes, and never answer none.
  Number hasFocusPoints() const;
  void cacheHasFocusPoints(Number has) { _row.hasFocusPoints = has; }
  bool checkedForFocusPoints() const;

  // ---- Flags

  bool isTrulyRaw() const { return modelFlagForFlag(kIsTrulyRaw); }
  void cacheIsTrulyRaw(bool value) { setModelFlagTo_forFlag(value, kIsTrulyRaw); }
  // Whether the file lies outside the library.
  bool fileIsReference() const { return modelFlagForFlag(kFileIsReference); }
  void cacheFileIsReference(bool value) { setModelFlagTo_forFlag(value, kFileIsReference); }
  bool isExternallyEditable() const { return modelFlagForFlag(kIsExternallyEditable); }
  void cacheIsExternallyEditable(bool value) { setModelFlagTo_forFlag(value, kIsExternallyEditable); }
  bool isMissing() const { return modelFlagForFlag(kIsMissing); }
  void cacheIsMissing(bool value) { setModelFlagTo_forFlag(value, kIsMissing); }
  bool isInTrash() const { return modelFlagForFlag(kIsInTrash); }
  void cacheIsInTrash(bool value) { setModelFlagTo_forFlag(value, kIsInTrash); }
  bool rewroteMasterMetadata() const { return modelFlagForFlag(kRewroteMasterMetadata); }
  void setRewroteMasterMetadata(bool value) { setModelFlagTo_forFlag(value, kRewroteMasterMetadata); }

  // ---- Notes and attachments, which are looked for only when the row says that there are some

  bool hasAttachments() const override { return modelFlagForFlag(kHasAttachments); }
  void cacheHasAttachments(bool value) { setModelFlagTo_forFlag(value, kHasAttachments); }
  ModelsOf<LXAttachment> attachments() const override;
  bool hasNotes() const override { return modelFlagForFlag(kHasNotes); }
  void cacheHasNotes(bool value) { setModelFlagTo_forFlag(value, kHasNotes); }
  ModelsOf<LXNote> notes() const override;
  std::shared_ptr<LXNote> noteForKey(std::string_view key) const override;

 private:
  static constexpr std::uint32_t kIsTrulyRaw = 0x1000;
  static constexpr std::uint32_t kFileIsReference = 0x2000;
  static constexpr std::uint32_t kIsExternallyEditable = 0x4000;
  static constexpr std::uint32_t kIsMissing = 0x10000;
  static constexpr std::uint32_t kIsInTrash = 0x20000;
  static constexpr std::uint32_t kHasAttachments = 0x40000;
  static constexpr std::uint32_t kHasNotes = 0x80000;
  static constexpr std::uint32_t kRewroteMasterMetadata = 0x100000;

  bool keepsFocusPointsInNotes() const;

  // What a copy of the master takes over as it is.
  struct Row {
    MaybeText name;
    MaybeText originalVersionName;
    MaybeText fileName;
    MaybeText originalFileName;
    MaybeText projectUuid;
    MaybeText importGroupUuid;
    MaybeText alternateMasterUuid;
    MaybeText fileVolumeUuid;
    MaybeText type;
    MaybeText subtype;
    MaybeText imagePath;
    MaybeText imageHash;
    MaybeText colorSpaceName;
    Number fileSize;
    Number originalFileSize;
    Number pixelFormat;
    Number imageFormat;
    Number hasFocusPoints;
    std::optional<Date> fileCreationDate;
    std::optional<Date> fileModificationDate;
    std::optional<Date> imageDate;
    Value duration;
    double createDate = 0;
    std::shared_ptr<const Bytes> colorSpaceDefinition;
    std::int32_t faceDetectionState = 0;
  };

  Row _row;
  mutable MaybeText _originalVersionUuid;  // under the short lock
};

}  // namespace ombrel::CV2012
