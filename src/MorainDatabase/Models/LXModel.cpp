/*
 * Gives models their library, their file paths and the attachments and notes that belong to them.
 * Attachments and notes are found by the model's uuid in its own database, with a new query on
 * each call, since nothing is kept here. The paths, dictionaries and maps are then built from
 * those results. Persisting can be put off to the library's background queue.
 */
#include "MorainDatabase/Models/LXModel.h"

#include <algorithm>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Note/LXAttachment.h"
#include "MorainDatabase/Models/Note/LXNote.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"

namespace ombrel::CV2012 {
namespace {

constexpr std::string_view kWhereNoteHasKey = "attachedToUuid=? and propertyKey=?";

// The empty text is no value, and matches no row.
Value orNull(std::string_view text) { return text.empty() ? Value() : Value(text); }

std::optional<std::vector<Dictionary>> infoDictionariesOf(const auto& models) {
  // No models gives nothing, while models that all lack a dictionary give an empty list.
  if (models.empty()) return std::nullopt;
  std::vector<Dictionary> dictionaries;
  for (const auto& model : models) {
    if (auto dictionary = model->infoDictionary()) dictionaries.push_back(std::move(*dictionary));
  }
  return dictionaries;
}

}  // namespace

std::shared_ptr<LXDatabase> LXModel::asLibrary(std::shared_ptr<QdDatabase> database) {
  // No database stays null, but a database of another kind becomes the placeholder library, so
  // callers can still call through the pointer.
  if (!database) return nullptr;
  auto library = std::dynamic_pointer_cast<LXDatabase>(std::move(database));
  return library ? library : LXDatabase::noDatabase();
}

std::shared_ptr<LXDatabase> LXModel::lxDatabase() const { return asLibrary(database()); }

std::optional<std::string> LXModel::infoFilePath(QdDatabase* database, InfoFolder folder,
                                                 std::string_view name, std::string_view extension) {
  const auto library = LXDatabase::orDefault(database);
  if (library->isNoDatabase() || name.empty()) return std::nullopt;
  // The folder is a pointer to a member function, called here on the library to get the directory.
  return paths::appendWithin((*library.*folder)(), paths::appendingExtension(name, extension));
}

std::optional<std::string> LXModel::assetsPath() const {
  return paths::appendWithin(paths::append(lxDatabase()->libraryPath(), "Assets"), uuid());
}

void LXModel::delayedPersist() {
  if (const auto library = database(); library->isOpen()) {
    // The block holds a shared pointer, so the model lives until it has been persisted. The model
    // must therefore be owned by a shared pointer already. If the database is closed, nothing is
    // queued.
    library->addBackgroundBlock([self = shared_from_this()] { self->persist(); });
  }
}

// ---- Attachments

ModelsOf<LXAttachment> LXModel::attachments() const {
  return LXAttachment::modelsFromDatabase_where(database().get(), "attachedToUuid=? and isInTrash=0",
                                                {orNull(uuid())});
}

ModelsOf<LXAttachment> LXModel::attachmentsOfType(std::string_view propertyKey) const {
  // An empty key means every type here, whereas hasAttachmentOfType answers false for it.
  if (propertyKey.empty()) return attachments();
  return LXAttachment::modelsFromDatabase_where(
      database().get(), "attachedToUuid=? and propertyKey=? and isInTrash=0", {orNull(uuid()), propertyKey});
}

bool LXModel::hasAttachmentOfType(std::string_view propertyKey) const {
  // The model's own flag comes first and spares the query when there are no attachments.
  if (propertyKey.empty() || !hasAttachments()) return false;
  return std::ranges::any_of(
      attachments(), [&](const auto& attachment) { return attachment->propertyKey() == propertyKey; });
}

std::vector<std::string> LXModel::audioAttachmentPaths() const {
  std::vector<std::string> audioPaths;
  for (const auto& attachment : attachments()) {
    if (!attachment->isAudioAttachment()) continue;
    std::optional<std::string> path = attachment->absoluteFilePath();
    // A referenced file that is gone, or has no path, is replaced by the managed copy's path, if
    // there is one. For other attachments the path is taken without looking for the file.
    if (attachment->fileIsReference() && !(path && files::exists(*path))) {
      path = attachment->managedFilePath();
    }
    if (path) audioPaths.push_back(std::move(*path));
  }
  return audioPaths;
}

std::optional<std::vector<Dictionary>> LXModel::attachmentInfoDictionaries() const {
  return infoDictionariesOf(attachments());
}

// ---- Notes

ModelsOf<LXNote> LXModel::notes() const {
  return LXNote::modelsFromDatabase_where(database().get(), "attachedToUuid=?", {orNull(uuid())});
}

ModelsOf<LXNote> LXModel::notesWithPropertyKey(std::string_view propertyKey) const {
  return LXNote::modelsFromDatabase_where(database().get(), kWhereNoteHasKey,
                                          {orNull(uuid()), orNull(propertyKey)});
}

std::shared_ptr<LXNote> LXModel::noteForKey(std::string_view propertyKey) const {
  // An empty key is bound as null and so finds no note, not even one without a key.
  return LXNote::anyModelFromDatabase_where(database().get(), kWhereNoteHasKey,
                                            {orNull(uuid()), orNull(propertyKey)});
}

std::map<std::string, std::shared_ptr<LXNote>> LXModel::notesDictionary() const {
  std::map<std::string, std::shared_ptr<LXNote>> notesByKey;
  for (const auto& note : notes()) {
    // Notes without a key are left out. If two notes share a key, emplace keeps the first that the
    // query returned.
    if (!note->propertyKey().empty()) notesByKey.emplace(note->propertyKey().str(), note);
  }
  return notesByKey;
}

std::optional<std::vector<Dictionary>> LXModel::notesInfoDictionaries() const {
  // Not const, because the list is moved out below. The dictionaries have to be made before that,
  // while the notes are still here.
  ModelsOf<LXNote> ownNotes = notes();
  auto dictionaries = infoDictionariesOf(ownNotes);
  // A note that this function still held a second time would stay cached.
  const Models flushed = asModels(std::exchange(ownNotes, {}));
  QdEntity::flushModels(flushed);
  return dictionaries;
}

}  // namespace ombrel::CV2012
