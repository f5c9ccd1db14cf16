// The escaping module, read back by the real readers: one table of hostile texts, each put into
// every place the module serves, and the place's own reader asked what it holds. PHP literals run
// in `php`, script and JSON literals in `node`, the inline-script, HTML and CSS forms in a page
// that headless Chromium loads, and the SQL forms on the throwaway MariaDB server. Every program
// text passes the file writer's line-end conversion first, as a generated file does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Escape.h"
#include "project/FileWriter.h"
#include "support/Shell.h"
#include "tests/unit/support/Hex.h"
#include "tests/unit/support/TestDb.h"

namespace fs = std::filesystem;
using namespace dravona;
using dravona::test::TestDb;
using dravona::testing::runCommand;
using dravona::testing::shellQuote;

namespace {

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Hostile {
    std::string name;
    std::string value;
    // What a reader gets back when it is not the value itself (invalid UTF-8).
    std::optional<std::string> readBack = std::nullopt;
    // False where MariaDB takes no column of this name: empty, NUL or other control characters,
    // a character outside the basic plane, a blank at the end.
    bool sqlName = true;
};

const std::vector<Hostile>& hostiles() {
    static const std::vector<Hostile> all = {
        {"single quote", "it's"},
        {"double quote", "say \"hi\""},
        {"backslash", "C:\\temp\\new"},
        {"dollar variable", "$x costs $"},
        {"interpolation", "{$_GET[x]} and ${x}"},
        {"script end", "</script><script>alert(1)</script>"},
        {"php end", "?> <?php echo 1; ?>"},
        {"cdata end", "]]>"},
        {"comment open", "<!-- x"},
        {"comment close", "x -->"},
        {"cr lf", "line one\r\nline two"},
        {"lone lf", "a\nb"},
        {"lone cr", "a\rb"},
        {"tabs", "\tcol\tcol\t", std::nullopt, false},
        {"nul", std::string("a\0b", 3), std::nullopt, false},
        {"non-bmp", "smile \xF0\x9F\x98\x80!", std::nullopt, false},
        {"trailing backslash", "ends with\\"},
        {"empty", "", std::nullopt, false},
        {"backtick", "a`b``c"},
        {"sql comment marks", "*/ DROP /*"},
        {"line separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9"},
        {"entities", "&amp; &#39; &lt;"},
        {"control characters", "\x01\x1A\x1B\x7F", std::nullopt, false},
        {"leading digit", "1st"},
        {"dash digit", "-2x"},
        {"lone dash", "-"},
        {"accents", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"like characters", "100%_done"},
        {"blanks around", " padded ", std::nullopt, false},
        {"invalid utf-8", "a\xFF" "b\xC3", "a" + kReplacement + "b" + kReplacement},
        {"slot braces", "{{TABLE}}"},
    };
    return all;
}

std::string readBackOf(const Hostile& h) { return h.readBack ? *h.readBack : h.value; }

// HTML and CSS cannot carry NUL; both read it as U+FFFD.
std::string withoutNul(std::string s) {
    for (std::size_t at; (at = s.find('\0')) != std::string::npos;) s.replace(at, 1, kReplacement);
    return s;
}

std::string hex(const std::string& s) { return dravona::test::hexOf(s); }

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "dravona-escape-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Written as a generated file is: "\n" becomes CR LF.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << toCrLf(text);
        return file(name);
    }

private:
    fs::path path_;
};

// "kind index hex" lines of a reader's answer, as kind -> index -> hex.
std::map<std::string, std::map<std::size_t, std::string>> readBackLines(const std::string& output) {
    std::map<std::string, std::map<std::size_t, std::string>> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind, value;
        std::size_t index = 0;
        if (fields >> kind >> index) {
            fields >> value;
            out[kind][index] = value;
        }
    }
    return out;
}

}  // namespace

TEST(Escape, WorkedExamples) {
    EXPECT_EQ(phpSingleQuoted("it's C:\\temp\\"), "'it\\'s C:\\\\temp\\\\'");
    EXPECT_EQ(phpSingleQuoted(""), "''");
    EXPECT_EQ(phpSingleQuoted("$x {$y}"), "'$x {$y}'");
    EXPECT_EQ(phpSingleQuoted("one\r\ntwo\n"), "('one' . \"\\r\\n\" . 'two' . \"\\n\")");
    EXPECT_EQ(phpSingleQuoted(std::string("\0", 1) + "7"), "(\"\\x00\" . '7')");
    EXPECT_EQ(phpDoubleQuoted("a\"$b\\\n"), "\"a\\\"\\$b\\\\\\n\"");
    EXPECT_EQ(jsString("a\xE2\x80\xA8" "b\tc&</x>'\""), "'a\\u2028b\\tc\\u0026\\u003C/x\\u003E\\'\\\"'");
    EXPECT_EQ(jsonString("<a href='x'>\xC3\xA9\xF0\x9F\x98\x80</a>"),
              "\"\\u003Ca href=\\u0027x\\u0027\\u003E\\u00e9\\ud83d\\ude00\\u003C\\/a\\u003E\"");
    EXPECT_EQ(htmlText("a < b && c > d\r\n"), "a &lt; b &amp;&amp; c &gt; d&#13;\n");
    EXPECT_EQ(htmlAttribute("\"x\" & 'y'\t"), "\"&quot;x&quot; &amp; &#39;y&#39;&#9;\"");
    EXPECT_EQ(cssIdentifier("2nd a.b"), "\\32 nd\\ a\\.b");
    EXPECT_EQ(sqlIdentifier("a`b"), "`a``b`");
    EXPECT_EQ(sqlString(std::string("it's \\ \0\r\n\x1A", 11)), "'it\\'s \\\\ \\0\\r\\n\\Z'");
    EXPECT_EQ(sqlComment("a */ b /* c"), "/* a  b  c */");
    EXPECT_EQ(sqlComment("**//"), "/*  */");  // taking one pair out may join another
    EXPECT_THROW(sqlIdentifier(""), std::invalid_argument);
    EXPECT_THROW(sqlIdentifier(std::string("a\0b", 3)), std::invalid_argument);
}

// Captions carry their non-ASCII characters as references: those reach the page as the character,
// while every other "&", markup and quotes are escaped as in the plain forms.
TEST(Escape, HtmlWithReferencesKeepsOnlyCompleteReferences) {
    struct Case {
        const char* text;
        const char* html;
    };
    const Case cases[] = {
        {"Caf&#233;", "Caf&#233;"},
        {"Caf&#xE9; &#XE9;", "Caf&#xE9; &#XE9;"},
        {"Fish &amp; Chips", "Fish &amp; Chips"},
        {"Fish & Chips", "Fish &amp; Chips"},
        {"&#;", "&amp;#;"},                  // no digits
        {"&#x;", "&amp;#x;"},                // no hex digits
        {"&#12a;", "&amp;#12a;"},            // a letter among decimal digits
        {"&amp", "&amp;amp"},                // not closed
        {"&a b;", "&amp;a b;"},              // a blank inside the name
        {"&;", "&amp;;"},                    // no name
        {"a&#233;<b>&", "a&#233;&lt;b&gt;&amp;"},
        {"&lt;script&gt;", "&lt;script&gt;"},  // stays a reference, so never markup
        {"line\r", "line&#13;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(htmlTextWithReferences(c.text), c.html) << c.text;
        EXPECT_EQ(htmlAttributeWithReferences(c.text), c.html) << c.text;
    }
    EXPECT_EQ(htmlAttributeWithReferences("\"Caf&#233;\" & 'x'\n"), "&quot;Caf&#233;&quot; &amp; &#39;x&#39;&#10;");
    // the plain forms keep nothing
    EXPECT_EQ(htmlText("Caf&#233;"), "Caf&amp;#233;");
    EXPECT_EQ(htmlAttribute("Caf&#233;"), "\"Caf&amp;#233;\"");
    const std::string r = kReplacement;
    EXPECT_EQ(htmlTextWithReferences("\x80&#233;"), r + "&#233;");
}

TEST(Escape, HtmlInPhpPageOpensNoPhpCode) {
    const std::pair<const char*, const char*> cases[] = {
        {"<b>bold</b> & <i>x</i>", "<b>bold</b> & <i>x</i>"},  // the owner's markup stays
        {"<?php system($_GET['c']); ?>", "&lt;?php system($_GET['c']); ?>"},
        {"<?= $x ?><?<??", "&lt;?= $x ?>&lt;?&lt;??"},
        {"a <", "a <"},
        {"", ""},
    };
    for (const auto& [html, expected] : cases) EXPECT_EQ(htmlInPhpPage(html), expected) << html;
}

TEST(Escape, InvalidUtf8BecomesOneReplacementPerByte) {
    // A stray continuation byte, an overlong form, an encoded surrogate, a cut-off sequence.
    const std::string bad = "\x80|\xC0\xAF|\xED\xA0\x80|\xE2\x82";
    const std::string r = kReplacement;
    EXPECT_EQ(htmlText(bad), r + "|" + r + r + "|" + r + r + r + "|" + r + r);
    EXPECT_EQ(phpSingleQuoted("ok\xF0\x9F\x98\x80"), "'ok\xF0\x9F\x98\x80'");
}

// PHP reads both literal forms back to the text, also after the file writer's line ends, and
// jsonString writes what PHP's json_encode writes with the JSON_HEX_* flags.
TEST(Escape, PhpLiteralsReadBack) {
    TempDir dir;
    std::string single, dbl, inputs;
    for (std::size_t i = 0; i < hostiles().size(); ++i) {
        const std::string& v = hostiles()[i].value;
        single += "\t" + std::to_string(i) + " => " + phpSingleQuoted(v) + ",\n";
        dbl += "\t" + std::to_string(i) + " => " + phpDoubleQuoted(v) + ",\n";
        inputs += "\t" + std::to_string(i) + " => '" + hex(v) + "',\n";
    }
    const std::string program =
        "<?php\n$single = [\n" + single + "];\n$double = [\n" + dbl + "];\n$inputs = [\n" + inputs + "];\n"
        "foreach (['single' => $single, 'double' => $double] as $kind => $list)\n"
        "\tforeach ($list as $i => $v) echo $kind, ' ', $i, ' ', bin2hex($v), \"\\n\";\n"
        "$flags = JSON_HEX_TAG | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_HEX_AMP | JSON_INVALID_UTF8_SUBSTITUTE;\n"
        "foreach ($inputs as $i => $h) echo 'json ', $i, ' ', bin2hex(json_encode(hex2bin($h), $flags)), \"\\n\";\n";
    const std::string file = dir.write("literals.php", program);
    const auto lint = runCommand("php -l " + shellQuote(file));
    ASSERT_EQ(lint.status, 0) << lint.output;
    const auto run = runCommand("php -d display_errors=stderr " + shellQuote(file));
    ASSERT_EQ(run.status, 0) << run.output;
    auto got = readBackLines(run.output);
    for (std::size_t i = 0; i < hostiles().size(); ++i) {
        const Hostile& h = hostiles()[i];
        EXPECT_EQ(got["single"][i], hex(readBackOf(h))) << h.name << ": " << phpSingleQuoted(h.value);
        EXPECT_EQ(got["double"][i], hex(readBackOf(h))) << h.name << ": " << phpDoubleQuoted(h.value);
        EXPECT_EQ(got["json"][i], hex(jsonString(h.value))) << h.name << ": " << jsonString(h.value);
    }
}

// Node reads the script and JSON literals back; every JSON literal is also strict JSON.
TEST(Escape, ScriptAndJsonLiteralsReadBackInNode) {
    TempDir dir;
    std::string js, json, jsonLines;
    for (const Hostile& h : hostiles()) {
        js += "\t" + jsString(h.value) + ",\n";
        json += "\t" + jsonString(h.value) + ",\n";
        jsonLines += jsonString(h.value) + "\n";
    }
    const std::string lines = dir.write("lines.txt", jsonLines);
    const std::string program =
        "const fs = require('fs');\n"
        "const hex = (s) => Buffer.from(s, 'utf8').toString('hex');\n"
        "const js = [\n" + js + "];\nconst json = [\n" + json + "];\n"
        "js.forEach((v, i) => console.log('js', i, hex(v)));\n"
        "json.forEach((v, i) => console.log('json', i, hex(v)));\n"
        "fs.readFileSync(" + jsString(lines) + ", 'utf8').split('\\r\\n').filter((l) => l.length)\n"
        "\t.forEach((l, i) => console.log('parsed', i, hex(JSON.parse(l))));\n";
    const auto run = runCommand("node " + shellQuote(dir.write("literals.js", program)));
    ASSERT_EQ(run.status, 0) << run.output;
    auto got = readBackLines(run.output);
    for (std::size_t i = 0; i < hostiles().size(); ++i) {
        const Hostile& h = hostiles()[i];
        EXPECT_EQ(got["js"][i], hex(readBackOf(h))) << h.name << ": " << jsString(h.value);
        EXPECT_EQ(got["json"][i], hex(readBackOf(h))) << h.name << ": " << jsonString(h.value);
        EXPECT_EQ(got["parsed"][i], hex(readBackOf(h))) << h.name << ": " << jsonString(h.value);
    }
}

// One page in headless Chromium: each script literal in an inline <script> of its own (a literal
// that ended its element early would leave its marker unset), each text as HTML text and as a
// title attribute, each text as the id of an element that its CSS identifier selects.
TEST(Escape, InlineScriptsHtmlAndCssReadBackInChromium) {
    TempDir dir;
    std::string body, selectors;
    for (std::size_t i = 0; i < hostiles().size(); ++i) {
        const Hostile& h = hostiles()[i];
        const std::string n = std::to_string(i);
        body += "<script>S[" + n + "] = " + jsString(h.value) + "; M[" + n + "] = 1;</script>\n";
        body += "<script>J[" + n + "] = " + jsonString(h.value) + "; N[" + n + "] = 1;</script>\n";
        body += "<p id=\"t" + n + "\">" + htmlText(h.value) + "</p>\n";
        body += "<p id=\"a" + n + "\" title=" + htmlAttribute(h.value) + "></p>\n";
        if (!h.value.empty()) {
            body += "<p id=" + htmlAttribute(h.value) + " data-case=\"" + n + "\"></p>\n";
            selectors += n + " " + hex("#" + cssIdentifier(h.value)) + "\n";
        }
    }
    const std::string page = dir.write(
        "page.html", "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>t</title>\n"
                     "<script>var S = [], J = [], M = [], N = [];</script></head>\n<body>\n" + body + "</body></html>\n");
    std::ofstream(dir.file("selectors.txt")) << selectors;
    const auto run = runCommand("NODE_PATH=" + shellQuote(std::string(DRAVONA_SOURCE_DIR) + "/node_modules") + " node " +
                                shellQuote(std::string(DRAVONA_FIXTURES) + "/escape/read-page.mjs") + " " +
                                shellQuote(page) + " " + shellQuote(dir.file("selectors.txt")));
    ASSERT_EQ(run.status, 0) << run.output;
    auto got = readBackLines(run.output);
    EXPECT_TRUE(got["pageerror"].empty()) << run.output;
    for (std::size_t i = 0; i < hostiles().size(); ++i) {
        const Hostile& h = hostiles()[i];
        const std::string back = readBackOf(h);
        EXPECT_EQ(got["script"][i], hex(back)) << h.name << ": " << jsString(h.value);
        EXPECT_EQ(got["scriptdone"][i], "1") << h.name << " ended its script early";
        EXPECT_EQ(got["json"][i], hex(back)) << h.name << ": " << jsonString(h.value);
        EXPECT_EQ(got["jsondone"][i], "1") << h.name << " ended its script early";
        EXPECT_EQ(got["text"][i], hex(withoutNul(back))) << h.name << ": " << htmlText(h.value);
        EXPECT_EQ(got["attribute"][i], hex(withoutNul(back))) << h.name << ": " << htmlAttribute(h.value);
        if (!h.value.empty()) EXPECT_EQ(got["css"][i], "found") << h.name << ": " << cssIdentifier(h.value);
    }
}

// MariaDB reads string literals and quoted names back, and a comment never lets its text out.
TEST(Escape, SqlFormsReadBackOnMariaDB) {
    ASSERT_TRUE(TestDb::available()) << "needs the test database: run under tests/support/with-mariadb";
    TestDb testDb;
    std::string strings, names, comments;
    std::vector<std::size_t> named;
    for (std::size_t i = 0; i < hostiles().size(); ++i) {
        const Hostile& h = hostiles()[i];
        strings += (strings.empty() ? "SELECT " : " UNION ALL SELECT ") + std::to_string(i) + ", HEX(" +
                   sqlString(h.value) + ")";
        comments += "SELECT 'a' " + sqlComment(h.value) + ", 'b';\n";
        if (h.sqlName) {
            names += (names.empty() ? "" : ", ") + std::string("1 AS ") + sqlIdentifier(h.value);
            named.push_back(i);
        }
    }
    const auto rows = testDb.query(strings, true);
    ASSERT_EQ(rows.size(), hostiles().size());
    for (std::size_t i = 0; i < hostiles().size(); ++i)
        EXPECT_EQ(lower(rows[i]), std::to_string(i) + "\t" + hex(readBackOf(hostiles()[i])))
            << hostiles()[i].name << ": " << sqlString(hostiles()[i].value);

    const auto columns = testDb.query("CREATE TABLE names AS SELECT " + names +
                                      "; SELECT HEX(COLUMN_NAME) FROM information_schema.COLUMNS WHERE "
                                      "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'names' ORDER BY ORDINAL_POSITION",
                                      true);
    ASSERT_EQ(columns.size(), named.size());
    for (std::size_t k = 0; k < named.size(); ++k) {
        const Hostile& h = hostiles()[named[k]];
        EXPECT_EQ(lower(columns[k]), hex(readBackOf(h))) << h.name << ": " << sqlIdentifier(h.value);
    }

    const auto commented = testDb.query(comments, true);
    EXPECT_EQ(commented, std::vector<std::string>(hostiles().size(), "a\tb"));
}
