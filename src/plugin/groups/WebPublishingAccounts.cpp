#include "plugin/groups/WebPublishingAccounts.h"

#include "MorainDatabase/Database/LXLibraryLayout.h"
#include "platform/files/Paths.h"
#include "platform/values/PropertyList.h"

namespace ombrel::plugin {

WebPublishingAccounts::WebPublishingAccounts(std::string_view libraryPath)
    : _activeWebPublishingAccounts(readPropertyList(paths::append(libraryPath, CV2012::kDatabaseDirectoryName,
                                                                  "ActiveWebPublishingAccounts.plist"))
                                       .value_or(Value())) {}

}  // namespace ombrel::plugin
