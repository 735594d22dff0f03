#pragma once

#include <optional>

#include "host/OMMediaManager.h"

// Groups on the pasteboard: their attributes, and the source properties of all their objects.
namespace ombrel::plugin {

// Waits for the fetches of the groups. None when one of them did not give all of its objects: an album that
// holds fewer pictures, or none, would pass for what it holds.
std::optional<Dictionary> dictionaryWithAlbums(const OMMediaGroups& groups);

// Which objects a rebuilt folder gathers from the groups below it.
enum class FolderContents { kOfProjects, kOfAllGroups };

// The dictionary is outside input. A value of the wrong kind counts as absent, and a group does not become
// its parent's child where that would close a circle or nest beyond reason.
OMMediaGroups albumsInDictionary(OMMediaManager& host, const Value& dictionary,
                                 FolderContents folderContents);

}  // namespace ombrel::plugin
