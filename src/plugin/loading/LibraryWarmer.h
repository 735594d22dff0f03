#pragma once

#include <string>
#include <thread>

namespace ombrel::plugin {

// Brings a library's two largest files into the system's file cache, ahead of the scattered reads of its
// first load: the image proxies at once, the main file on a thread that ends with this object.
class LibraryWarmer {
 public:
  explicit LibraryWarmer(const std::string& mainDatabasePath);

 private:
  std::jthread _thread;
};

}  // namespace ombrel::plugin
