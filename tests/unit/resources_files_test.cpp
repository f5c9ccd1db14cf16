// The installation folder after set-up: every file that generated pages load by name is there, the
// theme sheets are told apart from the add-on sheets by size, pictures have the sizes their pages
// assume, and the add-on lists read as the designer expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/unit/support/TestDb.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFiles = fs::path(DRAVONA_INSTALLATION) / "files";
const fs::path kAddOns = fs::path(DRAVONA_INSTALLATION) / "add-ons";

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Width and height from a PNG header; {0, 0} when the file is no PNG.
std::pair<unsigned, unsigned> pngSize(const fs::path& p) {
    const std::string d = readAll(p);
    if (d.size() < 24 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || d.compare(12, 4, "IHDR") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        unsigned v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(d[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

const std::array<const char*, 16> kThemes = {"bootstrap", "cerulean", "cosmo", "cyborg", "darkly", "flatly",
    "journal", "paper", "readable", "sandstone", "simplex", "slate", "spacelab", "superhero", "united", "yeti"};
constexpr std::uintmax_t kThemeMinimum = 100 * 1024;

}  // namespace

TEST(ResourceFiles, EveryFileLoadedByNameExists) {
    const auto list = lines(readAll(fs::path(DRAVONA_FIXTURES) / "resources" / "loaded-files.txt"));
    ASSERT_GT(list.size(), 100u);
    std::vector<std::string> missing;
    for (const auto& rel : list) {
        if (rel.empty()) continue;
        const fs::path p = kFiles / rel;
        if (!fs::is_regular_file(p) || fs::file_size(p) == 0) missing.push_back(rel);
    }
    EXPECT_TRUE(missing.empty()) << "missing or empty (run scripts/setup): " << [&] {
        std::string s;
        for (const auto& m : missing) s += "\n  " + m;
        return s;
    }();
}

// Pages load the jQuery build whose name sorts last among the names that match this pattern; the
// plug-ins beside it must not match, or a page would load a plug-in in place of jQuery.
TEST(ResourceFiles, NewestJqueryBuildIsTheLibrary) {
    const std::regex pattern(R"(^jquery[-0-9\.]*\.min\.js$)", std::regex::icase);
    std::vector<std::string> matches;
    for (const auto& e : fs::directory_iterator(kFiles / "resources/jquery/js"))
        if (std::regex_match(e.path().filename().string(), pattern)) matches.push_back(e.path().filename().string());
    ASSERT_FALSE(matches.empty()) << "no jQuery build in resources/jquery/js";
    std::sort(matches.begin(), matches.end(), std::greater<>());
    const std::string chosen = readAll(kFiles / "resources/jquery/js" / matches.front());
    EXPECT_NE(chosen.find("jQuery v3."), std::string::npos) << matches.front() << " is not jQuery 3";
    for (const char* plugin : {"jquery.ajax.min.js", "jquery.mark.min.js"})
        EXPECT_FALSE(std::regex_match(std::string(plugin), pattern)) << plugin;
}

// The theme list counts a sheet of the theme folder as a theme from 100 KiB on.
TEST(ResourceFiles, ThemeSheetsAreTellableBySize) {
    const fs::path css = kFiles / "resources/initializr/css";
    for (const char* theme : kThemes) {
        const fs::path p = css / (std::string(theme) + ".css");
        ASSERT_TRUE(fs::exists(p)) << p;
        EXPECT_GE(fs::file_size(p), kThemeMinimum) << theme << " would not be offered as a theme";
        const std::string text = readAll(p);
        EXPECT_EQ(text.find("@import url(\"http"), std::string::npos) << theme << " loads from another host";
        EXPECT_NE(text.find("../fonts/glyphicons-halflings-regular"), std::string::npos) << theme;
    }
    for (const char* addOn : {"rtl.css", "bootstrap-theme.css"})
        EXPECT_LT(fs::file_size(css / addOn), kThemeMinimum) << addOn << " would be offered as a theme";
}

TEST(ResourceFiles, PicturesHaveTheirSizes) {
    struct Case { std::string path; unsigned w, h; };
    std::vector<Case> cases = {{"resources/images/dravona-icon.png", 32, 32},
        {"resources/images/keyboard.png", 32, 32}, {"resources/images/keyboard-disabled.png", 32, 32},
        {"logo.png", 56, 64}};
    for (unsigned s : {72u, 96u, 144u, 192u, 384u, 512u})
        cases.push_back({"resources/images/app-icon-" + std::to_string(s) + ".png", s, s});
    for (const auto& c : cases) {
        const auto [w, h] = pngSize(kFiles / c.path);
        EXPECT_EQ(w, c.w) << c.path;
        EXPECT_EQ(h, c.h) << c.path;
    }
}

TEST(ResourceFiles, TableIconsAreSquarePngsOf32Pixels) {
    int icons = 0;
    for (const auto& e : fs::directory_iterator(kFiles / "resources/table_icons")) {
        if (e.path().extension() != ".png") continue;
        ++icons;
        const auto [w, h] = pngSize(e.path());
        EXPECT_TRUE(w == 32 && h == 32) << e.path().filename() << " is " << w << "x" << h;
    }
    EXPECT_GE(icons, 50);
}

TEST(AddOnLists, DataFormatsAreDescriptionAndExpression) {
    const std::string text = readAll(kAddOns / "dataFormats.cfg");
    ASSERT_FALSE(text.empty());
    int formats = 0;
    for (auto line : lines(text)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ASSERT_FALSE(line.empty()) << "empty line after format " << formats;
        const auto sep = line.find("; ");
        ASSERT_NE(sep, std::string::npos) << line;
        EXPECT_FALSE(line.substr(0, sep).empty()) << line;
        EXPECT_NE(line.find("%%FIELD%%", sep), std::string::npos) << line;
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](unsigned char ch) { return ch >= 32 && ch < 127; }))
            << "not plain ASCII: " << line;
        ++formats;
    }
    EXPECT_GE(formats, 15);
    EXPECT_LE(formats, 100);
}

// Each format, with its placeholder replaced by a quoted column as the generators do, is an SQL
// expression the server runs.
TEST(AddOnLists, DataFormatExpressionsRunOnMariaDB) {
    const char* socket = std::getenv("DRAVONA_TEST_DB_SOCKET");
    const char* user = std::getenv("DRAVONA_TEST_DB_USER");
    const char* pass = std::getenv("DRAVONA_TEST_DB_PASS");
    ASSERT_TRUE(socket && user && pass) << dravona::test::TestDb::missing();

    std::string sql = "CREATE DATABASE IF NOT EXISTS dravona_formats; USE dravona_formats;\n"
                      "CREATE OR REPLACE TABLE `t` (`f` VARCHAR(40));\n"
                      "INSERT INTO `t` VALUES ('1234.5'), ('2026-12-31 23:59:00'), ('5551234567'), (NULL);\n";
    int formats = 0;
    for (auto line : lines(readAll(kAddOns / "dataFormats.cfg"))) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto sep = line.find("; ");
        if (sep == std::string::npos) continue;
        std::string expr = line.substr(sep + 2);
        for (size_t at; (at = expr.find("%%FIELD%%")) != std::string::npos;) expr.replace(at, 9, "`t`.`f`");
        sql += "SELECT COUNT(" + expr + ") AS format_" + std::to_string(++formats) + " FROM `t`;\n";
    }
    sql += "DROP DATABASE dravona_formats;\n";

    const fs::path script = fs::temp_directory_path() / ("dravona-formats-" + std::to_string(::getpid()) + ".sql");
    std::ofstream(script) << sql;
    const std::string cmd = std::string("mariadb --no-defaults --batch --skip-column-names -u") + user + " -p" + pass +
                            " --socket='" + socket + "' < '" + script.string() + "' 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 4096> buf{};
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) output.append(buf.data(), n);
    const int rc = ::pclose(pipe);
    fs::remove(script);
    EXPECT_EQ(rc, 0) << output;
    EXPECT_EQ(output.find("ERROR"), std::string::npos) << output;
    EXPECT_EQ(static_cast<int>(lines(output).size()), formats) << output;
}

TEST(AddOnLists, TimeZonesAreIdentifiersOnePerLine) {
    const std::string text = readAll(kAddOns / "timeZones.cfg");
    EXPECT_EQ(text.find('\r'), std::string::npos) << "a line end would become part of a zone";
    const auto zones = lines(text);
    EXPECT_GT(zones.size(), 300u);
    const std::set<std::string> set(zones.begin(), zones.end());
    EXPECT_EQ(set.size(), zones.size()) << "a zone is listed twice";
    for (const char* z : {"America/New_York", "Europe/Berlin", "Asia/Tokyo", "UTC"}) EXPECT_TRUE(set.count(z)) << z;
    const std::regex form(R"(^[A-Za-z_]+(/[A-Za-z0-9_+\-]+)*$)");
    for (const auto& z : zones) EXPECT_TRUE(std::regex_match(z, form)) << "'" << z << "'";
}

// Offered upload types never include a type the web server could run or the browser render as
// a page; comment lines are skipped, every other line is offered, so none may be blank.
TEST(AddOnLists, FileTypesOfferOnlyHarmlessExtensions) {
    const std::string text = readAll(kAddOns / "fileTypes.cfg");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::set<std::string> refused = {"php", "php3", "php4", "php5", "php7", "phtml", "phar", "cgi", "pl",
        "py", "jsp", "asp", "aspx", "sh", "exe", "html", "htm", "shtml", "svg", "js", "htaccess", "swf"};
    const std::regex ext("^[a-z0-9]+$");
    int entries = 0;
    for (const auto& line : lines(text)) {
        if (!line.empty() && line[0] == '#') continue;
        ASSERT_FALSE(line.empty()) << "a blank line is offered as an empty entry";
        ++entries;
        std::istringstream parts(line);
        for (std::string e; std::getline(parts, e, '|');) {
            EXPECT_TRUE(std::regex_match(e, ext)) << "'" << e << "' in " << line;
            EXPECT_FALSE(refused.count(e)) << e << " must not be offered";
        }
    }
    EXPECT_GE(entries, 5);
}
