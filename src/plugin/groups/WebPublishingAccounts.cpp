#include "plugin/groups/WebPublishingAccounts.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "platform/Exception.h"
#include "platform/files/Files.h"
#include "platform/files/LibraryFiles.h"
#include "platform/files/Paths.h"
#include "platform/values/PropertyList.h"
#include "plugin/catalogue/Scan.h"

namespace ombrel::plugin {
namespace {

// Without the file no account is switched on. One that is there, or may be (a look at it failed), and cannot
// be read leaves unknown which albums are shown, so what needs it fails rather than drop them all.
Value readAccounts(std::string_view libraryPath) {
  const std::string path = paths::append(libraryPath, library_files::kDatabaseDirectoryName,
                                         library_files::kWebPublishingAccountsFileName);
  const files::Status status = files::status(path);
  if (status.isAbsent()) return Value();
  errno = status.systemError;
  const auto bytes = status.isUnknown() ? std::nullopt : files::read(path);
  if (!bytes) {
    const int error = errno;
    throw Exception(kUnreadPartException,
                    fmt::format("{}: the file cannot be read{}", path,
                                error == 0 ? "" : ": " + std::generic_category().message(error)));
  }
  auto accounts = parsePropertyList(*bytes);
  if (!accounts || !accounts->asDictionary()) {
    throw Exception(kUnreadPartException,
                    fmt::format("{}: the file cannot be read: it holds no dictionary of accounts", path));
  }
  return std::move(*accounts);
}

}  // namespace

const Value& WebPublishingAccounts::_activeWebPublishingAccounts() const {
  if (_failure) throw Exception(kUnreadPartException, *_failure);
  if (!_accounts) {
    try {
      _accounts = readAccounts(_libraryPath);
    } catch (const Exception& failure) {
      _failure = std::string(failure.reason());
      throw;
    }
  }
  return *_accounts;
}

}  // namespace ombrel::plugin
