/*
 * Answers what is mounted, which mount holds a path and which disk lies behind it. mounts() reads
 * the kernel's table, then settles which mount stands for each device and names them all;
 * mountHolding() and diskOf() build on such mounts, an empty device meaning no disk. Device paths
 * are brought to canonical form both from the table and from udev's links, which is what lets the
 * two be matched. Mounting and unmounting are left to an outside program. The source in use is one
 * process-wide pointer behind a mutex, which ScopedVolumeSource swaps and later restores.
 */
#include "platform/files/VolumeSource.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

#include <mntent.h>
#include <spawn.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ombrel {
namespace {

namespace fs = std::filesystem;

// Mounts of these types are marked as not browsable. A type that is not listed, such as tmpfs,
// counts as browsable.
constexpr auto kKernelFileSystems = std::to_array<std::string_view>(
    {"autofs", "binfmt_misc", "bpf",        "cgroup",     "cgroup2",   "configfs", "debugfs",
     "devpts", "devtmpfs",    "efivarfs",   "fusectl",    "hugetlbfs", "mqueue",   "nsfs",
     "proc",   "pstore",      "rpc_pipefs", "securityfs", "selinuxfs", "sysfs",    "tracefs"});

// Types that begin with "fuse" need no entry, since isRemote() matches them by that prefix.
constexpr auto kNetworkFileSystems =
    std::to_array<std::string_view>({"9p", "afs", "ceph", "cifs", "davfs", "gfs2", "glusterfs", "lustre",
                                     "ncpfs", "nfs", "nfs4", "ocfs2", "smb3", "smbfs", "sshfs"});

// Room for the longest line that matters: the device, the path and the type come before the options.
constexpr std::size_t kMountLineSize = std::size_t{32} * 1024;

// Callers get their own shared pointer, so a source that has been replaced lives on until the last
// of them lets go.
struct CurrentSource {
  std::mutex mutex;
  std::shared_ptr<VolumeSource> source = std::make_shared<SystemVolumeSource>();
};

CurrentSource& currentSource() {
  static CurrentSource current;
  return current;
}

std::shared_ptr<VolumeSource> replaceCurrentSource(std::shared_ptr<VolumeSource> source) {
  const std::lock_guard lock(currentSource().mutex);
  // The old source is handed out, not dropped here, so if this was its last owner it is destroyed
  // after the lock is released.
  return std::exchange(currentSource().source, std::move(source));
}

// Empty if nothing is there.
std::string resolved(const fs::path& path) {
  std::error_code error;
  return fs::canonical(path, error);
}

// udev writes a byte that cannot stand in a link's name as \xNN.
std::string withoutHexEscapes(std::string_view text) {
  constexpr std::size_t kEscapeSize = 4;
  constexpr int kHexadecimal = 16;
  std::string plain;
  while (!text.empty()) {
    auto byte = static_cast<unsigned char>(text.front());
    std::size_t used = 1;
    // Four characters become one byte: "My\x20Disk" gives "My Disk". Bytes above ASCII are joined
    // again one at a time.
    if (text.starts_with("\\x") && text.size() >= kEscapeSize) {
      std::from_chars(text.data() + 2, text.data() + kEscapeSize, byte, kHexadecimal);
      used = kEscapeSize;
    }
    plain.push_back(static_cast<char>(byte));
    text.remove_prefix(used);
  }
  return plain;
}

// Maps each link's target to the link's name: "by-label/Data" leading to "/dev/sda1" gives
// "/dev/sda1" the name "Data". Links that lead nowhere are left out, the first of two links to one
// device wins, and a directory that cannot be opened gives an empty map.
std::map<std::string, std::string> linkNamesByDevice(const std::string& directory) {
  std::map<std::string, std::string> names;
  std::error_code error;
  for (fs::directory_iterator link(directory, error), end; !error && link != end; link.increment(error)) {
    if (std::string device = resolved(link->path()); !device.empty()) {
      names.emplace(std::move(device), withoutHexEscapes(link->path().filename().native()));
    }
  }
  return names;
}

// A mount hides those that were made earlier at the same path.
std::vector<Mount> readMountTable(const std::string& path) {
  std::vector<Mount> mounts;
  const std::unique_ptr<FILE, int (*)(FILE*)> table(setmntent(path.c_str(), "re"), endmntent);
  std::vector<char> line(kMountLineSize);
  mntent entry{};
  // The entry's texts point into `line`, which the next call overwrites, so each mount copies
  // them. A table that cannot be opened gives no mounts.
  while (table && getmntent_r(table.get(), &entry, line.data(), static_cast<int>(line.size())) != nullptr) {
    std::erase_if(mounts, [&](const Mount& earlier) { return earlier.path == entry.mnt_dir; });
    // A device is named by an absolute path. "//server/share" is a network share and "tmpfs" a
    // mere word, so neither counts as one.
    const bool hasDevice = entry.mnt_fsname[0] == '/' && entry.mnt_fsname[1] != '/';
    mounts.push_back({.path = entry.mnt_dir,
                      .name = {},
                      .fileSystemType = entry.mnt_type,
                      .device = hasDevice ? resolved(entry.mnt_fsname) : std::string(),
                      .isBrowsable = std::ranges::count(kKernelFileSystems, entry.mnt_type) == 0});
  }
  return mounts;
}

// The flag belongs to the whole disk, which is a partition's parent.
bool isRemovable(const std::string& device) {
  // The node is a symbolic link into the device tree, so ".." leads from where it points: from the
  // partition sda1 to the disk sda. A missing flag file reads as end of file, hence as not
  // removable.
  const std::string node = "/sys/class/block/" + fs::path(device).filename().native();
  return std::ifstream(node + "/removable").get() == '1' ||
         std::ifstream(node + "/../removable").get() == '1';
}

// The desktop's disk service decides whether this user may.
bool askDiskService(std::string verb, std::string device) {
  std::string program = "udisksctl";
  std::string option = "--block-device";
  // The argument list wants writable characters, so the texts are strings of this function's own.
  // They must stay in place until the spawn call returns.
  const std::array<char*, 5> arguments = {program.data(), verb.data(), option.data(), device.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ) != 0) return false;
  int status = 0;
  // A signal may interrupt the wait; giving up then would leave the child unreaped and its answer
  // unknown.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // Zero means a normal exit with code 0; another code or death by a signal counts as refusal.
  return status == 0;
}

// Compares by whole components: "/mnt/A" holds "/mnt/A/x" but not "/mnt/AB". The root already ends
// in the slash that the others need after them.
bool holds(std::string_view folder, std::string_view path) {
  return path.starts_with(folder) &&
         (folder.ends_with('/') || path.size() == folder.size() || path[folder.size()] == '/');
}

}  // namespace

bool Mount::isRemote() const {
  const std::string_view type = fileSystemType;
  return type.starts_with("fuse") || std::ranges::count(kNetworkFileSystems, type) > 0;
}

std::shared_ptr<VolumeSource> VolumeSource::current() {
  const std::lock_guard lock(currentSource().mutex);
  return currentSource().source;
}

std::optional<Mount> VolumeSource::mountHolding(std::string_view path) const {
  const std::string target = resolved(path);
  if (target.empty()) return std::nullopt;
  std::optional<Mount> deepest;
  for (Mount& mount : mounts()) {
    // The longest path wins: with "/" and "/home" mounted, a file below "/home" belongs to the
    // latter. The list is this call's own, so its entries may be moved from.
    if (holds(mount.path, target) && (!deepest || mount.path.size() > deepest->path.size())) {
      deepest = std::move(mount);
    }
  }
  return deepest;
}

SystemVolumeSource::SystemVolumeSource(std::string mountTable, std::string diskLinkDirectory)
    : _mountTable(std::move(mountTable)), _diskLinkDirectory(std::move(diskLinkDirectory)) {}

std::vector<Mount> SystemVolumeSource::mounts() const {
  std::vector<Mount> mounts = readMountTable(_mountTable);
  // The table lacks the root inside a chroot, and cannot be read at all without /proc.
  if (std::ranges::count(mounts, "/", &Mount::path) == 0) {
    mounts.insert(mounts.begin(), Mount())->path = "/";
  }
  const auto labels = linkNamesByDevice(_diskLinkDirectory + "/by-label");
  for (auto mount = mounts.begin(); mount != mounts.end(); ++mount) {
    // A later mount of a device binds some folder of it, and must not pass for the whole disk.
    if (std::ranges::count(mounts.begin(), mount, mount->device, &Mount::device) > 0) mount->device.clear();
    // This must follow the clearing above: an empty device matches no label, so a bound folder is
    // named by its path and not by the disk's label.
    if (const auto label = labels.find(mount->device); label != labels.end()) {
      mount->name = label->second;
    } else {
      mount->name =
          mount->path == "/" ? std::string(kRootVolumeName) : fs::path(mount->path).filename().native();
    }
  }
  return mounts;
}

bool SystemVolumeSource::hasStatus(const std::string& path) const {
  struct statfs status {};
  return statfs(path.c_str(), &status) == 0;
}

std::optional<Disk> SystemVolumeSource::diskOf(const Mount& mount) const {
  if (mount.device.empty()) return std::nullopt;
  Disk disk{.device = mount.device,
            .volumeUuid = std::nullopt,
            .volumePath = mount.path,
            .isMountable = true,
            .isEjectable = isRemovable(mount.device)};
  auto uuids = linkNamesByDevice(_diskLinkDirectory + "/by-uuid");
  if (const auto uuid = uuids.find(mount.device); uuid != uuids.end()) {
    // toupper() is undefined for negative values, which a plain char may have, hence the detour
    // through unsigned char.
    for (char& c : uuid->second) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    disk.volumeUuid = std::move(uuid->second);
  }
  return disk;
}

bool SystemVolumeSource::mount(const Disk& disk) { return askDiskService("mount", disk.device); }

bool SystemVolumeSource::unmount(const Disk& disk) { return askDiskService("unmount", disk.device); }

ScopedVolumeSource::ScopedVolumeSource(std::shared_ptr<VolumeSource> source)
    : _previous(replaceCurrentSource(std::move(source))) {}

// Puts back what was current at construction, so nested scopes must end in the reverse of the
// order in which they began.
ScopedVolumeSource::~ScopedVolumeSource() { replaceCurrentSource(std::move(_previous)); }

}  // namespace ombrel
