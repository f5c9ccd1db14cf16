// Text of dynamic.css: the fixed part, the column rules of forced-width fields, escaping, the
// writer, and the theme list of the desktop program.

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "base/Escape.h"
#include "generation_test_support.h"
#include "generators/GeneratorTable.h"
#include "generators/client/DoDynamicCSS.h"
#include "generators/client/ThemeList.h"
#include "tests/support/TestGeneration.h"
#include "tests/unit/support/UnitTest.h"

using dravona::testing::addField;
using dravona::testing::addTable;
using dravona::testing::freshProject;

namespace {

// Counts overlapping matches too, because each search resumes one character after the last hit:
// "aa" is found twice in "aaa". The theme checks rely on the exact number, so a rule written twice
// fails as surely as a missing one.
size_t countOf(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
    return n;
}

// Checks the structure of a style sheet in node: comments, strings and escapes are skipped, braces must
// balance, no rule may have an empty selector, and every declaration is "property: value".
// Prints "ok" or the first fault.
const char* const kCssChecker = R"JS(
const fs = require('fs');
const src = fs.readFileSync(process.argv[2], 'latin1');
let depth = 0, buf = '', i = 0;
function fail(m) { console.log(m + ' near ' + JSON.stringify(src.slice(Math.max(0, i - 60), i + 20))); process.exit(0); }
function checkDecls(text) {
  for (const part of text.split(';')) {
    const d = part.trim();
    if (!d) continue;
    if (!/^(--)?[-a-zA-Z]+\s*:\s*\S/.test(d)) fail('bad declaration ' + JSON.stringify(d));
  }
}
while (i < src.length) {
  const c = src[i];
  if (c === '/' && src[i + 1] === '*') { const e = src.indexOf('*/', i + 2); if (e < 0) fail('open comment'); i = e + 2; continue; }
  if (c === '"' || c === "'") { let j = i + 1; while (j < src.length && src[j] !== c) { if (src[j] === '\\') j++; j++; } buf += src.slice(i, j + 1); i = j + 1; continue; }
  if (c === '\\') { buf += '_'; i += 2; continue; }  // an escaped character is part of a name
  if (c === '{') {
    // text before the brace: declarations (ended by ';') then a selector or at-rule
    const k = buf.lastIndexOf(';');
    checkDecls(buf.slice(0, k + 1));
    const sel = buf.slice(k + 1).trim();
    if (!sel) fail('empty selector');
    for (const s of sel.split(',')) if (!s.trim()) fail('empty selector in list');
    depth++; buf = ''; i++; continue;
  }
  if (c === '}') { depth--; if (depth < 0) fail('unbalanced }'); checkDecls(buf); buf = ''; i++; continue; }
  buf += c; i++;
}
if (depth !== 0) fail('unclosed block');
if (buf.trim()) fail('text after the last rule');
console.log('ok');
)JS";

// Returns whatever node printed, so callers compare with "ok\n", newline included, since
// console.log adds one. The script also leaves with status 0 when it finds a fault, which is why
// the verdict is read from the text and the exit status is not used. If the pipe cannot be opened
// the result is empty and the comparison fails.
std::string cssCheck(const std::string& text) {
    TempDir dir;
    writeFile(dir / "check.js", kCssChecker);
    writeFile(dir / "dynamic.css", text);
    std::string out;
    // Standard error is merged into the output, so a missing node or a crash of the script shows
    // up in the failed comparison instead of vanishing.
    FILE* pipe = popen(("node '" + (dir / "check.js") + "' '" + (dir / "dynamic.css") + "' 2>&1").c_str(), "r");
    // fgets takes at most 4095 characters at a time; a longer line arrives in pieces that the loop
    // joins again.
    std::array<char, 4096> buf{};
    while (pipe && std::fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    if (pipe) pclose(pipe);
    return out;
}

// Sets the flag and the width together, because a width without the flag gives no rule. The link
// behaviour decides one more line: with 2 or 3 the rule also gets "word-break: break-all", with 0
// or 1 it does not.
MyField& forced(MyTable& t, const std::string& name, int width, int linkBehavior = 0) {
    MyField& f = addField(t, name, 15, false, 40);
    f.forcedWidth = true;
    f.ColumnWidth = width;
    f.pLinkBehavior = linkBehavior;
    return f;
}

}  // namespace

// With no forced width in the project the column part must be empty, so the whole text equals the
// fixed part. Neither an ordinary field with a width nor a table without fields may add a
// character.
TEST(DynamicCss, FixedPartIsTheWholeTextWithoutForcedWidths) {
    freshProject();
    MyTable& t = addTable("orders");
    addField(t, "id", 4, true).ColumnWidth = 80;  // width without forcedWidth: no rule
    addTable("empty_table");
    const std::string text = dynamicCssText(*db);
    EXPECT_EQ(text, dynamicCssFixedText());
    // rfind with position 0 can match at the very start and nowhere else, which makes it a "starts
    // with" test that does not scan the sheet.
    EXPECT_EQ(text.rfind("/* non-mobile screens */\n@media (min-width: 768px) {\n", 0), 0u);
    const std::string ending = ".dv-form-toggle.collapsed .glyphicon-chevron-up { transform: rotate(180deg); }\n\n";
    // Needed before the subtraction below: the sizes are unsigned, so a text shorter than the
    // ending would wrap to a huge offset and substr would throw instead of giving a readable
    // failure.
    ASSERT_GE(text.size(), ending.size());
    EXPECT_EQ(text.substr(text.size() - ending.size()), ending);
    // The text in memory uses bare line feeds. Carriage returns appear when the writer saves it,
    // so one here would be doubled up in the saved file.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find("{{"), std::string::npos);
    EXPECT_EQ(cssCheck(text), "ok\n");
}

// The first text is kept as a string before the second project replaces the one behind db. The
// projects differ in name, theme, PWA setting and tables, yet the texts must match to the byte.
TEST(DynamicCss, FixedPartDoesNotDependOnTheProject) {
    freshProject("first");
    const std::string first = dynamicCssText(*db);
    MyDB& p = freshProject("second");
    p.themeFile = "cyborg.css";
    p.allowPWA = false;
    addTable("items");
    EXPECT_EQ(dynamicCssText(*db), first);
}

TEST(DynamicCss, BlocksStandInTheirOrder) {
    freshProject();
    const std::string text = dynamicCssText(*db);
    // Each mark is judged by its first occurrence in the sheet, so a new mark must be a string
    // that does not already appear in an earlier block.
    const char* const marks[] = {
        "/* non-mobile screens */",
        "@media print {",
        ".rtl { direction: rtl !important; }",
        "/* horizontal spacer */",
        ".container:not(.theme-rtl), .container-fluid:not(.theme-rtl) {",
        "div.datePicker { font-size: 1.3em; }",
        "/* file upload box formatting */",
        "/* auto-complete matches */",
        "/* web and email links in DV */",
        "/* flex layout for lookup drop-downs and dates */",
        "/* Classes that can be added to .glyphicon to variate icons */",
        "/* child record info in tv */",
        ".theme-yeti {",
        ".theme-bootstrap {",
        "/* fix date picker display in dark themes */",
        "td.row .img-responsive",
        "/* Styling for detail view layout toobar and detail view columns */",
        "/* pagination section */",
        "/* vertical navigation */\n.vertical-nav {",
        "/* compact theme styles, applicable only for non-mobile screens */",
        "/* styles for mobile devices (xs) */",
        "/* styles for rtl */",
        "/* hidden-browser: hide elements if in browser rather than standalone mode */",
        "/* theme-specific css variables */",
        ".panel-close {",
    };
    size_t last = 0;
    for (const char* m : marks) {
        // The search starts from the beginning and not from the previous hit. A block that moved
        // too far up is then found at a smaller offset and reported as out of order, not as
        // missing.
        const size_t at = text.find(m);
        ASSERT_NE(at, std::string::npos) << m;
        // Equality is allowed because the first mark stands at offset 0, the same value that last
        // starts with.
        EXPECT_GE(at, last) << m;
        last = at;
    }
    // the sixteen theme blocks, in their order, and sixteen colour-variable rules
    const char* const themes[] = {"yeti",   "united", "superhero", "spacelab", "slate",  "simplex", "sandstone", "readable",
                                  "paper",  "journal", "flatly",   "darkly",   "cyborg", "cosmo",   "cerulean",  "bootstrap"};
    last = 0;
    for (const char* t : themes) {
        // The newlines on both sides tie the match to a whole line, so an indented rule or a
        // longer selector that contains the same class is not taken for the theme's block.
        const size_t at = text.find("\n.theme-" + std::string(t) + " {\n");
        ASSERT_NE(at, std::string::npos) << t;
        EXPECT_GT(at, last) << t;
        last = at;
        // The order check looks at first hits and would miss a repeated rule; counting shows that
        // each theme has exactly one rule for its colour variables.
        EXPECT_EQ(countOf(text, "body:has(.theme-" + std::string(t) + ") { --navbar-border-color: "), 1u) << t;
    }
}

TEST(DynamicCss, ThemeBlocksFollowTheirColourSets) {
    const std::string blocks = themeBlocksCss();
    // Cuts one theme's block out of the text, from its selector to the first closing brace at the
    // start of a line. Inner rules close with a tab before the brace, so they do not end the cut
    // early. The 3 takes in "\n}\n" itself: a block starting at 100 whose final "\n}\n" starts at
    // 180 gives 83 characters, 100 to 182. An unknown theme makes substr throw, which fails the
    // test.
    auto block = [&](const std::string& theme) {
        const size_t at = blocks.find(".theme-" + theme + " {\n");
        return blocks.substr(at, blocks.find("\n}\n", at) + 3 - at);
    };
    struct Case {
        const char* theme;
        const char* expected;
    };
    // The four themes show which rules are optional. Yeti has row lists for one colour plus
    // progress and toggle rules; slate has dark rules without row lists; cyborg has the light rule
    // alone; superhero adds a navbar background. Blocks are compared whole, so an extra or
    // reordered rule fails too.
    const Case cases[] = {
        {"yeti",
         ".theme-yeti {\n"
         "\t.bg-primary, .bg-primary a, .bg-primary.text-primary, .bg-primary .text-primary, .light-text {\n\t\tcolor: #fff;\n\t}\n"
         "\t.table-hover>tbody>tr.bg-primary:hover, .table-hover>tbody>tr:hover .bg-primary, "
         ".table-striped>tbody>tr.bg-primary:nth-of-type(2n+1), .table-striped>tbody>tr:nth-of-type(2n+1) .bg-primary, "
         ".dark-text {\n\t\tcolor: #222;\n\t}\n"
         "\t.table-hover>tbody>tr.bg-primary:hover a, .table-hover>tbody>tr:hover .bg-primary a, "
         ".table-striped>tbody>tr.bg-primary:nth-of-type(2n+1) a, .table-striped>tbody>tr:nth-of-type(2n+1) .bg-primary a, "
         ".dark-link {\n\t\tcolor: #008cba;\n\t}\n"
         "\t.progress {\n\t\theight: 2.5em;\n\t}\n"
         "\t.progress .progress-bar {\n\t\tline-height: 2;\n\t\tfont-size: 1em;\n\t}\n"
         "\t.navbar-toggle > .glyphicon-menu-hamburger, .navbar-toggle > .glyphicon-remove {\n\t\tcolor: #ddd;\n\t}\n"
         "}\n"},
        {"slate",
         ".theme-slate {\n"
         "\t.bg-danger, .bg-danger a, .bg-primary, .bg-primary a, .light-text {\n\t\tcolor: #fff;\n\t}\n"
         "\t.dark-text {\n\t\tcolor: #c8c8c8;\n\t}\n"
         "\t.dark-link {\n\t\tcolor: #fff;\n\t}\n"
         "}\n"},
        {"cyborg",
         ".theme-cyborg {\n"
         "\t.bg-info, .bg-info a, .bg-warning, .bg-warning a, .bg-danger, .bg-danger a, .bg-success, .bg-success a, "
         ".bg-primary, .bg-primary a, .bg-info.text-info, .bg-info .text-info, .bg-warning.text-warning, "
         ".bg-warning .text-warning, .bg-danger.text-danger, .bg-danger .text-danger, .bg-success.text-success, "
         ".bg-success .text-success, .bg-primary.text-primary, .bg-primary .text-primary, .light-text {\n"
         "\t\tcolor: #fff;\n\t}\n"
         "}\n"},
        {"superhero",
         ".theme-superhero {\n"
         "\t.bg-info, .bg-info a, .bg-warning, .bg-warning a, .bg-danger, .bg-danger a, .bg-success, .bg-success a, "
         ".bg-primary, .bg-primary a, .bg-info.text-info, .bg-info .text-info, .bg-warning.text-warning, "
         ".bg-warning .text-warning, .bg-danger.text-danger, .bg-danger .text-danger, .bg-success.text-success, "
         ".bg-success .text-success, .bg-primary.text-primary, .bg-primary .text-primary, .light-text {\n"
         "\t\tcolor: #ebebeb;\n\t}\n"
         "\t.dark-text {\n\t\tcolor: #ebebeb;\n\t}\n"
         "\t.dark-link {\n\t\tcolor: #df691a;\n\t}\n"
         "\t.navbar-default {\n\t\tbackground-color: #414951;\n\t}\n"
         "}\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(block(c.theme), c.expected) << c.theme;

    // five-colour row and link lists: hover pairs for all five colours, then striped pairs
    const std::string cosmo = block("cosmo");
    // The colours run primary, success, warning, info, danger here, which is not the order of the
    // light lists above (info, warning, danger, success, primary). The last selector of the string
    // is the first striped one, which proves that no striped pair is mixed in with the hover
    // pairs.
    EXPECT_NE(cosmo.find("\t.table-hover>tbody>tr.bg-primary:hover, .table-hover>tbody>tr:hover .bg-primary, "
                         ".table-hover>tbody>tr.bg-success:hover, .table-hover>tbody>tr:hover .bg-success, "
                         ".table-hover>tbody>tr.bg-warning:hover, .table-hover>tbody>tr:hover .bg-warning, "
                         ".table-hover>tbody>tr.bg-info:hover, .table-hover>tbody>tr:hover .bg-info, "
                         ".table-hover>tbody>tr.bg-danger:hover, .table-hover>tbody>tr:hover .bg-danger, "
                         ".table-striped>tbody>tr.bg-primary:nth-of-type(2n+1), "),
              std::string::npos);
    EXPECT_NE(cosmo.find(".table-striped>tbody>tr:nth-of-type(2n+1) .bg-danger, .dark-text {\n\t\tcolor: #333;\n\t}\n"),
              std::string::npos);
    // The link list repeats the row list with " a" after each selector and ends in .dark-link
    // instead of .dark-text.
    EXPECT_NE(cosmo.find(".table-striped>tbody>tr:nth-of-type(2n+1) .bg-danger a, .dark-link {\n\t\tcolor: #2780e3;\n\t}\n"),
              std::string::npos);
    // The string runs on through the block's own closing brace, so the navbar rule must also be
    // the last one in the block.
    EXPECT_NE(cosmo.find("\t.navbar-default {\n\t\tbackground-color: #333;\n\t}\n}\n"), std::string::npos);
    // light list with primary only and no pairs; no progress, toggle or navbar rules
    const std::string readable = block("readable");
    // Comparing offsets proves that the rule comes first in the block, not merely somewhere in it.
    // The opening line ".theme-readable {" has 17 characters, so its newline is at index 17 and
    // the rule has to start at 18.
    EXPECT_EQ(readable.find("\t.bg-primary, .bg-primary a, .light-text {\n\t\tcolor: #fff;\n\t}\n"), readable.find('\n') + 1);
    EXPECT_EQ(readable.find(".progress"), std::string::npos);
    EXPECT_EQ(readable.find(".navbar"), std::string::npos);
}

TEST(DynamicCss, DarkThemesAndVariantRules) {
    freshProject();
    const std::string text = dynamicCssText(*db);
    EXPECT_NE(text.find("body:has(.theme-cyborg), body:has(.theme-darkly), body:has(.theme-slate), "
                        "body:has(.theme-superhero) {\n\t.datePicker td:not(.date-picker-highlight) {\n\t\tcolor: #222222;\n"),
              std::string::npos);
    // The order test checks no more than the start of these rules; here one of them is compared
    // with both of its values.
    EXPECT_NE(text.find("body:has(.theme-slate) { --navbar-border-color: #17191b; --tab-content-border-color: #1c1e22; }"),
              std::string::npos);
    // the compact rules only from 768 px; the mobile rules only below
    const size_t compact = text.find("/* compact theme styles, applicable only for non-mobile screens */\n@media (min-width: 768px) {\n");
    const size_t mobile = text.find("/* styles for mobile devices (xs) */\n@media (max-width: 767px) {\n");
    EXPECT_NE(compact, std::string::npos);
    EXPECT_NE(mobile, std::string::npos);
    // the sandstone compact padding reaches a container that carries both classes
    const std::string sandstone = "\t.theme-sandstone.theme-compact .btn { padding: 2.5px 10px; }\n";
    // These two checks work as a pair. If the rule were missing, find would return npos, which is
    // greater than any offset and passes the first check, but then fails the second.
    EXPECT_GT(text.find(sandstone), compact);
    EXPECT_LT(text.find(sandstone), mobile);
    // With a space between the classes the selector would need a compact element nested inside a
    // sandstone one, and would miss an element that carries both.
    EXPECT_EQ(text.find(".theme-sandstone .theme-compact"), std::string::npos);
    // right-to-left spacers are mirrored, left-to-right ones only outside theme-rtl
    EXPECT_NE(text.find(".theme-rtl {\n\tdirection: rtl;\n\n\t/* right spacer in rtl context */\n\t.rspacer-xs { margin-left: 0.1em; }\n"),
              std::string::npos);
    EXPECT_NE(text.find("@media (min-width: 900px) {\n\t.theme-rtl .double-column-layout { float: right; padding: 0 0 0 1em; }\n}\n"),
              std::string::npos);
    EXPECT_NE(text.find("@media not all and (display-mode: standalone) {\n\t.hidden-browser { display: none !important; }\n}\n"),
              std::string::npos);
    // The doubled backslash is C++ spelling; the sheet holds a single one, and the browser
    // resolves the escape.
    EXPECT_NE(text.find(".glyphicon-eur:before { content: \"\\20ac\"; }"), std::string::npos);
}

// Rules follow table order and, within a table, field order. Both tables have a "Title" field, but
// the class joins table and field name, so the widths 6 and 150 land in separate rules. The key,
// the table without fields and the field with a width but no flag must leave no trace.
TEST(DynamicCss, ColumnRulesOfForcedWidthFields) {
    freshProject();
    MyTable& orders = addTable("orders");
    addField(orders, "id", 4, true);
    forced(orders, "Title", 6);
    forced(orders, "site", 200, 2);
    forced(orders, "mail", 120, 3);
    forced(orders, "plain", 90, 1);
    addTable("no_fields");
    MyTable& items = addTable("items");
    forced(items, "Title", 150);
    MyField& notForced = addField(items, "note", 15, false, 40);
    notForced.ColumnWidth = 300;

    const std::string text = dynamicCssText(*db);
    const std::string fixed = dynamicCssFixedText();
    // Has to hold before the rest is compared: the substr below cuts by length alone and would
    // give a meaningless remainder if the column rules were not simply appended to the fixed part.
    ASSERT_EQ(text.rfind(fixed, 0), 0u);
    EXPECT_EQ(text.substr(fixed.size()),
              "th.orders-Title, td.orders-Title {\n"
              "\twhite-space: normal !important;\n\twidth: 6px !important;\n\tmin-width: 6px !important;\n"
              "\toverflow: hidden;\n}\n"
              "th.orders-site, td.orders-site {\n"
              "\twhite-space: normal !important;\n\twidth: 200px !important;\n\tmin-width: 200px !important;\n"
              "\toverflow: hidden;\n\tword-break: break-all;\n}\n"
              "th.orders-mail, td.orders-mail {\n"
              "\twhite-space: normal !important;\n\twidth: 120px !important;\n\tmin-width: 120px !important;\n"
              "\toverflow: hidden;\n\tword-break: break-all;\n}\n"
              "th.orders-plain, td.orders-plain {\n"
              "\twhite-space: normal !important;\n\twidth: 90px !important;\n\tmin-width: 90px !important;\n"
              "\toverflow: hidden;\n}\n"
              "th.items-Title, td.items-Title {\n"
              "\twhite-space: normal !important;\n\twidth: 150px !important;\n\tmin-width: 150px !important;\n"
              "\toverflow: hidden;\n}\n");
    EXPECT_EQ(cssCheck(text), "ok\n");
}

TEST(DynamicCss, ClassNamesAreEscapedForTheSelector) {
    struct Case {
        const char* name;
        const char* escaped;
    };
    // A digit is escaped when it leads the name or follows a leading dash, and stays as it is
    // elsewhere, as in "Order_2-x". Such digits and control characters become a hex code and a
    // space. The space ends the code: "-9a" gives "-\39 a", and without it the "a" would be read
    // as a third hex digit. Other special characters just get a backslash, a lone dash included,
    // while bytes outside ASCII pass through.
    const Case cases[] = {
        {"orders-title", "orders-title"},
        {"Order_2-x", "Order_2-x"},
        {"2nd-x", "\\32 nd-x"},
        {"-9a", "-\\39 a"},
        {"-", "\\-"},
        {"a b", "a\\ b"},
        {"x{}y", "x\\{\\}y"},
        {"a,b.c", "a\\,b\\.c"},
        {"a/*b*/", "a\\/\\*b\\*\\/"},
        {"q\"'\\", "q\\\"\\'\\\\"},
        {"tab\tnl\n", "tab\\9 nl\\a "},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(cssIdentifier(c.name), c.escaped) << c.name;
    // A zero byte cannot go in the table above, whose names are C strings that would end there, so
    // the length is given explicitly. The expected bytes are the UTF-8 form of the replacement
    // character U+FFFD.
    EXPECT_EQ(cssIdentifier(std::string("n\0l", 3)), "n\xEF\xBF\xBDl");

    // hostile names cannot break out of the rule
    freshProject();
    // Unescaped, this table name would close the rule and hide the page body, and the field name
    // below would open a comment that swallows the text after it.
    MyTable& t = addTable("t} body { display: none; } .x");
    forced(t, "f/*", 100);
    const std::string rules = dynamicCssColumnRules(*db);
    // The match runs up to ", td.", which shows that both names together form one escaped class
    // and that the second selector follows directly.
    EXPECT_EQ(rules.rfind("th.t\\}\\ body\\ \\{\\ display\\:\\ none\\;\\ \\}\\ \\.x-f\\/\\*, td.", 0), 0u) << rules;
    // The checker reads a backslash and the character after it as part of a name, so braces count
    // towards nesting when their escape is missing.
    EXPECT_EQ(cssCheck(dynamicCssText(*db)), "ok\n");
}

TEST(DynamicCss, WriterSavesTheTextAtTheOutputRoot) {
    // The file list and the log are shared between tests, so leftovers of an earlier one are
    // cleared before anything is written.
    dravona::testing::resetRunState();
    TempDir out;
    freshProject();
    MyTable& t = addTable("orders");
    forced(t, "title", 120);
    RunContext ctx(*db, out.path, dravona::testing::testGeneration().genFiles, dravona::testing::testGeneration().generationLog);
    ctx.overwriteMode = 1;
    DoDynamicCSS(ctx);
    // The file is read back only after the commit, which completes the run of the writer.
    ctx.commit();
    const std::string written = dravona::testing::readFile(out / "dynamic.css");
    std::string expected;
    // Builds the saved form by putting a carriage return before each line feed. This is exact
    // because the text in memory holds no carriage returns of its own.
    for (char c : dynamicCssText(*db)) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(written, expected);
    // Calling back() on an empty log is undefined, so the test must stop here when nothing was
    // logged.
    ASSERT_FALSE(dravona::testing::testGeneration().generationLog.entries().empty());
    EXPECT_EQ(dravona::testing::testGeneration().generationLog.entries().back().text, "Generating dynamic.css ... Done.");
    // A failing ASSERT above returns before this line, so the reset at the top of the test cannot
    // be dropped in favour of this one.
    dravona::testing::resetRunState();
}

// ---- theme list -------------------------------------------------------------------------------

TEST(ThemeList, DisplayNames) {
    struct Case {
        const char* file;
        const char* name;
    };
    // Dashes and underscores become spaces and the first letter is raised, while the others keep
    // their case: "my-dark_theme.css" gives "My dark theme", and "superHero.css" keeps its inner
    // capital. The ending goes even when doubled, but only in lower case, so "flat.CSS" keeps it.
    // A bare ".css" leaves an empty name.
    const Case cases[] = {
        {"bootstrap.css", "Bootstrap"},     {"my-dark_theme.css", "My dark theme"}, {"Bootstrap_rtl.css", "Bootstrap rtl"},
        {"x.css.css", "X"},                 {".css", ""},                           {"superHero.css", "SuperHero"},
        {"flat.CSS", "Flat.CSS"},
    };
    for (const Case& c : cases) EXPECT_EQ(themeDisplayName(c.file), c.name) << c.file;
}

TEST(ThemeList, ListsTheInstalledThemesWithoutAddOnSheets) {
    TempDir dir;
    for (const char* f : {"bootstrap_compact.css", "bootstrap_RTL.css", "amelia.css", "lumen.css", "rtl.css",
                          "bootstrap-theme.css"})
        writeFile(dir / f, "x");
    // All six files end in .css and are still left out, so a folder holding nothing else counts as
    // having no themes.
    EXPECT_TRUE(listThemeFiles(dir.path).empty());

    // The first six files stay in the folder and must remain excluded. "Bootstrap_rtl.css" is
    // listed although "bootstrap_RTL.css" is not, so letter case matters for the exclusion,
    // whereas "Amber.CSS" shows that it does not matter for the ending.
    for (const char* f : {"yeti.css", "Bootstrap_rtl.css", "cosmo.css", "bootstrap.css", "Amber.CSS", "notes.txt",
                          "preview.png", "x.css.css"})
        writeFile(dir / f, "x");
    // A folder with a fitting name must not be offered as a theme.
    std::filesystem::create_directories(dir / "folder.css");
    // Sorting ignores case. Plain byte order would put "Bootstrap_rtl.css" before "bootstrap.css",
    // as capitals come first there; without case the names differ first at "." and "_", and the
    // dot is the smaller.
    EXPECT_EQ(listThemeFiles(dir.path),
              (std::vector<std::string>{"Amber.CSS", "bootstrap.css", "Bootstrap_rtl.css", "cosmo.css", "x.css.css",
                                        "yeti.css"}));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(listThemeFiles(dir / "missing").empty());
}

TEST(ThemeList, LoadsTheSixteenThemesOfTheInstallation) {
    // loadThemeList takes no path, so the sheets have to lie where this installation keeps them,
    // and the object must stay alive until the list is loaded.
    dravona::testing::FakeInstallation inst;
    const std::string css = inst.dir / "files/resources/initializr/css";
    std::filesystem::create_directories(css);
    // Written in alphabetical order because the loop further down compares by index with the
    // sorted result.
    const std::vector<std::string> themes = {"bootstrap", "cerulean", "cosmo",    "cyborg",   "darkly",    "flatly",
                                             "journal",   "paper",    "readable", "sandstone", "simplex",   "slate",
                                             "spacelab",  "superhero", "united",  "yeti"};
    for (const auto& t : themes) {
        writeFile(css + "/" + t + ".css", "x");
        writeFile(css + "/" + t + "-desktop.png", "x");
    }
    for (const char* f : {"bootstrap-theme.css", "rtl.css", "index.html"}) writeFile(css + "/" + f, "x");
    const auto [themeFiles, themeNames] = loadThemeList();
    // The two lists run in parallel, one name per file. Their sizes are asserted first because the
    // loop and the fixed indexes below would otherwise read past the end.
    ASSERT_EQ(themeFiles.size(), 16u);
    ASSERT_EQ(themeNames.size(), 16u);
    for (size_t i = 0; i < themes.size(); ++i) {
        EXPECT_EQ(themeFiles[i], themes[i] + ".css");
        EXPECT_EQ(themeNames[i], themeDisplayName(themeFiles[i]));
    }
    // The loop derives its expected names from themeDisplayName, so these two literals tie the
    // result to real names.
    EXPECT_EQ(themeNames[0], "Bootstrap");
    EXPECT_EQ(themeNames[13], "Superhero");
}

// Finds the generator by name and pins its direct neighbours, so inserting another entry beside it
// also fails here. The writer is not called; the test just makes sure that the entry has something
// to run.
TEST(DynamicCss, RunCallsTheWriterAfterTheLookupEndpoint) {
    const auto& table = generatorTable();
    // The table size stands for "not found", and the assertion after the loop turns it into a
    // failure.
    size_t at = table.size();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].name == "DoDynamicCSS") at = i;
    ASSERT_LT(at, table.size());
    // The index is unsigned: at 0 the step back to the previous entry would wrap around. The next
    // assertion guards the entry after it in the same way.
    ASSERT_GT(at, 0u);
    ASSERT_LT(at + 1, table.size());
    EXPECT_TRUE(static_cast<bool>(table[at].run));
    EXPECT_EQ(table[at - 1].name, "DoAjaxCombo");
    EXPECT_EQ(table[at + 1].name, "doUpdateDB");
}
