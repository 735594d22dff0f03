#pragma once

#include <algorithm>
#include <map>
#include <memory>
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
 public:
  // Answers the mount point.
  std::string mount(std::string name, std::optional<std::string> volumeUuid = std::nullopt) {
    const std::string device = "disk" + std::to_string(_source->uuids.size());
    std::string path = files::resolvingSymlinks(_folder.path()) + "/" + device;
    files::createDirectories(path);
    _source->uuids[device] = std::move(volumeUuid);
    _source->table.push_back({path, std::move(name), "ext4", device});
    return path;
  }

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
    bool hasStatus(const std::string& path) const override { return files::exists(path); }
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
  };

  TempDir _folder;
  std::shared_ptr<Source> _source = std::make_shared<Source>();
  ScopedVolumeSource _scope{_source};
};

}  // namespace ombrel::test
