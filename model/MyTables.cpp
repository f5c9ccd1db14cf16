/*
 * Builds tables with their starting values and keeps the project's ordered list of them. Add
 * creates a table, while AddTable takes over one made elsewhere; both set its Project to the
 * list's owner and number it by its place at the end. Look-ups by position or key throw when
 * nothing matches. SimpleSort later reorders the list by the stored TableIndex values, which it
 * leaves as they are.
 */
#include <stdexcept>

#include <pugixml.hpp>

#include "model/TVTemplates.h"
#include "model/MyDB.h"

namespace dravona {

// The field list is given its table here, since a default-built MyFields would have none.
MyTable::MyTable() : Fields(this) {}
MyTable::~MyTable() = default;

MyTable* MyTables::Add(const std::string& Caption, const std::string& name, const std::string& sKey,
                       const NewTableDefaults& defaults) {
    // The defaults of a new table stay here in the model, below the project file's description,
    // which knows elements and not defaults; five of them are program settings (NewTableDefaults).
    auto t = std::make_unique<MyTable>();
    const bool showCount = defaults.homepageShowCount;
    const bool allowCSV = defaults.allowSavingDataToCSV;
    const bool addNew = defaults.allowHomepageAddNew;
    const bool hideSaveAsCopy = defaults.hideSaveAsCopy;
    const bool separateDV = defaults.separateDV;

    t->Caption = Caption;
    t->name = name;
    t->Description = "";
    t->homepageShowCount = showCount;
    t->HideLinkHomepage = false;
    t->HideLinkNavMenu = false;
    t->TablePaginationAlignment = 0;
    t->tableIcon = "";
    t->AllowSelection = true;
    t->AllowDeleteOfParents = false;
    t->AllowDVPrint = true;
    t->HideSaveNewWhenEditing = hideSaveAsCopy;
    t->AllowPrint = true;
    t->AllowMassDelete = false;
    t->AllowSorting = true;
    t->AllowFilters = true;
    t->FilterFirst = false;
    t->AllowSavingFilters = true;
    t->FilterCount = 10;
    t->RecordsPerPage = 10;
    t->HideTableView = true;
    t->DetailViewLabel = "Detail View";
    t->QuickSearch = 1;
    t->AllowCSV = allowCSV;
    t->AlterSQL = "";
    t->OriginalName = "";
    t->pkChanged = false;
    t->lstChildrenLinks = "";
    t->separateDV = separateDV;
    t->defaultSortField = 0;
    t->defaultSortDirection = "asc";
    t->enableDVABFloating = true;
    t->groupID = 0;
    t->allowHomepageAddNew = addNew;
    t->TVTemplateHideCaptions = false;
    t->TVTemplateHasTitle = false;
    t->TVTemplateImageWidth = "25%";
    t->TVClasses = "";
    t->DVClasses = "";
    t->technicalDocumentation = "";
    t->autofocusField = "-1";
    t->recordOwner = "";
    t->TVTemplateID = TVTemplates::GetTemplate(0).ID;

    // Taken before the move below, which leaves t empty; the list then owns the table and the
    // caller gets a plain pointer.
    MyTable* raw = t.get();
    t->Project = owner_;
    items_.emplace_back(sKey, std::move(t));
    raw->RedirectAfterInsert = "";
    // Every caller adds to the open project's collection; its count is this collection's count.
    raw->TableIndex = static_cast<int>(Count());
    return raw;
}

// Unlike MyFields::Item, which returns nullptr, a missing table is an exception, so callers need
// no null test.
MyTable* MyTables::Item(long index) const {
    if (MyTable* t = find(index)) return t;
    throw std::out_of_range("Subscript out of range");
}

MyTable* MyTables::Item(const std::string& key) const {
    if (MyTable* t = find(key)) return t;
    throw std::out_of_range("Invalid procedure call or argument");
}

// Takes ownership. A null table is ignored and returns nullptr, leaving the list unchanged.
MyTable* MyTables::AddTable(std::unique_ptr<MyTable> objNewMember) {
    if (!objNewMember) return nullptr;
    MyTable* raw = objNewMember.get();
    // Replaces whatever index the table came with. The count is read before the append, hence the
    // + 1: with two tables present the new one gets 3, as it would from Add, which counts
    // afterwards.
    raw->TableIndex = static_cast<int>(Count()) + 1;
    objNewMember->Project = owner_;
    items_.emplace_back(std::string(), std::move(objNewMember));
    return raw;
}

bool MyTables::SimpleSort(const std::string& strSortBy) {
    // Tested before the list is touched, so an unknown property leaves the order and keys intact.
    if (strSortBy != "TableIndex") throw std::invalid_argument("Unknown sort property: " + strSortBy);
    auto scratch = std::move(items_);
    // A moved-from container has no promised content, and the loop relies on starting empty.
    items_.clear();
    for (auto& entry : scratch) {
        int v = entry.second->TableIndex;
        entry.first.clear();  // the rebuilt collection carries no keys
        // Tables already in order are appended directly. Using >= keeps equal indexes in their
        // earlier order.
        if (items_.empty() || v >= items_.back().second->TableIndex) {
            items_.push_back(std::move(entry));
            continue;
        }
        // Skips entries up to and including v and inserts before the first larger one: with 1, 3,
        // 5 placed, a 3 goes between 3 and 5. The search finds such an entry because the last one
        // is larger than v.
        auto it = items_.begin();
        while (it != items_.end() && it->second->TableIndex <= v) ++it;
        items_.insert(it, std::move(entry));
    }
    return true;
}

}  // namespace dravona
