/*
 * Holds the fixed list of table-view layouts and finds one by position or by ID. The list is built
 * on the first call and kept until the program ends, so the references handed out stay valid. The
 * order of its records matters, since position 0 is the default.
 */
#include "model/TVTemplates.h"

namespace dravona {

namespace TVTemplates {

namespace {
const std::vector<TVTemplate>& list() {
    static const std::vector<TVTemplate> templates = {
        {"horizontal", "Horizontal (Default)", "tvt-horizontal.png", "TemplateHorizontal", false, false},
        {"vertical1", "Vertical (1 field per line)", "tvt-vertical1.png", "TemplateVertical1", true, true},
        {"vertical2", "Vertical (2 fields per line)", "tvt-vertical2.png", "TemplateVertical2", true, true},
        {"left_image", "Left image", "tvt-left-image.png", "LeftImage", true, true},
        {"right_image", "Right image", "tvt-right-image.png", "RightImage", true, true},
    };
    return templates;
}
}  // namespace

const TVTemplate& GetTemplate(int position) {
    const auto& l = list();
    // Checked before the cast, which would turn a negative position into a huge index.
    if (position < 0 || position >= static_cast<int>(l.size())) throw TVTemplateNotFound();
    return l[static_cast<std::size_t>(position)];
}

int Count() { return static_cast<int>(list().size()); }

}  // namespace TVTemplates

const TVTemplate& GetTemplateByID(const std::string& id) {
    for (int i = 0; i < TVTemplates::Count(); ++i)
        if (TVTemplates::GetTemplate(i).ID == id) return TVTemplates::GetTemplate(i);
    return TVTemplates::GetTemplate(0);
}

}  // namespace dravona
