#pragma once

#include <span>
#include <string_view>
#include <unordered_set>

#include "host/OMMediaGroup.h"
#include "platform/values/Sorting.h"

// Walks over groups that need no library.
namespace ombrel::plugin {

// Null when there is none.
OMMediaGroupRef firstGroupOfType(const OMMediaGroups& groups, std::string_view typeIdentifier);

// What the group holds now, without waiting for a fetch (which it starts).
inline OMMediaObjects presentMediaObjects(OMMediaGroup& group) {
  return group.mediaObjectsAsync().value_or(OMMediaObjects());
}
// In child order, repeats included. Waits for their fetches.
OMMediaObjects mediaObjectsOfChildren(const OMMediaGroup& group);

// Asks every group below this one for its objects, children before their parent. `objects` may be null.
void obtainMediaObjectsForChildren_inArray_async(const OMMediaGroup& group, OMMediaObjects* objects,
                                                 bool async);

// Lists the group and those below it, each once and parents first, without entering All Projects. `objects`
// may be null.
void _recursiveForMediaGroup_objsSet_groupsSet_groupsArray(const OMMediaGroupRef& group,
                                                           OMMediaObjects* objects,
                                                           std::unordered_set<const OMMediaGroup*>& seen,
                                                           OMMediaGroups& list);

// A descriptor's key is one of these, or else that of an object's source property or a group's attribute.
inline constexpr std::string_view kNameSortKey = "name";
inline constexpr std::string_view kTypeSortKey = "typeIdentifier";

void sortMediaObjects(OMMediaObjects& objects, std::span<const SortDescriptor> descriptors);
void sortGroups(OMMediaGroups& groups, std::span<const SortDescriptor> descriptors);
void recursiveSortChildGroupsAndMediaObjectsOfGroup_usingDescriptors(
    OMMediaGroup& group, std::span<const SortDescriptor> descriptors);

}  // namespace ombrel::plugin
