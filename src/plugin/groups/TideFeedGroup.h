#pragma once

#include <map>
#include <optional>
#include <string>

#include "plugin/groups/TreeContext.h"

namespace ombrel::plugin {

// The user's own stream, then the shared streams that lie under the given account groups. Null when the
// stream is off or belongs to another library, and when there is nothing in it. An own stream that cannot be
// read is left to its group's fetch, which fails as any album's does; a shared stream whose objects could not
// be read, or `unreadStream`, the line of one whose settings could not, makes the folder's fetch fail. Raises
// when the host attaches the stream to a library and this library's uuid is not known.
OMMediaGroupRef tideFeedGroup(const TreeContext& tree,
                              const std::map<std::string, OMMediaGroupRef>& accountGroupsByID,
                              const std::optional<std::string>& unreadStream);

}  // namespace ombrel::plugin
