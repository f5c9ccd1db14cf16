#include "generators/admin/AdminTools.h"

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "model/MyDB.h"

namespace dravona {

std::string generationTimeText(std::time_t when) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char buffer[128];
    if (std::strftime(buffer, sizeof buffer, "%x %X", &tm) == 0) return {};
    return buffer;
}

std::string pageServerStatusText(bool adminServerStatus, const std::string& version, const std::string& generatedAt) {
    if (!adminServerStatus) return fixedText(ToolsText("pageServerStatus-off.php"));
    return fillSlots(fixedText(ToolsText("pageServerStatus.php")),
                     {{"VERSION", phpSingleQuoted(version)}, {"GENERATED", phpSingleQuoted(generatedAt)}});
}

void DoPageServerStatus(RunContext& ctx) {
    ctx.save("admin/pageServerStatus.php",
             pageServerStatusText(ctx.project.adminServerStatus, DRAVONA_VERSION, generationTimeText(std::time(nullptr))));
}

}  // namespace dravona
