/*
 * Builds the PHP list page of each table by filling the slots of one page text. A single pass over
 * the table's fields collects the select lists, the sort list, the display columns and the
 * per-field notes on how values are shown or exported; the table's child links are then added as
 * further columns. Column sums are worked out after that pass, because they need the primary key
 * it finds and the same child columns. Lists that describe the same columns are filled side by
 * side, so their order and length must stay in step. Model text that becomes a PHP string goes
 * through phpSingleQuoted.
 */
#include "generators/tables/DoView.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "base/Escape.h"
#include "base/TextEscaping.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/tables/TVLayouts.h"
#include "generators/tables/TablesLoop.h"
#include "generators/kinds/FieldKind.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/ModelText.h"
#include "model/MyDB.h"
#include "model/TVTemplates.h"

// <table>_view.php, the table's page: the list of records with its options and column sums. The
// page stands in generators/tables/text/view; this file fills its slots.

namespace dravona {

namespace {

// The SQL name of a column of the table: `table`.`field`.
std::string columnSql(const MyTable& t, const std::string& field) { return sqlIdentifier(t.name) + "." + sqlIdentifier(field); }

// One entry of a select-list array: the column's SQL => the key it is read under.
std::string selectEntry(const SQLColumn& c) {
    // An empty column gives an empty entry, which entryLines drops, so a field can be absent from
    // one select list and present in another.
    return c.empty() ? std::string() : phpSingleQuoted(c.expression) + " => " + phpSingleQuoted(c.key);
}

// Skips empty entries; the others each take a line of their own, with a comma after the last one
// too.
std::string entryLines(const std::vector<std::string>& entries) {
    std::string s;
    for (const std::string& e : entries)
        if (!e.empty()) s += "\t\t" + e + ",\n";
    return s;
}

// Unlike entryLines this keeps empty items, so lists built side by side cannot slip against each
// other. The last item also keeps its ", ".
std::string listItems(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& i : items) s += i + ", ";
    return s;
}

using ViewText = TextName<"generators/tables/text/view/">;

// The piece `name` with its slots filled: whole lines, each ending in a line feed.
std::string lines(ViewText name, std::initializer_list<Slot> slots) {
    return filledLines(name, slots, TextForm::PhpBody);
}

// For options that are plainly on or off, with no exception for admins.
std::string flag(bool on) { return on ? "1" : "0"; }

// The test of an admin, where an option is on for admins only.
std::string adminOnly() {
    std::string test = lines(ViewText("admin-only.php"), {});
    // The piece ends in a line feed; dropping it lets the test stand inside a line of the page.
    test.pop_back();
    return test;
}

// An option that is off does not become 0, as it would with flag: the page gets the admin test
// instead, so admins keep the option.
std::string oneOrAdmin(bool on) { return on ? "1" : adminOnly(); }

// A lookup is not summed even when its own data type is in the range 1 to 8, and neither is a
// hidden field, which has no column to put the sum under.
bool isSummed(const MyField& f) {
    return f.ParentTable.empty() && f.pDataType >= 1 && f.pDataType <= 8 && f.ShowColumnSum && !f.pHidden;
}

// What the list sorts by for field `n`, counted from 1: a quoted SQL expression, or the bare
// number when neither of the first two cases applies.
std::string sortExpression(MyTable& t, MyField& f, int n) {
    if (f.ParentTable.empty() && f.pDataType <= 13) return phpSingleQuoted(columnSql(t, f.name));
    // True when exactly one of the two caption fields is set. With no separator and no further
    // lookup behind it, the caption is a single parent field, so the sort can use that field's
    // SQL.
    if (!f.ParentTable.empty() && (f.ParentCaptionField.empty() != f.ParentCaptionField2.empty()) &&
        f.ParentCaptionSeparator.empty() && !f.isLookupToLookup())
        return phpSingleQuoted(rewriteLookupSQL(getQueryLookupField(t, f)));
    return std::to_string(n);
}

// The table's default sort: its column (by name where the kind sorts by the column, else by number)
// and direction.
std::string defaultSort(MyTable& t) {
    // Zero or a negative number means the table has no default sort, and the slot stays empty.
    if (t.defaultSortField <= 0) return "";
    MyField* f = t.fieldByOrder(t.defaultSortField);
    // A number past the last field stops the generation here with the table's field count in the
    // message.
    if (!f)
        throw std::runtime_error("the default sort field " + std::to_string(t.defaultSortField) + " is beyond the table's " +
                                 std::to_string(t.Fields.Count()) + " fields");
    // The field's kind decides this, independently of the tests in sortExpression.
    const bool byColumn = fieldKind(*f).sortsByColumn(*f);
    return lines(ViewText("default-sort.php"),
                 {{"FIELD", phpSingleQuoted(byColumn ? columnSql(t, f->name) : std::to_string(t.defaultSortField))},
                  {"DIRECTION", phpSingleQuoted(t.defaultSortDirection)}});
}

// The column sums of the table view: the page's select list of them (QuerySums, read with the
// record count) and the piece that adds their row below the records. Both empty without sums.
struct ColumnSums {
    std::string querySums, sumRow;
};

ColumnSums columnSums(MyTable& t, const std::string& pk, const std::vector<TableViewChild>& children,
                      const DataFormats& formats) {
    std::vector<std::string> sums;
    std::string cells;
    // Position of the next sum in the select list. It advances on summed fields only: with fields
    // a (summed), b (not summed) and c (summed), the cells of a and c get 0 and 1, matching the
    // two expressions in `sums`, while b gets a blank cell.
    int next = 0;
    for (MyField& f : t.Fields) {
        if (isSummed(f)) {
            std::string expression = "SUM(" + columnSql(t, f.name) + ")";
            if (f.dataFormat > 0) {
                // Usable formats run from 1 to dataFormatSlots - 1; zero or less means the sum is
                // shown unformatted.
                if (f.dataFormat >= dataFormatSlots)
                    throw std::runtime_error("the summed field '" + f.name + "' has the data format " +
                                             std::to_string(f.dataFormat) + ", beyond the catalogue of data formats");
                const std::string format = formats.dataFormatExpression(f.dataFormat);
                // The format wraps the finished sum, not the single values: a format such as
                // ROUND(%%FIELD%%, 1) becomes ROUND(SUM(column), 1). A blank format leaves the
                // plain sum.
                if (!modeltext::trimBlanks(format).empty()) expression = replaceAll(format, "%%FIELD%%", expression);
            }
            sums.push_back(expression);
            cells += lines(ViewText("sum-cell.php"), {{"TABLE", t.name},
                                                      {"FIELD", f.name},
                                                      {"ALIGNMENT", phpSingleQuoted(f.alignmentTV)},
                                                      {"INDEX", std::to_string(next++)}});
        } else if (!f.pHidden) {
            // Keeps the row aligned with the columns. Hidden fields get no cell, just as they get
            // no column in the page's display lists.
            cells += lines(ViewText("blank-sum-cell.php"), {{"TABLE", t.name}, {"FIELD", f.name}});
        }
    }
    // Without a summed field the cells gathered so far are discarded, so the page has neither the
    // query nor the row.
    if (sums.empty()) return {};
    // Child columns stand after the field columns on the page, so their blank cells must come
    // last, in the same order.
    for (const TableViewChild& c : children)
        cells += lines(ViewText("child-sum-cell.php"), {{"CHILD", c.child}, {"LOOKUP", c.lookup}});
    // The expressions are joined first and quoted once, so the page receives the whole select list
    // as one PHP string.
    return {lines(ViewText("query-sums.php"), {{"SUM_EXPRESSIONS", phpSingleQuoted(modeltext::join(sums, ", "))}}),
            fillSlots(fixedText(ViewText("column-sums.php"), TextForm::PhpBody),
                      {{"PRIMARY_KEY", phpSingleQuoted(columnSql(t, pk))}, {"SUM_CELLS", cells}})};
}

}  // namespace

namespace {

// The page of table `t`, with `kinds` the kinds of the project's fields.
std::string viewPageTextOf(MyTable& t, const DataFormats& formats, const std::vector<const FieldKind*>& kinds) {
    const SQLFields fields = t.getSQLFields(formats, true);
    const std::string from = t.getSQLFrom();

    std::vector<std::string> widths, captions, names, numbers, tv, sort, csv, filters, qs;
    // Entries here are added with a trailing ", ". It is cut off for the rich text, float, file
    // link and CSV kind lists when their slots are filled; `filterers` goes in with it.
    std::string pk, filterers, richText, floats, fileLinks, csvKinds;
    int n = 0;
    for (MyField& f : t.Fields) {
        ++n;
        const ValueDisplay shown = fieldKind(f).display(f, formats);
        if (shown == ValueDisplay::CleanedHtml) richText += phpSingleQuoted(f.name) + ", ";
        // Written as name => [decimals, digits], for example 'price' => [2, 10]. A float column
        // with no decimals set is left out.
        if (f.pDataType == dtFloat && f.columnDecimals() > 0) floats += phpSingleQuoted(f.name) + " => [" + std::to_string(f.columnDecimals()) + ", " + std::to_string(f.columnDigits()) + "], ";
        if (shown == ValueDisplay::FileLink) fileLinks += phpSingleQuoted(f.name) + ", ";
        if (std::string_view rule = fieldKind(f).exportRule(f, formats); !rule.empty())
            csvKinds += phpSingleQuoted(f.name) + " => " + phpSingleQuoted(std::string(rule)) + ", ";
        // Widths of 5 or less count as unset: 5 becomes 150, 6 stays 6. The new width is stored in
        // the model, so later readers of this field see it too.
        if (f.ColumnWidth <= 5) f.ColumnWidth = 150;
        // Hiding a field removes its display column only; its entries in the select and sort lists
        // below are still made.
        if (!f.pHidden) {
            widths.push_back(std::to_string(f.ColumnWidth));
            captions.push_back(phpSingleQuoted(f.Caption));
            names.push_back(phpSingleQuoted(f.name));
            numbers.push_back(std::to_string(n));
        }
        // With several key fields the last one wins; with none `pk` stays empty.
        if (f.pPrimaryKey) pk = f.name;
        // `n` was already raised for this field, so its row is n - 1. A missing row throws instead
        // of being read past the end.
        const auto& row = fields.rows.at(static_cast<std::size_t>(n - 1));
        tv.push_back(selectEntry(row[QueryTableView]));
        // Hidden fields are numbered as well, so the key is the field's place in the table. With
        // three fields and the second hidden, the sort keys are 1, 2, 3 and the column numbers are
        // 1 and 3.
        sort.push_back(std::to_string(n) + " => " + sortExpression(t, f, n));
        csv.push_back(selectEntry(row[QueryCSV]));
        filters.push_back(selectEntry(row[QueryFilters]));
        qs.push_back(selectEntry(row[QueryQuickSearch]));
        if (!f.ParentTable.empty() && !f.AutoFill) filterers += phpSingleQuoted(f.name) + " => " + phpSingleQuoted(f.Caption) + ", ";
    }
    const std::vector<TableViewChild> children = tableViewChildren(t);
    // Each child link adds one item to all four display lists.
    for (const TableViewChild& c : children) {
        widths.push_back("100");
        captions.push_back(phpSingleQuoted(c.description.empty() ? c.childCaption : c.description));
        // The percent signs and the dot set this name apart from a field's: child orders with
        // lookup customer gives '%orders.customer%'.
        names.push_back(phpSingleQuoted("%" + c.child + "." + c.lookup + "%"));
        // A child column has no field behind it, so it carries -1 instead of a key of the sort
        // list.
        numbers.push_back("-1");
    }

    const ColumnSums sums = columnSums(t, pk, children, formats);
    // what the kinds of the project's fields hand the data list to draw their cells
    std::string kindLines;
    // The kinds come from the whole project, so one that no field of this table has is asked too;
    // each gets the table to decide what to write.
    for (const FieldKind* kind : kinds) kindLines += kind->viewPageLines(t, formats);
    return fillSlots(fixedText(ViewText("page.php")),
                     {{"TABLE", t.name},
                      {"QUERY_FIELDS_TV", entryLines(tv)},
                      {"SORT_FIELDS", entryLines(sort)},
                      {"QUERY_FIELDS_CSV", entryLines(csv)},
                      {"CSV_FIELD_KINDS", csvKinds.empty() ? csvKinds : csvKinds.substr(0, csvKinds.size() - 2)},
                      {"QUERY_FIELDS_FILTERS", entryLines(filters)},
                      {"QUERY_FIELDS_QS", entryLines(qs)},
                      {"FILTERERS", filterers},
                      {"QUERY_FROM", phpSingleQuoted(from)},
                      {"ALLOW_SELECTION", flag(t.AllowSelection)},
                      {"ALLOW_MASS_DELETE", t.AllowMassDelete ? "true" : adminOnly()},
                      {"SEPARATE_DV", flag(t.separateDV)},
                      {"ALLOW_DELETE_OF_PARENTS", flag(t.AllowDeleteOfParents)},
                      {"ALLOW_FILTERS", oneOrAdmin(t.AllowFilters)},
                      {"ALLOW_SAVING_FILTERS", oneOrAdmin(t.AllowSavingFilters)},
                      {"ALLOW_SORTING", oneOrAdmin(t.AllowSorting)},
                      {"ALLOW_PRINTING", oneOrAdmin(t.AllowPrint)},
                      {"ALLOW_PRINTING_DV", oneOrAdmin(t.AllowDVPrint)},
                      {"ALLOW_CSV", oneOrAdmin(t.AllowCSV)},
                      {"RECORDS_PER_PAGE", std::to_string(t.RecordsPerPage)},
                      {"QUICK_SEARCH", std::to_string(t.QuickSearch)},
                      {"SCRIPT_FILE_NAME", phpSingleQuoted(t.name + "_view.php")},
                      {"REDIRECT_AFTER_INSERT",
                       t.RedirectAfterInsert.empty()
                           ? ""
                           : lines(ViewText("redirect-after-insert.php"), {{"ADDRESS", phpSingleQuoted(t.RedirectAfterInsert)}})},
                      {"TABLE_TITLE", phpSingleQuoted(t.Caption)},
                      {"TABLE_ICON", phpSingleQuoted(t.tableIcon.empty() ? "table.gif" : "resources/table_icons/" + t.tableIcon)},
                      {"PRIMARY_KEY", phpSingleQuoted(columnSql(t, pk))},
                      {"DEFAULT_SORT", defaultSort(t)},
                      {"COL_WIDTH", listItems(widths)},
                      {"COL_CAPTION", listItems(captions)},
                      {"COL_FIELD_NAME", listItems(names)},
                      {"COL_NUMBER", listItems(numbers)},
                      {"SHOW_TABLE_HEADER", GetTemplateByID(t.TVTemplateID).CanHideCaptions ? "0" : "1"},
                      {"TV_CLASSES", phpSingleQuoted(replaceAll(t.TVClasses, "\"", ""))},
                      {"DV_CLASSES", phpSingleQuoted(replaceAll(t.DVClasses, "\"", ""))},
                      {"HAS_CALCULATED_FIELDS", t.hasCalculatedFields() ? "true" : "false"},
                      {"RICH_TEXT_FIELDS", richText.empty() ? richText : richText.substr(0, richText.size() - 2)},
                      {"FLOAT_FIELDS", floats.empty() ? floats : floats.substr(0, floats.size() - 2)},
                      {"KIND_VIEW_LINES", kindLines},
                      {"FILE_LINK_FIELDS", fileLinks.empty() ? fileLinks : fileLinks.substr(0, fileLinks.size() - 2)},
                      {"QUERY_SUMS", sums.querySums},
                      {"COLUMN_SUMS", sums.sumRow}});
}

// A table that belongs to no project yields an empty list, and so no lines from kinds.
std::vector<const FieldKind*> kindsOfProject(const MyTable& t) {
    return t.Project ? projectFieldKinds(*t.Project) : std::vector<const FieldKind*>{};
}

}  // namespace

// Looks the kinds up anew on each call, whereas DoView reuses one list across tables.
std::string viewPageText(MyTable& t, const DataFormats& formats) { return viewPageTextOf(t, formats, kindsOfProject(t)); }

void DoView(RunContext& ctx) {
    // the kinds of the project's fields, found once for all its tables
    std::optional<std::vector<const FieldKind*>> kinds;
    forEachTable(
        ctx, [](const MyTable& t) { return t.name + "_view.php"; },
        [&](MyTable& t) {
            // Filled from the first table that is written and reused for the rest, which relies on
            // the tables of one run sharing a project.
            if (!kinds) kinds = kindsOfProject(t);
            ctx.save(t.name + "_view.php", viewPageTextOf(t, ctx.options.dataFormats, *kinds));
        });
}

}  // namespace dravona
