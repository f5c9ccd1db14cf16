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
// parent buttons, upload controls, values, and the finishing steps with the auto-fill script.
//
// Values of the record travel into client script only through json_encode with the JSON_HEX_*
// flags, and read-only displays are built as text nodes, never by joining a value into markup.

namespace dravona {

namespace {

using FormText = TextName<"generators/records/text/form/", ".php">;

const char* const kJsonFlags = "JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP";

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

    void line(int n, const std::string& text) { out_ += tabs(n) + text + "\n"; }
    void blank() { out_ += "\n"; }
    std::string lit(const std::string& text) const { return phpSingleQuoted(text); }
    std::string json(const std::string& phpExpression) const {
        return "json_encode((string) (" + phpExpression + "), " + kJsonFlags + ")";
    }
    // A JavaScript statement collected in a PHP variable, with a tab before it and a line feed after.
    std::string jsAppend(const std::string& variable, const std::string& js) const {
        return variable + " .= \"\\t\" . " + lit(js) + " . \"\\n\";";
    }
    int dateFormat() const { return ctx_.project.DateFormat; }
    int timeFormat() const { return ctx_.project.TimeFormat; }

    // ---- head ---------------------------------------------------------------------------------

    void head() {
        std::string filterers, chain;
        for (const MyField& f : t_.Fields)
            if (!f.ParentTable.empty() && !f.ParentIDField.empty() && !f.AutoFill)
                // a filterer is one key: anything else in the request counts as none
                filterers += "\t$filterer_" + f.name + " = Request::val(" + lit("filterer_" + f.name) + "); if(!is_string($filterer_" +
                             f.name + ")) $filterer_" + f.name + " = '';\n";
        for (const MyField& f : t_.Fields) {
            if (f.FilterBy.empty() || f.ParentIDField.empty() || f.ParentTable.empty() || f.AutoFill) continue;
            MyTable* parent = getTableByName(f.ParentTable);
            if (!parent) continue;
            const MyField* parentPk = parent->getPK();
            for (const std::string& entry : splitAt(f.FilterBy, ',')) {
                const MyField* ff = t_.fieldByName(entry, true);
                if (!ff || ff->ParentTable.empty()) continue;
                const MyTable* grand = getTableByName(ff->ParentTable);
                if (!grand) continue;
                const MyField* g = nullptr;
                for (const MyField& pf : parent->Fields)
                    if (pf.ParentTable == grand->name && !pf.ParentIDField.empty() && !pf.AutoFill) {
                        g = &pf;
                        break;
                    }
                // the parent table has no lookup to the filterer's table: nothing to derive it from
                if (!g || !parentPk) continue;
                chain += "\tif($filterer_" + f.name + " && !$filterer_" + ff->name + ") $filterer_" + ff->name +
                         " = sqlValue(" + lit("select `" + g->name + "` from `" + parent->name + "` where `" + parentPk->name + "`='") +
                         " . makeSafe($filterer_" + f.name + ") . \"'\");\n";
            }
        }
        out_ += fillSlots(fixedText(FormText("head"), TextForm::PhpBody),
                          {{"TABLE", T_},
                           {"TABLE_LITERAL", lit(T_)},
                           {"NO_SAVE_AS_COPY", t_.HideSaveNewWhenEditing ? "true" : "false"},
                           {"FILTERERS", filterers},
                           {"FILTERER_CHAIN", chain}});
    }

    // ---- control objects and record loading ----------------------------------------------------

    void comboObjects() {
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            const std::string& F = f.name;
            const std::string combo = "$combo_" + F;
            if (!f.ParentTable.empty()) {
                line(1, "// combobox: " + F + (f.FilterBy.empty() ? "" : ", filterable by: " + f.FilterBy));
                line(1, combo + " = new DataCombo;");
            } else if (!f.CSValueList.empty()) {
                const std::string csv = lit("/hooks/" + T_ + "." + F + ".csv");
                line(1, "// combobox: " + F);
                line(1, combo + " = new Combo;");
                line(1, combo + "->ListType = " + std::to_string(f.CSValueListType) + ";");
                line(1, combo + "->MultipleSeparator = ', ';");
                line(1, combo + "->ListBoxHeight = 10;");
                line(1, combo + "->RadiosPerLine = 1;");
                // the owner's option file replaces the project's list; its options are taken as written
                line(1, "if(is_file(__DIR__ . " + csv + ")) {");
                line(2, "$" + F + "_data = implode('', @file(__DIR__ . " + csv + "));");
                line(2, combo + "->ListItem = array_trim(explode('||', entitiesToUTF8(convertLegacyOptions($" + F + "_data))));");
                line(2, combo + "->ListData = " + combo + "->ListItem;");
                line(1, "} else {");
                line(2, combo + "->ListItem = array_trim(explode('||', entitiesToUTF8(convertLegacyOptions(" + lit(f.CSValueList) + "))));");
                line(2, combo + "->ListData = " + combo + "->ListItem;");
                line(1, "}");
                line(1, combo + "->SelectName = " + lit(F) + ";");
                if (f.is_required(false)) line(1, combo + "->AllowNull = false;");
            } else if (f.pDataType == dtDate) {
                const std::string order = dateFormat() == 1 ? "ymd" : dateFormat() == 2 ? "dmy" : "mdy";
                const std::string minC = lit(T_ + "." + F + ".MinYear"), maxC = lit(T_ + "." + F + ".MaxYear");
                line(1, "// combobox: " + F);
                line(1, combo + " = new DateCombo;");
                line(1, combo + "->DateFormat = \"" + order + "\";");
                line(1, combo + "->MinYear = defined(" + minC + ") ? constant(" + minC + ") : 1900;");
                line(1, combo + "->MaxYear = defined(" + maxC + ") ? constant(" + maxC + ") : 2100;");
                line(1, combo + "->DefaultDate = parseMySQLDate(" + lit(f.pDefault) + ", " + lit(f.pDefault) + ");");
                line(1, combo + "->MonthNames = $Translation['month names'];");
                line(1, combo + "->NamePrefix = " + lit(F) + ";");
            }
        }
    }

    void recordLoading() {
        blank();
        line(1, "if($hasSelectedId) {");
        line(2, "if(!($row = getRecord(" + lit(T_) + ", $selectedId))) {");
        line(3, "return error_message($Translation['No records found'], " + lit(T_ + "_view.php") + ", false);");
        line(2, "}");
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            const std::string& F = f.name;
            if (!f.ParentTable.empty() || !f.CSValueList.empty()) {
                line(2, "$combo_" + F + "->SelectedData = $row[" + lit(F) + "];");
            } else if (f.pReadOnly && f.dataFormat > 0) {
                const std::string expression = dataFormatExpression(f.dataFormat);
                // an unknown format never gets here: the project check refuses it
                if (modeltext::trimBlanks(expression).empty()) continue;
                const std::string select =
                    "SELECT " + replaceAll(expression, "%%FIELD%%", sqlIdentifier(F)) + " FROM " + sqlIdentifier(T_) + " WHERE " +
                    sqlIdentifier(pk_) + "='";
                line(2, "$row[" + lit(F) + "] = sqlValue(" + lit(select) + " . makeSafe($selectedId) . \"'\");");
            } else if (f.pDataType == dtDate) {
                line(2, "$combo_" + F + "->DefaultDate = $row[" + lit(F) + "];");
            }
        }
        line(2, "$urow = $row; /* unsanitized data */");
        line(2, "$row = array_map('safe_html', $row);");
        line(1, "} else {");
        line(2, "$filterField = Request::val('FilterField');");
        line(2, "$filterOperator = Request::val('FilterOperator');");
        line(2, "$filterValue = Request::val('FilterValue');");
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            const std::string& F = f.name;
            if (!f.CSValueList.empty() && f.CSValueListType != 3) {
                line(2, "$combo_" + F + "->SelectedText = (" + firstFilterIsOn(f) + " ? $filterValue[1] : entitiesToUTF8(" +
                            lit(f.pDefault) + "));");
            } else if (!f.ParentTable.empty()) {
                // an auto-fill lookup that follows no lookup has no filterer of its own
                line(2, "$combo_" + F + "->SelectedData = " + (f.AutoFill ? std::string("''") : "$filterer_" + F) + ";");
            } else if (!f.CSValueList.empty() && !f.pDefault.empty()) {
                line(2, "$combo_" + F + "->SelectedData = " + lit(f.pDefault) + ";");
            }
        }
        line(1, "}");
    }

    // The request's first table-view filter is "<field> <=> value".
    std::string firstFilterIsOn(const MyField& f) const {
        return "isset($filterField[1]) && $filterField[1] == '" + std::to_string(fieldOrder(f)) +
               "' && ($filterOperator[1] ?? '') == '<=>'";
    }

    void comboRendering() {
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            const std::string& F = f.name;
            const std::string combo = "$combo_" + F;
            if (!f.ParentTable.empty() && f.lookupRadio) {
                line(1, combo + "->HTML = " + combo + "->MatchText = '<span id=\"" + F + "-container' . $rnd1 . '\"></span>';");
            } else if (!f.ParentTable.empty()) {
                const std::string hidden = "<input type=\"hidden\" name=\"" + F + "\" id=\"" + F + "' . $rnd1 . '\" value=\"' . html_attr(" +
                                           combo + "->SelectedData) . '\">';";
                line(1, combo + "->HTML = '<span id=\"" + F + "-container' . $rnd1 . '\"></span>" + hidden);
                line(1, combo + "->MatchText = '<span id=\"" + F + "-container-readonly' . $rnd1 . '\"></span>" + hidden);
            } else if (!f.CSValueList.empty()) {
                line(1, combo + "->Render();");
            }
        }
    }

    // ---- lookup script -------------------------------------------------------------------------

    static std::string filtererParams(const std::string& filterBy) {
        return filterBy.empty() ? "" : "filterer_" + replaceAll(filterBy, ",", ", filterer_");
    }
    static std::string filtererPairs(const std::string& filterBy) {
        if (filterBy.empty()) return "";
        std::string s;
        for (const std::string& n : splitAt(filterBy, ',')) s += "filterer_" + n + ": filterer_" + n + ", ";
        return s;
    }
    static std::string currentValues(const std::string& filterBy) {
        return "Dravona.current_" + replaceAll(filterBy, ",", "__RAND__.value, Dravona.current_") + "__RAND__.value";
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
                s += tabs(4) + "if(typeof(" + d + "_reload__RAND__) == 'function')  " + d + "_reload__RAND__(" + currentValues(L) + ");\n";
            } else {
                std::string args = "$j('#" + replaceAll(L, ",", "').val(), $j('#") + "').val()";
                args = replaceAll(args, "$j('#" + f.name + "').val()", "Dravona.current_" + f.name + "__RAND__.value");
                s += tabs(6) + "if(typeof(" + d + "_reload__RAND__) == 'function') " + d + "_reload__RAND__(" + args + ");\n";
            }
            visited += "<" + d + ">";
            const std::string further = df ? df->getFilterables() : std::string();
            if (!further.empty()) visited += "<" + replaceAll(further, ",", "><") + ">";
        }
        return s;
    }

    void lookupScript() {
        bool any = false;
        for (const MyField& f : t_.Fields) any = any || isScriptedLookup(f);
        if (!any) return;
        blank();
        line(1, "ob_start();");
        line(1, "?>");
        blank();
        line(1, "<script>");
        line(2, "// initial lookup values");
        for (const MyField& f : t_.Fields) {
            if (!isScriptedLookup(f)) continue;
            const std::string& F = f.name;
            const std::string text = f.pDefault.empty() ? "\"\"" : "<?php echo " + json("$hasSelectedId ? '' : " + lit(f.pDefault)) + "; ?>";
            line(2, "Dravona.current_" + F + "__RAND__ = { text: " + text + ", value: <?php echo " +
                        json("$hasSelectedId ? $urow[" + lit(F) + "] : $filterer_" + F) + "; ?>};");
        }
        blank();
        line(2, "$j(function() {");
        line(3, "setTimeout(function() {");
        for (const MyField& f : t_.Fields) {
            if (!isScriptedLookup(f)) continue;
            const std::string& F = f.name;
            if (f.FilterBy.empty())
                line(4, "if(typeof(" + F + "_reload__RAND__) == 'function') " + F + "_reload__RAND__();");
            else
                line(4, "<?php echo (!$allowUpdate || $dvprint ? 'if(typeof(" + F + "_reload__RAND__) == \\'function\\') " + F +
                            "_reload__RAND__(" + currentValues(f.FilterBy) + ");' : ''); ?>");
        }
        line(3, "}, 50); /* we need to slightly delay client-side execution of the above code to allow Dravona.ajaxCache to work */");
        line(2, "});");
        for (const MyField& f : t_.Fields) {
            if (!isScriptedLookup(f)) continue;
            if (f.lookupRadio) radioLookup(f);
            else dropDownLookup(f);
        }
        line(1, "</script>");
        line(1, "<?php");
        blank();
        line(1, "$lookups = str_replace('__RAND__', $rnd1, ob_get_clean());");
        blank();
    }

    void radioLookup(const MyField& f) {
        const std::string& F = f.name;
        const std::string cur = "Dravona.current_" + F + "__RAND__";
        line(2, "function " + F + "_reload__RAND__(" + filtererParams(f.FilterBy) + ") {");
        line(3, "$j.ajax({");
        line(4, "url: 'ajax_combo.php',");
        line(4, "data: {");
        line(5, "t: '" + T_ + "',");
        line(5, "f: '" + F + "',");
        line(5, "id: " + cur + ".value,");
        line(5, "text: " + cur + ".text,");
        if (!f.FilterBy.empty()) line(5, filtererPairs(f.FilterBy));
        line(5, "o: <?php echo ($fieldsAreEditable ? '1' : '0'); ?>");
        blank();
        line(4, "},");
        line(4, "success: function(html) {");
        // a choice in the list updates the lookup's state, its dependents and its auto-fill fields
        line(5, "$j('#" + F + "-container__RAND__').html(html).find('input[name=" + F + "]').on('change', function() { " + F +
                    "_changed__RAND__(); });");
        line(4, "},");
        line(4, "complete: function() { " + F + "_changed__RAND__() },");
        line(3, "});");
        line(2, "}");
        blank();
        line(2, "function " + F + "_changed__RAND__() {");
        line(3, "if($j(\"input[name=" + F + "]\").length) {");
        line(4, "if($j(\"input[name=" + F + "]:checked\").length) {");
        line(5, cur + ".value = $j(\"input[name=" + F + "]:checked\").val();");
        line(5, cur + ".text = \"\";");
        line(4, "} else {");
        line(5, cur + ".value = \"\";");
        line(5, cur + ".text = \"\";");
        line(4, "}");
        out_ += dependentReloads(f, true);
        line(4, "Dravona.hideViewParentLinks();");
        line(3, "}");
        blank();
        line(3, "if(typeof(" + F + "_update_autofills__RAND__) == 'function') " + F + "_update_autofills__RAND__();");
        line(2, "}");
    }

    void dropDownLookup(const MyField& f) {
        const std::string& F = f.name;
        const std::string cur = "Dravona.current_" + F + "__RAND__";
        const std::string tf = "t: '" + T_ + "', f: '" + F + "'";
        const std::string viewParent = ".btn[id=" + f.ParentTable + "_view_parent]";
        const std::string toggleParent = "if(resp.results[0].id == '<?php echo empty_lookup_value; ?>') { $j('" + viewParent +
                                         "').hide(); } else { $j('" + viewParent + "').show(); }";
        const std::string autofill = "if(typeof(" + F + "_update_autofills__RAND__) == 'function') " + F + "_update_autofills__RAND__();";
        const std::string reloads = dependentReloads(f, false);
        // the caption comes cleaned from the lookup endpoint
        const std::string matchText = "$j('[id=" + F + "-container-readonly__RAND__]').html('<span class=\"match-text\" id=\"" + F +
                                      "-match-text\">' + resp.results[0].text + '</span>');";

        line(2, "function " + F + "_reload__RAND__(" + filtererParams(f.FilterBy) + ") {");
        line(2, "<?php if($fieldsAreEditable) { ?>");
        blank();
        line(3, "$j(\"#" + F + "-container__RAND__\").select2({");
        line(4, "/* initial default value */");
        line(4, "initSelection: function(e, c) {");
        line(5, "$j.ajax({");
        line(6, "url: 'ajax_combo.php',");
        line(6, "dataType: 'json',");
        const std::string byKey = "data: { " + filtererPairs(f.FilterBy) + "id: " + cur + ".value, " + tf + " },";
        if (!f.pDefault.empty()) {
            line(6, "<?php if(!$hasSelectedId && !$filterer_" + F + ") { ?>");
            line(7, "data: { text: Dravona.htmlEntitiesToText(" + jsString(f.pDefault) + "), " + tf + " },");
            line(6, "<?php } else { ?>");
            line(7, byKey);
            line(6, "<?php } ?>");
            blank();
        } else {
            line(6, byKey);
        }
        line(6, "success: function(resp) {");
        line(7, "c({");
        line(8, "id: resp.results[0].id,");
        line(8, "text: resp.results[0].text");
        line(7, "});");
        line(7, "$j('[name=\"" + F + "\"]').val(resp.results[0].id);");
        // a key that the filter no longer allows comes back empty: the lookup's state follows
        line(7, cur + ".value = resp.results[0].id;");
        line(7, cur + ".text = (resp.results[0].id === '' ? '' : resp.results[0].text);");
        line(7, matchText);
        line(7, toggleParent);
        blank();
        out_ += reloads;
        blank();
        line(7, autofill);
        line(6, "}");
        line(5, "});");
        line(4, "},");
        line(4, "width: '100%',");
        line(4, "formatNoMatches: function(term) { return <?php echo json_encode($Translation['No matches found!'], " +
                    std::string(kJsonFlags) + "); ?>; },");
        line(4, "minimumResultsForSearch: 5,");
        line(4, "loadMorePadding: 200,");
        line(4, "ajax: {");
        line(5, "url: 'ajax_combo.php',");
        line(5, "dataType: 'json',");
        line(5, "cache: true,");
        line(5, "data: function(term, page) { return { " + filtererPairs(f.FilterBy) + "s: term, p: page, " + tf + " }; },");
        line(5, "results: function(resp, page) { return resp; }");
        line(4, "},");
        line(4, "escapeMarkup: function(str) { return str; }");
        line(3, "}).on('change', function(e) {");
        line(4, cur + ".value = e.added.id;");
        line(4, cur + ".text = e.added.text;");
        line(4, "$j('[name=\"" + F + "\"]').val(e.added.id);");
        line(4, "$j(this).parents('.form-group')");
        line(5, ".find('" + viewParent + "')");
        line(5, ".toggleClass('hidden', e.added.id == '<?php echo empty_lookup_value; ?>');");
        blank();
        out_ += reloads;
        blank();
        line(4, autofill);
        line(3, "});");
        blank();
        line(3, "if(!$j(\"#" + F + "-container__RAND__\").length) {");
        line(4, "$j.ajax({");
        line(5, "url: 'ajax_combo.php',");
        line(5, "dataType: 'json',");
        line(5, "data: { id: " + cur + ".value, " + tf + " },");
        line(5, "success: function(resp) {");
        line(6, "$j('[name=\"" + F + "\"]').val(resp.results[0].id);");
        line(6, matchText);
        line(6, toggleParent);
        blank();
        line(6, autofill);
        line(5, "}");
        line(4, "});");
        line(3, "}");
        blank();
        line(2, "<?php } else { ?>");
        blank();
        line(3, "$j.ajax({");
        line(4, "url: 'ajax_combo.php',");
        line(4, "dataType: 'json',");
        line(4, "data: { id: " + cur + ".value, " + tf + " },");
        line(4, "success: function(resp) {");
        line(5, "$j('[id=" + F + "-container__RAND__], [id=" + F + "-container-readonly__RAND__]').html('<span class=\"match-text\" id=\"" + F +
                    "-match-text\">' + resp.results[0].text + '</span>');");
        line(5, toggleParent);
        blank();
        line(5, autofill);
        line(4, "}");
        line(3, "});");
        line(2, "<?php } ?>");
        blank();
        line(2, "}");
    }

    // ---- template and buttons ------------------------------------------------------------------

    void templateAndButtons() {
        blank();
        line(1, "// code for template based detail view forms");
        blank();
        line(1, "// open the detail view template");
        const std::string dv = "$template_file = is_file(\"./{$templateDV}\") ? \"./{$templateDV}\" : " + lit("./templates/" + T_ + "_templateDV.html") + ";";
        if (t_.AllowDVPrint) {
            line(1, "if($dvprint) {");
            line(2, "$template_file = is_file(\"./{$templateDVP}\") ? \"./{$templateDVP}\" : " + lit("./templates/" + T_ + "_templateDVP.html") + ";");
            line(2, "$templateCode = @file_get_contents($template_file);");
            line(1, "} else {");
            line(2, dv);
            line(2, "$templateCode = @file_get_contents($template_file);");
            line(1, "}");
        } else {
            line(1, dv);
            line(1, "$templateCode = @file_get_contents($template_file);");
        }
        blank();
        const std::string print =
            t_.AllowDVPrint
                ? "\t\tif(!Request::val('Embedded')) $templateCode = str_replace('<%%DVPRINT_BUTTON%%>', '<button type=\"submit\" class=\"btn btn-default\" id=\"dvprint\" name=\"dvprint_x\" value=\"1\" title=\"' . html_attr($Translation['Print Preview']) . '\"><i class=\"glyphicon glyphicon-print\"></i> ' . $Translation['Print Preview'] . '</button>', $templateCode);\n"
                : "";
        out_ += fillSlots(fixedText(FormText("buttons"), TextForm::PhpBody),
                          {{"TITLE_LITERAL", lit(t_.DetailViewLabel)}, {"PRINT_BUTTON", print}});
    }

    // ---- read-only and editable field scripts --------------------------------------------------

    // A read-only display: a div of class form-control-static holding `valueJs` as text (line
    // breaks kept), built by the helper that starts $jsReadOnly.
    static std::string staticDiv(const std::string& id, const std::string& valueJs) {
        return "dvStatic(\"" + id + "\", " + valueJs + ")";
    }

    void fieldScripts() {
        blank();
        line(1, "// set records to read only if user can't insert new records and can't edit current record");
        line(1, "if(!$fieldsAreEditable) {");
        // values become text nodes, never markup: a stored value shows as it is and runs nothing
        line(2, "$jsReadOnly = " +
                    std::string("\"\\t\" . ") +
                    lit("var dvStatic = function(id, v) { var d = $j('<div class=\"form-control-static\"></div>'); if(id) d.attr('id', id); "
                        "$j.each(String(v == null ? '' : v).replace(/<br\\s*\\/?>(\\r?\\n)?/gi, '\\n').split(/\\r?\\n/), function(i, l) { "
                        "if(i) d.append('<br>'); d.append(document.createTextNode(l)); }); return d; };") +
                    " . \"\\n\";");
        for (MyField& f : t_.Fields) {
            if (f.pHideInDetailView || f.pReadOnly || f.pAutoIncrement) continue;
            const std::string& F = f.name;
            const std::string val = "$j('#" + F + "').val()";
            if (!follows(f)) {
                std::vector<std::string> js;
                if (!f.CSValueList.empty() && f.CSValueListType == 2) {
                    js.push_back("(function() { var r = $j('input[name=" + F + "]'); if(!r.length) return; var c = r.filter(':checked'), "
                                 "g = r.closest('.radio-group'); if(!g.length) g = r.parent(); g.first().before(" +
                                 staticDiv("", "$j.trim(c.closest('label').text() || c.next().text())") + "); g.remove(); })();");
                } else if (!f.CSValueList.empty()) {
                    js.push_back("$j('#" + F + "').replaceWith(" + staticDiv(F, "[].concat(" + val + " || []).join(', ')") + "); $j('#" + F +
                                 "-multi-selection-help').hide();");
                } else if (!f.ParentTable.empty()) {
                    js.push_back("$j('#" + F + "').prop('disabled', true).css({ color: '#555', backgroundColor: '#fff' });");
                    if (!f.AutoFill)
                        js.push_back("$j('#" + F + "_caption').prop('disabled', true).css({ color: '#555', backgroundColor: 'white' });");
                } else if (f.pCheckBox) {
                    js.push_back("$j('#" + F + "').prop('disabled', true);");
                } else if (f.pDataType == dtDate) {
                    // the date selectors of the form's date control: day, month and year
                    js.push_back("$j('#" + F + "').prop('readonly', true);");
                    js.push_back("$j('#" + F + "-dd, #" + F + "-mm, #" + F + "').prop('disabled', true).css({ color: '#555', backgroundColor: '#fff' });");
                } else if (f.pDataType == dtDateTime) {
                    js.push_back("$j('#" + F + "').parents('.input-group').replaceWith(" + staticDiv(F, val) + ");");
                } else if (f.pHTMLarea && f.pDataType >= 16) {
                    // shown as it is by the form
                } else if (isMediaEmbed(f) && f.pDataType >= 14) {
                    js.push_back("$j('#" + F + "').replaceWith('');");
                } else if (f.pLinkBehavior == 2 || f.pLinkBehavior == 3) {
                    // the icon link only for web and mail addresses: no other scheme reaches href
                    const bool web = f.pLinkBehavior == 2;
                    const std::string href = web ? "v" : "'mailto:' + v";
                    const std::string test = web ? "/^(https?:\\/\\/|mailto:)/i.test(v)" : "v !== ''";
                    js.push_back("(function() { var v = $j.trim(" + val + " || ''), d = " + staticDiv(F, "v") + "; if(" + test +
                                 ") d.append($j('<a target=\"_blank\" rel=\"noopener noreferrer\" class=\"hspacer-lg\"><i class=\"glyphicon " +
                                 (web ? "glyphicon-globe" : "glyphicon-envelope") + "\"></i></a>').attr('href', " + href + ")); $j('#" + F +
                                 "').parent().replaceWith(d); })();");
                } else {
                    js.push_back("$j('#" + F + "').replaceWith(" + staticDiv(F, val) + ");");
                }
                for (const std::string& s : js) line(2, jsAppend("$jsReadOnly", s));
            }
            if (isMediaEmbed(f)) line(2, jsAppend("$jsReadOnly", "$j('#" + F + ", #" + F + "-edit-link').hide();"));
            if (f.CSValueListType == 3) line(2, jsAppend("$jsReadOnly", "$j('#s2id_" + F + "').remove();"));
        }
        line(2, jsAppend("$jsReadOnly", "$j('.select2-container').hide();"));
        blank();
        line(2, "$noUploads = true;");
        line(1, "} else {");
        line(2, "// temporarily disable form change handler till time and datetime pickers are enabled");
        line(2, "$jsEditable = \"\\t\\$j('form').eq(0).data('already_changed', true);\";");
        for (MyField& f : t_.Fields) {
            if (f.pHideInDetailView || f.pReadOnly) continue;
            const std::string& F = f.name;
            if (f.pDataType == dtTime) {
                line(2, "$jsEditable .= \"\\t\\$j('#" + F +
                            "').addClass('always_shown').timepicker({ defaultTime: false, showSeconds: true, showMeridian: " +
                            (timeFormat() == 24 ? "false" : "true") +
                            ", showInputs: false, minuteStep: Dravona.config.timeFieldMinutesStep || 5 }); Dravona.letTimeBeTyped('#" + F + "');\";");
            } else if (f.pDataType == dtDateTime) {
                line(2, "$locale = isset($Translation['datetimepicker locale']) ? ', locale: ' . json_encode($Translation['datetimepicker locale'], " +
                            std::string(kJsonFlags) + ") : '';");
                line(2, "$jsEditable .= \"\\t\\$j('#" + F +
                            "').addClass('always_shown').parents('.input-group').datetimepicker({ toolbarPlacement: 'top', sideBySide: true, showClear: true, showTodayButton: true, showClose: true, icons: { close: 'glyphicon glyphicon-ok' }, format: Dravona.datetimeFormat('dt') {$locale} });\";");
            }
        }
        line(2, "$jsEditable .= \"\\t\\$j('form').eq(0).data('already_changed', false);\"; // re-enable form change handler");
        line(1, "}");
    }

    // ---- combo placeholders and parent buttons -------------------------------------------------

    std::string replaceLine(const std::string& placeholder, const std::string& expression) const {
        return "$templateCode = str_replace(" + lit("<%%" + placeholder + "%%>") + ", " + expression + ", $templateCode);";
    }

    void comboPlaceholders() {
        blank();
        line(1, "// process combos");
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            const std::string& F = f.name;
            const std::string combo = "$combo_" + F;
            if (!f.ParentTable.empty()) {
                line(1, replaceLine("COMBO(" + F + ")", combo + "->HTML"));
                line(1, replaceLine("COMBOTEXT(" + F + ")", combo + "->MatchText"));
                line(1, replaceLine("URLCOMBOTEXT(" + F + ")", "urlencode(" + combo + "->MatchText)"));
            } else if (!f.CSValueList.empty()) {
                line(1, replaceLine("COMBO(" + F + ")", combo + "->HTML"));
                line(1, replaceLine("COMBOTEXT(" + F + ")", "html_attr(" + combo + "->SelectedData)"));
            } else if (f.pDataType == dtDate) {
                line(1, "$templateCode = str_replace(");
                line(2, lit("<%%COMBO(" + F + ")%%>") + ",");
                line(2, "(!$fieldsAreEditable ?");
                line(3, "'<div class=\"form-control-static\">' . " + combo + "->GetHTML(true) . '</div>' :");
                line(3, combo + "->GetHTML()");
                line(2, "), $templateCode);");
                line(1, replaceLine("COMBOTEXT(" + F + ")", combo + "->GetHTML(true)"));
            }
        }
        blank();
        line(1, "/* lookup fields array: 'lookup field name' => ['parent table name', 'lookup field caption'] */");
        std::string entries;
        for (const MyField& f : t_.Fields)
            if (!f.ParentTable.empty() && !f.AutoFill)
                entries += lit(f.name) + " => [" + lit(f.ParentTable) + ", " + lit(f.Caption) + "], ";
        line(1, "$lookup_fields = [" + entries + "];");
        line(1, "foreach($lookup_fields as $luf => $ptfc) {");
        line(2, "$pt_perm = getTablePermissions($ptfc[0]);");
        blank();
        line(2, "// process foreign key links");
        line(2, "if(($pt_perm['view'] && isDetailViewEnabled($ptfc[0])) || $pt_perm['edit']) {");
        line(3, "$templateCode = str_replace(\"<%%PLINK({$luf})%%>\", '<button type=\"button\" class=\"btn btn-default view_parent\" id=\"' . $ptfc[0] . '_view_parent\" title=\"' . html_attr($Translation['View'] . ' ' . $ptfc[1]) . '\"><i class=\"glyphicon glyphicon-eye-open\"></i></button>', $templateCode);");
        line(2, "}");
        blank();
        line(2, "// if user has insert permission to parent table of a lookup field, put an add new button");
        line(2, "if($pt_perm['insert'] /* && !Request::val('Embedded')*/) {");
        line(3, "$templateCode = str_replace(\"<%%ADDNEW({$ptfc[0]})%%>\", '<button type=\"button\" class=\"btn btn-default add_new_parent\" id=\"' . $ptfc[0] . '_add_new\" title=\"' . html_attr($Translation['Add New'] . ' ' . $ptfc[1]) . '\"><i class=\"glyphicon glyphicon-plus text-success\"></i></button>', $templateCode);");
        line(2, "}");
        line(1, "}");
    }

    // ---- upload controls -----------------------------------------------------------------------

    void uploadControls() {
        blank();
        line(1, "// process images");
        for (MyField& f : t_.Fields) {
            if (follows(f)) continue;
            const std::string& F = f.name;
            if (f.pAllowImageUpload) {
                const std::string accept = f.is_image() ? "capture=camera,image/*" : "." + replaceAll(f.pUploadFileTypes, "|", ",.");
                const std::string input = "<input type=\"file\" name=\"" + F + "\" id=\"" + F + "\" data-filetypes=" +
                                          htmlAttribute(f.pUploadFileTypes) + " data-maxsize=\"" + std::to_string(f.pMaxUploadSize) +
                                          "\" style=\"max-width: calc(100% - 1.5rem);\" accept=" + htmlAttribute(accept) + ">" +
                                          "<i class=\"text-danger clear-upload hidden pull-right\" style=\"margin-top: -.1em; font-size: large;\">&times;</i>";
                line(1, replaceLine("UPLOADFILE(" + F + ")", "($noUploads ? '' : \"<div>{$Translation['upload image']}</div>\" . " + lit(input) + ")"));
            } else {
                line(1, replaceLine("UPLOADFILE(" + F + ")", "''"));
            }
            if (f.pDetailImage || f.pDetailLink) {
                line(1, "if($allowUpdate && $row[" + lit(F) + "] != '') {");
                line(2, replaceLine("REMOVEFILE(" + F + ")",
                                    lit("<input type=\"checkbox\" name=\"" + F + "_remove\" id=\"" + F + "_remove\" value=\"1\"> <label for=\"" + F +
                                        "_remove\" style=\"color: red; font-weight: bold;\">") +
                                        ".$Translation['remove image'].'</label>'"));
                line(1, "} else {");
                line(2, replaceLine("REMOVEFILE(" + F + ")", "''"));
                line(1, "}");
            }
        }
    }

    // ---- values --------------------------------------------------------------------------------

    void values() {
        blank();
        line(1, "// process values");
        line(1, "if($hasSelectedId) {");
        for (MyField& f : t_.Fields)
            if (!follows(f)) selectedValues(f);
        line(1, "} else {");
        for (MyField& f : t_.Fields)
            if (!follows(f)) defaultValues(f);
        line(1, "}");
    }

    void selectedValues(MyField& f) {
        const std::string& F = f.name;
        const std::string row = "$row[" + lit(F) + "]", urow = "$urow[" + lit(F) + "]";
        const std::string url = "urlencode(" + urow + ")";
        auto put = [&](int n, const std::string& tag, const std::string& expr) { line(n, replaceLine(tag + "(" + F + ")", expr)); };
        const std::string w = std::to_string(f.embedDVWidth), h = std::to_string(f.embedDVHeight);

        if (f.pDetailImage) line(2, row + " = (" + row + " != '' ? " + row + " : 'blank.gif');");
        if (f.pCheckBox) {
            put(2, "CHECKED", "(" + row + " ? \"checked\" : \"\")");
            put(2, "URLVALUE", url);
        } else if (f.pDataType > 15 && f.pHTMLarea) {
            line(2, "if($fieldsAreEditable) {");
            put(3, "HTMLAREA", lit("<textarea " + f.maxLengthAttr() + "name=\"" + F + "\" id=\"" + F + "\" rows=\"5\">") +
                                   " . safe_html(htmlspecialchars_decode(" + row + ")) . '</textarea>'");
            line(2, "} else {");
            put(3, "HTMLAREA", lit("<div id=\"" + F + "\" class=\"form-control-static\">") + " . " + row + " . '</div>'");
            line(2, "}");
            put(2, "VALUE", "nl2br(" + row + ")");
            put(2, "URLVALUE", url);
        } else if (f.pTextarea && !f.pReadOnly) {
            put(2, "VALUE", "safe_html(" + urow + ", $fieldsAreEditable)");
            put(2, "URLVALUE", url);
        } else if (f.pTextarea || (f.pReadOnly && f.dataFormat != 0)) {
            put(2, "VALUE", "safe_html(" + urow + ")");
            put(2, "URLVALUE", url);
        } else if (f.pDataType == dtDate) {
            put(2, "VALUE", "app_datetime(" + row + ")");
            put(2, "URLVALUE", "urlencode(app_datetime(" + urow + "))");
        } else if (f.pDataType == dtTime && timeFormat() == 12) {
            put(2, "VALUE", "time12(html_attr(" + row + "))");
            put(2, "URLVALUE", "urlencode(time12(" + urow + "))");
        } else if (f.pDataType == dtDateTime) {
            put(2, "VALUE", "app_datetime(" + row + ", 'dt')");
            put(2, "URLVALUE", "urlencode(app_datetime(" + urow + ", 'dt'))");
        } else if (f.embed == "youtube" && f.pDataType >= 14) {
            put(2, "VALUE", "html_attr(" + row + ")");
            put(2, "URLVALUE", url);
            put(2, "YOUTUBE", "get_embed('video', " + urow + ", '" + w + "', '" + h + "')");
            put(2, "YOUTUBETHUMB", "thisOr(get_embed('video', " + urow + ", '" + w + "', '" + h + "', 'thumbnail_url'), 'blank.gif')");
        } else if (isMapEmbed(f) && f.pDataType >= 14) {
            const std::string args = "get_embed('googlemap', " + urow + ", '" + w + "', '" + h + "', ";
            put(2, "VALUE", "html_attr(" + row + ")");
            put(2, "URLVALUE", url);
            put(2, "GOOGLEMAP", args + "'html')");
            put(2, "GOOGLEMAPPINPOINT", args + "'html-pinpoint')");
            put(2, "GOOGLEMAPTHUMB", "thisOr(" + args + "'thumbnail'), 'blank.gif')");
            put(2, "GOOGLEMAPTHUMBPINPOINT", "thisOr(" + args + "'thumbnail-pinpoint'), 'blank.gif')");
        } else if (f.pReadOnly) {
            put(2, "VALUE", "safe_html(" + urow + ")");
            put(2, "URLVALUE", url);
        } else {
            line(2, "if( $dvprint) " + replaceLine("VALUE(" + F + ")", "safe_html(" + urow + ")"));
            line(2, "if(!$dvprint) " + replaceLine("VALUE(" + F + ")", "html_attr(" + row + ")"));
            put(2, "URLVALUE", url);
        }
        put(2, "HTML_ATTR", "html_attr(" + row + ")");
    }

    void defaultValues(MyField& f) {
        const std::string& F = f.name;
        const std::string def = lit(f.pDefault);
        auto put = [&](const std::string& tag, const std::string& expr) { line(2, replaceLine(tag + "(" + F + ")", expr)); };

        if (f.pDetailImage) {
            put("VALUE", "'blank.gif'");
            put("URLVALUE", "''");
            put("HTML_ATTR", "'blank.gif'");
            return;
        }
        if (f.pCheckBox) {
            put("CHECKED", (!f.pDefault.empty() && f.pDefault != "0") ? "'checked'" : "''");
            put("URLVALUE", "urlencode(" + def + ")");
            put("HTML_ATTR", "html_attr(" + def + ")");
            return;
        }
        if (f.pDataType > 15 && f.pHTMLarea) {
            put("HTMLAREA", lit("<textarea " + f.maxLengthAttr() + "name=\"" + F + "\" id=\"" + F + "\" rows=\"5\">") + " . html_attr(" + def +
                                ") . '</textarea>'");
            put("HTML_ATTR", "html_attr(" + def + ")");
            return;
        }
        std::string value = def;
        if (!f.ParentTable.empty() && f.pHideInDetailView) {
            value = "(($filterField[1] ?? '') == '" + std::to_string(fieldOrder(f)) +
                    "' && ($filterOperator[1] ?? '') == '<=>' ? $combo_" + F + "->SelectedData : " + def + ")";
        } else if (hasAutoValueToken(f.pDefault)) {
            // an automatic value is set when the record is saved: the new form shows none
            value = "''";
        } else if (f.pDataType == dtTime && timeFormat() == 12) {
            value = "time12(" + def + ")";
        } else if ((f.pDataType == dtDateTime || f.pDataType == dtTimeStamp) && !f.pDefault.empty()) {
            value = "app_datetime(parseMySQLDateTime('', " + def + "), 'dt')";
        }
        // the values stand in attributes and text of the template, and a hidden lookup's comes
        // from the request
        put("VALUE", "html_attr(" + value + ")");
        put("URLVALUE", "urlencode(" + value + ")");
        if (f.embed == "youtube" && f.pDataType >= 14) {
            put("YOUTUBE", "html_attr(" + def + ")");
            put("YOUTUBETHUMB", "'blank.gif'");
        } else if (isMapEmbed(f) && f.pDataType >= 14) {
            put("GOOGLEMAP", "html_attr(" + def + ")");
            put("GOOGLEMAPTHUMB", "'blank.gif'");
            put("GOOGLEMAPPINPOINT", "''");
            put("GOOGLEMAPTHUMBPINPOINT", "'blank.gif'");
        }
        put("HTML_ATTR", "html_attr(" + value + ")");
    }

    // ---- finishing -----------------------------------------------------------------------------

    void finishing() {
        std::string newRecord;
        for (const MyField& f : t_.Fields) {
            if (f.pHideInDetailView || !f.pAllowImageUpload || f.pLinkBehavior < 2) continue;
            if (!f.pReadOnly)
                newRecord += "\t\t\t$templateCode.=\"\\n\\tif(document.getElementById('" + f.name + "Edit')) { document.getElementById('" +
                             f.name + "Edit').style.display='inline'; }\";\n";
            newRecord += "\t\t\t$templateCode.=\"\\n\\tif(document.getElementById('" + f.name + "EditLink')) { document.getElementById('" +
                         f.name + "EditLink').style.display='none'; }\";\n";
        }
        if (!newRecord.empty()) newRecord = "\t\tif(!$hasSelectedId) {\n" + newRecord + "\t\t}\n\n";

        std::string enforced;
        for (const MyField& f : t_.Fields)
            if (!f.ParentTable.empty() && f.pReadOnly)
                enforced += "\tif(isset($filterField[1]) && $filterField[1] == '" + std::to_string(fieldOrder(f)) +
                            "' && ($filterOperator[1] ?? '') == '<=>')\n\t\t$templateCode.=\"\\n<input type=hidden name=" + f.name +
                            " value=\\\"\" . html_attr($filterValue[1]) . \"\\\">\\n\";\n";

        out_ += fillSlots(fixedText(FormText("finish"), TextForm::PhpBody),
                          {{"TABLE", T_},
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
        std::string s;
        auto add = [&](int n, const std::string& text) { s += tabs(n) + text + "\n"; };
        add(1, "// ajaxed auto-fill fields");
        add(1, "$templateCode .= '<script>';");
        add(1, "$templateCode .= '$j(function() {';");
        s += "\n";
        const std::string charset = "contentType: 'application/x-www-form-urlencoded; charset=\" . datalist_db_encoding . \"'";
        for (const MyField& f : t_.Fields) {
            if (!isFirstLookupToParent(f)) continue;
            const std::string& F = f.name;
            const std::string base = "url: '" + T_ + "_autofill.php?rnd1=$rnd1&mfk=" + F + "&id=' + encodeURIComponent(";
            const std::string stored = base + "\" . " + json("$urow[" + lit(F) + "]") + " . \"),\\n\";";
            const std::string fn = F + "_update_autofills$rnd1";
            const std::string control = "\\$j('#" + F + "$rnd1')";
            if (f.lookupRadio) {
                add(1, "if($dvprint) {");
                add(2, "$templateCode .= \"\\t" + fn + " = function() {\\n\";");
                add(2, "$templateCode .= \"\\t\\t\\$j.ajax({\\n\";");
                add(2, "$templateCode .= \"\\t\\t\\t" + stored);
                add(2, "$templateCode .= \"\\t\\t\\t" + charset + ", type: 'GET'\\n\";");
                add(2, "$templateCode .= \"\\t\\t});\\n\";");
                add(2, "$templateCode .= \"\\t};\\n\";");
                add(2, "$templateCode .= \"\\t" + fn + "();\\n\";");
                add(1, "} else {");
                add(2, "$templateCode .= \"\\n\\t" + fn + " = function() {\\n\";");
                add(2, "$templateCode .= \"\\t\\tvar e_" + F + " = '';\\n\";");
                add(2, "$templateCode .= \"\\t\\tvar x = \\$j('[name=" + F + "]');\\n\";");
                add(2, "$templateCode .= \"\\t\\t\\n\";");
                add(2, "$templateCode .= \"\\t\\tfor(var i = 0; i < x.length; i++)\\n\";");
                add(2, "$templateCode .= \"\\t\\t\\tif(x.eq(i).prop('checked')) { e_" + F + "=x.eq(i).val(); break; }\\n\";");
                add(2, "$templateCode .= \"\\t\\t\\$j.ajax({\\n\";");
                add(2, "$templateCode .= \"\\t\\t\\t" + base + "e_" + F + "),\\n\";");
                add(2, "$templateCode .= \"\\t\\t\\t" + charset + "\\n\";");
                add(2, "$templateCode .= \"\\t\\t});\\n\";");
                add(2, "$templateCode .= \"\\t};\\n\";");
                // The radio list arrives by its own request, which fills the auto-fill fields when it
                // completes. Asking now, before the list is there, would send an empty choice whose
                // answer may come last and empty the fields again.
                add(2, "$templateCode .= \"\\tif(\\$j('[name=" + F + "]').length) " + fn + "();\\n\";");
                add(2, "$templateCode .= \"\\tvar x = \\$j('[name=" + F + "]');\\n\";");
                add(2, "$templateCode .= \"\\tfor(var i = 0; i < x.length; i++) {\\n\";");
                add(2, "$templateCode .= \"\\t\\tx.eq(i).click(function() { " + fn + "(); });\\n\";");
                add(2, "$templateCode .= \"\\t}\\n\";");
                add(1, "}");
                continue;
            }
            const std::string complete = "$templateCode .= \"\\t\\t\\tcomplete: function() { \" . (($allowInsert || $allowUpdate) ? \"" + control +
                                         ".prop('disabled', false); \" : \"" + control + ".prop('disabled', true); \") . \" \\$j(window).resize(); }\\n\";";
            add(1, "$templateCode .= \"\\t" + fn + " = function() {\\n\";");
            add(1, "$templateCode .= \"\\t\\t\\$j.ajax({\\n\";");
            if (t_.AllowDVPrint) {
                add(1, "if($dvprint) {");
                add(2, "$templateCode .= \"\\t\\t\\t" + stored);
                add(2, "$templateCode .= \"\\t\\t\\t" + charset + ",\\n\";");
                add(2, "$templateCode .= \"\\t\\t\\ttype: 'GET'\\n\";");
                add(1, "} else {");
                add(2, "$templateCode .= \"\\t\\t\\t" + base + "Dravona.current_" + F + "{$rnd1}.value),\\n\";");
                add(2, "$templateCode .= \"\\t\\t\\t" + charset + ",\\n\";");
                add(2, "$templateCode .= \"\\t\\t\\ttype: 'GET',\\n\";");
                add(2, "$templateCode .= \"\\t\\t\\tbeforeSend: function() { " + control + ".prop('disabled', true); },\\n\";");
                add(2, complete);
                add(1, "}");
            } else {
                add(1, "$templateCode .= \"\\t\\t\\t" + base + control + ".val()),\\n\";");
                add(1, "$templateCode .= \"\\t\\t\\t" + charset + ",\\n\";");
                add(1, "$templateCode .= \"\\t\\t\\ttype: 'GET',\\n\";");
                // the control is disabled while the request runs, as in the printable variant
                add(1, "$templateCode .= \"\\t\\t\\tbeforeSend: function() { " + control + ".prop('disabled', true); },\\n\";");
                add(1, complete);
            }
            add(1, "$templateCode .= \"\\t\\t});\\n\";");
            add(1, "$templateCode .= \"\\t};\\n\";");
            add(1, "if(!$dvprint) $templateCode .= \"\\tif(\\$j('#" + F + "_caption').length) \\$j('#" + F + "_caption').click(function() { " + fn +
                       "(); });\\n\";");
            s += "\n";
        }
        s += "\n";
        add(1, "$templateCode.=\"});\";");
        add(1, "$templateCode.=\"</script>\";");
        return s;
    }
};

}  // namespace

std::string DoDMLForm(RunContext& ctx, MyTable& table) { return FormWriter(ctx, table).text(); }

}  // namespace dravona
