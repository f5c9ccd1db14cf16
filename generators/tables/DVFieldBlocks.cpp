/*
 * Builds the markup of one field in a table's detail view: a label and a column holding either a
 * read-only display or an editable control. GetFieldDVTemplate is the entry point and passes each
 * inner piece its own depth, because a block is indented before its slots are filled.
 * IsEditableInDV decides which of the two controls is written. The field's kind is asked first for
 * a control of its own, and only then does a switch choose a shared one. Both ways end in
 * WrapDVControl, which adds the description and the column. Nothing is kept between calls.
 */
#include "generators/tables/DVFieldBlocks.h"

#include <algorithm>
#include <optional>

#include "base/Escape.h"
#include "generators/TextSlots.h"
#include "generators/kinds/DvControls.h"
#include "generators/kinds/FieldKind.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

// The markup of the blocks stands in generators/tables/text/dv-field; this file decides which
// pieces a field gets and fills them. Field and table names are identifiers (the project check
// refuses any other) and go into the markup as they are; captions and descriptions carry their
// own character references.

namespace dravona {

namespace {

using DvFieldText = TextName<"generators/tables/text/dv-field/">;

// A negative depth counts as zero; cast directly, it would become an enormous length.
std::string tabs(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), '\t'); }

// Every line of `text` that holds something gets `n` tabs in front.
std::string indentText(const std::string& text, int n) {
    // With n = 2, "a", an empty line and "b" become two tabs and "a", a line that stays empty, and
    // two tabs and "b".
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c != '\n') out += tabs(n);
        out += c;
        lineStart = c == '\n';
    }
    return out;
}

// The piece `name` as whole lines, each ending in a line feed, indented by `n` tabs before its
// slots are filled (so values keep their own indentation).
std::string block(DvFieldText name, int n, std::initializer_list<Slot> slots) {
    return fillSlots(indentText(fixedText(name, TextForm::Lines), n), slots);
}

std::string requiredMarker() { return filledInline(DvFieldText("required-marker.html"), {}); }

// Such a field counts as not editable and gets neither a label target nor a parent link.
bool isAutoFillLookup(const MyField& f) { return !f.ParentTable.empty() && f.AutoFill; }
// A prefix test: "googlemap" alone matches, and so does every pinpoint variant.
bool isMapField(const MyField& f) { return f.embed.rfind("googlemap", 0) == 0; }

// Every line of `text` after the first gets `n` more tabs.
std::string indentLines(const std::string& text, int n) {
    // The first line is left to the caller, which puts the tabs before it. Unlike indentText, this
    // also adds tabs to empty lines and after a final line feed.
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n') out += tabs(n);
    }
    return out;
}

}  // namespace

// ---- field block ----

std::string GetFieldDVTemplate(MyTable& table, MyField& field, int n) {
    // A field hidden in the detail view leaves no trace, not even an empty block.
    if (field.pHideInDetailView) return "";
    // Both controls are asked for each time, but they test IsEditableInDV in opposite ways, so at
    // most one of the two slots gets text.
    return block("field.html", n,
                 {{"CAPTION", htmlText(field.Caption)},
                  {"TABLE", table.name},
                  {"FIELD", field.name},
                  {"LABEL", GetDVLabel(table, field, n + 1)},
                  {"READ_ONLY", GetDVReadOnlyControl(table, field, n + 1)},
                  {"EDITABLE", GetDVEditableControl(table, field, n + 1)}});
}

std::string GetDVLabel(MyTable& table, MyField& field, int n) {
    // Some kinds take no label here.
    if (!fieldKind(field).dvLabel()) return "";
    return block("label.html", n,
                 {{"FOR", GetLabelForAttr(table, field)},
                  {"PARENT_LINK", GetParentLinkAttr(table, field)},
                  {"CAPTION", htmlText(field.Caption)},
                  {"REQUIRED", field.is_required(true) ? requiredMarker() : ""},
                  {"DESCRIPTION_TOGGLE", GetDescriptionToggle(field)}});
}

std::string GetLabelForAttr(MyTable&, MyField& field) {
    const std::string& F = field.name;
    // These fields offer no single element for the label to point at, so the attribute is left
    // out: a radio lookup, an auto-fill or read-only field, a value list of type 2, or a kind that
    // declines.
    if ((!field.CSValueList.empty() && field.CSValueListType == 2) ||
        (!field.ParentTable.empty() && field.lookupRadio && !field.AutoFill) || isAutoFillLookup(field) || field.pReadOnly ||
        !fieldKind(field).dvLabelFor(field))
        return "";
    // the control that takes the focus: the kind's own one (a select of several), a media field's edit button
    std::string id = fieldKind(field).ownPiece(KindStep::DvFocus, field);
    if (id.empty()) id = F;
    // This replaces even an id given by the kind. A youtube field named clip gets
    // "clip-edit-link".
    if (field.embed == "youtube" || isMapField(field)) id = F + "-edit-link";
    return filledInline(DvFieldText("label-for.html"), {{"ID", id}});
}

std::string GetParentLinkAttr(MyTable&, MyField& field) {
    if (field.ParentTable.empty() || field.AutoFill) return "";
    return filledInline(DvFieldText("parent-link-attribute.html"), {{"CLASS", field.parentDVLinkClass()}});
}

std::string GetDescriptionToggle(MyField& field) {
    // A description made only of blanks gets no toggle.
    if (modeltext::trimBlanks(field.Description).empty()) return "";
    return filledInline(DvFieldText("description-toggle.html"), {{"FIELD", field.name}});
}

std::string GetDescriptionBlock(MyTable&, MyField& field, int n) {
    if (field.Description.empty()) return "";
    // the designer's description is the project author's own markup
    return block("description.html", n, {{"FIELD", field.name}, {"DESCRIPTION", field.Description}});
}

// Expects the control unindented and without a final line feed, as the filledInline pieces are.
// The first line gets its tabs here, indentLines shifts the others to the same depth, and the
// closing line feed is added last.
std::string WrapDVControl(const std::string& control, MyTable& table, MyField& field, int m, const std::string& columnClass) {
    return block("control.html", m,
                 {{"COLUMN_CLASS", columnClass},
                  {"DESCRIPTION", GetDescriptionBlock(table, field, m + 1)},
                  {"CONTROL", tabs(m + 1) + indentLines(control, m + 1) + "\n"}});
}

bool IsEditableInDV(MyTable&, MyField& field) {
    if (field.pReadOnly || isAutoFillLookup(field)) return false;
    // An auto-increment field is shut out only when its type number is 1 to 5; the flag on any
    // other type does not stop editing.
    if (field.pAutoIncrement && field.pDataType >= 1 && field.pDataType <= 5) return false;
    return true;
}

std::string GetUniquenessNote(MyField& field) {
    if (!field.enforceUniqueness()) return "";
    return filledInline(DvFieldText("uniqueness-note.html"), {{"FIELD", field.name}});
}

// True as soon as one field passes all four tests: shown in the detail view, not read-only, marked
// as an HTML area, and of type number 16 or more.
bool HasHTMLAreaField(MyTable& table) {
    for (const MyField& f : table.Fields)
        if (!f.pHideInDetailView && !f.pReadOnly && f.pHTMLarea && f.pDataType >= 16) return true;
    return false;
}

std::string GetDVContainerShowJS(const std::string& tableName, int n) {
    return block("container-show.js", n, {{"TABLE", tableName}});
}

// ---- read-only displays and media pieces ----

std::string GetDVReadOnlyControl(MyTable& table, MyField& field, int n) {
    // Empty for an editable field, which GetDVEditableControl handles instead.
    if (IsEditableInDV(table, field)) return "";
    const std::string& F = field.name;
    std::string cls = "col-lg-9", display;
    auto staticDisplay = [&](const std::string& content) {
        return filledInline(DvFieldText("static.html"), {{"FIELD", F}, {"CONTENT", content}});
    };
    // A kind with its own display also brings its own column classes, so the default in cls is not
    // used.
    if (std::optional<FieldKind::DvControl> own = fieldKind(field).dvReadOnly(field))
        return WrapDVControl(own->markup, table, field, n, own->columnClasses);
    // The switch has no default: a value added to the enum without a case here would leave the
    // display empty inside its column.
    switch (fieldKind(field).dvReadOnlyDisplay(field)) {
        case DvReadOnlyDisplay::Lookup:
            // The parent link is built at depth 0 because WrapDVControl indents the whole display
            // afterwards.
            display = filledInline(DvFieldText("read-only-lookup.html"),
                                   {{"FIELD", F},
                                    {"PARENT_LINK", field.parentDVLink > 0 ? block("read-only-parent-link.html", 0, {{"FIELD", F}})
                                                                           : std::string()}});
            break;
        case DvReadOnlyDisplay::Empty: display = staticDisplay(""); break;
        case DvReadOnlyDisplay::Link: display = staticDisplay(GetDVLinkHTML(table, field)); break;
        case DvReadOnlyDisplay::Video: display = staticDisplay(GetDVPlaceholder("YOUTUBE", F)); break;
        case DvReadOnlyDisplay::Map: {
            // Looks for the word anywhere in the setting, so "googlemap_manual_pinpoint" and both
            // automatic forms give GOOGLEMAPPINPOINT, and any other map gives GOOGLEMAP.
            const bool pinpoint = field.embed.find("pinpoint") != std::string::npos;
            display = staticDisplay(GetDVPlaceholder(pinpoint ? "GOOGLEMAPPINPOINT" : "GOOGLEMAP", F));
            break;
        }
        case DvReadOnlyDisplay::Value: display = staticDisplay(GetDVPlaceholder("VALUE", F)); break;
    }
    return WrapDVControl(display, table, field, n, cls);
}

// ---- editable controls ----

std::string GetDVEditableControl(MyTable& table, MyField& field, int n) {
    if (!IsEditableInDV(table, field)) return "";
    const std::string& F = field.name;
    std::string cls = "col-lg-9", control;
    // Web and mail links take the same three slots and differ only in the piece of markup.
    auto linkGroup = [&](DvFieldText piece) {
        return filledInline(piece, {{"FIELD", F}, {"MAX_LENGTH", field.maxLengthAttr()}, {"VALIDATION", GetDVValueCheck(field)}});
    };
    // a map's own control: a pinpointed map either takes the place from the browser or waits for
    // the member's button; an address map opens its text box with the edit button
    auto mapControl = [&] {
        // Starts from the pinpoint tag, which the three named settings keep while they choose the
        // classes of the hidden text box. Any other map falls to the last branch, where the comma
        // puts both assignments under the else.
        std::string tag = "GOOGLEMAPPINPOINT", classes;
        // Compared in full, since this setting is also the beginning of the "_insert_update" one.
        if (field.embed == "googlemap_auto_pinpoint_on_insert") classes = "hidden requests-geolocation-if-new";
        else if (field.embed == "googlemap_auto_pinpoint_on_insert_update") classes = "hidden requests-geolocation";
        else if (field.embed == "googlemap_manual_pinpoint") classes = "hidden captures-geolocation";
        else tag = "GOOGLEMAP", classes = "collapse";
        return filledInline(DvFieldText("edit-map.html"), {{"MAP", GetDVPlaceholder(tag, F)},
                                             {"EDIT_BUTTON", GetEmbedEditButton(field, "pencil")},
                                             {"INPUT", GetDVTextInput(field, classes)}});
    };

    // The kind receives the required marker and description toggle that GetDVLabel would otherwise
    // place, so it can put them inside its own markup. The uniqueness note is still added here.
    if (std::optional<FieldKind::DvControl> own =
            fieldKind(field).dvInput(field, {.requiredMarker = requiredMarker(), .descriptionToggle = GetDescriptionToggle(field)}))
        return WrapDVControl(own->markup + GetUniquenessNote(field), table, field, n, own->columnClasses);
    switch (fieldKind(field).dvEditControl(field)) {
        case DvEditControl::WebLinkGroup: control = linkGroup("link-group-web.html"); break;
        case DvEditControl::MailLinkGroup: control = linkGroup("link-group-mail.html"); break;
        case DvEditControl::Video:
            control = filledInline(DvFieldText("edit-youtube.html"), {{"FIELD", F},
                                                                      {"EDIT_BUTTON", GetEmbedEditButton(field, "pencil")},
                                                                      {"INPUT", GetDVTextInput(field, "collapse")}});
            break;
        case DvEditControl::Map: control = mapControl(); break;
        case DvEditControl::Combo: control = GetDVPlaceholder("COMBO", F); break;
        case DvEditControl::Lookup:
            // A radio lookup gets neither extra. The parent link placeholder goes by the field's
            // name, but the add-new one by the parent table's name.
            control = filledInline(DvFieldText("edit-lookup.html"),
                                   {{"FIELD", F},
                                    {"PARENT_LINK", field.parentDVLink > 0 && !field.lookupRadio ? GetDVPlaceholder("PLINK", F) : ""},
                                    {"ADD_NEW", field.lookupRadio ? "" : GetDVPlaceholder("ADDNEW", field.ParentTable)}});
            break;
        case DvEditControl::TextArea: {
            int rows = 5;
            // One row for each 70 characters, held between 2 and 5: length 50 gives 0 and is
            // raised to 2, 300 gives 4, and 1000 gives 14 and is cut to 5. Other types keep 5
            // rows.
            if (field.pDataType == dtChar || field.pDataType == dtVarChar) rows = std::clamp(field.pLength / 70, 2, 5);
            control = filledInline(DvFieldText("textarea.html"),
                                   {{"FIELD", F},
                                    {"MAX_LENGTH", field.maxLengthAttr()},
                                    {"ROWS", std::to_string(rows)},
                                    {"VALIDATION", GetDVValueCheck(field)}});
            break;
        }
        case DvEditControl::RichText:
            control = GetDVPlaceholder("HTMLAREA", F);
            // The extra class marks the column as holding a rich text editor.
            cls = "col-lg-9 has-nicedit";
            break;
        case DvEditControl::Input: control = GetDVTextInput(field, ""); break;
    }
    // The note is joined before wrapping, so it lands inside the control's column.
    return WrapDVControl(control + GetUniquenessNote(field), table, field, n, cls);
}

std::string GetEmbedEditButton(MyField& field, const std::string& glyph) {
    // The prefix covers both automatic settings, which ask for the location themselves and so need
    // no button.
    if (field.embed.rfind("googlemap_auto_pinpoint", 0) == 0) return "";
    // A manual pinpoint gets the capture button and ignores the glyph; only the ordinary edit
    // button below uses it.
    if (field.embed == "googlemap_manual_pinpoint") return filledInline(DvFieldText("capture-location-button.html"), {{"FIELD", field.name}});
    return filledInline(DvFieldText("edit-button.html"), {{"FIELD", field.name}, {"GLYPH", glyph}});
}

}  // namespace dravona
