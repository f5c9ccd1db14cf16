#include "generators/records/FormFunction.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Escape.h"
#include "base/TextEscaping.h"
#include "generation/RunContext.h"
#include "generators/PhpWords.h"
#include "generators/TextSlots.h"
#include "generators/records/RequestData.h"
#include "generators/kinds/FieldKind.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

// <table>_form: the function of a record script that fills the table's detail-view template with
// one record (or with a new record's defaults) and returns the finished form. The function and its
// named steps stand in generators/records/text/form/form.php: <table>_form calls the steps in the
// order they run (state and permissions, filterers, control objects, the record or a new record's
// controls, the lookup script, template and buttons, read-only or editable field script, combo
// placeholders and parent buttons, upload controls, values, and the finishing step with the
// auto-fill script), each step a function that takes what it needs and returns what it makes. This file only computes what fills it: the table's
// names and switches, and one list per step with an entry for each field that the step handles,
// whose switches are what the field's kind (generators/kinds/FieldKind.h) answers for that step.
//
// A text of the same folder stands apart: the statement that reads a formatted read-only value
// (formatted-select.sql). It reaches the function as one PHP literal, and the owner's text in it (a
// data format's expression) may hold characters that only quoting the whole text as one literal
// writes right. A kind that writes a step's lines itself (the input slots, a new record's values)
// does so from the templates of its own folder.
//
// Table and field names stand in the template inside PHP literals ('{{FIELD}}'): they are
// identifiers (checked by ident()), so they need no escaping there. Any other text of the project
// (defaults, captions, option lists) comes as a finished literal. Values of the record travel into
// client script only through json_encode with the JSON_HEX_* flags, and read-only displays are
// built as text nodes, never by joining a value into markup.

namespace dravona {

namespace {

using FormText = TextName<"generators/records/text/form/">;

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

bool isMediaEmbed(const MyField& f) { return f.embed == "youtube" || f.embed.rfind("googlemap", 0) == 0; }
// An auto-fill field that follows a lookup of its table: it gets no control of its own.
bool follows(const MyField& f) { return mainLookupFieldOf(f) != nullptr; }
// A lookup with a script of its own (drop-down or radio list).
bool isScriptedLookup(const MyField& f) { return !f.ParentTable.empty() && !f.AutoFill; }

// The switches of a list entry that pick one of `kinds`: `chosen` on, the others off ("" for none).
void oneOf(TemplateValues& entry, std::initializer_list<std::string_view> kinds, std::string_view chosen) {
    for (std::string_view kind : kinds) entry.when(kind, kind == chosen);
}

// A list of names, each entry with NAME_SLOT and FIRST on the first one (for the commas between).
void addNames(TemplateValues& values, std::string_view list, std::string_view slot, const std::vector<std::string>& names) {
    values.list(list);
    for (std::size_t i = 0; i < names.size(); ++i) {
        TemplateValues entry;
        entry.set(slot, names[i]).when("FIRST", i == 0);
        values.add(list, std::move(entry));
    }
}

class FormWriter {
public:
    FormWriter(RunContext& ctx, MyTable& table) : ctx_(ctx), t_(table) {
        const MyField* pk = table.getPK();
        pk_ = pk ? pk->name : std::string();
    }

    std::string text() {
        v_.set("TABLE", ident(t_.name))
            .set("NO_SAVE_AS_COPY", phpBool(t_.HideSaveNewWhenEditing))
            .set("TITLE_LITERAL", lit(t_.DetailViewLabel))
            .when("PRINTABLE", t_.AllowDVPrint);
        filterers();
        combos();
        recordLoading();
        lookups();
        fieldScripts();
        uploads();
        values();
        finishing();
        std::string out = fillTemplate(fixedText(FormText("form.php"), TextForm::PhpBody), v_);
        // the function's closing brace is the last character of the file
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

private:
    RunContext& ctx_;
    MyTable& t_;
    std::string pk_;
    TemplateValues v_;

    std::string lit(const std::string& text) const { return phpSingleQuoted(text); }
    int timeFormat() const { return ctx_.project.timeFormatHours(); }
    static TemplateValues fieldEntry(const MyField& f) { return TemplateValues{{"FIELD", ident(f.name)}}; }

    // ---- head: the filterers a lookup is opened with, and those derived from them ----------------

    void filterers() {
        v_.list("REQUEST_FILTERERS").list("FILTERER_CHAIN");
        for (const MyField& f : t_.Fields)
            // a filterer is one key: anything else in the request counts as none
            if (!f.ParentTable.empty() && !f.ParentIDField.empty() && !f.AutoFill) v_.add("REQUEST_FILTERERS", fieldEntry(f));
        for (const MyField& f : t_.Fields) {
            if (f.FilterBy.empty() || f.ParentIDField.empty() || f.ParentTable.empty() || f.AutoFill) continue;
            MyTable* parent = getTableByName(ctx_.project, f.ParentTable);
            if (!parent) continue;
            const MyField* parentPk = parent->getPK();
            // the parent table's key is what the chain selects by
            if (!parentPk) continue;
            for (const FiltererLink& l : filtererLinks(ctx_.project, t_, f)) {
                TemplateValues link = fieldEntry(f);
                link.set("FILTERER", ident(l.filterer->name))
                    .set("COLUMN", ident(l.column->name))
                    .set("PARENT", ident(parent->name))
                    .set("PARENT_KEY", ident(parentPk->name));
                v_.add("FILTERER_CHAIN", std::move(link));
            }
        }
    }

    // ---- control objects: created, rendered and put in their placeholders ----------------------

    void combos() {
        v_.list("COMBOS");
        for (const MyField& f : t_.Fields) {
            if (follows(f)) continue;
            const std::string_view kind = fieldKind(f).formCombo(f);
            if (kind.empty()) continue;
            TemplateValues combo = fieldEntry(f);
            oneOf(combo, {"LOOKUP", "OPTIONS"}, kind);
            // every entry names its kind's pieces ("" for none), so an entry that lacks one is refused
            const bool own = kind == FieldKind::kOwnPiece;
            combo.set("KIND_PIECE", own ? fieldKind(f).ownPiece(KindStep::FormCombo, f) : std::string())
                .set("KIND_PLACING", own ? fieldKind(f).ownPiece(KindStep::FormComboPlacing, f) : std::string());
            if (kind == "LOOKUP") {
                combo.when("RADIO", f.lookupRadio).when("FILTERED", !f.FilterBy.empty());
                if (!f.FilterBy.empty()) combo.set("FILTER_BY_TEXT", f.FilterBy);
            } else if (kind == "OPTIONS") {
                // the owner's option file replaces the project's list; its options are taken as written
                combo.set("LIST_TYPE", std::to_string(f.CSValueListType))
                    .set("OPTIONS_LITERAL", lit(f.CSValueList))
                    .when("NOT_NULL", f.is_required(false));
            }
            v_.add("COMBOS", std::move(combo));
        }
    }

    // ---- record loading: the controls' values from the record, or a new record's ---------------

    void recordLoading() {
        v_.list("FLOATS");
        for (const MyField& f : t_.Fields)
            if (f.pDataType == dtFloat && f.columnDecimals() > 0)
                v_.add("FLOATS", fieldEntry(f).set("DECIMALS", std::to_string(f.columnDecimals())).set("DIGITS", std::to_string(f.columnDigits())));
        v_.list("LOADED_VALUES").list("NEW_COMBOS");
        for (const MyField& f : t_.Fields) {
            if (follows(f)) continue;
            TemplateValues loaded = fieldEntry(f);
            const std::string_view kind = fieldKind(f).formLoad(f);
            // every entry names its kind's piece ("" for none)
            loaded.set("KIND_PIECE", kind == FieldKind::kOwnPiece ? fieldKind(f).ownPiece(KindStep::FormLoad, f) : std::string());
            if (kind == "FORMATTED") {
                const std::string expression = ctx_.options.dataFormats.dataFormatExpression(f.dataFormat);
                // an unknown format never gets here: the project check refuses it
                if (modeltext::trimBlanks(expression).empty()) continue;
                // the owner's expression may hold any character: the statement is quoted whole
                const std::string select = filledInline(FormText("formatted-select.sql"),
                                                        {{"EXPRESSION", replaceAll(expression, "%%FIELD%%", sqlIdentifier(f.name))},
                                                         {"TABLE", sqlIdentifier(t_.name)},
                                                         {"KEY", sqlIdentifier(pk_)}});
                loaded.set("SELECT_LITERAL", lit(select));
            } else if (kind.empty()) {
                continue;
            }
            oneOf(loaded, {"COMBO", "FORMATTED"}, kind);
            v_.add("LOADED_VALUES", std::move(loaded));
        }
        for (const MyField& f : t_.Fields) {
            if (follows(f)) continue;
            const std::string_view kind = fieldKind(f).formNewCombo(f);
            if (kind.empty()) continue;
            TemplateValues fresh = fieldEntry(f);
            oneOf(fresh, {"OPTIONS_TEXT", "FROM_FILTERER", "NONE_YET", "FROM_DEFAULT"}, kind);
            if (kind == "OPTIONS_TEXT") fresh.set("ORDER", std::to_string(fieldOrder(f)));
            if (kind == "OPTIONS_TEXT" || kind == "FROM_DEFAULT") fresh.set("DEFAULT_LITERAL", lit(f.pDefault));
            v_.add("NEW_COMBOS", std::move(fresh));
        }
    }

    // ---- lookup script ---------------------------------------------------------------------------

    void lookups() {
        v_.list("LOOKUPS");
        bool any = false;
        for (const MyField& f : t_.Fields) {
            if (!isScriptedLookup(f)) continue;
            any = true;
            TemplateValues lookup = fieldEntry(f);
            lookup.set("PARENT", ident(f.ParentTable))
                .set("CAPTION_LITERAL", lit(f.Caption))
                .when("RADIO", f.lookupRadio)
                .when("HAS_DEFAULT", !f.pDefault.empty())
                .when("FILTERED", !f.FilterBy.empty());
            if (!f.pDefault.empty()) lookup.set("DEFAULT_LITERAL", lit(f.pDefault)).set("DEFAULT_JS", jsString(f.pDefault));
            addNames(lookup, "FILTER_BY", "FILTERER", f.FilterBy.empty() ? std::vector<std::string>{} : splitAt(f.FilterBy, ','));
            dependentClears(f, lookup);
            dependentReloads(f, lookup);
            v_.add("LOOKUPS", std::move(lookup));
        }
        v_.when("LOOKUP_SCRIPT", any);
    }

    // Reload calls of the lookups that `f` filters, each once: a dependent that another dependent
    // filters too is reloaded by that one's chain. Each is called with the values of its filterers:
    // the lookup's own is its current one (OWN), the others' are read from their controls.
    void dependentReloads(const MyField& f, TemplateValues& lookup) const {
        lookup.list("DEPENDENTS");
        const std::string deps = f.getFilterables();
        if (deps.empty()) return;
        std::string visited;
        for (const std::string& d : splitAt(deps, ',')) {
            if (visited.find("<" + d + ">") != std::string::npos) continue;
            const MyField* df = t_.fieldByName(d, true);
            TemplateValues dependent{{"DEPENDENT", d}};
            dependent.list("DEPENDENT_ARGS");
            const std::vector<std::string> args = splitAt(df ? df->FilterBy : std::string(), ',');
            for (std::size_t i = 0; i < args.size(); ++i) {
                TemplateValues arg{{"FILTERER", args[i]}};
                arg.when("FIRST", i == 0).when("OWN", args[i] == f.name);
                dependent.add("DEPENDENT_ARGS", std::move(arg));
            }
            lookup.add("DEPENDENTS", std::move(dependent));
            visited += "<" + d + ">";
            const std::string further = df ? df->getFilterables() : std::string();
            if (!further.empty()) visited += "<" + replaceAll(further, ",", "><") + ">";
        }
    }

    // The lookups that `f` filters, directly or further down the chain, emptied when f's value has
    // become empty (its own filter no longer allows it).
    void dependentClears(const MyField& f, TemplateValues& lookup) const {
        lookup.list("CLEARS");
        std::string seen;
        bool any = false;
        std::vector<std::string> queue = splitAt(f.getFilterables(), ',');
        for (std::size_t i = 0; i < queue.size(); ++i) {
            const std::string d = queue[i];
            if (d.empty() || seen.find("<" + d + ">") != std::string::npos) continue;
            seen += "<" + d + ">";
            const MyField* df = t_.fieldByName(d, true);
            if (!df || !isScriptedLookup(*df)) continue;
            TemplateValues cleared{{"CLEARED", d}};
            cleared.when("CLEARED_RADIO", df->lookupRadio);
            lookup.add("CLEARS", std::move(cleared));
            any = true;
            for (const std::string& further : splitAt(df->getFilterables(), ',')) queue.push_back(further);
        }
        lookup.when("HAS_CLEARS", any);
    }

    // ---- read-only and editable field scripts ----------------------------------------------------

    void fieldScripts() {
        v_.list("READ_ONLY").list("EDITABLE");
        for (const MyField& f : t_.Fields) {
            if (f.pHideInDetailView || f.pReadOnly || f.pAutoIncrement) continue;
            TemplateValues ro = fieldEntry(f);
            // an auto-fill field that follows a lookup is shown by the lookup's script
            const std::optional<std::string> own = follows(f) ? std::nullopt : fieldKind(f).formReadOnly(f);
            ro.set("KIND_READ_ONLY", own.value_or(""));
            const std::string_view kind = follows(f) || own ? "" : fieldKind(f).formReadOnlyScript(f);
            oneOf(ro, {"RADIO_LIST", "OPTIONS", "LOOKUP", "EMBED", "LINK_WEB", "LINK_MAIL", "TEXT"}, kind);
            if (kind == "LOOKUP") ro.when("LOOKUP_CAPTION", !f.AutoFill);
            ro.when("EMBED_HIDE", isMediaEmbed(f)).when("SELECT2", f.CSValueListType == 3);
            v_.add("READ_ONLY", std::move(ro));
        }
        for (const MyField& f : t_.Fields) {
            if (f.pHideInDetailView || f.pReadOnly) continue;
            // a picker is the kind's own piece
            if (fieldKind(f).formPicker(f) != FieldKind::kOwnPiece) continue;
            v_.add("EDITABLE", TemplateValues{{"KIND_PIECE", fieldKind(f).ownPiece(KindStep::FormPicker, f)}});
        }
    }

    // ---- upload controls -------------------------------------------------------------------------

    void uploads() {
        v_.list("UPLOADS");
        for (const MyField& f : t_.Fields) {
            if (follows(f)) continue;
            v_.add("UPLOADS", fieldEntry(f).set("INPUT_SLOTS", fieldKind(f).formInputSlots(f)));
        }
    }

    // ---- values ----------------------------------------------------------------------------------

    void values() {
        v_.list("RECORD_VALUES").list("NEW_VALUES");
        for (const MyField& f : t_.Fields)
            if (!follows(f)) v_.add("RECORD_VALUES", recordValues(f));
        for (const MyField& f : t_.Fields)
            if (!follows(f)) v_.add("NEW_VALUES", newValues(f));
    }

    // How a selected record's value is shown: the switches of one RECORD_VALUES entry.
    TemplateValues recordValues(const MyField& f) const {
        TemplateValues value = fieldEntry(f);
        value.set("PREPARATION", fieldKind(f).formRecordPreparation(f));
        const std::optional<std::string> own = fieldKind(f).formRecordSlots(f);
        value.set("KIND_RECORD_SLOTS", own.value_or(""));
        const std::string_view kind = own ? "" : fieldKind(f).formRecordValue(f, timeFormat());
        oneOf(value, {"HTMLAREA", "TEXTAREA", "SAFE", "YOUTUBE", "MAP", "PLAIN"}, kind);
        if (kind == "HTMLAREA") value.set("MAX_LENGTH", f.maxLengthAttr());
        if (kind == "YOUTUBE" || kind == "MAP")
            value.set("WIDTH", std::to_string(f.embedDVWidth)).set("HEIGHT", std::to_string(f.embedDVHeight));
        return value;
    }

    // What a new record's form shows: the switches of one NEW_VALUES entry. The values stand in
    // attributes and text of the template, and a hidden lookup's comes from the request.
    TemplateValues newValues(const MyField& f) const {
        TemplateValues value = fieldEntry(f);
        value.set("DEFAULT_LITERAL", lit(f.pDefault));
        const FieldKind& kindOfF = fieldKind(f);
        const std::optional<std::string> own = kindOfF.formNewSlots(f);
        value.set("KIND_NEW_SLOTS", own.value_or(""));
        const std::string_view kind = own ? "" : kindOfF.formNewValue(f);
        oneOf(value, {"HTMLAREA", "VALUE"}, kind);
        if (kind == "HTMLAREA") value.set("MAX_LENGTH", f.maxLengthAttr());
        if (kind != "VALUE") return value;
        const std::string_view shown = kindOfF.formNewValueShown(f, timeFormat());
        if (shown == "FROM_FILTER") value.set("ORDER", std::to_string(fieldOrder(f)));
        oneOf(value, {"FROM_FILTER", "AUTOMATIC", "AS_DEFAULT"}, shown);
        oneOf(value, {"YOUTUBE", "MAP"}, kindOfF.formEmbed(f));
        return value;
    }

    // ---- finishing -------------------------------------------------------------------------------

    void finishing() {
        v_.list("NEW_RECORD_SCRIPTS").list("AUTOFILLS").list("ENFORCED_PARENTS");
        bool scripts = false;
        for (const MyField& f : t_.Fields) {
            std::string script = fieldKind(f).formNewRecordScript(f);
            if (script.empty()) continue;
            v_.add("NEW_RECORD_SCRIPTS", TemplateValues{{"SCRIPT", std::move(script)}});
            scripts = true;
        }
        v_.when("NEW_RECORD", scripts);
        // A radio list arrives by its own request, which fills the auto-fill fields when it
        // completes. Asking at once, before the list is there, would send an empty choice whose
        // answer may come last and empty the fields again. A drop-down's control is disabled while
        // the request runs.
        for (const MyField& f : t_.Fields) {
            if (!isFirstLookupToParent(f)) continue;
            TemplateValues autofill = fieldEntry(f);
            autofill.when("RADIO", f.lookupRadio);
            v_.add("AUTOFILLS", std::move(autofill));
        }
        for (const MyField& f : t_.Fields) {
            if (f.ParentTable.empty() || !f.pReadOnly) continue;
            TemplateValues enforced = fieldEntry(f);
            enforced.set("ORDER", std::to_string(fieldOrder(f)));
            v_.add("ENFORCED_PARENTS", std::move(enforced));
        }
    }
};

}  // namespace

std::string DoDMLForm(RunContext& ctx, MyTable& table) { return FormWriter(ctx, table).text(); }

}  // namespace dravona
