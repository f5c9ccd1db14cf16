#pragma once
// Shared pieces of the page-frame, hook and web-app generators: their fixed texts and the maker's
// addresses that generated comments name.
#include <string>

#include "generators/TextSlots.h"

namespace dravona {

// The maker's pages that generated comments and the hooks README link to (one address per topic).
inline constexpr const char* kHooksHelpUrl = "https://dravona.example/help/hooks";
inline constexpr const char* kMemberInfoHelpUrl = "https://dravona.example/help/member-info";
inline constexpr const char* kDataListHelpUrl = "https://dravona.example/help/datalist";
inline constexpr const char* kChildRecordsHelpUrl = "https://dravona.example/help/child-records";
inline constexpr const char* kForumUrl = "https://dravona.example/forum";

// True for a plain file name: not empty, not "." or "..", without a folder part or control character.
bool isBareFileName(const std::string& name);

}  // namespace dravona
