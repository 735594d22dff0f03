#pragma once

#include <map>
#include <optional>
#include <string>

#include "plugin/groups/TreeContext.h"

namespace ombrel::plugin {

// The user's own stream, then the shared streams that lie under the given account groups, each only where it
// has objects. Null when the stream is off or belongs to another library, and when there is nothing in it. A
// stream whose objects could not be read is read again; one that fails again stays, and its fetch and the
// folder's fail with its line for this load, and so does the folder's with `unreadStream`, the line of one
// whose settings could not be read. Raises when the host attaches the stream to a library and this library's
// uuid is not known.
OMMediaGroupRef tideFeedGroup(const TreeContext& tree,
                              const std::map<std::string, OMMediaGroupRef>& accountGroupsByID,
                              const std::optional<std::string>& unreadStream);

}  // namespace ombrel::plugin
