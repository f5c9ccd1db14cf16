#include "generators/admin/AdminFiles.h"

#include "generation/RunContext.h"

namespace dravona {

std::string adminFilePath(std::string_view fileName) { return "admin/" + std::string(fileName); }

SaveOutcome saveAdminFile(RunContext& ctx, std::string_view fileName, const std::string& text) {
    return ctx.save(adminFilePath(fileName), text);
}

}  // namespace dravona
