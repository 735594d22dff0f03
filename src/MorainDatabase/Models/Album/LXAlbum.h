#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MorainDatabase/Models/Album/LXAlbumRow.h"
#include "sqlaccess/containers/locked/Guarded.h"
#include "sqlaccess/model/QdQueries.h"

namespace ombrel::CV2012 {

class LXAlbumPath;
class LXQuerySearchArea;

// A manual album, a smart album, or the implicit album of a folder. Its columns are in LXAlbumRow and
// LXContainer. Any thread may use it, and it stays cached while its database is open. Lists of models ascend
// by model id; a null folder finds nothing.
class LXAlbum final : public LXAlbumRow, public QdQueries<LXAlbum> {
 public:
  using Ptr = std::shared_ptr<LXAlbum>;
  using Albums = ModelsOf<LXAlbum>;
  using Query = std::shared_ptr<LXMultiItemQuery>;

  struct ImageDateRange {
    std::optional<Date> earliest;
    std::optional<Date> latest;

    bool operator==(const ImageDateRange&) const = default;
  };

  ~LXAlbum() override;

  // ---- Place in the tree, names and kinds (LXAlbum.cpp)

  std::shared_ptr<LXFolder> folder() const;
  // The folder that the album searches: the stored one, or else its own unless the album is manual.
  std::shared_ptr<LXFolder> queryFolder() const;
  bool isDescendantOfFolder(const LXFolder* other) const;
  bool isBuiltinSmartAlbum() const;
  Ptr albumNotInTrash() const { return isInTrash() ? nullptr : asAlbum(); }

  std::optional<std::string> displayName() const override;
  std::string description() const override;
  std::optional<std::string> infoDictionaryPath() const override;
  static AlbumSubclass albumSubclassFromName(std::string_view infoFileName);

  // Master file types. The service makes no difference.
  static std::vector<std::string_view> supportedFileTypesForAlbumType_serviceName(
      AlbumType type, std::string_view serviceName);
  static std::vector<std::string_view> excludedFileTypesForAlbumType_serviceName(
      AlbumType type, std::string_view serviceName);
  std::vector<std::string_view> supportedFileTypes() const;

  // An album has attachments of the type "TrackPath" only.
  ModelsOf<LXAttachment> attachmentsOfType(std::string_view propertyKey) const override;
  bool flushModel() override { return false; }

  std::optional<std::string> themeName() const { return _themeName.copy(); }
  void setThemeName(std::optional<std::string> name) { _themeName.replace(std::move(name)); }

  // Never null. Include LXCustomSortOrder.h to use it.
  std::shared_ptr<LXCustomSortOrder> customSortOrder() const;
  // Reads the orders of all the albums with one query.
  static void prefetchCustomSortOrders(const Albums& albums);
  // Counts the changes of the custom order.
  std::uint64_t sortSequenceNumber() const { return _sortSequenceNumber; }

  // Observers hear of changes to the queries (later, on the background queue) and to the custom order.
  void addChangeObserver(ChangeObserver* observer);
  void removeChangeObserver(ChangeObserver* observer) { _observers.remove(observer); }
  void notifyOfChangeForKeyPath(std::string_view keyPath) const { _observers.notify(this, keyPath); }
  void observeChangeToObject_forKeyPath(const void* object, std::string_view keyPath) override;

  // ---- Lookups (AlbumLookups.cpp). "For" a folder and subclasses "in" one cover its whole subtree.

  static Set builtinAlbumUuids();
  static Set builtinSmartAlbumUuids();
  static Ptr allPhotosAlbumFromDatabase(LXDatabase* database);
  static Ptr allPlacedPhotosAlbumFromDatabase(LXDatabase* database);
  static Ptr flaggedAlbumFromDatabase(LXDatabase* database);
  static Ptr trashAlbumFromDatabase(LXDatabase* database);
  static Ptr lastImportAlbumFromDatabase(LXDatabase* database);
  static Albums streamAlbumsFromDatabase(LXDatabase* database);
  static Albums allAlbumsFromDatabase(LXDatabase* database);

  // Among the albums that the folder holds itself.
  static Ptr albumWithName_inFolder(std::optional<std::string_view> name, const LXFolder* folder);
  static Albums albumsWithType_inFolder(AlbumType type, const LXFolder* folder);
  static Albums albumsForFolderUuid_fromDatabase(std::string_view folderUuid, LXDatabase* database);

  // These leave out the albums in the trash.
  static Albums albumsForFolder(const LXFolder* folder);
  static QdRidList manualAlbumIdsForFolder(const LXFolder* folder);
  static Albums manualAlbumsForFolder(const LXFolder* folder);
  // Those that search the subtree, and those that lie in it.
  static Albums smartAlbumsForFolder(const LXFolder* folder);
  static Albums smartAlbumsInFolder(const LXFolder* folder);

  static Albums albumsOfSubclass(AlbumSubclass subclass);
  static Albums albumsOfSubclass_inFolder(AlbumSubclass subclass, const LXFolder* folder);
  static Albums albumsOfType_serviceName(AlbumType type, std::optional<std::string_view> serviceName);
  static QdRidList manualAlbumIdsContainingAnyOfVersionIds_fromDatabase(const QdRidList& versionIds,
                                                                        LXDatabase* database);

  // ---- Contents (AlbumContents.cpp; the first operation is in AlbumQueries.cpp)

  // The album's versions within `restriction` (null: no restriction), hidden ones included, and those of the
  // stream only for a stream album. None for a named smart album without criteria. Worked out afresh at each
  // call, and never cancelled.
  std::optional<QdRidList> versionIdsViaSqlRestrictedToIds(const QdRidList* restriction) const;
  std::optional<QdRidList> versionIdsViaSqlRestrictedToIds_canceler(const QdRidList* restriction,
                                                                    const QdKCanceler* /*canceler*/) const {
    return versionIdsViaSqlRestrictedToIds(restriction);
  }

  // The versions that the album's query chooses from; none stands for the whole library.
  std::optional<QdRidList> versionIdsInAlbumSearchArea() const;
  // The folders, of any type, whose versions are in that area.
  Set projectUuidsInAlbumSearchArea() const;
  // Makes those two answer what they answer now, until the area is uncached. An area that could not be read
  // whole is not kept.
  void cacheSearchArea();
  void uncacheSearchArea() { _searchArea.reset(); }

  // A manual album's members, trashed ones too. Other albums have none.
  std::optional<QdRidList> versionIdList() const;
  Set versionIds() const;
  Set versionUuids() const;
  ModelsOf<LXVersion> versions() const;
  bool hasNonLibraryPhotos() const;

  // Of a manual album's members; the album's creation date stands in for a date that they do not give. Kept
  // until the count changes or goes stale.
  ImageDateRange imageDateRange() const;
  bool hasImageDateRange() const { return _imageDateRange.peek() != nullptr; }
  void setImageDateRange(ImageDateRange range) { _imageDateRange.set(range); }
  void clearImageDateRange() { _imageDateRange.reset(); }
  static void prefetchImageDateRanges(const Albums& albums);

  // ---- Counts (AlbumCounts.cpp). The stored count is trusted until marked stale; recounts stay in memory.

  // True of manual albums, the trash, Flagged and All Photos: no other album is ever counted.
  bool suppliesVersionCount() const;
  std::optional<std::uint64_t> versionCountAsNumber();
  std::uint64_t versionCount() { return versionCountAsNumber().value_or(0); }
  // The first form also asks the database for a recount.
  void setNeedsVersionCountUpdate();
  void setNeedsVersionCountUpdate(bool needsUpdate);
  // Asked on the main thread, it runs later on the background queue.
  void updateVersionCount();
  void setVersionCount_sendNotification(std::uint64_t count, bool send);
  void lowLevelSetVersionCount(std::uint64_t count);
  // Also clears the stale mark.
  void cacheVersionCountAsNumber(std::optional<std::uint64_t> count) override;

  // ---- Stored queries (AlbumQueries.cpp). Each blob is decoded once; null where the cell is NULL. A blob
  // that is there and holds no query that decodes, whatever the reason, is null too, and a ReadWatch then
  // sees an incomplete read, on every call.

  // What a smart album selects.
  Query userQuery() const;
  // What the user last narrowed the album's view to. It has no part in the contents.
  Query filter() const;
  bool isUserQueryLoaded() const { return _userQuery.copy().has_value(); }
  bool isFilterLoaded() const { return _filter.copy().has_value(); }
  bool stackPicksOnly() const;

  Query userQueryFromData(const Bytes* data) const;
  Query filterFromData(const Bytes* data) const;
  // The new query takes over the old one's observers.
  void cacheUserQuery(Query query) { replaceQuery(_userQuery, std::move(query)); }
  void cacheFilter(Query query) { replaceQuery(_filter, std::move(query)); }
  // Knows "userQuery" and "filter". Asked on the main thread, it runs later on the background queue.
  static void prefetchRelationships_forObjects(const std::set<std::string>& keys, const Albums& albums);

  void updateKeywordArchiveStringFrom_to(std::string_view oldString, std::string_view newString);
  static void updateKeywordArchiveStringFrom_to_inDatabase(std::string_view oldString,
                                                           std::string_view newString, LXDatabase* database);

  // ---- Blobs and view settings (AlbumViewStorage.cpp)

  // None unless the data holds a dictionary. The first reads a keyed archive, or else a property list.
  static std::optional<Dictionary> mutableDictionaryWithData(ByteSpan data);
  static std::optional<Dictionary> mutableDictionaryWithPropertyListData(ByteSpan data);

  QdRidList selectedVersionIds() const;

  // Settings by the identifier of a view, and perhaps of a part of it. Null for what is not there.
  Value valueForKey_forIdentifier(std::string_view key, std::string_view identifier) const;
  Value valueForKey_forIdentifier_forSubIdentifier(std::string_view key, std::string_view identifier,
                                                   std::string_view subIdentifier) const;
  // A null value removes the key. Nothing happens for an empty identifier, and no change leaves memory.
  void setValue_forKey_forIdentifier(Value value, std::string_view key, std::string_view identifier);
  void setValue_forKey_forIdentifier_forSubIdentifier(Value value, std::string_view key,
                                                      std::string_view identifier,
                                                      std::string_view subIdentifier);

  // A snapshot. The second form, on the main thread, first lets the views hand in their settings.
  Dictionary viewStorageDictionary() const;
  Dictionary viewStorageDictionaryCpy() const;
  // Does nothing once the settings have been read.
  void cacheViewData(const Bytes* data) const;
  bool viewStorageDictionaryIsDirty() const { return _viewStorageDictionaryIsDirty; }
  void setViewStorageDictionaryIsDirty(bool isDirty);
  void storeViewStorageDictionary();
  // Drops the settings that older libraries kept here and newer ones keep in tables.
  static void cleanViewDictionary(Dictionary& settings);
  // Values never change, so every copy is as good as a deep one.
  static Value deepCopyMutableContainers(const Value& value) { return value; }
  static Value deepCpyMutableContainers(const Value& value) { return value; }

  // ---- What the search area offers to choose from (AlbumValuesInUse.cpp)

  Set colorLabelIndexesInUse() const;
  Set imageDatesInUse() const;
  ModelsOf<LXImportGroup> importGroups() const;
  // Their names.
  Set importGroupsInUse() const;
  // As archive strings, with every ancestor.
  std::set<std::string> keywordsInUse() const;
  std::set<std::string> customKeysInUse() const;

  // ---- Over the area that LXQuerySearchArea describes (AlbumPlaces.cpp)

  // Those of the ids that the area's albums hold.
  static QdRidList filterVersionIds_usingSearchArea_fromDatabase(const QdRidList& versionIds,
                                                                 const LXQuerySearchArea& area,
                                                                 LXDatabase* database);
  ModelsOf<LXPlace> allPlacesForContainer() const;
  ValueMap<QdRidList> versionIdsForPlaceIdForContainer() const;

  // ---- Text search (Folder/ContainerSearch.cpp) and placement (Folder/ContainerPlacement.cpp)

  // The visible albums of those folders whose name or note contains the text.
  static Set albumUuidsHavingAnyText_inFolderUuids_fromDatabase(std::string_view text, const Set& folderUuids,
                                                                LXDatabase* database);
  // Finds the album and notes its uuid in the path; it creates none.
  static Ptr ensureAlbumExistsForFolderRelativePath_inFolder(LXAlbumPath& path, const LXFolder* folder);
  // The answers of the album's folder; null for an album in the trash.
  std::shared_ptr<LXFolder> projectForImport() const;
  std::shared_ptr<LXFolder> folderForImport() const;
  std::shared_ptr<LXFolder> newProjectForImportWithName(std::optional<std::string_view> name) const;

  // ---- Inert in a read-only library

  static Ptr initWithAddress_uuid_name_folder_albumType_albumSubclass(const QdAddress*, std::string_view,
                                                                      std::string_view, const LXFolder*,
                                                                      AlbumType, AlbumSubclass) {
    return nullptr;
  }
  static Ptr initWithUuid_name_folder_albumType_albumSubclass(std::string_view, std::string_view,
                                                              const LXFolder*, AlbumType, AlbumSubclass) {
    return nullptr;
  }
  static Ptr initWithName_folder_albumType_albumSubclass(std::string_view, const LXFolder*, AlbumType,
                                                         AlbumSubclass) {
    return nullptr;
  }
  static Ptr newWithUuid_name_folder_albumType_albumSubclass(std::string_view, std::string_view,
                                                             const LXFolder*, AlbumType, AlbumSubclass) {
    return nullptr;
  }
  static Ptr newWithName_folder_albumType_albumSubclass(std::string_view, const LXFolder*, AlbumType,
                                                        AlbumSubclass) {
    return nullptr;
  }
  static std::optional<Bytes> dataWithDictionary(const Dictionary&) { return std::nullopt; }
  static void sendModelContentsChanged_addedVersionIds_removedVersionIds(const Albums&, const QdRidList&,
                                                                         const QdRidList&) {}
  static void resetAllPhotosAlbumFilterFromDatabase(LXDatabase*) {}
  static void resetAllProjectsAlbumFromDatabase(LXDatabase*) {}
  static void resetFlaggedAlbumFilterFromDatabase(LXDatabase*) {}
  static void ensureBuiltinSmartAlbumsExistForDatabase(LXDatabase*) {}
  static void addedVersionsToStack(const ModelsOf<LXVersion>&) {}
  static void addedVersionsToStackUuid_forDatabase(std::string_view, LXDatabase*) {}
  void applySettingsFromInfoDictionary_uuidMapper(const Dictionary&, QdUuidMapper*) {}
  void scheduleInfoDictionaryWrite() {}
  void cacheFilterData(const Bytes*) {}
  void cacheQueryData(const Bytes*) {}
  void updateFilter() {}
  void updateUserQuery() {}
  void setViewStorageDictionary(const Dictionary&) {}

 private:
  // None until the blob has been read, and then null if it held no query.
  using QuerySlot = Guarded<std::optional<Query>>;
  using QueryDecoder = Query (LXAlbum::*)(const Bytes*) const;

  struct SearchArea {
    Set projectUuids;
    std::optional<QdRidList> versionIds;
  };

  Query storedQuery(QuerySlot& slot, std::string_view column, QueryDecoder decode) const;
  Query offerQuery(QuerySlot& slot, Query query) const;
  void replaceQuery(QuerySlot& slot, Query query);
  static void prefetchQueries(const Albums& albums, QuerySlot LXAlbum::*slot, std::string_view column,
                              QueryDecoder decode);
  std::optional<Dictionary> dictionaryFromBlob(const Bytes* data) const;
  void setViewValue(const std::vector<std::string_view>& path, Value value);
  std::uint64_t countMembers() const;
  void storeVersionCount(std::uint64_t count);

  mutable QuerySlot _userQuery;
  mutable QuerySlot _filter;
  mutable Guarded<std::optional<Dictionary>> _viewStorageDictionary;
  std::atomic<bool> _viewStorageDictionaryIsDirty{false};
  Cached<QdRidList> _selectedVersionIds;
  Cached<SearchArea> _searchArea;
  Cached<ImageDateRange> _imageDateRange;
  Guarded<std::optional<std::string>> _themeName;
  std::atomic<std::uint64_t> _sortSequenceNumber{0};
  ChangeObservers _observers;
};

}  // namespace ombrel::CV2012
