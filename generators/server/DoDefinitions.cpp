#include "generators/server/DoDefinitions.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <set>
#include <sstream>

#include "base/Escape.h"
#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/TextSlots.h"
#include "model/MyDB.h"
#include "project/Version.h"
#include "generation/RunContext.h"
#include "project/FileWriter.h"
#include "project/Settings.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

const DefinitionsInput kDefaults{};

// The whole text as a number, blanks around it allowed; nothing when it is not one.
bool parseNumber(const std::string& text, double& value) {
    const std::string t = trimWhitespace(text);
    if (t.empty()) return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && std::isfinite(value);
}

bool isWholeNumber(const std::string& text) {
    const std::string t = trimWhitespace(text);
    if (t.empty() || t.size() > 9) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// Letters, digits and the characters of `extra`, at least one character.
bool isPlainName(const std::string& text, const std::string& extra) {
    if (text.empty()) return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        extra.find(c) != std::string::npos;
        if (!ok) return false;
    }
    return true;
}

std::string b(bool v) { return v ? "true" : "false"; }

class Notes {
public:
    explicit Notes(std::vector<std::string>* out) : out_(out) {}
    void fallback(const std::string& what, const std::string& bad, const std::string& used) {
        if (out_)
            out_->push_back("definitions.php: " + what + " \"" + bad + "\" cannot be used; " + used +
                            " is written instead.");
    }

private:
    std::vector<std::string>* out_;
};

}  // namespace

bool isKnownTimeZone(const std::string& name) {
    static std::set<std::string> zones;
    static std::once_flag once;
    std::call_once(once, [] {
        std::istringstream in(fixedText(SetupText("time-zones.txt")));
        for (std::string line; std::getline(in, line);) {
            line = trimWhitespace(line);
            if (!line.empty()) zones.insert(line);
        }
    });
    return zones.count(name) > 0;
}

std::string definitionsText(const DefinitionsInput& in, std::vector<std::string>* notesOut) {
    Notes notes(notesOut);

    // ---- values checked against what they may be ----
    std::string mysqlCharset = in.mysqlCharset;
    if (!isPlainName(mysqlCharset, "_")) {
        notes.fallback("MySQL character set", mysqlCharset, "'" + kDefaults.mysqlCharset + "'");
        mysqlCharset = kDefaults.mysqlCharset;
    }
    std::string timeZone = in.timeZone;
    if (!isKnownTimeZone(timeZone)) {
        notes.fallback("time zone", timeZone, "'" + kDefaults.timeZone + "'");
        timeZone = kDefaults.timeZone;
    }
    std::string charEncoding = in.charEncoding;
    if (!isPlainName(charEncoding, "-_.:")) {
        notes.fallback("character encoding", charEncoding, "'" + kDefaults.charEncoding + "'");
        charEncoding = kDefaults.charEncoding;
    }

    // 16-bit integer, a fraction rounded to the nearest whole number, a half to the even one.
    long multiSelection = 1000;
    {
        double v = 0;
        if (parseNumber(in.maxRecordsForMultiSelection, v) && std::nearbyint(v) >= -32768 &&
            std::nearbyint(v) <= 32767) {
            multiSelection = std::lrint(v);  // the default rounding mode rounds a half to even
        } else {
            notes.fallback("setting MaxRecordsForMultiSelection", in.maxRecordsForMultiSelection, "1000");
        }
    }
    long pageLump = 50;
    {
        double v = 0;
        if (parseNumber(in.maxPagesInPageNavDropDown, v) && v >= 0 && v < 1e9) {
            pageLump = static_cast<long>(std::floor(v / 3));
        } else {
            notes.fallback("setting MaxPagesInPageNavDropDown", in.maxPagesInPageNavDropDown, "150");
        }
    }
    std::string dvPrint = trimWhitespace(in.maxRecordsForDVPrint);
    if (!isWholeNumber(dvPrint)) {
        notes.fallback("setting MaxRecordsForDVPrint", in.maxRecordsForDVPrint, "100");
        dvPrint = "100";
    } else {
        dvPrint = std::to_string(std::stol(dvPrint));
    }

    std::string theme = in.themeFile.size() > 4 ? in.themeFile.substr(0, in.themeFile.size() - 4) : "";
    if (!isPlainName(theme, "-_.")) {
        notes.fallback("theme file", in.themeFile, "'paper'");
        theme = "paper";
    }
    std::string language = in.defaultLanguage;
    if (!isPlainName(language, "-_")) {
        notes.fallback("default language", language, "'" + kDefaults.defaultLanguage + "'");
        language = kDefaults.defaultLanguage;
    }

    std::string dateOrder = in.dateFormat == 1 ? "Ymd" : in.dateFormat == 2 ? "dmY" : "mdY";
    std::string separator;
    switch (in.dateSeparator) {
        case 1: separator = "-"; break;
        case 2: separator = " "; break;
        case 3: separator = "."; break;
        case 5: separator = ","; break;
        default: separator = "/"; break;
    }

    auto def = [](const std::string& name, const std::string& value, const std::string& comment = "") {
        std::string line = "\t@define('" + name + "', " + value + ");";
        if (!comment.empty()) line += " " + comment;
        return line + "\n";
    };

    std::string t;
    t += "<?php\n";
    t += "\t// The constants below can be overridden by defining them with different values in hooks/__bootstrap.php\n";
    t += "\n";
    // No page of the application is requested as this file; answer such a request as the bootstrap does.
    t += "\tif(basename($_SERVER['SCRIPT_FILENAME'] ?? $_SERVER['SCRIPT_NAME'] ?? '') == basename(__FILE__)) {\n";
    t += "\t\t@header('Location: index.php');\n";
    t += "\t\texit;\n";
    t += "\t}\n";
    t += "\n";
    t += def("DEBUG_MODE", "false");
    t += def("SESSION_NAME", phpSingleQuoted(toProperCaption(in.dbName, true)));
    t += def("APP_TITLE", phpSingleQuoted(toProperCaption(in.dbName, false)));
    t += def("APP_DIR", "__DIR__");
    t += def("APP_VERSION", phpSingleQuoted(in.appVersion));
    t += def("maxSortBy", "4");
    t += def("empty_lookup_value", "'{empty_value}'");
    t += def("MULTIPLE_SUPER_ADMINS", b(in.multipleSuperAdmins));
    t += "\n";
    t += def("DATABASE", "'mysqli'");
    t += def("mysql_charset", phpSingleQuoted(mysqlCharset));
    t += "\n";
    t += def("TIMEZONE", phpSingleQuoted(timeZone));
    t += "\n";
    t += def("datalist_db_encoding", phpSingleQuoted(charEncoding));
    t += def("FILTER_GROUPS", "20", "// maximum number of filters groups");
    t += def("datalist_filters_count", "FILTER_GROUPS", "// for backward compatibility");
    t += def("FILTERS_PER_GROUP", "4",
             "// changing this value might lead to unexpected behavior as it has not been tested with other values");
    t += def("MAX_FILTER_LINKS_PER_USER", "100", "// maximum number of saved filter links per user");
    t += def("datalist_max_records_multi_selection", std::to_string(multiSelection));
    t += def("datalist_max_page_lump", std::to_string(pageLump));
    t += def("datalist_max_records_dv_print", dvPrint);
    t += def("datalist_auto_complete_size", "1000");
    t += def("datalist_date_format", phpSingleQuoted(dateOrder));
    t += def("datalist_max_records_per_page", "2000");
    t += def("datalist_image_uploads_exist", b(in.imageUploadsExist));
    t += def("datalist_date_separator", phpSingleQuoted(separator));
    t += "\n";
    t += "\t@define('FILTER_OPERATORS', [\n";
    for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
             {"equal-to", "<=>"},
             {"not-equal-to", "!="},
             {"greater-than", ">"},
             {"greater-than-or-equal-to", ">="},
             {"less-than", "<"},
             {"less-than-or-equal-to", "<="},
             {"like", "like"},
             {"not-like", "not like"},
             {"is-empty", "isEmpty"},
             {"is-not-empty", "isNotEmpty"}})
        t += std::string("\t\t'") + k + "' => '" + v + "',\n";
    t += "\t]);\n";
    t += "\n";
    t += "\t// for backward compatibility\n";
    t += "\t$GLOBALS['filter_operators'] = FILTER_OPERATORS;\n";
    t += "\n";
    t += def("MULTI_TENANTS", "false");
    t += def("FORCE_SETUP_CAPTCHA", "true");
    t += def("HOMEPAGE_NAVMENUS", "false");
    t += def("DEFAULT_THEME", phpSingleQuoted(theme));
    t += def("BOOTSTRAP_3D_EFFECTS", b(in.theme3D), "// if true, the 3D effects will be used for the bootstrap theme");
    t += def("THEME_COMPACT", b(in.themeCompact));
    t += def("NO_THEME_SELECTION", "false",
             "// if true, the theme selection will not be available in the user profile page");
    t += def("HOMEPAGE_FIRST_TABLE_DOUBLE_WIDTH", b(in.homepageFirstTableDoubleWidth));
    t += def("HOMEPAGE_TABLES_PER_ROW", std::to_string(static_cast<int16_t>(in.homepageTablesPerRow)));
    t += def("HOMEPAGE_PANEL_HEIGHT", std::to_string(static_cast<int16_t>(in.homepagePanelHeight)));
    t += def("HOMEPAGE_QUICK_SEARCH_TABLES", "true",
             "// if true, the quick search box on homepage will search in user tables");
    t += def("DEFAULT_NAV_MENU", phpSingleQuoted(in.defaultNavMenu));
    t += "\n";
    t += "\t// default backup and restore commands, can be overridden in admin settings > Application tab\n";
    t += def("DB_BACKUP_COMMAND", "'mysqldump -y -e --no-autocommit -q --single-transaction'");
    t += def("DB_RESTORE_COMMAND", "'mysql'");
    t += "\n";
    t += "\t// if true, ajax requests will be queued to avoid too many concurrent ajax requests on slower servers\n";
    t += def("QUEUE_AJAX_REQUESTS", "false");
    t += "\n";
    t += "\t// 2FA Settings:\n";
    t += "\t// Expiry time for One-Time Password (OTP) in minutes. Default is 15 minutes. Min recommended is 5 minutes. Valid range is 1 to 30.\n";
    t += "\tdefine('OTP_EXPIRY_MINUTES', 15);\n";
    t += "\t// OTP length (number of digits). Default is 6 digits. Valid range is 4 to 10.\n";
    t += "\tdefine('OTP_LENGTH', 6);\n";
    t += "\t// OTP CSS styling inside the email message\n";
    t += "\tdefine('OTP_EMAIL_CSS', 'font-size: 24px; font-weight: bold; margin: 10px 0; border: 1px solid #ccc; "
         "padding: 10px; max-width: 225px; text-align: center; letter-spacing: 6px;');\n";
    t += "\n";
    t += "\tdefine('DEFAULT_LANGUAGE', " + phpSingleQuoted(language) + ");\n";
    t += "\n";
    return t;
}

DefinitionsInput definitionsInputOfProject(const MyDB& project, bool imageUploadsExist) {
    const MyDB* db = &project;
    DefinitionsInput in;
    in.dbName = db->DBName;
    in.multipleSuperAdmins = db->multipleSuperAdmins;
    in.mysqlCharset = db->MySQLCharEncoding();
    in.timeZone = db->TimeZone;
    in.charEncoding = db->CharEncoding;
    in.dateFormat = db->DateFormat;
    in.dateSeparator = db->DateSeparator;
    in.themeFile = db->themeFile;
    in.theme3D = db->theme3D;
    in.themeCompact = db->themeCompact;
    in.homepageFirstTableDoubleWidth = db->HomepageFirstTableDoubleWidth;
    in.homepageTablesPerRow = db->HomepageTablesPerRow;
    in.homepagePanelHeight = db->HomepagePanelHeight;
    in.defaultNavMenu = db->defaultNavMenu;
    in.defaultLanguage = db->defaultLanguage;
    in.maxRecordsForMultiSelection = RegisteryGetSetting("MaxRecordsForMultiSelection", "1000");
    in.maxPagesInPageNavDropDown = RegisteryGetSetting("MaxPagesInPageNavDropDown", "150");
    in.maxRecordsForDVPrint = RegisteryGetSetting("MaxRecordsForDVPrint", "100");
    in.imageUploadsExist = imageUploadsExist;
    in.appVersion = designerVersion();
    return in;
}

void DoDefinitions(RunContext& ctx) {
    std::vector<std::string> notes;
    const std::string text =
        definitionsText(definitionsInputOfProject(ctx.project, ctx.options.imageUploadsExist), &notes);
    for (const std::string& note : notes) {
        ctx.log.add(note);
        ctx.log.completeLast("", failedColour, false, true);
    }
    ctx.save("definitions.php", text);
}

}  // namespace dravona
