#pragma once
// Short ways to build a project in the open project `db` for the model's tests.
#include <ostream>
#include <string>

#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/MyDB.h"
#include "tests/support/TestProject.h"

namespace dravona {

// How GoogleTest shows a column of a select list in a failure.
inline void PrintTo(const SQLColumn& c, std::ostream* os) {
    *os << "{expression: \"" << c.expression << "\", key: \"" << c.key << "\"}";
}

}  // namespace dravona

namespace dravona::test {

// A new project in `db`.
inline void freshProject() {
    db = std::make_unique<MyDB>();
    db->reset();
    projectSaved = true;
}

inline MyTable* addTable(const std::string& name, const std::string& caption = "") {
    return db->Tables.Add(caption.empty() ? name : caption, name);
}

inline MyField* addField(MyTable* t, const std::string& name, int type, int length = 0,
                         const std::string& caption = "") {
    MyField* f = t->Fields.Add({.name = name, .Caption = caption.empty() ? name : caption, .DataType = type, .Length = length});
    f->Owner = t;
    f->Index = t->nextFieldIndex();
    return f;
}

inline MyField* addKey(MyTable* t, const std::string& name) {
    MyField* f = addField(t, name, dtInt, 11);
    f->pPrimaryKey = true;
    f->pAutoIncrement = true;
    f->pUnsigned = true;
    f->pNotNull = true;
    return f;
}

// A web-link field: pages show its value as a link to the address it holds.
inline MyField* addWebLink(MyTable* t, const std::string& name) {
    MyField* f = addField(t, name, dtVarChar, 200);
    f->pLinkBehavior = 2;
    return f;
}

// A table with the usual key: an auto-increment, unsigned, not-null integer `id`.
inline MyTable* addKeyedTable(const std::string& name, const std::string& caption = "") {
    MyTable* t = addTable(name, caption);
    addKey(t, "id");
    return t;
}

inline MyField* addLookup(MyTable* t, const std::string& name, const std::string& parent,
                          const std::string& idField, const std::string& caption1,
                          const std::string& caption2 = "", const std::string& separator = "",
                          bool autoFill = false, const std::string& caption = "") {
    MyField* f = t->Fields.Add({.name = name, .Caption = caption.empty() ? name : caption, .DataType = dtInt, .Length = 10,
                                .Unsigned = true, .ParentTable = parent, .ParentIDField = idField,
                                .ParentCaptionField = caption1});
    f->Owner = t;
    f->Index = t->nextFieldIndex();
    f->ParentCaptionField2 = caption2;
    f->ParentCaptionSeparator = separator;
    f->AutoFill = autoFill;
    return f;
}

}  // namespace dravona::test
