/*
 * Carries out the editor's commands on the project model: adding, deleting, moving, pasting,
 * renaming and importing tables and fields, and reading the values typed on its pages. Tables and
 * fields refer to each other by name or by position, so a command that renames, removes or moves
 * one also mends the references held elsewhere. Changes to a column are queued as ALTER statements
 * in the table's AlterSQL, in the order they must run, and deleting a field takes back what was
 * queued for it. Queries written by the user are searched for old names and reported to the
 * caller; only a pasted table has its own queries rewritten. Most commands hand back a result or a
 * message text instead of asking the user themselves.
 */
#include "project/EditorCommands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>

#include "base/TextEscaping.h"
#include "model/DefaultValues.h"
#include "model/Generals.h"
#include "project/Settings.h"
#include "model/ModelText.h"
#include "project/FieldElement.h"
#include "project/FileWriter.h"
#include "project/FieldTemplates.h"
#include "project/TableElement.h"
#include "project/Paths.h"

namespace dravona {

using namespace modeltext;

namespace {

// The search goes on behind the inserted text, so a replacement that contains the searched text
// ends: doubling the backquote in "a`b" gives "a``b" and stops. An empty `from` would be found at
// every position without end, hence the early return.
std::string replaceEvery(std::string s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    std::size_t at = 0;
    while ((at = s.find(from, at)) != std::string::npos) {
        s.replace(at, from.size(), to);
        at += to.size();
    }
    return s;
}

// Checks that each lead byte is followed by as many continuation bytes as it announces. A Latin-1
// "é" at the end of a text is the byte 0xE9, which announces two more bytes; they are not there,
// so the text is not taken for UTF-8.
bool isValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + extra >= text.size())) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += 1 + extra;
    }
    return true;
}

bool sameNameIgnoringCase(const std::string& a, const std::string& b) { return toLower(a) == toLower(b); }

// `except` is told apart by address, not by name, so a field being renamed does not collide with
// itself and may change just the letter case of its name. With nullptr every field counts.
bool fieldNameTaken(const MyTable& table, const std::string& name, const MyField* except) {
    for (const MyField& f : table.Fields)
        if (&f != except && sameNameIgnoringCase(f.name, name)) return true;
    return false;
}

bool tableNameTaken(const MyDB& project, const std::string& name, const MyTable* except) {
    for (const MyTable& t : project.Tables)
        if (&t != except && sameNameIgnoringCase(t.name, name)) return true;
    return false;
}

// `wanted`, else wanted_1, wanted_2 ... while taken; names that fail the rules fall back to
// `fallback` followed by the first free number.
std::string uniqueName(const std::string& wanted, const std::string& fallback,
                       const std::function<bool(const std::string&)>& taken) {
    // `taken` is asked only about names that pass the rules, and `wanted` is returned unchanged
    // when it is free: "orders" stays "orders", and becomes "orders_1" once there is an "orders".
    if (isValidName(wanted) && !taken(wanted)) return wanted;
    if (isValidName(wanted)) {
        for (int n = 1; n < 100000; ++n) {
            std::string candidate = wanted + "_" + std::to_string(n);
            if (!isValidName(candidate)) break;  // too long once numbered
            if (!taken(candidate)) return candidate;
        }
    }
    // Reached when `wanted` breaks the rules, or grows too long with a number behind it. The loop
    // needs no bound, as a project holds finitely many names.
    for (int n = 1;; ++n) {
        std::string candidate = fallback + std::to_string(n);
        if (!taken(candidate)) return candidate;
    }
}

// `def` must itself be a number: it is the last resort when the stored text is none, and its
// parsed value is used without another check.
int settingNumber(ProgramSettings& settings, const std::string& name, const std::string& def) {
    auto n = parseNumber(settings.RegisteryGetSetting(name, def));
    if (!n) n = parseNumber(def);
    return static_cast<int>(*n);
}

int defaultFieldLength(ProgramSettings& settings) {
    // A settings file written by hand may hold any number: a field takes only a length it can hold.
    auto n = parseNumber(settings.RegisteryGetSetting("DefaultFieldLength", "40"));
    return fieldLengthFrom(n ? *n : 40);
}

// A field's Index counts from 0, while TableIndex, positionOf() and defaultSortField count from 1.
// Mixing the two moves a reference to the neighbouring field.
void renumberFields(MyTable& table) {
    int i = 0;
    for (MyField& f : table.Fields) f.Index = i++;
}

void renumberTables(MyDB& project) {
    int i = 1;
    for (MyTable& t : project.Tables) t.TableIndex = i++;
}

// Looks for the object itself, so a copy of a field with the same name is not found. 0 means that
// the table does not hold the field; callers test for it before they use the position in Remove()
// or Take().
int positionOf(const MyTable& table, const MyField& field) {
    int p = 0;
    for (const MyField& f : table.Fields) {
        ++p;
        if (&f == &field) return p;
    }
    return 0;
}

int positionOf(const MyDB& project, const MyTable& table) {
    int p = 0;
    for (const MyTable& t : project.Tables) {
        ++p;
        if (&t == &table) return p;
    }
    return 0;
}

// Whole-word occurrence of `word` in `text`, letter case ignored.
bool mentionsWord(const std::string& text, const std::string& word) {
    if (word.empty()) return false;
    const std::string t = toLower(text), w = toLower(word);
    auto isWordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    };
    // The search moves on by one character after a hit inside a longer word. For "id" in "paid,
    // id" the first hit follows the letter "a" and is passed over; the second stands alone and
    // counts.
    for (std::size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) {
        bool before = at == 0 || !isWordChar(t[at - 1]);
        bool after = at + w.size() >= t.size() || !isWordChar(t[at + w.size()]);
        if (before && after) return true;
    }
    return false;
}

// A field is listed once as "table.field", even when both of its queries mention the name. This is
// a search for a word and not a parse of the SQL: a column of another table, a string or a comment
// with the same word is listed too, which is why the messages built from it ask the user to check.
std::vector<std::string> sqlTextsMentioning(const MyDB& project, const std::string& oldName) {
    std::vector<std::string> found;
    for (const MyTable& t : project.Tables)
        for (const MyField& f : t.Fields)
            if (mentionsWord(f.calculatedFieldSQL, oldName) || mentionsWord(f.customDVSQL, oldName))
                found.push_back(t.name + "." + f.name);
    return found;
}

}  // namespace

// ---- statements ----

std::string alterAddColumn(MyField& field) {
    // The table's name stays a placeholder, so renaming the table needs no change to statements
    // already queued. The double semicolon ends the statement, and queuedStatements() splits the
    // queue there. The blank after the column's name matters as well: forgetQueuedColumn() and
    // isNewFieldBeingNamed() look for it.
    return "ALTER TABLE `%%TABLENAME%%` ADD `" + field.name + "` " + getFieldSQLDefinition(field, false) + ";;";
}

// CHANGE names the column twice, as it is and as it shall be. With the same name in both places it
// changes the definition alone.
std::string alterChangeColumn(MyField& field, const std::string& oldName) {
    return "ALTER TABLE `%%TABLENAME%%` CHANGE `" + oldName + "` `" + field.name + "` " +
           getFieldSQLDefinition(field, false) + ";;";
}

std::string alterDropColumn(const std::string& name) { return "ALTER TABLE `%%TABLENAME%%` DROP `" + name + "`;;"; }

// The index is named after the column with "_unique" behind it. alterDropUnique() and
// forgetQueuedColumn() build the same name, so the three have to change together.
std::string alterAddUnique(const std::string& name) {
    return "ALTER TABLE `%%TABLENAME%%` ADD UNIQUE `" + name + "_unique` (`" + name + "`);;";
}

std::string alterDropUnique(const std::string& name) {
    return "ALTER TABLE `%%TABLENAME%%` DROP INDEX `" + name + "_unique`;;";
}

// The index has the column's own name. forgetQueuedColumn() recognises this form, and also one
// without an index name.
std::string alterAddIndex(const std::string& name) {
    return "ALTER TABLE `%%TABLENAME%%` ADD INDEX `" + name + "` (`" + name + "`);;";
}

// Statements go to the end of the queue because a later one may use a column name that an earlier
// one introduces: CHANGE `field1` `email` has to follow ADD `field1`.
void queueStatement(MyDB& project, MyTable& table, const std::string& statement) {
    table.AlterSQL += statement;
    project.SchemaWasAltered();
}

// Makes `field` a lookup into `parent` by giving it the type, length, precision and sign of the
// parent's key, so that its column can hold the key's values. A parent without a primary key is
// refused before anything is changed. The caption fields are not touched here.
bool setLookupParent(MyDB& project, MyTable& table, MyField& field, const MyTable& parent) {
    const MyField* key = parent.getPK();
    if (!key) return false;
    const std::string before = getFieldSQLDefinition(field, false);
    field.ParentTable = parent.name;
    field.ParentIDField = key->name;
    field.pDataType = key->pDataType;
    field.pLength = key->pLength;
    field.pPrecision = key->pPrecision;
    field.pUnsigned = key->pUnsigned;
    // The definition is compared as SQL text from before and after. Choosing another parent whose
    // key has the same type therefore queues nothing, since the column stays as it is.
    if (getFieldSQLDefinition(field, false) != before) queueStatement(project, table, alterChangeColumn(field, field.name));
    return true;
}

// ---- names ----

std::string captionFromName(const std::string& name) {
    // Turns "order_date" into "Order date". An underscore with a single digit at the end is taken
    // for the number that keeps names apart and is dropped, so "city_2" gives "City"; "city_12"
    // does not match and gives "City 12".
    std::string s = name;
    if (s.size() >= 2 && s[s.size() - 2] == '_' && std::isdigit(static_cast<unsigned char>(s.back())))
        s.erase(s.size() - 2);
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}

std::string uniqueFieldName(const MyTable& table, const std::string& wanted, const MyField* except) {
    return uniqueName(wanted, "field", [&](const std::string& n) { return fieldNameTaken(table, n, except); });
}

std::string uniqueTableName(const MyDB& project, const std::string& wanted, const MyTable* except) {
    return uniqueName(wanted, "table", [&](const std::string& n) { return tableNameTaken(project, n, except); });
}

// ---- new and delete ----

NewTableDefaults newTableDefaults(ProgramSettings& settings) {
    // Just the text "1" switches an option on; anything else a settings file holds counts as off.
    // Saving to CSV is the one option that is on when nothing is stored.
    NewTableDefaults d;
    d.homepageShowCount = settings.RegisteryGetSetting("homepageShowCount", "0") == "1";
    d.allowSavingDataToCSV = settings.RegisteryGetSetting("allowSavingDataToCSV", "1") == "1";
    d.allowHomepageAddNew = settings.RegisteryGetSetting("allowHomepageAddNew", "0") == "1";
    d.hideSaveAsCopy = settings.RegisteryGetSetting("hideSaveAsCopy", "0") == "1";
    d.separateDV = settings.RegisteryGetSetting("separateDV", "0") == "1";
    return d;
}

MyTable* newTable(MyDB& project, ProgramSettings& settings) {
    // Starts at the number of tables plus one and goes up while the name is taken. With table1,
    // table2 and table4 it starts at 4, finds it taken and makes "table5". The caption takes the
    // same number.
    long n = project.Tables.Count() + 1;
    while (tableNameTaken(project, "table" + std::to_string(n), nullptr)) ++n;
    MyTable* t = project.Tables.Add("Table " + std::to_string(n), "table" + std::to_string(n), "", newTableDefaults(settings));
    renumberTables(project);
    return t;
}

MyField* newField(MyDB& project, MyTable& table, ProgramSettings& settings) {
    int n = 1;
    while (fieldNameTaken(table, "field" + std::to_string(n), nullptr)) ++n;
    // Asked before the field is added, so that the new field itself has no part in the answer.
    const int index = table.nextFieldIndex();
    // The setting holds one less than the data type's number: the default "14" gives type 15.
    // pasteField() reads it the same way.
    const int dataType = settingNumber(settings, "DefaultFieldDataType", "14") + 1;
    const int length = defaultFieldLength(settings);
    MyField* f = table.Fields.Add({.name = "field" + std::to_string(n), .Caption = "Field " + std::to_string(n),
                                   .DataType = dataType, .Length = length});
    f->Owner = &table;
    // A new decimal has no limits of its own: its page proposes its column's range, which follows
    // its digits and decimals, as for a decimal read without limits (the type's bound, one below
    // -10^digits, is more than the column holds).
    if (f->pDataType == dtDecimal) {
        f->setMinValue("");
        f->setMaxValue("");
    }
    // Queued once type and length are settled, because the statement contains the whole
    // definition. It also marks the field as new: while this ADD is in the queue, renameField()
    // may let the first real name bring a template.
    queueStatement(project, table, alterAddColumn(*f));
    f->Index = index;
    return f;
}

// Lookups of the table into itself are left out, since they disappear with it. deleteTable() does
// not ask this, so a caller that must not leave lookups pointing at nothing has to ask first and
// can show the list with deleteTableRefusal().
std::vector<std::string> lookupsInto(const MyDB& project, const MyTable& table) {
    std::vector<std::string> found;
    for (const MyTable& t : project.Tables) {
        if (&t == &table) continue;
        for (const MyField& f : t.Fields)
            if (f.ParentTable == table.name) found.push_back(t.name + "." + f.name);
    }
    return found;
}

std::string deleteTableConsequence() {
    return "The table's records stay in the database of the generated application: nothing is dropped. Once the "
           "application is generated again, it no longer serves them to anyone, administrators included.";
}

std::string deleteTableRefusal(const std::vector<std::string>& lookups) {
    std::string text = "Can't delete this table because the following children lookup fields are linked to it:\r\n";
    for (const std::string& l : lookups) text += "\r\n" + l;
    text += "\r\n\r\nYou must unlink those lookup fields first before deleting the table.";
    return text;
}

// Removes the table from the project and queues nothing, as no statement drops the table on the
// server. The result lists the queries in the remaining tables that still mention its name; it is
// also empty when the table is not in the project.
std::vector<std::string> deleteTable(MyDB& project, MyTable& table) {
    const int p = positionOf(project, table);
    if (p == 0) return {};
    // Copied because `table` must not be used after Remove(), and the name is needed for the
    // search afterwards.
    const std::string name = table.name;
    project.Tables.Remove(p);
    renumberTables(project);
    project.SchemaWasAltered();
    return sqlTextsMentioning(project, name);
}

// Cuts the queue into its statements, each with its ";;" and any blank before it, so that joining
// the pieces with nothing between them gives back the same text. deleteField() and
// forgetQueuedColumn() rely on this to edit single statements and store the rest unchanged.
std::vector<std::string> queuedStatements(const std::string& alter) {
    static const std::string head = "ALTER TABLE `%%TABLENAME%%` ";
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at = alter.find(";;"); at != std::string::npos; at = alter.find(";;", at)) {
        const std::size_t next = at + 2;
        // A ";;" ends a statement only at the end of the text or when the next ALTER TABLE
        // follows, with or without one blank. In DEFAULT 'a;;b';; the first pair is followed by
        // "b'" and stays inside the statement.
        const std::size_t probe = next < alter.size() && alter[next] == ' ' ? next + 1 : next;
        if (next == alter.size() || alter.compare(probe, head.size(), head) == 0) {
            out.push_back(alter.substr(start, next - start));
            start = next;
        }
        at = next;
    }
    // Text behind the last ";;" is kept as a piece of its own, so an unfinished statement is not
    // lost when the queue is joined again.
    if (start < alter.size()) out.push_back(alter.substr(start));
    return out;
}

namespace {

// Drops the statements queued for the column that the field `name` stands for, walking back through
// its renames. Returns the column's name on the server, or nullopt when its ADD was still queued
// (the server never had it); `at` receives where the first dropped statement stood.
std::optional<std::string> forgetQueuedColumn(MyTable& table, const std::string& name, std::size_t& at) {
    // Suppose the queue holds ADD `field1` and CHANGE `field1` `email`, and "email" is deleted.
    // The CHANGE is met first and dropped, which makes `field1` the name to look for; then the ADD
    // is dropped too and the result is nullopt. With only CHANGE `mail` `email` queued, the result
    // is "mail", the name the server knows.
    static const std::string head = "ALTER TABLE `%%TABLENAME%%` ";
    std::vector<std::string> statements = queuedStatements(table.AlterSQL);
    std::string current = name;
    at = statements.size();
    bool added = false;
    // Runs from the newest statement to the oldest, because each CHANGE reveals the name that the
    // older statements use. Erasing an entry shifts only those already visited.
    for (std::size_t i = statements.size(); i-- > 0;) {
        std::string body = statements[i];
        body.erase(0, body.find_first_not_of(' '));
        if (body.compare(0, head.size(), head) != 0) continue;
        body.erase(0, head.size());
        const std::string q = "`" + current + "`";
        // The backquotes around the name are part of the comparison, so `city` does not match
        // `city_id`. Statements that begin with a different head were skipped above and stay in
        // the queue.
        bool forget = startsWith(body, "ADD INDEX (" + q + ");;") || startsWith(body, "ADD INDEX " + q + " (" + q + ");;") ||
                      startsWith(body, "ADD UNIQUE `" + current + "_unique` (" + q + ");;") ||
                      startsWith(body, "DROP INDEX `" + current + "_unique`;;");
        if (startsWith(body, "ADD " + q + " ")) forget = added = true;
        static const std::regex change(R"(^CHANGE `([^`]*)` `([^`]*)` )");
        std::smatch m;
        if (std::regex_search(body, m, change) && m[2] == current) {
            forget = true;
            current = m[1];
        }
        if (!forget) continue;
        statements.erase(statements.begin() + static_cast<std::ptrdiff_t>(i));
        // As the loop runs backwards, the last value stored is the position of the oldest dropped
        // statement. If nothing is dropped, `at` stays at the end of the queue.
        at = i;
        // What stands before the ADD belongs to an earlier column that had the same name, and must
        // stay.
        if (added) break;
    }
    table.AlterSQL = join(statements, "");
    if (added) return std::nullopt;
    return current;
}

}  // namespace

// Joins up to two notices with a blank line between them: lookups that now show the key, and
// queries that mention the name. The text is empty when there is nothing to tell, so the caller
// can test it to decide whether to show a message.
std::string deletedFieldMessage(const std::string& table, const std::string& name, const DeletedField& deleted) {
    std::string text;
    if (!deleted.lookupsShowingKey.empty()) {
        text = "These lookup fields showed the field '" + table + "." + name + "' and now show the key of '" + table +
               "' instead. Please choose another caption field for them:\r\n";
        for (const std::string& l : deleted.lookupsShowingKey) text += "\r\n" + l;
    }
    const std::string mentions = sqlMentionsMessage(name, deleted.sqlMentions);
    if (!mentions.empty()) text += (text.empty() ? "" : "\r\n\r\n") + mentions;
    return text;
}

// Mends what refers to the field while the field still exists, then edits the queue, removes the
// field, and last corrects what depends on positions. `dropColumn` decides only whether a DROP is
// queued; statements waiting for the column are taken back either way. After the return `field`
// must not be used.
DeletedField deleteField(MyDB& project, MyTable& table, MyField& field, bool dropColumn) {
    DeletedField deleted;
    const int p = positionOf(table, field);
    if (p == 0) return deleted;
    // Name and key flag are copied since they are used throughout, while the loops below change
    // other fields of the same table.
    const std::string name = field.name;
    const bool wasKey = field.pPrimaryKey;
    for (MyTable& t : project.Tables)
        for (MyField& f : t.Fields) {
            if (&f == &field || f.ParentTable != table.name) continue;
            // Without the key a lookup has nothing to store, so fields that looked into this table
            // lose the whole lookup, along with the query written for it.
            if (wasKey) {
                f.ParentTable.clear();
                f.ParentCaptionField.clear();
                f.ParentCaptionField2.clear();
                f.ParentIDField.clear();
                f.forgetCustomLookupQuery();
            } else {
                MyField* pk = table.getPK();
                const std::string pkName = pk ? pk->name : std::string();
                // A lookup that showed the deleted field as its caption falls back to the key,
                // which still exists. It is reported so that the user can choose a better caption;
                // a lookup that showed other fields is left alone and not listed.
                const bool shown = f.ParentCaptionField == name || f.ParentCaptionField2 == name;
                if (f.ParentCaptionField == name) f.ParentCaptionField = pkName;
                if (f.ParentCaptionField2 == name) f.ParentCaptionField2 = pkName;
                if (shown) deleted.lookupsShowingKey.push_back(t.name + "." + f.name);
            }
        }
    // The search runs while the field is still in the table, so its own queries can turn up. They
    // go with it, and its entry is left out.
    for (const std::string& m : sqlTextsMentioning(project, name))
        if (m != table.name + "." + name) deleted.sqlMentions.push_back(m);
    // Settings of the table that name the field would name nothing.
    if (table.autofocusField == name) table.autofocusField = "-1";
    if (table.recordOwner == name) table.recordOwner.clear();
    for (MyField& f : table.Fields)
        if (&f != &field && f.pLinkDisplayField == name) f.pLinkDisplayField.clear();
    field.Owner = nullptr;
    std::size_t at = 0;
    // No DROP is needed when the ADD was still queued, because the server never had the column.
    // Otherwise the DROP takes the place of the oldest dropped statement. If the queue was CHANGE
    // `mail` `email` and then ADD `mail`, deleting "email" gives DROP `mail` followed by ADD
    // `mail`; with the DROP at the end, the ADD would meet the old column and the DROP would
    // remove the new one.
    if (const auto column = forgetQueuedColumn(table, name, at); column && dropColumn) {
        std::vector<std::string> statements = queuedStatements(table.AlterSQL);
        statements.insert(statements.begin() + static_cast<std::ptrdiff_t>(std::min(at, statements.size())),
                          alterDropColumn(*column));
        table.AlterSQL = join(statements, "");
    }
    table.Fields.Remove(p);
    renumberFields(table);
    // Comes after the removal, so that filters which named the deleted field no longer find it.
    table.cleanUpFilterBy();
    // The sort field is held as a position from 1, and 0 stands for none. With sorting by field 5,
    // deleting field 3 makes it 4, and deleting field 5 itself resets field and direction.
    if (table.defaultSortField == p) {
        table.defaultSortField = 0;
        table.defaultSortDirection = "asc";
    } else if (table.defaultSortField > p) {
        --table.defaultSortField;
    }
    project.SchemaWasAltered();
    return deleted;
}

// ---- moving ----

bool canMoveTable(const MyDB& project, const MyTable& table, MoveKind kind) {
    // A table that is not in the project has position 0 and cannot move in any direction. The
    // first cannot go up and the last cannot go down, which lets moveTable() work without checks
    // at the edges.
    const int p = positionOf(project, table);
    if (p == 0) return false;
    return (kind == MoveKind::Up || kind == MoveKind::ToTop) ? p > 1 : p < project.Tables.Count();
}

bool canMoveField(const MyTable& table, const MyField& field, MoveKind kind) {
    const int p = positionOf(table, field);
    if (p == 0) return false;
    return (kind == MoveKind::Up || kind == MoveKind::ToTop) ? p > 1 : p < table.Fields.Count();
}

bool moveTable(MyDB& project, MyTable& table, MoveKind kind) {
    if (!canMoveTable(project, table, kind)) return false;
    // The numbers are made equal to the positions first, as the steps below rely on a row from 1
    // to n without gaps or repeats.
    renumberTables(project);
    const int k = table.TableIndex;
    const int n = static_cast<int>(project.Tables.Count());
    // The other tables close the gap that the moved one leaves and open one where it goes. Moving
    // the fourth of four tables to the top turns 1, 2, 3 into 2, 3, 4, and the moved table then
    // takes 1. The numbers are a full row again, and sorting by them reorders the collection.
    for (MyTable& t : project.Tables) {
        if (&t == &table) continue;
        switch (kind) {
            case MoveKind::Up: if (t.TableIndex == k - 1) t.TableIndex = k; break;
            case MoveKind::Down: if (t.TableIndex == k + 1) t.TableIndex = k; break;
            case MoveKind::ToTop: if (t.TableIndex < k) ++t.TableIndex; break;
            case MoveKind::ToBottom: if (t.TableIndex > k) --t.TableIndex; break;
        }
    }
    table.TableIndex = kind == MoveKind::Up ? k - 1 : kind == MoveKind::Down ? k + 1 : kind == MoveKind::ToTop ? 1 : n;
    project.Tables.SimpleSort("TableIndex");
    return true;
}

bool moveField(MyTable& table, MyField& field, MoveKind kind) {
    if (!canMoveField(table, field, kind)) return false;
    // The default sort field is held by position: it goes on designating the same field.
    MyField* sortField = table.fieldByOrder(table.defaultSortField);
    const int p = positionOf(table, field);
    const int c = static_cast<int>(table.Fields.Count());
    // The field is taken out and put back as the same object, so `field` and `sortField` stay
    // valid across the move.
    std::unique_ptr<MyField> moved = table.Fields.Take(p);
    int before = 0;
    switch (kind) {
        case MoveKind::Up: before = p - 1; break;
        // `before` is a position among the fields that remain, and 0 means the end. Moving field 2
        // of 5 down leaves 1, 3, 4, 5; inserting before the third of these gives 1, 3, 2, 4, 5.
        // Moving field 4 of 5 down would need a position 5 that no longer exists, so the field is
        // appended.
        case MoveKind::Down: before = c > p + 1 ? p + 1 : 0; break;
        case MoveKind::ToTop: before = 1; break;
        case MoveKind::ToBottom: before = 0; break;
    }
    table.Fields.AddField(std::move(moved), before);
    renumberFields(table);
    if (sortField) table.defaultSortField = positionOf(table, *sortField);
    return true;
}

// ---- copying ----

namespace {

// A field whose lookup is not copied (its parent table is not in the project) is a plain field: no
// member of the lookup stays behind, each as a new field has it.
void dropLookup(MyField& f) {
    static const MyField blank;
    // The function returns the source to copy from for each kind of member, and nullptr leaves the
    // target's own value. Here just the lookup members are taken, from an untouched field, which
    // resets them.
    copyElements(fieldElements(), f, [&](CopyWhen when) { return when == CopyWhen::Lookup ? &blank : nullptr; });
    f.parentDVLink = 1;
    // Its own lookup query named the parent that is gone.
    if (!f.customDVSQL.empty()) f.forgetCustomLookupQuery();
    // A lookup has no limits of its own: the plain field it becomes has its type's whole range, as
    // the file will give it back.
    f.fixMinMaxValues();
}

}  // namespace

// Copies field `s` onto `t`, member by member, as the table of field elements prescribes. `full`
// makes it a whole copy that includes the lookup; without it, `lookup` asks for the lookup members
// alone on top of those that go over every time. `t` keeps whatever is not selected.
void copyFieldProperties(MyDB& project, const MyField& s, MyField& t, bool full, bool lookup, bool queue) {
    // What goes over, and when, is the field element's description (FieldElement.cpp); members
    // that are not stored (the page's working copies, the upload folder) stay the target's own.
    static const MyField blank;
    // The lookup goes over only when its parent table exists in this project; otherwise the
    // target's lookup members stay as they were. A caller that copies between projects has to
    // compare the two ParentTable values afterwards, as pasteField() does.
    const bool withLookup = (full || lookup) && !s.ParentTable.empty() && project.tableByName(s.ParentTable, true);
    copyElements(fieldElements(), t, [&](CopyWhen when) -> const MyField* {
        switch (when) {
            case CopyWhen::Always: return &s;
            case CopyWhen::FullCopy: return full ? &s : nullptr;
            case CopyWhen::Lookup: return withLookup ? &s : nullptr;
            // Members that make sense only within the same table are reset by a full copy and
            // taken over by a partial one.
            case CopyWhen::SameTable: return full ? &blank : &s;
            case CopyWhen::Never: return nullptr;
        }
        return nullptr;
    });
    // A field without an owner queues nothing. pasteField() sets the owner after this call and
    // queues an ADD with the finished definition instead.
    if (queue && t.Owner) queueStatement(project, *t.Owner, alterChangeColumn(t, t.name));
}

// Takes over the table's own settings and, when `withFields` is set, its fields. Lookups whose
// parent is not in the project become plain fields, and each is noted in `madePlain` when the
// caller passes a list. Nothing is queued for the table here.
void copyTable(MyDB& project, const MyTable& s, MyTable& t, bool withFields, std::vector<LookupMadePlain>* madePlain) {
    // What goes over is the table element's description (TableElement.cpp).
    copyElements(tableElements(), t, [&](CopyWhen when) { return when == CopyWhen::Never ? nullptr : &s; });
    // The table page's working copies, which are not stored, go with the texts they stand for.
    t.CaptionTemp = s.CaptionTemp;
    t.DescriptionTemp = s.DescriptionTemp;
    t.DetailViewLabelTemp = s.DetailViewLabelTemp;
    // Fields are copied only into a table that has none, so copying settings onto a table with
    // fields never adds to them or replaces them.
    if (!withFields || t.Fields.Count() > 0) return;
    for (const MyField& sf : s.Fields) {
        const int index = t.nextFieldIndex();
        MyField* nf = t.Fields.Add(NewFieldValues::of(sf));
        copyFieldProperties(project, sf, *nf, true, true);
        // Lookups of the copied table into itself stay whole lookups even when the project does
        // not hold the source table (a table pasted into another project).
        if (sf.ParentTable == s.name && !project.tableByName(sf.ParentTable, true))
            copyElements(fieldElements(), *nf,
                         [&](CopyWhen when) { return when == CopyWhen::Lookup ? &sf : nullptr; });
        else if (!sf.ParentTable.empty() && !project.tableByName(sf.ParentTable, true)) {
            // Reached only for a parent that is neither in the project nor the copied table
            // itself. The name recorded is the source field's, since the lookup members of the new
            // field have just been cleared.
            dropLookup(*nf);
            if (madePlain) madePlain->push_back({sf.name, sf.ParentTable});
        }
        nf->Owner = &t;
        nf->Index = index;
    }
    // A lookup that filters another names a lookup of this table; one whose lookup was dropped
    // filters nothing.
    t.cleanUpFilterBy();
    // A group the project does not have is no group.
    if (t.groupID < 0 || t.groupID >= static_cast<int>(project.get_table_groups().size())) t.groupID = 0;
}

// Adds a copy of a field that may come from another table or project. Name, lookup and filters are
// first fitted to the target; the statements are built last, because they contain the final name
// and definition.
MyField* pasteField(MyDB& project, MyTable& target, const MyField& copied, ProgramSettings& settings,
                    std::vector<LookupMadePlain>* madePlain) {
    const std::string name = uniqueFieldName(target, copied.name);
    const int index = target.nextFieldIndex();
    MyField* f = target.Fields.Add({.name = name, .Caption = name,
                                    .DataType = settingNumber(settings, "DefaultFieldDataType", "14") + 1,
                                    .Length = defaultFieldLength(settings)});
    copyFieldProperties(project, copied, *f, true, true);
    // The copy above may have brought the source's name along. The free one is put back before any
    // statement is built from it.
    f->name = name;
    f->Owner = &target;
    f->Index = index;
    // copyFieldProperties() skipped the lookup because its parent is not in this project, so the
    // source has a parent and the copy has none. What else belonged to the lookup is cleared, and
    // the caller is told the name the field has here.
    if (!copied.ParentTable.empty() && f->ParentTable.empty()) {
        dropLookup(*f);
        if (madePlain) madePlain->push_back({name, copied.ParentTable});
    }
    // The lookups it filters by are those of its source table: it keeps the ones this table has.
    if (!f->FilterBy.empty()) {
        std::vector<std::string> kept;
        for (const std::string& entry : split(f->FilterBy, ','))
            if (const MyField* other = target.fieldByName(entry); other && other != f && !other->ParentTable.empty())
                kept.push_back(entry);
        f->FilterBy = join(kept, ",");
    }
    // ADD has to come first, as the other two statements need the column. The lookup's index is
    // decided by the pasted field, not the copied one, so a lookup that was made plain gets no
    // index.
    std::string statements = alterAddColumn(*f);
    if (f->pUnique) statements += alterAddUnique(name);
    if (!f->ParentTable.empty()) statements += alterAddIndex(name);
    queueStatement(project, target, statements);
    return f;
}

namespace {

// The group a pasted table goes to: the project's group of the name the copied table's group had
// (within its own project, the group it is in, even where two groups share the name), else the
// project's first group, as for a table without a group. A group's position says nothing about
// another project, so a clipboard text without the name gives the first group too.
int pastedGroup(const MyDB& project, const MyTable& copied) {
    if (!copied.copiedGroupName) return 0;
    const std::vector<std::string> names = project.table_group_names();
    const int count = static_cast<int>(names.size());
    // The number counts only when the group at that place also has the copied name. With the
    // groups "Sales" and "Stock", a table copied as number 5 of "Stock" fails this test and is
    // found by name, which gives 1.
    if (copied.groupID >= 0 && copied.groupID < count && names[static_cast<std::size_t>(copied.groupID)] == *copied.copiedGroupName)
        return copied.groupID;
    for (int i = 0; i < count; ++i)
        if (names[static_cast<std::size_t>(i)] == *copied.copiedGroupName) return i;
    return 0;
}

}  // namespace

// Walks through the query piece by piece and renames the table only where it stands as a name in
// the SQL. Strings and comments are copied as they are. Renaming "orders" to "orders_1" turns
// SELECT orders.id, x.orders FROM orders into SELECT orders_1.id, x.orders FROM orders_1: the
// middle one is a column of x. Letter case counts here, unlike in mentionsWord().
std::string renameTableInQuery(const std::string& sql, const std::string& oldName, const std::string& newName) {
    if (oldName.empty() || oldName == newName) return sql;
    // Bytes from 0x80 up count as part of a word, so a UTF-8 name is never cut in the middle and a
    // table called "caf" is not found inside "café".
    auto isWordByte = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
    };
    // Names right after a point are members of what stands before them (a column of a table, or a
    // table of a database); they name this table only when a point follows them too (db.t.column).
    auto namesTheTable = [&](std::size_t start, std::size_t end) {
        const char before = start > 0 ? sql[start - 1] : ' ';
        if (before == '@') return false;  // a user variable
        if (before != '.') return true;
        return end < sql.size() && sql[end] == '.';
    };
    std::string out;
    out.reserve(sql.size());
    std::size_t i = 0;
    const std::size_t n = sql.size();
    // Each branch copies or renames the piece it recognises and moves `i` behind it, so nothing of
    // the query is lost and the loop ends even on unfinished SQL.
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {  // a string: copied as it stands
            std::size_t j = i + 1;
            while (j < n) {
                // A backslash hides the character after it, and a doubled quote stands for one
                // quote; neither ends the string. The step of two can pass the end of the text,
                // which the limit below corrects.
                if (sql[j] == '\\') j += 2;
                else if (sql[j] == c && j + 1 < n && sql[j + 1] == c) j += 2;
                else if (sql[j] == c) { ++j; break; }
                else ++j;
            }
            j = std::min(j, n);
            out.append(sql, i, j - i);
            i = j;
        } else if (c == '#' || (c == '-' && i + 2 < n && sql[i + 1] == '-' && std::isspace(static_cast<unsigned char>(sql[i + 2])))) {
            // The comment ends before the line feed, which the last branch then copies. Two
            // hyphens start a comment only with white space behind them, so "5--1" is arithmetic
            // and is read on.
            const std::size_t end = sql.find('\n', i);
            const std::size_t j = end == std::string::npos ? n : end;
            out.append(sql, i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            const std::size_t j = end == std::string::npos ? n : end + 2;
            out.append(sql, i, j - i);
            i = j;
        } else if (c == '`') {
            // A doubled backquote inside a quoted name stands for one, so `name` holds the plain
            // name for the comparison. When the closing quote is missing, the rest is copied
            // unchanged. A new name is quoted again with its backquotes doubled.
            std::size_t j = i + 1;
            std::string name;
            while (j < n) {
                if (sql[j] == '`' && j + 1 < n && sql[j + 1] == '`') name += '`', j += 2;
                else if (sql[j] == '`') break;
                else name += sql[j++];
            }
            const std::size_t end = std::min(j + 1, n);
            if (j < n && name == oldName && namesTheTable(i, end))
                out += '`' + replaceEvery(newName, "`", "``") + '`';
            else
                out.append(sql, i, end - i);
            i = end;
        } else if (isWordByte(c)) {
            std::size_t j = i;
            while (j < n && isWordByte(sql[j])) ++j;
            if (sql.compare(i, j - i, oldName) == 0 && j - i == oldName.size() && namesTheTable(i, j))
                out += newName;
            else
                out.append(sql, i, j - i);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Adds a copy of `copied` under a free name and caption, and lets what it says about itself follow
// the new name. Its lookups into itself, its queries and its redirect point to the copy and not to
// the original.
MyTable* pasteTable(MyDB& project, const MyTable& copied, ProgramSettings& settings,
                    std::vector<LookupMadePlain>* madePlain) {
    static std::mt19937 random{std::random_device{}()};
    // While it is being filled the table is already in the project, where copyTable() looks up
    // parents by name. Under a provisional name it is not mistaken for the copied table.
    const std::string provisional = "some_random_tname" + std::to_string(random() % 10000);
    MyTable* t = project.Tables.Add(copied.Caption, provisional, "", newTableDefaults(settings));
    copyTable(project, copied, *t, true, madePlain);
    // Comes after copyTable(), which has set a group by number alone; that number may stand for a
    // different group in this project.
    t->groupID = pastedGroup(project, copied);
    t->name = provisional;
    const std::string name = uniqueTableName(project, copied.name, t);
    t->name = name;
    // Built from the source's redirect with the file name exchanged: "orders_view.php" becomes
    // "orders_1_view.php" when the copy is named "orders_1". A redirect elsewhere goes over as it
    // is.
    t->RedirectAfterInsert = replaceEvery(copied.RedirectAfterInsert, copied.name + "_view.php", name + "_view.php");
    for (MyField& f : t->Fields) {
        if (f.ParentTable == copied.name) f.ParentTable = name;
        // Its own queries read it under its new name.
        f.calculatedFieldSQL = renameTableInQuery(f.calculatedFieldSQL, copied.name, name);
        f.customDVSQL = renameTableInQuery(f.customDVSQL, copied.name, name);
    }
    // Its caption is told apart from the copied table's: "Customers (2)".
    auto captionTaken = [&](const std::string& caption) {
        for (const MyTable& other : project.Tables)
            if (&other != t && other.Caption == caption) return true;
        return false;
    };
    if (captionTaken(t->Caption)) {
        // The number is put behind the original caption each time, so with "Customers" and
        // "Customers (2)" taken the result is "Customers (3)" and not "Customers (2) (2)".
        const std::string base = t->Caption;
        int n = 2;
        do t->Caption = base + " (" + std::to_string(n++) + ")";
        while (captionTaken(t->Caption));
    }
    renumberTables(project);
    return t;
}

// Lists a pair of field and table name for each table that a calculated field's query reads and
// the project lacks. Fields not marked as calculated are passed over, even if they still hold a
// query. The table's own name is accepted without asking the project.
std::vector<LookupMadePlain> calculatedQueriesNamingMissingTables(const MyDB& project, const MyTable& table) {
    std::vector<LookupMadePlain> found;
    for (const MyField& f : table.Fields) {
        if (!f.calculatedField || f.calculatedFieldSQL.empty()) continue;
        // The tables a query reads: the names after FROM and JOIN, quoted or not.
        const std::string sql = f.calculatedFieldSQL;
        // Positions found in the lower-case text are used in the original, so both must have the
        // same length in bytes. The name is read from the original to keep its letter case.
        const std::string lower = toLower(sql);
        std::vector<std::string> named;
        for (const char* word : {"from", "join"}) {
            for (std::size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
                const std::size_t end = at + std::char_traits<char>::length(word);
                // The word must stand alone: "from_date" and "valid_from" are not taken for the
                // keyword, because no underscore, letter or digit may touch it.
                const bool alone = (at == 0 || !(std::isalnum(static_cast<unsigned char>(lower[at - 1])) || lower[at - 1] == '_')) &&
                                   end < lower.size() && std::isspace(static_cast<unsigned char>(lower[end]));
                if (!alone) continue;
                std::size_t i = end;
                while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i]))) ++i;
                const bool quoted = i < sql.size() && sql[i] == '`';
                if (quoted) ++i;
                std::string name;
                while (i < sql.size() && (quoted ? sql[i] != '`' : (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_')))
                    name += sql[i++];
                // A bracket after the keyword opens a subquery and gives an empty name, which is
                // skipped; the FROM inside it is found on its own. A table read twice by the same
                // query is listed once.
                if (!name.empty() && std::find(named.begin(), named.end(), name) == named.end()) named.push_back(name);
            }
        }
        for (const std::string& n : named)
            if (n != table.name && !project.tableByName(n, true)) found.push_back({f.name, n});
    }
    return found;
}

// Gives an empty text for an empty list, so the caller can call it after every paste and show a
// message only when there is one. lookupsMadePlainText() works the same way.
std::string calculatedQueriesText(const std::string& pasted, const std::vector<LookupMadePlain>& missing) {
    if (missing.empty()) return "";
    std::vector<std::string> lines;
    for (const LookupMadePlain& m : missing) lines.push_back("    " + m.field + " (reads the table " + m.parentTable + ")");
    const bool one = missing.size() == 1;
    return "The query of " + std::string(one ? "a calculated field" : "some calculated fields") + " of " + pasted +
           " reads a table this project does not have, so " + (one ? "it" : "they") +
           " will fail until the table is added or the query is changed on the \"Calculated field\" tab:\n\n" +
           join(lines, "\n");
}

std::string lookupsMadePlainText(const std::string& pasted, const std::vector<LookupMadePlain>& madePlain) {
    if (madePlain.empty()) return "";
    std::vector<std::string> lines;
    for (const LookupMadePlain& l : madePlain) lines.push_back("    " + l.field + " (looked up " + l.parentTable + ")");
    const bool one = madePlain.size() == 1;
    return "This project has no table that " + std::string(one ? "a lookup field" : "some lookup fields") + " of " +
           pasted + " looked up, so " + (one ? "it was pasted as a plain field" : "they were pasted as plain fields") +
           ", with the whole range of " + (one ? "its" : "their") + " data type as limits:\n\n" + join(lines, "\n") +
           "\n\nTo make " + (one ? "it a lookup" : "them lookups") + " again, add the table " + (one ? "it" : "they") +
           " looked up and choose it on the \"Lookup field\" tab.";
}

// ---- CSV import ----

std::optional<std::string> csvHeaderLine(const std::string& path, const std::string& charEncoding) {
    // Returns the first line that is not blank, as UTF-8 and without its line break, for
    // csvHeaderCells() to take apart. The result is nullopt when the file cannot be opened or
    // holds nothing but blank lines.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The file's byte-order mark says how its text is written: UTF-8, or UTF-16 in either byte
    // order, which is read as such and handed on as UTF-8. A file without one is read as bytes.
    enum class Form { Bytes, Utf16LE, Utf16BE } form = Form::Bytes;
    char mark[3] = {};
    in.read(mark, 3);
    // Uses the count actually read, as a file may be shorter than three bytes.
    const std::string head(mark, static_cast<std::size_t>(in.gcount()));
    std::size_t skip = 0;
    if (head.compare(0, 3, "\xEF\xBB\xBF") == 0) skip = 3;
    else if (head.compare(0, 2, "\xFF\xFE") == 0) form = Form::Utf16LE, skip = 2;
    else if (head.compare(0, 2, "\xFE\xFF") == 0) form = Form::Utf16BE, skip = 2;
    // Reading a very short file sets the stream's end and failure flags, and the seek would fail
    // while they are set.
    in.clear();
    in.seekg(static_cast<std::streamoff>(skip));
    // One line without its line feed; false at the end of the file.
    auto nextLine = [&](std::string& line) -> bool {
        if (form == Form::Bytes) return static_cast<bool>(std::getline(in, line));
        line.clear();
        // Puts one UTF-16 unit together from two bytes, whichever comes first: the letter "A" is
        // 41 00 in little-endian order and 00 41 in big-endian. An odd byte at the end of the file
        // counts as the end.
        auto unit = [&](char16_t& u) {
            char b[2];
            if (!in.read(b, 2)) return false;
            const auto lo = static_cast<unsigned char>(form == Form::Utf16LE ? b[0] : b[1]);
            const auto hi = static_cast<unsigned char>(form == Form::Utf16LE ? b[1] : b[0]);
            u = static_cast<char16_t>(hi << 8 | lo);
            return true;
        };
        bool any = false;
        char16_t u = 0;
        std::optional<char16_t> pending;  // a unit read past a lone high surrogate
        // A unit left over from the last round is used before another one is read. Such a unit may
        // be the line feed, which then still ends the line.
        while (pending || unit(u)) {
            if (pending) u = *pending, pending.reset();
            any = true;
            if (u == u'\n') return true;
            char32_t cp = u;
            if (u >= 0xD800 && u <= 0xDBFF) {
                char16_t low = 0;
                if (unit(low)) {
                    // Two surrogates make one character: D83D and DE00 give 0x10000 + (0x3D << 10)
                    // + 0x200 = 0x1F600. A half without its partner becomes the replacement
                    // character U+FFFD, and the unit that followed it is looked at again.
                    if (low >= 0xDC00 && low <= 0xDFFF) cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00);
                    else cp = 0xFFFD, pending = low;
                } else
                    cp = 0xFFFD;
            } else if (u >= 0xDC00 && u <= 0xDFFF)
                cp = 0xFFFD;
            appendUtf8(line, cp);
        }
        // A last line without a line feed still counts; false means that nothing at all was left
        // to read.
        return any;
    };
    std::string line;
    while (nextLine(line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // A quoted heading may hold line breaks: the header goes on until its quotes are closed.
        auto openQuote = [](const std::string& text) {
            bool quoted = false;
            // Every quote switches the state, so a doubled quote inside a heading switches twice
            // and changes nothing.
            for (char ch : text) quoted = ch == '"' ? !quoted : quoted;
            return quoted;
        };
        std::string more;
        while (openQuote(line) && nextLine(more)) {
            if (!more.empty() && more.back() == '\r') more.pop_back();
            // The line break inside the heading is put back as a plain line feed.
            // csvHeaderColumns() later turns it into a blank for the caption.
            line += "\n" + more;
        }
        // A header in a code page is read in the project's, when it holds it, else as Latin-1, so
        // the project stays UTF-8.
        if (!isValidUtf8(line) && !charEncoding.empty() && asciiLower(charEncoding) != "utf-8")
            if (std::optional<std::string> decoded = decodeText(line, charEncoding)) line = *decoded;
        // Each byte from 0x80 up becomes two: the Latin-1 "é", 0xE9, gives 0xC3 0xA9. This needs
        // no table, since Latin-1 values equal the code points, and it cannot fail, so the
        // returned line is UTF-8 from here on.
        if (!isValidUtf8(line)) {
            std::string utf8;
            for (unsigned char c : line) {
                if (c < 0x80) utf8 += static_cast<char>(c);
                else utf8 += static_cast<char>(0xC0 | (c >> 6)), utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
            line = utf8;
        }
        return line;
    }
    return std::nullopt;
}

// Keeps the letters, digits and underscores of the file's name: "My Orders (May)" gives
// "MyOrdersMay". If that is taken, a number follows directly, without the underscore uniqueName()
// would put in between. A name that the rules refuse is replaced by "table" with a number.
std::string csvTableName(const MyDB& project, const std::string& fileBaseName) {
    std::string baseName;
    for (char ch : baseLetters(fileBaseName))
        if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') baseName += ch;
    const bool usable = isValidName(baseName);
    const std::string base = usable ? baseName : "table";
    std::string candidate = usable ? baseName : "table1";
    int counter = 0;
    while (tableNameTaken(project, candidate, nullptr) || !isValidName(candidate))
        candidate = base + std::to_string(++counter);
    return candidate;
}

namespace {
// Unlike captionFromName(), this keeps a number at the end, because a heading's number belongs to
// what the file says: "address_2" becomes "Address 2".
std::string headingCaption(std::string heading) {
    if (!heading.empty()) heading[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(heading[0])));
    for (char& ch : heading)
        if (ch == '_') ch = ' ';
    return heading;
}
}  // namespace

// Spells marked Latin letters with plain ones, so that a name made from a heading keeps its
// letters: "Größe" becomes "Grosse". Other characters pass through unchanged, and the callers here
// drop those that do not fit into a name.
std::string baseLetters(const std::string& text) {
    // Latin letters with marks, as UTF-8, and the plain letters they are written with.
    static const std::pair<const char*, const char*> letters[] = {
        {"À", "A"}, {"Á", "A"}, {"Â", "A"}, {"Ã", "A"}, {"Ä", "A"}, {"Å", "A"}, {"Æ", "AE"}, {"Ç", "C"},
        {"È", "E"}, {"É", "E"}, {"Ê", "E"}, {"Ë", "E"}, {"Ì", "I"}, {"Í", "I"}, {"Î", "I"}, {"Ï", "I"},
        {"Ð", "D"}, {"Ñ", "N"}, {"Ò", "O"}, {"Ó", "O"}, {"Ô", "O"}, {"Õ", "O"}, {"Ö", "O"}, {"Ø", "O"},
        {"Ù", "U"}, {"Ú", "U"}, {"Û", "U"}, {"Ü", "U"}, {"Ý", "Y"}, {"Þ", "TH"}, {"ß", "ss"}, {"à", "a"},
        {"á", "a"}, {"â", "a"}, {"ã", "a"}, {"ä", "a"}, {"å", "a"}, {"æ", "ae"}, {"ç", "c"}, {"è", "e"},
        {"é", "e"}, {"ê", "e"}, {"ë", "e"}, {"ì", "i"}, {"í", "i"}, {"î", "i"}, {"ï", "i"}, {"ð", "d"},
        {"ñ", "n"}, {"ò", "o"}, {"ó", "o"}, {"ô", "o"}, {"õ", "o"}, {"ö", "o"}, {"ø", "o"}, {"ù", "u"},
        {"ú", "u"}, {"û", "u"}, {"ü", "u"}, {"ý", "y"}, {"þ", "th"}, {"ÿ", "y"}, {"Ā", "A"}, {"ā", "a"},
        {"Ă", "A"}, {"ă", "a"}, {"Ą", "A"}, {"ą", "a"}, {"Ć", "C"}, {"ć", "c"}, {"Č", "C"}, {"č", "c"},
        {"Ď", "D"}, {"ď", "d"}, {"Đ", "D"}, {"đ", "d"}, {"Ē", "E"}, {"ē", "e"}, {"Ė", "E"}, {"ė", "e"},
        {"Ę", "E"}, {"ę", "e"}, {"Ě", "E"}, {"ě", "e"}, {"Ğ", "G"}, {"ğ", "g"}, {"Ī", "I"}, {"ī", "i"},
        {"Į", "I"}, {"į", "i"}, {"İ", "I"}, {"ı", "i"}, {"Ł", "L"}, {"ł", "l"}, {"Ń", "N"}, {"ń", "n"},
        {"Ň", "N"}, {"ň", "n"}, {"Ō", "O"}, {"ō", "o"}, {"Ő", "O"}, {"ő", "o"}, {"Œ", "OE"}, {"œ", "oe"},
        {"Ř", "R"}, {"ř", "r"}, {"Ś", "S"}, {"ś", "s"}, {"Ş", "S"}, {"ş", "s"}, {"Š", "S"}, {"š", "s"},
        {"Ţ", "T"}, {"ţ", "t"}, {"Ť", "T"}, {"ť", "t"}, {"Ū", "U"}, {"ū", "u"}, {"Ů", "U"}, {"ů", "u"},
        {"Ű", "U"}, {"ű", "u"}, {"Ų", "U"}, {"ų", "u"}, {"Ÿ", "Y"}, {"Ź", "Z"}, {"ź", "z"}, {"Ż", "Z"},
        {"ż", "z"}, {"Ž", "Z"}, {"ž", "z"},
    };
    std::string out;
    // Entries are compared as whole UTF-8 sequences at the current byte. Plain ASCII skips the
    // table, and a sequence that is not listed is copied byte by byte.
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            for (const auto& [marked, plain] : letters) {
                const std::size_t n = std::char_traits<char>::length(marked);
                if (text.compare(i, n, marked) == 0) {
                    out += plain;
                    i += n;
                    replaced = true;
                    break;
                }
            }
        if (!replaced) out += text[i++];
    }
    return out;
}

// Splits the header into its cells, without their enclosing quotes. `leftOut`, when given, starts
// at 0 and receives the number of headings beyond the 500 that are kept: a header of 502 gives 2.
std::vector<std::string> csvHeaderCells(const std::string& headerLine, std::size_t* leftOut) {
    if (leftOut) *leftOut = 0;
    // The separator is the one of comma, semicolon and tab found most often outside quotes.
    std::size_t counts[3] = {0, 0, 0};
    const char separators[3] = {',', ';', '\t'};
    bool quoted = false;
    // Separators inside quotes are not counted, as they belong to a heading.
    for (char ch : headerLine) {
        if (ch == '"') quoted = !quoted;
        else if (!quoted)
            for (int k = 0; k < 3; ++k) counts[k] += ch == separators[k] ? 1 : 0;
    }
    char separator = ',';
    // A comma wins any tie with the others, and a semicolon wins one with the tab. "Name;Price,
    // net;Qty" has two semicolons and one comma, so it is split into three cells and the comma
    // stays in the second.
    if (counts[1] > counts[0] && counts[1] >= counts[2]) separator = ';';
    else if (counts[2] > counts[0] && counts[2] > counts[1]) separator = '\t';

    // There is a cell from the start, so a separator at the end of the line adds an empty last
    // one. Even an empty line gives one cell.
    std::vector<std::string> cells(1);
    quoted = false;
    for (std::size_t i = 0; i < headerLine.size(); ++i) {
        const char ch = headerLine[i];
        if (quoted) {
            // Inside quotes a doubled quote is one character of the heading, and `i` skips its
            // second half; a single one ends the quoted part. Separators are ordinary text until
            // then.
            if (ch == '"' && i + 1 < headerLine.size() && headerLine[i + 1] == '"') cells.back() += '"', ++i;
            else if (ch == '"') quoted = false;
            else cells.back() += ch;
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == separator) {
            if (cells.size() >= 500) {
                // Counted, not kept: a table takes the first 500 columns.
                if (leftOut) ++*leftOut;
                continue;
            }
            cells.emplace_back();
        } else if (!leftOut || *leftOut == 0) {
            cells.back() += ch;
        }
    }
    return cells;
}

std::vector<CsvColumn> csvHeaderColumns(const std::string& headerLine, std::size_t* leftOut) {
    std::vector<std::string> pieces = csvHeaderCells(headerLine, leftOut);

    std::vector<CsvColumn> columns;
    // One counter serves all columns and never goes back. "Name,Name,City,City" gives Name, Name1,
    // City and City2.
    int counter = 0;
    auto taken = [&](const std::string& n) {
        for (const CsvColumn& c : columns)
            if (sameNameIgnoringCase(c.name, n)) return true;
        return false;
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Headings are numbered from 1 by their place in the file, so an empty third one is named
        // "field3".
        const std::string c = std::to_string(i + 1);
        // The caption is the heading as written, its line breaks as blanks and without the blanks
        // around it; the name keeps its letters, digits and underscores.
        std::string heading;
        for (char ch : pieces[i]) heading += ch == '\n' || ch == '\r' || ch == '\t' ? ' ' : ch;
        heading = trimBlanks(heading);
        if (heading.empty()) heading = "field" + c;
        std::string letters;
        for (char ch : baseLetters(heading))
            if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') letters += ch;
        // Name and caption part here: "Größe (cm)" gives the name "Grossecm", while its caption
        // keeps the heading as written.
        std::string name = isValidName(letters) ? letters : "field" + c;
        if (taken(name)) {
            // A numbered name keeps to the naming rules: the heading's letters and digits (or
            // "field") followed by the next number that gives a free, acceptable name.
            const std::string base = isValidName(letters) ? letters : std::string("field");
            do name = base + std::to_string(++counter);
            while (taken(name) || !isValidName(name));
        }
        columns.push_back({name, headingCaption(heading)});
    }
    return columns;
}

// Creates a table from the header alone. The header says nothing about types, so each column
// becomes a text of 255 characters for the user to refine. Unlike newField(), it queues no
// statement for the columns.
MyTable* importCSVHeader(MyDB& project, const std::string& baseName, const std::string& headerLine,
                         ProgramSettings& settings, std::size_t* leftOut) {
    const std::string name = csvTableName(project, baseName);
    MyTable* t = project.Tables.Add(name, name, "", newTableDefaults(settings));
    t->Caption = headingCaption(name);
    int index = 0;
    for (const CsvColumn& c : csvHeaderColumns(headerLine, leftOut)) {
        MyField* f = t->Fields.Add({.name = c.name, .Caption = c.caption, .DataType = dtVarChar, .Length = 255});
        f->Owner = t;
        f->Index = index++;
    }
    renumberTables(project);
    return t;
}

// ---- renaming ----

namespace {
// A table without an icon takes the installation's icon named like it (or like its singular).
void suggestTableIcon(MyTable& table, ProgramSettings& settings) {
    // An icon already chosen is kept, and the setting "suggestTableIcon" can turn the suggestion
    // off. For a table "Customers" it looks for customers.png and then customer.png; without
    // either the table stays without an icon. The error code keeps a missing folder from raising
    // an exception.
    if (!table.tableIcon.empty() || settings.RegisteryGetSetting("suggestTableIcon", "1") != "1") return;
    const std::filesystem::path folder = std::filesystem::path(installationFolder()) / "files/resources/table_icons";
    const std::string lower = toLower(table.name);
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / (lower + ".png"), ec)) table.tableIcon = lower + ".png";
    else if (endsWith(lower, "s") &&
             std::filesystem::is_regular_file(folder / (lower.substr(0, lower.size() - 1) + ".png"), ec))
        table.tableIcon = lower.substr(0, lower.size() - 1) + ".png";
}
}  // namespace

std::string sqlMentionsMessage(const std::string& oldName, const std::vector<std::string>& mentions) {
    if (mentions.empty()) return {};
    std::string text = "These SQL queries still mention '" + oldName + "'. Please check them:\r\n";
    for (const std::string& m : mentions) text += "\r\n" + m;
    return text;
}

// Only the name changes, since nothing else in the project is searched for it here. A refused name
// leaves the project as it was, with `accepted` false and the reason in `message`.
RenameOutcome renameDatabase(MyDB& project, const std::string& newName) {
    RenameOutcome r;
    if (NameCheck n = checkName(newName, true); !n.ok) {
        r.message = n.nameErrorText.size() >= 2 ? n.nameErrorText : std::string();
        r.title = "Error in object name";
        return r;
    }
    project.DBName = newName;
    r.accepted = true;
    return r;
}

// Makes an English singular by its ending, and the order of the tests matters: "Companies" gives
// "Company", "Classes" gives "Class" and "Boxes" gives "Box" before the plain "s" is tried.
// "Address" and "Status" must be caught ahead of it too, or they would lose their last letter.
std::string singularCaption(const std::string& caption) {
    const std::string lower = asciiLower(caption);
    // The caption must be longer than the ending, so a caption "S" is not cut to nothing.
    auto endsWith = [&](std::string_view end) { return lower.size() > end.size() && lower.ends_with(end); };
    // Words whose singular ends in "ie" or whose plural is their singular.
    static const char* const keepIe[] = {"movies", "cookies", "calories", "pies", "ties", "lies", "zombies", "species",
                                         "series"};
    for (const char* word : keepIe)
        if (lower == word || endsWith(std::string(" ") + word) || endsWith(std::string("_") + word))
            return std::string_view(word) == "species" || std::string_view(word) == "series"
                       ? caption
                       : caption.substr(0, caption.size() - 1);
    // The new letter follows the case of the last one: "COMPANIES" gives "COMPANY".
    if (endsWith("ies")) return caption.substr(0, caption.size() - 3) + (std::isupper(static_cast<unsigned char>(caption.back())) ? "Y" : "y");
    if (endsWith("sses") || endsWith("ches") || endsWith("shes") || endsWith("xes") || endsWith("zzes"))
        return caption.substr(0, caption.size() - 2);
    if (endsWith("ss") || endsWith("us") || endsWith("is")) return caption;
    if (endsWith("s")) return caption.substr(0, caption.size() - 1);
    return caption;
}

// Checks the new name first and changes nothing when it is refused. After that it carries the name
// to lookups, parent and child settings, redirect and caption. The same name again returns at
// once, not accepted and without a message.
RenameOutcome renameTable(MyDB& project, MyTable& table, const std::string& newName, ProgramSettings& settings) {
    RenameOutcome r;
    if (newName == table.name) return r;
    if (NameCheck n = checkName(newName); !n.ok) {
        r.message = n.nameErrorText.size() >= 2 ? n.nameErrorText : std::string();
        r.title = "Error in object name";
        return r;
    }
    if (tableNameTaken(project, newName, &table)) {
        r.message = "Table names must be unique";
        return r;
    }
    const std::string oldName = table.name;
    // The caption follows only while it still looks like one the program made. "Table 1" turns
    // into "Order items" when the table is renamed to order_items, with the label "Order item
    // details"; a caption the user wrote stays.
    if (startsWith(table.Caption, "Table ") || table.Caption == captionFromName(oldName)) {
        table.Caption = captionFromName(newName);
        table.DetailViewLabel = singularCaption(table.Caption) + " details";
    }
    for (MyTable& t : project.Tables) {
        // Runs over this table's own fields as well, so a lookup into itself follows too.
        for (MyField& f : t.Fields)
            if (f.ParentTable == oldName) f.ParentTable = newName;
        ParentChildrenSettings pcs = t.getParentChildrenSettings();
        bool changed = false;
        for (auto& row : pcs)
            if (!row.empty() && row[0] && *row[0] == oldName) row[0] = newName, changed = true;
        // Written back only when a row really named the old table, so other tables' settings are
        // not touched.
        if (changed) t.setParentChildrenSettings(pcs, true);
    }
    // The old name is noted once, at the first rename after a generation, and later renames leave
    // it: from a to b to c it stays "a", the name the generated application was made with.
    if (table.OriginalName.empty() && project.LastGenDate.size() >= 2) table.OriginalName = oldName;
    table.name = newName;
    table.RedirectAfterInsert = replaceEvery(table.RedirectAfterInsert, oldName + "_view.php", newName + "_view.php");
    suggestTableIcon(table, settings);
    // Unlike pasteTable(), a rename does not rewrite queries, but lists them. The search comes
    // after the new name is set, so the list names this table's fields as the user now sees them.
    r.sqlMentions = sqlTextsMentioning(project, oldName);
    project.SchemaWasAltered();
    r.accepted = true;
    return r;
}

bool isNewFieldBeingNamed(const MyTable& table, const std::string& name) {
    // The name New field gives ("field<n>"), and its column still waits to be added.
    if (name.size() < 6 || name.compare(0, 5, "field") != 0) return false;
    for (std::size_t i = 5; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    // The blank behind the closing backquote completes the form alterAddColumn() writes. An index
    // or unique statement has other words after ADD and does not match.
    return table.AlterSQL.find("ADD `" + name + "` ") != std::string::npos;
}

// Chooses a template by the new name, with letter case ignored, or gives -1 for none. Endings are
// tested with their underscore, so "order_date" is a date and "update" is not.
int fieldTemplateFor(const MyTable& table, const std::string& newName) {
    const std::string n = toLower(newName);
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* x : names)
            if (n == x) return true;
        return false;
    };
    auto ends = [&](std::initializer_list<const char*> suffixes) {
        for (const char* x : suffixes)
            if (endsWith(n, x)) return true;
        return false;
    };
    // The id template is for a table that has neither a primary key nor an automatic number yet;
    // otherwise a field named "id" stays an ordinary one.
    if (n == "id") {
        for (const MyField& f : table.Fields)
            if (f.pPrimaryKey || f.pAutoIncrement) return -1;
        return ftId;
    }
    if (n == "email") return ftEmail;
    if (is({"photo", "image"}) || ends({"_image", "_photo"})) return ftPhoto;
    if (is({"comments", "description", "details", "notes", "memo"})) return ftComments;
    if (n == "date" || ends({"_date"})) return ftDate;
    if (n == "time" || ends({"_time"})) return ftTime;
    if (is({"price", "cost", "fee", "fees"}) || ends({"_price", "_cost", "_fee", "_fees"})) return ftPrice;
    return -1;
}

// Renames the field, lets all references by name follow, and queues one CHANGE for its column. A
// new field's first name may also bring a template's type and options. A refused name changes
// nothing.
RenameOutcome renameField(MyDB& project, MyTable& table, MyField& field, const std::string& newName) {
    RenameOutcome r;
    if (newName == field.name) return r;
    if (NameCheck n = checkName(newName); !n.ok) {
        r.message = n.nameErrorText.size() >= 2 ? n.nameErrorText : std::string();
        r.title = "Error in object name";
        return r;
    }
    if (fieldNameTaken(table, newName, &field)) {
        r.message = "Field names must be unique";
        return r;
    }
    const std::string oldName = field.name;
    field.name = newName;

    // Every reference by name follows the field.
    for (MyTable& t : project.Tables)
        for (MyField& f : t.Fields) {
            // Other tables may have a field of the same name; only lookups into this table mean
            // the renamed one.
            if (f.ParentTable != table.name) continue;
            if (f.ParentCaptionField == oldName) f.ParentCaptionField = newName;
            if (f.ParentCaptionField2 == oldName) f.ParentCaptionField2 = newName;
            if (f.ParentIDField == oldName) f.ParentIDField = newName;
        }
    if (table.autofocusField == oldName) table.autofocusField = newName;
    if (table.recordOwner == oldName) table.recordOwner = newName;
    for (MyField& f : table.Fields) {
        if (f.pLinkDisplayField == oldName) f.pLinkDisplayField = newName;
        if (!f.FilterBy.empty()) {
            // The list is compared entry by entry, so renaming "city" leaves an entry "city_id"
            // alone.
            std::vector<std::string> items = split(f.FilterBy, ',');
            for (std::string& item : items)
                if (item == oldName) item = newName;
            f.FilterBy = join(items, ",");
        }
    }

    if (startsWith(field.Caption, "Field ") || field.Caption == captionFromName(oldName))
        field.Caption = captionFromName(newName);

    // A name brings a template's type and options only when it is the first name given to a new
    // field; a rename of any other field changes its name and nothing else.
    const int templateIndex = isNewFieldBeingNamed(table, oldName) ? fieldTemplateFor(table, newName) : -1;
    if (templateIndex >= 0) {
        const std::string caption = field.Caption;
        // No statement of its own: the one CHANGE below carries the final definition.
        copyFieldProperties(project, fieldTemplateList(templateIndex), field, true, true, false);
        // The template's copy may overwrite the name, so it is set again. The caption made from
        // the name is restored too, except for an id, which keeps what the copy left.
        field.name = newName;
        if (templateIndex != ftId) field.Caption = caption;
        // Today is the default of a record's own date, never of a birth date.
        const std::string lower = toLower(newName);
        if (templateIndex == ftDate && (lower.find("birth") != std::string::npos || lower == "dob"))
            field.pDefault.clear();
        // A day the name brought as the default (today, for a date) is said.
        if (const std::string meaning = defaultMeaning(field.pDataType, field.pDefault); !meaning.empty()) {
            r.title = "New field";
            r.message = "The new field " + table.name + "." + newName + " takes the default value \"" + field.pDefault +
                        "\" (" + meaning + ") with the options of a " + toLower(dataTypeEditorName(field.pDataType)) +
                        " field that its name brings: every new record starts with it. Clear the field's default "
                        "value for none.";
        }
    }
    // Comes last, so that the definition includes what a template changed. For a new field the ADD
    // under the old name stays in the queue and this CHANGE follows it.
    queueStatement(project, table, alterChangeColumn(field, oldName));
    r.sqlMentions = sqlTextsMentioning(project, oldName);
    r.accepted = true;
    return r;
}

// ---- documentation ----

std::string tableToMarkdown(MyTable& table) {
    // Writes one row for each field. A vertical bar in a caption or description would start
    // another column, so it is replaced by a blank.
    const std::string nl = "\r\n";
    std::string md = "## " + table.name + nl + nl;
    md += "| Column Name | Definition | Caption | Description | Additional info" + nl;
    md += "|--|--|--|--|--|" + nl;
    for (MyField& f : table.Fields) {
        std::string definition = getFieldSQLDefinition(f, false);
        std::string info;
        if (!f.ParentTable.empty()) {
            // A lookup that depends on another lookup field is shown as a duplicate of that one,
            // and any other as a key to its parent table.
            if (MyField* main = mainLookupFieldOf(f)) info = "FK, duplicate of " + main->name;
            else info = "FK to " + f.ParentTable;
        }
        md += "| " + f.name + " | " + definition + " | " + replaceEvery(f.Caption, "|", " ") + " | " +
              replaceEvery(f.Description, "|", " ") + " | " + info + " |" + nl;
    }
    return md + nl + nl;
}

// ---- database page ----

DateSettings dateSettings(int dateFormat, int dateSeparator, int timeFormat) {
    DateSettings d;
    // Builds a sample date and derives the SQL patterns from it, so preview and patterns cannot
    // disagree. Format 1 puts the year first, 2 the day, and any other number the month; a time
    // format other than 24 gives the 12-hour clock.
    d.separator = MyDB::dateSeparatorText(dateSeparator)[0];
    const std::string s(1, d.separator);
    std::string date = dateFormat == 1 ? "2022" + s + "12" + s + "31"
                       : dateFormat == 2 ? "31" + s + "12" + s + "2022"
                                         : "12" + s + "31" + s + "2022";
    const std::string time = timeFormat == 24 ? " 22:15" : " 10:15 PM";
    d.preview = date + time;
    auto patterns = [](std::string t) {
        // Year, day and month of the sample are different numbers, so each is found without doubt.
        // With format 2, "/" and 24 hours, the preview "31/12/2022 22:15" gives "%d/%m/%Y" and
        // "%d/%m/%Y %H:%i".
        t = replaceEvery(t, "2022", "%Y");
        t = replaceEvery(t, "31", "%d");
        return replaceEvery(t, "12", "%m");
    };
    d.sqlDate = patterns(replaceEvery(replaceEvery(d.preview, " 22:15", ""), " 10:15 PM", ""));
    d.sqlDateTime = patterns(replaceEvery(replaceEvery(d.preview, " 22:15", " %H:%i"), " 10:15 PM", " %h:%i %p"));
    return d;
}

std::optional<int> panelHeightFromText(const std::string& text) {
    auto n = parseNumber(text);
    // NaN needs its own test: every comparison with it is false, so it would pass the range check
    // below.
    if (!n || std::isnan(*n)) return std::nullopt;
    const double rounded = std::nearbyint(*n);  // halves to even in the default rounding mode
    // Tested after rounding, so 32767.5 becomes 32768 and is refused, while 32767.4 is accepted as
    // 32767.
    if (rounded < -32768 || rounded > 32767) return std::nullopt;
    return static_cast<int>(rounded);
}

int encodingPosition(const std::string& charEncoding, bool mb4) {
    const auto& rows = charEncodings();
    // UTF-8 with four-byte characters is the last row, and has to be asked for first: the loop
    // stops at the first row with the same charset. -1 means that no row from 1 on has it.
    if (sameNameIgnoringCase(charEncoding, "UTF-8") && mb4) return charEncodingCount - 1;
    for (int i = 1; i < charEncodingCount; ++i)
        if (sameNameIgnoringCase(rows[i].htmlCharset, charEncoding)) return i;
    return -1;
}

// Takes a row of the encoding list as the project's choice. CharEncodingAltered is set only when
// something really changes, so choosing the current row again leaves it as it was. A position
// outside the list is ignored.
void applyEncodingPosition(MyDB& project, int p) {
    if (p < 0 || p >= charEncodingCount) return;
    const std::string charset = charEncodings()[p].htmlCharset;
    if (charset != project.CharEncoding) {
        project.CharEncoding = charset;
        project.CharEncodingAltered = true;
    }
    // These tests read the charset just set above. For UTF-8, rows above 20 turn the four-byte
    // flag on, rows below turn it off, and row 20 leaves it; with any other charset the flag is
    // cleared.
    if (project.CharEncoding == "UTF-8" && p > 20 && !project.CharEncodingMySQLMB4) {
        project.CharEncodingMySQLMB4 = true;
        project.CharEncodingAltered = true;
    } else if (project.CharEncoding == "UTF-8" && p < 20 && project.CharEncodingMySQLMB4) {
        project.CharEncodingMySQLMB4 = false;
        project.CharEncodingAltered = true;
    } else if (project.CharEncoding != "UTF-8" && project.CharEncodingMySQLMB4) {
        project.CharEncodingMySQLMB4 = false;
        project.CharEncodingAltered = true;
    }
}

// ---- table page ----

std::optional<int> recordsPerPageFromText(const std::string& text) {
    // Accepts whole numbers from 1 to 32767: "1 000" gives 1000, "+25" gives 25 and "007" gives 7.
    // A minus sign is refused at once.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    // the whole text a whole number, blanks around it or between its digits ("1 000") aside: "12abc",
    // "1e2" or "20.5" is no number of records
    std::string digits;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') return std::nullopt;
        ++i;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        digits += c;
    }
    const std::size_t first = digits.find_first_not_of('0');
    // Leading zeros do not count towards the five digits. The limit keeps std::stoi() from
    // overflowing on a long text; 40000 passes here and is refused by the next test.
    if (first == std::string::npos || digits.size() - first > 5) return std::nullopt;  // 0, or beyond 99999
    const int v = std::stoi(digits.substr(first));
    if (v > 32767) return std::nullopt;
    return v;
}

std::string redirectForTable(const std::string& tableName, const std::string& text) {
    // "*_view.php?SelectedID=#ID#" with any one character in place of "?", or "*_view.php".
    const std::string view = "_view.php", tail = "SelectedID=#ID#";
    // The length is tested first because the position in compare() is a subtraction of unsigned
    // numbers, which would wrap around for a shorter text. A redirect to any other page is
    // returned unchanged.
    if (text.size() >= view.size() + 1 + tail.size() && endsWith(text, tail) &&
        text.compare(text.size() - tail.size() - 1 - view.size(), view.size(), view) == 0)
        return tableName + "_view.php?SelectedID=#ID#";
    if (endsWith(text, view)) return tableName + view;
    return text;
}

std::optional<std::string> redirectForSeparateDV(const std::string& tableName, const std::string& redirect,
                                                 bool separate) {
    const std::string view = tableName + "_view.php";
    const std::string tail = "SelectedID=#ID#";
    // With a separate detail view the redirect loses its record part, and without one it gets it
    // back. Only this table's own view page is considered; nullopt tells the caller that the
    // redirect needs no change.
    if (separate && redirect.size() >= view.size() + 1 + tail.size() && endsWith(redirect, tail) &&
        redirect.compare(redirect.size() - tail.size() - 1 - view.size(), view.size(), view) == 0)
        return replaceEvery(redirect, "?SelectedID=#ID#", "");
    if (!separate && endsWith(redirect, view)) return redirect + "?SelectedID=#ID#";
    return std::nullopt;
}

std::string tableIconFile(const std::string& icon) {
    // Only a plain file name is accepted, so the path stays inside the icon folder. The length 3
    // is given because the last of the searched characters is the NUL, which would otherwise just
    // end the string.
    if (icon.empty() || icon == "." || icon == ".." || icon.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return {};
    return installationFolder() + "/files/resources/table_icons/" + icon;
}

// ---- tree ----

FieldNodeLook fieldNodeLook(const MyField& f) {
    FieldNodeLook look;
    // The first condition that holds decides, so a hidden field is grey even when it is required.
    if (f.pHidden) look.colour = NodeColour::Grey;
    else if (f.is_required(false)) look.colour = NodeColour::Red;
    else if (f.pLinkBehavior <= 1) look.colour = NodeColour::Normal;
    else look.colour = NodeColour::Blue;

    // The order is a ranking here as well: a primary key that is also a lookup shows the key's
    // picture, and a calculated field with a text area shows that of the calculation.
    if (f.pPrimaryKey) look.image = 4;
    else if (!f.ParentTable.empty()) look.image = 5;
    else if (f.is_image()) look.image = 6;
    else if (f.pAllowImageUpload) look.image = 10;
    else if (f.embed == "youtube" && f.pDataType >= 14) look.image = 7;
    else if (startsWith(f.embed, "googlemap") && f.pDataType >= 14) look.image = 8;
    else if (f.pCheckBox) look.image = 9;
    else if (f.calculatedField && !f.calculatedFieldSQL.empty()) look.image = 11;
    else if (f.pTextarea || f.pHTMLarea) look.image = 12;
    else look.image = 3;
    return look;
}

// ---- closing ----

CloseQuestions closeQuestions(const MyDB& project, bool saved, bool unattended, bool uploadAfter, bool changesSent) {
    CloseQuestions q;
    if (project.DBName.empty()) return q;
    // Asked only if the project was generated before and its schema has changed since.
    // `unattended` silences both questions, `changesSent` this one alone, and `uploadAfter` the
    // one about saving. A project without a database name raises neither.
    q.askGenerate = project.LastGenDate.size() > 1 && project.SchemaAltered && !unattended && !changesSent;
    q.askSave = !saved && !unattended && !uploadAfter;
    return q;
}

}  // namespace dravona
