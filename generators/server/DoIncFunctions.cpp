/*
 * Puts together the PHP function library of the generated application from an ordered list of
 * steps, each giving one piece of text and the rule line to write before it. Most pieces are
 * fixed; the others are computed from the project, among them the table information, the table
 * list and the thumbnail sizes built here. The three builders walk the tables in project order and
 * write names and captions as PHP literals. The steps run one after another, and DoIncFunctions
 * saves the joined text in one go.
 */
#include "generation/RunContext.h"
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
#include "generators/EmbeddedText.h"
#include "project/ErrorReport.h"
#include "project/FileWriter.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

// The steps point to these two strings instead of copying them, so they must outlive the step
// list; as namespace constants they do.
const std::string R72 = "\t" + std::string(72, '#') + "\n";
const std::string R57 = "\t" + std::string(57, '#') + "\n";


// A table without an icon of its own gets the general one, which lies outside the icon folder.
std::string tableIconPath(const MyTable& t) {
    return t.tableIcon.empty() ? "table.gif" : "resources/table_icons/" + t.tableIcon;
}

// The table's description as HTML, its line breaks as "<br>".
std::string descriptionLiteral(const MyTable& t) {
    // The breaks are converted before quoting, so the escaping applies to the text in its final
    // form.
    std::string d = t.Description;
    return phpSingleQuoted(nl2br(d));
}

// Keeps the order of the project's groups, because a table's groupID is used as an index into this
// list, counted from 0.
std::vector<std::string> groupLiterals(const MyDB& project) {
    std::vector<std::string> groups = project.table_group_names();
    for (std::string& g : groups) g = phpSingleQuoted(g);
    return groups;
}

// Writes one branch of the if/elseif chain for a field and view, or empty text when the sizes call
// for no thumbnail. `first` chooses the opening word, so the caller must keep it true until a
// branch has really been written.
std::string thumbnailEntry(const std::string& table, const std::string& field, const char* view, int width,
                           int height, int defaultSize, bool first) {
    std::string condition = std::string("\t\t") + (first ? "if(" : "elseif(") + "$tableName==" +
                            phpSingleQuoted(table) + " && $fieldName==" + phpSingleQuoted(field) + " && $view=='" +
                            view + "')\n";
    // One positive side is enough, and both are written as stored: 120 and 0 give width 120 and
    // height 0. When both are 0 the default is used for each side, so a "tv" image gets 50 by 50.
    // A width of -1 with a height of 0 matches neither test.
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
    // Does not own the string it points to.
    const std::string* rule;  // nullptr: nothing before it
    std::function<std::string()> text;
};

}  // namespace

// Fills two slots of the template: the group names and one array per table. The tables refer to
// their group by number through $tg, so the groups must be written in the same order as
// groupLiterals() gives them.
std::string tablesInfoFunctionText(const MyDB& project) {
    const std::vector<std::string> groups = groupLiterals(project);
    std::string groupLines;
    // The comma is left off after the last group; a project without groups gives empty text.
    for (std::size_t i = 0; i < groups.size(); ++i)
        groupLines += "\t\t\t" + groups[i] + (i + 1 < groups.size() ? "," : "") + "\n";

    std::string tableLines;
    for (const MyTable& t : project.Tables) {
        tableLines += "\t\t\t\t" + phpSingleQuoted(t.name) + " => [\n";
        tableLines += "\t\t\t\t\t'Caption' => " + phpSingleQuoted(t.Caption) + ",\n";
        tableLines += "\t\t\t\t\t'Description' => " + descriptionLiteral(t) + ",\n";
        tableLines += "\t\t\t\t\t'tableIcon' => " + phpSingleQuoted(tableIconPath(t)) + ",\n";
        // a group number beyond the project's groups (a project written elsewhere) names no group
        const bool known = t.groupID >= 0 && static_cast<std::size_t>(t.groupID) < groups.size();
        // The range is checked before the number is written, so the PHP never indexes a group that
        // does not exist. With two groups, groupID 1 becomes $tg[1] and groupID 2 becomes null.
        tableLines += "\t\t\t\t\t'group' => " + (known ? "$tg[" + std::to_string(t.groupID) + "]" : std::string("null")) + ",\n";
        tableLines += "\t\t\t\t\t'homepageShowCount' => " + std::string(t.homepageShowCount ? "1" : "0") + "\n";
        tableLines += "\t\t\t\t],\n";
    }

    return fillSlots(fixedText(IncFunctionsText("get_tables_info.php"), TextForm::PhpBody),
                     {{"TABLE_GROUPS", groupLines}, {"ALL_TABLES", tableLines}});
}

std::string tableListFunctionText(const MyDB& project) {
    const std::vector<std::string> groups = groupLiterals(project);
    std::string lines;
    for (const MyTable& t : project.Tables) {
        // Same range test as in tablesInfoFunctionText(), but here the group name itself is
        // written instead of a reference, and a table without a valid group gets an empty string.
        const bool known = t.groupID >= 0 && static_cast<std::size_t>(t.groupID) < groups.size();
        lines += "\t\t\t" + phpSingleQuoted(t.name) + " => [" + phpSingleQuoted(t.Caption) + ", " +
                 descriptionLiteral(t) + ", " + phpSingleQuoted(tableIconPath(t)) + ", " +
                 (known ? groups[static_cast<std::size_t>(t.groupID)] : "''") + "],\n";
    }
    return fillSlots(fixedText(IncFunctionsText("getTableList.php"), TextForm::PhpBody), {{"TABLE_LIST", lines}});
}

// Writes the whole PHP function as one if/elseif chain running over all tables, with up to two
// branches for a field: "tv" with a default side of 50 and "dv" with 250. A view shown at full
// size gets no branch.
std::string thumbnailSpecsFunctionText(const MyDB& project) {
    std::string text = "\tfunction getThumbnailSpecs($tableName, $fieldName, $view) {\n";
    bool first = true;
    for (const MyTable& t : project.Tables) {
        for (const MyField& f : t.Fields) {
            if (f.pTableImage && !f.thumbTVFullsize) {
                const std::string entry = thumbnailEntry(t.name, f.name, "tv", f.thumbTVWidth, f.thumbTVHeight, 50, first);
                // Cleared only when a branch was written. If it were cleared after an empty entry,
                // the chain would begin with elseif, which PHP cannot parse.
                if (!entry.empty()) first = false;
                text += entry;
            }
            if (f.pDetailImage && !f.thumbDVFullsize) {
                const std::string entry = thumbnailEntry(t.name, f.name, "dv", f.thumbDVWidth, f.thumbDVHeight, 250, first);
                if (!entry.empty()) first = false;
                text += entry;
            }
        }
    }
    // Reached in PHP when no branch matches, so a field or view without a thumbnail yields FALSE.
    // With no branches at all, this is the whole body.
    return text + "\t\treturn FALSE;\n\t}\n";
}

// The list below fixes the order of the generated file. The steps that need the project hold it by
// reference, which is sound because they are run before this function returns.
std::string incFunctionsText(MyDB& project) {
    // A named null pointer for the steps that get no rule; the opening piece uses it, so the file
    // starts directly with that text.
    const std::string* none = nullptr;
    const std::vector<Step> steps = {
        {none, [] { return fixedText(IncFunctionsText("opening.php"), TextForm::Lines); }},
        {&R72, [] { return fixedText(IncFunctionsText("set_headers.php"), TextForm::PhpBody); }},
        {&R72, [&] { return tablesInfoFunctionText(project); }},
        {&R57, [&] { return tableListFunctionText(project); }},
        {&R72, [&] { return thumbnailSpecsFunctionText(project); }},
        {&R72, FnCreateThumbnail},
        {&R72, FnFormatUri},
        {&R72, FnMakeSafe},
        {&R72, [] { return fixedText(IncFunctionsText("checkPermissionVal.php"), TextForm::PhpBody); }},
        {&R72, FnDieErrorPage},
        {&R72, FnOpenDBConnection},
        {&R72, FnSql},
        {&R72, FnLogSlowQuery},
        {&R72, FnLogErrorQuery},
        {&R72, FnStripParams},
        {&R72, FnCreateQueryLogTable},
        {&R72, [] { return fixedText(IncFunctionsText("session.php"), TextForm::PhpBody); }},  // sqlValue, getLoggedAdmin, initSession
        {&R72, FnJwt},
        {&R72, FnCurlBatch},
        {&R72, [] { return fixedText(IncFunctionsText("records-redirect.php"), TextForm::PhpBody); }},  // logOutUser ... redirect
        {&R72, [] { return fixedText(IncFunctionsText("select-builders.php"), TextForm::PhpBody); }},   // htmlRadioGroup ... bootstrapSQLSelect
        {&R72, [] { return fixedText(IncFunctionsText("email.php"), TextForm::PhpBody); }},             // isEmail, notifyMemberApproval
        {&R72, [] { return fixedText(IncFunctionsText("membership-setup.php"), TextForm::PhpBody); }},  // setupMembership ... get_table_keys
        {&R72, [&] { return FnGetTableFields(project); }},
        {none, FnUpdateField},
        {none, FnAddIndex},
        {none, FnCreateTableIfNotExists},
        {&R72, [] { return fixedText(IncFunctionsText("membership-upkeep.php"), TextForm::PhpBody); }},   // update_membership_* and saved filters
        {&R72, [] { return fixedText(IncFunctionsText("values-uploads.php"), TextForm::PhpBody); }},      // thisOr ... is_ajax
        {&R72, [] { return fixedText(IncFunctionsText("usernames-csrf-plugins.php"), TextForm::PhpBody); }},
        {&R72, [] { return fixedText(IncFunctionsText("maintenance.php"), TextForm::PhpBody); }},
        {&R72, [] { return fixedText(IncFunctionsText("schema-refusals.php"), TextForm::PhpBody); }},  // changes of the structure not made
        {&R57, [] { return fixedText(IncFunctionsText("escaping.php"), TextForm::PhpBody); }},            // html_attr, html_attr_tags_ok, html_value
        {&R57, [] { return fixedText(IncFunctionsText("notification.php"), TextForm::PhpBody); }},
        {&R57, FnSendmail},
        {&R57, [] { return fixedText(IncFunctionsText("identity-sql.php"), TextForm::PhpBody); }},        // safe_html ... update
        {none, FnSetRecordOwner},
        {none, [&] { return FnAppDatetimeFormat(project); }},
        {none, FnTest},
        {none, FnInvokeMethod},
        {none, FnGetProperty},
        {none, FnInvokeStaticMethod},
        {none, FnMysqlDatetime},
        {&R57, [] { return fixedText(IncFunctionsText("conversion.php"), TextForm::PhpBody); }},          // app_datetime ... request_outside_admin_folder
        {none, [&] { return FnGetParentTables(project); }},
        {none, FnBacktickKeysOnce},
        {none, [&] { return FnCalculatedFields(project); }},
        {none, FnUpdateCalcFields},
        {none, FnExistingValue},
        {none, FnCheckAppRequirements},
        {none, FnGetRecord},
        {none, [&] { return FnTimestampReadings(project); }},
        {none, FnGuessMySQLDateTime},
        {none, [&] { return FnLookupQuery(project); }},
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
        {none, [&] { return FnTableRecordOwner(project); }},
        {none, FnNotNullFields},
        {none, FnThemes},
        {none, FnCleanUpMembershipUserRecords},
        {none, FnLanguage},
        {none, FnGetMimeType},
    };

    std::string text;
    for (const Step& step : steps) {
        // Each step is called once, and its text is complete before the rule is added.
        std::string part = step.text();
        if (step.rule) text += *step.rule;
        text += part;
    }
    return text;
}

// Unlike the table data of incCommon.php, nothing is trapped per table here: an exception from any
// step leaves this function before save() is reached.
void DoIncFunctions(RunContext& ctx) {
    ctx.announce(kIncFunctionsFile);
    ctx.save(kIncFunctionsFile, incFunctionsText(ctx.project));
}

}  // namespace dravona
