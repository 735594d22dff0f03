#pragma once

#include <string>

// Marks on files and folders that leave their contents alone. Not every file system keeps them, and not every
// user may set them, so the setters answer whether they succeeded.
namespace ombrel::files {

// The mark is the extended attribute "user.xdg.robots.backup" with the value "false".
bool setExcludedFromBackup(const std::string& path, bool isExcluded);
bool isExcludedFromBackup(const std::string& path);

bool setImmutable(const std::string& path, bool isImmutable);

}  // namespace ombrel::files
