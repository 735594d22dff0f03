/*
 * Turns one row of the version table into a VersionRow, resolving the master, media type, project
 * and resolution that the row only points to. read filters the row by the wanted ids, has
 * readWhole build it, and decides what an exception means: two kinds go on to the caller, while
 * another costs just this version and a line in the log. The reader keeps interned names and one
 * Resolution per distinct size from row to row, so equal values are shared between versions.
 * Column positions come at compile time from kVersionScan, the list that the select is made from.
 */
#include "plugin/catalogue/VersionReader.h"

#include <iterator>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "MorainDatabase/LXDatabase.h"
#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"
#include "MorainDatabase/Tables/Versions/LXVersionColumns.h"
#include "platform/Exception.h"
#include "platform/text/Strings.h"
#include "platform/values/Saturate.h"
#include "plugin/catalogue/Scan.h"
#include "plugin/loading/LibraryLocation.h"

// An initialiser here that leaves out a field of VersionFields, or of the structs that carry them, does not
// build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"

namespace ombrel::plugin {
namespace {

// Positions in VersionReader::kSql.
constexpr int kId = kVersionScan["modelId"];
constexpr int kUuid = kVersionScan["uuid"];
constexpr int kName = kVersionScan["name"];
constexpr int kFileName = kVersionScan["fileName"];
constexpr int kStackUuid = kVersionScan["stackUuid"];
constexpr int kImageDate = kVersionScan["imageDate"];
constexpr int kLatitude = kVersionScan["exifLatitude"];
constexpr int kLongitude = kVersionScan["exifLongitude"];
constexpr int kIsFlagged = kVersionScan["isFlagged"];
constexpr int kRating = kVersionScan["mainRating"];
constexpr int kShowInLibrary = kVersionScan["showInLibrary"];
constexpr int kMasterId = kVersionScan["masterId"];
constexpr int kMasterUuid = kVersionScan["masterUuid"];
constexpr int kProjectUuid = kVersionScan["projectUuid"];
constexpr int kWidth = kVersionScan["processedWidth"];
constexpr int kHeight = kVersionScan["processedHeight"];
constexpr int kEditState = kVersionScan["editState"];

static_assert(kVersionScan.existsFrom(kOldestLoadableMinorVersion, versionColumns()),
              "every column that the catalogue scans must exist in every library that it loads");

constexpr std::int64_t kEditedState = 2;

std::shared_ptr<LXImageProxyState> _proxyStateFromEntity_forVersionId(LXDatabase& database, Rid versionId) {
  return LXImageProxyState::anyModelFromDatabase_where(&database, "versionId = ?", {versionId});
}

// All its columns, as the log shows them.
std::string valuesOf(const QdKResultSet& row) {
  std::string values = "{";
  for (int column = 0; column < row.columnCount(); ++column) {
    // The size is 1 only while the text holds just the opening brace, so the space goes before
    // every column but the first, as in {modelId = 7; uuid = (null);}.
    fmt::format_to(std::back_inserter(values), "{}{} = {};", values.size() == 1 ? "" : " ",
                   row.columnNameForIndex(column), row.textForColumnIndex(column).value_or("(null)"));
  }
  return values + "}";
}

}  // namespace

void logVersionLeftOut(const Exception& error, std::string_view versionData) {
  logLoadEvent(
      fmt::format("masterImageList: Caught exception: {}\nreason: {}\nuserInfo: (null)\ncallStackSymbols: "
                  "{}\nversionData: {}",
                  error.name(), error.reason(), fmt::join(error.callStackSymbols(), "\n"), versionData));
}

std::optional<VersionRow> VersionReader::read(const QdKResultSet& row, const QdRidList& wanted) {
  // Comes first, so that an unwanted row costs no lookup and leaves no line in the log.
  if (!wanted.isSet(row.ridForColumnIndex(kId))) return std::nullopt;
  try {
    VersionRow version = readWhole(row);
    // readWhole turns a null uuid into an empty one, so this one test covers both.
    if (!version.uuid.empty()) return version;
  } catch (const Exception& error) {
    // A read that failed is the load's, not this version's.
    if (error.name() == kUnreadPartException || error.name() == LXDatabase::kPassingReadFailure) throw;
    logVersionLeftOut(error, valuesOf(row));
  }
  return std::nullopt;
}

// showInLibrary takes a null as 1, so only a stored 0 clears it. The row takes its own share of
// the pointer that resolutionOf returns by reference, and so does not depend on the reader's map
// for it.
VersionRow VersionReader::readWhole(const QdKResultSet& row) {
  // The id and the uuid of the master are used apart: the media type needs only the id, the lookup
  // of the master needs the uuid and takes the id along, and either may be null without stopping
  // the other.
  const auto masterId = idAt(row, kMasterId);
  const auto masterUuid = row.textForColumnIndex(kMasterUuid);
  return {
      .id = row.ridForColumnIndex(kId),
      .uuid = row.textForColumnIndex(kUuid).value_or(""),
      .name = internedTextAt(row, kName),
      .imageDate = row.dateForColumnIndex(kImageDate),
      .fields =
          {
              .fileName = internedTextAt(row, kFileName),
              .stackUuid = sharedTextAt(row, kStackUuid),
              .latitude = row.doubleNumberForColumnIndex(kLatitude),
              .longitude = row.doubleNumberForColumnIndex(kLongitude),
              .isFlagged = row.intNumberForColumnIndex(kIsFlagged),
              .rating = row.intNumberForColumnIndex(kRating),
              .showInLibrary = row.intNumberForColumnIndex(kShowInLibrary).value_or(1) != 0,
          },
      .mediaType = masterId ? mediaTypeOfMaster(*masterId) : std::nullopt,
      .master = masterUuid ? _tables.masters.rowForUuid(*masterUuid, masterId) : nullptr,
      .project = _projects.forProjectUuid(row.textForColumnIndex(kProjectUuid)),
      .resolution = resolutionOf(row),
  };
}

std::optional<Text> VersionReader::internedTextAt(const QdKResultSet& row, int column) {
  const auto text = row.textForColumnIndex(column);
  if (!text) return std::nullopt;
  // Keep this as one expression. The view may point into a temporary that shownText returned,
  // which lasts just until intern is done.
  return _names.intern(strings::isValidUtf8(*text) ? *text : std::string_view(shownText(*text)));
}

std::optional<OMMediaType> VersionReader::mediaTypeOfMaster(Rid masterId) const {
  // The first type whose set holds the master wins; a master that is in none of the sets has no
  // type.
  for (const auto& [type, masterIds] : _tables.masterIdsByType) {
    if (masterIds.isSet(masterId)) return type;
  }
  return std::nullopt;
}

// An edited version that lacks a size has that of its preview.
const std::shared_ptr<const Resolution>& VersionReader::resolutionOf(const QdKResultSet& row) {
  auto width = row.intNumberForColumnIndex(kWidth);
  auto height = row.intNumberForColumnIndex(kHeight);
  // The preview is asked for only when a side is missing and the version is edited, which spares
  // the other rows a query. An edited row without a size whose preview is 1024 by 683 gets 1024 by
  // 683; without a proxy it gets 0 by 0.
  if ((!width || !height) && row.longLongForColumnIndex(kEditState) == kEditedState) {
    const WholeReads reads(_database, kImageProxiesFileName, "LXImageProxyState");
    if (const auto proxy = _proxyStateFromEntity_forVersionId(_database, row.ridForColumnIndex(kId))) {
      width = width.value_or(saturatingCast<std::int64_t>(proxy->previewJpegWidth()));
      height = height.value_or(saturatingCast<std::int64_t>(proxy->previewJpegHeight()));
    }
    // Must come before the size is entered below: if this throws, no size built from an incomplete
    // read is remembered or returned.
    reads.check();
  }
  // Keyed by the pair of numbers, so a second version of 6000 by 4000 gets the pointer made for
  // the first, and the text is made once. The returned reference stays good as sizes are added,
  // because a std::map does not move its entries.
  const auto [known, isNew] = _resolutions.try_emplace({width.value_or(0), height.value_or(0)});
  if (isNew) {
    const Size size = {static_cast<double>(known->first.first), static_cast<double>(known->first.second)};
    known->second = std::make_shared<const Resolution>(Resolution{size, size.description()});
  }
  return known->second;
}

}  // namespace ombrel::plugin

#pragma GCC diagnostic pop
