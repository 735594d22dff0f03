#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "MorainDatabase/Database/LXDatabaseFlags.h"
#include "MorainDatabase/Database/LXLastSearch.h"
#include "MorainDatabase/Database/LXLibraryLayout.h"
#include "MorainDatabase/Database/LXLibraryProbes.h"
#include "MorainDatabase/Forward.h"
#include "MorainDatabase/SchemaVersions.h"
#include "platform/threads/Lazy.h"
#include "platform/threads/Looker.h"
#include "sqlaccess/QdDatabase.h"
#include "sqlaccess/containers/locked/QdLockedSet.h"

namespace ombrel::files {
class FileChanges;
}

namespace ombrel::CV2012 {

// One photo library, always read-only: its four SQLite files, their tables, and the indexes and caches that
// span them.
//
//   const auto library = std::make_shared<LXDatabase>(path);
//   library->setSchemaMinorVersion(minorVersion);
//   if (!library->openDatabaseWithOptions(0)) report(library->openFailure()->description());
//
// An object is opened once, on one thread; from then on any thread may use it. A plain pointer that it hands
// out is good for as long as the object is held, even past the close, when the accessor answers null.
class LXDatabase : public QdDatabase, public LXLibraryLayout, public LXLibraryProbes, public LXDatabaseFlags {
 public:
  // Reads nothing from disk.
  explicit LXDatabase(std::string libraryPath);
  explicit LXDatabase(AsClosedDatabase);
  ~LXDatabase() override;

  // The process's default; null when there is none.
  static std::shared_ptr<LXDatabase> database();
  // The library that is never open, whose tables and indexes are all null.
  static const std::shared_ptr<LXDatabase>& noDatabase();
  // What a database argument stands for: itself, or for null the default, or failing that noDatabase().
  static std::shared_ptr<LXDatabase> orDefault(QdDatabase* database);

  // ---- Opening and closing

  // Bits of the option word. The others are kept and have no effect; this build never warms files anyway.
  static constexpr std::uint32_t kOpenWithoutWarmingFiles = 0x40;
  static constexpr std::uint32_t kOpenWithNewUuid = 0x100;
  static constexpr std::uint32_t kOpenAsVault = 0x200;

  // The name of the exception of a read that failed for what may pass (OpenFailure): its connection did not
  // open, or its statement broke off.
  static constexpr std::string_view kPassingReadFailure = "LXDatabasePassingRead";
  // Whether the last failure of a statement on `connection` may pass by itself, as OpenFailure's may.
  static bool lastFailureMayPass(const QdKDatabaseManager& connection);
  // The same of a statement's result code and errno, on the file at `path`.
  static bool failureMayPass(int resultCode, int systemError, const std::string& path);
  // Why a file could not be read while another program kept it locked.
  static constexpr std::string_view kLockedReason = "another program keeps the file locked";

  struct OpenFailure {
    std::string path;
    std::string reason;
    // Another program kept the file locked for longer than a read waits, which may pass.
    bool isLocked = false;
    // The system did not let the file be read (too many open files, or its mode, for two).
    bool isRefused = false;
    bool isMissing = false;
    // What kept the file from being read may pass by itself: a lock, a want of descriptors or memory, an
    // error of the disk, a companion file that went while it was opened. A load that failed so is tried
    // again.
    bool mayPass = false;
    // errno of the call into the system that failed, where it said why; 0 otherwise.
    int systemError = 0;

    std::string description() const { return path + ": " + reason; }
  };

  // Needs "Library.cvdb" and "Properties.cvdb". Does without "ImageProxies.cvdb" only where it is missing,
  // and without "Faces.db" also where it cannot be read as it is, though not where that may pass. Its one
  // trace on disk is that "Thumbnails" is excluded from backups, unless the library is the sibling
  // application's.
  bool openDatabaseWithOptions(std::uint32_t options) override;
  // Why the last open answered false.
  const std::optional<OpenFailure>& openFailure() const { return _openFailure; }
  // Lets the queued work finish first, and removes the lock file if that names this process.
  void closeDatabase() override;

  // What a load reads as one state of the library, whatever its owner commits meanwhile. Set it before the
  // open.
  struct FixedRead {
    // Copies of files (FileImage.h), by file name.
    using Images = std::map<std::string, std::shared_ptr<const FileImage>, std::less<>>;
    // Copies the files at `paths` in one moment and runs `inMoment` while they still show it, on the calling
    // thread; gives what it could copy.
    using Copier =
        std::function<Images(const std::vector<std::string>& paths, const std::function<void()>& inMoment)>;
    // Whether the connections to the files with a write-ahead log, and readers for the scans of one load,
    // hold read transactions begun in one moment, from the open on (QdKDatabaseManager::holdRead).
    bool holdsReads = false;
    // With a copier, every other file is read from a copy taken in that same moment; without one, as it is.
    Copier copy;
    // Each held file is read instead from a copy that its read transaction shows, taken at once in it, and
    // the transaction ends: another program's checkpoint then waits for the load's reads only while the copy
    // is taken (FileImage.h, takeImageOfHeldRead). A file that cannot be copied so stays held.
    bool copiesHeldFiles = false;
    // Once set, every statement of the library stops at its next step.
    std::shared_ptr<const std::atomic<bool>> stop;
  };
  void setFixedRead(FixedRead read) { _fixedRead = std::move(read); }
  // Whether everything read since the open is one moment of this library: each file read either from a copy
  // or in a read transaction, all of them taken in one moment, with the way to the library's folder the same
  // from before the first file opened until then, and no scan read outside them since. This is the one
  // answer to whether a read may do without watching its files.
  bool readsOneMoment() const;
  // Whether what is read from now on may be of another moment than what was read before: the files are open,
  // and not all of them are held so. False until the open has settled how they are read.
  bool isExposedToChanges() const;
  // Whether another program's checkpoint that waits for every reader of a log (checkpointWaitsForReaders in
  // sqlaccess/connection/Checkpoints.h) waits on a file whose reads the library holds, or held. Any thread.
  bool holdsOffACheckpoint() const;
  // Whether such a checkpoint was seen waiting on a file whose reads the library held.
  bool sawACheckpointWait() const { return _sawACheckpointWait; }
  // The paths of the files that the library reads, when it reads them all at one moment; none otherwise.
  std::vector<std::string> filesReadInOneMoment() const;
  // Ends the read transactions held since the open, so that the owner's checkpoints can pass what they
  // showed: from then on each read sees the file as it is then, and the library no longer reads one moment.
  // Readers kept for scans close. A thread of the library's does so by itself, as soon as another program's
  // checkpoint waits for the transactions, or once it can no longer watch for that (memory ran out): each
  // then ends once its statement has.
  void endHeldReads();
  // From now on, once another program's checkpoint waits for the held reads, the library copies the held
  // files in them, as the read after such a checkpoint does (FixedRead::copiesHeldFiles), and ends them: it
  // still reads one moment. Where a file cannot be copied so, the reads end as above.
  void copyHeldFilesForCheckpoints() { _copiesForCheckpoints = true; }
  // Lets the copies go, and their memory with them: from then on each read of a copied file sees the file as
  // it is then. A file that does not open now keeps its copy; one that opens and proves unreadable for good
  // closes, and its reads fail. Waits for the cursors of other threads on the files' connections.
  void letCopiesGo();
  // Whether some connection reads a copy of its file.
  bool readsCopies() const;

  bool hadFacesFile() const { return _hadFacesFile; }
  bool isCorrupt() const;
  // SQLite's result code of a trial read from each required file.
  int testDatabaseAccess() const;

  // ---- Connections and tables; null when the file or the table is not there

  std::shared_ptr<QdKDatabaseManager> databaseManager() const {
    return databaseManagerForName(kLibraryFileName);
  }
  std::shared_ptr<QdKDatabaseManager> propertyDatabaseManager() const {
    return databaseManagerForName(kPropertiesFileName);
  }
  std::shared_ptr<QdKDatabaseManager> imageProxyDatabaseManager() const {
    return databaseManagerForName(kImageProxiesFileName);
  }
  std::shared_ptr<QdKDatabaseManager> facesDatabaseManager() const {
    return databaseManagerForName(kFacesFileName);
  }
  // A further connection to a file that has one, checked as the first was, for a long read beside the
  // others. Its lock timeouts count as the first's. Null when the file has no connection, or when another
  // program keeps it locked. Throws when it does not open for any other reason: a read on the first
  // connection instead would hold that one's lock under everything that its rows lead to. A failure that may
  // pass is thrown as kPassingReadFailure.
  std::shared_ptr<QdKDatabaseManager> openReaderForName(std::string_view fileName) const;

  LXAlbumEntity* albumEntity() const;
  LXAlbumVersionEntity* albumVersionEntity() const;
  LXAttachmentEntity* attachmentEntity() const;
  LXCustomSortEntryEntity* customSortEntryEntity() const;
  LXFolderEntity* folderEntity() const;
  LXImageAdjustmentEntity* imageAdjustmentEntity() const;
  LXImageMaskEntity* imageMaskEntity() const;
  LXImportGroupEntity* importGroupEntity() const;
  LXKeywordEntity* keywordEntity() const;
  LXKeywordForVersionEntity* keywordForVersionEntity() const;
  LXMasterEntity* masterEntity() const;
  LXNoteEntity* noteEntity() const;
  LXPlaceForVersionEntity* placeForVersionEntity() const;
  LXPropertySetEntity* propertySetEntity() const;
  LXStackEntryEntity* stackEntryEntity() const;
  LXStackStateEntity* stackStateEntity() const;
  LXVaultEntity* vaultEntity() const;
  LXVersionEntity* versionEntity() const;
  LXVersionFaceContentEntity* versionFaceContentEntity() const;
  LXVolumeEntity* volumeEntity() const;

  LXImageProxyStateEntity* imageProxyStateEntity() const;
  TVImageProxyStateEntity* tvImageProxyStateEntity() const;

  LXExifNumberPropertyEntity* exifNumberPropertyEntity() const;
  LXExifStringPropertyEntity* exifStringPropertyEntity() const;
  LXIptcPropertyEntity* iptcPropertyEntity() const;
  LXOtherPropertyEntity* otherPropertyEntity() const;
  LXFacePropertyEntity* facePropertyEntity() const;
  LXStatisticEntity* statisticEntity() const;
  LXUniqueStringEntity* uniqueStringEntity() const;
  LXPlaceEntity* placeEntity() const;
  LXPlaceNameEntity* placeNameEntity() const;

  LXDetectedFaceBlobEntity* detectedFaceBlobEntity() const;
  LXDetectedFaceEntity* detectedFaceEntity() const;
  LXDetectedFaceExternalEntity* detectedFaceExternalEntity() const;
  LXFaceExternalEntity* faceExternalEntity() const;
  LXFaceFeatureEntity* faceFeatureEntity() const;
  LXFaceNameEntity* faceNameEntity() const;
  LXSimilarFacesEntity* similarFacesEntity() const;

  // No library has this table.
  LXKeywordForContainerEntity* keywordForContainerEntity() const { return nullptr; }

  // ---- Indexes and caches

  LXKeywordIndex* keywordIndex() const { return untilClosed(_keywordIndex); }
  LXRatingIndex* ratingIndex() const { return untilClosed(_ratingIndex); }
  LXVolumeCache* volumeCache() const { return untilClosed(_volumeCache); }
  LXFolderIdClosure* folderIdClosure() const { return untilClosed(_folderIdClosure); }
  LXManualAlbumIdClosure* manualAlbumIdClosure() const { return untilClosed(_manualAlbumIdClosure); }

  // Filled by those who use them; null unless the library is open.
  std::shared_ptr<QdRelationshipCache> versionIdsForMasterId() const;
  std::shared_ptr<QdRelationshipCache> keywordIdsForVersionId() const;
  std::shared_ptr<QdRelationshipCache> placeIdsForVersionId() const;

  // Null when the library has no root folder.
  std::shared_ptr<LXFolder> libraryFolder();
  // The same object for the same group; null for the empty uuid.
  std::shared_ptr<LXThumbnailGroup> thumbnailGroupObjectForGroup(std::string_view groupUuid);
  // The keys of the persons who have a name. Never null.
  std::shared_ptr<QdLockedRidList> namedFaceKeysCache();
  // Whether the table's file holds it, for a table that a library may lack, asked once for the open. A read
  // that fails answers true, and a ReadWatch sees it: the statements that need the table then fail as theirs.
  bool storesTable(std::string_view table);
  LXLastSearch& lastFaceNameLike() { return _lastFaceNameLike; }
  LXLastSearch& lastPlaceNameLike() { return _lastPlaceNameLike; }

  void flushAllCachedModels();
  void clearRecentChanges();
  void repairIndexes() override;

  // ---- Id sets

  // From the stored index; null when that has no such set.
  std::shared_ptr<const QdRidList> versionIdsInTrash() const;
  bool hasTrash();
  // The masters that are neither trashed nor missing, and are managed or on a volume that is online.
  QdRidList availableMasterIds();

  // Never null.
  std::shared_ptr<const QdRidList> recentVersionIds() const;
  void setRecentVersionIds(QdRidList ids);
  void saveRecentVersionIds();

  // ---- What the admin data says

  // The stored uuid, if the open was asked to replace it.
  const std::optional<std::string>& previousUuid() const { return _previousUuid; }
  // False when uuid() was made up at the open, because neither the admin data nor the version file holds one
  // or the open was asked for a new one: it then names no library that anything else knows.
  bool hasStoredUuid() const { return _hasStoredUuid; }
  // Whether the admin data's read of the uuid failed where the version file keeps none either: whether the
  // library has one cannot be told then.
  bool uuidIsUnknown() const { return _uuidIsUnknown; }

  bool isTavrinLibrary() const { return _isTavrinLibrary; }
  void cacheIsTavrinLibrary(bool isTavrinLibrary) { _isTavrinLibrary = isTavrinLibrary; }
  void loadIsTavrinLibrary();

  // This program's name, unless the library records one.
  std::string applicationIdentifier() const { return _applicationIdentifier.copy(); }
  void cacheApplicationIdentifier(std::string identifier) {
    _applicationIdentifier.replace(std::move(identifier));
  }
  void loadApplicationIdentifier();

  bool wasTouchedByApplication(std::string_view identifier) const;
  void markedTouchedByApplication(std::string_view identifier);
  bool wasTouchedByCurrentApplication() const { return wasTouchedByApplication(applicationIdentifier()); }
  void markedTouchedByCurrentApplication() { markedTouchedByApplication(applicationIdentifier()); }

  // ---- Deferred work. Containers enter these sets themselves.

  QdLockedSet<std::shared_ptr<LXAlbum>>& albumsNeedingRecount() { return _albumsNeedingRecount; }
  QdLockedSet<std::shared_ptr<LXFolder>>& foldersNeedingRecount() { return _foldersNeedingRecount; }
  QdLockedSet<std::shared_ptr<LXAlbum>>& albumsNeedViewStorageSave() { return _albumsNeedViewStorageSave; }

  // Recounts the waiting containers: at once, or on the background queue when called on the main thread.
  void processShortDelayTasks() override;
  void storeViewStorageDictionaries();
  void willSaveDatabase() override;
  void autoSaveDatabase();

  // Matches the volumes, once, as soon as the shared LXDatabaseComponent says that its task view has started:
  // at once, or on the background queue when called on the main thread. Asking makes that registry.
  void beginStartupTasksWithReason(std::string reason);

  // ---- The file system

  // Best effort.
  static void excludeFromStrataBackup(const std::string& path);
  static void includeInStrataBackup(const std::string& path);
  static bool isExcludedFromStrataBackup(const std::string& path);

  // Try to set and to clear a vault's immutable flag, and answer whether this is a vault.
  bool lockIfVault() const;
  bool unlockIfVault() const;

  // Writes a lock file into the directory, waiting up to a minute for its holder. Null if that was in vain.
  static std::shared_ptr<QdFSReservation> acquireFSReservationForPath(const std::string& directory);
  // On the folder of the SQLite files, until the close.
  void acquireFSReservation();

  // ---- Texts for panels

  static std::string stringForPanelStatusWaitingForFS_PID_lockedBy_path(bool isWaitingForFS,
                                                                        bool isWaitingForPID,
                                                                        std::string_view lockedBy,
                                                                        std::string_view path);
  // Empty for a code that is no stage of an upgrade.
  static std::string progressString(std::int32_t code);

  // ---- Inert: a library is never made, repaired or upgraded here.

  static constexpr std::int64_t databaseCategory() { return std::numeric_limits<std::int64_t>::max(); }
  static std::optional<std::string> descriptionOfTimeInterval(double /*seconds*/) { return std::nullopt; }
  static bool requiredDatabaseFilesExist() { return true; }
  static void ensureDatabaseDirectoriesExist() {}
  static void removeDatabaseFileAtPath(std::string_view /*path*/) {}
  static void createSymLinksFilesForLibraryPath(std::string_view /*path*/) {}
  static void removeStaleLockFilesAtPath(std::string_view /*path*/) {}
  bool createDatabaseWithOptions(std::uint32_t /*options*/) { return false; }
  bool databaseDirectoryExists() const { return true; }
  void writeDataModelVersionWithVersionCount(bool /*includeCounts*/) {}
  void createLibraryInfoPlistFile() {}
  void updateLibraryInfoPlistFile() {}
  void testSomething() {}
  void runOnceStartupTasks() {}
  void recreateDamagedDatabaseFiles() {}
  void startFaceDetectionOfUndetectedMastersWithReason(std::string_view /*reason*/) {}
  void _createUpgradeProgressPanel() {}
  void _removeUpgradeProgressPanel() {}
  void showUpgradeProgress(std::int32_t /*code*/, double /*fraction*/ = 0) {}

 private:
  template <class Part>
  Part* untilClosed(const std::shared_ptr<Part>& part) const {
    return _hasClosed ? nullptr : part.get();
  }

  void createIndexes();
  // False when the versions cannot be known: their stored sets and their rows could not be read.
  bool loadIndexes();
  void dropCaches();

  bool createEntities();
  // For a file whose reads are held, the readers that the scans of a load use at once, kept ready.
  void openReadersAhead();
  // Begins the held reads of all connections in one moment, and takes the copies in it: again while a file
  // changed meanwhile, a few times at most. False when a file changed at every try. A read that some
  // connection could not hold, or a copy that could not be had, answers true, and the files are read as they
  // are: readsOneMoment() is false then. `way` was made before the first file opened.
  bool readInOneMoment(files::FileChanges& way);
  // Reads each file that is not held from its copy, where its connection to the copy opens. Answers how many.
  std::size_t readFromCopies(const FixedRead::Images& images);
  // Reads each held file from a copy taken in its held read, which ends, with the readers kept for its scans.
  // Answers the paths of the files that are still held.
  std::vector<std::string> readHeldFilesFromCopies();
  // From now on the library does not read one moment.
  void leaveTheMoment() const { _readsOneMoment = false; }
  // Ends the held reads as soon as a checkpoint waits for them, or copies the files in them first.
  void watchForCheckpoints();
  void letHeldReadsGo();
  // From a lent reader's deleter, and so it throws nothing: a reader that cannot be kept closes.
  void giveBackReader(const std::string& fileName, std::shared_ptr<QdKDatabaseManager> reader) const;
  void registerTables();
  void loadUuid();

  std::optional<OpenFailure> _openFailure;
  FixedRead _fixedRead;
  // The idle readers of files whose reads are held, by file name; none once the reads have ended.
  mutable std::mutex _readersLock;
  mutable std::map<std::string, std::vector<std::shared_ptr<QdKDatabaseManager>>, std::less<>> _idleReaders;
  mutable bool _keepsReaders = false;
  // Of the files whose reads were held in one moment.
  Guarded<std::vector<std::string>> _heldPaths;
  std::optional<Looker> _checkpointWatch;
  mutable std::atomic<bool> _sawACheckpointWait = false;
  std::atomic<bool> _copiesForCheckpoints = false;
  // Set once, by readInOneMoment(); cleared by leaveTheMoment().
  mutable std::atomic<bool> _readsOneMoment = false;
  std::atomic<bool> _readsAreSettled = false;
  std::optional<std::string> _previousUuid;
  bool _hasStoredUuid = false;
  bool _uuidIsUnknown = false;
  Guarded<std::string> _applicationIdentifier;
  std::atomic<bool> _isTavrinLibrary = false;
  bool _hadFacesFile = false;
  std::atomic<bool> _startupTasksBegan = false;

  std::mutex _closeLock;
  std::atomic<bool> _hasClosed = false;

  std::shared_ptr<LXKeywordIndex> _keywordIndex;
  std::shared_ptr<LXRatingIndex> _ratingIndex;
  std::shared_ptr<LXVolumeCache> _volumeCache;
  std::shared_ptr<LXFolderIdClosure> _folderIdClosure;
  std::shared_ptr<LXManualAlbumIdClosure> _manualAlbumIdClosure;

  Guarded<std::shared_ptr<LXFolder>> _libraryFolder;
  QdLockedDictionary<std::string, std::shared_ptr<LXThumbnailGroup>> _thumbnailGroups;
  Guarded<std::shared_ptr<QdLockedRidList>> _namedFaceKeys;
  QdLockedDictionary<std::string, bool> _storedTables;
  Cached<QdRidList> _recentVersionIds;
  LXLastSearch _lastFaceNameLike;
  LXLastSearch _lastPlaceNameLike;

  QdLockedSet<std::shared_ptr<LXAlbum>> _albumsNeedingRecount;
  QdLockedSet<std::shared_ptr<LXFolder>> _foldersNeedingRecount;
  QdLockedSet<std::shared_ptr<LXAlbum>> _albumsNeedViewStorageSave;
};

}  // namespace ombrel::CV2012
