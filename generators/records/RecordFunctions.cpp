#include "generators/records/RecordFunctions.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/PhpWords.h"
#include "generators/TextSlots.h"
#include "generators/kinds/FieldKind.h"
#include "generators/records/RequestData.h"
#include "model/Generals.h"
#include "model/MyDB.h"

// Each record function is one template under generators/records/text (insert.php, copy-children.php,
// delete.php, update.php); the functions here only decide its values. Names of tables and fields
// go into the templates bare (checked by ident()); other project texts as PHP literals.

namespace dravona {

namespace {

using RecordsText = TextName<"generators/records/text/", ".php">;

std::string recordFunction(RecordsText name, const TemplateValues& values) {
    return fillTemplate(fixedText(name, TextForm::PhpBody), values);
}

const MyField& primaryKey(const MyTable& t) {
    const MyField* pk = t.getPK();
    if (!pk) throw std::runtime_error("table " + t.name + " has no primary key");
    ident(pk->name);
    return *pk;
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

// The ways a copied child's field goes into `$data`: the sections of an entry of FIELDS in
// copy-children.php, of which each entry has one on.
constexpr std::string_view kCopyings[] = {
    "PARENT", "PARENT_AS_FILTERER", "SOURCE_ID", "STORED", "OWN",
};

// Each entry names its kind's piece (`kindPiece`, "" for none), so an entry that lacks one is refused.
TemplateValues copiedAs(std::string_view copying, const std::string& field, std::string kindPiece = "") {
    TemplateValues entry{{"FIELD", field}, {"KIND_PIECE", std::move(kindPiece)}};
    for (std::string_view c : kCopyings) entry.when(c, c == copying);
    return entry;
}

// The entries of `$data` for a copy of a child record: through the child's insert (`viaCurl`) as
// its form would send them, or as the columns to store.
void addCopiedFields(TemplateValues& child, const CopiedChild& c, bool viaCurl) {
    const char* list = viaCurl ? "CURL_FIELDS" : "FIELDS";
    child.list(list);
    for (const MyField& f : c.table->Fields) {
        const std::string& fn = ident(f.name);
        if (f.name == c.lookup->name && (f.pReadOnly || (viaCurl && records::filledByFilterer(f)))) {
            // the child's insert takes a lookup that its form hides or shows read-only from a
            // filterer only: the copy is attached to the new record through it
            child.add(list, copiedAs(viaCurl ? "PARENT_AS_FILTERER" : "PARENT", fn));
        } else if (f.pPrimaryKey) {
            if (viaCurl) child.add(list, copiedAs("SOURCE_ID", fn));
        } else if (f.pAutoIncrement || f.pReadOnly) {
            continue;
        } else if (f.name == c.lookup->name) {
            child.add(list, copiedAs("PARENT", fn));
        } else if (std::string own = viaCurl ? fieldKind(f).ownPiece(KindStep::CopyThroughForm, f) : ""; !own.empty()) {
            // the kind writes the stored value as the child's form would send it
            child.add(list, copiedAs("", fn, std::move(own)));
        } else if (std::string own = fieldKind(f).childCopyLines(f, viaCurl); !own.empty()) {
            child.add(list, copiedAs("OWN", fn).set("OWN_COPY", std::move(own)));
        } else {
            child.add(list, copiedAs("STORED", fn));
        }
    }
}

}  // namespace

// insert.php: TABLE; WRITEABLE (else nothing is inserted); REQUEST_DATA. The owner is the record's
// rules' (RecordRules::newRecordOwner() at run time).
std::string DoDMLInsert(RunContext& ctx, MyTable& table) {
    TemplateValues values{{"TABLE", ident(table.name)}};
    const bool writeable = table.hasWriteableFields(false);
    values.when("WRITEABLE", writeable);
    if (writeable) {
        values.set("REQUEST_DATA", GetRequestData(ctx.project, table, false, ctx.options.settings.defaultFileUploadLimit));
    }
    return recordFunction("insert", values);
}

// copy-children.php: TABLE; VIA_CURL (each copy through a background request to the child's
// insert where the server can answer it, else stored here); CHILDREN, each its CHILD table, LOOKUP to
// the parent, PK, FIELDS stored here and CURL_FIELDS sent (addCopiedFields, a kind's own entry at
// KIND_PIECE).
std::string DoDMLCopyChildren(RunContext& ctx, MyTable& table) {
    const bool viaCurl = ctx.project.copyChildrenViaCurl;
    TemplateValues values{{"TABLE", ident(table.name)}};
    values.when("VIA_CURL", viaCurl).list("CHILDREN");
    for (const CopiedChild& c : copiedChildren(table)) {
        TemplateValues child{{"CHILD", ident(c.table->name)},
                             {"LOOKUP", ident(c.lookup->name)},
                             {"PK", ident(c.pk->name)}};
        addCopiedFields(child, c, false);
        if (viaCurl)
            addCopiedFields(child, c, true);
        else
            child.list("CURL_FIELDS");
        values.add("CHILDREN", std::move(child));
    }
    return recordFunction("copy-children", values);
}

// delete.php: TABLE; PK; DELETES_WITH_CHILDREN (PHP true or false: the
// table lets its records go with their children once confirmed); FILES, the upload fields whose files go with the record (each its FIELD, DIR,
// THUMBNAILS and whether it is the FIRST), under the switch REMOVES_FILES.
std::string DoDMLDelete(RunContext&, MyTable& table) {
    TemplateValues values{{"TABLE", ident(table.name)}, {"PK", primaryKey(table).name}};
    values.set("DELETES_WITH_CHILDREN", phpBool(table.AllowDeleteOfParents));


    bool first = true;
    values.list("FILES");
    for (const MyField& f : table.Fields) {
        // a kind that releases what the record held reads the stored value before the record goes
        std::string after = fieldKind(f).afterDeleteLines(f);
        if (after.empty()) continue;
        TemplateValues file{{"FIELD", ident(f.name)}, {"AFTER_DELETE", std::move(after)}};
        values.add("FILES", std::move(file.when("FIRST", first)));
        first = false;
    }
    values.when("REMOVES_FILES", !first);

    return recordFunction("delete", values);
}

// update.php: TABLE; WRITEABLE (else nothing is updated); PK and PK_AUTO_INCREMENT (else a changed
// key moves the record's ownership); HIDDEN_LOOKUPS, the lookups hidden in the detail view that
// keep their stored value (each its FIELD); REQUEST_DATA.
std::string DoDMLUpdate(RunContext& ctx, MyTable& table) {
    TemplateValues values{{"TABLE", ident(table.name)}};
    const bool writeable = table.hasWriteableFields(true);
    values.when("WRITEABLE", writeable);
    if (!writeable) return recordFunction("update", values);

    const MyField& pk = primaryKey(table);
    values.set("PK", pk.name).when("PK_AUTO_INCREMENT", pk.pAutoIncrement).list("HIDDEN_LOOKUPS");
    for (const MyField& f : table.Fields)
        if (!f.ParentTable.empty() && f.pHideInDetailView && !f.AutoFill)
            values.add("HIDDEN_LOOKUPS", {{"FIELD", ident(f.name)}});
    values.set("REQUEST_DATA", GetRequestData(ctx.project, table, true, ctx.options.settings.defaultFileUploadLimit));
    return recordFunction("update", values);
}

}  // namespace dravona
