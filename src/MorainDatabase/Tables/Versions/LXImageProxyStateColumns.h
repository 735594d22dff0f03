/*
 * Holds the one list that ties each stored column of a proxy state to the members of
 * LXImageProxyState that take and give its value. The table entity passes the list to declare,
 * which makes it the place to change when a column is added. Each entry also carries its SQL type,
 * its indexes and, for later columns, the schema change that brought it. Because the function is
 * constexpr, the list can be examined while compiling.
 */
#pragma once

#include "MorainDatabase/Models/Proxy/LXImageProxyState.h"
#include "MorainDatabase/SchemaVersions.h"
#include "sqlaccess/table/Columns.h"

namespace ombrel::CV2012 {

// The columns of LXImageProxyState in their stored order, each with the schema minor version from which it
// exists. LXImageProxyStateEntity declares them; a scan of the table checks the columns it reads against them
// at compile time.
constexpr Columns<LXImageProxyState> proxyStateColumns() {
  using State = LXImageProxyState;
  // Brought the path, rotation, height and width of the thumbnail. Its file size came with a
  // schema change of its own.
  constexpr auto kThumbnail = kSchemaChange_LXImageProxyStateThumbnailRotation;
  // Brought rotation, height and width for the mini and tiny thumbnails, but just the rotation for
  // the micro one.
  constexpr auto kSmallSizes = kSchemaChange_LXImageProxyStateMiniAndTinyRotation;
  // Brought the path and file size of the mini thumbnail, apart from its dimensions, so a schema
  // may have the one group without the other.
  constexpr auto kMiniFile = kSchemaChange_LXImageProxyStateMiniPathAndFilesize;
  // Brought the two flags for mini and tiny thumbnails. LXImageProxyStateEntity tests the same
  // schema change before it registers the memory filter that names these columns, so the two must
  // stay in step.
  constexpr auto kSmallCurrent = kSchemaChange_LXImageProxyStateThumbnailsCurrentTinyAndMini;
  // The order is the stored order, not the order in which columns were added. A schema without the
  // mini and tiny flags has fullSizePreviewUpToDate as its fifth column, and one with them has it
  // as the seventh. A column with a single member, such as previewJpegHeight, names no reader
  // here. The four path columns are marked unshared, while versionUuid is not. Columns marked
  // ridIndexed belong to the row-id indexes that the entity attaches with versionId as their id;
  // previewRendered has such an index but no ordinary one.
  return {
      column("modelId", kIntegerPrimaryKey),
      column<&State::cacheVersionUuid, &State::versionUuid>("versionUuid", kVarchar).indexed(),
      column<&State::cacheVersionId, &State::versionId>("versionId", kIntegerAsNumber).indexed(),
      column<&State::cacheThumbnailsCurrent, &State::thumbnailsCurrent>("thumbnailsCurrent", kBool)
          .indexed()
          .ridIndexed(),
      column<&State::cacheMiniThumbnailsCurrent, &State::miniThumbnailsCurrent>("miniThumbnailsCurrent",
                                                                                kBool)
          .indexed()
          .ridIndexed()
          .since(kSmallCurrent),
      column<&State::cacheTinyThumbnailsCurrent, &State::tinyThumbnailsCurrent>("tinyThumbnailsCurrent",
                                                                                kBool)
          .indexed()
          .ridIndexed()
          .since(kSmallCurrent),
      column<&State::cacheFullSizePreviewUpToDate, &State::fullSizePreviewUpToDate>("fullSizePreviewUpToDate",
                                                                                    kBool)
          .indexed()
          .ridIndexed(),
      column<&State::cacheThumbnailCacheIndex>("thumbnailCacheIndex", kInteger),
      column<&State::cacheThumbnailRendered, &State::thumbnailRendered>("thumbnailRendered", kInteger)
          .indexed()
          .ridIndexed(),
      column<&State::cachePreviewRendered, &State::previewRendered>("previewRendered", kInteger).ridIndexed(),
      column<&State::cachePreviewJpegHeight>("previewJpegHeight", kIntegerAsNumber),
      column<&State::cachePreviewJpegWidth>("previewJpegWidth", kIntegerAsNumber),
      column<&State::cachePreviewJpegRotation>("previewJpegRotation", kInteger),
      column<&State::cachePreviewToMasterRotation>("previewToMasterRotation", kInteger)
          .since(kSchemaChange_TavrinColumns),
      column<&State::cacheFullSizePreviewPath, &State::fullSizePreviewPath>("fullSizePreviewPath", kVarchar)
          .unshared(),
      column<&State::cacheFullSizePreviewChangeDate>("fullSizePreviewChangeDate", kTimestamp),
      column<&State::cacheThumbnailPath, &State::thumbnailPath>("thumbnailPath", kVarchar)
          .unshared()
          .since(kThumbnail),
      column<&State::cacheThumbnailRotation>("thumbnailRotation", kInteger).since(kThumbnail),
      column<&State::cacheThumbnailHeight>("thumbnailHeight", kIntegerAsNumber).since(kThumbnail),
      column<&State::cacheThumbnailWidth>("thumbnailWidth", kIntegerAsNumber).since(kThumbnail),
      column<&State::cacheThumbnailFilesize>("thumbnailFilesize", kIntegerAsNumber)
          .since(kSchemaChange_LXImageProxyStateThumbnailFilesize),
      column<&State::cachePreviewFilesize>("previewFilesize", kIntegerAsNumber)
          .since(kSchemaChange_TVImageProxyStateTable),
      column<&State::cacheMiniThumbnailRotation>("miniThumbnailRotation", kInteger).since(kSmallSizes),
      column<&State::cacheMiniThumbnailHeight>("miniThumbnailHeight", kIntegerAsNumber).since(kSmallSizes),
      column<&State::cacheMiniThumbnailWidth>("miniThumbnailWidth", kIntegerAsNumber).since(kSmallSizes),
      column<&State::cacheTinyThumbnailRotation>("tinyThumbnailRotation", kInteger).since(kSmallSizes),
      column<&State::cacheTinyThumbnailHeight>("tinyThumbnailHeight", kIntegerAsNumber).since(kSmallSizes),
      column<&State::cacheTinyThumbnailWidth>("tinyThumbnailWidth", kIntegerAsNumber).since(kSmallSizes),
      column<&State::cacheMicroThumbnailRotation>("microThumbnailRotation", kInteger).since(kSmallSizes),
      column<&State::cacheMiniThumbnailPath, &State::miniThumbnailPath>("miniThumbnailPath", kVarchar)
          .unshared()
          .since(kMiniFile),
      column<&State::cacheMiniThumbnailFilesize>("miniThumbnailFilesize", kIntegerAsNumber).since(kMiniFile),
      column<&State::cacheFaceTilePath, &State::faceTilePath>("faceTilePath", kVarchar)
          .unshared()
          .since(kSchemaChange_LXImageProxyStateFaceTilePath),
  };
}

}  // namespace ombrel::CV2012
