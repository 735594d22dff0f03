#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "MorainDatabase/Models/ModelParts.h"

namespace ombrel::CV2012 {

// What follows from a version's own columns, or from one model that it is related to.
class VersionDerivedValues : public ModelTopic<LXVersion, VersionDerivedValues> {
  using MaybeString = std::optional<std::string>;

 public:
  // ---- Dates. Where one is unset, the raw_ form answers none and the other the creation date.

  std::optional<Date> exportImageChangeDate() const;
  std::optional<Date> raw_exportImageChangeDate() const;
  std::optional<Date> exportMetadataChangeDate() const;
  std::optional<Date> raw_exportMetadataChangeDate() const;
  bool needsToUpdateMetadataChangeDate() const;
  void setNeedsToUpdateMetadataChangeDate(bool needs) const;

  // ---- Marks

  Value mainRatingAsNumber() const;
  // Whether the sibling application would show it.
  bool isTavrinCompatible() const;
  std::int32_t async_colorLabelIndex() const;
  // The user's name for the label, or else the standard one. The first that is found holds for the process.
  MaybeString colorLabelName() const;

  // ---- Containers

  // The master's, if the version's own is not there.
  std::shared_ptr<LXFolder> project() const;
  MaybeString projectName() const;
  MaybeString projectDisplayName() const;
  // Of the folder that holds the project.
  MaybeString folderName() const;
  MaybeString masterLocation() const;
  // The project's earliest image date.
  std::optional<Date> projectDate() const;
  ModelsOf<LXAlbum> manualAlbums() const;
  // True for a version that is in no stack, too.
  bool isPick() const;
  const LXVersion* versionNotInTrash() const;

  // ---- Files

  // The name, or else the file's, or else the uuid, as one harmless component of a path.
  std::string fileSystemSafeName() const;
  MaybeString xmpSidecarFilePath() const;
  // By uuid, the path of its last attachment of any kind. `uuids` is an Array or a Set.
  static std::map<std::string, std::string> xmpSidecarFilePathDictForUuids_fromDatabase(const Value& uuids,
                                                                                        QdDatabase* database);
  // What a drag carries, without the values that are missing.
  Dictionary versionPBoardData() const;

  // Inert in a read-only library.
  void cancel_colorLabelIndex() const {}
  void resetMasterLocation() {}
  void resetHasNotes() {}
};

}  // namespace ombrel::CV2012
