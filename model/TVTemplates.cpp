#include "model/TVTemplates.h"

namespace dravona::TVTemplates {

namespace {
const std::vector<TVTemplate>& list() {
    static const std::vector<TVTemplate> templates = {
        {"horizontal", "Horizontal (default)"},
        {"vertical1", "Vertical, one column"},
        {"vertical2", "Vertical, two columns"},
        {"left_image", "Image on the left"},
        {"right_image", "Image on the right"},
    };
    return templates;
}
}  // namespace

const TVTemplate& GetTemplate(int position) {
    const auto& l = list();
    if (position < 0 || position >= static_cast<int>(l.size())) throw TVTemplateNotFound();
    return l[static_cast<std::size_t>(position)];
}

int Count() { return static_cast<int>(list().size()); }

}  // namespace dravona::TVTemplates
