#include "generators/server/DoIncCommon.h"

#include <exception>
#include <stdexcept>

#include "base/Escape.h"
#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/PhpSql.h"
#include "generators/server/HomeLinks.h"
#include "generators/server/NavMenus.h"
#include "generators/server/QuickSearch.h"
#include "model/Generals.h"
#include "model/MyDB.h"
#include "project/FileWriter.h"
#include "project/TextEscaping.h"

namespace dravona {

namespace {

const char* const kSeparator = "\n\t#########################################################\n\n";

// A default holding an automatic-value token is computed when the record is saved.
bool isAutomaticValue(const std::string& value) {
    const std::size_t open = value.find("<%%");
    return open != std::string::npos && value.find("%%>", open + 3) != std::string::npos;
}

MyField& primaryKeyOf(MyTable& t) {
    MyField* pk = t.getPK();
    if (!pk) throw std::runtime_error("the table has no primary-key field");
    return *pk;
}

// The per-table lines of every literal; a table adds all of its lines or none.
struct TableLines {
    std::string sqlFields, sqlFrom, pkey, defaults, pcConfig;
};

std::string sortItem(MyTable& child, MyField& f, int position) {
    const bool lookup = !f.ParentTable.empty();
    if (f.pDataType <= dtYear && !lookup)
        return phpSingleQuoted(sqlIdentifier(child.name) + "." + sqlIdentifier(f.name));
    const bool oneCaption = f.ParentCaptionField.empty() != f.ParentCaptionField2.empty();
    if (lookup && oneCaption && f.ParentCaptionSeparator.empty() && !f.isLookupToLookup())
        return phpSingleQuoted(rewriteLookupSQL(getQueryLookupField(child, f)));
    return std::to_string(position + 1);
}

std::string cellText(const std::vector<SettingsCell>& row, std::size_t column) {
    return column < row.size() && row[column] ? *row[column] : std::string();
}

bool cellFlag(const std::vector<SettingsCell>& row, std::size_t column) {
    // The dialog stores the flags as "0" and "1".
    const std::string v = trimWhitespace(cellText(row, column));
    return !v.empty() && v.find_first_not_of("0.") != std::string::npos;
}

std::string pcConfigLines(MyTable& child) {
    std::string display, names, sorts;
    int pkIndex = 0;
    int position = 0;
    for (MyField& f : child.Fields) {
        if (f.pPrimaryKey) pkIndex = position;
        if (!f.pHidden) {
            display += std::to_string(position) + " => " + phpSingleQuoted(f.Caption) + ", ";
            names += std::to_string(position) + " => " + phpSingleQuoted(f.name) + ", ";
        }
        sorts += std::to_string(position) + " => " + sortItem(child, f, position) + ", ";
        ++position;
    }
    auto cut = [](std::string& s) { if (s.size() >= 2) s.erase(s.size() - 2); };
    cut(display);
    cut(names);
    cut(sorts);

    std::string out = "\t\t\t" + phpSingleQuoted(child.name) + " => [\n";
    SQLFields lists;
    bool listsRead = false;
    for (MyField& f : child.Fields) {
        if (f.ParentTable.empty() || f.AutoFill) continue;
        MyTable* parent = getTableByName(f.ParentTable);
        if (!parent) continue;
        const ParentChildrenSettings settings = parent->getParentChildrenSettings();
        for (const auto& row : settings) {
            if (cellText(row, 0).empty()) break;
            if (cellText(row, 0) != child.name || !cellFlag(row, 1)) continue;
            if (!listsRead) {
                lists = child.getSQLFields(false);
                listsRead = true;
            }
            std::string title = cellText(row, 3);
            if (title.empty()) title = child.Caption;
            const std::string tabLabel = unicode2html(title) + " <span class=\"hidden child-label-" + child.name +
                                         " child-field-caption\">(" + unicode2html(f.Caption) + ")</span>";
            const std::string e = "\t\t\t\t\t";
            out += "\t\t\t\t" + phpSingleQuoted(f.name) + " => [\n";
            out += e + "'parent-table' => " + phpSingleQuoted(parent->name) + ",\n";
            out += e + "'parent-primary-key' => " + phpSingleQuoted(primaryKeyOf(*parent).name) + ",\n";
            out += e + "'child-primary-key' => " + phpSingleQuoted(primaryKeyOf(child).name) + ",\n";
            out += e + "'child-primary-key-index' => " + std::to_string(pkIndex) + ",\n";
            out += e + "'tab-label' => " + phpSingleQuoted(tabLabel) + ",\n";
            out += e + "'auto-close' => " + (cellFlag(row, 4) ? "true" : "false") + ",\n";
            if (cellFlag(row, 2))
                out += e + "'table-icon' => " +
                       phpSingleQuoted(child.tableIcon.empty() ? "table.gif"
                                                               : "resources/table_icons/" + child.tableIcon) +
                       ",\n";
            out += e + "'display-refresh' => true,\n";
            out += e + "'display-add-new' => true,\n";
            out += e + "'forced-where' => '',\n";
            out += e + "'display-fields' => [" + display + "],\n";
            out += e + "'display-field-names' => [" + names + "],\n";
            out += e + "'sortable-fields' => [" + sorts + "],\n";
            out += e + "'records-per-page' => 10,\n";
            out += e + "'default-sort-by' => " +
                   (child.defaultSortField > 0 ? std::to_string(child.defaultSortField - 1) : std::string("false")) + ",\n";
            out += e + "'default-sort-direction' => " + phpSingleQuoted(child.defaultSortDirection) + ",\n";
            out += e + "'open-detail-view-on-click' => true,\n";
            out += e + "'display-page-selector' => true,\n";
            out += e + "'show-page-progress' => true,\n";
            out += e + "'template' => " + phpSingleQuoted("children-" + child.name) + ",\n";
            out += e + "'template-printable' => " + phpSingleQuoted("children-" + child.name + "-printable") + ",\n";
            out += e + "'query' => " +
                   phpSqlExpression("SELECT " + lists.lists[QueryTableView] + " FROM " + child.getSQLFrom()) + "\n";
            out += "\t\t\t\t],\n";
        }
    }
    out += "\t\t\t],\n";
    return out;
}

TableLines tableLines(MyTable& t) {
    TableLines l;
    const std::string key = "\t\t\t" + phpSingleQuoted(t.name) + " => ";
    l.sqlFields = key + phpSqlExpression(t.getSQLFields(false).lists[QueryCSV]) + ",\n";
    l.sqlFrom = key + phpSingleQuoted(t.getSQLFrom()) + ",\n";
    l.pkey = key + phpSingleQuoted(primaryKeyOf(t).name) + ",\n";

    l.defaults = key + "[\n";
    for (MyField& f : t.Fields) {
        const std::string value = isAutomaticValue(f.pDefault) ? std::string() : f.pDefault;
        l.defaults += "\t\t\t\t" + phpSingleQuoted(f.name) + " => " + phpSingleQuoted(value) + ",\n";
    }
    l.defaults += "\t\t\t],\n";

    l.pcConfig = pcConfigLines(t);
    return l;
}

std::string userBar(const MyDB& project) {
    std::string text = commonPiece("incCommon/htmlUserBar.php");
    fillSlot(text, "SIGN_IN_LINKS", project.HideLogin ? "" : commonText("incCommon/htmlUserBar-signin.php"));
    fillSlot(text, "PWA_BLOCK", project.allowPWA ? commonText("incCommon/htmlUserBar-pwa.php") : "");
    return text;
}

}  // namespace

IncCommonText incCommonText() {
    MyDB& project = *db;
    IncCommonText result;

    // Table groups, as stored, each made a PHP single-quoted literal.
    std::string groups;
    for (const std::string& g : project.get_table_groups(false)) {
        if (!groups.empty()) groups += ", ";
        groups += phpSingleQuoted(g);
    }

    TableLines all;
    std::string hiddenNav, hiddenHome, addNewHome, filterFirst, dvEnabled;
    for (MyTable& t : project.Tables) {
        try {
            const TableLines l = tableLines(t);
            all.sqlFields += l.sqlFields;
            all.sqlFrom += l.sqlFrom;
            all.pkey += l.pkey;
            all.defaults += l.defaults;
            all.pcConfig += l.pcConfig;
        } catch (const std::exception& e) {
            result.failures.push_back({t.name, e.what()});
            continue;
        }
        const std::string item = phpSingleQuoted(t.name) + ",";
        if (t.HideLinkNavMenu) hiddenNav += item;
        if (t.HideLinkHomepage) hiddenHome += item;
        if (t.allowHomepageAddNew) addNewHome += item;
        if (t.FilterFirst) filterFirst += item;
        if (t.AllowSelection) dvEnabled += item + " ";
    }

    std::string getTableGroups = commonPiece("incCommon/get_table_groups.php");
    fillSlot(getTableGroups, "ALL_GROUPS", groups);
    std::string getSqlFields = commonPiece("incCommon/get_sql_fields.php");
    fillSlot(getSqlFields, "SQL_FIELDS", all.sqlFields);
    std::string getSqlFrom = commonPiece("incCommon/get_sql_from.php");
    fillSlot(getSqlFrom, "SQL_FROM", all.sqlFrom);
    fillSlot(getSqlFrom, "PKEY", all.pkey);
    std::string getDefaults = commonPiece("incCommon/get_defaults.php");
    fillSlot(getDefaults, "DEFAULTS", all.defaults);
    std::string tableLists = commonPiece("incCommon/table_lists.php");
    fillSlot(tableLists, "HIDDEN_IN_NAV_MENU", hiddenNav);
    fillSlot(tableLists, "HIDDEN_IN_HOMEPAGE", hiddenHome);
    fillSlot(tableLists, "ADD_NEW_IN_HOMEPAGE", addNewHome);
    fillSlot(tableLists, "FILTER_BEFORE_TV", filterFirst);
    std::string lookupFields = commonPiece("incCommon/getLookupFields.php");
    fillSlot(lookupFields, "PC_CONFIG", all.pcConfig);
    std::string dvEnabledFn = commonPiece("incCommon/isDetailViewEnabled.php");
    fillSlot(dvEnabledFn, "DV_ENABLED", dvEnabled);
    std::string showSql = commonPiece("incCommon/showSQL.php");
    fillSlot(showSql, "ALLOW_ADMIN_SHOW_SQL", project.allowAdminShowSQL ? "true" : "false");

    const std::vector<std::string> functions = {
        getTableGroups,
        commonPiece("incCommon/getTablePermissions.php"),
        getSqlFields,
        getSqlFrom,
        commonPiece("incCommon/get_joined_record.php"),
        getDefaults,
        userBar(project),
        commonPiece("incCommon/showNotifications.php"),
        commonPiece("incCommon/validMySQLDate.php"),
        commonPiece("incCommon/parseMySQLDate.php"),
        commonPiece("incCommon/parseCode.php"),
        commonPiece("incCommon/parseMySQLDateTime.php"),
        commonPiece("incCommon/addFilter.php"),
        commonPiece("incCommon/clearFilters.php"),
        commonPiece("incCommon/loadView.php"),
        commonPiece("incCommon/loadTable.php"),
        commonPiece("incCommon/br2nl.php"),
        commonPiece("incCommon/entitiesToUTF8.php"),
        commonPiece("incCommon/func_get_args_byref.php"),
        commonPiece("incCommon/permissions_sql.php"),
        commonPiece("incCommon/error_message.php"),
        commonPiece("incCommon/toMySQLDate.php"),
        commonPiece("incCommon/reIndex.php"),
        commonPiece("incCommon/get_embed.php"),
        commonPiece("incCommon/get_embed_videofileurl.php"),
        commonPiece("incCommon/get_embed_googlemap.php"),
        commonPiece("incCommon/request_cache.php"),
        commonPiece("incCommon/check_record_permission.php"),
        tableLists,
        FnNavMenus(),
        commonPiece("incCommon/StyleSheet.php"),
        FnPrepareUploadedFile(),
        FnGetHomeLinks(),
        FnQuickSearchHtml(),
        lookupFields,
        commonPiece("incCommon/getChildTables.php"),
        dvEnabledFn,
        commonPiece("incCommon/appDir.php"),
        commonPiece("incCommon/tableInsert.php"),
        commonPiece("incCommon/pkIsAutoIncrement.php"),
        showSql,
        commonPiece("incCommon/compactFilters.php"),
    };

    // The header comment ends with the separator line, followed by an empty line.
    result.text = "<?php\n\n" + commonPiece("incCommon/header.php");
    for (const std::string& fn : functions) result.text += kSeparator + fn;
    result.text += "\n";
    return result;
}

void DoIncCommon() {
    const std::string rel = "incCommon.php";
    generationLog().add("Generating " + rel + " ...");
    const IncCommonText built = incCommonText();
    SaveFile(Folder + "/" + rel, rel, built.text, true);
    logTableFailures(rel, built.failures);
}

}  // namespace dravona
