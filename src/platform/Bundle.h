#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/values/Value.h"

namespace ombrel {

// A folder that holds a loadable module beside its "Resources". A string table is a property list of texts
// at Resources/<language>/<table>.plist; the user's languages are tried before "en". Safe on any thread.
class Bundle {
 public:
  static constexpr std::string_view kDefaultTable = "Localizable";

  // Every Bundle of one folder shares what has been read of its tables, so that all agree.
  explicit Bundle(std::string path);

  // The bundle of the module that holds this code or data; the main bundle when that is the program itself.
  static std::shared_ptr<const Bundle> containing(const void* address);
  // The program's folder, unless another has been set. Never null.
  static std::shared_ptr<const Bundle> main();
  static void setMain(std::shared_ptr<const Bundle> bundle);

  const std::string& path() const { return _path; }
  // None when there is no such file.
  std::optional<std::string> pathForResource(std::string_view fileName) const;
  // The language folders that it has and that suit the user, best first; "en" suits everyone.
  std::vector<std::string> preferredLocalizations() const;
  // None when the table has no such key, or could not be read. A table that could not be read is not read
  // again here, so that one caller's texts are all of them keys or none: only whyTableCannotBeRead() tries
  // again.
  std::optional<std::string> localizedString(std::string_view key,
                                             std::string_view table = kDefaultTable) const;
  // Reads the table unless it has been read whole, again after a read that failed, and tells why not when a
  // file of it is there and cannot be read. Only what was read whole is kept.
  std::optional<std::string> whyTableCannotBeRead(std::string_view table = kDefaultTable) const;

 private:
  // The table kept; null when it could not be read, and then `why` tells why.
  const Dictionary* table(std::string_view table, std::string* why = nullptr) const;

  struct Tables {
    std::mutex mutex;
    std::map<std::string, Dictionary, std::less<>> read;
    // Why each table that could not be read was not, until it is tried again.
    std::map<std::string, std::string, std::less<>> unread;
  };

  std::string _path;
  std::shared_ptr<Tables> _tables;
};

}  // namespace ombrel
