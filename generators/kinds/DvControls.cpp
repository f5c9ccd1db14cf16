#include "generators/kinds/DvControls.h"

#include "generators/TextSlots.h"
#include "generators/ValueRules.h"
#include "model/ModelText.h"
#include "model/MyTable.h"

// Field and table names are identifiers (the project check refuses any other) and go into the
// markup as they are.

namespace dravona {

namespace {

using DvText = TextName<"generators/kinds/text/dv/">;

std::string value(const std::string& field) { return GetDVPlaceholder("VALUE", field); }

std::string pkName(const MyTable& t) {
    const MyField* pk = t.getPK();
    return pk ? pk->name : std::string();
}

}  // namespace

std::string GetDVPlaceholder(const std::string& tag, const std::string& name) {
    return filledInline(DvText("placeholder.html"), {{"TAG", tag}, {"NAME", name}});
}

std::string GetDVValueCheck(const MyField& field) {
    // what the column holds (an e-mail field: an address; a TIMESTAMP its range, by the server)
    const std::string rule = jsValueRule(field);
    return rule.empty() ? rule : filledInline(DvText("validation.html"), {{"FIELD", field.name}, {"RULE", rule}});
}

std::string GetDVTextInput(const MyField& field, const std::string& extraClasses) {
    const std::string& F = field.name;
    const std::string extra = modeltext::trimBlanks(extraClasses);
    const bool capturesPlace = extra.find("captures-geolocation") != std::string::npos;
    return filledInline(DvText("text-input.html"),
                       {{"MAX_LENGTH", field.maxLengthAttr()},
                        {"CLASSES", extra.empty() ? "" : " " + extra},
                        {"FIELD", F},
                        {"VALIDATION", GetDVValueCheck(field)},
                        {"REQUIRED", GetRequiredAttr(field)},
                        {"GEOLOCATION_ERROR", capturesPlace ? filledInline(DvText("geolocation-error.html"), {}) : ""}});
}

std::string GetRequiredAttr(const MyField& field) {
    return field.pPrimaryKey || field.is_required(false) ? filledInline(DvText("required-attribute.html"), {}) : "";
}

std::string GetDVLinkHTML(const MyTable& table, const MyField& field, const std::string& webIcon) {
    const std::string& F = field.name;
    if (field.pLinkBehavior < 2 || field.pLinkBehavior > 3) return "";
    const bool otherField = field.pLinkDisplay == 2 && !field.pLinkDisplayField.empty();
    std::string content = value(F);
    if (field.pLinkBehavior == 2) {
        if (field.pLinkDisplay == 1 && !webIcon.empty())
            content = webIcon;
        else if (field.pLinkDisplay == 1)
            content = filledInline(DvText("link-icon-web.html"), {{"FIELD", F}, {"GLYPH", field.glyphicon()}});
        else if (otherField)
            content = value(field.pLinkDisplayField);
        return filledInline(DvText("link-web.html"), {{"FIELD", F}, {"TABLE", table.name}, {"PK", pkName(table)}, {"CONTENT", content}});
    }
    if (field.pLinkDisplay == 1)
        content = filledInline(DvText("link-icon-mail.html"), {{"FIELD", F}});
    else if (otherField)
        content = value(field.pLinkDisplayField);
    return filledInline(DvText("link-mail.html"), {{"FIELD", F}, {"CONTENT", content}});
}

}  // namespace dravona
