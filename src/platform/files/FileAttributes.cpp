#include "platform/files/FileAttributes.h"

#include <array>
#include <string_view>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>

#include "platform/files/Files.h"

namespace ombrel::files {
namespace {

constexpr const char* kBackupAttribute = "user.xdg.robots.backup";
constexpr std::string_view kNoBackup = "false";

}  // namespace

// A symbolic link is not followed: one in a library could lead to any folder of the user's.
bool setExcludedFromBackup(const std::string& path, bool isExcluded) {
  if (!exists(path)) return false;
  // Setting the mark again would wake those who watch the folder.
  if (isExcludedFromBackup(path) == isExcluded) return true;
  return (isExcluded ? ::lsetxattr(path.c_str(), kBackupAttribute, kNoBackup.data(), kNoBackup.size(), 0)
                     : ::lremovexattr(path.c_str(), kBackupAttribute)) == 0;
}

bool isExcludedFromBackup(const std::string& path) {
  std::array<char, kNoBackup.size()> value{};
  return ::lgetxattr(path.c_str(), kBackupAttribute, value.data(), value.size()) > 0 &&
         std::string_view(value.data(), value.size()) == kNoBackup;
}

bool setImmutable(const std::string& path, bool isImmutable) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  int flags = 0;
  if (!file || ::ioctl(file.get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
  flags = isImmutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
  return ::ioctl(file.get(), FS_IOC_SETFLAGS, &flags) == 0;
}

}  // namespace ombrel::files
