/*
 * Writes definitions.php by filling the slots of a fixed template. Control runs from the project
 * and the run options into one plain DefinitionsInput, then through the checks into the text, so
 * the text itself can be made without a project or a run. A checked setting that cannot be used
 * does not stop the run: a fallback value takes its place and a note about it is collected. The
 * notes reach the log before the file is saved, and the file is saved with or without them.
 */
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
#include "base/TextEscaping.h"
#include "model/PageEncoding.h"

namespace dravona {

namespace {

// Source of most fallback values below. They are written without passing the checks again, so a
// default changed in DefinitionsInput must itself satisfy the check of its setting.
const DefinitionsInput kDefaults{};

// The whole text as a number, blanks around it allowed; nothing when it is not one.
bool parseNumber(const std::string& text, double& value) {
    // std::from_chars takes neither leading blanks nor a plus sign, so both are removed first. It
    // ignores the locale: the decimal sign is a point everywhere, and "1,5" is refused because
    // parsing stops at the comma, before the end of the text.
    const std::string t = trimWhitespace(text);
    if (t.empty()) return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // from_chars also reads "inf" and "nan" as numbers; isfinite() keeps them from the rounding
    // and range tests of the callers.
    return ec == std::errc() && ptr == last && std::isfinite(value);
}

// Digits only, so a sign or a fraction is refused. The limit of 9 digits keeps the value at
// 999999999 or less, which fits a 32-bit long, so the caller's std::stol cannot overflow.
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
        // Compares ASCII ranges rather than calling isalnum(), so the result does not vary with
        // the locale and each byte of an accented UTF-8 letter is refused.
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        extra.find(c) != std::string::npos;
        if (!ok) return false;
    }
    return true;
}

// Spells the PHP literal; std::to_string would turn a bool into 1 or 0.
std::string b(bool v) { return v ? "true" : "false"; }

// Collects messages into the caller's vector, which it does not own; with a null pointer the
// fallbacks still apply but go unreported. The used value is put into the message as given, so
// callers quote texts and leave numbers bare.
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
    // The list is read on the first call only. Parallel first callers wait here until it is
    // filled, and afterwards the set is only read, so lookups need no lock. If reading throws, the
    // next call tries again.
    std::call_once(once, [] {
        std::istringstream in(fixedText(SetupText("time-zones.txt")));
        for (std::string line; std::getline(in, line);) {
            line = trimWhitespace(line);
            if (!line.empty()) zones.insert(line);
        }
    });
    // An exact, case-sensitive match. Blank lines never enter the set, so an empty name is unknown
    // and gets the fallback.
    return zones.count(name) > 0;
}

std::string definitionsText(const DefinitionsInput& in, std::vector<std::string>* notesOut) {
    Notes notes(notesOut);

    // ---- values checked against what they may be ----
    std::string mysqlCharset = in.mysqlCharset;
    // Stricter than the check of the page encoding below: "utf8mb4" passes, while "utf-8" is
    // refused here for its hyphen but accepted there.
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
        // The range is tested on the rounded value: 32767.4 passes as 32767, while 32767.5 rounds
        // to 32768 and is refused. It also ensures that lrint() gets a number that fits.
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
            // A third of the setting is written, rounded down: 150 gives 50, 100 gives 33 and 2
            // gives 0. The note therefore names 150, the value of the setting, although 50 goes
            // into the file.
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
        // The number goes into the PHP bare, where a leading zero would make it octal: "010" would
        // mean 8. Converting there and back writes 10.
        dvPrint = std::to_string(std::stol(dvPrint));
    }

    // Cuts the last four characters, whatever they are, so "paper.css" becomes "paper". A name of
    // four characters or fewer leaves an empty text, which the next check refuses.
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

    // Any number other than 1 and 2 gives month, day, year, without a note.
    std::string dateOrder = in.dateFormat == 1 ? "Ymd" : in.dateFormat == 2 ? "dmY" : "mdY";
    const std::string separator = MyDB::dateSeparatorText(in.dateSeparator);

    // Texts go in as quoted PHP literals; numbers and booleans go in bare, so each of those must
    // already be a valid PHP word here.
    return fillSlots(fixedText(SetupText("definitions.php")),
                     {{"SESSION_NAME", phpSingleQuoted(toProperCaption(in.dbName, true))},
                      {"APP_TITLE", phpSingleQuoted(toProperCaption(in.dbName, false))},
                      {"APP_VERSION", phpSingleQuoted(in.appVersion)},
                      {"MULTIPLE_SUPER_ADMINS", b(in.multipleSuperAdmins)},
                      {"MYSQL_CHARSET", phpSingleQuoted(mysqlCharset)},
                      {"TIMEZONE", phpSingleQuoted(timeZone)},
                      {"DB_ENCODING", phpSingleQuoted(charEncoding)},
                      {"MAX_RECORDS_MULTI_SELECTION", std::to_string(multiSelection)},
                      {"MAX_PAGE_LUMP", std::to_string(pageLump)},
                      {"MAX_RECORDS_DV_PRINT", dvPrint},
                      {"DATE_FORMAT", phpSingleQuoted(dateOrder)},
                      {"IMAGE_UPLOADS_EXIST", b(in.imageUploadsExist)},
                      {"DATE_SEPARATOR", phpSingleQuoted(separator)},
                      {"DEFAULT_THEME", phpSingleQuoted(theme)},
                      {"THEME_3D", b(in.theme3D)},
                      {"THEME_COMPACT", b(in.themeCompact)},
                      {"HOMEPAGE_FIRST_TABLE_DOUBLE_WIDTH", b(in.homepageFirstTableDoubleWidth)},
                      {"HOMEPAGE_TABLES_PER_ROW", std::to_string(static_cast<int16_t>(in.homepageTablesPerRow))},
                      {"HOMEPAGE_PANEL_HEIGHT", std::to_string(static_cast<int16_t>(in.homepagePanelHeight))},
                      {"DEFAULT_NAV_MENU", phpSingleQuoted(in.defaultNavMenu)},
                      {"DEFAULT_LANGUAGE", phpSingleQuoted(language)}});
}

// Copies the settings unchecked, since definitionsText() does the checking. Whether image uploads
// exist comes from the run options, so it has to be settled before this call.
DefinitionsInput definitionsInputOfProject(const MyDB& project, const RunOptions& options) {
    DefinitionsInput in;
    in.dbName = project.DBName;
    in.multipleSuperAdmins = project.multipleSuperAdmins;
    in.mysqlCharset = project.MySQLCharEncoding();
    in.timeZone = project.TimeZone;
    in.charEncoding = pageCharEncoding(project);
    in.dateFormat = project.DateFormat;
    in.dateSeparator = project.DateSeparator;
    in.themeFile = project.themeFile;
    in.theme3D = project.theme3D;
    in.themeCompact = project.themeCompact;
    in.homepageFirstTableDoubleWidth = project.HomepageFirstTableDoubleWidth;
    in.homepageTablesPerRow = project.HomepageTablesPerRow;
    in.homepagePanelHeight = project.HomepagePanelHeight;
    in.defaultNavMenu = project.defaultNavMenu;
    in.defaultLanguage = project.defaultLanguage;
    in.maxRecordsForMultiSelection = options.settings.maxRecordsForMultiSelection;
    in.maxPagesInPageNavDropDown = options.settings.maxPagesInPageNavDropDown;
    in.maxRecordsForDVPrint = options.settings.maxRecordsForDVPrint;
    in.imageUploadsExist = options.imageUploadsExist;
    in.appVersion = designerVersion();
    return in;
}

void DoDefinitions(RunContext& ctx) {
    std::vector<std::string> notes;
    const std::string text =
        definitionsText(definitionsInputOfProject(ctx.project, ctx.options), &notes);
    for (const std::string& note : notes) {
        ctx.log.add(note);
        // Acts on the entry just added, so it must directly follow its add(), before the next
        // note.
        ctx.log.completeLast("", failedColour, false, true);
    }
    ctx.save("definitions.php", text);
}

}  // namespace dravona
