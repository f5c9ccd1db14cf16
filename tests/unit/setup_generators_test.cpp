// Texts of db.php, settings-manager.php, definitions.php and setup.php.

#include <array>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "generators/server/DoDB.h"
#include "generators/server/DoDefinitions.h"
#include "generators/server/DoOnePageSetup.h"
#include "generators/server/DoSettingsManager.h"
#include "tests/unit/support/UnitTest.h"

namespace {

std::string runPhp(const std::string& args, int* status) {
    std::string out;
    FILE* pipe = popen(("php " + args + " 2>&1").c_str(), "r");
    std::array<char, 4096> buf{};
    while (pipe && std::fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    const int rc = pipe ? pclose(pipe) : -1;
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

void expectLints(const std::string& name, const std::string& text) {
    TempDir dir;
    writeFile(dir / name, text);
    int status = 0;
    const std::string out = runPhp("-l '" + (dir / name) + "'", &status);
    EXPECT_EQ(status, 0) << name << ": " << out;
}

// Value of a constant as definitions.php defines it, read by PHP.
std::string constantOf(const std::string& text, const std::string& name) {
    TempDir dir;
    writeFile(dir / "definitions.php", text);
    int status = 0;
    return runPhp("-r 'include \"" + (dir / "definitions.php") + "\"; var_export(" + name + ");'", &status);
}

}  // namespace

TEST(SetupGenerators, EveryTextPassesPhpLint) {
    expectLints("db.php", dbText(false));
    expectLints("db.php", dbText(true));
    expectLints("setup.php", onePageSetupText());
    SettingsManagerOptions o{true, "%m/%d/%Y", "n/j/Y", "m/d/Y, h:i a"};
    expectLints("settings-manager.php", settingsManagerText(o));
    o.trimInput = false;
    o.phpDateFormat = "it's \\";
    expectLints("settings-manager.php", settingsManagerText(o));
    expectLints("definitions.php", definitionsText(DefinitionsInput{}));
}

// db.php speaks mysqli only: PHP 8 has no mysql_* functions to fall back on.
TEST(SetupGenerators, CharacterSetLinesFollowTheProjectOption) {
    const std::string with = dbText(false), without = dbText(true);
    EXPECT_NE(with.find("mysqli_set_charset($link, mysql_charset);"), std::string::npos);
    EXPECT_EQ(without.find("mysqli_set_charset"), std::string::npos);
    const std::regex oldApi(R"(\bmysql_[a-z_]+\(|DATABASE)");
    for (const std::string* text : {&with, &without}) EXPECT_FALSE(std::regex_search(*text, oldApi));
}

TEST(SetupGenerators, TrimmingBlockFollowsTheProgramSetting) {
    SettingsManagerOptions o{true, "%Y-%m-%d", "Y-n-j", "Y-m-d, h:i a"};
    EXPECT_NE(settingsManagerText(o).find("trim_request_values($_POST)"), std::string::npos);
    o.trimInput = false;
    EXPECT_EQ(settingsManagerText(o).find("array_trim"), std::string::npos);
    EXPECT_NE(settingsManagerText(o).find("'MySQLDateFormat' => '%Y-%m-%d'"), std::string::npos);
}

TEST(SetupGenerators, DefinitionsOfANewProject) {
    DefinitionsInput in;
    in.appVersion = "0.1";
    const std::string text = definitionsText(in);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"SESSION_NAME", "'New_app'"}, {"APP_TITLE", "'New App'"}, {"MULTIPLE_SUPER_ADMINS", "false"},
        {"mysql_charset", "'utf8mb4'"}, {"TIMEZONE", "'America/New_York'"}, {"datalist_db_encoding", "'UTF-8'"},
        {"datalist_max_records_multi_selection", "1000"}, {"datalist_max_page_lump", "50"},
        {"datalist_max_records_dv_print", "100"}, {"datalist_date_format", "'mdY'"},
        {"datalist_date_separator", "'/'"}, {"DEFAULT_THEME", "'paper'"}, {"HOMEPAGE_TABLES_PER_ROW", "4"},
        {"HOMEPAGE_PANEL_HEIGHT", "100"}, {"DEFAULT_NAV_MENU", "'vertical'"}, {"DEFAULT_LANGUAGE", "'en'"},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(constantOf(text, name), value) << name;
}

TEST(SetupGenerators, DefinitionsEscapeProjectTextsAndFallBackOnBadValues) {
    struct Case {
        const char* what;
        void (*change)(DefinitionsInput&);
        const char* constant;
        const char* value;
        bool noted;
    };
    const std::vector<Case> cases = {
        {"quote in the name", [](DefinitionsInput& i) { i.dbName = "it's_app\\"; }, "APP_TITLE", "'It\\'s App\\\\'", false},
        {"unknown time zone", [](DefinitionsInput& i) { i.timeZone = "Mars/Olympus'); echo('x"; }, "TIMEZONE", "'America/New_York'", true},
        {"known time zone", [](DefinitionsInput& i) { i.timeZone = "Europe/Berlin"; }, "TIMEZONE", "'Europe/Berlin'", false},
        {"page lump of 10", [](DefinitionsInput& i) { i.maxPagesInPageNavDropDown = "10"; }, "datalist_max_page_lump", "3", false},
        {"page lump of 100", [](DefinitionsInput& i) { i.maxPagesInPageNavDropDown = "100"; }, "datalist_max_page_lump", "33", false},
        {"page lump no number", [](DefinitionsInput& i) { i.maxPagesInPageNavDropDown = "lots"; }, "datalist_max_page_lump", "50", true},
        {"multi selection half", [](DefinitionsInput& i) { i.maxRecordsForMultiSelection = "2.5"; }, "datalist_max_records_multi_selection", "2", false},
        {"multi selection too big", [](DefinitionsInput& i) { i.maxRecordsForMultiSelection = "40000"; }, "datalist_max_records_multi_selection", "1000", true},
        {"dv print code", [](DefinitionsInput& i) { i.maxRecordsForDVPrint = "1); system('id'"; }, "datalist_max_records_dv_print", "100", true},
        {"short theme file", [](DefinitionsInput& i) { i.themeFile = ".css"; }, "DEFAULT_THEME", "'paper'", true},
        {"language with a path", [](DefinitionsInput& i) { i.defaultLanguage = "../x"; }, "DEFAULT_LANGUAGE", "'en'", true},
        {"nav menu quote", [](DefinitionsInput& i) { i.defaultNavMenu = "a'b"; }, "DEFAULT_NAV_MENU", "'a\\'b'", false},
        {"blank separator", [](DefinitionsInput& i) { i.dateSeparator = 2; }, "datalist_date_separator", "' '", false},
    };
    for (const Case& c : cases) {
        DefinitionsInput in;
        c.change(in);
        std::vector<std::string> notes;
        const std::string text = definitionsText(in, &notes);
        expectLints("definitions.php", text);
        EXPECT_EQ(constantOf(text, c.constant), c.value) << c.what;
        EXPECT_EQ(!notes.empty(), c.noted) << c.what;
    }
}
