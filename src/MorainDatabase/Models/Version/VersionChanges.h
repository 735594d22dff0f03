#pragma once

#include <memory>
#include <string_view>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// How versions come about, and how their changes are announced.
class VersionChanges : public ModelTopic<LXVersion, VersionChanges> {
  using Versions = ModelsOf<LXVersion>;
  using Made = std::shared_ptr<LXVersion>;

 public:
  // Tells the version's key-value observers. Does nothing except on the main thread.
  void kvoNotifyOnKey(std::string_view key) const;
  // Refreshes the basic properties and the badges that depend on the key path.
  static void notifyChangeForVersions_forKeyPath(const Versions& versions, std::string_view keyPath);

  // Inert in a read-only library, where nothing changes...
  void sendNotifyOfChangeForKeyPath(std::string_view /*keyPath*/) const {}
  void notifyChangeForKeyPath(std::string_view /*keyPath*/) const {}
  void notifyChangeForKeyPath_updateMetadataChangeDate(std::string_view /*keyPath*/, bool /*update*/) const {}
  void notifyMasterChanged() const {}
  void notifyNewVersion() const {}
  void metadataChanged() const {}
  void updateModDate() const {}
  void updateExportImageChangeDate() const {}
  static void beginNotifyChange() {}
  static void endNotifyChange() {}
  static void sendNotifyOfChangeForVersions_forKeyPath(const Versions& /*versions*/,
                                                       std::string_view /*keyPath*/) {}
  static void notifyChangeForAllVersionsForKeyPath(std::string_view /*keyPath*/) {}
  static void notifyNewVersions(const Versions& /*versions*/) {}
  static void versionsWereAdded_toProject(const Versions& /*versions*/, const LXFolder* /*project*/) {}
  static void sendVersionsIsInTrashChange(const Versions& /*versions*/) {}

  // ...and nothing is imported.
  static Made initWithName_uuid_metadata_master(std::string_view /*name*/, std::string_view /*uuid*/,
                                                const Dictionary& /*metadata*/, const LXMaster* /*master*/) {
    return nullptr;
  }
  static Made initWithModelId_name_uuid_metadata_master(Rid /*id*/, std::string_view /*name*/,
                                                        std::string_view /*uuid*/,
                                                        const Dictionary& /*metadata*/,
                                                        const LXMaster* /*master*/) {
    return nullptr;
  }
  static Made versionWithImportName_uuid_metadata_master(std::string_view /*name*/, std::string_view /*uuid*/,
                                                         const Dictionary& /*metadata*/,
                                                         const LXMaster* /*master*/) {
    return nullptr;
  }
  bool finishImportWithMetadata_master(const Dictionary& /*metadata*/, const LXMaster* /*master*/) {
    return false;
  }
};

}  // namespace ombrel::CV2012
