/*
 * Holds the project-wide settings and answers questions about them: MySQL names and formats
 * derived from the stored codes, tables found by name, and which tables look another one up. The
 * derived texts are worked out at each call, so they follow a changed setting at once. The lookup
 * index is the exception: it is filled when a FrozenLookups object is made, read through
 * frozenTablesLookingUp, and emptied when that object dies.
 */
#include "model/MyDB.h"

#include <pugixml.hpp>

#include "model/ModelText.h"

namespace dravona {


// The order of the rows matters to MySQLCharEncoding, which takes the first row with a matching
// charset. "UTF-8" stands in two rows, and the utf8 one comes first.
const std::array<CharEncodingRow, charEncodingCount>& charEncodings() {
    static const std::array<CharEncodingRow, charEncodingCount> rows = {{
        {"US Ascii / Western", "iso-8859-1", "latin1"},
        {"US Ascii / Western", "iso-8859-1", "latin1"},
        {"3-Byte Unicode UTF-8", "UTF-8", "utf8"},
        {"Arabic (Windows)", "Windows-1256", "cp1256"},
        {"Baltic (ISO)", "iso-8869-4", "latin7"},
        {"Baltic (Windows)", "Windows-1257", "cp1257"},
        {"Central European (ISO)", "iso-8859-2", "latin2"},
        {"Central European (Windows)", "Windows-1250", "cp1250"},
        {"Chinese - Simplified (GB2312)", "gb2312", "gb2312"},
        {"Chinese - Simplified (HZ)", "HZ-GB-2312", "gbk"},
        {"Chinese - Traditional (BIG5)", "big5", "big5"},
        {"Cyrillic (KOI8-R)", "koi8-r", "koi8r"},
        {"Cyrillic (KOI8-U)", "koi8-u", "koi8u"},
        {"Cyrillic (Windows)", "Windows-1251", "cp1251"},
        {"Greek (ISO)", "iso-8859-7", "greek"},
        {"Greek (Windows)", "Windows-1253", "greek"},
        {"Japanese (EUC)", "x-euc-jp", "ujis"},
        {"Japanese (JIS)", "iso-2022-jp", "eucjpms"},
        {"Japanese (Shift-JIS)", "shift_jis", "sjis"},
        {"Korean (ISO)", "ISO-2022-KR", "euckr"},
        {"Korean (KSC5601)", "ks_c_5601", "euckr"},
        {"Hebrew (DOS)", "dos-862", "hebrew"},
        {"Hebrew (ISO-Logical)", "Windows-1255", "hebrew"},
        {"Hebrew (ISO-Visual)", "iso-8859-8", "hebrew"},
        {"Thai", "Windows-874", "tis620"},
        {"Turkish (ISO)", "iso-8859-9", "latin5"},
        {"Turkish (Windows)", "Windows-1254", "latin5"},
        {"Vietnamese", "Windows-1258", "utf8"},
        {"4-Byte Unicode UTF-8", "UTF-8", "utf8mb4"},
    }};
    return rows;
}

void initCharEncodings() { (void)charEncodings(); }

// Sets the listed settings only. Tables, id, LastGenDate, SchemaAltered and the XML parts read
// from a project file keep what they held.
void MyDB::reset() {
    DBName = "new_app";
    FilesToOverwrite = "|";
    FilesToKeep = "|";
    DateFormat = 3;
    DateSeparator = 4;
    TimeFormat = 12;
    CharEncoding = "UTF-8";
    CharEncodingMySQLMB4 = true;
    TimeZone = "America/New_York";
    HideLogin = false;
    OutputFolder = "";
    themeFile = "paper.css";
    theme3D = false;
    themeCompact = false;
    allowPWA = true;
    adminServerStatus = true;
    HomepageTablesPerRow = 4;
    HomepageFirstTableDoubleWidth = true;
    HomepagePanelHeight = 100;
    groups = "";
    showTechnicalDocumentationAdminArea = true;
    technicalDocumentationApp = "";
    adminInteractiveSQL = true;
    multipleSuperAdmins = false;
    appUrl = "";
    allowAdminShowSQL = true;
    copyChildrenViaCurl = true;
    defaultNavMenu = "vertical";
    defaultLanguage = "en";
}

std::string MyDB::MySQLCharEncoding() const {
    for (const auto& row : charEncodings()) {
        if (CharEncoding == row.htmlCharset) {
            // The utf8mb4 row is never reached by the search, so the flag decides here at the
            // first "UTF-8" row. The comparison is case-sensitive: "utf-8" matches no row and
            // gives an empty string.
            if (CharEncoding == "UTF-8" && CharEncodingMySQLMB4) return "utf8mb4";
            return row.mysqlCharset;
        }
    }
    return "";
}

std::string MyDB::dateSeparatorText(int code, const std::string& otherwise) {
    static const char* const separators[] = {"-", " ", ".", "/", ","};
    // Codes count from 1, so the range is tested before the index is formed.
    return code >= 1 && code <= 5 ? separators[code - 1] : otherwise;
}

std::string MyDB::mysqlDateFormat() const {
    const std::string sep = dateSeparatorText(DateSeparator);
    switch (DateFormat) {
        case 1: return "%Y" + sep + "%m" + sep + "%d";
        case 2: return "%d" + sep + "%m" + sep + "%Y";
        // Code 3 and every number without a case of its own.
        default: return "%m" + sep + "%d" + sep + "%Y";
    }
}

std::string MyDB::mysqlDateTimeFormat() const {
    // Any TimeFormat other than 24 means the 12-hour clock, as in timeFormatHours().
    return mysqlDateFormat() + (TimeFormat == 24 ? " %H:%i" : " %h:%i %p");
}

void MyDB::SchemaWasAltered() {
    // With no usable generation date the flag is left as it stands, not cleared.
    if (LastGenDate.size() < 2) return;
    bool altered = false;
    for (const MyTable& t : Tables)
        // Queued statements, a pending rename of the table or a changed primary key.
        if (!t.AlterSQL.empty() || (!t.OriginalName.empty() && t.OriginalName != t.name) || t.pkChanged)
            altered = true;
    // Assigned both ways, so the flag drops again once no table has a pending change.
    SchemaAltered = altered;
}

bool MyDB::tableNameExists(const std::string& tn, bool caseSensitive) const {
    return tableByName(tn, caseSensitive) != nullptr;
}

MyTable* MyDB::tableByName(const std::string& tn, bool caseSensitive) const {
    // Ignoring case covers ASCII letters only, as toLower does. The first match in table order
    // wins.
    std::string want = caseSensitive ? tn : modeltext::toLower(tn);
    for (MyTable& t : Tables) {
        if ((caseSensitive ? t.name : modeltext::toLower(t.name)) == want) return &t;
    }
    return nullptr;
}

const std::vector<const MyTable*>* MyDB::frozenTablesLookingUp(const std::string& parent) const {
    if (!lookupIndex_.frozen) return nullptr;
    // An empty list means that no table looks the parent up, while nullptr means that the caller
    // must search for itself. The list is static so that its address stays valid after the return.
    static const std::vector<const MyTable*> none;
    auto it = lookupIndex_.byParent.find(parent);
    return it == lookupIndex_.byParent.end() ? &none : &it->second;
}

// The index holds pointers to the project's own tables and keys in their exact case. Only one such
// object should live per project, since the first to be destroyed ends the freeze for both.
FrozenLookups::FrozenLookups(MyDB& project) : project_(project) {
    auto& byParent = project_.lookupIndex_.byParent;
    byParent.clear();
    for (const MyTable& t : project_.Tables)
        for (const MyField& f : t.Fields) {
            if (f.ParentTable.empty() || f.ParentIDField.empty()) continue;
            std::vector<const MyTable*>& children = byParent[f.ParentTable];
            // A table's fields are visited together, so a repeat can only be the last entry: a
            // table with two fields looking up the same parent is listed once.
            if (children.empty() || children.back() != &t) children.push_back(&t);
        }
    // Set last, so an exception while the index is filled leaves the project unfrozen.
    project_.lookupIndex_.frozen = true;
}

FrozenLookups::~FrozenLookups() {
    project_.lookupIndex_.frozen = false;
    project_.lookupIndex_.byParent.clear();
}

}  // namespace dravona
