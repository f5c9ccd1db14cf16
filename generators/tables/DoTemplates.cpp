#include "generators/tables/DoTemplates.h"

#include <optional>
#include <vector>

#include "base/Escape.h"
#include "base/TextEscaping.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/tables/DVFieldBlocks.h"
#include "generators/tables/TVLayouts.h"
#include "generators/tables/TablesLoop.h"
#include "generators/kinds/FieldKind.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

// The record templates of each table: the detail view (<table>_templateDV.html), its printable
// form (<table>_templateDVP.html) and the table-view rows (TVLayouts). Their markup and script stand
// in generators/tables/text/dv and dvp; this file decides which pieces a table gets and fills them.

namespace dravona {

namespace {

using DetailText = TextName<"generators/tables/text/dv/">;
using PrintText = TextName<"generators/tables/text/dvp/">;

std::string pkName(const MyTable& t) {
    const MyField* pk = t.getPK();
    return pk ? pk->name : std::string();
}

// A child table of `t` with the first of its lookups to `t` (not an auto-fill field, with a parent
// ID field).
struct ChildLink {
    MyTable* child;
    MyField* lookup;
};

std::vector<ChildLink> childTablesOf(const MyTable& t) {
    std::vector<ChildLink> out;
    for (MyTable& c : projectOf(&t).Tables)
        for (MyField& f : c.Fields)
            if (f.ParentTable == t.name && !f.ParentIDField.empty() && !f.AutoFill) {
                out.push_back({&c, &f});
                break;
            }
    return out;
}

bool hasChildPanel(MyTable& t) {
    const ParentChildrenSettings& pcs = t.getParentChildrenSettings();
    return !pcs.empty() && !pcs[0].empty() && !pcs[0][0].value_or("").empty();
}

bool isAutoFillLookup(const MyField& f) { return !f.ParentTable.empty() && f.AutoFill; }

// The field that takes the focus when the form opens; nullptr with `missing` set for a name that
// no field has.
MyField* focusField(MyTable& t, MyField* firstEditable, bool& missing) {
    missing = false;
    const std::string af = modeltext::trimBlanks(t.autofocusField);
    if (af == "-1" || af.empty()) return firstEditable;
    MyField* f = getFieldByName(t.Project, t.name, t.autofocusField);
    if (!f) missing = true;
    return f;
}

}  // namespace

std::string DVTemplateText(MyTable& t) {
    const std::string& T = t.name;
    const std::string pk = pkName(t);

    // child links: the lookups of other tables to this one; the links themselves only for the
    // children the detail view links to, an address input for each
    std::string links;
    const std::vector<ChildLink> children = childTablesOf(t);
    int shown = 0;
    for (const ChildLink& c : children) {
        const std::string& C = c.child->name;
        const std::string icon = c.child->tableIcon.empty() ? "table.gif" : "resources/table_icons/" + c.child->tableIcon;
        if (t.hasLinkToChildTable(C)) {
            if (shown == 0) links += filledLines(DetailText("child-toggle.html"), {{"TABLE", T}});
            links += filledLines(DetailText("child-links.html"), {{"CHILD", C},
                                                            {"LOOKUP", c.lookup->name},
                                                            {"PK", pk},
                                                            {"ICON", htmlAttributeWithReferences(icon)},
                                                            {"CAPTION", htmlText(c.child->Caption)}});
            ++shown;
        }
        if (findNoCase(links, C + "_hclink") == std::string::npos)
            links += filledLines(DetailText("child-address.html"), {{"CHILD", C}, {"LOOKUP", c.lookup->name}, {"PK", pk}});
    }
    if (shown > 0) links += filledLines(DetailText("child-toggle-xs.html"), {{"TABLE", T}});

    std::string fields;
    for (MyField& f : t.Fields) fields += GetFieldDVTemplate(t, f, 4);

    std::string hiddenLookups;
    for (const MyField& f : t.Fields)
        if (f.pHideInDetailView && !f.ParentTable.empty() && !f.AutoFill)
            hiddenLookups += filledLines(DetailText("hidden-lookup.html"), {{"FIELD", f.name}});

    const bool panel = hasChildPanel(t);
    const bool richText = HasHTMLAreaField(t);

    std::string editors;
    if (richText) {
        std::string each;
        for (const MyField& f : t.Fields)
            if (!f.pHideInDetailView && !f.pReadOnly && f.pHTMLarea && f.pDataType >= 16)
                each += filledLines(DetailText("rich-text-editor.js"), {{"FIELD", f.name}});
        editors = filledLines(DetailText("rich-text-editors.js"), {{"EDITORS", each}});
    }

    int visible = 0;
    for (const MyField& f : t.Fields)
        if (!f.pHideInDetailView) ++visible;
    const bool floating = visible >= 20 || t.enableDVABFloating;

    // the form is revealed when it is ready, and the focus put in its first editable field or the
    // one the table names
    MyField* firstEditable = nullptr;
    for (MyField& f : t.Fields)
        if (!f.pHideInDetailView && !f.pReadOnly && !f.pAutoIncrement && !isAutoFillLookup(f)) {
            firstEditable = &f;
            break;
        }
    bool missing = false;
    MyField* focus = focusField(t, firstEditable, missing);
    const std::string focusName = focus ? focus->name : std::string();
    std::string reveal;
    if (!firstEditable) {
        reveal = filledLines(DetailText("reveal.js"), {{"REVEAL", GetDVContainerShowJS(T, 6)}});
    } else if (modeltext::trimBlanks(t.autofocusField) == "0") {
        reveal = filledLines(DetailText("reveal.js"), {{"REVEAL", GetDVContainerShowJS(T, 3)}});
    } else {
        // a field shown by a widget (rich text, lookup, option list) takes the focus once the
        // widget stands
        const bool widget = focus && (focus->pHTMLarea || (!focus->ParentTable.empty() && !focus->AutoFill) ||
                                      (!focus->CSValueList.empty() && (focus->CSValueListType == 0 || focus->CSValueListType == 3)));
        if (widget)
            reveal = filledLines(DetailText("focus-when-ready.js"), {{"TABLE", T},
                                                               {"FIELD", focusName},
                                                               {"REVEAL", GetDVContainerShowJS(T, 6)},
                                                               {"REVEAL_AT_ONCE", GetDVContainerShowJS(T, 4)}});
        else
            reveal = filledLines(DetailText("focus.js"), {{"TABLE", T}, {"FIELD", focusName}, {"REVEAL", GetDVContainerShowJS(T, 3)}});
        if (richText) reveal += filledLines(DetailText("detect-rich-text-changes.js"), {});
    }

    std::string uniqueFields;
    for (MyField& f : t.Fields)
        if (f.enforceUniqueness()) uniqueFields += filledLines(DetailText("unique-field.js"), {{"FIELD", f.name}});

    std::string text = fillSlots(
        fixedText(DetailText("template.html"), TextForm::Lines),
        {{"TABLE", T},
         {"PK", pk},
         {"CHILD_LINKS", links},
         {"FORM_COLLAPSE", shown > 0 ? " collapse in" : ""},
         {"FORM_TOP_BORDER", children.empty() ? "" : filledLines(DetailText("form-top-border.html"), {})},
         {"FIELDS", fields},
         {"PRINT_BUTTON", t.AllowDVPrint ? filledLines(DetailText("print-button.html"), {}) : ""},
         {"HIDDEN_LOOKUPS", hiddenLookups},
         {"CHILD_PANEL", panel ? filledLines(DetailText("child-panel.html"), {{"TABLE", T}}) : ""},
         {"RICH_TEXT_EDITORS", editors},
         {"FLOATING_BUTTONS", floating ? filledLines(DetailText("floating-buttons.js"), {}) : ""},
         {"REVEAL_AND_FOCUS", reveal},
         {"EMBEDDED_CHILDREN", panel ? filledLines(DetailText("embedded-children.js"), {{"TABLE", T}}) : ""},
         {"UNIQUE_FIELDS", uniqueFields}});
    text.pop_back();  // the template ends without a line end
    return text;
}

namespace {

// The value shown for field `f` in the printable detail view.
std::string printableCell(const MyTable& t, const MyField& f, const std::string& pk) {
    const std::string& T = t.name;
    const std::string& F = f.name;
    // a kind that writes the value itself is asked first; a web link of any other field shows its link
    const std::optional<std::string> own = fieldKind(f).dvPrintValue(f);
    if (f.pLinkBehavior == 2 && f.pDataType >= 14 && !own) {
        std::string text;
        if (f.pLinkDisplay == 0) text = filledInline(PrintText("value.html"), {{"FIELD", F}});
        else if (f.pLinkDisplay == 1) text = filledInline(PrintText("link-icon.html"), {{"ICON", f.glyphicon()}, {"FIELD", F}});
        else if (f.pLinkDisplay == 2 && !f.pLinkDisplayField.empty())
            text = filledInline(PrintText("value.html"), {{"FIELD", f.pLinkDisplayField}});
        // the script reads the value from the link's attribute: no record value inside the script
        return filledInline(PrintText("link.html"), {{"FIELD", F}, {"TABLE", T}, {"PK", pk}, {"TEXT", text}});
    }
    if (own) return *own;
    if (f.ParentTable.empty() && !f.pDetailLink) {
        // a field that the form edits with a control object prints the control's text
        if (!fieldKind(f).formCombo(f).empty()) return filledInline(PrintText("combo-text.html"), {{"FIELD", F}});
        if (f.embed == "youtube" && f.pDataType >= 14) {
            std::string style;
            if (f.embedDVWidth > 0)
                style += filledInline(PrintText("youtube-width.css"), {{"WIDTH", std::to_string(f.embedDVWidth)}}) + " ";
            if (f.embedDVHeight > 0)
                style += " " + filledInline(PrintText("youtube-height.css"), {{"HEIGHT", std::to_string(f.embedDVHeight)}}) + " ";
            return filledInline(PrintText("youtube.html"), {{"FIELD", F}, {"STYLE", style}});
        }
        if (f.pDataType >= 14 && f.embed.rfind("googlemap", 0) == 0) {
            std::string style;
            if (f.embedDVWidth > 0) style += filledInline(PrintText("map-width.css"), {}) + " ";
            if (f.embedDVHeight > 0)
                style += filledInline(PrintText("map-height.css"), {{"HEIGHT", std::to_string(f.embedDVHeight)}}) + " ";
            const bool pinpoint = f.embed.find("pinpoint") != std::string::npos;
            return filledInline(PrintText("map.html"),
                               {{"THUMBNAIL", pinpoint ? "GOOGLEMAPTHUMBPINPOINT" : "GOOGLEMAPTHUMB"}, {"FIELD", F}, {"STYLE", style}});
        }
        return filledInline(PrintText("value.html"), {{"FIELD", F}});
    }
    if (isAutoFillLookup(f) && !f.pDetailLink) return filledInline(PrintText("auto-fill.html"), {{"FIELD", F}});
    if (!f.ParentTable.empty() && !f.pDetailLink)
        return filledInline(PrintText("lookup.html"), {{"ID", f.pReadOnly ? F + "-readonly" : F}, {"FIELD", F}});
    return filledInline(PrintText("value.html"), {{"FIELD", F}});
}

}  // namespace

namespace {

// The printable detail view of table `t`, with `kindScripts` the scripts the kinds of the project's
// fields add to it.
std::string dvpTemplateTextOf(MyTable& t, const std::string& kindScripts) {
    const std::string pk = pkName(t);
    std::string fields;
    for (MyField& f : t.Fields) {
        if (f.pHideInDetailView) continue;
        fields += filledLines(PrintText("field.html"), {{"CAPTION", htmlText(f.Caption)},
                                                  {"TABLE", t.name},
                                                  {"FIELD", f.name},
                                                  {"CELL", printableCell(t, f, pk)}});
    }
    return fillSlots(fixedText(PrintText("template.html")),
                     {{"FIELDS", fields},
                      {"KIND_SCRIPTS", kindScripts},
                      {"CHILD_PANEL", hasChildPanel(t) ? filledLines(PrintText("child-panel.html"), {{"TABLE", t.name}, {"PK", pk}}) : ""}});
}

std::string printScriptsOf(const MyTable& t) {
    return t.Project ? sharedPieces(*t.Project, FieldKind::SharedPlace::PrintScripts) : "";
}

}  // namespace

std::string DVPTemplateText(MyTable& t) { return dvpTemplateTextOf(t, printScriptsOf(t)); }

void DoTemplatesTV(RunContext& ctx) {
    forEachTable(
        ctx, [](const MyTable& t) { return "templates/" + t.name + "_templateTV.html"; },
        [&](MyTable& t) {
            const std::string tv = tvRowTemplate(t, false), tvs = tvRowTemplate(t, true);
            ctx.save("templates/" + t.name + "_templateTV.html", tv);
            ctx.save("templates/" + t.name + "_templateTVS.html", tvs);
        });
}

void DoTemplatesDV(RunContext& ctx) {
    forEachTable(
        ctx, [](const MyTable& t) { return "templates/" + t.name + "_templateDV.html"; },
        [&](MyTable& t) { ctx.save("templates/" + t.name + "_templateDV.html", DVTemplateText(t)); });
}

void DoTemplatesDVP(RunContext& ctx) {
    std::optional<std::string> kindScripts;
    forEachTable(
        ctx, [](const MyTable& t) { return "templates/" + t.name + "_templateDVP.html"; },
        [&](MyTable& t) {
            // the kinds' scripts are the project's: found once for all its tables
            if (!kindScripts) kindScripts = printScriptsOf(t);
            ctx.save("templates/" + t.name + "_templateDVP.html", dvpTemplateTextOf(t, *kindScripts));
        });
}

void DoTemplates(RunContext& ctx) {
    DoTemplatesTV(ctx);
    DoTemplatesDV(ctx);
    DoTemplatesDVP(ctx);
}

}  // namespace dravona
