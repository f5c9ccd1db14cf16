#include "generators/server/DoIncFunctions.h"

#include "generators/TextSlots.h"

#include <functional>
#include <stdexcept>
#include <vector>

#include "base/Escape.h"
#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/server/Snippets.h"
#include "model/MyDB.h"
#include "project/EmbeddedText.h"
#include "project/ErrorReport.h"
#include "project/EventPump.h"
#include "project/FileWriter.h"
#include "project/TextEscaping.h"

namespace dravona {

namespace {

const std::string R72 = "\t" + std::string(72, '#') + "\n";
const std::string R57 = "\t" + std::string(57, '#') + "\n";

// A fixed text of this generator, with "\n" line ends.
std::string incFunctionsFile(const std::string& name) {
    return fixedText("generators/server/text/incFunctions/" + name, true);
}

std::string withoutOpeningTag(std::string text) {
    const std::string tag = "<?php\n";
    if (text.compare(0, tag.size(), tag) != 0)
        throw std::runtime_error("fixed text without an opening PHP tag");
    return text.substr(tag.size());
}

std::string piece(const std::string& name) { return withoutOpeningTag(incFunctionsFile(name)); }

// Replaces the line that holds only the slot comment "/* @name@ */" by `lines` (each ending in
// "\n"; none at all removes the line).
std::string fillSlotComment(const std::string& text, const std::string& name, const std::string& lines) {
    const std::string marker = "/* @" + name + "@ */";
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) throw std::runtime_error("slot " + name + " missing from a fixed text");
    const std::size_t lineStart = text.rfind('\n', at) + 1;  // npos + 1 == 0 for the first line
    const std::size_t lineEnd = text.find('\n', at);
    return text.substr(0, lineStart) + lines + text.substr(lineEnd == std::string::npos ? text.size() : lineEnd + 1);
}

std::string tableIconPath(const MyTable& t) {
    return t.tableIcon.empty() ? "table.gif" : "resources/table_icons/" + t.tableIcon;
}

// The table's description as HTML, its line breaks as "<br>".
std::string descriptionLiteral(const MyTable& t) {
    std::string d = t.Description;
    return phpSingleQuoted(nl2br(d));
}

std::vector<std::string> groupLiterals(const MyDB& project) {
    std::vector<std::string> groups = project.get_table_groups(false);
    for (std::string& g : groups) g = phpSingleQuoted(g);
    return groups;
}

std::string thumbnailEntry(const std::string& table, const std::string& field, const char* view, int width,
                           int height, int defaultSize, bool first) {
    std::string condition = std::string("\t\t") + (first ? "if(" : "elseif(") + "$tableName==" +
                            phpSingleQuoted(table) + " && $fieldName==" + phpSingleQuoted(field) + " && $view=='" +
                            view + "')\n";
    if (width > 0 || height > 0)
        return condition + "\t\t\treturn ['width'=>" + std::to_string(width) + ", 'height'=>" + std::to_string(height) +
               ", 'identifier'=>'_" + view + "'];\n";
    if (width == 0 && height == 0)
        return condition + "\t\t\treturn ['width' => " + std::to_string(defaultSize) + ", 'height' => " +
               std::to_string(defaultSize) + ", 'identifier'=>'_" + view + "'];\n";
    return {};  // a negative size with the other one at most 0: no thumbnail for this view
}

// One step of the file: the rule line the generator writes before it, and what it appends.
struct Step {
    const std::string* rule;  // nullptr: nothing before it
    std::function<std::string()> text;
};

}  // namespace

std::string tablesInfoFunctionText(const MyDB& project) {
    const std::vector<std::string> groups = groupLiterals(project);
    std::string groupLines;
    for (std::size_t i = 0; i < groups.size(); ++i)
        groupLines += "\t\t\t" + groups[i] + (i + 1 < groups.size() ? "," : "") + "\n";

    std::string tableLines;
    for (const MyTable& t : project.Tables) {
        tableLines += "\t\t\t\t" + phpSingleQuoted(t.name) + " => [\n";
        tableLines += "\t\t\t\t\t'Caption' => " + phpSingleQuoted(t.Caption) + ",\n";
        tableLines += "\t\t\t\t\t'Description' => " + descriptionLiteral(t) + ",\n";
        tableLines += "\t\t\t\t\t'tableIcon' => " + phpSingleQuoted(tableIconPath(t)) + ",\n";
        tableLines += "\t\t\t\t\t'group' => $tg[" + std::to_string(t.groupID) + "],\n";
        tableLines += "\t\t\t\t\t'homepageShowCount' => " + std::string(t.homepageShowCount ? "1" : "0") + "\n";
        tableLines += "\t\t\t\t],\n";
    }

    std::string text = piece("get_tables_info.php");
    text = fillSlotComment(text, "TABLE_GROUPS", groupLines);
    return fillSlotComment(text, "ALL_TABLES", tableLines);
}

std::string tableListFunctionText(const MyDB& project) {
    const std::vector<std::string> groups = groupLiterals(project);
    std::string lines;
    for (const MyTable& t : project.Tables) {
        const bool known = t.groupID >= 0 && static_cast<std::size_t>(t.groupID) < groups.size();
        lines += "\t\t\t" + phpSingleQuoted(t.name) + " => [" + phpSingleQuoted(t.Caption) + ", " +
                 descriptionLiteral(t) + ", " + phpSingleQuoted(tableIconPath(t)) + ", " +
                 (known ? groups[static_cast<std::size_t>(t.groupID)] : "''") + "],\n";
    }
    return fillSlotComment(piece("getTableList.php"), "TABLE_LIST", lines);
}

std::string thumbnailSpecsFunctionText(const MyDB& project) {
    std::string text = "\tfunction getThumbnailSpecs($tableName, $fieldName, $view) {\n";
    bool first = true;
    for (const MyTable& t : project.Tables) {
        for (const MyField& f : t.Fields) {
            if (f.pTableImage && !f.thumbTVFullsize) {
                const std::string entry = thumbnailEntry(t.name, f.name, "tv", f.thumbTVWidth, f.thumbTVHeight, 50, first);
                if (!entry.empty()) first = false;
                text += entry;
            }
            if (f.pDetailImage && !f.thumbDVFullsize) {
                const std::string entry = thumbnailEntry(t.name, f.name, "dv", f.thumbDVWidth, f.thumbDVHeight, 250, first);
                if (!entry.empty()) first = false;
                text += entry;
            }
            pumpEvents();
        }
    }
    return text + "\t\treturn FALSE;\n\t}\n";
}

std::string incFunctionsText(const MyDB& project) {
    const std::string* none = nullptr;
    const std::vector<Step> steps = {
        {none, [] { return incFunctionsFile("opening.php"); }},
        {&R72, [] { return piece("set_headers.php"); }},
        {&R72, [&] { return tablesInfoFunctionText(project); }},
        {&R57, [&] { return tableListFunctionText(project); }},
        {&R72, [&] { return thumbnailSpecsFunctionText(project); }},
        {&R72, FnCreateThumbnail},
        {&R72, FnFormatUri},
        {&R72, FnMakeSafe},
        {&R72, [] { return piece("checkPermissionVal.php"); }},
        {&R72, FnDieErrorPage},
        {&R72, FnOpenDBConnection},
        {&R72, FnSql},
        {&R72, FnLogSlowQuery},
        {&R72, FnLogErrorQuery},
        {&R72, FnStripParams},
        {&R72, FnCreateQueryLogTable},
        {&R72, [] { return piece("session.php"); }},  // sqlValue, getLoggedAdmin, initSession
        {&R72, FnJwt},
        {&R72, FnCurlBatch},
        {&R72, [] { return piece("records-redirect.php"); }},  // logOutUser ... redirect
        {&R72, [] { return piece("select-builders.php"); }},   // htmlRadioGroup ... bootstrapSQLSelect
        {&R72, [] { return piece("email.php"); }},             // isEmail, notifyMemberApproval
        {&R72, [] { return piece("membership-setup.php"); }},  // setupMembership ... get_table_keys
        {&R72, FnGetTableFields},
        {none, FnUpdateField},
        {none, FnAddIndex},
        {none, FnCreateTableIfNotExists},
        {&R72, [] { return piece("membership-upkeep.php"); }},   // update_membership_* and saved filters
        {&R72, [] { return piece("values-uploads.php"); }},      // thisOr ... is_ajax
        {&R72, [] { return piece("usernames-csrf-plugins.php"); }},
        {&R72, [] { return piece("maintenance.php"); }},
        {&R57, [] { return piece("escaping.php"); }},            // html_attr, html_attr_tags_ok
        {&R57, [] { return piece("notification.php"); }},
        {&R57, FnSendmail},
        {&R57, [] { return piece("identity-sql.php"); }},        // safe_html ... update
        {none, FnSetRecordOwner},
        {none, FnAppDatetimeFormat},
        {none, FnTest},
        {none, FnInvokeMethod},
        {none, FnGetProperty},
        {none, FnInvokeStaticMethod},
        {none, FnMysqlDatetime},
        {&R57, [] { return piece("conversion.php"); }},          // app_datetime ... request_outside_admin_folder
        {none, FnGetParentTables},
        {none, FnBacktickKeysOnce},
        {none, FnCalculatedFields},
        {none, FnUpdateCalcFields},
        {none, FnExistingValue},
        {none, FnCheckAppRequirements},
        {none, FnGetRecord},
        {none, FnGuessMySQLDateTime},
        {none, FnLookupQuery},
        {none, FnPkGivenLookupText},
        {none, FnUserCanImport},
        {none, FnParseTemplate},
        {none, FnGetUploadDir},
        {none, FnBgStyleToClass},
        {none, FnAssocArrFilter},
        {none, FnUserData},
        {none, FnBreakpoint},
        {none, FnDenyAccess},
        {none, FnIsXhr},
        {none, FnJsonResponse},
        {none, FnCtypeAlnum},
        {none, FnHttpRequest},
        {none, FnGetRecordOwner},
        {none, FnTableRecordOwner},
        {none, FnNotNullFields},
        {none, FnThemes},
        {none, FnCleanUpMembershipUserRecords},
        {none, FnLanguage},
        {none, FnGetMimeType},
    };

    std::string text;
    for (const Step& step : steps) {
        // A failing piece is reported and left out; the file is still built from the others.
        runGeneratorStep(
            "DoIncFunctions",
            [&] {
                std::string part = step.text();
                if (step.rule) text += *step.rule;
                text += part;
            },
            MessageIcon::Critical);
    }
    return text;
}

void DoIncFunctions() {
    generationLog().add(kIncFunctionsLogEntry);
    const std::string text = incFunctionsText(*db);
    SaveFile(Folder + "/" + kIncFunctionsFile, kIncFunctionsFile, text, true);
}

}  // namespace dravona
