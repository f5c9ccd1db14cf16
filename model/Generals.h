#pragma once
// Module functions of the project model: look-ups and name rules, relations, type ranges,
// display rules, column definitions, caption expressions and date formats.
#include <string>
#include <vector>

#include "model/MyDB.h"

namespace dravona {

// ---- look-ups and name rules ----
// Each looks in the project given; a null project holds no table.
MyTable* getTableByName(const MyDB* project, const std::string& tn);
MyField* getFieldByName(const MyDB* project, const std::string& tn, const std::string& fn);
MyField* pkFieldOfTable(const MyDB* project, const std::string& tn);        // object form
std::string pkFieldNameOfTable(const MyDB* project, const std::string& tn); // name form ("" when none)
inline MyTable* getTableByName(const MyDB& project, const std::string& tn) { return getTableByName(&project, tn); }
inline MyField* getFieldByName(const MyDB& project, const std::string& tn, const std::string& fn) {
    return getFieldByName(&project, tn, fn);
}
inline MyField* pkFieldOfTable(const MyDB& project, const std::string& tn) { return pkFieldOfTable(&project, tn); }
inline std::string pkFieldNameOfTable(const MyDB& project, const std::string& tn) {
    return pkFieldNameOfTable(&project, tn);
}
// The project of a table or field, or a project with zero values (and no tables) for one that
// belongs to none.
const MyDB& projectOf(const MyTable* table);
const MyDB& projectOf(const MyField& field);
int fieldOrder(const MyField& field);
// The outcome of a name check: whether the name may be used, and the message of a failed check
// ("" after a passed check, and for an empty name).
struct NameCheck {
    bool ok = false;
    std::string nameErrorText;
};
NameCheck checkName(const std::string& name, bool isDatabaseName = false);
inline bool isValidName(const std::string& name, bool isDatabaseName = false) {
    return checkName(name, isDatabaseName).ok;
}
// The generated application's internal tables, which no table or field may be named.
const std::vector<std::string>& reservedTableNames();

// ---- relations ----
bool isAutoFillOf(const MyField& field, const MyField& lookupField);
MyField* mainLookupFieldOf(const MyField& field);
std::string mainLookupFieldNameOf(const MyField& field);
bool isFirstLookupToParent(const MyField& field);
// A filtered lookup lists the records of its parent table whose `column` holds the value chosen in
// `filterer`, a lookup of the same table to the table that `column` looks up.
struct FiltererLink {
    const MyField* filterer;
    const MyField* column;
};
// The links of the lookup `field` of `table`, one for each name of its FilterBy (in order) that is
// a lookup of `table` whose parent table exists and that the field's parent table (which must
// exist) looks up with a lookup of its own (not an auto-fill field: it holds captions, not keys);
// the first such column counts.
std::vector<FiltererLink> filtererLinks(const MyDB& project, const MyTable& table, const MyField& field);

// ---- numeric ranges ----
double dataTypeMinValue(int dataType, bool isUnsigned, int length);
double dataTypeMaxValue(int dataType, bool isUnsigned, int length);
// SQL type name of a data-type code; throws std::out_of_range outside 0..30.
std::string sqlTypeName(int dataType);
// Name of a data type as the editor lists it ("" outside 1..23).
std::string dataTypeEditorName(int dataType);

// ---- display ----
std::string alignmentClasses(MyField& field, bool selectedRecord);

// ---- SQL fragments ----
// All raw SQL: SQL string values inside are quoted as SQL strings, nothing is escaped for the
// generated code that carries the SQL.
std::string getFieldSQLDefinition(MyField& field, bool withKeys);
// The caption expression of a lookup field.
std::string getQueryLookupField(MyTable& table, const MyField& field);
// The same with the field's caption as a comment after it, keyed by the field's name, or by its
// caption when `captionAsValue`.
SQLColumn getQueryLookupEntry(MyTable& table, const MyField& field, bool captionAsValue);
// The short sort expression of a caption expression with one caption column.
std::string rewriteLookupSQL(const std::string& sql);

// ---- date and time formats ----
std::string phpDateFormat(const MyDB& project, bool leadingZeros);
std::string phpDateTimeFormat(const MyDB& project, const std::string& destination, const std::string& datetime);

}  // namespace dravona
