/*
 * Loads the Corvel plugin in a host, optionally with a library given as first argument, waits for
 * its data and prints each project's name and media count, or the failure.
 */
#include <iostream>

#include "host/OMPluginManager.h"

int main(int argc, char** argv) {
  ombrel::OMPluginManager host;
  if (argc > 1) host.setLibraryPreference(argv[1]);
  auto& corvel = host.loadPlugin(ombrel::OMPluginManager::installedBundlePath("Corvel"));

  corvel.loadData();
  if (!corvel.waitUntilLoaded()) {
    std::cerr << corvel.loadFailure() << '\n';
    return 1;
  }
  for (const auto& project : corvel.projectGroups()) {
    std::cout << project->name().value_or("").view() << ": " << project->mediaObjects().size() << '\n';
  }
}
