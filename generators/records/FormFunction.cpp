#include "generators/records/FormFunction.h"

#include <string>
#include <vector>

#include "base/Escape.h"
#include "base/TextEscaping.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

// <table>_form: the function of a record script that fills the table's detail-view template with
// one record (or with a new record's defaults) and returns the finished form. Its text is written
// in the order the function runs: head and permissions, control objects and record loading, the
// lookup script, template and buttons, read-only and editable field scripts, combo placeholders and
// parent buttons, upload controls, values, and the finishing steps with the auto-fill script. The
// code itself stands in generators/records/text/form; this file decides which pieces a table gets.
//
// Values of the record travel into client script only through json_encode with the JSON_HEX_*
// flags, and read-only displays are built as text nodes, never by joining a value into markup.

namespace dravona {

namespace {

using FormText = TextName<"generators/records/text/form/">;

// The piece `name` with its slots filled: whole lines, each ending in a line feed.
std::string piece(FormText name, std::initializer_list<Slot> slots) {
    return filledLines(name, slots, TextForm::PhpBody);
}

// A piece that stands inside a line: as piece(), without the last line end.
std::string inlinePiece(FormText name, std::initializer_list<Slot> slots) {
    return filledInline(name, slots, TextForm::PhpBody);
}

std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

std::vector<std::string> splitAt(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

bool isMapEmbed(const MyField& f) { return f.embed.rfind("googlemap", 0) == 0; }
bool isMediaEmbed(const MyField& f) { return f.embed == "youtube" || isMapEmbed(f); }
// An auto-fill field that follows a lookup of its table: it gets no control of its own.
bool follows(const MyField& f) { return mainLookupFieldOf(f) != nullptr; }
// A lookup with a script of its own (drop-down or radio list).
bool isScriptedLookup(const MyField& f) { return !f.ParentTable.empty() && !f.AutoFill; }
bool hasAutoValueToken(const std::string& text) {
    const auto open = text.find("<%%");
    return open != std::string::npos && text.find("%%>", open + 3) != std::string::npos;
}

class FormWriter {
public:
    FormWriter(RunContext& ctx, MyTable& table) : ctx_(ctx), t_(table), T_(table.name) {
        const MyField* pk = table.getPK();
        pk_ = pk ? pk->name : std::string();
    }

    std::string text() {
        head();
        comboObjects();
        recordLoading();
        comboRendering();
        lookupScript();
        templateAndButtons();
        fieldScripts();
        comboPlaceholders();
        uploadControls();
        values();
        finishing();
        return out_;
    }

private:
    RunContext& ctx_;
    MyTable& t_;
    const std::string T_;
    std::string pk_;
    std::string out_;

    std::string lit(const std::string& text) const { return phpSingleQuoted(text); }
    int dateFormat() const { return ctx_.project.DateFormat; }
    int timeFormat() const { return ctx_.project.TimeFormat; }
    // The slots that name a field: as it stands in names and as a PHP literal.
    static Slot fieldSlot(const MyField& f) { return {"FIELD", f.name}; }
    Slot fieldLiteral(const MyField& f) const { return {"FIELD_LITERAL", lit(f.name)}; }

    // ---- head ---------------------------------------------------------------------------------

    void head() {
        std::string filterers, chain;
        for (const MyField& f : t_.Fields)
            if (!f.ParentTable.empty() && !f.ParentIDField.empty() && !f.AutoFill)
                // a filterer is one key: anything else in the request counts as none
                filterers += piece("head-filterer.php", {fieldSlot(f), {"FILTERER_LITERAL", lit("filterer_" + f.name)}});
        for (const MyField& f : t_.Fields) {
            if (f.FilterBy.empty() || f.ParentIDField.empty() || f.ParentTable.empty() || f.AutoFill) continue;
            MyTable* parent = getTableByName(ctx_.project, f.ParentTable);
            if (!parent) continue;
            const MyField* parentPk = parent->getPK();
            for (const std::string& entry : splitAt(f.FilterBy, ',')) {
                const MyField* ff = t_.fieldByName(entry, true);
                if (!ff || ff->ParentTable.empty()) continue;
                const MyTable* grand = getTableByName(ctx_.project, ff->ParentTable);
                if (!grand) continue;
                const MyField* g = nullptr;
                for (const MyField& pf : parent->Fields)
                    if (pf.ParentTable == grand->name && !pf.ParentIDField.empty() && !pf.AutoFill) {
                        g = &pf;
                        break;
                    }
                // the parent table has no lookup to the filterer's table: nothing to derive it from
                if (!g || !parentPk) continue;
                const std::string select = inlinePiece(
                    "filterer-select.sql",
                    {{"COLUMN", sqlIdentifier(g->name)}, {"TABLE", sqlIdentifier(parent->name)}, {"KEY", sqlIdentifier(parentPk->name)}});
                chain += piece("head-filterer-chain.php", {fieldSlot(f), {"FILTERER", ff->name}, {"SELECT_LITERAL", lit(select)}});
            }
        }
        out_ += piece("head.php", {{"TABLE", T_},
                                   {"TABLE_LITERAL", lit(T_)},
                                   {"NO_SAVE_AS_COPY", t_.HideSaveNewWhenEditing ? "true" : "false"},
                                   {"FILTERERS", filterers},
                                   {"FILTERER_CHAIN", chain}});
    }

    // ---- control objects and record loading ----------------------------------------------------

    void comboObjects() {
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            if (!f.ParentTable.empty()) {
                out_ += piece("combo-lookup.php", {fieldSlot(f), {"FILTERABLE", f.FilterBy.empty() ? "" : ", filterable by: " + f.FilterBy}});
            } else if (!f.CSValueList.empty()) {
                // the owner's option file replaces the project's list; its options are taken as written
                out_ += piece("combo-options.php",
                              {fieldSlot(f),
                               fieldLiteral(f),
                               {"LIST_TYPE", std::to_string(f.CSValueListType)},
                               {"CSV_LITERAL", lit("/hooks/" + T_ + "." + f.name + ".csv")},
                               {"OPTIONS_LITERAL", lit(f.CSValueList)},
                               {"NOT_NULL", f.is_required(false) ? piece("combo-not-null.php", {fieldSlot(f)}) : ""}});
            } else if (f.pDataType == dtDate) {
                out_ += piece("combo-date.php", {fieldSlot(f),
                                                 fieldLiteral(f),
                                                 {"ORDER", dateFormat() == 1 ? "ymd" : dateFormat() == 2 ? "dmy" : "mdy"},
                                                 {"MIN_YEAR_LITERAL", lit(T_ + "." + f.name + ".MinYear")},
                                                 {"MAX_YEAR_LITERAL", lit(T_ + "." + f.name + ".MaxYear")},
                                                 {"DEFAULT_LITERAL", lit(f.pDefault)}});
            }
        }
    }

    void recordLoading() {
        std::string selected, fresh;
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            if (!f.ParentTable.empty() || !f.CSValueList.empty()) {
                selected += piece("selected-combo.php", {fieldSlot(f), fieldLiteral(f)});
            } else if (f.pReadOnly && f.dataFormat > 0) {
                const std::string expression = ctx_.options.dataFormats.dataFormatExpression(f.dataFormat);
                // an unknown format never gets here: the project check refuses it
                if (modeltext::trimBlanks(expression).empty()) continue;
                const std::string select = inlinePiece("formatted-select.sql",
                                                       {{"EXPRESSION", replaceAll(expression, "%%FIELD%%", sqlIdentifier(f.name))},
                                                        {"TABLE", sqlIdentifier(T_)},
                                                        {"KEY", sqlIdentifier(pk_)}});
                selected += piece("selected-formatted.php", {fieldLiteral(f), {"SELECT_LITERAL", lit(select)}});
            } else if (f.pDataType == dtDate) {
                selected += piece("selected-date.php", {fieldSlot(f), fieldLiteral(f)});
            }
        }
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            if (!f.CSValueList.empty() && f.CSValueListType != 3) {
                fresh += piece("new-options-text.php",
                               {fieldSlot(f), {"ORDER", std::to_string(fieldOrder(f))}, {"DEFAULT_LITERAL", lit(f.pDefault)}});
            } else if (!f.ParentTable.empty()) {
                // an auto-fill lookup that follows no lookup has no filterer of its own
                fresh += piece("new-selected-data.php", {fieldSlot(f), {"VALUE", f.AutoFill ? "''" : "$filterer_" + f.name}});
            } else if (!f.CSValueList.empty() && !f.pDefault.empty()) {
                fresh += piece("new-selected-data.php", {fieldSlot(f), {"VALUE", lit(f.pDefault)}});
            }
        }
        out_ += piece("record-loading.php",
                      {{"TABLE_LITERAL", lit(T_)}, {"VIEW_LITERAL", lit(T_ + "_view.php")}, {"SELECTED", selected}, {"NEW", fresh}});
    }

    void comboRendering() {
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            if (!f.ParentTable.empty() && f.lookupRadio) out_ += piece("combo-html-radio.php", {fieldSlot(f)});
            else if (!f.ParentTable.empty()) out_ += piece("combo-html-lookup.php", {fieldSlot(f)});
            else if (!f.CSValueList.empty()) out_ += piece("combo-render.php", {fieldSlot(f)});
        }
    }

    // ---- lookup script -------------------------------------------------------------------------

    static std::string filtererParams(const std::string& filterBy) {
        return filterBy.empty() ? "" : "filterer_" + replaceAll(filterBy, ",", ", filterer_");
    }
    static std::string filtererPairs(const std::string& filterBy) {
        if (filterBy.empty()) return "";
        std::string s;
        for (const std::string& n : splitAt(filterBy, ',')) s += inlinePiece("lookup-filterer-pair.js", {{"FIELD", n}});
        return s;
    }
    static std::string currentValues(const std::string& filterBy) {
        std::string s;
        for (const std::string& n : splitAt(filterBy, ','))
            s += (s.empty() ? "" : ", ") + inlinePiece("lookup-current-value.js", {{"FIELD", n}});
        return s;
    }

    // Reload calls of the lookups that `f` filters, each once: a dependent that another dependent
    // filters too is reloaded by that one's chain.
    std::string dependentReloads(const MyField& f, bool radio) const {
        const std::string deps = f.getFilterables();
        if (deps.empty()) return "";
        std::string visited, s;
        for (const std::string& d : splitAt(deps, ',')) {
            if (visited.find("<" + d + ">") != std::string::npos) continue;
            const MyField* df = t_.fieldByName(d, true);
            const std::string L = df ? df->FilterBy : std::string();
            if (radio) {
                s += piece("reload-dependent-radio.php", {{"FIELD", d}, {"CURRENT_VALUES", currentValues(L)}});
            } else {
                // the lookup's own value is its current one; the others' are read from their controls
                std::string args;
                for (const std::string& n : splitAt(L, ','))
                    args += (args.empty() ? "" : ", ") + (n == f.name ? inlinePiece("lookup-current-value.js", {{"FIELD", n}})
                                                                      : inlinePiece("lookup-control-value.js", {{"FIELD", n}}));
                s += piece("reload-dependent.php", {{"FIELD", d}, {"VALUES", args}});
            }
            visited += "<" + d + ">";
            const std::string further = df ? df->getFilterables() : std::string();
            if (!further.empty()) visited += "<" + replaceAll(further, ",", "><") + ">";
        }
        return s;
    }

    // The block that empties every lookup that `f` filters, directly or further down the chain, when
    // f's value has become empty (its own filter no longer allows it); "" when f filters none.
    std::string dependentClears(const MyField& f, bool radio) const {
        std::string clears, seen;
        std::vector<std::string> queue = splitAt(f.getFilterables(), ',');
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const std::string d = queue[i];
            if (d.empty() || seen.find("<" + d + ">") != std::string::npos) continue;
            seen += "<" + d + ">";
            const MyField* df = t_.fieldByName(d, true);
            if (!df || !isScriptedLookup(*df)) continue;
            const std::string indent = tabs(radio ? 5 : 8);
            clears += indent + inlinePiece("clear-dependent.js", {{"FIELD", d}}) + "\n" + indent +
                      (df->lookupRadio ? inlinePiece("clear-dependent-radio.js", {{"FIELD", d}})
                                       : inlinePiece("clear-dependent-dropdown.js", {{"FIELD", d}})) + "\n";
            for (const std::string& further : splitAt(df->getFilterables(), ',')) queue.push_back(further);
        }
        if (clears.empty()) return "";
        return radio ? piece("clear-dependents-radio.js", {fieldSlot(f), {"CLEARS", clears}})
                     : piece("clear-dependents-dropdown.js", {{"CLEARS", clears}});
    }

    void lookupScript() {
        bool any = false;
        for (const MyField& f : t_.Fields) any = any || isScriptedLookup(f);
        if (!any) return;
        std::string initial, firstLoads, functions;
        for (const MyField& f : t_.Fields) {
            if (!isScriptedLookup(f)) continue;
            if (f.pDefault.empty()) initial += piece("lookup-initial.php", {fieldSlot(f), fieldLiteral(f)});
            else initial += piece("lookup-initial-default.php", {fieldSlot(f), fieldLiteral(f), {"DEFAULT_LITERAL", lit(f.pDefault)}});
            if (f.FilterBy.empty()) firstLoads += piece("lookup-first-load.php", {fieldSlot(f)});
            else firstLoads += piece("lookup-first-load-filtered.php", {fieldSlot(f), {"CURRENT_VALUES", currentValues(f.FilterBy)}});
        }
        for (const MyField& f : t_.Fields) {
            if (!isScriptedLookup(f)) continue;
            functions += f.lookupRadio ? radioLookup(f) : dropDownLookup(f);
        }
        out_ += piece("lookup-script.php", {{"INITIAL_VALUES", initial}, {"FIRST_LOADS", firstLoads}, {"FUNCTIONS", functions}});
    }

    std::string radioLookup(const MyField& f) const {
        // a choice in the list updates the lookup's state, its dependents and its auto-fill fields
        return piece("lookup-radio.php", {fieldSlot(f),
                                          {"TABLE", T_},
                                          {"FILTERER_PARAMS", filtererParams(f.FilterBy)},
                                          {"FILTERER_PAIRS", f.FilterBy.empty() ? "" : tabs(5) + filtererPairs(f.FilterBy) + "\n"},
                                          {"CLEAR_DEPENDENTS", dependentClears(f, true)},
                                          {"DEPENDENTS", dependentReloads(f, true)}});
    }

    std::string dropDownLookup(const MyField& f) const {
        const std::string pairs = filtererPairs(f.FilterBy);
        const std::string initialData =
            f.pDefault.empty()
                ? piece("lookup-data-key.php", {fieldSlot(f), {"TABLE", T_}, {"FILTERER_PAIRS", pairs}})
                : piece("lookup-data-default.php",
                        {fieldSlot(f), {"TABLE", T_}, {"FILTERER_PAIRS", pairs}, {"DEFAULT_JS", jsString(f.pDefault)}});
        // the caption comes cleaned from the lookup endpoint
        return piece("lookup-dropdown.php", {fieldSlot(f),
                                             {"TABLE", T_},
                                             {"PARENT_TABLE", f.ParentTable},
                                             {"FILTERER_PARAMS", filtererParams(f.FilterBy)},
                                             {"FILTERER_PAIRS", pairs},
                                             {"INITIAL_DATA", initialData},
                                             {"CLEAR_DEPENDENTS", dependentClears(f, false)},
                                             {"DEPENDENTS", dependentReloads(f, false)}});
    }

    // ---- template and buttons ------------------------------------------------------------------

    void templateAndButtons() {
        const std::string dv = lit("./templates/" + T_ + "_templateDV.html");
        out_ += piece("template-open.php",
                      {{"OPEN", t_.AllowDVPrint ? piece("template-open-printable.php",
                                                        {{"DV_LITERAL", dv}, {"DVP_LITERAL", lit("./templates/" + T_ + "_templateDVP.html")}})
                                                : piece("template-open-plain.php", {{"DV_LITERAL", dv}})}});
        out_ += piece("buttons.php", {{"TITLE_LITERAL", lit(t_.DetailViewLabel)},
                                      {"PRINT_BUTTON", t_.AllowDVPrint ? piece("print-button.php", {}) : ""}});
    }

    // ---- read-only and editable field scripts --------------------------------------------------

    // Each line of the script piece `name` for `f`, appended to $jsReadOnly.
    std::string readOnly(FormText name, const MyField& f) const {
        std::string s;
        for (const std::string& js : splitAt(inlinePiece(name, {fieldSlot(f)}), '\n'))
            s += piece("read-only-line.php", {{"JS_LITERAL", lit(js)}});
        return s;
    }

    void fieldScripts() {
        // values become text nodes, never markup: a stored value shows as it is and runs nothing
        std::string ro, editable;
        for (MyField& f : t_.Fields) {
            if (f.pHideInDetailView || f.pReadOnly || f.pAutoIncrement) continue;
            if (!follows(f)) {
                if (!f.CSValueList.empty() && f.CSValueListType == 2) {
                    ro += readOnly("ro-radio.js", f);
                } else if (!f.CSValueList.empty()) {
                    ro += readOnly("ro-options.js", f);
                } else if (!f.ParentTable.empty()) {
                    ro += readOnly("ro-lookup.js", f);
                    if (!f.AutoFill) ro += readOnly("ro-lookup-caption.js", f);
                } else if (f.pCheckBox) {
                    ro += readOnly("ro-checkbox.js", f);
                } else if (f.pDataType == dtDate) {
                    // the date selectors of the form's date control: day, month and year
                    ro += readOnly("ro-date.js", f);
                } else if (f.pDataType == dtDateTime) {
                    ro += readOnly("ro-datetime.js", f);
                } else if (f.pHTMLarea && f.pDataType >= 16) {
                    // shown as it is by the form
                } else if (isMediaEmbed(f) && f.pDataType >= 14) {
                    ro += readOnly("ro-embed.js", f);
                } else if (f.pLinkBehavior == 2 || f.pLinkBehavior == 3) {
                    // the icon link only for web and mail addresses: no other scheme reaches href
                    ro += readOnly(f.pLinkBehavior == 2 ? FormText("ro-link-web.js") : FormText("ro-link-mail.js"), f);
                } else {
                    ro += readOnly("ro-text.js", f);
                }
            }
            if (isMediaEmbed(f)) ro += readOnly("ro-embed-hide.js", f);
            if (f.CSValueListType == 3) ro += readOnly("ro-select2.js", f);
        }
        for (MyField& f : t_.Fields) {
            if (f.pHideInDetailView || f.pReadOnly) continue;
            if (f.pDataType == dtTime)
                editable += piece("editable-time.php", {fieldSlot(f), {"MERIDIAN", timeFormat() == 24 ? "false" : "true"}});
            else if (f.pDataType == dtDateTime)
                editable += piece("editable-datetime.php", {fieldSlot(f)});
        }
        out_ += piece("field-scripts.php", {{"READ_ONLY", ro}, {"EDITABLE", editable}});
    }

    // ---- combo placeholders and parent buttons -------------------------------------------------

    void comboPlaceholders() {
        std::string combos, entries;
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            if (!f.ParentTable.empty()) combos += piece("placeholders-lookup.php", {fieldSlot(f)});
            else if (!f.CSValueList.empty()) combos += piece("placeholders-options.php", {fieldSlot(f)});
            else if (f.pDataType == dtDate) combos += piece("placeholders-date.php", {fieldSlot(f)});
        }
        for (const MyField& f : t_.Fields)
            if (!f.ParentTable.empty() && !f.AutoFill)
                entries += inlinePiece("lookup-field-entry.php",
                                       {fieldLiteral(f), {"PARENT_LITERAL", lit(f.ParentTable)}, {"CAPTION_LITERAL", lit(f.Caption)}});
        out_ += piece("placeholders.php", {{"COMBOS", combos}, {"LOOKUP_FIELDS", entries}});
    }

    // ---- upload controls -----------------------------------------------------------------------

    void uploadControls() {
        std::string s;
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            if (f.pAllowImageUpload) {
                const std::string accept = f.is_image() ? "capture=camera,image/*" : "." + replaceAll(f.pUploadFileTypes, "|", ",.");
                const std::string input = inlinePiece("upload-input.html", {fieldSlot(f),
                                                                            {"FILE_TYPES_ATTRIBUTE", htmlAttribute(f.pUploadFileTypes)},
                                                                            {"MAX_SIZE", std::to_string(f.pMaxUploadSize)},
                                                                            {"ACCEPT_ATTRIBUTE", htmlAttribute(accept)}});
                s += piece("upload-file.php", {fieldSlot(f), {"INPUT_LITERAL", lit(input)}});
            } else {
                s += piece("upload-none.php", {fieldSlot(f)});
            }
            if (f.pDetailImage || f.pDetailLink) s += piece("remove-file.php", {fieldSlot(f), fieldLiteral(f)});
        }
        out_ += piece("uploads.php", {{"FIELDS", s}});
    }

    // ---- values --------------------------------------------------------------------------------

    void values() {
        std::string selected, fresh;
        for (MyField& f : t_.Fields)
            if (!follows(f)) selected += selectedValues(f);
        for (MyField& f : t_.Fields)
            if (!follows(f)) fresh += defaultValues(f);
        out_ += piece("values.php", {{"SELECTED", selected}, {"NEW", fresh}});
    }

    std::string selectedValues(MyField& f) const {
        const auto put = [&](FormText name) { return piece(name, {fieldSlot(f), fieldLiteral(f)}); };
        const auto embed = [&](FormText name) {
            return piece(name, {fieldSlot(f),
                                fieldLiteral(f),
                                {"WIDTH", std::to_string(f.embedDVWidth)},
                                {"HEIGHT", std::to_string(f.embedDVHeight)}});
        };
        std::string s;
        if (f.pDetailImage) s += piece("selected-image.php", {fieldLiteral(f)});
        if (f.pCheckBox) s += put("selected-checkbox.php");
        else if (f.pDataType > 15 && f.pHTMLarea)
            s += piece("selected-htmlarea.php", {fieldSlot(f), fieldLiteral(f), {"MAX_LENGTH", f.maxLengthAttr()}});
        else if (f.pTextarea && !f.pReadOnly) s += put("selected-textarea.php");
        else if (f.pTextarea || (f.pReadOnly && f.dataFormat != 0)) s += put("selected-safe.php");
        else if (f.pDataType == dtDate) s += put("selected-date-value.php");
        else if (f.pDataType == dtTime && timeFormat() == 12) s += put("selected-time12.php");
        else if (f.pDataType == dtDateTime) s += put("selected-datetime.php");
        else if (f.embed == "youtube" && f.pDataType >= 14) s += embed("selected-youtube.php");
        else if (isMapEmbed(f) && f.pDataType >= 14) s += embed("selected-map.php");
        else if (f.pReadOnly) s += put("selected-safe.php");
        else s += put("selected-plain.php");
        return s + put("selected-attribute.php");
    }

    std::string defaultValues(MyField& f) const {
        const std::string def = lit(f.pDefault);
        if (f.pDetailImage) return piece("new-image.php", {fieldSlot(f)});
        if (f.pCheckBox)
            return piece("new-checkbox.php", {fieldSlot(f),
                                              {"DEFAULT_LITERAL", def},
                                              {"CHECKED", (!f.pDefault.empty() && f.pDefault != "0") ? "'checked'" : "''"}});
        if (f.pDataType > 15 && f.pHTMLarea)
            return piece("new-htmlarea.php", {fieldSlot(f), {"DEFAULT_LITERAL", def}, {"MAX_LENGTH", f.maxLengthAttr()}});
        std::string value = def;
        if (!f.ParentTable.empty() && f.pHideInDetailView) {
            value = inlinePiece("new-value-filtered.php",
                                {fieldSlot(f), {"ORDER", std::to_string(fieldOrder(f))}, {"DEFAULT_LITERAL", def}});
        } else if (hasAutoValueToken(f.pDefault)) {
            // an automatic value is set when the record is saved: the new form shows none
            value = "''";
        } else if (f.pDataType == dtTime && timeFormat() == 12) {
            value = inlinePiece("new-value-time12.php", {{"DEFAULT_LITERAL", def}});
        } else if ((f.pDataType == dtDateTime || f.pDataType == dtTimeStamp) && !f.pDefault.empty()) {
            value = inlinePiece("new-value-datetime.php", {{"DEFAULT_LITERAL", def}});
        }
        std::string embed;
        if (f.embed == "youtube" && f.pDataType >= 14) embed = piece("new-youtube.php", {fieldSlot(f), {"DEFAULT_LITERAL", def}});
        else if (isMapEmbed(f) && f.pDataType >= 14) embed = piece("new-map.php", {fieldSlot(f), {"DEFAULT_LITERAL", def}});
        // the values stand in attributes and text of the template, and a hidden lookup's comes
        // from the request
        return piece("new-value.php", {fieldSlot(f), {"VALUE", value}, {"EMBED", embed}});
    }

    // ---- finishing -----------------------------------------------------------------------------

    void finishing() {
        std::string newRecord;
        for (const MyField& f : t_.Fields) {
            if (f.pHideInDetailView || !f.pAllowImageUpload || f.pLinkBehavior < 2) continue;
            if (!f.pReadOnly) newRecord += piece("new-record-edit.php", {fieldSlot(f)});
            newRecord += piece("new-record-edit-link.php", {fieldSlot(f)});
        }
        if (!newRecord.empty()) newRecord = piece("new-record.php", {{"FIELDS", newRecord}});

        std::string enforced;
        for (const MyField& f : t_.Fields)
            if (!f.ParentTable.empty() && f.pReadOnly)
                enforced += piece("enforced-parent.php", {fieldSlot(f), {"ORDER", std::to_string(fieldOrder(f))}});

        out_ += piece("finish.php", {{"TABLE", T_},
                                     {"TABLE_LITERAL", lit(T_)},
                                     {"CACHE_VIEW_LITERAL", lit(T_ + "-ajax-cache")},
                                     {"DV_HOOK_LITERAL", lit(T_ + "_dv")},
                                     {"NEW_RECORD_BLOCK", newRecord},
                                     {"AUTOFILL", autoFillScript()},
                                     {"ENFORCED_PARENTS", enforced}});
        // the function's closing brace is the last character of the file
        if (!out_.empty() && out_.back() == '\n') out_.pop_back();
    }

    std::string autoFillScript() const {
        std::string fields;
        for (const MyField& f : t_.Fields) {
            if (!isFirstLookupToParent(f)) continue;
            if (f.lookupRadio) {
                // The radio list arrives by its own request, which fills the auto-fill fields when it
                // completes. Asking at once, before the list is there, would send an empty choice
                // whose answer may come last and empty the fields again.
                fields += piece("autofill-radio.php", {fieldSlot(f), fieldLiteral(f), {"TABLE", T_}});
                continue;
            }
            // the control is disabled while the request runs, in the printable variant and the other
            const std::string request = t_.AllowDVPrint
                                            ? piece("autofill-request-printable.php", {fieldSlot(f), fieldLiteral(f), {"TABLE", T_}})
                                            : piece("autofill-request.php", {fieldSlot(f), {"TABLE", T_}});
            fields += piece("autofill-dropdown.php", {fieldSlot(f), {"REQUEST", request}});
        }
        return piece("autofill.php", {{"FIELDS", fields}});
    }
};

}  // namespace

std::string DoDMLForm(RunContext& ctx, MyTable& table) { return FormWriter(ctx, table).text(); }

}  // namespace dravona
