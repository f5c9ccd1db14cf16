// Text of common.js: layout, per-table validation functions, escaping and failure handling.

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/Escape.h"
#include "generation_test_support.h"
#include "generators/client/DoCommonJS.h"
#include "project/ErrorReport.h"
#include "tests/unit/support/UnitTest.h"

using dravona::testing::addField;
using dravona::testing::addTable;
using dravona::testing::freshProject;

namespace {

// Outcome of one node run. A status of -1 stands for a run that gave no exit code, so a test that
// expects 0 fails on it instead of passing by default.
struct NodeResult {
    int status = -1;
    std::string output;
};

// The command line goes through the shell, so callers put file paths in single quotes themselves.
// stderr is folded into stdout, which brings node's syntax errors into the output that a failing
// test prints.
NodeResult runNode(const std::string& args) {
    NodeResult r;
    FILE* pipe = popen(("node " + args + " 2>&1").c_str(), "r");
    // fgets takes at most 4095 characters at a time and stops after a newline; a longer line
    // arrives in several parts that are joined again in the output.
    std::array<char, 4096> buf{};
    while (pipe && std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    // The loop above has read to the end of the output before the pipe is closed, so node is not
    // cut off while it still writes. pclose then waits for the process to end and gives its wait
    // status.
    const int rc = pipe ? pclose(pipe) : -1;
    // A wait status is not the exit code: on Linux, exit code 1 arrives as 256 and WEXITSTATUS
    // turns it back into 1. A process ended by a signal, or a failed popen, gives -1.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

// Parses the text without running it, so browser objects such as $j or document need not exist. A
// syntax error shows as a non-zero status with node's message in the output.
NodeResult nodeCheck(const std::string& text) {
    TempDir dir;
    writeFile(dir / "common.js", text);
    return runNode("--check '" + (dir / "common.js") + "'");
}

// Compiles each named text as a script of its own, in one node run; returns the names that fail
// with their errors, an empty text when all compile.
std::string nodeCheckEach(const std::vector<std::pair<std::string, std::string>>& texts) {
    TempDir dir;
    // Grows into the inside of a JavaScript array literal, one pair of name and file per text.
    std::string list;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string file = dir / ("piece" + std::to_string(i) + ".js");
        writeFile(file, texts[i].second);
        // Name and path go between single quotes without escaping, so a name must hold no quote
        // and no backslash. Callers pass piece names or texts like "date format 2".
        list += (i ? "," : "") + std::string("['") + texts[i].first + "','" + file + "']";
    }
    // vm.Script compiles without running. The try stands inside the loop, so one bad piece does
    // not hide the errors of those after it, and the piece's name stands before its message.
    writeFile(dir / "check.js",
              "const vm = require('vm'), fs = require('fs');\n"
              "for (const [name, file] of [" + list + "]) {\n"
              "  try { new vm.Script(fs.readFileSync(file, 'utf8'), { filename: name }); }\n"
              "  catch (e) { console.log(name + ': ' + e.message); }\n"
              "}\n");
    NodeResult r = runNode("'" + (dir / "check.js") + "'");
    // Status 0 is expected even when a piece does not compile, since that error is caught and
    // printed. Another status means that check.js itself failed, and then the returned text is no
    // verdict on the pieces.
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

// Runs a script in node after defining the text and returns its output.
std::string nodeEval(const std::string& definitions, const std::string& script) {
    TempDir dir;
    // Definitions and script share one file, so the script also sees top-level const and let
    // names. The newline between them keeps a line comment at the end of the definitions from
    // swallowing the script's first line.
    writeFile(dir / "t.js", definitions + "\n" + script + "\n");
    NodeResult r = runNode("'" + (dir / "t.js") + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
}

// The search goes on one character after a hit, not behind it, so overlapping hits count too: "aa"
// in "aaa" gives 2.
size_t countOf(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
}

// Adds a field that accepts uploads. The types 'jpg|png' and the size 1024 come back word for word
// in the upload test's expected script lines, so a change here must be made there as well.
MyField& upload(MyTable& t, const std::string& name) {
    MyField& f = addField(t, name, dtVarChar, false, 40);
    f.pAllowImageUpload = true;
    f.pUploadFileTypes = "jpg|png";
    f.pMaxUploadSize = 1024;
    return f;
}

}  // namespace

TEST(CommonJs, WholeFileIsValidScriptAndDeterministic) {
    freshProject();
    MyTable& t = addTable("orders");
    MyField& id = addField(t, "id", dtInt, true);
    id.pAutoIncrement = true;
    MyField& title = addField(t, "title", dtVarChar, false, 40);
    title.pNotNull = true;
    title.Caption = "Title";
    // A table with no fields still has to get its validation function, which must follow that of
    // the table added before it.
    addTable("empty_table");

    const std::string first = commonJsText(*db);
    // Two builds of one project must agree byte for byte, so building may neither alter the
    // project in a way that shows nor write a value that changes from call to call.
    EXPECT_EQ(first, commonJsText(*db));
    NodeResult r = nodeCheck(first);
    EXPECT_EQ(r.status, 0) << r.output;

    // rfind with position 0 can match nowhere but at the start, which makes this a "starts with"
    // test; find would accept the text further down too.
    EXPECT_EQ(first.rfind("var Dravona = Dravona || {};\n\nDravona.version = ", 0), 0u);
    EXPECT_NE(first.find("const NO_GEOLOCATION_THOUGH_REQUIRED = -1;\nconst NO_GEOLOCATION = 0;\nconst GEOLOCATION_POPULATED = 1;\n"),
              std::string::npos);
    // order: start-up block, request cache, validation functions, library, later pieces
    const size_t startup = first.find("/* initials and fixes */");
    const size_t cache = first.find("Dravona.ajaxCache = function");
    const size_t validation = first.find("function orders_validateData(insertMode) {");
    const size_t emptyValidation = first.find("function empty_table_validateData(insertMode) {");
    const size_t library = first.find("function post(url, params");
    const size_t scroller = first.find("Dravona.TVScroll = function");
    const size_t plugin = first.find("$.fn.dravonaModal = function");
    const size_t sanitize = first.find("Dravona.sanitizeString = function");
    EXPECT_LT(startup, cache);
    EXPECT_LT(cache, validation);
    EXPECT_LT(validation, emptyValidation);
    EXPECT_LT(emptyValidation, library);
    EXPECT_LT(library, scroller);
    EXPECT_LT(scroller, plugin);
    EXPECT_LT(plugin, sanitize);
    // Pins the seam between the last validation function and the library: the function's closing
    // newline, then one empty line.
    EXPECT_NE(first.find("return !errors;\n}\n\nfunction post("), std::string::npos);
}

TEST(CommonJs, ProjectWithoutTablesJoinsHeadPiecesAndLibrary) {
    freshProject();
    // The empty last argument leaves out the later pieces, and the project has no tables, so what
    // remains is the head, the early pieces and the library.
    const std::string text = commonJsText(*db, "1.5", commonJsEarlyPieces(), {});
    EXPECT_NE(text.find("Dravona.version = 1.5;\n\n"), std::string::npos);
    // The search runs over the library as well, so that code must not name a table's validation
    // function either.
    EXPECT_EQ(text.find("_validateData"), std::string::npos);
    // the request cache ends with its own empty line, then the empty line before the library
    EXPECT_NE(text.find("};\n\n\nfunction post("), std::string::npos);
}

TEST(CommonJs, VersionWithoutLeadingZeros) {
    freshProject();
    // With both piece lists empty, the test depends on the version line and not on any piece's
    // text.
    EXPECT_NE(commonJsText(*db, "2.5", {}, {}).find("Dravona.version = 2.5;"), std::string::npos);
    const std::string text = commonJsText(*db);
    EXPECT_EQ(text.find("Dravona.version = 0"), text.find("Dravona.version = 0.")) << "no leading zero in the minor";
}

// A piece or a table that cannot be written fails the whole text: the run then marks common.js
// Failed and keeps the file it had, instead of writing a script with a part missing.
TEST(CommonJs, AFailingPieceOrTableFailsTheWholeText) {
    freshProject();
    addTable("orders");
    // A piece that works stands before the one that throws. Returning the text gathered so far, or
    // leaving out the broken piece, would make the test fail, since the exception itself has to
    // reach the caller.
    std::vector<ClientPiece> later = {
        {"JsMobileDevice", JsMobileDevice},
        {"Broken", []() -> std::string { throw std::runtime_error("piece broke"); }},
    };
    EXPECT_THROW(commonJsText(*db, "1.0", commonJsEarlyPieces(), later), std::runtime_error);

    freshProject();
    addTable("ok_table");
    // A hyphen cannot stand in a JavaScript function name: bad-name_validateData would read as a
    // subtraction. The sound table before it must not rescue the text. The expected type,
    // invalid_argument, is not a runtime_error, so it is told apart from a piece's own failure.
    addTable("bad-name");
    EXPECT_THROW(commonJsText(*db, "1.0", {}, {}), std::invalid_argument);
}

TEST(CommonJs, RequiredFieldTypes) {
    freshProject();
    MyTable& t = addTable("t");
    // A case states how its field differs from a required VARCHAR of length 40, and the type word
    // its entry in the script must carry.
    struct Case {
        const char* name;
        std::function<void(MyField&)> setup;
        const char* type;  // nullptr: not a required field
    };
    // Several rows fix which property wins. A date with a value list stays 'date', and a lookup
    // that fills itself counts as 'text'. A primary key is required even when it is read-only,
    // hidden and not marked NOT NULL, but an auto-increment key is not, as the database supplies
    // its value.
    const std::vector<Case> cases = {
        {"plain", [](MyField&) {}, "text"},
        {"rich", [](MyField& f) { f.pHTMLarea = true; f.pDataType = dtText; }, "html"},
        {"day", [](MyField& f) { f.pDataType = dtDate; f.CSValueList = "a;;b"; }, "date"},
        {"stamp", [](MyField& f) { f.pDataType = dtDateTime; }, "datetime"},
        {"photo", [](MyField& f) { f.pAllowImageUpload = true; f.thumbDVZoom = true; }, "image"},
        {"photo2", [](MyField& f) { f.pAllowImageUpload = true; f.thumbDVHeight = 50; f.thumbDVWidth = 0; }, "file"},
        {"flag", [](MyField& f) { f.pCheckBox = true; }, "checkbox"},
        {"opt_radio", [](MyField& f) { f.CSValueList = "a;;b"; f.CSValueListType = 2; }, "radio"},
        {"opt_list", [](MyField& f) { f.CSValueList = "a;;b"; f.CSValueListType = 3; }, "list"},
        {"lk_radio", [](MyField& f) { f.ParentTable = "p"; f.lookupRadio = true; }, "radio"},
        {"lk", [](MyField& f) { f.ParentTable = "p"; }, "lookup"},
        {"lk_auto", [](MyField& f) { f.ParentTable = "p"; f.AutoFill = true; }, "text"},
        {"ro", [](MyField& f) { f.pReadOnly = true; }, nullptr},
        {"hidden", [](MyField& f) { f.pHideInDetailView = true; }, nullptr},
        {"auto", [](MyField& f) { f.pAutoIncrement = true; }, nullptr},
        {"key_ro", [](MyField& f) { f.pNotNull = false; f.pPrimaryKey = true; f.pReadOnly = true; f.pHideInDetailView = true; }, "text"},
        {"key_auto", [](MyField& f) { f.pPrimaryKey = true; f.pAutoIncrement = true; }, nullptr},
    };
    for (const Case& c : cases) {
        MyField& f = addField(t, c.name, dtVarChar, false, 40);
        // Set before the case's own setup runs, because key_ro switches it off again to show that
        // being the primary key is enough.
        f.pNotNull = true;
        c.setup(f);
    }
    const std::string text = tableValidationText(t);
    for (const Case& c : cases) {
        // Leaves out the type word, so for a field that must not be required an entry of any type
        // makes the test fail. The quotes around the name keep 'photo' from matching 'photo2', and
        // 'lk' from matching 'lk_auto'.
        const std::string entry = std::string("', '") + c.name + "', '";
        if (c.type) {
            EXPECT_NE(text.find(std::string("['") + c.type + "', '" + c.name + "', '"), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(text.find(entry), std::string::npos) << c.name;
        }
    }
}

TEST(CommonJs, CaptionEscaping) {
    freshProject();
    MyTable& t = addTable("t");
    MyField& f = addField(t, "f", dtVarChar, false, 40);
    f.pNotNull = true;
    // One caption with the characters that matter in a script string: an apostrophe, double
    // quotes, backslashes, angle brackets and a real line break.
    f.Caption = "It's a \"c:\\path\"</script><b>\nnext";
    const std::string text = tableValidationText(t);
    EXPECT_NE(text.find("['text', 'f', 'It\\'s a \\\"c:\\\\path\\\"\\u003C/script\\u003E\\u003Cb\\u003E\\nnext'],"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("</script>"), std::string::npos);
    // the caption reaches the script as it was (the error dialog escapes it for its title)
    const std::string out = nodeEval(
        "var $j = function() { var none = { removeClass: function() { return none; }, remove: function() { return none; }, not: function() { return none; },\n"
        "  filter: function() { return none; }, first: function() { return none; }, closest: function() { return none; }, length: 0 }; return none; };\n"
        "var seen = []; var Dravona = { Validation: { fieldRequired: function(t, n, c) { seen.push(c); return true; }, value: function() { return true; },\n"
        "  untouched: function() { return false; } } };\n" +
            text,
        "t_validateData(true); process.stdout.write(JSON.stringify(seen[0]));");
    // The stub $j returns an object whose calls chain and whose length is 0, so the closing search
    // for shown messages finds none. The stub fieldRequired records its third argument, the
    // caption. JSON.stringify escapes double quotes, backslashes and the line break but leaves the
    // apostrophe and angle brackets, hence the mixed look of the expected text.
    EXPECT_EQ(out, "\"It's a \\\"c:\\\\path\\\"</script><b>\\nnext\"");
}

// Up to three upload fields get an if block apiece; from four on, the fields stand as rows of one
// array that a single function goes through. Three and four are tested as the two sides of that
// limit.
TEST(CommonJs, UploadBlocksInlineUpToThreeArrayFromFour) {
    freshProject();
    MyTable& three = addTable("three");
    for (const char* n : {"a", "b", "c"}) upload(three, n);
    const std::string inlineText = tableValidationText(three);
    EXPECT_EQ(countOf(inlineText, "if($j('#' + '"), 3u);
    // A refused file scrolls to its field and ends the function at once with false, unlike the
    // range checks, which set errors and let the later checks run.
    EXPECT_NE(inlineText.find("!Dravona.checkFileUpload('a', 'jpg|png', 1024)) {\n\t\tDravona.scrollTo('a');\n\t\treturn false;\n\t}\n"),
              std::string::npos);

    MyTable& four = addTable("four");
    for (const char* n : {"a", "b", "c", "d"}) upload(four, n);
    const std::string arrayText = tableValidationText(four);
    // An empty [] closes the array, so the last upload's row keeps its comma like the rows before
    // it.
    EXPECT_NE(arrayText.find("\t\t['d', 'jpg|png', 1024],\n\t\t[]\n\t].map(function(uf) {"), std::string::npos);
    // Both functions are parsed together as one script, which covers the inline and the array form
    // in a single node run.
    EXPECT_EQ(nodeCheck(inlineText + arrayText).status, 0);
}

TEST(CommonJs, RangeChecks) {
    freshProject();
    MyTable& t = addTable("t");
    struct Case {
        const char* name;
        int type;
        // As doubles these cannot hold a BIGINT's limits exactly, so the expected lines show the
        // column's own limits and not these numbers.
        double min, max;
        const char* line;  // nullptr: no range line
    };
    // Whole-number limits are quoted, because a JavaScript number is exact just up to
    // 9007199254740991 and would round 9223372036854775807. The 1.8e19 given for ubig is cut to
    // that same signed maximum. For a DECIMAL, whole is digits less decimals: 10 - 2 = 8, which
    // gives 99999999.99 as the widest value and narrows the limits of "wide". A year gets 1901 to
    // 2155 although the case gives 0 and 0.
    const std::vector<Case> cases = {
        {"tiny", dtTinyInt, -128, 127, "Dravona.Validation.value('tiny', {kind: 'whole', low: '-128', high: '127'})"},
        // a BIGINT's limits exactly, beyond the exact integers of a double
        {"big", dtBigInt, -9e18, 9e18, "Dravona.Validation.value('big', {kind: 'whole', low: '-9223372036854775808', high: '9223372036854775807'})"},
        {"ubig", dtBigInt, 0, 1.8e19, "Dravona.Validation.value('ubig', {kind: 'whole', low: '0', high: '9223372036854775807'})"},
        {"dbl", dtDouble, -1.5, 2.25, "Dravona.Validation.value('dbl', {kind: 'number', low: -1.5, high: 2.25, digits: 0, whole: -1, decimals: -1, single: false})"},
        {"price", dtDecimal, -5, 5.5, "Dravona.Validation.value('price', {kind: 'number', low: -5, high: 5.5, digits: 10, whole: 8, decimals: 2, single: false})"},
        // limits wider than a DECIMAL(10,2) holds: the column's range
        {"wide", dtDecimal, -10000000001, 9999999999, "Dravona.Validation.value('wide', {kind: 'number', low: -99999999.99, high: 99999999.99, digits: 10, whole: 8, decimals: 2, single: false})"},
        {"day", dtDate, 0, 0, nullptr},
        // the date and time kinds: their form and range, as the server checks them
        {"moment", dtDateTime, 0, 0, "Dravona.Validation.value('moment', {kind: 'datetime'})"},
        {"clock", dtTime, 0, 0, "Dravona.Validation.value('clock', {kind: 'time'})"},
        {"stamp", dtTimeStamp, 0, 0, "Dravona.Validation.value('stamp', {kind: 'timestamp'})"},
        // a year's limits are shown without grouping of digits
        {"year", dtYear, 0, 0, "Dravona.Validation.value('year', {kind: 'whole', low: '1901', high: '2155', year: true})"},
    };
    for (const Case& c : cases) {
        // Size and precision are given to the DECIMAL cases alone. The double has neither, which
        // shows in its line as digits 0 with whole and decimals at -1.
        MyField& f = addField(t, c.name, c.type, false, c.type == dtDecimal ? 10 : 0);
        f.pPrecision = c.type == dtDecimal ? 2 : 0;
        f.minValue = c.min;
        f.maxValue = c.max;
    }
    // The lookup and the check box below have whole-number column types, yet their values are
    // picked or ticked and not typed. They get no range line, and their names must not turn up in
    // the text at all.
    MyField& lookup = addField(t, "lk", dtInt);
    lookup.ParentTable = "p";
    MyField& flag = addField(t, "flag", dtTinyInt);
    flag.pCheckBox = true;

    const std::string text = tableValidationText(t);
    // In the expected line untouched comes before the value check, and && stops there when it is
    // true, so an untouched field cannot set errors.
    for (const Case& c : cases) {
        // a stored record's field left as drawn is not checked; the rule is kept for the form's note
        if (c.line) EXPECT_NE(text.find(std::string("\tif(!Dravona.Validation.untouched('") + c.name + "', insertMode) && !" + c.line + ") errors = true;\n"), std::string::npos) << c.name;
        else EXPECT_EQ(text.find(std::string("('") + c.name + "'"), std::string::npos) << c.name;
    }
    EXPECT_EQ(text.find("'lk'"), std::string::npos);
    EXPECT_EQ(text.find("'flag'"), std::string::npos);
}

TEST(CommonJs, TableWithoutChecksClearsMarksAndReturnsTrue) {
    freshProject();
    MyTable& t = addTable("notes");
    MyField& id = addField(t, "id", dtInt, true);
    // With its one field numbered by the database, the table needs no required, range or upload
    // lines, and what is left is the bare frame of the function.
    id.pAutoIncrement = true;
    // Compares the whole text, so any change to the frame shows here. Its order matters: old
    // messages go first, since has-error is taken off the groups that no longer hold one. A server
    // message marked typed-refusal survives this, is found by the closing search and makes the
    // function return false.
    EXPECT_EQ(tableValidationText(t),
              "function notes_validateData(insertMode) {\n"
              "\t// every check runs afresh; a message of the server's stays until its field changes\n"
              "\t$j('.help-block.error').not('.typed-refusal').remove();\n"
              "\t$j('.has-error').filter(function() { return !$j(this).find('.help-block.error').length; }).removeClass('has-error');\n"
              "\tvar errors = false;\n"
              "\n"
              "\t// no save while any field shows its message\n"
              "\tif($j('.help-block.error').length) {\n"
              "\t\terrors = true;\n"
              "\t\tvar shown = $j('.help-block.error').first().closest('.form-group');\n"
              "\t\tif(typeof Dravona.scrollToDOMElement == 'function') Dravona.scrollToDOMElement(shown);\n"
              "\t}\n"
              "\treturn !errors;\n"
              "}\n");
}

TEST(CommonJs, DatetimeFormatFollowsTheProject) {
    struct Case {
        int dateFormat, separator, timeFormat;
        const char* date;
        const char* time;
    };
    const std::vector<Case> cases = {
        {3, 4, 12, "MM/DD/YYYY", "hh:mm:ss A"},
        {1, 1, 24, "YYYY-MM-DD", "HH:mm:ss"},
        {2, 3, 24, "DD.MM.YYYY", "HH:mm:ss"},
    };
    for (const Case& c : cases) {
        freshProject();
        // The project needs a date field, because datetimeFormat comes into the script just with
        // fields of the date and time kinds.
        addField(addTable("t"), "day", dtDate);
        db->DateFormat = c.dateFormat;
        db->DateSeparator = c.separator;
        db->TimeFormat = c.timeFormat;
        const std::string out = nodeEval("var Dravona = {};\n" + JsKindHelpers(*db),
                                         "console.log([Dravona.datetimeFormat(), Dravona.datetimeFormat('t'), "
                                         "Dravona.datetimeFormat('TD'), Dravona.datetimeFormat('date')].join('|'));");
        // No argument gives the date form, 't' the time form, and 'TD' both with a space between.
        // The last call pins a less obvious result: 'date' gives the time form. The final newline
        // comes from console.log.
        EXPECT_EQ(out, std::string(c.date) + "|" + c.time + "|" + c.date + " " + c.time + "|" + c.time + "\n");
    }
}

TEST(CommonJs, ScriptNumbersAndStrings) {
    EXPECT_EQ(jsNumber(-2147483648.0), "-2147483648");
    EXPECT_EQ(jsNumber(0.5), "0.5");
    // Large values may take exponent form, which is still a valid number in JavaScript.
    EXPECT_EQ(jsNumber(9e18), "9E+18");
    // The literal is split after \xA8 because a hex escape takes in all hex digits that follow,
    // and the b would be one of them. The three bytes are U+2028 in UTF-8, a line separator that
    // older JavaScript engines do not accept raw inside a string.
    EXPECT_EQ(jsString("a\xE2\x80\xA8" "b\tc&"), "'a\\u2028b\\tc\\u0026'");
}

// The page interface pieces are all built and stand in common.js in the order of the client script
// core, among the form and data pieces.
TEST(CommonJs, PageInterfacePiecesInTheirOrder) {
    // The order of this list is itself the expectation. A marker is the start of the piece's
    // definition, not just its name, so a call from another piece does not count as a hit.
    const std::vector<std::pair<std::string, std::string>> pieces = {
        {"JsModalPlugin", "$.fn.dravonaModal = function"},
        {"JsHideViewParentLinks", "Dravona.hideViewParentLinks = function"},
        {"JsScrollTo", "Dravona.scrollTo = function"},
        {"JsScrollToDOMElement", "Dravona.scrollToDOMElement = function"},
        {"JsHandleKeyboardShortcuts", "Dravona.handleKeyboardShortcuts = function"},
        {"JsShowKeyboardShortcuts", "Dravona.showKeyboardShortcuts = (e) =>"},
        {"JsApplyNiceditBgColors", "Dravona.applyNiceditBgColors = function"},
        {"JsAddToProfileMenu", "Dravona.addToProfileMenu = (link) =>"},
        {"JsCreateCSSClass", "Dravona.createCSSClass = ("},
        {"JsDVLayouts", "Dravona.renderDVLayoutToolbar = () =>"},
        {"JsPreparePagesMenu", "Dravona.preparePagesMenu = ("},
        {"JsRecordsPerPage", "Dravona.renderTVRecordsPerPageSelector = () =>"},
        {"JsHandleLightbox", "Dravona.handleLightbox = () =>"},
        {"JsEnhanceNavbarToggle", "Dravona.enhanceNavbarToggle = () =>"},
        {"JsFixDVActionButtonsToBottom", "Dravona.fixDVActionButtonsToBottom = () =>"},
        {"JsPromoteTableTitle", "Dravona.promoteTableTitle = () =>"},
        {"JsEnhanceMobileUX", "Dravona.enhanceMobileUX = () =>"},
        {"JsNoDVPanel", "Dravona.noDVPanel = () =>"},
        {"JsControlBackButtonBehavior", "Dravona.controlBackButtonBehavior = () =>"},
        {"JsDarkThemes", "Dravona.darkTheme = () =>"},
        {"JsConfirmBeforeClosingModal", "Dravona.confirmBeforeClosingModal = function"},
        {"JsHandleToggleDV", "Dravona.handleToggleDV = () =>"},
    };
    std::vector<std::string> listed;
    for (const ClientPiece& p : commonJsLaterPieces()) {
        for (const auto& [name, marker] : pieces) {
            // Pieces that are not in the list are passed over, so form and data pieces may stand
            // between these without upsetting the comparison.
            if (name != p.name) continue;
            listed.push_back(name);
            // A piece is made by one of two functions, text without arguments or projectText from
            // the project. With neither set the test stops here, before an empty function is
            // called.
            ASSERT_TRUE(p.text || p.projectText) << name;
            EXPECT_NE((p.text ? p.text() : p.projectText(*db)).find(marker), std::string::npos) << name;
        }
    }
    std::vector<std::string> expected;
    for (const auto& piece : pieces) expected.push_back(piece.first);
    // One comparison catches a piece that is missing, listed twice or out of its place.
    EXPECT_EQ(listed, expected);

    freshProject();
    const std::string text = commonJsText(*db);
    size_t last = 0;
    for (const auto& [name, marker] : pieces) {
        const size_t at = text.find(marker);
        // Stops the test at a missing marker; going on would put npos into last and make the next
        // marker fail as well.
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name;
        // A second definition would silently replace the first when the script runs, so a marker
        // must appear exactly once.
        EXPECT_EQ(countOf(text, marker), 1u) << name;
        last = at;
    }
}

// The entries of the page menu: every page up to three blocks, else a first block, a window around
// the current page and a last block with " ... " entries at the gaps. Entries are written as runs of
// page numbers ("1-50"), gap entries as "...@<value>"; "*" follows the selected page number.
TEST(CommonJs, PagesMenuEntries) {
    // Values count from 0 while labels count from 1, so an entry with value 200 must read "201". A
    // label that is neither its page number nor a gap is written as "?label@value" and shows in a
    // failure. All selected entries are listed, so two would show as *1*2. The number in brackets
    // counts the entries before they are joined into runs.
    const std::string script = R"(
function menu(last, current, lump) {
  const entries = Dravona._pagesMenuEntries(last, current, lump), out = [];
  let selected = [];
  for (let i = 0; i < entries.length; i++) {
    const e = entries[i];
    if (e.text !== String(e.value + 1)) { out.push((e.text === ' ... ' ? '...@' : '?' + e.text + '@') + e.value); continue; }
    let j = i;
    while (j + 1 < entries.length && entries[j + 1].value === entries[j].value + 1 && entries[j + 1].text === String(entries[j + 1].value + 1)) j++;
    out.push(i === j ? e.text : e.text + '-' + entries[j].text);
    i = j;
  }
  entries.forEach((e) => { if (e.selected) selected.push(e.text); });
  return out.join(', ') + (selected.length ? ' *' + selected.join('*') : '') + ' (' + entries.length + ')';
}
)";
    // The numbers are doubles because one case has a current page of 10.5.
    struct Case {
        double last, current, lump;
        const char* menu;
    };
    // In the first case the window is the current value plus and minus half a block: 200 - 25 =
    // 175 to 225, labels 176 to 226. The gap before it carries 174, the value just below. That
    // makes 50 + 1 + 51 + 1 + 51 = 154 entries. A last value of 150 is three blocks and lists all
    // pages, while 151 gets a gap. A window that touches a block merges with it: for 40 it ends at
    // 65, so the first run is 1-66.
    const std::vector<Case> cases = {
        // the worked example
        {400, 200, 50, "1-50, ...@174, 176-226, ...@349, 351-401 *201 (154)"},
        {150, 0, 50, "1-151 *1 (151)"},
        {151, 0, 50, "1-50, ...@100, 102-152 *1 (102)"},
        {400, 10, 50, "1-50, ...@349, 351-401 *11 (102)"},
        {400, 40, 50, "1-66, ...@349, 351-401 *41 (118)"},
        {400, 60, 50, "1-86, ...@349, 351-401 *61 (138)"},
        {400, 349, 50, "1-50, ...@323, 325-401 *350 (128)"},
        {400, 360, 50, "1-50, ...@334, 336-401 *361 (117)"},
        {400, 380, 50, "1-50, ...@349, 351-401 *381 (102)"},
        {400, 400, 50, "1-50, ...@349, 351-401 *401 (102)"},
        // an odd block size, and a current page that is not whole
        {20, 10, 5, "1-5, ...@7, 9-13, ...@14, 16-21 *11 (18)"},
        {20, 10.5, 5, "1-5, ...@7, 9-13, ...@14, 16-21 *11 (18)"},
        // a current page that no entry has, a single page, no usable block size
        {2, 5, 50, "1-3 (3)"},
        {0, 0, 50, "1 *1 (1)"},
        {7, 3, 0, "1-8 *4 (8)"},
    };
    std::string calls;
    for (const Case& c : cases)
        calls += "console.log(menu(" + jsNumber(c.last) + ", " + jsNumber(c.current) + ", " + jsNumber(c.lump) + "));\n";
    // All cases run in one node process and print a line apiece, so the output is compared in the
    // order of the cases.
    const std::string out = nodeEval("var Dravona = {};\n" + JsPreparePagesMenu(), script + calls);
    std::string expected;
    for (const Case& c : cases) expected += std::string(c.menu) + "\n";
    EXPECT_EQ(out, expected);
}

// Rows per column of the one-, two- and three-column detail-view layouts.
TEST(CommonJs, ColumnSplits) {
    struct Case {
        int rows, columns;
        const char* counts;
    };
    // Columns fill from the left with rows / columns rounded up, until the rows run out: 4 rows in
    // 3 columns give 2,2,0 and not 2,1,1, and 7 give 3,3,1. No rows still give a count of 0 for
    // each column.
    const std::vector<Case> cases = {
        {3, 1, "3"},       {7, 1, "7"},       {3, 2, "2,1"},     {5, 2, "3,2"},     {8, 2, "4,4"},
        {3, 3, "1,1,1"},   {4, 3, "2,2,0"},   {5, 3, "2,2,1"},   {7, 3, "3,3,1"},   {10, 3, "4,4,2"},
        {9, 3, "3,3,3"},   {0, 3, "0,0,0"},
    };
    std::string calls;
    for (const Case& c : cases)
        calls += "console.log(Dravona._rowsPerColumn(" + std::to_string(c.rows) + ", " + std::to_string(c.columns) + ").join());\n";
    const std::string out = nodeEval("var Dravona = {};\n" + JsDVLayouts(), calls);
    std::string expected;
    for (const Case& c : cases) expected += std::string(c.counts) + "\n";
    EXPECT_EQ(out, expected);
}

// The pieces of the form and data features stand in common.js in their fixed order among the
// other pieces, and each is a script of its own that node accepts.
TEST(CommonJs, FormAndDataPiecesInTheirOrder) {
    freshProject();
    // the pieces of the dates and the uploads come with such fields
    MyTable& t = addTable("t");
    addField(t, "day", dtDate);
    upload(t, "file");
    const std::string text = commonJsText(*db);
    // As the expected order, this list has to change together with the order of the pieces.
    const std::vector<std::string> marks = {
        "$.fn.dravonaModal = function",
        "Dravona.filterURIComponents = function",
        "Dravona.lookupText = function",
        "Dravona.calculatedFields = {",
        "Dravona.checkFileUpload = function",
        "Dravona.previewUploadedImage = function",
        "Dravona.detectContentEditableChanges = function",
        "Dravona.sortSelect2ByRelevence = function",
        "Dravona.alterDVTitleLinkToBack = function",
        "Dravona.isRecordUpdated = function",
        "Dravona.lockUpdatesOnUserRequest = function",
        "Dravona.focusFormElement = function",
        "Dravona.errorField = function",
        "Dravona.Validation = {",
        "Dravona.newRecord = function",
        "Dravona.handleClearingDates = function",
        "Dravona.updateChildrenCount = function",
        "Dravona.formHasGeolocationFields = function",
        "Dravona.formRequiresGeolocation = function",
        "Dravona.populateAutomaticGeolocationFields = function",
        "Dravona.handleCaptureLocation = function",
        "Dravona.handleSubmitRecord = function",
        "Dravona.modalError = function",
        "Dravona.handleDVFormChange = function",
        "Dravona.handleDVFormSubmission = function",
        "Dravona.checkUnique = function",
        "Dravona.addTimeFieldQuickActions = function",
        "Dravona.handleSavedFiltersList = function",
        "Dravona.populateSavedFiltersList = function",
        "Dravona.deleteSavedFilter = function",
        "Dravona.sanitizeString = function",
    };
    size_t last = 0;
    for (const std::string& mark : marks) {
        // A missing mark fails here and leaves npos in last, which makes the next mark fail too;
        // the first message names the cause.
        EXPECT_EQ(countOf(text, mark), 1u) << mark;
        const size_t at = text.find(mark);
        EXPECT_GT(at, last) << mark;
        last = at;
    }

    std::vector<std::pair<std::string, std::string>> pieces;
    for (const ClientPiece& p : commonJsLaterPieces()) {
        if (p.text) pieces.emplace_back(p.name, p.text());
        else if (p.projectText) pieces.emplace_back(p.name, p.projectText(*db));
    }
    // Checking the pieces one by one finds a brace left open in one piece and closed in the next,
    // which a check of the joined file would accept.
    EXPECT_EQ(nodeCheckEach(pieces), "");
}

// The first focus of a date field may go to its day or month drop-down as the project's date
// order puts it first; the year drop-down carries the field's own id and is always a candidate.
TEST(CommonJs, FocusCandidatesFollowTheDateOrder) {
    struct Case {
        int dateFormat;
        const char* line;  // nullptr: neither drop-down
    };
    // Format 2 puts the day first and 3 the month. Format 1 starts with the year, whose drop-down
    // needs no line of its own, and the values 0 and 7 must behave like it.
    const std::vector<Case> cases = {
        {1, nullptr},
        {2, "\t\t'select[id=' + q(fn + '-dd') + ']',\n"},
        {3, "\t\t'select[id=' + q(fn + '-mm') + ']',\n"},
        {0, nullptr},
        {7, nullptr},
    };
    std::vector<std::pair<std::string, std::string>> texts;
    for (const Case& c : cases) {
        freshProject();
        addField(addTable("t"), "day", dtDate);
        db->DateFormat = c.dateFormat;
        const std::string text = JsDVFormHelpers(*db);
        texts.emplace_back("date format " + std::to_string(c.dateFormat), text);
        // A "{{" left in the text would be a placeholder that was not filled in.
        EXPECT_EQ(text.find("{{"), std::string::npos);
        const size_t head = text.find("var candidates = [\n");
        ASSERT_NE(head, std::string::npos);
        // Cuts out the one line after the search text, with its newline; 19 is the length of that
        // search text, the newline included.
        const std::string next = text.substr(head + 19, text.find('\n', head + 19) - head - 19 + 1);
        // Where neither drop-down comes first, the list must open directly with the selector for
        // the field's own id.
        if (c.line) EXPECT_EQ(next, c.line) << c.dateFormat;
        else EXPECT_EQ(next, "\t\t'select[id=' + q(fn) + ']',\n") << c.dateFormat;
        // Counts over the whole text, so the selector of the other drop-down may not remain
        // anywhere else in it.
        EXPECT_EQ(countOf(text, "-dd')"), c.dateFormat == 2 ? 1u : 0u);
        EXPECT_EQ(countOf(text, "-mm')"), c.dateFormat == 3 ? 1u : 0u);
    }
    EXPECT_EQ(nodeCheckEach(texts), "");
}

// The client code of the dates and of the uploads comes in common.js only with a field (or a
// lookup's column) of the kind, whole: a time field brings the date drop-downs' code too. Without
// it the file is still a script that node accepts.
TEST(CommonJs, KindsBringTheirClientCodeOnlyWithTheirFields) {
    // Marks that begin with tabs are lines inside functions or objects shared with other kinds.
    // They show that the shared code is trimmed as well, not just that whole functions are left
    // out.
    const std::vector<std::string> dateMarks = {
        "Dravona.datetimeFormat = function", "Dravona.appNow = function", "Dravona.handleClearingDates = function",
        "Dravona.limitDateDays = function", "Dravona.addTimeFieldQuickActions = function", "Dravona.parseTypedDateTime = function",
        "\tparseDateTime: function(text, format) {", "\t_exampleMessage: function(key, part) {", "\twallOffsets: function(wall, zone) {",
        "v._repeatedTime(name, valid ? text : '');", "if(rule.kind == 'timestamp') {", "\t\tdate: Dravona.errorField,\n",
        "\t\tdatetime: function(id) {\n\t\t\tif(typeof Dravona.scrollTo", "\t\tdate: function(id) {",
        "\tfeature(Dravona, 'handleClearingDates');\n", "\tfeature(Dravona, 'addTimeFieldQuickActions');\n",
    };
    const std::vector<std::string> uploadMarks = {
        "Dravona.checkFileUpload = function", "Dravona.fileTypeAllowed = function", "Dravona.previewUploadedImage = function",
        "\t\timage: Dravona.errorField,\n\t\tfile: Dravona.errorField,\n", "\t\timage: function(id) {", "\t\tfile: function(id) {",
        "$j('input[type=\"file\"]').change(function() {", "$j('.clear-upload').click(function() {", "'input[type=file][id=' + q(fn) + ']',",
        "$j('input[type=file]').parents('.form-control-static')",
    };
    struct Case {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the cases capture nothing.
        void (*fields)(MyTable&);
        bool dates, uploads;
    };
    // What counts is the stored type or the upload setting, not the look of the field: an image
    // that is shown but not uploaded brings no upload code, and a lookup that stores a date brings
    // the date code.
    const std::vector<Case> cases = {
        {"plain fields", [](MyTable& t) { addField(t, "title", dtVarChar, false, 40); }, false, false},
        {"a check box", [](MyTable& t) { addField(t, "done", dtTinyInt).pCheckBox = true; }, false, false},
        {"an image shown, not uploaded", [](MyTable& t) { addField(t, "photo", dtVarChar, false, 40).pDetailImage = true; }, false, false},
        {"a time", [](MyTable& t) { addField(t, "at", dtTime); }, true, false},
        {"a timestamp", [](MyTable& t) { addField(t, "stamp", dtTimeStamp); }, true, false},
        {"a lookup that stores a date", [](MyTable& t) { addField(t, "due", dtDate).ParentTable = "p"; }, true, false},
        {"an upload", [](MyTable& t) { upload(t, "file"); }, false, true},
        {"a date and an upload", [](MyTable& t) { addField(t, "day", dtDate); upload(t, "file"); }, true, true},
    };
    for (const Case& c : cases) {
        freshProject();
        // Serves as the parent of the lookup case and as the second table of the project.
        addField(addTable("p"), "id", dtInt, true);
        MyTable& t = addTable("t");
        addField(t, "id", dtInt, true).pAutoIncrement = true;
        c.fields(t);
        const std::string text = commonJsText(*db);
        // Exactly one hit is asked for, so code that two fields of a kind bring in twice fails
        // just as missing code does.
        for (const std::string& mark : dateMarks) EXPECT_EQ(countOf(text, mark), c.dates ? 1u : 0u) << c.name << ": " << mark;
        for (const std::string& mark : uploadMarks) EXPECT_EQ(countOf(text, mark), c.uploads ? 1u : 0u) << c.name << ": " << mark;
        // every table's check looks at the date drop-downs, whichever table has the date
        EXPECT_EQ(countOf(text, "if(typeof Dravona.limitDateDays == 'function' && !Dravona.limitDateDays()) errors = true;\n"), c.dates ? 2u : 0u)
            << c.name;
        EXPECT_EQ(text.find("{{"), std::string::npos) << c.name;
        // Parsing the whole file shows that taking a kind's lines out of a shared object or list
        // leaves no broken syntax behind.
        NodeResult r = nodeCheck(text);
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.output;
    }
}

// The pieces that several kinds give at one place of common.js stand in one order whatever the order
// of the fields: a project's file does not change when its fields are moved.
TEST(CommonJs, KindPiecesDoNotFollowTheOrderOfTheFields) {
    // Builds the same three fields with the upload first or last. The check box is added before
    // the date both times, so neither field order matches the expected order of date, image and
    // check box.
    auto validation = [](bool uploadFirst) {
        freshProject();
        MyTable& t = addTable("t");
        if (uploadFirst) upload(t, "file");
        addField(t, "done", dtTinyInt).pCheckBox = true;
        addField(t, "day", dtDate);
        if (!uploadFirst) upload(t, "file");
        return JsValidation(*db);
    };
    const std::string uploadFirst = validation(true), dateFirst = validation(false);
    // Compares the complete validation code, so the order of the fields may not show at any place
    // in it; the positions below then pin which order it is.
    EXPECT_EQ(uploadFirst, dateFirst);
    const size_t date = uploadFirst.find("\t\tdate: Dravona.errorField,\n"), image = uploadFirst.find("\t\timage: Dravona.errorField,\n"),
                 box = uploadFirst.find("\t\tcheckbox: Dravona.errorField,\n");
    ASSERT_NE(date, std::string::npos);
    EXPECT_LT(date, image);
    EXPECT_LT(image, box);
}
