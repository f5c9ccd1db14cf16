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
#include "project/EventPump.h"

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

// The lines that set $recordOwner for a new record of `t`, at `tabs` tabs; `fallback` is the PHP
// expression of the signed-in member.
std::string ownerLines(const MyTable& t, int tabs, const std::string& fallback) {
    const std::string in(tabs, '\t');
    if (const MyField* o = ownerLookup(t))
        return in + "// record owner is same as parent " + o->name + "'s owner\n" + in + "$recordOwner = getRecordOwner(" +
               phpSingleQuoted(ident(o->ParentTable)) + ", $data[" + phpSingleQuoted(ident(o->name)) + "]) ?? " + fallback +
               ";\n";
    return in + "// record owner is current user\n" + in + "$recordOwner = " + fallback + ";\n";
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

std::string copyEntries(const CopiedChild& c, bool viaCurl) {
    std::string s;
    auto entry = [&](const std::string& key, const std::string& value) {
        s += "\t\t\t" + phpSingleQuoted(key) + " => " + value + ",\n";
    };
    for (const MyField& f : c.table->Fields) {
        const std::string fn = ident(f.name);
        const std::string stored = "$row[" + phpSingleQuoted(fn) + "]";
        if (f.name == c.lookup->name && f.pReadOnly) {
            entry(viaCurl ? "filterer_" + fn : fn, "$destination_id");
        } else if (f.pPrimaryKey) {
            if (viaCurl) entry("SelectedID", stored);
        } else if (f.pAutoIncrement || f.pReadOnly) {
            continue;
        } else if (f.name == c.lookup->name) {
            entry(fn, "$destination_id");
        } else if (f.pDataType == dtDate && viaCurl) {
            entry(fn + "Day", "(" + stored + " ? substr(" + stored + ", 8, 2) : '')");
            entry(fn + "Month", "(" + stored + " ? substr(" + stored + ", 5, 2) : '')");
            entry(fn + "Year", "(" + stored + " ? substr(" + stored + ", 0, 4) : '')");
        } else if (f.pAllowImageUpload) {
            // the copy gets a file of its own: through the child's insert, or copied here
            entry(fn, viaCurl ? "''"
                              : "UploadedFile::copy(" + stored + ", " + phpSingleQuoted(f.pUploadDirectory) + ", " +
                                    phpBool(hasThumbnails(f)) + ")");
        } else {
            entry(fn, stored);
        }
    }
    return s;
}

// A field of any table that links records to a record of `t`: its lookup, not an auto-fill one.
std::vector<std::pair<const MyTable*, const MyField*>> childLookups(const MyDB& project, const MyTable& t) {
    std::vector<std::pair<const MyTable*, const MyField*>> found;
    for (const MyTable& c : project.Tables)
        for (const MyField& f : c.Fields) {
            pumpEvents();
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
        lookups += "\t\t" + phpSingleQuoted(f.name) + " => [" + phpSingleQuoted(f.ParentTable) + ", " + phpSingleQuoted(f.ParentIDField) +
                   ", [" + filterers + "]],\n";
    }
    if (lookups.empty()) return "";
    return "\t// a filtered lookup's value must belong to the values of the lookups that filter it\n"
           "\tif(!filtered_lookups_fit($data, [\n" + lookups + "\t])) {\n"
           "\t\t$error_message = $Translation['lookup value outside its filter'];\n"
           "\t\treturn false;\n\t}\n\n";
}

}  // namespace

std::string DoDMLInsert(RunContext& ctx, MyTable& table) {
    const std::string tn = ident(table.name);
    if (!table.hasWriteableFields(false)) return recordText("insert-readonly", {{"TABLE", tn}});
    return recordText("insert", {
        {"TABLE", tn},
        {"REQUEST_DATA", GetRequestData(ctx.project, table, false, ctx.options.settings.defaultFileUploadLimit)},
        {"FILTERED_LOOKUPS", filteredLookupsCheck(table)},
        {"OWNER", ownerLines(table, 1, "getLoggedMemberID()")},
    });
}

std::string DoDMLCopyChildren(RunContext& ctx, MyTable& table) {
    const std::string tn = ident(table.name);
    const bool viaCurl = ctx.project.copyChildrenViaCurl;
    std::string s = "function " + tn + "_copy_children($destination_id, $source_id) {\n"
                    "\tglobal $Translation;\n"
                    "\t$requests = []; // array of curl handlers for launching insert requests\n"
                    "\t$eo = ['silentErrors' => true];\n"
                    "\t$safe_sid = makeSafe($source_id);\n"
                    "\t$currentUsername = getLoggedMemberID();\n"
                    "\t$errorMessage = '';\n\n";
    for (const CopiedChild& c : copiedChildren(table)) {
        const std::string cn = ident(c.table->name);
        s += "\t// copy " + cn + "\n";
        s += "\t$res = sql(\"SELECT * FROM `" + cn + "` WHERE `" + ident(c.lookup->name) + "`='{$safe_sid}'\", $eo);\n";
        s += "\twhile($res && ($row = db_fetch_assoc($res))) {\n";
        s += "\t\t// only the child records that the member may view are copied\n";
        s += "\t\tif(!check_record_permission(" + phpSingleQuoted(cn) + ", $row[" + phpSingleQuoted(ident(c.pk->name)) +
             "], 'view')) continue;\n\n";
        s += "\t\t$data = [\n" + copyEntries(c, viaCurl) + "\t\t];\n\n";
        if (viaCurl) {
            s += "\t\t$ch = curl_insert_handler(" + phpSingleQuoted(cn) + ", $data);\n";
            s += "\t\tif($ch !== false) $requests[] = $ch;\n";
        } else {
            s += ownerLines(*c.table, 2, "$currentUsername") + "\n";
            s += "\t\tif(tableInsert(" + phpSingleQuoted(cn) + ", $data, $recordOwner, $errorMessage) === false)\n";
            s += "\t\t\tUploadedFile::discardWritten();\n";
            s += "\t\telse\n\t\t\tUploadedFile::keepWritten();\n";
        }
        s += "\t}\n\n";
    }
    if (viaCurl) s += "\t// launch requests, asynchronously\n\tcurl_batch($requests);\n";
    s += "}\n\n";
    return s;
}

std::string DoDMLDelete(RunContext& ctx, MyTable& table) {
    const std::string tn = ident(table.name);
    const std::string pk = primaryKey(table).name;

    std::string checks;
    for (const auto& [child, lookup] : childLookups(ctx.project, table))
        checks += recordText("delete-child-check", {
            {"TABLE", tn},
            {"PK", pk},
            {"CHILD", ident(child->name)},
            {"LOOKUP", ident(lookup->name)},
            {"PARENT_KEY", ident(lookup->ParentIDField)},
        });

    std::vector<const MyField*> files;
    for (const MyField& f : table.Fields)
        if (f.pAllowImageUpload && f.pDeleteFiles) files.push_back(&f);

    std::string readFiles, removeFiles;
    if (!files.empty()) {
        std::string columns;
        for (const MyField* f : files) columns += (columns.empty() ? "`" : ", `") + ident(f->name) + "`";
        readFiles = "\t// the files of the record's upload fields: removed once the record is gone\n"
                    "\t$res = sql(\"SELECT " + columns + " FROM `" + tn + "` WHERE `" + pk + "`='{$selected_id}'\", $eo);\n"
                    "\t$stored_files = db_fetch_assoc($res) ?: [];\n\n";
        for (const MyField* f : files) {
            const std::string fn = phpSingleQuoted(f->name);
            removeFiles += "\n\t// delete file stored in the " + fn + " field\n"
                           "\tUploadedFile::release(" + phpSingleQuoted(tn) + ", " + fn + ", $stored_files[" + fn +
                           "] ?? '', " + phpSingleQuoted(f->pUploadDirectory) + ", " + phpBool(hasThumbnails(*f)) + ");\n";
        }
    }

    return recordText("delete", {
        {"TABLE", tn},
        {"PK", pk},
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
        hidden += "\t// since " + tn + "." + fn + " is hidden in DV, force its stored value rather than submitted value\n"
                  "\t$_REQUEST['" + fn + "'] = sqlValue(\"SELECT `" + fn + "` FROM `" + tn + "` WHERE `" + pk +
                  "`='\" . makeSafe($selected_id) . \"'\");\n\n";
    }

    std::string newId, pkMove;
    if (!pkField.pAutoIncrement) {
        newId = "\t$data['selectedID'] = $data['" + pk + "'];\n\t$newID = $data['" + pk + "'];\n";
        pkMove = "\n\t// if PK value changed, update ownership and $selected_id (keys compare as text)\n"
                 "\tif((string) $selected_id !== (string) $newID) {\n"
                 "\t\tupdate('membership_userrecords', ['pkValue' => $newID], ['pkValue' => $selected_id, 'tableName' => '" +
                 tn + "']);\n"
                 "\t\t$selected_id = $newID;\n"
                 "\t}\n";
    }

    std::string owner;
    if (const MyField* o = ownerLookup(table)) {
        const std::string on = phpSingleQuoted(ident(o->name));
        owner = "\t// if " + o->name + " changed, get owner of the parent record\n"
                "\t$owner = false; // update record edit timestamp only by default\n"
                "\tif((string) ($old_data[" + on + "] ?? '') !== (string) ($data[" + on + "] ?? ''))\n"
                "\t\t$owner = getRecordOwner(" + phpSingleQuoted(ident(o->ParentTable)) + ", $data[" + on + "]) ?? false;\n"
                "\tset_record_owner('" + tn + "', $selected_id, $owner);\n";
    } else {
        owner = "\t// mm: update record update timestamp\n\tset_record_owner('" + tn + "', $selected_id);\n";
    }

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
