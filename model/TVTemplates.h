#pragma once
// The table-view layouts. For now each layout carries its ID and description; the writers of
// the row templates join them with the table-view generator.
#include <stdexcept>
#include <string>
#include <vector>

namespace dravona {

struct TVTemplate {
    std::string ID;
    std::string Description;
};

class TVTemplateNotFound : public std::out_of_range {
public:
    TVTemplateNotFound() : std::out_of_range("Template not found") {}
    static constexpr int number = 10009;
    static constexpr const char* source = "TVTemplates.GetTemplate";
};

namespace TVTemplates {
// The layout at a 0-based position; position 0 is "horizontal". Throws TVTemplateNotFound.
const TVTemplate& GetTemplate(int position);
int Count();
}  // namespace TVTemplates

}  // namespace dravona
