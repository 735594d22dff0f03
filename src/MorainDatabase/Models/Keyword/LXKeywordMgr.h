#pragma once

#include <atomic>
#include <optional>
#include <string_view>

#include "MorainDatabase/Forward.h"
#include "MorainDatabase/Models/Keyword/KeywordKeys.h"
#include "platform/values/Bytes.h"
#include "sqlaccess/model/Models.h"

namespace ombrel::CV2012 {

// Whether the user has locked the keyword tree, in which case an import files new names under the label of
// imported keywords. Safe on any thread.
class LXKeywordMgr {
 public:
  using Keywords = ModelsOf<LXKeyword>;

  static LXKeywordMgr& sharedKeywordMgr();

  bool keywordsLocked() const { return _keywordsLocked; }
  // Each posts LXKeywordLockDidChange on the local centre, even if the flag stays as it was.
  void lockKeywords() { setKeywordsLocked(true); }
  void unlockKeywords() { setKeywordsLocked(false); }
  void toggleKeywordsLocked() { setKeywordsLocked(!keywordsLocked()); }

  // The keyword panel's state cannot be packed, so saving it asks the admin data to forget it.
  static void saveExpandedKeywords_forDatabase(const Keywords& /*keywords*/, LXDatabase* database) {
    forgetPanelState(LXHUDSavedExpandedState, database);
  }
  static void saveSelectedKeywords_forDatabase(const Keywords& /*keywords*/, LXDatabase* database) {
    forgetPanelState(LXHUDSavedSelection, database);
  }

  // ---- Inert: there is no keyword panel.

  static std::optional<Bytes> packKeywordsAsArchiveStringListData(const Keywords& /*keywords*/) {
    return std::nullopt;
  }
  static Keywords unpackArchiveStringListData_forDatabase(ByteSpan /*data*/, LXDatabase* /*database*/) {
    return {};
  }
  static Keywords expandedKeywordsForDatabase(LXDatabase* /*database*/) { return {}; }
  static Keywords selectedKeywordsForDatabase(LXDatabase* /*database*/) { return {}; }

 private:
  void setKeywordsLocked(bool locked);
  static void forgetPanelState(std::string_view property, LXDatabase* database);

  std::atomic<bool> _keywordsLocked = false;
};

}  // namespace ombrel::CV2012
