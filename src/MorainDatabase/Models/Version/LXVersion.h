#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Models/LXModel.h"
#include "MorainDatabase/Models/ModelParts.h"
#include "MorainDatabase/Models/Version/Images/VersionAdjustments.h"
#include "MorainDatabase/Models/Version/Images/VersionGeometry.h"
#include "MorainDatabase/Models/Version/Images/VersionImagePaths.h"
#include "MorainDatabase/Models/Version/Metadata/VersionBadges.h"
#include "MorainDatabase/Models/Version/Metadata/VersionBasicProperties.h"
#include "MorainDatabase/Models/Version/Metadata/VersionKeywords.h"
#include "MorainDatabase/Models/Version/Metadata/VersionMetadata.h"
#include "MorainDatabase/Models/Version/Metadata/VersionPlaces.h"
#include "MorainDatabase/Models/Version/Metadata/VersionValues.h"
#include "MorainDatabase/Models/Version/Sets/VersionPrefetch.h"
#include "MorainDatabase/Models/Version/Sets/VersionSets.h"
#include "MorainDatabase/Models/Version/Sets/VersionSorting.h"
#include "MorainDatabase/Models/Version/VersionChanges.h"
#include "MorainDatabase/Models/Version/VersionDerivedValues.h"
#include "MorainDatabase/Models/Version/VersionFileStatus.h"
#include "MorainDatabase/Models/Version/VersionInfoFile.h"
#include "MorainDatabase/Models/Version/VersionProxies.h"
#include "platform/time/Calendar.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

// The user default that gives the render version of the versions that store none.
inline constexpr std::string_view kDefaultRenderVersionKey = "defaultRenderVersionForExistingVersions";

// One version of a master: the picture, movie or sound that a host shows. This class is the row; all that is
// worked out from it belongs to one of its topics (see ModelTopic). The cache... setters are for the table's
// loader, and for a new version until it is shared. Everything else is safe on any thread.
class LXVersion final : public KeepsRecentChange<LXOpenableModel>,
                        public QdQueries<LXVersion>,
                        public VersionAdjustments,
                        public VersionBadges,
                        public VersionBasicProperties,
                        public VersionChanges,
                        public VersionDerivedValues,
                        public VersionFileStatus,
                        public VersionGeometry,
                        public VersionImagePaths,
                        public VersionInfoFile,
                        public VersionKeywords,
                        public VersionMetadata,
                        public VersionPlaces,
                        public VersionPrefetch,
                        public VersionProxies,
                        public VersionSets,
                        public VersionSorting,
                        public VersionValues {
  using Number = std::optional<std::int64_t>;

 public:
  using VersionPrefetch::prefetchAllObjectRelationships;
  using VersionPrefetch::prefetchRelationships_forObjects;

  ~LXVersion() override;

  // Registers the class's user defaults. Every version table calls it.
  static void initialize();

  // A new version with the other's name, date, marks and geometry, but without its master or stack. Null when
  // the other is detached.
  static std::shared_ptr<LXVersion> initWithVersion(const LXVersion& other);
  // Null without a uuid.
  static std::shared_ptr<LXVersion> initWithAddress_uuid_infoDictionary(const QdAddress& address,
                                                                        std::string uuid,
                                                                        const Dictionary& info);

  // None for an empty or unknown name.
  static std::optional<TimeZone> timeZoneForName(std::string_view name);
  // "Beach - Version 2" and 3 give "Beach - Version 3".
  static std::string _versionNameForString_number(std::string_view base, std::int64_t number);

  const LXVersion& version() const { return *this; }
  std::string description() const override;
  std::optional<std::string> infoDictionaryPath() const override { return ownInfoDictionaryPath(); }

  // Drops the loaded metadata, even of a version that has to stay.
  bool flushModel() override;

  // Notes are looked for only when the row says that there are some, and attachments only by their type.
  ModelsOf<LXNote> notes() const override;
  std::shared_ptr<LXNote> noteForKey(std::string_view key) const override;
  bool hasAttachments() const override { return false; }
  ModelsOf<LXAttachment> attachments() const override { return {}; }

  // ---- Names and relations

  const MaybeText& name() const { return _look.name; }
  void cacheName(MaybeText name) { _look.name = std::move(name); }
  const MaybeText& fileName() const { return _look.fileName; }
  void cacheFileName(MaybeText name) { _look.fileName = std::move(name); }
  std::int64_t versionNumber() const { return _look.versionNumber; }
  void cacheVersionNumber(std::int64_t number) { _look.versionNumber = number; }
  const MaybeText& projectUuid() const { return _look.projectUuid; }
  void cacheProjectUuid(MaybeText uuid) { _look.projectUuid = std::move(uuid); }
  const MaybeText& stackUuid() const { return _stackUuid; }
  void cacheStackUuid(MaybeText uuid) { _stackUuid = std::move(uuid); }
  const MaybeText& thumbnailGroup() const { return _look.thumbnailGroup; }
  void cacheThumbnailGroup(MaybeText uuid) { _look.thumbnailGroup = std::move(uuid); }

  const MaybeText& masterUuid() const { return _masterUuid; }
  void cacheMasterUuid(MaybeText uuid) { _masterUuid = std::move(uuid); }
  // The oldest libraries lack the column; masterId() answers for them too.
  std::optional<Rid> storedMasterId() const { return _masterId; }
  void cacheMasterId(std::optional<Rid> id) { _masterId = id; }
  const MaybeText& rawMasterUuid() const { return _rawMasterUuid; }
  void cacheRawMasterUuid(MaybeText uuid) { _rawMasterUuid = std::move(uuid); }
  const MaybeText& nonRawMasterUuid() const { return _nonRawMasterUuid; }
  void cacheNonRawMasterUuid(MaybeText uuid) { _nonRawMasterUuid = std::move(uuid); }

  // ---- Dates. An interval is in seconds since the reference date, and 0 when it is unset.

  std::optional<Date> imageDate() const { return _look.imageDate; }
  void cacheImageDate(std::optional<Date> date) { _look.imageDate = date; }
  // The image date in the version's time zone, or else in the local one.
  std::optional<CalendarDate> imageCalendarDate() const;
  const MaybeText& imageTimeZoneName() const { return _look.imageTimeZoneName; }
  void cacheImageTimeZoneName(MaybeText name) { _look.imageTimeZoneName = std::move(name); }
  std::optional<TimeZone> imageTimeZone() const { return _look.imageTimeZone; }
  void cacheImageTimeZone(std::optional<TimeZone> zone) { _look.imageTimeZone = zone; }

  std::optional<Date> createDate() const override { return dateUnlessZero(_createDate); }
  // The later of the two export dates.
  std::optional<Date> lastModifiedDate() const override;
  double createDateAsInterval() const { return _createDate; }
  void cacheCreateDateAsInterval(double seconds) { _createDate = seconds; }
  void cacheCreateDate(Date date) { _createDate = date.seconds(); }
  double exportImageChangeDateAsInterval() const { return _exportImageChangeDate; }
  void cacheExportImageChangeDateAsInterval(double seconds) { _exportImageChangeDate = seconds; }
  void cacheExportImageChangeDate(Date date) { _exportImageChangeDate = date.seconds(); }
  double exportMetadataChangeDateAsInterval() const { return _exportMetadataChangeDate; }
  void cacheExportMetadataChangeDateAsInterval(double seconds) { _exportMetadataChangeDate = seconds; }
  void cacheExportMetadataChangeDate(Date date) { _exportMetadataChangeDate = date.seconds(); }

  // ---- The user's marks

  // From -1 (rejected) to 5.
  std::int16_t mainRating() const { return _look.mainRating; }
  void cacheMainRating(std::int16_t rating) { _look.mainRating = rating; }
  // A rating never changes here, so none came before it.
  std::int16_t previousMainRating() const { return 0; }
  // Negative for no label.
  std::int32_t colorLabelIndex() const { return _look.colorLabelIndex; }
  void cacheColorLabelIndex(std::int32_t index) { _look.colorLabelIndex = index; }

  // ---- Flags

  // Those that no column holds. Topics keep their bookkeeping in them, from any thread.
  enum class Transient : std::uint32_t {
    kAsyncMasterRequested = 0x100,
    kAsyncExifRequested = 0x200,
    kAsyncIptcRequested = 0x400,
    kAsyncCustomRequested = 0x800,
    kAsyncStatisticsRequested = 0x1000,
    kNeedsToUpdateMetadataChangeDate = 0x10000,
    kImageAdjustmentsCachePinned = 0x20000,
    kIpsNotYetCreated = 0x100000,
  };
  bool isSet(Transient flag) const { return has(static_cast<std::uint32_t>(flag)); }
  // Answers the former setting.
  bool set(Transient flag, bool value) const { return change(static_cast<std::uint32_t>(flag), value); }

  bool isEditable() const { return has(kIsEditable); }
  bool isNotEditable() const { return !isEditable(); }
  void cacheIsEditable(bool value) { change(kIsEditable, value); }
  bool isHidden() const { return has(kIsHidden); }
  void cacheIsHidden(bool value) { change(kIsHidden, value); }
  bool isFlagged() const { return has(kIsFlagged); }
  void cacheIsFlagged(bool value) { change(kIsFlagged, value); }
  // The version that keeps a master as it was imported. No album shows it.
  bool isOriginal() const { return has(kIsOriginal); }
  void cacheIsOriginal(bool value) { change(kIsOriginal, value); }
  bool isInTrash() const { return has(kIsInTrash); }
  void cacheIsInTrash(bool value) { change(kIsInTrash, value); }
  bool hasAdjustments() const { return has(kHasAdjustments); }
  void cacheHasAdjustments(bool value) { change(kHasAdjustments, value); }
  bool hasEnabledAdjustments() const { return has(kHasEnabledAdjustments); }
  void cacheHasEnabledAdjustments(bool value) { change(kHasEnabledAdjustments, value); }
  bool hasNotes() const override { return has(kHasNotes); }
  void cacheHasNotes(bool value) { change(kHasNotes, value); }
  bool showInLibrary() const { return has(kShowInLibrary); }
  void cacheShowInLibrary(bool value) { change(kShowInLibrary, value); }
  bool faceDetectionIsFromPreview() const { return has(kFaceDetectionIsFromPreview); }
  void cacheFaceDetectionIsFromPreview(bool value) { change(kFaceDetectionIsFromPreview, value); }

  // ---- Geometry, in pixels and degrees

  Number masterWidth() const { return _look.masterWidth; }
  void cacheMasterWidth(Number width) { _look.masterWidth = width; }
  Number masterHeight() const { return _look.masterHeight; }
  void cacheMasterHeight(Number height) { _look.masterHeight = height; }
  Number processedWidth() const { return _look.processedWidth; }
  void cacheProcessedWidth(Number width) { _look.processedWidth = width; }
  Number processedHeight() const { return _look.processedHeight; }
  void cacheProcessedHeight(Number height) { _look.processedHeight = height; }
  Number rotation() const { return _look.rotation; }
  void cacheRotation(Number degrees) { _look.rotation = degrees; }
  Number faceDetectionRotationFromMaster() const { return _faceDetectionRotationFromMaster; }
  void cacheFaceDetectionRotationFromMaster(Number degrees) { _faceDetectionRotationFromMaster = degrees; }

  // ---- Place

  std::optional<Rid> overridePlaceId() const { return _overridePlaceId; }
  void cacheOverridePlaceId(std::optional<Rid> id) { _overridePlaceId = id; }
  std::optional<double> exifLatitude() const { return _exifLatitude; }
  void cacheExifLatitude(std::optional<double> degrees) { _exifLatitude = degrees; }
  std::optional<double> exifLongitude() const { return _exifLongitude; }
  void cacheExifLongitude(std::optional<double> degrees) { _exifLongitude = degrees; }

  // ---- Rendering

  // 0 when the row has none.
  std::int64_t storedRenderVersion() const { return _look.renderVersion; }
  void cacheRenderVersion(std::int64_t version) { _look.renderVersion = version; }
  std::int64_t adjSequenceNumber() const { return _adjSequenceNumber; }
  void cacheAdjSequenceNumber(std::int64_t number) { _adjSequenceNumber = number; }
  void cacheAdjSeqNum(std::int64_t number) { cacheAdjSequenceNumber(number); }
  std::int32_t supportedStatus() const { return _supportedStatus; }
  void cacheSupportedStatus(std::int32_t status) { _supportedStatus = status; }

  // ---- Movies

  const MaybeText& videoInPoint() const { return rare().videoInPoint; }
  void cacheVideoInPoint(MaybeText point) { cacheRare(&RareColumns::videoInPoint, std::move(point)); }
  const MaybeText& videoOutPoint() const { return rare().videoOutPoint; }
  void cacheVideoOutPoint(MaybeText point) { cacheRare(&RareColumns::videoOutPoint, std::move(point)); }
  const MaybeText& videoPosterFramePoint() const { return rare().videoPosterFramePoint; }
  void cacheVideoPosterFramePoint(MaybeText point) {
    cacheRare(&RareColumns::videoPosterFramePoint, std::move(point));
  }

  // ---- The sibling application's columns

  Number editState() const { return _editState; }
  void cacheEditState(Number state) { _editState = state; }
  Number contentVersion() const { return _contentVersion; }
  void cacheContentVersion(Number version) { _contentVersion = version; }
  Number propertiesVersion() const { return _propertiesVersion; }
  void cachePropertiesVersion(Number version) { _propertiesVersion = version; }
  const MaybeText& rawVersion() const { return rare().rawVersion; }
  void cacheRawVersion(MaybeText version) { cacheRare(&RareColumns::rawVersion, std::move(version)); }
  const std::optional<Bytes>& editListData() const { return rare().editListData; }
  void cacheEditListData(std::optional<Bytes> data) {
    cacheRare(&RareColumns::editListData, std::move(data));
  }

 private:
  static constexpr std::uint32_t kIsEditable = 0x1;
  static constexpr std::uint32_t kIsHidden = 0x2;
  static constexpr std::uint32_t kIsFlagged = 0x4;
  static constexpr std::uint32_t kIsOriginal = 0x8;
  static constexpr std::uint32_t kIsInTrash = 0x10;
  static constexpr std::uint32_t kHasAdjustments = 0x20;
  static constexpr std::uint32_t kHasEnabledAdjustments = 0x40;
  static constexpr std::uint32_t kHasNotes = 0x80;
  static constexpr std::uint32_t kShowInLibrary = 0x40000;
  static constexpr std::uint32_t kFaceDetectionIsFromPreview = 0x80000;

  // The columns that a copy of the version takes over, with the flags.
  struct Look {
    MaybeText name;
    MaybeText fileName;
    MaybeText projectUuid;
    MaybeText thumbnailGroup;
    MaybeText imageTimeZoneName;
    std::optional<TimeZone> imageTimeZone;
    std::optional<Date> imageDate;
    Number masterWidth;
    Number masterHeight;
    Number processedWidth;
    Number processedHeight;
    Number rotation;
    std::int64_t renderVersion = 0;
    std::int64_t versionNumber = 0;
    std::int32_t colorLabelIndex = 0;
    std::int16_t mainRating = 0;
  };

  // NULL in nearly every row, so they get room only when one is not.
  struct RareColumns {
    MaybeText videoInPoint;
    MaybeText videoOutPoint;
    MaybeText videoPosterFramePoint;
    MaybeText rawVersion;
    std::optional<Bytes> editListData;
  };

  bool has(std::uint32_t flag) const { return (_versionFlags & flag) != 0; }
  bool change(std::uint32_t flag, bool value) const {
    return ((value ? _versionFlags.fetch_or(flag) : _versionFlags.fetch_and(~flag)) & flag) != 0;
  }

  const RareColumns& rare() const;
  template <class T>
  void cacheRare(std::optional<T> RareColumns::*column, std::optional<T> value) {
    if (value && !_rare) _rare = std::make_unique<RareColumns>();
    if (_rare) (*_rare).*column = std::move(value);
  }

  Look _look;
  MaybeText _stackUuid;
  MaybeText _masterUuid;
  MaybeText _rawMasterUuid;
  MaybeText _nonRawMasterUuid;
  std::optional<Rid> _masterId;
  std::optional<Rid> _overridePlaceId;
  std::optional<double> _exifLatitude;
  std::optional<double> _exifLongitude;
  Number _faceDetectionRotationFromMaster;
  Number _editState;
  Number _contentVersion;
  Number _propertiesVersion;
  double _createDate = 0;
  double _exportImageChangeDate = 0;
  double _exportMetadataChangeDate = 0;
  std::unique_ptr<RareColumns> _rare;
  std::int64_t _adjSequenceNumber = 0;
  std::int32_t _supportedStatus = 0;
  mutable std::atomic<std::uint32_t> _versionFlags{0};
};

}  // namespace ombrel::CV2012
