#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrel {

// One mounted file system.
struct Mount {
  std::string path;
  std::string name;  // Empty if it has none.
  std::string fileSystemType;
  std::string device;       // Empty unless this is where a disk's volume has its root.
  bool isBrowsable = true;  // False for the kernel's own file systems, which hold nobody's files.

  // A network or user-space file system, whose answers may wait for a server or a program, possibly for good.
  bool isRemote() const;
};

// The disk behind a mount.
struct Disk {
  std::string device;
  std::optional<std::string> volumeUuid;  // In upper case.
  std::optional<std::string> volumePath;
  bool isMountable = false;
  bool isEjectable = false;

  friend bool operator==(const Disk&, const Disk&) = default;
};

// What is mounted on this computer. Every call looks afresh, and may come from any thread.
class VolumeSource {
 public:
  // The system's source, unless a ScopedVolumeSource has replaced it. Never null.
  static std::shared_ptr<VolumeSource> current();

  virtual ~VolumeSource() = default;

  // In the order of mounting, one for each path.
  virtual std::vector<Mount> mounts() const = 0;
  // Whether the file system at the path answers a request for its status.
  virtual bool hasStatus(const std::string& path) const = 0;
  virtual std::optional<Disk> diskOf(const Mount& mount) const = 0;

  // Both tell whether the request was granted.
  virtual bool mount(const Disk& disk) = 0;
  virtual bool unmount(const Disk& disk) = 0;

  // The mount that holds a file or folder, symbolic links resolved. None if nothing is at the path.
  std::optional<Mount> mountHolding(std::string_view path) const;
};

// Reads the kernel's mount table and the links that udev keeps in "by-uuid" and "by-label".
// A volume is named by its label, else by the last component of its mount point; an unlabelled root
// file system is kRootVolumeName.
class SystemVolumeSource final : public VolumeSource {
 public:
  static constexpr std::string_view kRootVolumeName = "Root";

  explicit SystemVolumeSource(std::string mountTable = "/proc/self/mounts",
                              std::string diskLinkDirectory = "/dev/disk");

  std::vector<Mount> mounts() const override;
  bool hasStatus(const std::string& path) const override;
  std::optional<Disk> diskOf(const Mount& mount) const override;
  bool mount(const Disk& disk) override;
  bool unmount(const Disk& disk) override;

 private:
  std::string _mountTable;
  std::string _diskLinkDirectory;
};

// Makes a source the current one, process-wide, for as long as it lives.
class ScopedVolumeSource {
 public:
  explicit ScopedVolumeSource(std::shared_ptr<VolumeSource> source);
  ScopedVolumeSource(const ScopedVolumeSource&) = delete;
  ScopedVolumeSource& operator=(const ScopedVolumeSource&) = delete;
  ~ScopedVolumeSource();

 private:
  std::shared_ptr<VolumeSource> _previous;
};

}  // namespace ombrel
