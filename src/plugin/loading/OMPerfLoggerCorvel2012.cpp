/*
 * Reports the phase times that one load has gathered, writing each as a number to the host's
 * instrument under a label made of the plug-in's class name and the phase.
 */
#include "plugin/loading/OMPerfLoggerCorvel2012.h"

#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "host/QORAPMRContext.h"
#include "plugin/Plugin.h"

namespace ombrel::plugin {

void OMPerfLoggerCorvel2012::dumpTimes() const {
  // Each atomic is read on its own, so the table is no snapshot of one moment: a phase that is
  // still being recorded appears without its latest addition.
  const std::pair<std::string_view, double> phases[] = {
      {"loadAlbumDataXML", _loadAlbumDataXMLTime},
      {"openDatabase", _openDatabaseTime},
      {"loadMasterImageList", _loadMasterImageListTime},
      {"versionIdsPassingFilter", _versionIdsPassingFilterTime},
      {"previewPathLookup", _previewPathLookupTime},
      {"captionLookup", _captionLookupTime},
      {"getRidIndexes", _getRidIndexesTime},
      {"keywordPrefetch", _keywordPrefetchTime},
      {"setupVersionIterator", _setupVersionIteratorTime},
      {"projectDatePrefetch", _projectDatePrefetchTime},
      {"versionIteration", _versionIterationTime},
      {"masterAutoreleasePool", _masterAutoreleasePoolTime},
      {"mediaObjectsForAlbum", _mediaObjectsForAlbumTime},
      {"mediaObjectsForFolder", _mediaObjectsForFolderTime},
      {"addPasteboardAttributes", _addPasteboardAttributesTime},
      {"childGroupsForFolder", _childGroupsForFolderTime},
      {"places", _placesTime},
      {"faces", _facesTime},
      {"closeDatabase", _closeDatabaseTime},
      {"rootGroup", _rootGroupTime},
  };
  // A phase that was never recorded is written too, as 0, so a dump has the same rows whatever the
  // load did.
  for (const auto& [phase, seconds] : phases) {
    hostInstrument().qorapmrInstrument_logDouble(fmt::format("{} {} time", kPluginClassName, phase),
                                                 kPhaseTimeDetail, seconds);
  }
}

}  // namespace ombrel::plugin
