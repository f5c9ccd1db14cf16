#pragma once
// One table of the project and the ordered, 1-based collection of the project's tables.
#include <array>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/MyField.h"

namespace pugi { class xml_document; class xml_node; }

namespace dravona {

class MyDB;
struct DataFormats;

// One cell of the parent-children settings: a text, or unset (never assigned).
using SettingsCell = std::optional<std::string>;
// Rows by child table, columns 0 to 8 (see MyTable::getParentChildrenSettings).
using ParentChildrenSettings = std::vector<std::vector<SettingsCell>>;

// The four kinds of MyTable::getSQLFields.
enum SQLFieldsKind : int { QueryTableView = 1, QueryCSV = 2, QueryQuickSearch = 3, QueryFilters = 4 };

// One column of a select list: its SQL expression and the key it is read under (a field name or
// a caption). Both are raw; whoever writes them into generated code escapes them for their place.
// A kind that does not take a field has an empty column.
struct SQLColumn {
    std::string expression;
    std::string key;
    bool empty() const { return expression.empty(); }
    friend bool operator==(const SQLColumn&, const SQLColumn&) = default;
};

// Answer of MyTable::getSQLFields in its table form: rows[i][kind] (kinds 1..4, column 0 unused)
// for the field at position i + 1; in its list form: lists[kind] (kinds 1, 2 and 4; 0 and 3 empty),
// each a select list of raw SQL.
struct SQLFields {
    std::vector<std::array<SQLColumn, 5>> rows;
    std::array<std::string, 5> lists;
};

class MyTable {
public:
    MyTable();
    ~MyTable();
    MyTable& operator=(const MyTable&) = delete;

    // The project that holds the table (set when a project's table list takes it); null for a table
    // on its own, which then sees no other table.
    MyDB* Project = nullptr;
    // Kept by MyDB::clone; a new table gets a new one (see ObjectId).
    ObjectId id;
    std::string name;
    std::string Caption;
    std::string CaptionTemp;
    std::string Description;
    std::string DescriptionTemp;
    MyFields Fields;
    int TableIndex = 0;
    bool homepageShowCount = false;
    bool HideLinkHomepage = false;
    bool HideLinkNavMenu = false;
    int TablePaginationAlignment = 0;
    std::string tableIcon;
    bool AllowSelection = false;
    bool AllowDeleteOfParents = false;
    bool AllowDVPrint = false;
    bool HideSaveNewWhenEditing = false;
    bool AllowPrint = false;
    bool AllowMassDelete = false;
    bool AllowSorting = false;
    bool AllowFilters = false;
    bool FilterFirst = false;
    bool AllowSavingFilters = false;
    int FilterCount = 0;
    int RecordsPerPage = 0;
    bool HideTableView = false;
    std::string DetailViewLabel;
    std::string DetailViewLabelTemp;
    int QuickSearch = 0;
    bool AllowCSV = false;
    std::string RedirectAfterInsert;
    std::string AlterSQL;
    std::string OriginalName;
    bool pkChanged = false;
    std::string lstChildrenLinks;
    bool separateDV = false;
    int defaultSortField = 0;
    std::string defaultSortDirection;
    bool enableDVABFloating = false;
    int groupID = 0;
    // Read from the clipboard: the name of the group the table had in the project it was copied
    // from, when the clipboard text names one (not stored; see pasteTable).
    std::optional<std::string> copiedGroupName;
    bool allowHomepageAddNew = false;
    // The table element's `plugins` element as read (its document element); none when null.
    std::shared_ptr<pugi::xml_document> plugins;
    // The elements of the table element that the reader does not know, in their order; none when null.
    std::shared_ptr<pugi::xml_document> unknownElements;
    std::string TVTemplateID;
    bool TVTemplateHideCaptions = false;
    bool TVTemplateHasTitle = false;
    std::string TVTemplateImageWidth;
    std::string TVClasses;
    std::string DVClasses;
    std::string technicalDocumentation;
    std::string autofocusField;
    std::string recordOwner;

    // Lookups document: rebuilt from the fields on every request.
    void setLookupsXML();
    const pugi::xml_document& getLookupsXML();

    bool hasUniqueFields() const;
    MyField* getMainLookupFieldToParentTable(const std::string& parentTableName) const;
    std::vector<std::string> getParentTables() const;
    std::vector<std::string> getChildTables() const;

    // Parent-children settings, brought into step with the project's lookups. The reference holds
    // until the settings change (the next call may bring them into step again).
    const ParentChildrenSettings& getParentChildrenSettings();
    void setParentChildrenSettings(const ParentChildrenSettings& pcs,
                                   bool rebuildListChildrenLinks = true);
    // The link to a child table above the detail view is stored twice: in lstChildrenLinks and in
    // column 6 of the child's row of the settings. A file may disagree with itself; a child linked
    // in either place is linked (added to lstChildrenLinks), so no link is lost on reading.
    void joinChildLinks();
    // The settings as stored, without bringing them into step.
    const ParentChildrenSettings& storedParentChildrenSettings() const { return parentChildrenSettings_; }

    MyField* fieldByOrder(int i) const;
    bool fieldNameExists(const std::string& fn, bool caseSensitive = true) const;
    MyField* fieldByName(const std::string& fn, bool caseSenstive = true) const;
    bool hasWriteableFields(bool Update = false) const;
    MyField* getPK() const;
    // Table form (asAssocArray true) fills `rows`; list form fills `lists`. A column with a data
    // format takes the format's expression from `formats`.
    SQLFields getSQLFields(const DataFormats& formats, bool asAssocArray = true);
    std::string getSQLFrom();
    MyField* titleField() const;
    MyField* firstImageField() const;
    bool hasCalculatedFields() const;
    bool hasLinkToChildTable(const std::string& tn) const;
    void addLinkToChildTable(const std::string& tn);
    void removeLinkToChildTable(const std::string& tn);
    bool isMainLookupField(const std::string& fn, bool caseSenstive = true) const;
    int nextFieldIndex() const;
    void cleanUpFilterBy();

private:
    friend class MyTables;
    // Member by member, fields included (MyDB::clone); adopt() then points the copy's fields at
    // it and gives it its own plugin elements.
    MyTable(const MyTable&) = default;
    void adopt(MyDB* project);

    void addParentsXML(pugi::xml_node fieldElement, std::vector<std::string>& path);
    // Rebuilt by every getLookupsXML(); a copy may share the old one, which nobody changes.
    std::shared_ptr<pugi::xml_document> lookupsXML_;
    ParentChildrenSettings parentChildrenSettings_;
};

// What a new table takes from the program settings; each starts as the setting's own default.
struct NewTableDefaults {
    bool homepageShowCount = false;
    bool allowSavingDataToCSV = true;
    bool allowHomepageAddNew = false;
    bool hideSaveAsCopy = false;
    bool separateDV = false;
};

// Ordered, 1-based collection of tables. Items may carry a text key; items appended by AddTable
// or re-added by SimpleSort carry none.
class MyTables : public KeyedCollection<MyTable> {
public:
    // The project the list belongs to: every table it takes is handed it.
    explicit MyTables(MyDB* owner = nullptr) : owner_(owner) {}
    // A new table with the defaults of a new table, those of the program settings as `defaults`.
    MyTable* Add(const std::string& Caption, const std::string& name, const std::string& sKey = "",
                 const NewTableDefaults& defaults = {});
    // The table at a 1-based position or under a key; throws std::out_of_range when missing.
    MyTable* Item(long index) const;
    MyTable* Item(const std::string& key) const;
    MyTable* operator[](long index) const { return Item(index); }
    // Sets TableIndex to Count() + 1 and appends without a key.
    MyTable* AddTable(std::unique_ptr<MyTable> objNewMember);
    // Stable reorder by the named property; only "TableIndex" is supported (anything else throws
    // std::invalid_argument).
    bool SimpleSort(const std::string& strSortBy);

private:
    friend class MyDB;
    // A deep copy of every table (MyDB::clone); adopt() then points the copy at its project.
    MyTables(const MyTables& other);
    void adopt(MyDB* owner);

    MyDB* owner_ = nullptr;
};

}  // namespace dravona
