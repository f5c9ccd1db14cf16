// The settings page, the test-mail endpoint and the plugin installer are fixed texts. What is worth
// a table here: the stand-in of a stored secret that two of them share, and the installer's checks
// of archive entry names and download addresses, run in PHP as generated.

#include <string>
#include <utility>
#include <vector>

#include "generators/admin/AdminSettings.h"
#include "tests/unit/support/UnitTest.h"

namespace {

// The text of the generated PHP function `name`, from its "function" line to its closing brace.
std::string phpFunction(const std::string& text, const std::string& name) {
    // The tab before "function" and the parenthesis after the name are part of the search, so only
    // a declaration one tab deep matches, and a longer name that begins with `name` does not.
    const auto start = text.find("\tfunction " + name + "(");
    // An absent function gives an empty string, not a failure here; the callers notice it later,
    // when PHP ends with an error or the text they look for is not in the result.
    if (start == std::string::npos) return {};
    // The closing brace is the first one alone on a line with exactly one tab, so the braces of
    // nested, deeper indented blocks are passed over.
    const auto end = text.find("\n\t}\n", start);
    if (end == std::string::npos) return {};
    // `end` is at the newline before the brace; the four characters added are that newline, the
    // tab, the brace and the final newline, so a caller can append more PHP directly.
    return text.substr(start, end + 4 - start);
}

TEST(AdminSettingsPages, SettingsPageAndTestMailShareTheStandInOfAStoredSecret) {
    // The PHP line is built from the C++ constant, so a page that defines another value fails, and
    // both pages are held to the same one.
    const std::string literal = std::string("define('SETTINGS_SECRET_KEPT', '") + dravona::kSettingsSecretKept + "');";
    EXPECT_NE(dravona::pageSettingsText().find(literal), std::string::npos);
    EXPECT_NE(dravona::ajaxSendTestEmailText().find(literal), std::string::npos);
}

TEST(AdminSettingsPages, GeneratedFilesPassPhpLint) {
    // The temporary vector lives until the loop ends, so the references bound to its pairs stay
    // valid.
    for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"pageSettings.php", dravona::pageSettingsText()},
             {"ajax-send-test-email.php", dravona::ajaxSendTestEmailText()},
             {"pageInstallPlugin.php", dravona::pageInstallPluginText()}}) {
        EXPECT_EQ(lintText(name, text), "") << name;
    }
}

TEST(PluginInstaller, ArchiveEntriesOnlyInsideThePluginFolder) {
    // The folder's own entry is allowed, and so is a name with a leading dot. Refusal comes from a
    // wrong prefix, an empty, "." or ".." segment, or a backslash anywhere.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"plugins/shop/plugin-info.json", true},
        {"plugins/shop/", true},
        {"plugins/shop/app/views/list.php", true},
        {"plugins/shop/.htaccess", true},
        {"plugins/shop..x/a.php", false},      // not the plugin's folder
        {"plugins/shopping/a.php", false},
        {"plugins/other/a.php", false},
        {"plugins/", false},
        {"config.php", false},
        {"admin/incCommon.php", false},
        {"../escaped.php", false},
        {"plugins/shop/../../config.php", false},
        {"plugins/shop/./a.php", false},
        {"plugins/shop//a.php", false},
        {"/etc/passwd", false},
        {"/plugins/shop/a.php", false},
        {"C:/plugins/shop/a.php", false},
        {"plugins\\shop\\a.php", false},
        {"plugins/shop/..\\..\\config.php", false},
        {"plugins/shop/..", false},
        {"", false},
    };
    // The names reach PHP as JSON on standard input, not as PHP source, so nothing in them needs
    // quoting for PHP.
    std::string body = "$names = json_decode(stream_get_contents(STDIN), true);\n";
    std::string list = "[";
    for (const auto& [name, allowed] : cases) {
        std::string json = "\"";
        // Only the backslash is escaped, which is enough while no name in the table holds a quote
        // or a control character: plugins\shop\a.php becomes plugins\\shop\\a.php.
        for (char c : name) json += c == '\\' ? std::string("\\\\") : std::string(1, c);
        list += json + "\",";
    }
    // Each element left a comma behind, and the last one becomes the closing bracket. This needs
    // at least one case; with none it would overwrite the opening bracket.
    list.back() = ']';
    TempDir dir;
    writeFile(dir.path + "/names.json", list);
    // One digit is printed for each name, in table order, so the character at position i is the
    // verdict on cases[i].
    body += "foreach($names as $n) echo unzipEntryAllowed($n, 'plugins/shop/') ? '1' : '0';\n";
    std::string script = "<?php\n" + phpFunction(dravona::pageInstallPluginText(), "unzipEntryAllowed") + body;
    writeFile(dir.path + "/check.php", script);
    const auto r = runCommand("php " + shellQuote(dir.path + "/check.php") + " < " + shellQuote(dir.path + "/names.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    // This stops the test before the loop indexes the output, and it also catches a PHP warning,
    // whose text would shift the digits.
    ASSERT_EQ(r.output.size(), cases.size()) << r.output;
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(r.output[i] == '1', cases[i].second) << "entry name: " << cases[i].first;
}

TEST(PluginInstaller, DownloadsOnlyFromTheStoreOverHttps) {
    struct Case {
        const char* store;
        const char* url;
        bool allowed;
    };
    // Host names compare without regard to case, but user info, another port or a longer host is
    // refused. Plain http passes only for a store on this machine: the last row has equal hosts
    // and still fails.
    const std::vector<Case> cases = {
        {"https://store.example", "https://store.example/files/a.zip", true},
        {"https://store.example", "https://STORE.example/files/a.zip", true},
        {"https://store.example", "http://store.example/files/a.zip", false},       // not https
        {"https://store.example", "https://store.example@evil.example/a.zip", false},  // another host
        {"https://store.example", "https://user:pw@store.example/a.zip", false},
        {"https://store.example", "https://store.example.evil.example/a.zip", false},
        {"https://store.example", "https://store.example:8443/a.zip", false},       // another port
        {"https://store.example", "ftp://store.example/a.zip", false},
        {"https://store.example", "file:///etc/passwd", false},
        {"https://store.example", "https://store.examplea.zip", false},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/files/a.zip", true},       // this machine
        {"http://localhost:8080", "http://localhost:8080/a.zip", true},
        {"http://127.0.0.1:8080", "http://127.0.0.1:9090/a.zip", false},
        {"http://store.example", "http://store.example/a.zip", false},
    };
    // one PHP run for the whole table: the store's address is read at each call
    std::string body = "$cases = json_decode(stream_get_contents(STDIN), true);\n"
                       "foreach($cases as [$store, $url]) { $GLOBALS['store'] = $store; echo pluginStoreAddress($url) ? '1' : '0'; }\n";
    std::string list = "[";
    // The values go in unescaped, so a new row must not hold a quote or a backslash; slashes are
    // valid in JSON as they are.
    for (const auto& c : cases) list += std::string("[\"") + c.store + "\", \"" + c.url + "\"],";
    list.back() = ']';
    // the function reads the constant PLUGINS_STORE_SITE; here it reads the case's store instead
    std::string code = phpFunction(dravona::pageInstallPluginText(), "pluginStoreAddress");
    // Without this stop, a missing call would make find() return npos and the replace below throw.
    ASSERT_NE(code.find("parse_url(PLUGINS_STORE_SITE)"), std::string::npos);
    // 29 is the length of "parse_url(PLUGINS_STORE_SITE)": 10 for "parse_url(", 18 for the
    // constant and 1 for the parenthesis. The new text goes through $GLOBALS because a plain
    // $store would not be visible inside the function.
    code.replace(code.find("parse_url(PLUGINS_STORE_SITE)"), 29, "parse_url($GLOBALS['store'])");
    TempDir dir;
    writeFile(dir.path + "/cases.json", list);
    writeFile(dir.path + "/check.php", "<?php\n" + code + body);
    const auto r = runCommand("php " + shellQuote(dir.path + "/check.php") + " < " + shellQuote(dir.path + "/cases.json"));
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_EQ(r.output.size(), cases.size()) << r.output;
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(r.output[i] == '1', cases[i].allowed) << cases[i].store << " " << cases[i].url;
}

}  // namespace
