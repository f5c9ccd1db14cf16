#include "generators/TextSlots.h"
#include "generators/pages/DoHooks.h"

#include <exception>
#include <functional>
#include <stdexcept>

#include "generation/GenerationLog.h"
#include "generation/RunContext.h"
#include "generators/pages/FrameCommon.h"
#include "model/MyDB.h"
#include "project/EventPump.h"
#include "project/OutputFolders.h"

namespace dravona {

namespace {

constexpr const char* kPhpMailerUrl = "https://github.com/PHPMailer/PHPMailer";
constexpr const char* kGridDocsUrl = "https://getbootstrap.com/docs/3.4/css/#grid";
constexpr const char* kPanelDocsUrl = "https://getbootstrap.com/docs/3.4/components/#panels";
constexpr const char* kButtonDocsUrl = "https://getbootstrap.com/docs/3.4/css/#buttons";

// Lines of a stub, joined with "\n".
class Stub {
public:
    Stub& line(const std::string& text = "") {
        text_ += text + "\n";
        return *this;
    }
    Stub& tab(const std::string& text, int tabs = 1) { return line(std::string(tabs, '\t') + text); }
    // A documentation block: opener, content lines (one tab each), closer; `tight` closes with " */"
    // and no empty line before the function.
    Stub& doc(const std::vector<std::string>& content, bool tight = false) {
        tab("/**");
        for (const std::string& c : content) tab(c);
        if (tight) return tab(" */");
        tab("*/");
        return line();
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

using Lines = std::vector<std::string>;

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Lines& memberInfoEntry() {
    static const Lines l{" * @param $memberInfo", " * An array containing logged member's info.",
                         std::string(" * @see ") + kMemberInfoHelpUrl};
    return l;
}
const Lines& memberInfoEntryGlobal() {
    static const Lines l{" * @param $memberInfo", " * An array containing logged member's info",
                         std::string(" * @see ") + kMemberInfoHelpUrl};
    return l;
}
const Lines& argsEntry() {
    static const Lines l{" * @param $args",
                         " * An empty array that is passed by reference. It's currently not used but is reserved for "
                         "future uses."};
    return l;
}

const char* const kViewTypes[] = {"tableview", "detailview", "tableview+detailview", "print-tableview",
                                  "print-detailview", "filters"};

// One hook function: its line, its body lines, its closing brace and (unless `last` or `tight`)
// an empty line.
void function(Stub& s, const std::string& signature, const Lines& body, bool emptyLineAfter = true) {
    s.tab("function " + signature);
    for (const std::string& b : body) s.line(b);
    s.tab("}");
    if (emptyLineAfter) s.line();
}

Lines returning(const std::string& statement) { return {"", "\t\t" + statement}; }

Lines frameHookBody(const std::string& var) {
    Lines b{"\t\t$" + var + "='';", "", "\t\tswitch($contentType) {"};
    for (const char* type : kViewTypes) {
        b.push_back(std::string("\t\t\tcase '") + type + "':");
        b.push_back("\t\t\t\t$" + var + "='';");
        b.push_back("\t\t\t\tbreak;");
        if (std::string(type) != "filters") b.push_back("");
    }
    b.push_back("\t\t}");
    b.push_back("");
    b.push_back("\t\treturn $" + var + ";");
    return b;
}

std::string fieldList(const MyTable& table, bool (*listed)(const MyField&)) {
    std::string items;
    for (const MyField& f : table.Fields) {
        if (!listed(f)) continue;
        if (!items.empty()) items += ", ";
        items += "$data['" + f.name + "']";
    }
    return " *     " + items;
}

}  // namespace

std::string linksHomeText() {
    Stub s;
    s.line("<?php")
        .tab("/*")
        .tab(" * You can add custom links in the home page by appending them here ...")
        .tab(" * The format for each link is:")
        .tab("$homeLinks[] = [", 2)
        .tab("'url' => 'path/to/link',", 3)
        .tab("'title' => 'Link title',", 3)
        .tab("'description' => 'Link text',", 3)
        .tab("'groups' => ['group1', 'group2'], // groups allowed to see this link, use '*' if you want to show the "
             "link to all groups",
             3)
        .tab(std::string("'grid_column_classes' => '', // optional CSS classes to apply to link block. See: ") +
                 kGridDocsUrl,
             3)
        .tab(std::string("'panel_classes' => '', // optional CSS classes to apply to panel. See: ") + kPanelDocsUrl, 3)
        .tab(std::string("'link_classes' => '', // optional CSS classes to apply to link. See: ") + kButtonDocsUrl, 3)
        .tab("'icon' => 'path/to/icon', // optional icon to use with the link", 3)
        .tab("'table_group' => '' // optional name of the table group you wish to add the link to. If the table group "
             "name contains non-Latin characters, you should convert them to html entities.",
             3)
        .tab("];", 2)
        .tab(" */")
        .line();
    return s.text();
}

std::string linksNavmenuText() {
    Stub s;
    s.line("<?php")
        .tab("/*")
        .tab("* You can add custom links to the navigation menu by appending them here ...")
        .tab("* The format for each link is:")
        .tab("$navLinks[] = [", 2)
        .tab("'url' => 'path/to/link',", 3)
        .tab("'title' => 'Link title',", 3)
        .tab("'groups' => ['group1', 'group2'], // groups allowed to see this link, use '*' if you want to show the "
             "link to all groups",
             3)
        .tab("'icon' => 'path/to/icon',", 3)
        .tab("'table_group' => 0, // optional index of table group, default is 0", 3)
        .tab("];", 2)
        .tab("*/")
        .line();
    return s.text();
}

std::string globalHooksText(bool docs) {
    Stub s;
    s.line("<?php");
    if (docs)
        s.doc({" * @file", " * This file contains hook functions that get called when a new member signs up,",
               " * when a member signs in successfully and when a member fails to sign in."});
    else
        s.tab(std::string("// For help on using hooks, please refer to ") + kHooksHelpUrl).line();

    if (docs)
        s.doc(Lines{" * This hook function is called when a member successfully signs in.",
                    " * It can be used for example to redirect members to specific pages rather than the home page,",
                    " * or to save a log of members' activity, ... etc.", " *"} +
              memberInfoEntryGlobal() + Lines{" *"} + argsEntry() +
              Lines{" *", " * @return",
                    " * A string containing the URL to redirect the member to. It can be a relative or absolute URL.",
                    " * If the return string is empty, the member is redirected to the homepage (index.php)."});
    function(s, "login_ok($memberInfo, &$args) {", returning("return '';"));

    if (docs)
        s.doc(Lines{" * This hook function is called when a login attempt fails.",
                    " * It can be used for example to log login errors.", " *", " * @param $attempt",
                    " * An associative array that contains the following members:",
                    " * $attempt['username']: the username used to log in",
                    " * $attempt['password']: the password used to log in",
                    " * $attempt['IP']: the IP from wihich the login attempt was made", " *"} +
              argsEntry() + Lines{" *", " * @return", " * None."});
    function(s, "login_failed($attempt, &$args) {", {""});

    if (docs)
        s.doc(Lines{" * This hook function is called when a new member signs up.", " *"} + memberInfoEntryGlobal() +
              Lines{" *",
                    " * @param $activity",
                    " * A string that takes one of the following values:",
                    " * 'pending':",
                    " *     Means the member signed up through the signup form and awaits admin approval.",
                    " * 'automatic':",
                    " *     Means the member signed up through the signup form and was approved automatically.",
                    " * 'profile':",
                    " *     Means the member made changes to his profile.",
                    " * 'password':",
                    " *     Means the member changed his password.",
                    " *"} +
              argsEntry() + Lines{" *", " * @return", " * None."});
    {
        Lines body{"\t\tswitch($activity) {"};
        for (const char* c : {"pending", "automatic", "profile", "password"}) {
            body.push_back(std::string("\t\t\tcase '") + c + "':");
            body.push_back("\t\t\t\tbreak;");
            body.push_back("");
        }
        body.push_back("\t\t}");
        function(s, "member_activity($memberInfo, $activity, &$args) {", body);
    }

    if (docs)
        s.doc({" * This hook function is called when an email is being sent", " *",
               " * @param $pm is the PHPMailer object, passed by reference in order to easily modify its properties.",
               std::string(" *            Documentation and examples can be found at ") + kPhpMailerUrl, " *",
               " * @return none"},
              true);
    function(s, "sendmail_handler(&$pm) {", {""});

    if (docs)
        s.doc({" * Modify options for displaying child records in the detail view of",
               " * a parent record",
               " *",
               " * Config for the current child table and lookup field is accessible",
               " * at $config[$childTable][$childLookupField]",
               " *",
               " * For documentation of the contents of this array, please",
               std::string(" * @see ") + kChildRecordsHelpUrl,
               " *",
               " * For default configuration, please check the $pcConfig array defined in the",
               " * generated parent-children.php file",
               " *",
               " * @param      string  $childTable        The current child table name",
               " * @param      string  $childLookupField  The name of the lookup field in the child table",
               " *                                        that is linked to the parent table",
               " * @param      array   $config            The configuration array for displaying child records",
               " *                                        for the current user, passed by reference",
               " *",
               " * @return none"},
              true);
    function(s, "child_records_config($childTable, $childLookupField, &$config) {", {""});
    return s.text();
}

std::string tableHooksText(const MyTable& table, bool docs) {
    const std::string& t = table.name;
    Stub s;
    s.line("<?php");
    if (docs)
        s.line().doc({" * @file",
                      " * This file contains hook functions that get called when data operations are performed on '" +
                          t + "' table.",
                      " * For example, when a new record is added, when a record is edited, when a record is "
                      "deleted, \xE2\x80\xA6 etc."});
    else
        s.tab(std::string("// For help on using hooks, please refer to ") + kHooksHelpUrl).line();

    const Lines common = Lines{" *"} + memberInfoEntry() + Lines{" *"} + argsEntry() + Lines{" *", " * @return"};

    if (docs)
        s.doc(Lines{" * Called before rendering the page. This is a very powerful hook that allows you to control all "
                    "aspects of how the page is rendered.",
                    " *", " * @param $options",
                    " * (passed by reference) a DataList object that sets options for rendering the page.",
                    std::string(" * @see ") + kDataListHelpUrl} +
              common +
              Lines{" * True to render the page. False to cancel the operation (which could be useful for error "
                    "handling to display",
                    " * an error message to the user and stop displaying any data)."});
    function(s, t + "_init(&$options, $memberInfo, &$args) {", returning("return TRUE;"));

    const Lines contentType{" *", " * @param $contentType",
                            " * specifies the type of view that will be displayed. Takes one the following values:",
                            " * 'tableview', 'detailview', 'tableview+detailview', 'print-tableview', "
                            "'print-detailview', 'filters'"};
    if (docs)
        s.doc(Lines{" * Called before displaying page content. Can be used to return a customized header template for "
                    "the table."} +
              contentType + common +
              Lines{" * String containing the HTML header code. If empty, the default 'header.php' is used. If you "
                    "want to include",
                    " * the default header besides your customized header, include the <%%HEADER%%> placeholder in "
                    "the returned string."});
    function(s, t + "_header($contentType, $memberInfo, &$args) {", frameHookBody("header"));

    if (docs)
        s.doc(Lines{" * Called after displaying page content. Can be used to return a customized footer template for "
                    "the table."} +
              contentType + common +
              Lines{" * String containing the HTML footer code. If empty, the default 'footer.php' is used. If you "
                    "want to include",
                    " * the default footer besides your customized footer, include the <%%FOOTER%%> placeholder in "
                    "the returned string."});
    function(s, t + "_footer($contentType, $memberInfo, &$args) {", frameHookBody("footer"));

    const std::string readOnlyNote =
        " * Note: if a field is set as read-only or hidden in detail view, it can't be modified through $data. You "
        "should use a direct SQL statement instead.";
    if (docs)
        s.doc(Lines{" * Called before executing the insert query.", " *", " * @param $data",
                    " * An associative array where the keys are field names and the values are the field data values "
                    "to be inserted into the new record.",
                    readOnlyNote, " * For this table, the array items are:",
                    fieldList(table,
                              [](const MyField& f) { return !f.pPrimaryKey && !f.pHideInDetailView && !f.pReadOnly; }),
                    " * $data array is passed by reference so that modifications to it apply to the insert query."} +
              common + Lines{" * A boolean TRUE to perform the insert operation, or FALSE to cancel it."});
    function(s, t + "_before_insert(&$data, $memberInfo, &$args) {", returning("return TRUE;"));

    if (docs)
        s.doc(Lines{" * Called after executing the insert query (but before executing the ownership insert query).",
                    " *", " * @param $data",
                    " * An associative array where the keys are field names and the values are the field data values "
                    "that were inserted into the new record.",
                    " * For this table, the array items are:",
                    fieldList(table, [](const MyField& f) { return !f.pPrimaryKey; }),
                    " * Also includes the item $data['selectedID'] which stores the value of the primary key for the "
                    "new record."} +
              common +
              Lines{" * A boolean TRUE to perform the ownership insert operation or FALSE to cancel it.",
                    " * Warning: if a FALSE is returned, the new record will have no ownership info."});
    function(s, t + "_after_insert($data, $memberInfo, &$args) {", returning("return TRUE;"));

    if (docs)
        s.doc(Lines{" * Called before executing the update query.", " *", " * @param $data",
                    " * An associative array where the keys are field names and the values are the field data values.",
                    readOnlyNote, " * For this table, the array items are:",
                    fieldList(table, [](const MyField& f) { return !f.pReadOnly && !f.pHideInDetailView; }),
                    " * Also includes the item $data['selectedID'] which stores the value of the primary key for the "
                    "record to be updated.",
                    " * $data array is passed by reference so that modifications to it apply to the update query."} +
              common + Lines{" * True to perform the update operation or false to cancel it."});
    function(s, t + "_before_update(&$data, $memberInfo, &$args) {", returning("return TRUE;"));

    if (docs)
        s.doc(Lines{" * Called after executing the update query and before executing the ownership update query.",
                    " *", " * @param $data",
                    " * An associative array where the keys are field names and the values are the field data values.",
                    " * For this table, the array items are:", fieldList(table, [](const MyField&) { return true; }),
                    " * Also includes the item $data['selectedID'] which stores the value of the primary key for the "
                    "record."} +
              common + Lines{" * True to perform the ownership update operation or false to cancel it."});
    function(s, t + "_after_update($data, $memberInfo, &$args) {", returning("return TRUE;"));

    if (docs)
        s.doc(Lines{" * Called before deleting a record (and before performing child records check).", " *",
                    " * @param $selectedID", " * The primary key value of the record to be deleted.", " *",
                    " * @param $skipChecks",
                    " * A flag passed by reference that determines whether child records check should be performed "
                    "or not.",
                    " * If you set $skipChecks to TRUE, no child records check will be made. If you set it to FALSE, "
                    "the check will be performed."} +
              common + Lines{" * True to perform the delete operation or false to cancel it."});
    function(s, t + "_before_delete($selectedID, &$skipChecks, $memberInfo, &$args) {", returning("return TRUE;"));

    if (docs)
        s.doc(Lines{" * Called after deleting a record.", " *", " * @param $selectedID",
                    " * The primary key value of the record to be deleted."} +
              common + Lines{" * None."});
    function(s, t + "_after_delete($selectedID, $memberInfo, &$args) {", {""});

    if (docs)
        s.doc(Lines{" * Called when a user requests to view the detail view (before displaying the detail view).",
                    " *", " * @param $selectedID",
                    " * The primary key value of the record selected. False if no record is selected (i.e. the detail "
                    "view will be",
                    " * displayed to enter a new record).", " *"} +
              memberInfoEntry() +
              Lines{" *", " * @param $html",
                    " * (passed by reference) the HTML code of the form ready to be displayed. This could be useful "
                    "for manipulating",
                    " * the code before displaying it using regular expressions, \xE2\x80\xA6 etc.", " *"} +
              argsEntry() + Lines{" *", " * @return", " * None."});
    function(s, t + "_dv($selectedID, $memberInfo, &$html, &$args) {", {""});

    if (docs)
        s.doc(Lines{" * Called when a user requests to download table data as a CSV file (by clicking on the SAVE CSV "
                    "button)",
                    " *", " * @param $query",
                    " * Contains the query that will be executed to return the data in the CSV file.", " *"} +
              memberInfoEntry() +
              Lines{" *", " * @param $args",
                    " * An empty array. It's currently not used but is reserved for future uses.", " *",
                    " * @return",
                    " * A string containing the query to use for fetching the CSV data. If FALSE or empty is "
                    "returned, the default query is used."});
    function(s, t + "_csv($query, $memberInfo, &$args) {", returning("return $query;"), false);

    if (docs)
        s.doc({" * Called when displaying the table view to retrieve custom record actions",
               " *",
               " * @return",
               " * A 2D array describing custom record actions. The format of the array is:",
               " *   [",
               " *      [",
               " *         'title' => 'Title', // the title/label of the custom action as displayed to users",
               " *         'function' => 'js_function_name', // the name of a javascript function to be executed "
               "when user selects this action",
               " *         'class' => 'CSS class(es) to apply to the action title', // optional, refer to Bootstrap "
               "documentation for CSS classes",
               " *         'icon' => 'icon name' // optional, refer to Bootstrap glyphicons for supported names",
               " *      ], ...",
               " *   ]"});
    function(s, t + "_batch_actions(&$args) {", returning("return [];"), false);
    return s.text();
}

namespace {

std::vector<std::pair<std::string, std::string>> globalStubs(bool docs) {
    return {{"header-extras.php", ""},
            {"footer-extras.php", ""},
            {"links-home.php", linksHomeText()},
            {"links-navmenu.php", linksNavmenuText()},
            {"__global.php", globalHooksText(docs)}};
}

}  // namespace

std::vector<std::pair<std::string, std::string>> hookStubs(const MyDB& project, bool docs) {
    std::vector<std::pair<std::string, std::string>> stubs = globalStubs(docs);
    for (const MyTable& table : project.Tables) stubs.emplace_back(table.name + ".php", tableHooksText(table, docs));
    return stubs;
}

int writeMissingHookStubs(RunContext& ctx) {
    const bool docs = ctx.options.writeDocComments;
    int written = 0;
    auto writeIfMissing = [&](const std::string& name, const std::function<std::string()>& text) {
        if (!isBareFileName(name) || fileExists(ctx.path("hooks/" + name))) return;
        const SaveOutcome outcome = ctx.save("hooks/" + name, text(), {Replace::Never, Logging::Silent});
        if (outcome == SaveOutcome::Failed) throw std::runtime_error("Could not write " + ctx.path("hooks/" + name));
        ++written;
    };
    for (const auto& stub : globalStubs(docs)) writeIfMissing(stub.first, [&] { return stub.second; });
    for (const MyTable& table : ctx.project.Tables) {
        pumpEvents();
        writeIfMissing(table.name + ".php", [&] { return tableHooksText(table, docs); });
    }
    return written;
}

void DoHooks(RunContext& ctx) {
    ctx.log.add(kHooksLogEntryStart);
    writeMissingHookStubs(ctx);
    ctx.log.completeLast(" Done.", doneColour, false, false);
}

std::string hooksReadmeText() {
    return fillSlots(fixedText(FrameText("hooks-README.html")),
                     {{"HOOKS_HELP", kHooksHelpUrl}, {"FORUM", kForumUrl}});
}

void DoHooksReadme(RunContext& ctx) { ctx.save("hooks/README.html", hooksReadmeText()); }

}  // namespace dravona
