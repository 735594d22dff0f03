#pragma once

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/Files.h"
#include "platform/files/VolumeSource.h"
#include "platform/values/PropertyList.h"
#include "support/TempDir.h"

namespace ombrel::test {

// Stands in for the computer's volumes while it lives. Each is a real folder. Change it only while no other
// thread looks at the volumes.
class FakeVolumes {
  struct Source;

 public:
  // Answers the mount point.
  std::string mount(std::string name, std::optional<std::string> volumeUuid = std::nullopt,
                    std::string fileSystemType = "ext4") {
    const std::string device = "disk" + std::to_string(_source->uuids.size());
    std::string path = files::resolvingSymlinks(_folder.path()) + "/" + device;
    files::createDirectories(path);
    _source->uuids[device] = std::move(volumeUuid);
    _source->table.push_back({path, std::move(name), std::move(fileSystemType), device});
    return path;
  }

  // Until the end of the scope, a request for the status of the file system at the path waits, as one on a
  // share whose server has gone away would; then it is answered.
  class Hang {
   public:
    Hang(FakeVolumes& volumes, std::string path) : _source(volumes._source) {
      const std::scoped_lock lock(_source->mutex);
      _source->hanging = std::move(path);
    }
    Hang(const Hang&) = delete;
    Hang& operator=(const Hang&) = delete;
    // Also waits for the requests that were waiting to be answered.
    ~Hang() {
      std::unique_lock lock(_source->mutex);
      _source->hanging.reset();
      _source->changed.notify_all();
      _source->changed.wait(lock, [this] { return _source->waiting == 0; });
    }

    // How many requests have come so far.
    int requests() const {
      const std::scoped_lock lock(_source->mutex);
      return _source->hangingRequests;
    }
    void awaitRequest() const {
      std::unique_lock lock(_source->mutex);
      _source->changed.wait(lock, [this] { return _source->hangingRequests > 0; });
    }

   private:
    std::shared_ptr<Source> _source;
  };

  void unmount(std::string_view path) {
    std::erase_if(_source->table, [&](const Mount& mount) { return mount.path == path; });
  }

  static void writeIdentityFile(const std::string& mountPoint, std::string_view diskUuid,
                                std::string_view name) {
    writePropertyList(Dictionary{{"diskUuid", diskUuid}, {"name", name}}, mountPoint + "/.cvdisk");
  }

  std::vector<Mount>& mounts() { return _source->table; }

 private:
  struct Source final : VolumeSource {
    std::vector<Mount> mounts() const override { return table; }
    bool hasStatus(const std::string& path) const override {
      std::unique_lock lock(mutex);
      if (hanging == path) {
        ++hangingRequests;
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [&] { return hanging != path; });
        --waiting;
        changed.notify_all();
      }
      return files::exists(path);
    }
    std::optional<Disk> diskOf(const Mount& mount) const override {
      const auto uuid = uuids.find(mount.device);
      if (uuid == uuids.end()) return std::nullopt;
      return Disk{mount.device, uuid->second, mount.path, true, true};
    }
    bool mount(const Disk& /*disk*/) override { return false; }
    bool unmount(const Disk& disk) override {
      return std::erase_if(table, [&](const Mount& mount) { return mount.device == disk.device; }) > 0;
    }

    std::vector<Mount> table;
    std::map<std::string, std::optional<std::string>> uuids;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::optional<std::string> hanging;
    mutable int hangingRequests = 0;
    mutable int waiting = 0;
  };

  TempDir _folder;
  std::shared_ptr<Source> _source = std::make_shared<Source>();
  ScopedVolumeSource _scope{_source};
};

}  // namespace ombrel::test
