/*
 * Holds the settings that a host gives its plug-in and answers each as a copy taken under one
 * mutex; of a workspace, script runner or path watcher it is the pointer that is copied. Two of
 * the setters also post a notification once the value is stored. The preferences combine a
 * property list on disk with overrides in memory, and nothing here writes that file.
 */
#include "host/OMHostSettings.h"

#include <algorithm>
#include <utility>

#include "host/OMInotifyPathWatcher.h"
#include "platform/UserDefaults.h"
#include "platform/files/FileUrl.h"
#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/threads/Notifications.h"
#include "platform/values/PropertyList.h"

namespace ombrel {
namespace {

// Links stay in the path as the user gave them, unless it climbs: ".." after a link only the disk can answer.
std::string absoluteFolder(std::string_view folder) {
  // With link pointing to /mnt/a/b, link/../Photos is /mnt/a/Photos on disk, which the text alone
  // can't tell. Whole components are compared, so a name such as "a..b" is no climb.
  const bool climbs = std::ranges::count(paths::components(folder), "..") > 0;
  return paths::normalized(paths::absolute(climbs ? files::resolvingSymlinks(folder) : std::string(folder)));
}

}  // namespace

std::string OMQuilloPrefsPath() {
  return paths::append(configurationDirectory(), paths::appendingExtension(OMQuilloPrefsDomainName, "plist"));
}

OMHostSettings::OMHostSettings() : _pathWatcher(std::make_shared<OMInotifyPathWatcher>()) {}

template <class T>
T OMHostSettings::read(const T& field) const {
  const std::scoped_lock lock(_mutex);
  return field;
}

template <class T>
void OMHostSettings::write(T& field, T value) {
  const std::scoped_lock lock(_mutex);
  // The swap leaves the old value in the parameter, which dies after the lock does, so the
  // destructor of a replaced watcher or workspace does not run under the mutex.
  std::swap(field, value);
}

Dictionary OMHostSettings::sharedPreferences() const {
  const Value stored = readPropertyList(OMQuilloPrefsPath()).value_or(Value());
  // When the read gives nothing, or something other than a dictionary, only the overrides remain.
  // The file is read anew at each call.
  Dictionary preferences = stored.asDictionary() ? *stored.asDictionary() : Dictionary();
  preferences.merge(read(_preferenceOverrides));
  return preferences;
}

void OMHostSettings::setLibraryPreference(std::string_view libraryFolder) {
  const Value url = fileUrlForPath(paths::append(absoluteFolder(libraryFolder), kLibraryDataFileName));
  // Replaces all earlier overrides. The preference is a list, here of one URL, that of the data
  // file in the folder.
  write(_preferenceOverrides, Dictionary{{OMQuilloPrefsCorvelKey, Array(1, url)}});
}

bool OMHostSettings::mediaLibraryMode() const { return read(_mediaLibraryMode); }

void OMHostSettings::setMediaLibraryMode(bool isOn) { write(_mediaLibraryMode, isOn); }

bool OMHostSettings::keepsLoadedMoment() const { return read(_keepsLoadedMoment); }

void OMHostSettings::setKeepsLoadedMoment(bool keeps) { write(_keepsLoadedMoment, keeps); }

std::optional<std::string> OMHostSettings::tideFeedLibraryId() const { return read(_tideFeedLibraryId); }

void OMHostSettings::setTideFeedLibraryId(std::optional<std::string> uuid) {
  write(_tideFeedLibraryId, std::move(uuid));
  // Posted after write has freed the mutex, so an observer can read the new ID at once.
  NotificationCenter::local().post(kTideFeedLibraryIdDidChangeNotification, this);
}

Dictionary OMHostSettings::tideFeedEnabledServices() const { return read(_tideFeedEnabledServices); }

void OMHostSettings::setTideFeedEnabledServices(Dictionary services) {
  write(_tideFeedEnabledServices, std::move(services));
  NotificationCenter::distributed().post(kTideFeedConfigurationDidChangeNotification, this);
}

std::shared_ptr<OMWorkspace> OMHostSettings::workspace() const { return read(_workspace); }

void OMHostSettings::setWorkspace(std::shared_ptr<OMWorkspace> workspace) {
  // A null is replaced by a plain OMWorkspace, so this setter never stores one.
  write(_workspace, workspace ? std::move(workspace) : std::make_shared<OMWorkspace>());
}

std::shared_ptr<OMScriptRunner> OMHostSettings::scriptRunner() const { return read(_scriptRunner); }

void OMHostSettings::setScriptRunner(std::shared_ptr<OMScriptRunner> runner) {
  write(_scriptRunner, runner ? std::move(runner) : std::make_shared<OMScriptRunner>());
}

std::shared_ptr<OMPathWatcher> OMHostSettings::pathWatcher() const { return read(_pathWatcher); }

void OMHostSettings::setPathWatcher(std::shared_ptr<OMPathWatcher> watcher) {
  // A null brings back the kind of watcher that the constructor starts with.
  write(_pathWatcher, watcher ? std::move(watcher) : std::make_shared<OMInotifyPathWatcher>());
}

}  // namespace ombrel
