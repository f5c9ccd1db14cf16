#include "generators/tables/DoView.h"

#include <stdexcept>
#include <vector>

#include "base/TextEscaping.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/tables/TVLayouts.h"
#include "generators/tables/TableEscaping.h"
#include "generators/tables/TablesLoop.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/ModelText.h"
#include "model/MyDB.h"
#include "model/TVTemplates.h"

namespace dravona {

using tables::phpQuoted;

namespace {

std::string quoted(const std::string& text) { return "'" + phpQuoted(text) + "'"; }

std::string entryLines(const std::vector<std::string>& entries) {
    std::string s;
    for (const std::string& e : entries)
        if (!e.empty()) s += "\t\t" + e + ",\n";
    return s;
}

std::string listItems(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& i : items) s += i + ", ";
    return s;
}

const char* kAdminTest = "(getLoggedAdmin() !== false)";

std::string flag(bool on) { return on ? "1" : "0"; }
std::string oneOrAdmin(bool on) { return on ? "1" : kAdminTest; }

bool isSummed(const MyField& f) {
    return f.ParentTable.empty() && f.pDataType >= 1 && f.pDataType <= 8 && f.ShowColumnSum && !f.pHidden;
}

std::string sortExpression(MyTable& t, MyField& f, int n) {
    if (f.ParentTable.empty() && f.pDataType <= 13) return quoted("`" + t.name + "`.`" + f.name + "`");
    if (!f.ParentTable.empty() && (f.ParentCaptionField.empty() != f.ParentCaptionField2.empty()) &&
        f.ParentCaptionSeparator.empty() && !f.isLookupToLookup())
        return rewriteLookupSQL(getQueryLookupField(t, f, false, true));
    return std::to_string(n);
}

std::string optionLines(MyTable& t, const std::string& pk) {
    std::string s;
    auto line = [&](const std::string& l) { s += "\t" + l + "\n"; };
    line("$x->AllowSelection = " + flag(t.AllowSelection) + ";");
    line("$x->HideTableView = ($perm['view'] == 0 ? 1 : 0);");
    line("$x->AllowDelete = $perm['delete'];");
    line(std::string("$x->AllowMassDelete = ") + (t.AllowMassDelete ? "true" : kAdminTest) + ";");
    line("$x->AllowInsert = $perm['insert'];");
    line("$x->AllowUpdate = $perm['edit'];");
    line("$x->SeparateDV = " + flag(t.separateDV) + ";");
    line("$x->AllowDeleteOfParents = " + flag(t.AllowDeleteOfParents) + ";");
    line("$x->AllowFilters = " + oneOrAdmin(t.AllowFilters) + ";");
    line("$x->AllowSavingFilters = " + oneOrAdmin(t.AllowSavingFilters) + ";");
    line("$x->AllowSorting = " + oneOrAdmin(t.AllowSorting) + ";");
    line("$x->AllowNavigation = 1;");
    line("$x->AllowPrinting = " + oneOrAdmin(t.AllowPrint) + ";");
    line("$x->AllowPrintingDV = " + oneOrAdmin(t.AllowDVPrint) + ";");
    line("$x->AllowCSV = " + oneOrAdmin(t.AllowCSV) + ";");
    line("$x->AllowAdminShowSQL = showSQL();");
    line("$x->RecordsPerPage = " + std::to_string(t.RecordsPerPage) + ";");
    line("$x->QuickSearch = " + std::to_string(t.QuickSearch) + ";");
    line("$x->QuickSearchText = $Translation['quick search'];");
    line("$x->ScriptFileName = '" + t.name + "_view.php';");
    if (!t.RedirectAfterInsert.empty()) line("$x->RedirectAfterInsert = " + quoted(t.RedirectAfterInsert) + ";");
    line("$x->TableTitle = " + quoted(t.Caption) + ";");
    line("$x->TableIcon = " + quoted(t.tableIcon.empty() ? "table.gif" : "resources/table_icons/" + t.tableIcon) + ";");
    line("$x->PrimaryKey = '`" + t.name + "`.`" + pk + "`';");
    if (t.defaultSortField > 0) {
        MyField* f = t.fieldByOrder(t.defaultSortField);
        if (!f)
            throw std::runtime_error("the default sort field " + std::to_string(t.defaultSortField) + " is beyond the table's " +
                                     std::to_string(t.Fields.Count()) + " fields");
        const bool dated = f->pDataType >= dtDate && f->pDataType <= dtTime;
        line("$x->DefaultSortField = " +
             quoted(dated ? "`" + t.name + "`.`" + f->name + "`" : std::to_string(t.defaultSortField)) + ";");
        line("$x->DefaultSortDirection = " + quoted(t.defaultSortDirection) + ";");
    }
    return s;
}

std::string columnSums(MyTable& t, const std::string& pk, const std::vector<TableViewChild>& children) {
    std::vector<std::string> sums;
    std::string cells;
    int next = 0;
    for (MyField& f : t.Fields) {
        if (isSummed(f)) {
            std::string expression = "SUM(`" + t.name + "`.`" + f.name + "`)";
            if (f.dataFormat > 0) {
                if (f.dataFormat >= dataFormatSlots)
                    throw std::runtime_error("the summed field '" + f.name + "' has the data format " +
                                             std::to_string(f.dataFormat) + ", beyond the catalogue of data formats");
                const std::string format = dataFormatExpression(f.dataFormat);
                if (!modeltext::trimBlanks(format).empty()) expression = replaceAll(format, "%%FIELD%%", expression);
            }
            sums.push_back(expression);
            const std::string kind = f.pDataType <= 5 ? "locale-int" : "locale-float";
            cells += "\t\t\t$sumRow .= '<td class=\"" + t.name + "-" + f.name + " text-" + phpQuoted(f.alignmentTV) + " sum " + kind +
                     "\">' . html_attr($row[" + std::to_string(next++) + "]) . '</td>';\n";
        } else if (!f.pHidden) {
            cells += "\t\t\t$sumRow .= '<td class=\"" + t.name + "-" + f.name + " sum\"></td>';\n";
        }
    }
    if (sums.empty()) return "";
    for (const TableViewChild& c : children)
        cells += "\t\t\t$sumRow .= '<td class=\"child-" + c.child + "-" + c.lookup + " child-records-info sum\"></td>';\n";
    return fillSlots(fixedText(TablesText("column-sums.php"), TextForm::PhpBody),
                     {{"TABLE", t.name}, {"PK", pk}, {"SUM_EXPRESSIONS", modeltext::join(sums, ", ")}, {"SUM_CELLS", cells}});
}

}  // namespace

std::string viewPageText(MyTable& t) {
    const SQLFields fields = t.getSQLFields(true);
    const std::string from = t.getSQLFrom();

    std::vector<std::string> widths, captions, names, numbers, tv, sort, csv, filters, qs;
    std::string pk, filterers;
    int n = 0;
    for (MyField& f : t.Fields) {
        ++n;
        if (f.ColumnWidth <= 5) f.ColumnWidth = 150;
        if (!f.pHidden) {
            widths.push_back(std::to_string(f.ColumnWidth));
            captions.push_back(quoted(f.Caption));
            names.push_back("'" + f.name + "'");
            numbers.push_back(std::to_string(n));
        }
        if (f.pPrimaryKey) pk = f.name;
        const auto& row = fields.rows.at(static_cast<std::size_t>(n - 1));
        tv.push_back(row[QueryTableView]);
        sort.push_back(std::to_string(n) + " => " + sortExpression(t, f, n));
        csv.push_back(row[QueryCSV]);
        filters.push_back(row[QueryFilters]);
        qs.push_back(row[QueryQuickSearch]);
        if (!f.ParentTable.empty() && !f.AutoFill) filterers += "'" + f.name + "' => " + quoted(f.Caption) + ", ";
    }
    const std::vector<TableViewChild> children = tableViewChildren(t);
    for (const TableViewChild& c : children) {
        widths.push_back("100");
        captions.push_back(quoted(c.description.empty() ? c.childCaption : c.description));
        names.push_back("'%" + c.child + "." + c.lookup + "%'");
        numbers.push_back("-1");
    }

    const std::string sums = columnSums(t, pk, children);
    return fillSlots(fixedText(TablesText("view.php")),
                     {{"TABLE", t.name},
                      {"QUERY_FIELDS_TV", entryLines(tv)},
                      {"SORT_FIELDS", entryLines(sort)},
                      {"QUERY_FIELDS_CSV", entryLines(csv)},
                      {"QUERY_FIELDS_FILTERS", entryLines(filters)},
                      {"QUERY_FIELDS_QS", entryLines(qs)},
                      {"FILTERERS", filterers},
                      {"QUERY_FROM", from},
                      {"OPTIONS", optionLines(t, pk)},
                      {"COL_WIDTH", listItems(widths)},
                      {"COL_CAPTION", listItems(captions)},
                      {"COL_FIELD_NAME", listItems(names)},
                      {"COL_NUMBER", listItems(numbers)},
                      {"SHOW_TABLE_HEADER", GetTemplateByID(t.TVTemplateID).CanHideCaptions ? "0" : "1"},
                      {"TV_CLASSES", phpQuoted(replaceAll(t.TVClasses, "\"", ""))},
                      {"DV_CLASSES", phpQuoted(replaceAll(t.DVClasses, "\"", ""))},
                      {"HAS_CALCULATED_FIELDS", t.hasCalculatedFields() ? "true" : "false"},
                      {"COLUMN_SUMS", sums}});
}

void DoView(RunContext& ctx) {
    forEachTable(
        ctx, [](const MyTable& t) { return t.name + "_view.php"; },
        [&](MyTable& t) { ctx.save(t.name + "_view.php", viewPageText(t)); });
}

}  // namespace dravona
