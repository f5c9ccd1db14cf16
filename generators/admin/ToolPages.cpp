#include "generators/admin/ToolPages.h"

#include <stdexcept>

#include "base/Escape.h"
#include "generators/TextSlots.h"

namespace dravona {

namespace {
using ToolFrameText = TextName<"generators/admin/text/toolframe/">;
constexpr std::string_view kPhpOpening = "<?php\n";
}  // namespace

std::string adminFilePath(std::string_view file) { return "admin/" + std::string(file); }

SaveOutcome saveAdminTool(RunContext& ctx, std::string_view file, const std::string& text) {
    return ctx.save(adminFilePath(file), text);
}

std::string toolSwitchedOffRefusal() {
    return fixedText(ToolFrameText("switched-off.php"), TextForm::PhpBody);
}

std::string withToolSwitch(const std::string& phpText, bool enabled) {
    if (phpText.compare(0, kPhpOpening.size(), kPhpOpening) != 0)
        throw std::logic_error("a tool's PHP text must begin with its <?php line");
    if (enabled) return phpText;
    return std::string(kPhpOpening) + toolSwitchedOffRefusal() + phpText.substr(kPhpOpening.size());
}

std::string toolPageText(const ToolPage& page) {
    std::string title;
    if (!page.titleKey.empty())
        title = "\t$GLOBALS['page_title'] = $Translation[" + phpSingleQuoted(page.titleKey) + "];\n";
    if (!page.body.empty() && page.body.back() != '\n')
        throw std::logic_error("a tool page's body must end with a line end");
    return fillSlots(fixedText(ToolFrameText("page.php"), TextForm::Lines),
                     {{"PAGE_TITLE", title}, {"BODY", page.body}});
}

}  // namespace dravona
