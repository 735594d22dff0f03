#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Models/Album/AlbumKinds.h"
#include "MorainDatabase/Models/Folder/LXFolderRow.h"
#include "sqlaccess/containers/locked/Guarded.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

class FolderTree;

// A folder, a project or a project's subfolder. Its columns are in LXFolderRow and LXContainer. Any thread
// may use it. Lists of models ascend by model id unless said otherwise; a null folder finds nothing. The
// stored parents may form a cycle or a very long chain: every walk here ends all the same, and none recurses.
class LXFolder final : public LXFolderRow, public QdQueries<LXFolder> {
 public:
  using Ptr = std::shared_ptr<LXFolder>;
  using Folders = ModelsOf<LXFolder>;
  using FolderTypes = std::set<FolderType>;
  using Names = std::span<const std::string>;

  // ---- Lookups (FolderLookups.cpp). The forms without a database ask the default one.

  static Set builtinFolderUuids();
  static std::string_view allProjectsItemUuid() { return LXFolderAllProjectsItemFixedUuid; }
  static Ptr libraryFolderInDatabase(LXDatabase* database);
  static Ptr libraryFolder() { return libraryFolderInDatabase(nullptr); }
  static Ptr allProjectsFolderForDatabase(LXDatabase* database);
  static Ptr trashFolderForDatabase(LXDatabase* database);
  static Ptr publishedProjectsFolderForDatabase(LXDatabase* database);
  // Creates nothing.
  static Ptr builtinSmartAlbumsFolderForDatabase_createIfMissing(LXDatabase* database, bool create);

  static std::optional<std::string_view> topLevelAlbumsFolderUuidForAlbumType(AlbumType type);
  static Ptr topLevelAlbumsFolderForAlbumType_database(AlbumType type, LXDatabase* database);
  static Ptr topLevelAlbumsFolderForAlbumType(AlbumType type) {
    return topLevelAlbumsFolderForAlbumType_database(type, nullptr);
  }

  static Ptr magicFolderWithName_forDatabase(std::string_view name, LXDatabase* database);
  static Ptr folderWithName_inFolder(std::string_view name, const LXFolder* parent);
  static Folders allFoldersFromDatabase(LXDatabase* database);
  static Folders allFolders() { return allFoldersFromDatabase(nullptr); }
  static Folders foldersFromDatabase_withFolderType(LXDatabase* database, FolderType type);
  static Folders foldersWithFolderType(FolderType type) {
    return foldersFromDatabase_withFolderType(nullptr, type);
  }

  // The user's own projects outside the trash, without those that are hidden for being empty.
  static Folders allProjects() { return allProjectsWhere({}); }
  static Folders allProjectsWhere(std::string_view where, QdKArgs args = {});
  // Those with a note that matches.
  static Folders allProjectsWithNotesWhere(std::string_view where, QdKArgs args = {});

  // ---- The tree (FolderNavigation.cpp). The first question about children reads the whole tree.

  Ptr parentFolder() const;
  Ptr parent() const { return parentFolder(); }
  // The nearest first.
  Folders allAncestorFolders() const;
  // Itself, or the project that a subfolder lies in.
  Ptr project() const;
  Ptr folderNotInTrash() const { return isInTrash() ? nullptr : asFolder(); }

  // Trashed and hidden ones too.
  Folders directChildFolders() const;
  ModelsOf<LXAlbum> albums() const;
  // No types means every type.
  Folders directSubfoldersOfFolderTypes(const std::optional<FolderTypes>& types) const;
  std::shared_ptr<LXAlbum> implicitAlbum() const;
  std::shared_ptr<LXAlbum> albumWithName(std::string_view name) const;

  // The folders and albums that the user sees in this folder, in its custom order. Those that it does not
  // list follow by model id.
  Containers arrangedChildren() const { return arrangedChildrenIgnoringHiddenFlag(false); }
  Containers arrangedChildrenIgnoringHiddenFlag(bool ignoreHidden) const {
    return arrangedChildrenIgnoringHiddenFlag_includeTrash(ignoreHidden, false);
  }
  Containers arrangedChildrenIgnoringHiddenFlag_includeTrash(bool ignoreHidden, bool includeTrash) const;
  Containers arrangedChildrenLimitedToUuids(const Set& uuids) const;
  // Whether the album is a folder's own, which makes it none of its children: an implicit album (subclass 1)
  // alone, whatever implicitAlbumUuid() names.
  static bool isOwnAlbum(const LXAlbum& album);
  // By trash state, hidden flag and the folder's own album alone: builtin albums and keepsakes are no
  // exception.
  bool arrangedChildrenIsEmpty() const;
  Containers arrangeChildrenWithCustomOrder(const Containers& children) const;
  // Never null. Include LXCustomSortOrder.h to use it.
  std::shared_ptr<LXCustomSortOrder> customSortOrder() const;

  // A subtree includes its top. These go by the stored closures, where the library has them.
  static Folders foldersForFolder(const LXFolder* folder) {
    return foldersForFolder_folderTypes(folder, std::nullopt);
  }
  static Folders foldersForFolder_folderTypes(const LXFolder* folder,
                                              const std::optional<FolderTypes>& types);
  static Folders projectsForFolder(const LXFolder* folder);
  static Set folderUuidsForFolder(const LXFolder* folder);
  static Set projectUuidsForFolder(const LXFolder* folder) {
    return uuidsForModels(projectsForFolder(folder));
  }
  bool isDescendantOfFolder(const LXFolder* other) const;
  bool containsAnyProject() const { return !projectsForFolder(this).empty(); }
  bool inBuiltinSmartAlbumFolder() const;

  // These go by the stored parents.
  static Set folderUuidsForParentUuids_fromDatabase(const Set& parentUuids, LXDatabase* database);
  static void expandSetToIncludeAllChildrenFolderUuids_fromDatabase(Set& uuids, LXDatabase* database);
  static void expandSetToIncludeAllParentFolderUuids_fromDatabase(Set& uuids, LXDatabase* database);

  // The kept lists of children. A cleared list is read again when it is next asked for; only a forced
  // addition, which may be of null, starts one.
  static void prefetchDirectChildFoldersForDatabase(LXDatabase* database);
  void addToDirectFolderCache(Ptr folder);
  void forcedAddToDirectFolderCache(Ptr folder);
  void removeFromDirectFolderCache(const Ptr& folder);
  void clearDirectChildFoldersCache();
  void addToAlbumCache(std::shared_ptr<LXAlbum> album);
  void forcedAddToAlbumCache(std::shared_ptr<LXAlbum> album);
  void removeFromAlbumCache(const std::shared_ptr<LXAlbum>& album);
  void clearAlbumsCache();

  // ---- Names and dates (FolderNames.cpp)

  std::optional<std::string> displayName() const override;
  std::string nameOrEmptyIfNil() const { return name().value_or(""); }
  std::optional<std::string> nameOrDateIfEmptyOrNil() const;
  // The medium form in the local zone, for the locale of the first call.
  static std::string localizedNameFromDate(Date date);
  std::optional<std::string> caption() const;
  std::string captionOrEmptyIfNil() const { return caption().value_or(""); }
  std::string description() const override;

  // "Travel/Rome/": the names down from the nearest ancestor that has none.
  std::string libraryRelativePath() const;
  // "Travel > Rome": the display names below the library and its projects.
  std::string masterLocation() const;
  void clearMasterLocationCache() { _masterLocation.reset(); }
  void clearMasterLocationCacheForDependentFolders();

  // Names need not be unique.
  std::string availableNameForAlbum(std::string name) const { return name; }
  std::string availableNameForFolderType_baseName(FolderType /*type*/, std::string name) const {
    return name;
  }
  std::string availableNameForDuplicateStructure() const;

  // The stored dates, or else those of the versions, or else the creation date twice. One query, made once,
  // serves all the projects that store none.
  std::optional<ProjectDateRange> imageDateRangeForProject() const;
  // By project uuid, over the versions that are neither originals nor in the trash.
  static ValueMap<ProjectDateRange> minMaxImageDatesForProjectUuids_fromDatabase(const Set& uuids,
                                                                                 LXDatabase* database);

  // ---- Contents, counts and imports (LXFolder.cpp)

  ModelsOf<LXMaster> masters() const;
  // Without the originals.
  ModelsOf<LXVersion> versions() const;
  // Whether this is a project with no master outside the trash.
  bool isEmpty() const;

  // The stored count, however stale; counted once if there is none.
  std::uint64_t versionCountAsNumber();
  std::uint64_t versionCount() { return versionCountAsNumber(); }
  // The first form also asks the database for a recount.
  void setNeedsVersionCountUpdate();
  void setNeedsVersionCountUpdate(bool needsUpdate);
  void versionsWereRemoved();

  // A project has room for this many masters, those that imports have announced included.
  static constexpr std::int64_t kMaxMasters = 100'000;
  bool hasSpaceForMasters(std::int64_t count) const;
  // Announces them, if there is room.
  bool registerMastersRequired(std::int64_t count);
  void unregisterMastersRequired(std::int64_t count);
  std::shared_ptr<LXImportGroup> newImportGroup() const;

  static std::string thumbnailPathForThumbnailGroup(const LXThumbnailGroup& group) {
    return thumbnailPathForThumbnailGroup_withDatabase_createDirIfMissing(group, nullptr, false);
  }
  // Creates nothing. Empty without a database, and for a group uuid that would lead out of "Thumbnails".
  static std::string thumbnailPathForThumbnailGroup_withDatabase_createDirIfMissing(
      const LXThumbnailGroup& group, LXDatabase* database, bool create);
  static std::string_view pathExtension() { return {}; }
  static std::set<std::string> excludedExtensionsForVault() { return {}; }
  static std::set<std::string> interestingExtensionsForVault() { return {"cvproject", "cvfile"}; }

  // What an importer or a view attaches to a folder. It is only kept.
  std::string originalUuid() const { return _annotations.copy().originalUuid; }
  Dictionary importInfoDictionary() const { return _annotations.copy().importInfoDictionary; }
  void setOriginalUuid(std::string uuid);
  void setImportInfoDictionary(Dictionary info);
  void setIcon(Value icon);
  void setButtonIcon(Value icon);

  // ---- The implicit album's places (Album/AlbumPlaces.cpp)

  ModelsOf<LXPlace> allPlacesForContainer() const;
  ValueMap<QdRidList> versionIdsForPlaceIdForContainer() const;

  // ---- Search (ContainerSearch.cpp)

  // The visible ones among the folders that have the text in their name, a note, a face's name or a place's.
  static Set folderUuidsHavingAnyText_inFolderUuids_fromDatabase(std::string_view text,
                                                                 const Set& folderUuids,
                                                                 LXDatabase* database);
  // What to show of the tree: the folders and albums that match, all that lies in them, and their ancestors.
  static Set containerUuidsHavingAnyText_fromDatabase(std::string_view text, LXDatabase* database);
  static Set containerUuidsFromDatabase_where(LXDatabase* database, std::string_view where,
                                              QdKArgs args = {});

  // ---- New folders and placement (ContainerPlacement.cpp). A new folder is neither stored nor cached, so no
  // lookup finds it.

  // Null for a project among the builtin smart albums, and without a name or a database. An empty uuid gets a
  // new one.
  static Ptr initWithAddress_uuid_folderType_name_inFolder_inDatabase_isMagic(
      const QdAddress* address, std::string_view uuid, FolderType type, std::optional<std::string_view> name,
      const LXFolder* parent, LXDatabase* database, bool isMagic);
  static Ptr initWithFolderType_name_inFolder_inDatabase_isMagic(FolderType type, std::string_view name,
                                                                 const LXFolder* parent, LXDatabase* database,
                                                                 bool isMagic) {
    return initWithAddress_uuid_folderType_name_inFolder_inDatabase_isMagic(nullptr, {}, type, name, parent,
                                                                            database, isMagic);
  }
  static Ptr initWithName_inFolder_inDatabase_isMagic(std::string_view name, const LXFolder* parent,
                                                      LXDatabase* database, bool isMagic) {
    return initWithFolderType_name_inFolder_inDatabase_isMagic(FolderType::kFolder, name, parent, database,
                                                               isMagic);
  }
  static Ptr initWithName_inFolder_isMagic(std::string_view name, const LXFolder* parent, bool isMagic) {
    return initWithName_inFolder_inDatabase_isMagic(name, parent, nullptr, isMagic);
  }
  static Ptr initWithName_inFolder(std::string_view name, const LXFolder* parent) {
    return initWithName_inFolder_isMagic(name, parent, false);
  }
  static Ptr newFolderWithName_inFolder_isMagic(std::string_view name, const LXFolder* parent, bool isMagic) {
    return initWithName_inFolder_inDatabase_isMagic(name, parent, nullptr, isMagic);
  }
  static Ptr newFolderWithName_inFolder(std::string_view name, const LXFolder* parent) {
    return newFolderWithName_inFolder_isMagic(name, parent, false);
  }
  static Ptr newProjectSubfolderWithName_inFolder(std::string_view name, const LXFolder* parent) {
    return initWithFolderType_name_inFolder_inDatabase_isMagic(FolderType::kProjectSubfolder, name, parent,
                                                               nullptr, false);
  }
  // Under the library folder.
  static Ptr createMagicFolderWithUuid_name_forDatabase(std::string_view uuid, std::string_view name,
                                                        LXDatabase* database);
  static Ptr createMagicProjectWithUuid_name_forDatabase(std::string_view uuid, std::string_view name,
                                                         LXDatabase* database);

  // The project that an import into this folder would go to, and the folder that a new one would be made in.
  Ptr projectForImport() const;
  Ptr folderForImport() const;
  Ptr newProjectForImportWithName(std::optional<std::string_view> name) const;
  // The folder at the end of the names, with new ones where they are missing.
  Ptr ensureSubfolderExistsForPathComponents(Names names) const;
  Ptr ensureProjectExistsForPathComponents(Names names) const;

  bool canSetAsParentFolder(const LXFolder* candidate) const;
  // Over the subtree, without what is trashed or implicit.
  bool containsAlbumsOfTypes(const std::set<AlbumType>& types) const;
  bool containsAlbumsOtherThanTypes(const std::set<AlbumType>& types) const;

  // ---- Inert in a read-only library

  static Ptr newProjectWithName_inFolder(std::string_view, const LXFolder*) { return nullptr; }
  static Ptr initWithInfoDictionary_intoParentFolder_uuidMapper(const Dictionary&, const LXFolder*,
                                                                QdUuidMapper*) {
    return nullptr;
  }
  static Ptr initUnpersistedInDatabase_folderType_name_inFolder_isMagic(LXDatabase*, FolderType,
                                                                        std::string_view, const LXFolder*,
                                                                        bool) {
    return nullptr;
  }
  static bool preFlightCopyMasters(const ModelsOf<LXMaster>&) { return false; }
  static ModelsOf<LXMaster> cpyMasters_toProject(const ModelsOf<LXMaster>&, const LXFolder*) { return {}; }
  static void undoRedoCopyMasters_originalMasters_toProject(const ModelsOf<LXMaster>&,
                                                            const ModelsOf<LXMaster>&, const LXFolder*) {}
  static void moveMasters_toProject_forVersions(const ModelsOf<LXMaster>&, const LXFolder*,
                                                const ModelsOf<LXVersion>&) {}
  static void copyFilesAtPath_toPath(std::string_view, std::string_view) {}
  static void copyFilesAtPath_toPath_handler_object(std::string_view, std::string_view, const Value&,
                                                    const Value&) {}
  static void prefetchImageDateRangesForProjects(const Folders&) {}
  bool isImporting() const { return false; }
  bool hasPendingImports() const { return false; }
  std::shared_ptr<LXAlbum> createImplicitAlbum() const { return nullptr; }
  std::shared_ptr<LXMaster> importMasterAtFullPath_uuidMapper(std::string_view, QdUuidMapper*) {
    return nullptr;
  }
  std::optional<Dictionary> loadSyncInfoForWavecrest() const { return std::nullopt; }
  void saveSyncInfoForWavecrest(const Dictionary&) {}
  void copyVersions_uuidMapper(const ModelsOf<LXVersion>&, QdUuidMapper*) {}
  void classifyFilesInPath_fileInfos_originalVersionInfos_versionInfos_imageFilePaths(std::string_view,
                                                                                      Array&, Array&, Array&,
                                                                                      Array&) {}
  void setCaption(std::string_view) {}
  void setMinImageDateIfLess(Date) {}
  void setMaxImageDateIfGreater(Date) {}
  void updateMinMaxDateForVersions(const ModelsOf<LXVersion>&) {}
  void clearImageDateRange() {}
  void updateVersionCount() {}
  void recursiveChangeFolderType(FolderType) {}
  void observeChangeToObject_forKeyPath(const void*, std::string_view) override {}

 private:
  struct Annotations {
    std::string originalUuid;
    Dictionary importInfoDictionary;
    Value icon;
    Value buttonIcon;
  };

  // Null while the folder is detached.
  std::shared_ptr<FolderTree> tree() const;
  static void _filterHiddenIfEmptyFrom(Folders& projects);

  Cached<std::string> _masterLocation;
  Guarded<std::int64_t> _pendingMasterCount{0};
  Guarded<Annotations> _annotations;
};

}  // namespace ombrel::CV2012
