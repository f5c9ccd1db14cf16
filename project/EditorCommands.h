#pragma once
// The project editor's structure commands without any window: new, delete, move, copy, paste and
// CSV import of tables and fields, naming and renaming, the schema statements they queue for an
// installed application, the Markdown description of a table, the date settings of the database
// page, the rules of the table page's commit and the questions asked when a project is closed.
// The desktop calls these and only shows what they answer.
#include <optional>
#include <string>
#include <vector>

#include "model/MyDB.h"

namespace dravona {

class ProgramSettings;

// ---- pending schema statements (each ends in ";;", the table written "%%TABLENAME%%") ----
std::string alterAddColumn(MyField& field);
std::string alterChangeColumn(MyField& field, const std::string& oldName);
std::string alterDropColumn(const std::string& name);
std::string alterAddUnique(const std::string& name);
std::string alterDropUnique(const std::string& name);
std::string alterAddIndex(const std::string& name);
// The statements queued in a table's AlterSQL, each whole with its closing ";;" (and the blank
// that may stand before it): a ";;" inside a statement's default value ends no statement.
std::vector<std::string> queuedStatements(const std::string& alter);
// Appends to the table's AlterSQL and brings the project's "schema altered" flag up to date.
void queueStatement(MyDB& project, MyTable& table, const std::string& statement);

// A lookup to `parent`: its key field name and its column type taken from the parent's primary
// key, and, when that changed the column, the CHANGE that makes the installed column match.
// False (nothing changed) when the parent has no primary key: it cannot be looked up.
bool setLookupParent(MyDB& project, MyTable& table, MyField& field, const MyTable& parent);

// ---- names ----
// The default caption of a name: a final "_<digit>" dropped, first letter upper-cased, "_" as blanks.
std::string captionFromName(const std::string& name);
// `wanted` when it passes the naming rules and no other field of the table has it (letter case
// ignored); else `wanted` + "_1", "_2" ... as long as that passes the rules; else "field<n>" with
// the first free n.
std::string uniqueFieldName(const MyTable& table, const std::string& wanted, const MyField* except = nullptr);
// The same for tables of the project ("table<n>" as the fallback).
std::string uniqueTableName(const MyDB& project, const std::string& wanted, const MyTable* except = nullptr);

// ---- new and delete ----
// The commands that make tables and fields read their defaults from the program settings they are
// handed (storing a missing default, as every read of a default does).
// The defaults of a new table in the program settings.
NewTableDefaults newTableDefaults(ProgramSettings& settings);
// A table "table<n>" (n from the number of tables plus one, the first free one) with caption
// "Table <n>", appended to the project.
MyTable* newTable(MyDB& project, ProgramSettings& settings);
// A field "field<n>" (first free n from 1) with caption "Field <n>", the default type and length of
// the settings, owned by the table; queues its ADD statement.
MyField* newField(MyDB& project, MyTable& table, ProgramSettings& settings);
// "table.field" of every field of another table that looks up `table`; a table with any is not
// deleted.
std::vector<std::string> lookupsInto(const MyDB& project, const MyTable& table);
// The message shown when lookups keep a table from being deleted.
std::string deleteTableRefusal(const std::vector<std::string>& lookups);
// What becomes of a deleted table's records, as the question before the deletion tells it.
std::string deleteTableConsequence();
// Removes the table and renumbers the others. Returns "table.field" of each field left whose own SQL
// (a calculation, a lookup query) still names the table, for the user to be told.
std::vector<std::string> deleteTable(MyDB& project, MyTable& table);
// What deleting a field changed elsewhere, for the user to be told.
struct DeletedField {
    // "table.field" of the lookups that showed the field as a caption and now show the key
    std::vector<std::string> lookupsShowingKey;
    // the fields whose own SQL (a calculation, a lookup query) names the field
    std::vector<std::string> sqlMentions;
};
// Removes the field, repairs lookups into its table, keeps the default sort field on its field,
// renumbers Index. The statements still queued for its column (its ADD, renames, definition and
// index changes) are dropped with it: a column never added stays so, one the server holds keeps
// its name there; `dropColumn` queues the DROP of that column, where its first pending change stood.
DeletedField deleteField(MyDB& project, MyTable& table, MyField& field, bool dropColumn);
// The message that tells what deleting the field `name` of `table` changed elsewhere; "" for nothing.
std::string deletedFieldMessage(const std::string& table, const std::string& name, const DeletedField& deleted);

// ---- moving ----
enum class MoveKind { Up, Down, ToTop, ToBottom };
bool canMoveTable(const MyDB& project, const MyTable& table, MoveKind kind);
bool canMoveField(const MyTable& table, const MyField& field, MoveKind kind);
// Reorder and renumber; false (nothing changed) when the item is already at that end. Moving a
// field carries the table's default sort field along with the field it designates.
bool moveTable(MyDB& project, MyTable& table, MoveKind kind);
bool moveField(MyTable& table, MyField& field, MoveKind kind);

// ---- copying ----
// What goes over is said by the field and table element descriptions (each element's CopyWhen).
// `full`: caption, name (unless it differs only in case) and primary key too, and the link
// display field emptied. `lookup`: the lookup settings (with the lookups that filter it) even
// without a full copy; they go over only when the source's parent table is in the project.
// `queue`: a target with an owner gets a CHANGE of its column (the renaming command builds its
// own statement once the name is final).
void copyFieldProperties(MyDB& project, const MyField& source, MyField& target, bool full, bool lookup,
                         bool queue = true);
// A lookup that was pasted as a plain field: the project has no table of its parent's name.
struct LookupMadePlain {
    std::string field;
    std::string parentTable;
    bool operator==(const LookupMadePlain&) const = default;
};
// With `madePlain`, the lookups of the copied fields that became plain fields are added to it.
void copyTable(MyDB& project, const MyTable& source, MyTable& target, bool withFields,
               std::vector<LookupMadePlain>* madePlain = nullptr);
// Pastes a copied field into the table under a unique name; queues ADD (and UNIQUE, INDEX).
// The singular of a table's caption, for its detail view's title: "Categories" gives "Category",
// "Addresses" "Address", "Orders" "Order".
std::string singularCaption(const std::string& caption);

// A lookup whose parent table the project does not hold becomes a plain field with its data type's
// whole range as limits; `madePlain`, when given, is told of each.
MyField* pasteField(MyDB& project, MyTable& target, const MyField& copied, ProgramSettings& settings,
                    std::vector<LookupMadePlain>* madePlain = nullptr);
// The query with every reference to the table `oldName` naming `newName` instead: the name as a
// whole word or between backquotes, compared exactly; strings, comments, other words that hold the
// name, user variables and a column of that name after a point stay as they are.
std::string renameTableInQuery(const std::string& sql, const std::string& oldName, const std::string& newName);
// Pastes a copied table with its fields under a unique name; its self-references (redirect after
// insert, lookups into itself, its fields' calculated and lookup queries) follow the name.
// Its caption is numbered while another table has it. It goes to the project's group of the name
// its group had (MyTable::copiedGroupName), else to the project's first group.
MyTable* pasteTable(MyDB& project, const MyTable& copied, ProgramSettings& settings,
                    std::vector<LookupMadePlain>* madePlain = nullptr);
// The message that names the lookups of what was pasted (`pasted`: "the table orders", "the field
// customer") that became plain fields; "" when none did.
std::string lookupsMadePlainText(const std::string& pasted, const std::vector<LookupMadePlain>& madePlain);
// The calculated fields of a table whose query reads (FROM or JOIN) a table the project does not
// have: the field and that table's name, for the message after a paste.
std::vector<LookupMadePlain> calculatedQueriesNamingMissingTables(const MyDB& project, const MyTable& table);
// The message naming them ("" when there are none).
std::string calculatedQueriesText(const std::string& pasted, const std::vector<LookupMadePlain>& missing);

// ---- table import from a CSV header ----
struct CsvColumn {
    std::string name;
    std::string caption;
};
// The first non-empty line of the file, as UTF-8, with the lines that a quoted heading holding
// line breaks goes on over (joined by "\n"); nullopt when the file cannot be read or holds no such
// line. A file with a byte-order mark is read as UTF-8 or UTF-16 (either byte order); one without
// is read as bytes: where they are not UTF-8, in `charEncoding` (the project's encoding, an HTML
// charset name) when it holds them, else as Latin-1.
std::optional<std::string> csvHeaderLine(const std::string& path, const std::string& charEncoding = "");
// A text with its accented Latin letters written with their base letters ("Größe" -> "Grosse").
std::string baseLetters(const std::string& text);
// The cells of a CSV header line: the separator is the comma, semicolon or tab found most often
// outside quotes; a quoted cell may hold separators and doubled quotes. At most 500 cells:
// `leftOut`, when given, counts the cells beyond.
std::vector<std::string> csvHeaderCells(const std::string& headerLine, std::size_t* leftOut = nullptr);
// The table name for a file's base name: its letters, digits and underscores (accented letters by
// their base letters) when they pass the rules, else "table1"; numbered while the project has it (letter
// case ignored).
std::string csvTableName(const MyDB& project, const std::string& baseName);
// Valid, distinct field names (letter case ignored) and captions of the header's columns.
// Names keep letters, digits and underscores; captions are the headings without blanks around them.
std::vector<CsvColumn> csvHeaderColumns(const std::string& headerLine, std::size_t* leftOut = nullptr);
// Adds the table with one VARCHAR(255) field per column; queues nothing (the table is new).
// `leftOut` counts the columns beyond the first 500, which the table does not take.
MyTable* importCSVHeader(MyDB& project, const std::string& baseName, const std::string& headerLine,
                         ProgramSettings& settings, std::size_t* leftOut = nullptr);

// ---- renaming ----
struct RenameOutcome {
    bool accepted = false;              // false: the old name stays
    std::string message;                // shown to the user when not empty
    std::string title;                  // title of that message
    std::vector<std::string> sqlMentions;  // SQL texts that still name the old name
};
RenameOutcome renameDatabase(MyDB& project, const std::string& newName);
RenameOutcome renameTable(MyDB& project, MyTable& table, const std::string& newName, ProgramSettings& settings);
RenameOutcome renameField(MyDB& project, MyTable& table, MyField& field, const std::string& newName);
// Whether `name` is the name New field gave a field of the table whose column was not added yet:
// only such a field takes a template's type and options from the name it is renamed to.
bool isNewFieldBeingNamed(const MyTable& table, const std::string& name);
// The template a new field name brings (index of the field templates), or -1.
int fieldTemplateFor(const MyTable& table, const std::string& newName);
// The message listing SQL texts that still mention an old name ("" when there are none).
std::string sqlMentionsMessage(const std::string& oldName, const std::vector<std::string>& mentions);

// ---- documentation ----
std::string tableToMarkdown(MyTable& table);

// ---- database page ----
struct DateSettings {
    std::string preview;        // "12/31/2022 10:15 PM"
    std::string sqlDate;        // "%m/%d/%Y"
    std::string sqlDateTime;    // "%m/%d/%Y %h:%i %p"
    char separator = '/';
};
DateSettings dateSettings(int dateFormat, int dateSeparator, int timeFormat);
// The panel height of a text that is wholly a number within 16 bits (halves to even); nullopt else.
std::optional<int> panelHeightFromText(const std::string& text);
// The list position of an encoding (1..28), letter case ignored; 28 for UTF-8 with the 4-byte flag;
// -1 for a code the table does not hold.
int encodingPosition(const std::string& charEncoding, bool mb4);
// Applies the chosen list position to the project's encoding members.
void applyEncodingPosition(MyDB& project, int position);

// ---- table page ----
// Leading whole number of the text (blanks skipped, decimals dropped); nullopt when there is none or
// it lies outside 1 to 32767: a table shows at least one record per page.
std::optional<int> recordsPerPageFromText(const std::string& text);
// A redirect to some table's view page points at this table's own view page.
std::string redirectForTable(const std::string& tableName, const std::string& text);
// The redirect after the "separate detail view" box changed; nullopt when it stays.
std::optional<std::string> redirectForSeparateDV(const std::string& tableName, const std::string& redirect,
                                                 bool separate);

// The file of a table icon in the installation's icon folder; "" unless the name is a bare file
// name (a name with a folder in it could reach any file).
std::string tableIconFile(const std::string& tableIcon);

// ---- tree ----
enum class NodeColour { Grey, Red, Normal, Blue };
struct FieldNodeLook {
    int image = 3;
    NodeColour colour = NodeColour::Normal;
};
FieldNodeLook fieldNodeLook(const MyField& field);

// ---- closing ----
struct CloseQuestions {
    bool askGenerate = false;
    bool askSave = false;
};
// `changesSent`: a run sent the project's pending schema changes to its application since it was
// saved (from the command line, say, which leaves them listed in the file).
CloseQuestions closeQuestions(const MyDB& project, bool saved, bool unattended, bool uploadAfterGenerate,
                              bool changesSent = false);

}  // namespace dravona
