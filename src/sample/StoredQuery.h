#pragma once

#include <string_view>

#include "platform/values/Value.h"

// The dictionaries in which smart albums keep their queries.
namespace ombrel::sample {

enum Match { kAny = 0, kAll = 1, kExceptAny = 16, kExceptAll = 17 };

// Enabled; what is empty or null is left out.
Dictionary criterion(int type, int qualifier, std::string_view key = {}, Value first = {}, Value second = {});
Dictionary query(int matchType, Array subqueries, int type = 1);

Dictionary ratedAtLeast(int stars);
Dictionary flagged();
Dictionary takenInTheLast(int count, std::string_view unit);
Dictionary containingText(std::string_view text);
// A keyword is named by its own name and then its ancestors', with tabs between them.
Dictionary withKeyword(std::string_view archiveString);

}  // namespace ombrel::sample
