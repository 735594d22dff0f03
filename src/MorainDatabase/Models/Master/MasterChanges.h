#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

class FileAlias;

// Where a copy that an external editor works on would go.
struct LXExternalEditingPaths {
  std::optional<std::string> referencedFilePath;
  std::optional<std::string> managedFilePath;
};

// Importing masters, and moving and checking their files.
class MasterChanges : public ModelTopic<LXMaster, MasterChanges> {
  using Made = std::shared_ptr<LXMaster>;
  using Masters = ModelsOf<LXMaster>;
  using Name = std::string_view;
  using Path = std::string_view;
  using FreePath = std::optional<std::string>;

 public:
  // Finds or makes the path's volume, in memory; the master stays as it is.
  void setReferencedImagePath(Path path);

  // Inert in a read-only library: nothing is imported...
  static Made initForImportWithFile_inDatabase(Path /*file*/, LXDatabase* /*database*/) { return nullptr; }
  static Made initAsBlankInDatabase(LXDatabase* /*database*/) { return nullptr; }
  static Made initWithModelId_uuid_name_importGroup_project_filePath_isReference_metadata(
      std::optional<Rid> /*id*/, Name /*uuid*/, Name /*name*/, const LXImportGroup* /*group*/,
      const LXFolder* /*project*/, Path /*file*/, bool /*isReference*/, const Dictionary& /*metadata*/) {
    return nullptr;
  }
  static Made masterForInfoDict_fileInfoDict_project_uuidMapper(const Dictionary& /*info*/,
                                                                const Dictionary& /*file*/,
                                                                const LXFolder* /*project*/,
                                                                QdUuidMapper* /*mapper*/) {
    return nullptr;
  }
  static Masters mastersForInfoDict_fileInfoDicts_project_uuidMapper(const Dictionary& /*info*/,
                                                                     const Array& /*files*/,
                                                                     const LXFolder* /*project*/,
                                                                     QdUuidMapper* /*mapper*/) {
    return {};
  }
  Made newMasterWithExternalEditingPaths_forNewMasterUuid_fromVersion_metadata(
      const LXExternalEditingPaths& /*paths*/, Name /*uuid*/, const LXVersion* /*version*/,
      const Dictionary& /*metadata*/) const {
    return nullptr;
  }
  void createVersionsFromInfoDicts_originalVersionInfoDicts_uuidMapper_import(const Array& /*versions*/,
                                                                              const Array& /*originals*/,
                                                                              QdUuidMapper* /*mapper*/,
                                                                              bool /*isImport*/) {}
  void persistForImport() {}
  void finishImportWithPath(Path /*path*/) {}
  Value masterFile() const { return {}; }
  Dictionary infoDictionaryUsingContext(const Value& /*context*/) const { return {}; }

  // ...no row changes...
  void setValue_forUndefinedKey(const Value& /*value*/, Name /*key*/) {}
  void cacheMetadata(const Dictionary& /*metadata*/) {}
  void setImportGroupByName(Name /*name*/) {}
  void cacheFileAlias(const FileAlias* /*alias*/) {}
  void resetHasAttachments() {}
  void resetHasNotes() {}
  void copyAttachmentsFromMaster(const LXMaster& /*other*/) {}
  void updateMasterWithImagePath_applyToVersionName(Path /*path*/, bool /*applyToName*/) {}
  static void combineRawPlusJpegMasters(const Masters& /*masters*/) {}

  // ...no file moves...
  FreePath uniqueManagedImagePathForMasterDirectory_fileName_forceUnique(Path /*folder*/, Name /*name*/,
                                                                         bool /*force*/) const {
    return {};
  }
  FreePath uniqueManagedImagePathForMasterDirectory_fileName(Path /*folder*/, Name /*name*/) const {
    return {};
  }
  FreePath uniqueManagedImagePath() const { return {}; }
  FreePath uniqueManagedImagePathForRenameToFileName_forceUnique(Name /*name*/, bool /*force*/) const {
    return {};
  }
  FreePath uniqueManagedMasterDirectoryPathForFileCpy() const { return {}; }
  void convertToMissingManaged() {}
  void convertToManagedWithImagePath(Path /*path*/) {}
  void setManagedImagePath(Path /*path*/) {}
  void setupReferenceFileWithPath_volume(Path /*path*/, const LXVolume* /*volume*/) {}
  void reconnectToVolume(const LXVolume* /*volume*/) {}
  void reconnectToPath(Path /*path*/) {}

  // ...and none is checked or measured.
  void checkFileStatusWithOptions(std::uint32_t /*options*/) const {}
  void checkFileStatus() const {}
  void async_checkFileStatus() const {}
  static std::uint64_t totalDiskSpaceForAllMasters() { return 0; }
  static void checkStatusOfFilesForMasters_deleteReferencedFiles(const Masters& /*masters*/,
                                                                 bool /*referenced*/) {}
  static void _checkStatusOfFilesForMasters_deleteImmediately_skip_deleteReferencedFiles(
      const Masters& /*masters*/, Masters* /*deleteNow*/, Masters* /*skip*/, bool /*referenced*/) {}
  static void _recheckStatusOfVolumes_title_recheck_response(const ModelsOf<LXVolume>& /*volumes*/,
                                                             Name /*title*/, bool* /*recheck*/,
                                                             int* /*response*/) {}
  static void processOfflineMastersForDeletion_onVolumes_projectName(const Masters& /*masters*/,
                                                                     const ModelsOf<LXVolume>& /*volumes*/,
                                                                     Name /*project*/) {}
};

}  // namespace ombrel::CV2012
