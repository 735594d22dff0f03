#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Forward.h"
#include "platform/threads/Queues.h"
#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/model/QdOpenable.h"
#include "sqlaccess/model/QdQueries.h"
#include "sqlaccess/model/QdUuidModel.h"

namespace ombrel::CV2012 {

// The base of the library's models. A concrete class also derives from QdQueries<itself>, as LXNote does.
class LXModel : public QdUuidModel {
 public:
  // Never null: LXDatabase::noDatabase() once the library has closed.
  std::shared_ptr<LXDatabase> lxDatabase() const;
  // Null when there are no models.
  static std::shared_ptr<LXDatabase> lxDatabaseForModels(const auto& models) {
    return asLibrary(databaseForModels(models));
  }

  // Has Model::prefetchRelationships_forObjects() called on the background queue of the models' database.
  template <class Model>
  static void sendPrefetchRelationships_forObjects(std::set<std::string> names, ModelsOf<Model> models) {
    const auto database = databaseForModels(models);
    if (!database || !database->isOpen()) return;
    database->addBackgroundBlock([names = std::move(names), models = std::move(models)] {
      Model::prefetchRelationships_forObjects(names, models);
    });
  }

  // "Assets/<uuid>" in the library; none for a uuid that would lead out of "Assets".
  std::optional<std::string> assetsPath() const;

  // ---- The attachments that name this model's uuid, without those in the trash. The empty key is no key.

  virtual ModelsOf<LXAttachment> attachments() const;
  virtual bool hasAttachments() const { return !attachments().empty(); }
  // All of them for no key.
  virtual ModelsOf<LXAttachment> attachmentsOfType(std::string_view propertyKey) const;
  bool hasAttachmentOfType(std::string_view propertyKey) const;
  // A referenced file that is not where it was is looked for in the library.
  std::vector<std::string> audioAttachmentPaths() const;
  // None without attachments.
  std::optional<std::vector<Dictionary>> attachmentInfoDictionaries() const;

  // ---- The notes that name it. Where several have one key, any of them stands for it.

  virtual ModelsOf<LXNote> notes() const;
  virtual bool hasNotes() const { return !notes().empty(); }
  ModelsOf<LXNote> notesWithPropertyKey(std::string_view propertyKey) const;
  virtual std::shared_ptr<LXNote> noteForKey(std::string_view propertyKey) const;
  virtual bool hasNoteWithKey(std::string_view propertyKey) const {
    return noteForKey(propertyKey) != nullptr;
  }
  std::map<std::string, std::shared_ptr<LXNote>> notesDictionary() const;
  // None without notes. Evicts them from their cache.
  std::optional<std::vector<Dictionary>> notesInfoDictionaries() const;

  // On the database's background queue.
  void delayedPersist();

  // ---- Inert: nothing is announced, and no file is touched.

  static void postNotificationName_object_userInfo(std::string_view /*name*/, const void* /*object*/,
                                                   const Dictionary& /*userInfo*/ = {}) {}
  static void moveFileFromPath_toPath(std::string_view /*from*/, std::string_view /*to*/) {}
  static void copyFileFromPath_toPath(std::string_view /*from*/, std::string_view /*to*/) {}
  static std::shared_ptr<Operation> operationToMoveFileFromPath_toPath(std::string_view /*from*/,
                                                                       std::string_view /*to*/) {
    return nullptr;
  }
  static std::shared_ptr<Operation> operationToCpyFileFromPath_toPath(std::string_view /*from*/,
                                                                      std::string_view /*to*/) {
    return nullptr;
  }
  static std::shared_ptr<Operation> operationToCpyDirectoryFromPath_toPath(std::string_view /*from*/,
                                                                           std::string_view /*to*/) {
    return nullptr;
  }
  static bool moveFilePathToTrash_projectName_deleteReferencedFile_trashPaths(
      std::string_view /*path*/, std::string_view /*projectName*/, bool /*deleteReferencedFile*/,
      std::vector<std::string>* /*trashPaths*/) {
    return false;
  }

 protected:
  using InfoFolder = const std::string& (LXLibraryLayout::*)() const;
  // None without a name or without a library.
  static std::optional<std::string> infoFilePath(QdDatabase* database, InfoFolder folder,
                                                 std::string_view name, std::string_view extension);

 private:
  static std::shared_ptr<LXDatabase> asLibrary(std::shared_ptr<QdDatabase> database);
};

// The base of the models that can be opened for editing.
class LXOpenableModel : public QdOpenable<LXModel> {};

}  // namespace ombrel::CV2012
