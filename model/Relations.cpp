// Relations between tables: parents, children, main lookups, auto-fill and filter-by lists,
// and the parent-children settings of a table.
#include <algorithm>
#include <stdexcept>

#include "model/Generals.h"
#include "model/MyDB.h"
#include "model/ModelSettings.h"
#include "model/ModelText.h"
#include "base/Codecs.h"
#include "base/TextEscaping.h"

namespace dravona {

using namespace modeltext;

namespace {
// Keeps the order in which names first appear.
void appendDistinct(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}
}  // namespace

std::vector<std::string> MyTable::getParentTables() const {
    std::vector<std::string> out;
    for (const MyField& f : Fields)
        if (!f.ParentTable.empty()) appendDistinct(out, f.ParentTable);
    return out;
}

// A table that looks itself up is not listed as its own child, though getParentTables() does list
// it as its own parent.
std::vector<std::string> MyTable::getChildTables() const {
    std::vector<std::string> out;
    for (const MyTable& t : projectOf(this).Tables) {
        if (t.name == name) continue;
        for (const MyField& f : t.Fields)
            if (f.ParentTable == name) {
                appendDistinct(out, t.name);
                break;
            }
    }
    return out;
}

// Gives the first plain lookup in field order, or null when the parent is reached by auto-fill
// fields only.
MyField* MyTable::getMainLookupFieldToParentTable(const std::string& parentTableName) const {
    for (MyField& f : Fields)
        if (f.ParentTable == parentTableName && !f.AutoFill) return &f;
    return nullptr;
}

// The parent table must exist as well: a lookup that names a missing table gives false.
bool MyTable::isMainLookupField(const std::string& fn, bool caseSenstive) const {
    MyField* f = fieldByName(fn, caseSenstive);
    if (!f) return false;
    if (f->ParentTable.empty() || f->AutoFill) return false;
    return getTableByName(Project, f->ParentTable) != nullptr;
}

void MyTable::cleanUpFilterBy() {
    for (MyField& f : Fields) {
        // Without a parent table there are no choices to filter, so the whole list goes.
        if (f.ParentTable.empty()) f.FilterBy = "";
        if (f.FilterBy.empty()) continue;
        std::vector<std::string> kept;
        for (const std::string& entry : split(f.FilterBy, ',')) {
            // An entry stays only if it names a field of this table that is itself a lookup. With
            // "country,notes", where notes looks nothing up, "country" is left.
            MyField* other = getFieldByName(Project, name, entry);
            if (other && !other->ParentTable.empty()) kept.push_back(entry);
        }
        f.FilterBy = trimChar(join(kept, ","), ",");
    }
}

// For an auto-fill field, finds the first plain lookup of the same table to the same parent. The
// call can change the field, as the last step shows.
MyField* MyField::mainLookupField() {
    if (ParentTable.empty()) return nullptr;
    if (!AutoFill) return this;
    if (Owner)
        for (MyField& f : Owner->Fields)
            if (f.ParentTable == ParentTable && !f.AutoFill) return &f;
    // No plain lookup exists, so this field becomes it. Of two auto-fill fields to one parent, the
    // first one asked is converted and the second then finds it as its main lookup.
    AutoFill = false;
    return this;
}

// True when at least one of the two caption columns is itself a lookup in the parent table, so
// that showing the caption takes a further step to a third table.
bool MyField::isLookupToLookup() const {
    if (ParentTable.empty()) return false;
    if (ParentCaptionField.empty() && ParentCaptionField2.empty()) return false;
    if (!ParentCaptionField.empty()) {
        MyField* f = getFieldByName(&projectOf(*this), ParentTable, ParentCaptionField);
        if (f && !f->ParentTable.empty()) return true;
    }
    if (!ParentCaptionField2.empty()) {
        MyField* f = getFieldByName(&projectOf(*this), ParentTable, ParentCaptionField2);
        if (f && !f->ParentTable.empty()) return true;
    }
    return false;
}

// Reads FilterBy in reverse: if city is filtered by country, this gives "city" when asked of
// country. Only lookup fields of the same table are listed, separated by commas.
std::string MyField::getFilterables() const {
    if (ParentTable.empty() || !Owner) return "";
    std::string out;
    for (const MyField& f : Owner->Fields) {
        if (&f == this || f.ParentTable.empty() || f.FilterBy.empty()) continue;
        for (const std::string& entry : split(f.FilterBy, ','))
            if (entry == name) {
                out += f.name + ",";
                break;
            }
    }
    return trimChar(out, ",");
}

// The check for an empty name keeps two fields that look nothing up from matching through their
// equal, empty ParentTable.
bool isAutoFillOf(const MyField& field, const MyField& lookupField) {
    return field.ParentTable == lookupField.ParentTable && !field.ParentTable.empty() &&
           field.AutoFill && !lookupField.AutoFill;
}

// Unlike MyField::mainLookupField(), this changes nothing, and gives null both for a plain lookup
// and for an auto-fill field without one.
MyField* mainLookupFieldOf(const MyField& field) {
    if (field.ParentTable.empty() || !field.AutoFill || !field.Owner) return nullptr;
    for (MyField& g : field.Owner->Fields)
        if (isAutoFillOf(field, g)) return &g;
    return nullptr;
}

std::string mainLookupFieldNameOf(const MyField& field) {
    MyField* f = mainLookupFieldOf(field);
    return f ? f->name : std::string();
}

// Pairs each filtering field with the column of the parent table that its value is matched
// against. If city looks up cities and is filtered by country, which looks up countries, the pair
// is country and the column of cities that looks up countries. Entries without such a column are
// skipped, so the result can be shorter than FilterBy.
std::vector<FiltererLink> filtererLinks(const MyDB& project, const MyTable& table, const MyField& field) {
    std::vector<FiltererLink> links;
    if (field.FilterBy.empty()) return links;
    const MyTable* parent = getTableByName(project, field.ParentTable);
    if (!parent) return links;
    std::string::size_type start = 0;
    while (start <= field.FilterBy.size()) {
        auto comma = field.FilterBy.find(',', start);
        // The last name has no comma after it and runs to the end; start then becomes one more
        // than the size, which ends the loop.
        if (comma == std::string::npos) comma = field.FilterBy.size();
        const std::string name = field.FilterBy.substr(start, comma - start);
        start = comma + 1;
        const MyField* filterer = table.fieldByName(name, true);
        if (!filterer || filterer->ParentTable.empty()) continue;
        const MyTable* filtererParent = getTableByName(project, filterer->ParentTable);
        if (!filtererParent) continue;
        // Only the first suitable column is taken, so a filterer gives one link at most.
        for (const MyField& column : parent->Fields)
            if (column.ParentTable == filtererParent->name && !column.ParentIDField.empty() && !column.AutoFill) {
                links.push_back({filterer, &column});
                break;
            }
    }
    return links;
}

// True for one field per parent at most: the first plain lookup to it in field order, and only
// when some auto-fill field depends on it.
bool isFirstLookupToParent(const MyField& field) {
    if (field.ParentTable.empty() || field.AutoFill || !field.Owner) return false;
    for (const MyField& f : field.Owner->Fields) {
        // Compares addresses, so the field must be the one held by its owner. A copy would never
        // be reached here, and its original would then count as an earlier lookup.
        if (&f == &field) break;
        if (f.ParentTable == field.ParentTable && !f.AutoFill) return false;
    }
    for (const MyField& f : field.Owner->Fields)
        if (isAutoFillOf(f, field)) return true;
    return false;
}

// ---- parent-children settings -----------------------------------------------------------------

namespace {
// The code below reads row[0] to row[8] without checking the size, so rows are widened to this
// many cells first.
constexpr std::size_t pcsColumns = 9;

void widen(ParentChildrenSettings& a) {
    for (auto& row : a)
        if (row.size() < pcsColumns) row.resize(pcsColumns);
}

// Stricter than getChildTables(), as the lookup must also name a ParentIDField; a table that looks
// itself up counts here.
bool looksUp(const MyTable& child, const std::string& parentName) {
    for (const MyField& f : child.Fields)
        if (f.ParentTable == parentName && !f.ParentIDField.empty()) return true;
    return false;
}
}  // namespace

// Brings the stored rows into step with the tables that look this one up, then rebuilds
// lstChildrenLinks from them. The order matters: the row flags are first set from the old list,
// and only then is the list cleared. The result refers to the member itself, so later calls change
// what the caller sees.
const ParentChildrenSettings& MyTable::getParentChildrenSettings() {
    ParentChildrenSettings& a = parentChildrenSettings_;
    const MyDB& project = projectOf(this);
    // A null answer means the project has no ready list, and the tables are scanned below instead.
    const std::vector<const MyTable*>* children = project.frozenTablesLookingUp(name);
    if (a.empty() && children && children->empty()) {
        // No settings and no child table: nothing to bring into step.
        lstChildrenLinks = "";
        return a;
    }
    // The rows stay as many as they were (a project file keeps the rows it held); a child table
    // without a row gets one.
    widen(a);

    // Declared outside the block because children may point at it for the whole loop that follows.
    std::vector<const MyTable*> scanned;
    if (!children) {
        for (const MyTable& t : project.Tables)
            if (looksUp(t, name)) scanned.push_back(&t);
        children = &scanned;
    }
    for (const MyTable* child : *children) {
        const MyTable& t = *child;
        // The value a.size() means that no free row has been found yet.
        std::size_t freeRow = a.size();
        bool found = false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            auto& row = a[i];
            if ((!row[0] || row[0]->empty()) && freeRow == a.size()) freeRow = i;
            if (row[0] && *row[0] == t.name) {
                // The link list decides, not the flag stored in the row: a flag of "1" whose table
                // is not in the list becomes "0" here.
                row[6] = hasLinkToChildTable(t.name) ? "1" : "0";
                found = true;
            }
        }
        if (!found) {
            // The first row without a child table, or one more row.
            if (freeRow == a.size()) a.resize(a.size() + 1, std::vector<SettingsCell>(pcsColumns));
            auto& row = a[freeRow];
            // The name, caption and link flag come from the child; the other cells get fixed
            // starting values.
            row[0] = t.name;
            row[1] = "1";
            row[2] = "1";
            row[3] = t.Caption;
            row[4] = "0";
            row[5] = "0";
            row[6] = hasLinkToChildTable(t.name) ? "1" : "0";
            row[7] = "0";
            row[8] = "0";
        }
    }

    // The rows of children that still look this table up move to the front, in their order, cut to
    // the known columns; the rows after them are emptied. Done in place: generators ask for the
    // settings of every table many times.
    std::size_t next = 0;
    // Rows before next are the ones kept. With orders, a deleted table and items, the swap gives
    // orders, items and the deleted one, whose row is then emptied. The number of rows does not
    // shrink.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& row = a[i];
        if (!row[0] || row[0]->empty()) continue;
        MyTable* child = getTableByName(Project, *row[0]);
        if (!child || !looksUp(*child, name)) continue;
        a[i].resize(pcsColumns);
        if (i != next) std::swap(a[next], a[i]);
        ++next;
    }
    for (std::size_t i = next; i < a.size(); ++i) a[i].assign(pcsColumns, SettingsCell());
    lstChildrenLinks = "";
    for (const auto& row : a) {
        const bool linked = row[6] && parseNumber(*row[6]).value_or(0) == 1;
        // Each name is added at the front, so the rows orders and items give "items;orders".
        if (linked && row[0] && !row[0]->empty()) addLinkToChildTable(*row[0]);
    }
    return a;
}

// Without the rebuild the old link list stays, and the next getParentChildrenSettings() call
// overwrites the link flags given here with it.
void MyTable::setParentChildrenSettings(const ParentChildrenSettings& pcs, bool rebuildListChildrenLinks) {
    parentChildrenSettings_ = pcs;
    if (rebuildListChildrenLinks) {
        lstChildrenLinks = "";
        for (const auto& row : pcs) {
            // The rows given may be short, and the widening comes only at the end, so cell 6 has
            // to be checked for.
            if (row.size() < 7) continue;
            bool linked = row[6] && parseNumber(*row[6]).value_or(0) == 1;
            if (linked && row[0] && !row[0]->empty()) addLinkToChildTable(*row[0]);
        }
    }
    widen(parentChildrenSettings_);
}

// Adds the links flagged in the rows to the list and removes none. A flag not carried over this
// way is lost when getParentChildrenSettings() sets the flags from the list.
void MyTable::joinChildLinks() {
    for (const auto& row : parentChildrenSettings_) {
        if (row.size() < 7 || !row[0] || row[0]->empty()) continue;
        // The list of links is separated by ";", which no table name holds: a name with one names
        // no table, and could not be found in the list again.
        if (row[0]->find(';') != std::string::npos) continue;
        if (row[6] && parseNumber(*row[6]).value_or(0) == 1) addLinkToChildTable(*row[0]);
    }
}

bool MyTable::hasLinkToChildTable(const std::string& tn) const {
    if (lstChildrenLinks.empty()) return false;
    if (lstChildrenLinks == tn) return true;
    // Whole entries are compared, so "order" is not found in "orders;items".
    for (const std::string& entry : split(lstChildrenLinks, ';'))
        if (entry == tn) return true;
    return false;
}

// The new name goes first: adding c to "a;b" gives "c;a;b". A name already there keeps its place.
void MyTable::addLinkToChildTable(const std::string& tn) {
    if (hasLinkToChildTable(tn)) return;
    if (lstChildrenLinks.empty()) {
        lstChildrenLinks = tn;
        return;
    }
    std::string out = tn;
    for (const std::string& entry : split(lstChildrenLinks, ';'))
        if (!entry.empty()) out += ";" + entry;
    lstChildrenLinks = out;
}

void MyTable::removeLinkToChildTable(const std::string& tn) {
    if (!hasLinkToChildTable(tn)) return;
    std::vector<std::string> kept;
    for (const std::string& entry : split(lstChildrenLinks, ';'))
        if (!entry.empty() && entry != tn) kept.push_back(entry);
    // The remaining names keep their order; empty entries are dropped along with the removed one.
    lstChildrenLinks = join(kept, ";");
}

}  // namespace dravona
