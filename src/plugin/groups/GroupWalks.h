#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>

#include "host/OMMediaGroup.h"
#include "platform/values/Sorting.h"

// Walks over groups that need no library.
namespace ombrel::plugin {

// Null when there is none.
OMMediaGroupRef firstGroupOfType(const OMMediaGroups& groups, std::string_view typeIdentifier);

// The attribute of a group whose objects could not be known, with the one line that says why: its fetch fails
// with that line.
inline constexpr std::string_view kUnreadGroupReasonKey = "OMCorvelUnreadGroupReason";

// What the group holds now, without waiting for a fetch (which it starts). Empty also when its fetch failed:
// for a group that shows what others hold, take fetchedObjects().
inline OMMediaObjects presentMediaObjects(OMMediaGroup& group) {
  return group.mediaObjectsAsync().value_or(OMMediaObjects());
}

// Objects of groups that a group is made of, or the line of the first of them that did not get all of its
// own: an empty or partial list would pass for the answer.
struct FetchedObjects {
  OMMediaObjects objects;
  std::optional<std::string> failure;
};
// Of one group, once its fetch has ended; `wait` waits for it, else a fetch that has not ended counts as one
// that failed.
FetchedObjects fetchedObjects(OMMediaGroup& group, bool wait);
// In child order, repeats included. Waits for their fetches.
FetchedObjects mediaObjectsOfChildren(const OMMediaGroup& group);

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
