/*
 * Finds, gathers and sorts groups and their objects by walking down the child groups. Some walks
 * wait for each fetch and others take what is present, and fetchedObjects() is the one that tells
 * an empty group from an unread one. The walks keep no state between calls: result lists and the
 * set of groups seen belong to the caller. Only the sorting functions write an order back.
 */
#include "plugin/groups/GroupWalks.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <fmt/format.h>

namespace ombrel::plugin {
namespace {

void append(OMMediaObjects& objects, OMMediaObjects more) {
  objects.insert(objects.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

OMMediaGroupRef firstGroupOfType(const OMMediaGroups& groups, std::string_view typeIdentifier) {
  // Looks at the given list alone and does not go down into children.
  const auto found = std::ranges::find(groups, typeIdentifier, &OMMediaGroup::typeIdentifier);
  return found != groups.end() ? *found : nullptr;
}

FetchedObjects fetchedObjects(OMMediaGroup& group, bool wait) {
  // With `wait`, the fetch has to end before isLoaded() is asked, because that answer decides
  // between objects and failure.
  OMMediaObjects objects = wait ? group.mediaObjects() : presentMediaObjects(group);
  if (group.isLoaded()) return {.objects = std::move(objects)};
  const auto provider = group.mediaObjectsProvider();
  std::string failure = provider ? provider->fetchFailure() : std::string();
  // Used when there is no provider or it gives no reason, so a failure always has a text, such as
  // "42: the objects were not read" for group 42.
  if (failure.empty()) failure = fmt::format("{}: the objects were not read", group.groupID());
  return {.failure = std::move(failure)};
}

FetchedObjects mediaObjectsOfChildren(const OMMediaGroup& group) {
  FetchedObjects all;
  for (const auto& child : group.childGroups()) {
    FetchedObjects own = fetchedObjects(*child, true);
    // The first failure ends the walk, and the objects gathered so far are dropped, so no partial
    // list gets out.
    if (own.failure) return own;
    append(all.objects, std::move(own.objects));
  }
  return all;
}

void obtainMediaObjectsForChildren_inArray_async(const OMMediaGroup& group, OMMediaObjects* objects,
                                                 bool async) {
  for (const auto& child : group.childGroups()) {
    // A loaded group that has children is still entered, since those below it may not be loaded.
    if (!objects && child->isLoaded() && !child->hasChildGroups()) continue;  // Nothing left to start.
    obtainMediaObjectsForChildren_inArray_async(*child, objects, async);
    // Called even when there is no list to fill, because asking is what starts the fetch.
    OMMediaObjects own = async ? presentMediaObjects(*child) : child->mediaObjects();
    if (objects) append(*objects, std::move(own));
  }
}

void _recursiveForMediaGroup_objsSet_groupsSet_groupsArray(const OMMediaGroupRef& group,
                                                           OMMediaObjects* objects,
                                                           std::unordered_set<const OMMediaGroup*>& seen,
                                                           OMMediaGroups& list) {
  // A group reached by a second path is neither listed nor entered again. A caller that passes the
  // same set for several roots gets each group once across all of them.
  if (!seen.insert(group.get()).second) return;
  list.push_back(group);
  if (group->typeIdentifier() != OMCorvelAllProjectsTypeIdentifier) {
    for (const auto& child : group->childGroups()) {
      _recursiveForMediaGroup_objsSet_groupsSet_groupsArray(child, objects, seen, list);
    }
  }
  // Added after the children's objects, so the two results differ in order: a root R with children
  // A and B gives the groups R, A, B but the objects of A, B, R. All Projects still adds its own
  // objects.
  if (objects) append(*objects, presentMediaObjects(*group));
}

void sortMediaObjects(OMMediaObjects& objects, std::span<const SortDescriptor> descriptors) {
  sortUsingDescriptors(objects, descriptors, [](const OMMediaObjectRef& object, const SortDescriptor& by) {
    return by.key == kNameSortKey ? Value(object->name()) : object->sourceProperty(by.key);
  });
}

void sortGroups(OMMediaGroups& groups, std::span<const SortDescriptor> descriptors) {
  sortUsingDescriptors(groups, descriptors,
                       [](const OMMediaGroupRef& group, const SortDescriptor& by) -> Value {
                         if (by.key == kNameSortKey) return group->name();
                         if (by.key == kTypeSortKey) return group->typeIdentifier();
                         return group->attributeForKey(by.key);
                       });
}

void recursiveSortChildGroupsAndMediaObjectsOfGroup_usingDescriptors(
    OMMediaGroup& group, std::span<const SortDescriptor> descriptors) {
  // An empty list is not written back, since for a group whose fetch is still running it would
  // stand in for objects yet to come.
  if (OMMediaObjects objects = presentMediaObjects(group); !objects.empty()) {
    sortMediaObjects(objects, descriptors);
    group.setMediaObjects(std::move(objects));
  }
  // The copy refers to the same groups, so the recursion sorts them in place, and only the new
  // order of the children has to be set at the end.
  OMMediaGroups children = group.childGroups();
  sortGroups(children, descriptors);
  for (const auto& child : children) {
    recursiveSortChildGroupsAndMediaObjectsOfGroup_usingDescriptors(*child, descriptors);
  }
  group.setChildGroups(std::move(children));
}

}  // namespace ombrel::plugin
