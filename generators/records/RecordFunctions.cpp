#include "generators/records/RecordFunctions.h"

#include <stdexcept>
#include <vector>

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/endpoints/Endpoints.h"
#include "generators/records/RequestData.h"
#include "model/Generals.h"
#include "model/MyDB.h"

namespace dravona {

using namespace records;

namespace {

using RecordsText = TextName<"generators/records/text/", ".php">;

std::string recordText(RecordsText name, std::initializer_list<Slot> slots) {
    return fillSlots(fixedText(name, TextForm::PhpBody), slots);
}

const MyField& primaryKey(const MyTable& t) {
    const MyField* pk = t.getPK();
    if (!pk) throw std::runtime_error("table " + t.name + " has no primary key");
    ident(pk->name);
    return *pk;
}

// The owner field of a table whose new records belong to the owner of a parent record, or null.
const MyField* ownerLookup(const MyTable& t) {
    if (!t.isMainLookupField(t.recordOwner, false)) return nullptr;
    return t.fieldByName(t.recordOwner, false);
}

// The lines that set $recordOwner for a new record of `t`: by the insert function or while copying
// children (`copy`), where the signed-in member is at hand as $currentUsername.
std::string ownerLines(const MyTable& t, bool copy) {
    if (const MyField* o = ownerLookup(t)) {
        const std::initializer_list<Slot> slots = {{"LOOKUP", o->name},
                                                   {"PARENT_LITERAL", phpSingleQuoted(ident(o->ParentTable))},
                                                   {"LOOKUP_LITERAL", phpSingleQuoted(ident(o->name))}};
        return copy ? recordText("owner/parent-copy", slots) : recordText("owner/parent-insert", slots);
    }
    return copy ? recordText("owner/member-copy", {}) : recordText("owner/member-insert", {});
}

// True when a parent-children settings cell holds a number other than 0.
bool cellIsSet(const SettingsCell& cell) {
    if (!cell || cell->empty()) return false;
    try {
        return std::stod(*cell) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

struct CopiedChild {
    MyTable* table;
    const MyField* lookup;
    const MyField* pk;
};

// The child tables whose records are copied with a record of `t`, in the order of its settings.
std::vector<CopiedChild> copiedChildren(MyTable& t) {
    std::vector<CopiedChild> found;
    for (const auto& row : t.getParentChildrenSettings()) {
        if (row.size() < 6 || !row[0] || row[0]->empty() || !cellIsSet(row[5])) continue;
        MyTable* child = getTableByName(t.Project, *row[0]);
        if (!child) continue;
        const MyField* lookup = child->getMainLookupFieldToParentTable(t.name);
        const MyField* pk = child->getPK();
        if (!lookup || !pk || !(pk->pAutoIncrement || pk->pReadOnly) || child->hasUniqueFields()) continue;
        found.push_back({child, lookup, pk});
    }
    return found;
}

// The entries of `$data` for a copy of a child record read into `$row`: through the child's insert
// (`viaCurl`) as its form would send them, or as the columns to store.
std::string copyEntries(const CopiedChild& c, bool viaCurl) {
    std::string s;
    for (const MyField& f : c.table->Fields) {
        const std::string fn = ident(f.name);
        const std::string key = phpSingleQuoted(fn);
        if (f.name == c.lookup->name && f.pReadOnly) {
            s += recordText("copy/entry-parent", {{"KEY", phpSingleQuoted(viaCurl ? "filterer_" + fn : fn)}});
        } else if (f.pPrimaryKey) {
            if (viaCurl) s += recordText("copy/entry-stored", {{"KEY", phpSingleQuoted("SelectedID")}, {"FIELD", key}});
        } else if (f.pAutoIncrement || f.pReadOnly) {
            continue;
        } else if (f.name == c.lookup->name) {
            s += recordText("copy/entry-parent", {{"KEY", key}});
        } else if (f.pDataType == dtDate && viaCurl) {
            s += recordText("copy/entry-date", {{"DAY", phpSingleQuoted(fn + "Day")},
                                                {"MONTH", phpSingleQuoted(fn + "Month")},
                                                {"YEAR", phpSingleQuoted(fn + "Year")},
                                                {"FIELD", key}});
        } else if (f.pAllowImageUpload) {
            // the copy gets a file of its own: through the child's insert, or copied here
            if (viaCurl)
                s += recordText("copy/entry-empty", {{"KEY", key}});
            else
                s += recordText("copy/entry-file", {{"FIELD", key},
                                                    {"DIR", phpSingleQuoted(f.pUploadDirectory)},
                                                    {"THUMBNAILS", phpBool(hasThumbnails(f))}});
        } else {
            s += recordText("copy/entry-stored", {{"KEY", key}, {"FIELD", key}});
        }
    }
    return s;
}

// A field of any table that links records to a record of `t`: its lookup, not an auto-fill one.
std::vector<std::pair<const MyTable*, const MyField*>> childLookups(const MyDB& project, const MyTable& t) {
    std::vector<std::pair<const MyTable*, const MyField*>> found;
    for (const MyTable& c : project.Tables)
        for (const MyField& f : c.Fields) {
            if (f.ParentTable == t.name && !f.AutoFill) found.emplace_back(&c, &f);
        }
    return found;
}

// The refusal of a lookup value that the lookups filtering it do not allow, for insert and update;
// empty for a table without filtered lookups.
std::string filteredLookupsCheck(const MyTable& t) {
    std::string lookups;
    for (const MyField& f : t.Fields) {
        if (f.ParentTable.empty() || f.AutoFill) continue;
        const std::string filterers = filterersText(t, f);
        if (filterers.empty()) continue;
        lookups += recordText("filtered/lookup", {{"FIELD", phpSingleQuoted(f.name)},
                                                  {"PARENT_TABLE", phpSingleQuoted(f.ParentTable)},
                                                  {"PARENT_FIELD", phpSingleQuoted(f.ParentIDField)},
                                                  {"FILTERERS", filterers}});
    }
    if (lookups.empty()) return "";
    return recordText("filtered/check", {{"LOOKUPS", lookups}});
}

}  // namespace

std::string DoDMLInsert(RunContext& ctx, MyTable& table) {
    const std::string tn = ident(table.name);
    if (!table.hasWriteableFields(false)) return recordText("insert-readonly", {{"TABLE", tn}});
    return recordText("insert", {
        {"TABLE", tn},
        {"REQUEST_DATA", GetRequestData(ctx.project, table, false, ctx.options.settings.defaultFileUploadLimit)},
        {"FILTERED_LOOKUPS", filteredLookupsCheck(table)},
        {"OWNER", ownerLines(table, false)},
    });
}

std::string DoDMLCopyChildren(RunContext& ctx, MyTable& table) {
    const std::string tn = ident(table.name);
    const bool viaCurl = ctx.project.copyChildrenViaCurl;
    std::string children;
    for (const CopiedChild& c : copiedChildren(table)) {
        const std::string cn = ident(c.table->name);
        const std::string store =
            viaCurl ? recordText("copy/store-request", {{"CHILD_LITERAL", phpSingleQuoted(cn)}})
                    : recordText("copy/store-insert", {{"CHILD_LITERAL", phpSingleQuoted(cn)}, {"OWNER", ownerLines(*c.table, true)}});
        children += recordText("copy/child", {
            {"CHILD", cn},
            {"CHILD_SQL", sqlIdentifier(cn)},
            {"LOOKUP_SQL", sqlIdentifier(ident(c.lookup->name))},
            {"CHILD_LITERAL", phpSingleQuoted(cn)},
            {"PK_LITERAL", phpSingleQuoted(ident(c.pk->name))},
            {"ENTRIES", copyEntries(c, viaCurl)},
            {"STORE", store},
        });
    }
    return recordText("copy/children", {
        {"TABLE", tn},
        {"CHILDREN", children},
        {"LAUNCH", viaCurl ? recordText("copy/launch", {}) : std::string()},
    });
}

std::string DoDMLDelete(RunContext& ctx, MyTable& table) {
    const std::string tn = ident(table.name);
    const std::string pk = primaryKey(table).name;

    std::string checks;
    for (const auto& [child, lookup] : childLookups(ctx.project, table))
        checks += recordText("delete-child-check", {
            {"TABLE", tn},
            {"TABLE_SQL", sqlIdentifier(tn)},
            {"PK_SQL", sqlIdentifier(pk)},
            {"CHILD", ident(child->name)},
            {"CHILD_SQL", sqlIdentifier(ident(child->name))},
            {"LOOKUP", ident(lookup->name)},
            {"LOOKUP_SQL", sqlIdentifier(ident(lookup->name))},
            {"PARENT_KEY_SQL", sqlIdentifier(ident(lookup->ParentIDField))},
        });

    std::vector<const MyField*> files;
    for (const MyField& f : table.Fields)
        if (f.pAllowImageUpload && f.pDeleteFiles) files.push_back(&f);

    std::string readFiles, removeFiles;
    if (!files.empty()) {
        std::string columns;
        for (const MyField* f : files) columns += (columns.empty() ? "" : ", ") + sqlIdentifier(ident(f->name));
        readFiles = recordText("delete-read-files",
                               {{"COLUMNS_SQL", columns}, {"TABLE_SQL", sqlIdentifier(tn)}, {"PK_SQL", sqlIdentifier(pk)}});
        for (const MyField* f : files)
            removeFiles += recordText("delete-remove-file", {{"TABLE_LITERAL", phpSingleQuoted(tn)},
                                                             {"FIELD", phpSingleQuoted(f->name)},
                                                             {"DIR", phpSingleQuoted(f->pUploadDirectory)},
                                                             {"THUMBNAILS", phpBool(hasThumbnails(*f))}});
    }

    return recordText("delete", {
        {"TABLE", tn},
        {"TABLE_SQL", sqlIdentifier(tn)},
        {"PK_SQL", sqlIdentifier(pk)},
        {"CHILD_CHECKS", checks},
        {"READ_FILES", readFiles},
        {"REMOVE_FILES", removeFiles},
    });
}

std::string DoDMLUpdate(RunContext& ctx, MyTable& table) {
    const std::string tn = ident(table.name);
    if (!table.hasWriteableFields(true)) return recordText("update-readonly", {{"TABLE", tn}});
    const MyField& pkField = primaryKey(table);
    const std::string pk = pkField.name;

    std::string hidden;
    for (const MyField& f : table.Fields) {
        if (f.ParentTable.empty() || !f.pHideInDetailView || f.AutoFill) continue;
        const std::string fn = ident(f.name);
        hidden += recordText("update-hidden-lookup", {{"TABLE", tn},
                                                      {"FIELD", fn},
                                                      {"FIELD_SQL", sqlIdentifier(fn)},
                                                      {"TABLE_SQL", sqlIdentifier(tn)},
                                                      {"PK_SQL", sqlIdentifier(pk)}});
    }

    std::string newId, pkMove;
    if (!pkField.pAutoIncrement) {
        newId = recordText("update-new-id", {{"PK", pk}});
        pkMove = recordText("update-pk-move", {{"TABLE", tn}});
    }

    std::string owner;
    if (const MyField* o = ownerLookup(table))
        owner = recordText("owner/parent-update", {{"LOOKUP", o->name},
                                                   {"LOOKUP_LITERAL", phpSingleQuoted(ident(o->name))},
                                                   {"PARENT_LITERAL", phpSingleQuoted(ident(o->ParentTable))},
                                                   {"TABLE", tn}});
    else
        owner = recordText("owner/member-update", {{"TABLE", tn}});

    return recordText("update", {
        {"TABLE", tn},
        {"PK", pk},
        {"HIDDEN_LOOKUPS", hidden},
        {"REQUEST_DATA", GetRequestData(ctx.project, table, true, ctx.options.settings.defaultFileUploadLimit)},
        {"FILTERED_LOOKUPS", filteredLookupsCheck(table)},
        {"NEW_ID", newId},
        {"OWNER", owner},
        {"PK_MOVE", pkMove},
    });
}

}  // namespace dravona
