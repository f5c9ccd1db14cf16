#pragma once
// Writing the files of the generated application's admin folder.
#include <string>
#include <string_view>

#include "generation/RunContext.h"

namespace dravona {

// The path, relative to the output folder, of a file of the admin folder: "admin/<fileName>".
std::string adminFilePath(std::string_view fileName);

// Writes `text` as admin/<fileName>, under the run's overwrite policy, completing (or adding) the
// log entry "Generating admin/<fileName> ...".
SaveOutcome saveAdminFile(RunContext& ctx, std::string_view fileName, const std::string& text);

}  // namespace dravona
