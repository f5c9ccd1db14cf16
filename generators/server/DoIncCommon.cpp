/*
 * Builds the text of incCommon.php from fixed PHP pieces whose slots are filled with data taken
 * from the project's tables. Each table is first turned into its own set of PHP array lines, one
 * string per literal, and these are added to the running totals only when the whole set was built,
 * so no literal holds part of a failed table. The totals then go into the functions that need
 * them, and the functions are joined in a fixed order behind the header. Failures travel back
 * beside the text, and DoIncCommon passes them to the run after saving the file.
 */
#include "generators/TextSlots.h"
#include "generation/RunContext.h"
#include "generators/PhpWords.h"
#include "generators/server/DoIncCommon.h"

#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

#include "base/Escape.h"
#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/ValueRules.h"
#include "generators/endpoints/Endpoints.h"
#include "generators/records/RequestData.h"
#include "generators/server/HomeLinks.h"
#include "generators/server/NavMenus.h"
#include "generators/server/QuickSearch.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/FileWriter.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

// Goes before each function. The leading newline sets the rule off from the text above it, and the
// two at the end leave an empty line below it.
const char* const kSeparator = "\n\t#########################################################\n\n";

// A default holding an automatic-value token is computed when the record is saved.
bool isAutomaticValue(const std::string& value) {
    // The search for the closing mark starts after the three opening characters, so the two marks
    // cannot share their percent signs: "<%%>" is no token, while "<%%x%%>" is one. When there is
    // no opening mark, the first test stops before the offset is computed.
    const std::size_t open = value.find("<%%");
    return open != std::string::npos && value.find("%%>", open + 3) != std::string::npos;
}

// Throws where getPK() gives null, so callers can use the reference without a test. Within
// tableLines() the exception makes the whole table drop out of the literals, which also happens to
// a child table when the parent of one of its enabled panels has no key.
MyField& primaryKeyOf(MyTable& t) {
    MyField* pk = t.getPK();
    if (!pk) throw std::runtime_error("the table has no primary-key field");
    return *pk;
}

// The per-table lines of every literal; a table adds all of its lines or none.
struct TableLines {
    // Whole PHP lines, ready to be appended to the totals. The first five members get an entry for
    // every table that is built; the last five stay empty when the table has nothing to put there.
    std::string sqlFields, sqlFrom, pkey, defaults, pcConfig, limits, lookups, filteredLookups, choiceOptions, automatic;
};

// The value rules of the fields (what each column holds as typed), as the detail-view form checks
// them too.
std::string limitLines(const MyTable& t) {
    std::string lines;
    for (const MyField& f : t.Fields) {
        const std::string rule = phpValueRule(f);
        if (!rule.empty()) lines += "\t\t\t\t" + phpSingleQuoted(f.name) + " => " + rule + ",\n";
    }
    // A table without any rule adds nothing, not even an empty array, so a missing key in this
    // literal means there is nothing to check. The other line builders below that start from an
    // empty `lines` or `modes` string follow the same pattern.
    return lines.empty() ? "" : "\t\t\t" + phpSingleQuoted(t.name) + " => [\n" + lines + "\t\t\t],\n";
}

// The lookup fields of table `t`, as [parent table, parent field, inherits the parent's permissions,
// is an auto-fill field]: what lookup_offered_rows() offers from, and lookup_value_errors() checks.
std::string lookupLines(const MyTable& t) {
    std::string lines;
    for (const MyField& f : t.Fields) {
        // Both the parent table and its key field must be set; a half-defined lookup is left out.
        if (f.ParentTable.empty() || f.ParentIDField.empty()) continue;
        // The four items are read by position, so their order must match the PHP code that uses
        // them. The permissions flag is written as false for an auto-fill field even when
        // inheritPermissions is set on it.
        lines += "\t\t\t\t" + phpSingleQuoted(f.name) + " => [" + phpSingleQuoted(ident(f.ParentTable)) + ", " +
                 phpSingleQuoted(ident(f.ParentIDField)) + ", " + phpBool(f.inheritPermissions && !f.AutoFill) +
                 ", " + phpBool(f.AutoFill) + "],\n";
    }
    return lines.empty() ? "" : "\t\t\t" + phpSingleQuoted(t.name) + " => [\n" + lines + "\t\t\t],\n";
}

// The filtered lookups of table `t`, as [parent table, parent key, [filterer => the parent's column
// that holds the filterer's value]]: what every writer of a record checks a filtered lookup's value by.
std::string filteredLookupLines(const MyTable& t) {
    std::string lines;
    for (const MyField& f : t.Fields) {
        // Auto-fill fields are skipped here although lookupLines() lists them with a flag.
        if (f.ParentTable.empty() || f.AutoFill) continue;
        const std::string filterers = filterersText(t, f);
        // A lookup with no filterer depends on no other field of the record, so it gets no entry.
        if (filterers.empty()) continue;
        lines += "\t\t\t\t" + phpSingleQuoted(f.name) + " => [" + phpSingleQuoted(f.ParentTable) + ", " +
                 phpSingleQuoted(f.ParentIDField) + ", [" + filterers + "]],\n";
    }
    return lines.empty() ? "" : "\t\t\t" + phpSingleQuoted(t.name) + " => [\n" + lines + "\t\t\t],\n";
}

// The option-list fields of table `t` with their options.
std::string choiceOptionLines(const MyTable& t) {
    std::string lines;
    for (const MyField& f : t.Fields) {
        // A parent table takes precedence: a field that has both a lookup and an option list is
        // treated as a lookup only.
        if (!f.ParentTable.empty() || f.CSValueList.empty()) continue;
        // The option list is written as one string, just as it is stored, not split into items.
        // The flag beside it is true only when both the data type and the list type match; the
        // type test relies on the order of the data type constants.
        lines += "\t\t\t\t" + phpSingleQuoted(f.name) + " => [" + phpSingleQuoted(f.CSValueList) + ", " +
                 phpBool(f.pDataType >= dtTinyBlob && f.CSValueListType == 3) + "],\n";
    }
    return lines.empty() ? "" : "\t\t\t" + phpSingleQuoted(t.name) + " => [\n" + lines + "\t\t\t],\n";
}

// The fields that take automatic values on insert and on update, as the record scripts compute them.
std::string automaticLines(const MyTable& t) {
    std::string modes;
    // The first pass collects the insert values and the second the update values. A mode without
    // fields is left out, so a table may have 'insert', 'update', both, or no entry at all.
    for (bool update : {false, true}) {
        std::string lines;
        for (const MyField& f : t.Fields) {
            // Set afresh for each field, since takesAutomaticValue() reports through it. When it
            // comes back true, rawMode() supplies the PHP text of the second item; otherwise that
            // item is the word false.
            bool raw = false;
            if (!records::takesAutomaticValue(f, update, raw)) continue;
            lines += "\t\t\t\t\t" + phpSingleQuoted(f.name) + " => [" + phpSingleQuoted(f.pDefault) + ", " + (raw ? records::rawMode(f) : "false") +
                     "],\n";
        }
        if (!lines.empty()) modes += std::string("\t\t\t\t") + (update ? "'update'" : "'insert'") + " => [\n" + lines + "\t\t\t\t],\n";
    }
    return modes.empty() ? "" : "\t\t\t" + phpSingleQuoted(t.name) + " => [\n" + modes + "\t\t\t],\n";
}

// Gives what the child table is sorted by for one field: a quoted SQL expression where the field
// has a simple one, or else a bare column number. `position` counts from 0 and the column number
// from 1, so a field at position 4 that has no simple expression yields 5.
std::string sortItem(MyTable& child, MyField& f, int position) {
    const bool lookup = !f.ParentTable.empty();
    // Depends on the order of the data type constants: the types up to dtYear are sorted by their
    // own column, the later ones by column number.
    if (f.pDataType <= dtYear && !lookup)
        return phpSingleQuoted(sqlIdentifier(child.name) + "." + sqlIdentifier(f.name));
    // True when exactly one of the two caption fields is set. Only then, with no separator and no
    // lookup behind the lookup, does a single parent expression stand for the shown text; a
    // caption joined from two fields is sorted by column number instead.
    const bool oneCaption = f.ParentCaptionField.empty() != f.ParentCaptionField2.empty();
    if (lookup && oneCaption && f.ParentCaptionSeparator.empty() && !f.isLookupToLookup())
        return phpSingleQuoted(rewriteLookupSQL(getQueryLookupField(child, f)));
    return std::to_string(position + 1);
}

// A row that is too short and a cell without a value both read as empty text, so callers need not
// check the width of a row.
std::string cellText(const std::vector<SettingsCell>& row, std::size_t column) {
    return column < row.size() && row[column] ? *row[column] : std::string();
}

bool cellFlag(const std::vector<SettingsCell>& row, std::size_t column) {
    // The dialog stores the flags as "0" and "1".
    const std::string v = trimWhitespace(cellText(row, column));
    // Anything other than zeros and dots counts as set: "1" is true, while "", "0" and "0.0" are
    // false.
    return !v.empty() && v.find_first_not_of("0.") != std::string::npos;
}

// Describes `child` from the side of its lookups: for each lookup field it finds the parent table,
// then the rows of that parent's settings that name this child, and writes one filled template for
// each enabled row. The field lists are the same for all of these, so they are built once
// beforehand.
std::string pcConfigLines(MyTable& child, const DataFormats& formats) {
    std::string display, names, sorts;
    int pkIndex = 0;
    int position = 0;
    for (MyField& f : child.Fields) {
        if (f.pPrimaryKey) pkIndex = position;
        // Hidden fields are left out of the two display lists but still advance `position` and
        // still get a sort entry, so the keys stay true to the field order. With three fields and
        // the second hidden, the display keys are 0 and 2, and the sort keys 0, 1 and 2.
        if (!f.pHidden) {
            display += std::to_string(position) + " => " + phpSingleQuoted(f.Caption) + ", ";
            names += std::to_string(position) + " => " + phpSingleQuoted(f.name) + ", ";
        }
        sorts += std::to_string(position) + " => " + sortItem(child, f, position) + ", ";
        ++position;
    }
    // Drops the ", " after the last item; the size test leaves an empty list as it is, as when
    // every field is hidden.
    auto cut = [](std::string& s) { if (s.size() >= 2) s.erase(s.size() - 2); };
    cut(display);
    cut(names);
    cut(sorts);

    std::string out = "\t\t\t" + phpSingleQuoted(child.name) + " => [\n";
    SQLFields lists;
    // The child's query is built at the first row that needs it and reused for later ones, so a
    // table with no enabled panel does not pay for it here.
    bool listsRead = false;
    for (MyField& f : child.Fields) {
        if (f.ParentTable.empty() || f.AutoFill) continue;
        MyTable* parent = getTableByName(child.Project, f.ParentTable);
        // A lookup whose parent is not in the project is passed over; it does not make the table
        // fail.
        if (!parent) continue;
        const ParentChildrenSettings settings = parent->getParentChildrenSettings();
        for (const auto& row : settings) {
            // A row with an empty first cell ends the settings, so rows after it are not looked
            // at.
            if (cellText(row, 0).empty()) break;
            // Cell 0 names the child table and cell 1 enables the panel. Further down, cell 2 asks
            // for the icon, cell 3 holds the title and cell 4 the auto-close flag.
            if (cellText(row, 0) != child.name || !cellFlag(row, 1)) continue;
            if (!listsRead) {
                lists = child.getSQLFields(formats, false);
                listsRead = true;
            }
            // the owner's title of the panel is HTML; a caption is text
            const std::string title = cellText(row, 3);
            const std::string tabLabel = (title.empty() ? htmlText(child.Caption) : unicode2html(title)) +
                                         " <span class=\"hidden child-label-" + child.name +
                                         " child-field-caption\">(" + htmlText(f.Caption) + ")</span>";
            const std::string icon = child.tableIcon.empty() ? "table.gif" : "resources/table_icons/" + child.tableIcon;
            // The stored default sort field counts from 1, with 0 meaning none, while the keys of
            // the field lists count from 0. A stored 3 is therefore written as 2, which is the key
            // of the third field, and a stored 0 as false.
            out += fillSlots(
                fixedText(CommonText("incCommon/pcConfig/lookup.php")),
                {{"FIELD", phpSingleQuoted(f.name)},
                 {"PARENT_TABLE", phpSingleQuoted(parent->name)},
                 {"PARENT_KEY", phpSingleQuoted(primaryKeyOf(*parent).name)},
                 {"CHILD_KEY", phpSingleQuoted(primaryKeyOf(child).name)},
                 {"CHILD_KEY_INDEX", std::to_string(pkIndex)},
                 {"TAB_LABEL", phpSingleQuoted(tabLabel)},
                 {"AUTO_CLOSE", cellFlag(row, 4) ? "true" : "false"},
                 {"TABLE_ICON", cellFlag(row, 2) ? "\t\t\t\t\t'table-icon' => " + phpSingleQuoted(icon) + ",\n" : ""},
                 {"DISPLAY_FIELDS", display},
                 {"DISPLAY_FIELD_NAMES", names},
                 {"SORTABLE_FIELDS", sorts},
                 {"DEFAULT_SORT_BY",
                  child.defaultSortField > 0 ? std::to_string(child.defaultSortField - 1) : std::string("false")},
                 {"DEFAULT_SORT_DIRECTION", phpSingleQuoted(child.defaultSortDirection)},
                 {"TEMPLATE", phpSingleQuoted("children-" + child.name)},
                 {"TEMPLATE_PRINTABLE", phpSingleQuoted("children-" + child.name + "-printable")},
                 {"QUERY", phpSingleQuoted("SELECT " + lists.lists[QueryTableView] + " FROM " + child.getSQLFrom())}});
        }
    }
    // Closed whether or not a panel was written, so a table without enabled panels has an empty
    // array under its name.
    out += "\t\t\t],\n";
    return out;
}

// Builds every line of one table and lets exceptions pass to the caller. Nothing shared is touched
// here, so a failure halfway through leaves the totals unchanged.
TableLines tableLines(MyTable& t, const DataFormats& formats) {
    TableLines l;
    const std::string key = "\t\t\t" + phpSingleQuoted(t.name) + " => ";
    l.sqlFields = key + phpSingleQuoted(t.getSQLFields(formats, false).lists[QueryCSV]) + ",\n";
    l.sqlFrom = key + phpSingleQuoted(t.getSQLFrom()) + ",\n";
    l.pkey = key + phpSingleQuoted(primaryKeyOf(t).name) + ",\n";

    l.defaults = key + "[\n";
    for (MyField& f : t.Fields) {
        // The field keeps its entry with an empty default, so every field of the table has a key;
        // the token itself is written by automaticLines() where the field qualifies.
        const std::string value = isAutomaticValue(f.pDefault) ? std::string() : f.pDefault;
        l.defaults += "\t\t\t\t" + phpSingleQuoted(f.name) + " => " + phpSingleQuoted(value) + ",\n";
    }
    l.defaults += "\t\t\t],\n";

    l.pcConfig = pcConfigLines(t, formats);
    l.limits = limitLines(t);
    l.lookups = lookupLines(t);
    l.filteredLookups = filteredLookupLines(t);
    l.choiceOptions = choiceOptionLines(t);
    l.automatic = automaticLines(t);
    return l;
}

// The sign-in links and the PWA block are optional pieces: when the project turns one off, its
// slot is filled with empty text, so no mark of the slot remains in the PHP.
std::string userBar(const MyDB& project) {
    return fillSlots(
        fixedText(CommonText("incCommon/htmlUserBar.php"), TextForm::PhpBody),
        {{"SIGN_IN_LINKS",
          project.HideLogin ? "" : fixedText(CommonText("incCommon/htmlUserBar-signin.php"), TextForm::Lines)},
         {"PWA_BLOCK", project.allowPWA ? fixedText(CommonText("incCommon/htmlUserBar-pwa.php"), TextForm::Lines) : ""}});
}

}  // namespace

IncCommonText incCommonText(MyDB& project, const DataFormats& formats) {
    IncCommonText result;

    // Table groups, as typed, each made a PHP single-quoted literal.
    std::string groups;
    // The comma goes before every group but the first, so two groups give 'A', 'B' and a project
    // without groups gives empty text.
    for (const std::string& g : project.table_group_names()) {
        if (!groups.empty()) groups += ", ";
        groups += phpSingleQuoted(g);
    }

    TableLines all;
    std::string hiddenNav, hiddenHome, addNewHome, filterFirst, dvEnabled;
    for (MyTable& t : project.Tables) {
        TableLines l;
        // Traps a failure for this table alone. The `continue` comes before any append, including
        // the navigation, homepage and detail-view lists further down, so a failed table is
        // missing from those as well.
        if (const std::optional<ErrorInfo> err = trapFailure([&] { l = tableLines(t, formats); })) {
            result.failures.push_back({t.name, err->text});
            continue;
        }
        all.sqlFields += l.sqlFields;
        all.sqlFrom += l.sqlFrom;
        all.pkey += l.pkey;
        all.defaults += l.defaults;
        all.pcConfig += l.pcConfig;
        all.limits += l.limits;
        all.lookups += l.lookups;
        all.filteredLookups += l.filteredLookups;
        all.choiceOptions += l.choiceOptions;
        all.automatic += l.automatic;
        // Each item carries its own trailing comma, so a list of two tables reads 'a','b', and a
        // list without tables is empty.
        const std::string item = phpSingleQuoted(t.name) + ",";
        if (t.HideLinkNavMenu) hiddenNav += item;
        if (t.HideLinkHomepage) hiddenHome += item;
        if (t.allowHomepageAddNew) addNewHome += item;
        if (t.FilterFirst) filterFirst += item;
        if (t.AllowSelection) dvEnabled += item + " ";
    }

    const std::string getTableGroups =
        fillSlots(fixedText(CommonText("incCommon/get_table_groups.php"), TextForm::PhpBody), {{"ALL_GROUPS", groups}});
    const std::string getSqlFields = fillSlots(fixedText(CommonText("incCommon/get_sql_fields.php"), TextForm::PhpBody),
                                               {{"SQL_FIELDS", all.sqlFields}});
    const std::string getSqlFrom = fillSlots(fixedText(CommonText("incCommon/get_sql_from.php"), TextForm::PhpBody),
                                             {{"SQL_FROM", all.sqlFrom}, {"PKEY", all.pkey}});
    const std::string getDefaults = fillSlots(fixedText(CommonText("incCommon/get_defaults.php"), TextForm::PhpBody),
                                              {{"DEFAULTS", all.defaults}});
    const std::string tableLists = fillSlots(fixedText(CommonText("incCommon/table_lists.php"), TextForm::PhpBody),
                                             {{"HIDDEN_IN_NAV_MENU", hiddenNav},
                                              {"HIDDEN_IN_HOMEPAGE", hiddenHome},
                                              {"ADD_NEW_IN_HOMEPAGE", addNewHome},
                                              {"FILTER_BEFORE_TV", filterFirst}});
    const std::string lookupFields = fillSlots(
        fixedText(CommonText("incCommon/getLookupFields.php"), TextForm::PhpBody), {{"PC_CONFIG", all.pcConfig}});
    const std::string dvEnabledFn = fillSlots(
        fixedText(CommonText("incCommon/isDetailViewEnabled.php"), TextForm::PhpBody), {{"DV_ENABLED", dvEnabled}});
    const std::string showSql = fillSlots(fixedText(CommonText("incCommon/showSQL.php"), TextForm::PhpBody),
                                          {{"ALLOW_ADMIN_SHOW_SQL", project.allowAdminShowSQL ? "true" : "false"}});

    // The order here is the order of the functions in the generated file. The ones with larger
    // slots are filled above and named in their place; the rest are read or filled on the spot.
    const std::vector<std::string> functions = {
        getTableGroups,
        fixedText(CommonText("incCommon/getTablePermissions.php"), TextForm::PhpBody),
        getSqlFields,
        getSqlFrom,
        fixedText(CommonText("incCommon/get_joined_record.php"), TextForm::PhpBody),
        getDefaults,
        userBar(project),
        fixedText(CommonText("incCommon/showNotifications.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/validMySQLDate.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/parseMySQLDate.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/parseCode.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/parseMySQLDateTime.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/addFilter.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/clearFilters.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/loadView.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/loadTable.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/br2nl.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/entitiesToUTF8.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/func_get_args_byref.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/permissions_sql.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/owner_row_matches.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/error_message.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/toMySQLDate.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/reIndex.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/get_embed.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/get_embed_videofileurl.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/get_embed_googlemap.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/request_cache.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/check_record_permission.php"), TextForm::PhpBody),
        fillSlots(fixedText(CommonText("incCommon/filtered_lookups_fit.php"), TextForm::PhpBody),
                  {{"FILTERED_LOOKUPS", all.filteredLookups}}),
        fixedText(CommonText("incCommon/typed_form_script.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/sent_forms.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/edited_fields.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/delete_children_answer.php"), TextForm::PhpBody),
        tableLists,
        FnNavMenus(),
        fixedText(CommonText("incCommon/StyleSheet.php"), TextForm::PhpBody),
        FnPrepareUploadedFile(),
        FnGetHomeLinks(),
        FnQuickSearchHtml(),
        lookupFields,
        fixedText(CommonText("incCommon/getChildTables.php"), TextForm::PhpBody),
        dvEnabledFn,
        fixedText(CommonText("incCommon/appDir.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/tableInsert.php"), TextForm::PhpBody),
        fixedText(CommonText("incCommon/record_hooks.php"), TextForm::PhpBody),
        fillSlots(fixedText(CommonText("incCommon/field_range_errors.php"), TextForm::PhpBody), {{"LIMITS", all.limits}}),
        fillSlots(fixedText(CommonText("incCommon/lookup_rows.php"), TextForm::PhpBody), {{"LOOKUPS", all.lookups}}),
        fillSlots(fixedText(CommonText("incCommon/choice_errors.php"), TextForm::PhpBody), {{"OPTIONS", all.choiceOptions}}),
        fillSlots(fixedText(CommonText("incCommon/automatic_values.php"), TextForm::PhpBody), {{"FIELDS", all.automatic}}),
        fixedText(CommonText("incCommon/pkIsAutoIncrement.php"), TextForm::PhpBody),
        showSql,
        fixedText(CommonText("incCommon/compactFilters.php"), TextForm::PhpBody),
    };

    // The header comment ends with the separator line, followed by an empty line.
    result.text = "<?php\n\n" + fixedText(CommonText("incCommon/header.php"), TextForm::PhpBody);
    // The separator comes before every function, the first included, so the header needs no ending
    // of its own.
    for (const std::string& fn : functions) result.text += kSeparator + fn;
    result.text += "\n";
    return result;
}

// The file is saved even when some tables failed, with the remaining tables in it. The failures
// are reported after the save, so their entries do not come between the announcement and the
// saving of the file.
void DoIncCommon(RunContext& ctx) {
    const std::string rel = "incCommon.php";
    ctx.announce(rel);
    const IncCommonText built = incCommonText(ctx.project, ctx.options.dataFormats);
    ctx.save(rel, built.text);
    for (const TableFailure& f : built.failures) ctx.tableFailed(rel, f.table, f.reason);
}

}  // namespace dravona
