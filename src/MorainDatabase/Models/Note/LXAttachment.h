#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "MorainDatabase/Models/LazyBlob.h"
#include "MorainDatabase/Models/Note/AttachedModel.h"
#include "platform/threads/Lazy.h"

namespace ombrel::CV2012 {

// A file that belongs to a master, version, album or folder: a voice memo, a sidecar. It is kept in the
// library, or referenced on a volume.
class LXAttachment : public AttachedModel, public QdQueries<LXAttachment> {
 public:
  static constexpr std::string_view kAudioKey = "Audio";

  // Every attachment of the library for the null value.
  static ModelsOf<LXAttachment> attachmentsForAttachedToUuids_fromDatabase(const Value& uuids,
                                                                           QdDatabase* database);
  static InfoDictionaryLookup infoDictionaryLookupForAttachedToUuids_forDatabase(const Value& uuids,
                                                                                 QdDatabase* database);

  // To and from the stored form of the properties. None for what does not encode, or decode as a dictionary.
  static std::optional<Bytes> dataWithDictionary(const Dictionary& properties);
  static std::optional<Dictionary> mutableDictionaryWithData(ByteSpan data);

  // ---- Columns. A text is empty for NULL.

  const Text& fileVolumeUuid() const { return _fileVolumeUuid; }
  const std::string& filename() const { return _filename; }
  const std::string& filePath() const { return _filePath; }
  bool fileIsReference() const { return _fileIsReference; }
  bool isMissing() const { return _isMissing; }
  bool isInTrash() const { return _isInTrash; }
  std::optional<Date> fileModificationDate() const { return _fileModificationDate; }
  const Value& durationAsNumber() const { return _duration; }
  double duration() const { return _duration.doubleValue(); }
  const std::optional<Bytes>& propertiesData() const { return _propertiesData; }
  // Read on first use; null when there is none.
  std::shared_ptr<const Bytes> fileAliasData() const { return _fileAliasData.get(*this, "fileAliasData"); }

  void cacheFileVolumeUuid(Text uuid) { _fileVolumeUuid = std::move(uuid); }
  void cacheFilename(std::string filename) { _filename = std::move(filename); }
  void cacheFilePath(std::string path) { _filePath = std::move(path); }
  void cacheFileIsReference(bool isReference) { _fileIsReference = isReference; }
  void cacheIsMissing(bool isMissing) { _isMissing = isMissing; }
  void cacheIsInTrash(bool isInTrash) { _isInTrash = isInTrash; }
  void cacheFileModificationDate(std::optional<Date> date) { _fileModificationDate = date; }
  void cacheDurationAsNumber(Value seconds) { _duration = std::move(seconds); }
  void cacheDuration(double seconds) { _duration = seconds == 0 ? Value() : Value(seconds); }
  void cachePropertiesData(std::optional<Bytes> data) { _propertiesData = std::move(data); }

  // Decoded on first use and kept; none, and tried again next time, while it does not decode.
  const std::optional<Dictionary>& propertiesDictionary() const;
  // Null when there is none.
  Value propertyForKey(std::string_view key) const;
  bool isAudioAttachment() const { return propertyKey() == kAudioKey; }
  std::shared_ptr<LXVolume> fileVolume() const;

  // ---- Paths. Stored names that would lead out of the library give none, and so does a closed library.

  // None too for a referenced file whose volume is not there.
  std::optional<std::string> absoluteFilePath() const;
  // Where the file lies, or would lie, in the library: beside its managed master, or else under
  // "Attachments".
  std::optional<std::string> managedFilePath() const;
  std::optional<std::string> uniqueManagedFilePath() const;
  // The folders above the managed file, up to but without "Masters", "Attachments" or the library itself.
  std::set<std::string> managedParentDirectoryPaths() const;

  // ---- Inert: no attachment is ever made, changed or removed.

  using Ptr = std::shared_ptr<LXAttachment>;
  static Ptr initWithFilename_attachedToModel(std::string_view /*filename*/, const LXModel& /*model*/) {
    return nullptr;
  }
  static Ptr initManagedAttachmentWithFilename_attachedToModel(std::string_view /*filename*/,
                                                               const LXModel& /*model*/) {
    return nullptr;
  }
  static Ptr initReferencedAttachmentWithPath_attachedToModel(std::string_view /*path*/,
                                                              const LXModel& /*model*/) {
    return nullptr;
  }
  static Ptr managedAttachmentWithFilename_attachedToModel(std::string_view /*filename*/,
                                                           const LXModel& /*model*/) {
    return nullptr;
  }
  static Ptr referencedAttachmentWithPath_attachedToModel(std::string_view /*path*/,
                                                          const LXModel& /*model*/) {
    return nullptr;
  }
  static Ptr createAudioAttachmentFromMaster_attachedToMaster(const LXMaster& /*audio*/,
                                                              const LXMaster& /*master*/) {
    return nullptr;
  }
  static Ptr rebuildWithInfoDictionary_attachedToClass_inDatabase(const Dictionary& /*info*/,
                                                                  ModelClass /*modelClass*/,
                                                                  QdDatabase* /*database*/) {
    return nullptr;
  }
  static void deleteAttachment_deleteReferencedFile_deleteImmediately(const LXAttachment& /*attachment*/,
                                                                      bool /*deleteFile*/,
                                                                      bool /*immediately*/) {}
  static void deleteAttachments_deleteReferencedFiles_deleteImmediately(
      const ModelsOf<LXAttachment>& /*attachments*/, bool /*deleteFiles*/, bool /*immediately*/) {}
  std::shared_ptr<LXMaster> createMasterFromAudioAttachment() { return nullptr; }
  std::optional<std::string> ensureUniqueManagedFilePath() const { return std::nullopt; }
  void setManagedAttachmentPath(std::string_view /*path*/) {}
  void setReferencedAttachmentPath(std::string_view /*path*/) {}
  void setProperty_forKey(const Value& /*value*/, std::string_view /*key*/) {}
  void calculateAudioDuration() {}

 private:
  std::shared_ptr<LXMaster> masterThatItLiesBeside() const;

  Text _fileVolumeUuid;
  std::string _filename;
  std::string _filePath;
  bool _fileIsReference = false;
  bool _isMissing = false;
  bool _isInTrash = false;
  std::optional<Date> _fileModificationDate;
  Value _duration;
  std::optional<Bytes> _propertiesData;
  LazyBlob _fileAliasData;
  Lazy<std::optional<Dictionary>> _properties;
};

}  // namespace ombrel::CV2012
