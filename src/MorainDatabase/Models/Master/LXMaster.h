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
                       public MasterFileTypes {
  using Number = std::optional<std::int64_t>;

 public:
  static std::shared_ptr<LXMaster> blankMasterForDatabase(QdDatabase* database);
  bool isBlankMaster() const { return uuid() == kBlankMasterUuid; }
  const LXMaster* masterNotInTrash() const { return isInTrash() ? nullptr : this; }

  // The photo application's side file, and the folder that it shares with those of the master's versions.
  // Without an import group that is directly in the library's versions folder. None for a library that has
  // closed.
  std::optional<std::string> infoDictionaryPath() const override;
  static std::optional<std::string> infoDirectoryPath(std::string_view masterUuid, const LXImportGroup* group,
                                                      const LXDatabase& library);

  // ---- Names

  const MaybeText& name() const { return _name; }
  void cacheName(MaybeText name) { _name = std::move(name); }
  const MaybeText& originalVersionName() const { return _originalVersionName; }
  void cacheOriginalVersionName(MaybeText name) { _originalVersionName = std::move(name); }
  const MaybeText& fileName() const { return _fileName; }
  void cacheFileName(MaybeText name) { _fileName = std::move(name); }
  const MaybeText& originalFileName() const { return _originalFileName; }
  void cacheOriginalFileName(MaybeText name) { _originalFileName = std::move(name); }
  // That of fileName(), in upper case.
  std::string extension() const;

  // ---- Relations. A model is null when the column or its row is missing.

  const MaybeText& projectUuid() const { return _projectUuid; }
  void cacheProjectUuid(MaybeText uuid) { _projectUuid = std::move(uuid); }
  std::shared_ptr<LXFolder> project() const;

  const MaybeText& importGroupUuid() const { return _importGroupUuid; }
  void cacheImportGroupUuid(MaybeText uuid) { _importGroupUuid = std::move(uuid); }
  void cacheImportGroup(const LXImportGroup* group);
  std::shared_ptr<LXImportGroup> importGroup() const;
  MaybeText importGroupName() const;

  // The other half of a raw and JPEG pair.
  const MaybeText& alternateMasterUuid() const { return _alternateMasterUuid; }
  void cacheAlternateMasterUuid(MaybeText uuid) { _alternateMasterUuid = std::move(uuid); }
  std::shared_ptr<LXMaster> alternateMaster() const;

  const MaybeText& originalVersionUuid() const { return _originalVersionUuid; }
  void cacheOriginalVersionUuid(MaybeText uuid) { _originalVersionUuid = std::move(uuid); }

  const MaybeText& fileVolumeUuid() const { return _fileVolumeUuid; }
  void cacheFileVolumeUuid(MaybeText uuid) { _fileVolumeUuid = std::move(uuid); }
  std::shared_ptr<LXVolume> fileVolume() const;

  // ---- The kind of file, in the codes of MasterKinds.h

  const MaybeText& type() const { return _type; }
  void cacheType(MaybeText code) { _type = std::move(code); }
  const MaybeText& subtype() const { return _subtype; }
  void cacheSubtype(MaybeText code) { _subtype = std::move(code); }
  // Sets both codes, to none for an extension of no known kind.
  void setAssetType(std::string_view extension);

  bool isImage() const { return viewOf(_type) == LXImageFileType; }
  bool isMovie() const { return viewOf(_type) == LXVideoFileType; }
  bool isAudio() const { return viewOf(_type) == LXAudioFileType; }
  bool subtypeIs(std::string_view code) const { return _subtype && _subtype->view() == code; }

  // ---- The file

  // Relative to the masters folder, or for a referenced file to the root of its volume.
  const MaybeText& imagePath() const { return _imagePath; }
  void cacheImagePath(MaybeText path) { _imagePath = std::move(path); }
  Number fileSize() const { return _fileSize; }
  std::uint64_t size() const { return static_cast<std::uint64_t>(_fileSize.value_or(0)); }
  void cacheFileSize(Number bytes) { _fileSize = bytes; }
  Number originalFileSize() const { return _originalFileSize; }
  void cacheOriginalFileSize(Number bytes) { _originalFileSize = bytes; }
  std::optional<Date> fileCreationDate() const { return _fileCreationDate; }
  void cacheFileCreationDate(std::optional<Date> date) { _fileCreationDate = date; }
  std::optional<Date> fileModificationDate() const { return _fileModificationDate; }
  void cacheFileModificationDate(std::optional<Date> date) { _fileModificationDate = date; }

  // When it was imported.
  std::optional<Date> createDate() const override { return dateUnlessZero(_createDate); }
  void cacheCreateDate(Date date) { _createDate = date.seconds(); }
  double createDateAsInterval() const { return _createDate; }
  void cacheCreateDateAsInterval(double seconds) { _createDate = seconds; }

  // ---- Its contents

  std::optional<Date> imageDate() const { return _imageDate; }
  void cacheImageDate(std::optional<Date> date) { _imageDate = date; }
  // In seconds, as an integer or a real as it is stored; null for none.
  const Value& durationAsNumber() const { return _duration; }
  void cacheDurationAsNumber(Value seconds) { _duration = std::move(seconds); }
  double duration() const { return _duration.doubleValue(); }
  void cacheDuration(double seconds) { _duration = seconds == 0 ? Value() : Value(seconds); }
  Number pixelFormat() const { return _pixelFormat; }
  void cachePixelFormat(Number format) { _pixelFormat = format; }
  Number imageFormat() const { return _imageFormat; }
  void cacheImageFormat(Number format) { _imageFormat = format; }
  const MaybeText& imageHash() const { return _imageHash; }
  void cacheImageHash(MaybeText hash) { _imageHash = std::move(hash); }
  const MaybeText& colorSpaceName() const { return _colorSpaceName; }
  void cacheColorSpaceName(MaybeText name) { _colorSpaceName = std::move(name); }
  // Null for none.
  const Bytes* colorSpaceDefinition() const { return _colorSpaceDefinition.get(); }
  void cacheColorSpaceDefinition(std::optional<Bytes> profile);
  std::int32_t faceDetectionState() const { return _faceDetectionState; }
  void cacheFaceDetectionState(std::int32_t state) { _faceDetectionState = state; }
  static std::string_view minimumRawMethodVersion();

  // None until the file has been examined for them. Old libraries tell by notes, and never answer none.
  Number hasFocusPoints() const;
  void cacheHasFocusPoints(Number has) { _hasFocusPoints = has; }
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

  MaybeText _name;
  MaybeText _originalVersionName;
  MaybeText _fileName;
  MaybeText _originalFileName;
  MaybeText _projectUuid;
  MaybeText _importGroupUuid;
  MaybeText _alternateMasterUuid;
  MaybeText _originalVersionUuid;
  MaybeText _fileVolumeUuid;
  MaybeText _type;
  MaybeText _subtype;
  MaybeText _imagePath;
  MaybeText _imageHash;
  MaybeText _colorSpaceName;
  Number _fileSize;
  Number _originalFileSize;
  Number _pixelFormat;
  Number _imageFormat;
  Number _hasFocusPoints;
  std::optional<Date> _fileCreationDate;
  std::optional<Date> _fileModificationDate;
  std::optional<Date> _imageDate;
  Value _duration;
  double _createDate = 0;
  std::unique_ptr<const Bytes> _colorSpaceDefinition;
  std::int32_t _faceDetectionState = 0;
};

}  // namespace ombrel::CV2012
