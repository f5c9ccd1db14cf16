#include "model/Generals.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "model/ModelSettings.h"
#include "model/ModelText.h"

namespace dravona {

using namespace modeltext;

// ---- look-ups and name rules ------------------------------------------------------------------

MyTable* getTableByName(const MyDB* project, const std::string& tn) {
    if (tn.empty() || !project) return nullptr;
    for (MyTable& t : project->Tables)
        if (t.name == tn) return &t;
    return nullptr;
}

const MyDB& projectOf(const MyTable* table) {
    static const MyDB none;
    return table && table->Project ? *table->Project : none;
}

const MyDB& projectOf(const MyField& field) { return projectOf(field.Owner); }

MyField* getFieldByName(const MyDB* project, const std::string& tn, const std::string& fn) {
    MyTable* t = getTableByName(project, tn);
    if (!t) return nullptr;
    for (MyField& f : t->Fields)
        if (f.name == fn) return &f;
    return nullptr;
}

MyField* pkFieldOfTable(const MyDB* project, const std::string& tn) {
    if (!project) return nullptr;
    for (MyTable& t : project->Tables) {
        if (t.name != tn) continue;
        for (MyField& f : t.Fields)
            if (f.pPrimaryKey) return &f;
        return nullptr;
    }
    return nullptr;
}

std::string pkFieldNameOfTable(const MyDB* project, const std::string& tn) {
    MyField* f = pkFieldOfTable(project, tn);
    return f ? f->name : std::string();
}

int fieldOrder(const MyField& field) {
    if (!field.Owner) return 0;
    int i = 0;
    for (const MyField& f : field.Owner->Fields) {
        ++i;
        if (&f == &field) return i;
    }
    return i + 1;
}

const std::vector<std::string>& reservedTableNames() {
    static const std::vector<std::string> names = {
        "membership_users",           "membership_groups",         "membership_userrecords",
        "membership_grouppermissions", "membership_userpermissions", "membership_usersessions",
        "membership_cache",           "membership_2fa_requests",   "dravona_query_log",
        "dravona_saved_filters",      "dravona_csv_import_jobs"};
    return names;
}

NameCheck checkName(const std::string& name, bool isDatabaseName) {
    if (name.empty()) return {false, ""};
    // Counted in characters, not bytes.
    std::size_t chars = 0;
    for (unsigned char c : name)
        if ((c & 0xC0) != 0x80) ++chars;
    if (chars > 64) return {false, "The length of the field or table name can't exceed 64 characters."};
    std::string lower = toLower(name);
    const std::string allowed =
        isDatabaseName ? "A database name can hold only the letters a to z and A to Z (without accents), the digits 0 "
                         "to 9, underscores and hyphens, and cannot begin with a digit or a hyphen."
                       : "Table and field names can hold only the letters a to z and A to Z (without accents), the "
                         "digits 0 to 9 and underscores, and cannot begin with a digit.";
    for (std::size_t i = 0; i < lower.size(); ++i) {
        char c = lower[i];
        bool ok = (c >= 'a' && c <= 'z') || c == '_' ||
                  (i > 0 && ((c >= '0' && c <= '9') || (isDatabaseName && c == '-')));
        if (!ok) {
            // The character as typed: all the bytes of a character beyond ASCII.
            std::size_t end = i + 1;
            while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
            const std::string shown = name.substr(i, end - i);
            const bool inPlace = i == 0 && ((c >= '0' && c <= '9') || c == '-');
            const std::string what = inPlace ? "A name cannot begin with '" + shown + "'."
                                     : shown == " " ? std::string("A name cannot hold blanks.")
                                                    : "A name cannot hold '" + shown + "'.";
            return {false, "Error: Invalid name.\r\n" + what + "\r\n" + allowed};
        }
    }
    if (!isDatabaseName) {
        for (const std::string& reserved : reservedTableNames()) {
            if (lower == reserved)
                return {false, "'" + name + "' is the name of one of the application's own tables. Please choose "
                               "another name."};
        }
    }
    return {true, ""};
}

// ---- numeric ranges ---------------------------------------------------------------------------

double dataTypeMinValue(int dataType, bool isUnsigned, int length) {
    if (isUnsigned) return 0;
    switch (dataType) {
        case 1: return -128;
        case 2: return -32768;
        case 3: return -8388608;
        case 4: return -2147483648.0;
        case 5: case 6: case 7: return -9e18;
        case 8: return -std::pow(10.0, length) - 1;
        default: return 0;
    }
}

double dataTypeMaxValue(int dataType, bool isUnsigned, int length) {
    switch (dataType) {
        case 1: return isUnsigned ? 255 : 127;
        case 2: return isUnsigned ? 65535 : 32767;
        case 3: return isUnsigned ? 16777215 : 8388607;
        case 4: return isUnsigned ? 4294967295.0 : 2147483647.0;
        case 5: case 6: case 7: return isUnsigned ? 1.8e19 : 9e18;
        case 8: return std::pow(10.0, length) - 1;
        default: return 0;
    }
}

std::string sqlTypeName(int dataType) {
    static const std::array<const char*, 31> names = {
        "",          "TINYINT",  "SMALLINT",   "MEDIUMINT",  "INT",      "BIGINT",   "FLOAT",
        "DOUBLE",    "DECIMAL",  "DATE",       "DATETIME",   "TIMESTAMP", "TIME",    "YEAR",
        "CHAR",      "VARCHAR",  "TINYBLOB",   "TINYTEXT",   "TEXT",     "BLOB",     "MEDIUMBLOB",
        "MEDIUMTEXT", "LONGBLOB", "LONGTEXT",  "",           "",         "",         "",
        "",          "",         ""};
    if (dataType < 0 || dataType > 30) throw std::out_of_range("Subscript out of range");
    return names[static_cast<std::size_t>(dataType)];
}

std::string dataTypeEditorName(int dataType) {
    static const std::array<const char*, 24> names = {
        "",           "Tiny Integer", "Small Integer", "Medium Integer", "Integer", "Big Integer",
        "Float",      "Double",       "Decimal",       "Date",           "DateTime", "Time Stamp",
        "Time",       "Year",         "Char",          "VarChar",        "Tiny Blob", "Tiny Text",
        "Text",       "BLOB",         "Medium BLOB",   "Medium Text",    "Long BLOB", "Long Text"};
    if (dataType < 1 || dataType > 23) return "";
    return names[static_cast<std::size_t>(dataType)];
}

// ---- display ----------------------------------------------------------------------------------

std::string alignmentClasses(MyField& field, bool selectedRecord) {
    if (field.alignmentTV.empty()) field.applyDefaultAlignment();
    std::string cls = field.alignmentTV == "right"    ? "text-right"
                      : field.alignmentTV == "center" ? "text-center"
                                                      : "rtl-left";
    if (selectedRecord) cls += " text-bold";
    return cls;
}

}  // namespace dravona
