#pragma once
// The catalogue of table-view layouts: five fixed records, each naming the builder that writes a
// table's row templates (the builders live with the template writers, behind a name -> builder
// table keyed by CodeFunction).
#include <stdexcept>
#include <string>
#include <vector>

namespace dravona {

struct TVTemplate {
    std::string ID;
    std::string Description;
    std::string PreviewImage;
    std::string CodeFunction;
    bool CanHaveTitle = false;
    bool CanHideCaptions = false;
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

// The layout whose ID equals `id` exactly (letter case included); the layout at position 0
// ("horizontal") when none does.
const TVTemplate& GetTemplateByID(const std::string& id);

}  // namespace dravona
