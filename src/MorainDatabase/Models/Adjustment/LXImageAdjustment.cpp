/*
 * Finds the adjustments of versions, places their mask files and supports an editor with change
 * notices and undo names. The finders turn to the database only when there is something to ask
 * for. Mask paths and mask rows both start from the mask's uuid and the library that the
 * adjustment belongs to, and an empty uuid yields neither.
 */
#include "MorainDatabase/Models/Adjustment/LXImageAdjustment.h"

#include <fmt/format.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/LXStrings.h"
#include "MorainDatabase/Models/Version/LXVersion.h"
#include "MorainDatabase/Tables/Versions/LXImageMaskEntity.h"
#include "MorainDatabase/Utilities/SafeFileName.h"
#include "platform/Exception.h"
#include "platform/files/Paths.h"
#include "platform/text/Strings.h"
#include "platform/text/Substitute.h"
#include "platform/threads/KeyValueObserving.h"

namespace ombrel::CV2012 {
namespace {

// The switch has no default, so a number cast to Change from outside 1 to 4, such as 7, falls
// through to the throw.
std::string_view undoFormatKeyFor(LXImageAdjustment::Change change) {
  using enum LXImageAdjustment::Change;
  switch (change) {
    case kSetting:
    case kReplacement: return "undoAdjustmentKeyChangeFormat";
    case kInsertion: return "undoAdjustmentKeyAddFormat";
    case kRemoval: return "undoAdjustmentKeyRemoveFormat";
  }
  throw Exception(kInternalInconsistencyException,
                  fmt::format("unknown kind of change {}", static_cast<int>(change)));
}

}  // namespace

// The version's own flag decides first: when it says that there are no adjustments, no query runs,
// even if rows with its uuid exist.
ModelsOf<LXImageAdjustment> LXImageAdjustment::adjustmentsForVersion(const LXVersion& version) {
  if (!version.hasAdjustments()) return {};
  return modelsFromDatabase_where(version.database().get(), "versionUuid=?", {version.uuid()});
}

ModelsOf<LXImageAdjustment> LXImageAdjustment::adjustmentsForVersionUuids_fromDatabase(const Set& uuids,
                                                                                       QdDatabase* database) {
  if (uuids.empty()) return {};
  return modelsFromDatabase_where(database, "versionUuid in (#?)", {uuids});
}

std::shared_ptr<LXVersion> LXImageAdjustment::version() const {
  return LXVersion::modelForUuid_fromDatabase(viewOf(_versionUuid), database().get());
}

std::string LXImageAdjustment::description() const {
  return fmt::format("{}, {}, {}", LXModel::description(), Value(identifier()).description(),
                     Value(_adjIndex).description());
}

std::optional<std::string> LXImageAdjustment::maskPathForMaskUuid_fromDatabase(std::string_view uuid,
                                                                               QdDatabase* database) {
  const auto library = LXDatabase::orDefault(database);
  if (uuid.empty() || library->isNoDatabase()) return std::nullopt;
  // Only the folder names are lowercased; the file name keeps the uuid's case. substr() stops at
  // the end of a short uuid, so for "A" both folders are made from "a".
  const auto folder = [&](std::size_t length) {
    return safeFileName(strings::lowercased(uuid.substr(0, length)));
  };
  return paths::append(library->masksDirectoryPath(), folder(1), folder(2), safeFileName(uuid) + ".tiff");
}

// Asking hasMaskForUuid() first lets callers register the same mask repeatedly without a second
// row. A library without a mask table is left alone.
void LXImageAdjustment::registerMaskUuid(std::string_view uuid) const {
  const auto library = lxDatabase();
  LXImageMaskEntity* masks = library->imageMaskEntity();
  if (masks && !uuid.empty() && !masks->hasMaskForUuid(uuid)) masks->createMaskForUuid(uuid);
}

void LXImageAdjustment::_willChangeValuesForKeys(const std::vector<std::string>& keys) const {
  for (const std::string& key : keys) kvo::willChangeValueForKey(this, key);
}

// Reverse order nests the notices: for the keys a and b the observers get will a, will b, did b,
// did a. Pass the same list, in the same order, to both methods.
void LXImageAdjustment::_didChangeValuesForKeys(const std::vector<std::string>& keys) const {
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) kvo::didChangeValueForKey(this, *key);
}

// For kEnabledKey the kind of change is not looked at, so an unknown one does not throw there. The
// state at the time of the call picks the text: an adjustment that is enabled by then gets the
// enable format. A format missing from the table gives nullopt, not the key.
std::optional<std::string> LXImageAdjustment::_localizedUndoActionNameForKey_changeType(std::string_view key,
                                                                                        Change change) const {
  const bool isSwitch = key == kEnabledKey;
  const std::string_view switchFormat =
      isEnabled() ? "undoAdjustmentEnableFormat" : "undoAdjustmentDisableFormat";
  const auto format = LXStrings::localizedStringIfExists(isSwitch ? switchFormat : undoFormatKeyFor(change));
  if (!format) return std::nullopt;
  return substitute(*format, {isSwitch ? displayName() : localizedStringFor(key)});
}

}  // namespace ombrel::CV2012
