/*
 * Rebuilds the side tables that hold, for a value of a column, the encoded set of ids of the rows
 * with that value. reindex() opens the three database files in turn and works from what is stored
 * in them, so the rows must be written first. What a file lacks is found with hasColumn() and
 * passed over, which lets the same lists serve libraries of different minor versions. The library
 * file also gets a few sets of versions defined by conditions. encodedIdSet() is the packed form
 * they all share, and other row writers use it too.
 */
#include <algorithm>
#include <array>
#include <map>

#include <fmt/core.h>

#include "platform/text/Strings.h"
#include "sample/Writer.h"
#include "sample/internal/Schema.h"
#include "sample/internal/Sqlite.h"

namespace ombrel::sample {
namespace {

constexpr Id kIdsPerPage = 1024;
constexpr Id kIdsPerWord = 32;

// For each value of each column, the ids of the rows that have it.
struct ColumnIndexes {
  std::string_view file;
  std::string_view table;
  std::string_view sideTable;
  std::string_view idColumn;
  std::string_view columns;
};

// Each entry names the file, the table, its side table, the column that supplies the ids and the
// columns to index. The three property tables supply searchStringId instead of a row's own id, so
// their sets tell which lower-case texts occur under a key.
constexpr ColumnIndexes kColumnIndexes[] = {
    {kLibraryFile, "LXVersion", "LXVersion_RidIndexes", "modelId",
     "projectUuid isHidden isFlagged isOriginal hasNotes isInTrash showInLibrary faceDetectionIsFromPreview"},
    {kLibraryFile, "LXMaster", "LXMaster_RidIndexes", "modelId",
     "projectUuid fileVolumeUuid type subtype faceDetectionState fileIsReference isExternallyEditable "
     "isTrulyRaw isMissing hasAttachments hasNotes hasFocusPoints isInTrash"},
    {kLibraryFile, "LXAlbum", "LXAlbum_RidIndexes", "modelId",
     "albumType albumSubclass isFavorite isInTrash isHidden"},
    {kLibraryFile, "LXAlbumVersion", "LXAlbumVersion_RidIndexes", "versionId", "albumId"},
    {kLibraryFile, "LXFolder", "LXFolder_RidIndexes", "modelId", "folderType"},
    {kImageProxiesFile, "LXImageProxyState", "LXImageProxyState_RidIndexes", "versionId",
     "thumbnailsCurrent miniThumbnailsCurrent tinyThumbnailsCurrent fullSizePreviewUpToDate "
     "thumbnailRendered previewRendered"},
    {kImageProxiesFile, "TVImageProxyState", "TVImageProxyState_RidIndexes", "versionId",
     "thumbnailsCurrent thumbnailRendered"},
    {kPropertiesFile, "LXExifStringProperty", "LXExif_RidIndexes", "searchStringId", "propertyKey"},
    {kPropertiesFile, "LXIptcProperty", "LXIptc_RidIndexes", "searchStringId", "propertyKey"},
    {kPropertiesFile, "LXOtherProperty", "LXOther_RidIndexes", "searchStringId", "propertyKey"},
};

// Sets of the versions that are not originals. Early libraries keep them in the admin data.
struct VersionSet {
  std::string_view indexName;
  std::string_view value;
  std::string_view adminName;
  std::string_view condition;
};

// The rating sets overlap: a version rated 3 is in "all" and in ">=0" to ">=3". The last condition
// uses "is not" because a NULL masterUuid then counts as not blank; with != such a version would
// be in neither set. That set has no admin name and is left out where the sets go to the admin
// data.
constexpr VersionSet kVersionSets[] = {
    {"mainRating", "all", "allVersionIds", "1"},
    {"mainRating", ">=0", "rl0OrMore", "mainRating >= 0"},
    {"mainRating", ">=1", "rl1OrMore", "mainRating >= 1"},
    {"mainRating", ">=2", "rl2OrMore", "mainRating >= 2"},
    {"mainRating", ">=3", "rl3OrMore", "mainRating >= 3"},
    {"mainRating", ">=4", "rl4OrMore", "mainRating >= 4"},
    {"mainRating", "=5", "rl5OrMore", "mainRating >= 5"},
    {"blankMasterVersions", "1", "blankVersionIds", "masterUuid is 'blankMaster'"},
    {"blankMasterVersions", "0", "", "masterUuid is not 'blankMaster'"},
};

void appendVarint(Bytes& bytes, std::uint64_t number) {
  // Seven bits go into each byte, the lowest first, and the high bit says that more follow: 300
  // becomes 172, 2.
  for (; number >= 0x80; number >>= 7) bytes.push_back(static_cast<std::uint8_t>(number | 0x80));
  bytes.push_back(static_cast<std::uint8_t>(number));
}

bool hasColumn(Connection& file, std::string_view table, std::string_view column) {
  bool found = false;
  Statement(file, fmt::format("select 1 from pragma_table_info('{}') where name = '{}'", table, column))
      .forEachRow([&found](const Array&) { found = true; });
  return found;
}

void storeSet(Connection& file, std::string_view sideTable, const Array& nameValueAndIds) {
  Statement(file,
            fmt::format("insert or replace into {} (indexName, value, ridIndex) values (?, ?, ?)", sideTable))
      .run(nameValueAndIds);
}

void indexColumn(Connection& file, const ColumnIndexes& indexes, std::string_view column) {
  std::map<Value, std::vector<Id>> idsByValue;
  Statement(file, fmt::format("select {0}, {1} from {2} where {1} is not null", column, indexes.idColumn,
                              indexes.table))
      .forEachRow(
          [&](const Array& row) { idsByValue[row[0]].push_back(static_cast<Id>(row[1].integerValue())); });

  // Clears values that no row has any more. The delete is limited to this index name, because a
  // side table holds other rows too, such as the closures in LXFolder_RidIndexes, that are not
  // rebuilt here.
  file.execute(fmt::format("delete from {} where indexName = '{}'", indexes.sideTable, column));
  for (auto& [value, ids] : idsByValue) {
    storeSet(file, indexes.sideTable,
             {column, value.isNull() ? "<*null*>" : value.description(), encodedIdSet(std::move(ids))});
  }
}

void indexVersionSets(Connection& file) {
  // The album memberships got their side table in the same version in which these sets moved to theirs.
  const bool inSideTable = hasColumn(file, "LXAlbumVersion_RidIndexes", "ridIndex");
  for (const VersionSet& set : kVersionSets) {
    std::vector<Id> ids;
    Statement(file, fmt::format("select modelId from LXVersion where isOriginal = 0 and {}", set.condition))
        .forEachRow([&ids](const Array& row) { ids.push_back(static_cast<Id>(row[0].integerValue())); });
    if (inSideTable) {
      // An empty set is stored as well, so it replaces the set of an earlier run.
      storeSet(file, "LXVersion_RidIndexes", {set.indexName, set.value, encodedIdSet(std::move(ids))});
    } else if (!set.adminName.empty()) {
      Statement(file,
                "insert or replace into LXAdminData (propertyArea, propertyName, blobPropertyValue) "
                "values ('database', ?, ?)")
          .run(Array{set.adminName, encodedIdSet(std::move(ids))});
    }
  }
}

}  // namespace

Bytes encodedIdSet(std::vector<Id> ids) {
  // Duplicates have to go before the counting: the bits would hide them, but both counts would be
  // too high.
  std::ranges::sort(ids);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::map<Id, std::pair<Id, std::array<std::uint32_t, kIdsPerPage / kIdsPerWord>>> pages;
  for (const Id id : ids) {
    auto& [count, words] = pages[id - id % kIdsPerPage];
    ++count;
    // Id 1030 belongs to the page that starts at 1024; the rest, 6, sets bit 6 of word 0.
    words.at(id % kIdsPerPage / kIdsPerWord) |= 1U << id % kIdsPerWord;
  }

  // The ids 3 and 5 give 1, 2, 1 (a leading 1, two ids, one page), then 0 and 2 for the page's
  // start and count, then its 32 words: 41, as bits 3 and 5 make 40, and 31 times 1. An empty list
  // gives 1, 0, 0.
  Bytes bytes = {1};
  appendVarint(bytes, ids.size());
  appendVarint(bytes, pages.size());
  for (const auto& [start, page] : pages) {
    appendVarint(bytes, start);
    appendVarint(bytes, page.first);
    // The count of 1024 already says that every bit is set, so the words are left out.
    if (page.first == kIdsPerPage) continue;
    // The sum wraps in 32 bits: an empty word is written as 1 and a full one as 0, and different
    // words stay different.
    for (const std::uint32_t word : page.second) appendVarint(bytes, word + 1U);
  }
  return bytes;
}

void reindex(const std::string& path) {
  for (const std::string_view fileName : {kLibraryFile, kImageProxiesFile, kPropertiesFile}) {
    Connection file(databaseFile(path, fileName));
    // Each file has its own transaction, with the write lock taken at the start. A failure in a
    // later file leaves the earlier ones already committed.
    file.execute("begin immediate");
    for (const ColumnIndexes& indexes : kColumnIndexes) {
      if (indexes.file != fileName || !hasColumn(file, indexes.sideTable, "ridIndex")) continue;
      for (const std::string_view column : strings::split(indexes.columns, " ")) {
        if (hasColumn(file, indexes.table, column)) indexColumn(file, indexes, column);
      }
    }
    if (fileName == kLibraryFile) indexVersionSets(file);
    file.execute("commit");
  }
}

}  // namespace ombrel::sample
