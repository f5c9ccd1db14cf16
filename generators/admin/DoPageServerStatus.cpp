#include "generators/admin/AdminTools.h"

#include "base/Escape.h"
#include "generators/admin/ToolPages.h"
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
    if (!adminServerStatus) return toolPageText({"server status", ""});

    // the generator's version and the time of generation come first in the file
    const std::string page = toolPageText({"server status", fixedText(ToolsText("pageServerStatus.php"), TextForm::PhpBody)});
    const std::string opening = "<?php\n";
    return opening + "\t$dravona_version = " + phpSingleQuoted(version) + ";\n\t$generated_ts = " +
           phpSingleQuoted(generatedAt) + ";\n\n" + page.substr(opening.size());
}

void DoPageServerStatus(RunContext& ctx) {
    saveAdminFile(ctx, "pageServerStatus.php",
                  pageServerStatusText(ctx.project.adminServerStatus, DRAVONA_VERSION, generationTimeText(std::time(nullptr))));
}

}  // namespace dravona
