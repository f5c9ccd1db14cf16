#pragma once
// The in-memory project and the character encodings.
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/MyTable.h"

namespace pugi { class xml_document; }

namespace dravona {

// A plain object with public members: a fresh object holds zero values except Tables, which
// exists empty; reset() gives the defaults of a new project.
class MyDB {
public:
    MyDB() : Tables(this) {}
    // Its tables point back at it: it stays where it was made. clone() gives a copy.
    MyDB& operator=(const MyDB&) = delete;

    // A deep copy that shares nothing with this project: its own tables and fields pointing back
    // at the copy, and its own plugin elements. A run prepares and works on such a copy.
    std::unique_ptr<MyDB> clone() const;

    // Kept by clone(): a project and its copies share it, a project made or read anew has its own.
    ObjectId id;

    std::string DBName;
    std::string FilesToOverwrite;
    std::string FilesToKeep;
    int DateFormat = 0;      // 1 year-month-day, 2 day-month-year, 3 month-day-year
    int DateSeparator = 0;   // 1 "-", 2 " ", 3 ".", 4 "/", 5 ","
    int TimeFormat = 0;      // 12 or 24; a project file written elsewhere may hold another number
    // The clock of the generated application: 24 hours when TimeFormat says so, else 12.
    int timeFormatHours() const { return TimeFormat == 24 ? 24 : 12; }
    std::string CharEncoding;
    bool CharEncodingAltered = false;
    bool CharEncodingMySQLMB4 = false;
    bool NoMySQLEncoding = false;
    std::string TimeZone;
    MyTables Tables;
    std::string Version;
    std::string LastGenDate;
    bool HideLogin = false;
    std::string OutputFolder;
    std::string themeFile;
    bool theme3D = false;
    bool themeCompact = false;
    bool allowPWA = false;
    bool adminServerStatus = false;
    std::string AutoCompleteSize;  // held as the project file gives it
    int HomepageTablesPerRow = 0;
    bool HomepageFirstTableDoubleWidth = false;
    int HomepagePanelHeight = 0;
    std::string groups;
    // The project file's `plugins` element as read (its document element); none when null.
    std::shared_ptr<pugi::xml_document> plugins;
    // The elements under the root that the reader does not know, in their order; none when null.
    std::shared_ptr<pugi::xml_document> unknownElements;
    // The comments and processing instructions of the file before and after its root element, in
    // their order, with an empty element where the root stood; none when null.
    std::shared_ptr<pugi::xml_document> outsideRoot;
    bool SchemaAltered = false;
    bool showTechnicalDocumentationAdminArea = false;
    std::string technicalDocumentationApp;
    bool adminInteractiveSQL = false;
    bool multipleSuperAdmins = false;
    std::string appUrl;
    bool allowAdminShowSQL = false;
    bool copyChildrenViaCurl = false;
    std::string defaultNavMenu;
    std::string defaultLanguage;

    void reset();
    std::string MySQLCharEncoding() const;
    // The project's date, and date and time, in MySQL's date_format() notation, from DateFormat,
    // DateSeparator and TimeFormat: "%m/%d/%Y" and "%m/%d/%Y %h:%i %p" for a new project.
    std::string mysqlDateFormat() const;
    // The text between a date's parts for a DateSeparator code: 1 "-", 2 " ", 3 ".", 4 "/", 5 ",";
    // `otherwise` for any other code (the PHP formats join such a date with nothing, the rest with "/").
    static std::string dateSeparatorText(int code, const std::string& otherwise = "/");
    std::string mysqlDateTimeFormat() const;
    void SchemaWasAltered();
    // `defaultFileUploadLimit` (kilobytes, as the program setting stores it) goes to image upload
    // fields without a limit of their own.
    void prioritizeFieldProperties(const std::string& defaultFileUploadLimit);
    // Table groups.
    std::vector<std::string> get_table_groups(bool as_unicode = false) const;
    // The group names as typed: each item of the stored list decoded once ("R&amp;D&comma; West"
    // gives "R&D, West"); "None" for a project without groups.
    std::vector<std::string> table_group_names() const;
    void set_table_group(int group_index, const std::string& new_unicode_name);
    // Deletes the group: its tables go to the first group, the tables of the groups after it move
    // down with them, and a table whose number the list does not hold keeps it.
    void remove_table_group(int group_index);
    void add_table_group(const std::string& name);
    int get_table_group_index(const std::string& group_unicode_name) const;
    bool tableNameExists(const std::string& tn, bool caseSensitive = false) const;
    MyTable* tableByName(const std::string& tn, bool caseSensitive = false) const;
    void swap_table_groups(int index1, int index2);
    bool hasCalculatedFields() const;
    bool hasRecordOwners() const;
    bool hasThumbnails() const;

    // The tables that look `parent` up (a field naming it as parent table with a parent key
    // field), in table order, while the lookups are frozen (see FrozenLookups); nullptr otherwise.
    const std::vector<const MyTable*>* frozenTablesLookingUp(const std::string& parent) const;

private:
    friend class FrozenLookups;
    // Member by member; only clone() uses it, which then points the tables at the copy.
    MyDB(const MyDB&) = default;

    // The lookups of the tables, found once; a copy of the project starts without them.
    struct LookupIndex {
        LookupIndex() = default;
        LookupIndex(const LookupIndex&) {}
        LookupIndex& operator=(const LookupIndex&) = delete;
        bool frozen = false;
        std::unordered_map<std::string, std::vector<const MyTable*>> byParent;
    };
    LookupIndex lookupIndex_;
};

// While it lives, the lookups between the project's tables are taken as they stand when it is
// made, instead of being looked for among all tables at every question: for a generation run,
// which asks the same of every table and changes no table, field name or lookup meanwhile.
class FrozenLookups {
public:
    explicit FrozenLookups(MyDB& project);
    ~FrozenLookups();
    FrozenLookups(const FrozenLookups&) = delete;
    FrozenLookups& operator=(const FrozenLookups&) = delete;

private:
    MyDB& project_;
};


// Character encodings, rows 0 to 28 (row 0 repeats row 1).
struct CharEncodingRow {
    const char* displayName;
    const char* htmlCharset;
    const char* mysqlCharset;
};
constexpr int charEncodingCount = 29;
const std::array<CharEncodingRow, charEncodingCount>& charEncodings();

// The limit of an upload, in bytes, for a field without one of its own: the program's setting
// (kilobytes, as it stores it; 100 when it holds no number), at most 2097151 kilobytes so that the
// byte count stays within 32 bits.
int defaultUploadLimitBytes(const std::string& defaultFileUploadLimit);
// Kept for callers that fill their lists at start-up; the table is static.
void initCharEncodings();

}  // namespace dravona
