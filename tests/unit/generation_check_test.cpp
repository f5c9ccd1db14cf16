// The project check: small projects and the exact log entries they must give.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "generation/ProjectCheck.h"
#include "generation/RunDefaults.h"
#include "project/Clipboard.h"
#include "project/EditorCommands.h"
#include "project/FieldElement.h"
#include "project/ProjectFile.h"
#include "project/TableElement.h"
#include "generation/RunContext.h"
#include "model/MyField.h"
#include "model/ModelSettings.h"
#include "generation_test_support.h"
#include "tests/support/TestProject.h"

namespace dravona {
namespace {

// Runs the project check over small projects built in memory and compares its complete log, in
// order and word for word, so a reworded, added or dropped entry fails here. A table of cases
// pairs a function that builds a project with the entries it must give; one test rebuilds the
// shared project for each case, builds, checks and compares. The remaining tests use the same
// shared project for what surrounds the check: colours, the defaults filled in for a run,
// normalised lookups, pasted tables and fields, and a trip through the project file. The project
// behind db outlives a case, so freshProject() has to come before anything is added to it.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

using namespace dravona::testing;

// One row of the case table. The build function takes no arguments and returns nothing: it works
// by changing the shared project. There is no flag for pass or fail, because the test derives it
// from the last expected entry. A case that leaves formats out is checked against an empty
// catalogue.
struct CheckCase {
    const char* name;
    std::function<void()> build;
    std::vector<std::string> entries;  // what the check adds to the log, in order
    DataFormats formats = {};          // the installation's catalogue of data formats
};

// A std::string rather than a literal, so that it can stand between two literals joined with +,
// which the language does not allow for literals alone.
const std::string CRLF = "\r\n";

// An INT lookup (or auto-fill) field of `t` to `parent`, whether or not the names exist.
MyField& addLookupTo(MyTable& t, const std::string& name, const std::string& parent, const std::string& idField,
                     const std::string& caption = "", const std::string& caption2 = "", bool autoFill = false) {
    // The returned reference points into the table's own field list, so a caller can go on setting
    // members after the call. No name is looked up here, which lets a case build a lookup that
    // leads nowhere.
    MyField& f = addField(t, name, 4);
    f.ParentTable = parent;
    f.ParentIDField = idField;
    f.ParentCaptionField = caption;
    f.ParentCaptionField2 = caption2;
    // The flag also decides the wording of the findings: the same broken reference is reported as
    // "The auto-fill field" when it is set and as "The lookup field" when it is not.
    f.AutoFill = autoFill;
    return f;
}
// Holds the part that the invalid-name entries share. Only the middle sentence, which names the
// offending character, differs; the caller puts the table name, a line break and "Error in table
// name: " in front. The line breaks belong to the text of one entry and do not start a new one.
std::string invalidName(const std::string& what) {
    return "Error: Invalid name.\r\n" + what +
           "\r\nTable and field names can hold only the letters a to z and A to Z (without accents), the digits 0 to 9 "
           "and underscores, and cannot begin with a digit.";
}

// Builds the whole list at once, but the functions in it run later, one by one, each on a fresh
// project. They capture nothing from here, so no case can depend on another. When adding a case,
// list its entries in the order the check logs them, and end with "Finished error checking." only
// if the project has to pass.
std::vector<CheckCase> cases() {
    return {
        {"good project passes", [] { addGoodTable("orders"); }, {"Finished error checking."}},
        {"no tables", [] {}, {"The database has no tables."}},
        {"hyphen allowed in database name only",
         [] {
             // The hyphen here gives no entry, while the same character in the table name below
             // does. The two names are held to different rules.
             db->DBName = "my-shop";
             addGoodTable("my-table");
         },
         {"my-table:" + CRLF + "Error in table name: " + invalidName("A name cannot hold '-'.")}},
        {"name beginning with a digit, reserved name in any case",
         [] {
             addGoodTable("2nd_table");
             // The capitals differ from what a plain comparison with a lower-case name would need,
             // so the match ignores case, yet the entry quotes the name as it was typed.
             addGoodTable("Membership_Users");
         },
         {"2nd_table:" + CRLF + "Error in table name: " + invalidName("A name cannot begin with '2'."),
          "Membership_Users:" + CRLF + "Error in table name: 'Membership_Users' is the name of one of the application's own tables. Please choose another name."}},
        {"table without fields gives three errors in order",
         [] { addTable("empty"); },
         {"Table 'empty' has no fields.",
          "Table 'empty' has no primary keys. Please mark one of its fields as primary or create a new primary key.",
          "All the fields in the table 'empty' are hidden fields. At least one field must not be hidden."}},
        {"two primary keys",
         [] {
             // addTable gives a table without fields, so the two keys below are its only fields.
             // addGoodTable would bring a primary key of its own and change what is counted.
             MyTable& t = addTable("t");
             addField(t, "a", 4, true);
             addField(t, "b", 4, true);
         },
         {"Table 't' has too many primary keys. Only one primary key is allowed per table.",
          "Please set only one field as a primary key.",
          "You can later use phpMyAdmin or a similar tool to create a composite (multi-column) unique index to achieve "
          "the same effect of multiple primary keys."}},
        {"read-only primary key hidden in detail view gets only the read-only entry",
         [] {
             MyTable& t = addTable("t");
             MyField& f = addField(t, "id", 4, true);
             f.pReadOnly = true;
             // Hiding a required field gives no entry of its own here. The list is compared as a
             // whole, so a second finding about the hidden key would fail the case.
             f.pHideInDetailView = true;
         },
         {"Field 't.id' is required (since it's a primary key) but is read-only." + CRLF +
          "Please either make it editable, or check the 'Auto increment' option for it."}},
        {"circular lookups are listed from both sides",
         [] {
             // The reference is still used after table b has been added, so the project must keep
             // its tables in place while the list grows. Many cases here rely on the same for
             // tables and for fields.
             MyTable& a = addGoodTable("a");
             MyTable& b = addGoodTable("b");
             // One lookup in each direction closes the circle. The check looks at it once from
             // each table, so the four entries come twice with the names swapped, first for a and
             // then for b.
             MyField& ab = addLookupTo(a, "b_id", "b", "id");
             MyField& ba = addLookupTo(b, "a_id", "a", "id");
         },
         {"Lookup fields conflict (circular reference): Table 'a' can't be both a parent and a child of table 'b':",
          "Table 'a' is set as a parent to table 'b' via the lookup field 'b.a_id'.",
          "Meanwhile, table 'b' is set as a parent to table 'a' via the lookup field 'a.b_id'.",
          "If you want to create a many-to-many relation, you should remove both lookup fields and create a third "
          "table that has lookup fields to both 'a' and 'b'.",
          "Lookup fields conflict (circular reference): Table 'b' can't be both a parent and a child of table 'a':",
          "Table 'b' is set as a parent to table 'a' via the lookup field 'a.b_id'.",
          "Meanwhile, table 'a' is set as a parent to table 'b' via the lookup field 'b.a_id'.",
          "If you want to create a many-to-many relation, you should remove both lookup fields and create a third "
          "table that has lookup fields to both 'b' and 'a'."}},
        {"lookup to own table and type mismatch",
         [] {
             MyTable& t = addGoodTable("t");
             // A lookup into its own table is no circular reference: the only finding is the
             // mismatch of types between this field and the id it points to.
             MyField& f = addField(t, "parent", 15, false, 10);
             f.ParentTable = "t";
             f.ParentIDField = "id";
         },
         {"The data type of the field 't.parent' doesn't match that of its parent ID field 't.id'."}},
        {"default longer than the field, counted in characters",
         [] {
             MyTable& t = addGoodTable("t");
             MyField& f = addField(t, "word", 15, false, 5);
             // Six characters in seven bytes, since the accented letter takes two. The advice to
             // use a length of 6 proves that characters are counted; counting bytes would ask for
             // 7.
             f.pDefault = "caf\xC3\xA9s!";
             // sound: as many characters as the field holds, whatever their bytes
             addField(t, "fits", 15, false, 4).pDefault = "caf\xC3\xA9";
             // Sixteen characters fill the length of 16 exactly, although seven of them take two
             // bytes and the text is 23 bytes long.
             addField(t, "phrase", 15, false, 16).pDefault =
                 "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD";  // Příliš žluťoučký
             // The smallest case of the same rule: one letter of two bytes in a field of length 1.
             addField(t, "one", 14, false, 1).pDefault = "\xC5\xBD";
         },
         {"The length of the default value for field 't.word' exceeds the length of the field.",
          "Try setting the length of this field to 6 or higher."}},
        {"defaults that the application's check of the field refuses",
         [] {
             MyTable& t = addGoodTable("t");
             MyField& price = addField(t, "price", dtDecimal, false, 10);
             price.pPrecision = 2;
             // Two judgements meet in this case. A value that the column itself cannot take is
             // said not to fit its data type; one that the column could take but the application's
             // own check rejects is said to be refused by the application. Three decimals against
             // a precision of 2 belong to the second kind.
             price.pDefault = "5.555";
             MyField& big = addField(t, "big", dtDecimal, false, 5);
             big.pPrecision = 2;
             big.pDefault = "1000";  // DECIMAL(5,2) holds 999.99: the column's own refusal
             // A MySQL TIME column holds durations up to 838:59:59, so 25:00 fits the column and
             // is refused only because it is no time of day. The same goes for 24:00:00 below,
             // while 839:00:00 is past the column's own range and gets the other wording.
             addField(t, "late", dtTime).pDefault = "25:00";
             addField(t, "midnight", dtTime).pDefault = "24:00:00";
             addField(t, "beyond", dtTime).pDefault = "839:00:00";
             // A MySQL YEAR column can store zero, so the finding comes from the application's
             // check, which wants a year from 1901 to 2155.
             addField(t, "year", dtYear).pDefault = "0";
             MyField& mail = addField(t, "mail", dtVarChar, false, 80);
             // This link behaviour makes the application check the value as an email address, as
             // the message quoted in the expected entry shows. The contact field further down has
             // the same setting and a valid address, and gives no entry.
             mail.pLinkBehavior = 3;
             mail.pDefault = "nobody";
             MyField& score = addField(t, "score", dtInt);
             score.setMinValue("1");
             score.setMaxValue("10");
             // One above the maximum. A default outside the limits has a wording of its own, which
             // names both limits and quotes no message of the application.
             score.pDefault = "11";
             // sound: within the decimals, a time of day, a time of a list of options, an address
             MyField& rate = addField(t, "rate", dtDecimal, false, 10);
             rate.pPrecision = 2;
             rate.pDefault = "5.50";
             addField(t, "noon", dtTime).pDefault = "12:00";
             MyField& slot = addField(t, "slot", dtTime);
             // Two semicolons separate the options. With a list, the default is measured against
             // the options and not against the time of day: 30:00:00 passes here although 25:00 is
             // refused in the field without a list.
             slot.CSValueList = "08:00:00;;30:00:00";
             slot.pDefault = "30:00:00";
             MyField& contact = addField(t, "contact", dtVarChar, false, 80);
             contact.pLinkBehavior = 3;
             contact.pDefault = "office@example.com";
             // an option list's default: one of its options, letters beyond ASCII as typed
             MyField& shade = addField(t, "shade", dtVarChar, false, 40);
             shade.CSValueList = "Sv\xC4\x9Btle modr\xC3\xA1;;Plain";
             // The default equals the first option byte for byte, accents included, which is what
             // makes it valid.
             shade.pDefault = "Sv\xC4\x9Btle modr\xC3\xA1";
             MyField& stage = addField(t, "stage", dtVarChar, false, 40);
             stage.CSValueList = "Open;;Closed";
             // The value is an ordinary text that the column could hold. It is refused only
             // because the list offers Open and Closed.
             stage.pDefault = "Pending";
         },
         {"The default value '5.555' of the field 't.price' is refused by the application: every new record would start "
          "with it, and its save would say \"This field must be a number with up to 10 digits, including up to 2 decimal "
          "places.\"",
          "Please change the default value, or clear it.",
          "The default value '1000' of the field 't.big' doesn't fit its Decimal data type.",
          "Type a number from -999.99 to 999.99. Or clear the default value.",
          "The default value '25:00' of the field 't.late' is refused by the application: every new record would start "
          "with it, and its save would say \"This field must be a time of day (like 13:45:00).\"",
          "Please change the default value, or clear it.",
          "The default value '24:00:00' of the field 't.midnight' is refused by the application: every new record would "
          "start with it, and its save would say \"This field must be a time of day (like 13:45:00).\"",
          "Please change the default value, or clear it.",
          "The default value '839:00:00' of the field 't.beyond' doesn't fit its Time data type.",
          "Type a time of day in the 24-hour format (hh:ii or hh:ii:ss). Or clear the default value.",
          "The default value '0' of the field 't.year' is refused by the application: every new record would start with "
          "it, and its save would say \"This field must be an integer between 1901 and 2155.\"",
          "Please change the default value, or clear it.",
          "The default value 'nobody' of the field 't.mail' is refused by the application: every new record would start "
          "with it, and its save would say \"Invalid Email Address\"",
          "Please change the default value, or clear it.",
          "The default value 11 of the field 't.score' lies outside its limits (1 to 10): every new record would start "
          "with a value that its save refuses.",
          "Please change the default value or the limits of this field.",
          "The default value 'Pending' of the field 't.stage' is refused by the application: every new record would start "
          "with it, and its save would say \"The value is not one of the options of the field.\"",
          "Please change the default value, or clear it."}},
        {"defaults in the application's encoding",
         [] {
             // The texts of the project are UTF-8 in memory whatever stands here. This setting
             // names the encoding that the generated application uses, and the check asks whether
             // each text can be converted to it.
             db->CharEncoding = "Windows-1250";
             MyTable& t = addGoodTable("t");
             addField(t, "czech", dtVarChar, false, 20).pDefault = "\xC5\xBDlu\xC5\xA5 k\xC5\xAF\xC5\x88";  // Žluť kůň
             // A Cyrillic letter has no place in Windows-1250, which covers the Latin letters of
             // Central Europe. The entry quotes both the whole default and the character that is
             // missing.
             addField(t, "russian", dtVarChar, false, 20).pDefault = "\xD0\x96";  // Ж
             // a TINYTEXT holds 255 bytes of the application's encoding: 255 letters of Windows-1250, č among them
             const std::string letters = repeated("\xC4\x8D", 255);  // č
             // In UTF-8 these letters take 510 bytes, but in Windows-1250 they take 255, exactly
             // what the column holds. Measuring the text as it stands in memory would report this
             // field wrongly.
             addField(t, "note", dtTinyText).pDefault = letters;
             // One more byte makes 256 and gives the entry, so this field and the one above mark
             // both sides of the limit.
             addField(t, "longer", dtTinyText).pDefault = letters + "a";
         },
         {"The default value '\xD0\x96' of the field 't.russian' holds the character '\xD0\x96', which the application's "
          "encoding (Windows-1250) can't hold.",
          "Please change the default value, or choose an encoding that holds it.",
          "The default value '" + repeated("\xC4\x8D", 255) + "a' of the field 't.longer' is refused by the application: "
          "every new record would start with it, and its save would say \"This field can hold up to 255 bytes of text (a "
          "letter with an accent takes 2, an emoji 4).\"",
          "Please change the default value, or clear it."}},
        // Queries and the caption separator are written into the application in its encoding: a
        // character it lacks would change what the query computes or shows.
        {"queries and separator in the application's encoding",
         [] {
             db->CharEncoding = "Windows-1250";
             MyTable& t = addGoodTable("t");
             MyField& kept = addField(t, "kept", dtVarChar, false, 40);
             // A calculated field has to be read-only; without this line the warning about skipped
             // calculations would join the expected entries.
             kept.pReadOnly = true;
             kept.calculatedField = true;
             // Accents and quotation marks alone are no finding: each character of this query
             // exists in Windows-1250.
             kept.calculatedFieldSQL = "SELECT CONCAT('\xC5\xBDlu\xC5\xA5 \"k\xC5\xAF\xC5\x88\"', `title`) FROM `t` WHERE `id`=%ID%";
             MyField& lost = addField(t, "lost", dtVarChar, false, 40);
             lost.pReadOnly = true;
             lost.calculatedField = true;
             // The two accented letters exist in Windows-1250 and the last character does not. The
             // entry has to name that last one, not simply the first character beyond ASCII.
             lost.calculatedFieldSQL = "SELECT 'Stra\xC3\x9F\xC3\xA9 \xE6\x97\xA5' FROM `t`";  // Straßé 日
             // a query left behind on a field that no longer calculates reaches no file
             MyField& off = addField(t, "off", dtVarChar, false, 40);
             off.pReadOnly = true;
             off.calculatedFieldSQL = "SELECT '\xE6\x97\xA5'";
             // The lookup points to its own table and to fields that addGoodTable supplies, so the
             // lookup itself is sound and the findings are about its texts alone.
             MyField& parent = addLookupTo(t, "parent", "t", "id", "title", "id");
             parent.ParentCaptionSeparator = " \xE2\x86\x92 ";  // →
             // Query and separator of the same field are both at fault and are reported
             // separately. The query comes first in the log although it is set last here: the
             // order is that of the check.
             parent.customDVSQL = "SELECT `id`, `title` FROM `t` WHERE `title` <> '\xD0\x96' ORDER BY 2";  // Ж
         },
         {"The calculated-field query of the field 't.lost' holds the character '\xE6\x97\xA5', which the application's "
          "encoding (Windows-1250) can't hold.",
          "Please change the text, or choose an encoding that holds it.",
          "The custom lookup query of the field 't.parent' holds the character '\xD0\x96', which the application's "
          "encoding (Windows-1250) can't hold.",
          "Please change the text, or choose an encoding that holds it.",
          "The lookup caption separator of the field 't.parent' holds the character '\xE2\x86\x92', which the "
          "application's encoding (Windows-1250) can't hold.",
          "Please change the text, or choose an encoding that holds it."}},
        // Captions, titles, group names and options are shown as typed, in the application's
        // encoding: a character it lacks would show as its reference ("&#28450;"), and a record
        // given such an option is refused. Descriptions are HTML and show any character.
        {"shown texts and options in the application's encoding",
         [] {
             db->CharEncoding = "Windows-1250";
             // Clears the list first, so that it holds just the two groups added below.
             db->groups = "";
             // The literal is split before the d because d is a hexadecimal digit: written in one
             // piece, the escape would swallow it. The same is needed wherever a letter from a to
             // f follows such an escape.
             db->add_table_group("Zarz\xC4\x85" "d");                      // Zarząd
             // Two characters of this name are missing from the encoding but only the first is
             // reported. Its code point is 28450, the number shown in the reference that the entry
             // quotes. The comma belongs to the name and does not split it.
             db->add_table_group("Sekcja \xC5\x81\xC3\xB3" "d\xC5\xBA, \xE6\xBC\xA2\xE5\xAD\x97");  // Sekcja Łódź, 漢字
             MyTable& t = addGoodTable("t");
             // Typographic quotes and the Polish letters exist in Windows-1250, and the characters
             // special to HTML are no matter of encoding, so this caption gives no entry.
             t.Caption = "Cz\xC5\x82onkowie \xE2\x80\x9E\xC5\x81\xC3\xB3" "d\xC5\xBA\xE2\x80\x9D & <co> \"q\"";  // Członkowie „Łódź” ...
             // The code point lies beyond 65535, so the reference in the entry, 127881, also shows
             // that such characters are counted as one and not as two halves.
             t.DetailViewLabel = "Cz\xC5\x82onek \xF0\x9F\x8E\x89";  // Członek 🎉
             t.Description = "\xE6\xBC\xA2\xE5\xAD\x97";  // 漢字
             MyField& sex = addField(t, "sex", dtVarChar, false, 40);
             sex.Caption = "P\xC5\x82" "e\xC4\x87";  // Płeć
             // Just the third option holds a character that is missing. The wording differs from
             // that of a caption because an option is stored: the page could still show it by a
             // reference, but the record could not be saved.
             sex.CSValueList = "Kobieta;;M\xC4\x99\xC5\xBC" "czyzna & <M>;;\xE6\xBC\xA2\xE5\xAD\x97 \"x\"";  // Mężczyzna, 漢字
             MyField& note = addField(t, "note", dtVarChar, false, 40);
             note.Caption = "Note \xD0\x96";  // Ж
             // The same letter as in the caption above, yet there is one entry for the field and
             // not two, since a description may hold any character.
             note.Description = "\xD0\x96";
         },
         {"The name of the table group 'Sekcja \xC5\x81\xC3\xB3" "d\xC5\xBA, \xE6\xBC\xA2\xE5\xAD\x97' holds the character "
          "'\xE6\xBC\xA2', which the application's encoding (Windows-1250) can't hold: its pages would show '&#28450;' in "
          "its place.",
          "Please change the text, or choose an encoding that holds it.",
          "The detail-view title of the table 't' holds the character '\xF0\x9F\x8E\x89', which the application's "
          "encoding (Windows-1250) can't hold: its pages would show '&#127881;' in its place.",
          "Please change the text, or choose an encoding that holds it.",
          "The options list of the field 't.sex' holds the character '\xE6\xBC\xA2', which the application's encoding "
          "(Windows-1250) can't hold: a record given that option could not be saved.",
          "Please change the text, or choose an encoding that holds it.",
          "The caption of the field 't.note' holds the character '\xD0\x96', which the application's encoding "
          "(Windows-1250) can't hold: its pages would show '&#1046;' in its place.",
          "Please change the text, or choose an encoding that holds it."}},
        // A database of three-byte UTF-8 stores no emoji: an option is refused, a caption shows.
        {"options in a database of three-byte UTF-8",
         [] {
             db->CharEncoding = "UTF-8";
             // With this off, the encoding is still called UTF-8 but a character may take at most
             // three bytes. The entry spells that out, as the name alone would not explain the
             // finding.
             db->CharEncodingMySQLMB4 = false;
             db->groups = "Fun \xF0\x9F\x8E\x89";
             MyTable& t = addGoodTable("t");
             t.Caption = "Party \xF0\x9F\x8E\x89";
             MyField& mood = addField(t, "mood", dtVarChar, false, 40);
             mood.Caption = "Mood \xF0\x9F\x98\x80";
             // The first option takes three bytes and passes; the second takes four and is
             // reported. The emoji in the group name and in the two captions above give no entry.
             mood.CSValueList = "\xE6\x97\xA5;;\xF0\x9F\x98\x80";  // 日, 😀
         },
         {"The options list of the field 't.mood' holds the character '\xF0\x9F\x98\x80', which the application's "
          "encoding (UTF-8 of three bytes a character) can't hold: a record given that option could not be saved.",
          "Please change the text, or choose an encoding that holds it."}},
        {"queries in a database of three-byte UTF-8",
         [] {
             db->CharEncoding = "UTF-8";
             db->CharEncodingMySQLMB4 = false;
             MyTable& t = addGoodTable("t");
             MyField& f = addField(t, "mood", dtVarChar, false, 40);
             f.pReadOnly = true;
             f.calculatedField = true;
             // The same pair of characters inside a query: three bytes pass, four are reported.
             // Unlike a caption, a query has no form in which the missing character could still
             // work.
             f.calculatedFieldSQL = "SELECT IF(`id` > 1, '\xE6\x97\xA5', '\xF0\x9F\x98\x80') FROM `t`";  // 日, 😀
         },
         {"The calculated-field query of the field 't.mood' holds the character '\xF0\x9F\x98\x80', which the "
          "application's encoding (UTF-8 of three bytes a character) can't hold.",
          "Please change the text, or choose an encoding that holds it."}},
        {"calculated field with an empty query",
         [] {
             MyTable& t = addGoodTable("t");
             // Two things are missing at once, the read-only setting and the query. The first
             // gives the warning and its reason; the empty query counts both as absent and as not
             // being a SELECT, which makes three pairs of entries from one field.
             addField(t, "total", 4).calculatedField = true;
         },
         {"Warning: Skipping calculations for field 't.total': This field can't be a calculated field.",
          "   Reason: Calculated fields must be set as read only",
          "The field 't.total' is set as a calculated field, but has no query.",
          "Please provide a query for that field in the 'Calculated field' tab, or uncheck the calculated field option.",
          "The field 't.total' is set as a calculated field, but has an invalid query.",
          "Queries for calculated fields must be SELECT queries."}},
        {"image field too short",
         [] {
             MyTable& t = addGoodTable("t");
             // One short of the 30 characters that the entry asks for.
             MyField& f = addField(t, "photo", 15, false, 29);
             f.pTableImage = true;
         },
         {"In order for the field 't.photo' to be used as an image, it must have a data type of 'Char' or 'VarChar', "
          "and have a length of at least 30."}},
        // An image that takes uploads was told of two smallest lengths (30 and 21): one rule speaks.
        {"image upload field too short",
         [] {
             MyTable& t = addGoodTable("t");
             MyField& f = addField(t, "photo", 15, false, 20);
             // The longest stored name would take 16 + 1 + 4 = 21 characters, but an image field
             // needs at least 30, so 30 is what the entry asks for. A field that is both image and
             // upload gets the larger of the two lengths in a single entry.
             f.pTableImage = f.pAllowImageUpload = true;
             f.pUploadFileTypes = "jpg|jpeg|png";
             MyField& g = addField(t, "scan", 15, false, 30);
             // Here the extension decides: the 32 characters for a stored name exceed the 30 of an
             // image, and a length of exactly 30 is no longer enough. Being an image in the detail
             // view alone is sufficient for the rule.
             g.pDetailImage = g.pAllowImageUpload = true;
             g.pUploadFileTypes = "jpg|fifteen_letters";  // 16 + 1 + 15 = 32
         },
         {"In order for the field 't.photo' to be used as an image, it must have a data type of 'Char' or 'VarChar', "
          "and have a length of at least 30.",
          "In order for the field 't.scan' to be used as an image, it must have a data type of 'Char' or 'VarChar', "
          "and have a length of at least 32."}},
        {"field without a data type, two auto-increments",
         [] {
             MyTable& t = addGoodTable("t");
             addField(t, "x", 0);
             // One field is enough to give the entry for two, because the id that addGoodTable
             // supplies already increments by itself.
             addField(t, "n", 4).pAutoIncrement = true;
         },
         {"Field 't.x' has no data type. Please choose a data type for that field",
          "Table 't' has 2 or more auto increment fields. Only one auto increment field is allowed per table."}},
        // Names that MySQL cannot tell apart.
        {"table names that differ only in case",
         [] {
             addGoodTable("orders");
             addGoodTable("items");
             addGoodTable("Orders");
             // Three tables share a name and give two entries, each against the first of them. The
             // second and the third are not reported against each other.
             addGoodTable("ORDERS");
         },
         {"The tables 'orders' and 'Orders' have the same name (table names are compared without regard to case). "
          "Please rename one of them.",
          "The tables 'orders' and 'ORDERS' have the same name (table names are compared without regard to case). "
          "Please rename one of them."}},
        {"field names that differ only in case, in one table only",
         [] {
             MyTable& t = addGoodTable("t");
             // Clashes with the title field that addGoodTable supplies. The entry names the
             // earlier field first.
             addField(t, "Title", 15, false, 40);
             MyTable& u = addGoodTable("u");
             addField(u, "other", 15, false, 40);
             addGoodTable("v");  // the same field names as t, in another table
         },
         {"The fields 't.title' and 't.Title' have the same name (field names are compared without regard to case). "
          "Please rename one of them."}},
        // Lookups and auto-fill fields to what does not exist.
        {"lookup to a missing table",
         [] {
             // Once the parent table is missing, its id and caption fields are not looked at, so
             // one entry is enough for the whole lookup.
             addLookupTo(addGoodTable("t"), "cat", "categories", "id", "name");
         },
         {"The lookup field 't.cat' refers to the table 'categories', which doesn't exist. Please choose an existing "
          "parent table."}},
        {"lookup to a table named in another case",
         [] {
             addGoodTable("categories");
             // A parent is found by its exact name. This is stricter than the rule for duplicate
             // names, where tables that differ only in case count as the same.
             addLookupTo(addGoodTable("t"), "cat", "Categories", "id");
         },
         {"The lookup field 't.cat' refers to the table 'Categories', which doesn't exist. Please choose an existing "
          "parent table."}},
        {"lookup to missing fields of an existing table",
         [] {
             addGoodTable("p");
             MyTable& t = addGoodTable("t");
             // Each missing field gets its own entry, first the id and then the caption; the
             // second caption exists and stays silent.
             addLookupTo(t, "p_id", "p", "pid", "name", "title");  // "title" exists
             // Here the first two names are sound and only the second caption is missing, so the
             // check goes on past the fields it finds.
             addLookupTo(t, "p2", "p", "id", "title", "gone");
         },
         {"The lookup field 't.p_id' has the parent id field 'p.pid', which doesn't exist. Please choose an existing "
          "field of 'p'.",
          "The lookup field 't.p_id' has the parent caption field 'p.name', which doesn't exist. Please choose an "
          "existing field of 'p'.",
          "The lookup field 't.p2' has the second parent caption field 'p.gone', which doesn't exist. Please choose "
          "an existing field of 'p'."}},
        {"auto-fill fields to a missing table and a missing field",
         [] {
             addGoodTable("p");
             MyTable& t = addGoodTable("t");
             addLookupTo(t, "p_id", "p", "id", "title");
             // The table exists and the caption field does not, whereas the field below fails at
             // the table already. Between them they show that auto-fill fields go through the same
             // steps as lookups.
             addLookupTo(t, "p_note", "p", "id", "note", "", true);
             addLookupTo(t, "q_note", "q", "id", "note", "", true);
         },
         {"The auto-fill field 't.p_note' has the parent caption field 'p.note', which doesn't exist. Please choose "
          "an existing field of 'p'.",
          "The auto-fill field 't.q_note' refers to the table 'q', which doesn't exist. Please choose an existing "
          "parent table."}},
        // The catalogue of the installation holds two formats here.
        {"data formats within and beyond the catalogue",
         [] {
             MyTable& p = addGoodTable("p");
             addField(p, "price", 8).dataFormat = 1;
             // Formats are numbered from 1, so 2 is the last one that a catalogue of two entries
             // holds, and 3 in the next field is the first beyond it.
             addField(p, "code", 15, false, 10).dataFormat = 2;
             addField(p, "total", 8).dataFormat = 3;
             // A negative number is reported like one that is too large, so the check tests both
             // ends of the range. Zero is different: it means that the field has no format.
             addField(p, "odd", 8).dataFormat = -1;
             // a lookup shows its caption, whatever its format
             addLookupTo(addGoodTable("t"), "p_id", "p", "id").dataFormat = 40;
         },
         {"Field 'p.total' has the data format 3, which the catalogue of data formats doesn't hold (it holds 2 "
          "formats). Please choose one of its formats, or none.",
          "Field 'p.odd' has the data format -1, which the catalogue of data formats doesn't hold (it holds 2 "
          "formats). Please choose one of its formats, or none."},
         DataFormats{{"FORMAT(%%FIELD%%, 2)", "UPPER(%%FIELD%%)"}}},
        {"no data format needs no catalogue; any format needs one",
         [] {
             MyTable& p = addGoodTable("p");
             // Zero asks for nothing, so it passes even with the empty catalogue that this case
             // gets by default. The next field asks for format 1 and fails.
             addField(p, "price", 8).dataFormat = 0;
             addField(p, "total", 8).dataFormat = 1;
         },
         {"Field 'p.total' has the data format 1, which the catalogue of data formats doesn't hold (it holds 0 "
          "formats). Please choose one of its formats, or none."}},
        {"upload fields too short for the stored names of their files",
         [] {
             MyTable& t = addGoodTable("t");
             auto upload = [&](const char* name, int length, const char* types) {
                 MyField& f = addField(t, name, 15, false, length);
                 // The field takes uploads but is not marked as an image, so the minimum of 30
                 // does not apply and only the length of the stored names counts.
                 f.pAllowImageUpload = true;
                 f.pUploadFileTypes = types;
             };
             upload("photo", 20, "jpg|jpeg|png");  // 16 random characters, a dot and "jpeg" take 21
             // The spaces around the extension are not counted: 16 + 1 + 4 gives 21, which fits
             // exactly. Counted as typed, the name would take 23 and the field would be reported.
             upload("scan", 21, "jpg| jpeg |png");
             // Needs 16 + 1 + 3 = 20 characters, so the length that is too small for a .jpeg file
             // is just right for this type.
             upload("paper", 20, "pdf");
             upload("nothing", 5, "");  // no type allowed: no file is ever stored
             addField(t, "notes", 18).pAllowImageUpload = true;
         },
         {"The upload field 't.photo' is too short for the names its files are stored under: a .jpeg file takes 21 "
          "characters (16 random characters, a dot and the extension).",
          "Please set the length of this field to 21 or higher."}},
        {"check boxes over date and time columns",
         [] {
             MyTable& t = addGoodTable("t");
             addField(t, "day", dtDate).pCheckBox = true;
             addField(t, "moment", dtDateTime).pCheckBox = true;
             addField(t, "stamp", dtTimeStamp).pCheckBox = true;
             // A time is treated like the three date types above. Each of the four fields gives
             // two entries, one that states the finding and one that says what to choose.
             addField(t, "hour", dtTime).pCheckBox = true;
             // a box over a number, and one that a list of options drops, are sound
             addField(t, "flag", 1).pCheckBox = true;
             MyField& listed = addField(t, "listed", dtDate);
             listed.pCheckBox = true;
             // With a list, the field offers its options in place of a box, so the values 1 and 0
             // never reach the date column.
             listed.CSValueList = "2026-01-01;;2026-12-31";
         },
         {"The field 't.day' is a check box, but its date or time data type can't hold the box's values 1 and 0.",
          "Please choose an integer data type (such as TinyInt) for this field, or clear its check box option.",
          "The field 't.moment' is a check box, but its date or time data type can't hold the box's values 1 and 0.",
          "Please choose an integer data type (such as TinyInt) for this field, or clear its check box option.",
          "The field 't.stamp' is a check box, but its date or time data type can't hold the box's values 1 and 0.",
          "Please choose an integer data type (such as TinyInt) for this field, or clear its check box option.",
          "The field 't.hour' is a check box, but its date or time data type can't hold the box's values 1 and 0.",
          "Please choose an integer data type (such as TinyInt) for this field, or clear its check box option."}},
        {"defaults their columns can't take",
         [] {
             MyTable& t = addGoodTable("t");
             addField(t, "moment", dtDateTime).pDefault = "1";  // a date's day offset: the server refuses it
             addField(t, "hour", dtTime).pDefault = "noon";
             addField(t, "small", dtTinyInt).pDefault = "300";
             // The whole text has to be a number. Reading just its leading digits would make this
             // a valid 12.
             addField(t, "whole", dtInt).pDefault = "12abc";
             // sound: what each column takes, and automatic values
             addField(t, "day", dtDate).pDefault = "1";
             // An offset from the current day, one of the forms that the advice in the entry for
             // DateTime lists. It passes where the bare 1 of the first field does not.
             addField(t, "today", dtDateTime).pDefault = "+0d0";
             addField(t, "at", dtDateTime).pDefault = "2024-08-25 15:30:00";
             addField(t, "made", dtDateTime).pDefault = "<%%creationDateTime%%>";
             addField(t, "count", dtInt).pDefault = "5";
             // The same text as in the Int field above, here in a column of text. The finding
             // depends on the type and not on the value.
             addField(t, "name", dtVarChar, false, 40).pDefault = "12abc";
         },
         {"The default value '1' of the field 't.moment' doesn't fit its DateTime data type.",
          "Type a date and time (yyyy-mm-dd hh:ii:ss) or a time offset (+0s for now, +1h, -2d, +0d0 for today at 00:00). "
          "Or clear the default value.",
          "The default value 'noon' of the field 't.hour' doesn't fit its Time data type.",
          "Type a time of day in the 24-hour format (hh:ii or hh:ii:ss). Or clear the default value.",
          "The default value '300' of the field 't.small' doesn't fit its Tiny Integer data type.",
          "Type a whole number from -128 to 127. Or clear the default value.",
          "The default value '12abc' of the field 't.whole' doesn't fit its Integer data type.",
          "Type a whole number from -2147483648 to 2147483647. Or clear the default value."}},
        {"limits beyond the column, and defaults outside the limits",
         [] {
             MyTable& t = addGoodTable("t");
             MyField& price = addField(t, "price", dtDecimal, false, 10);
             price.pPrecision = 2;
             // The column has eight digits before the point, so this minimum needs one digit too
             // many. The maximum of 500 is within range and is not mentioned.
             price.setMinValue("-500000000");  // DECIMAL(10,2) holds 99999999.99 at most
             price.setMaxValue("500");
             MyField& quantity = addField(t, "quantity", dtInt);
             quantity.setMinValue("1");
             quantity.setMaxValue("100");
             // One below the minimum, the counterpart of a default that is too large.
             quantity.pDefault = "0";
             MyField& rate = addField(t, "rate", dtDecimal, false, 10);
             rate.pPrecision = 2;
             // Only a maximum is set. The entry still gives a range and takes its lower end from
             // the column: -99999999.99 to 10.
             rate.setMaxValue("10");
             rate.pDefault = "12.50";
             // sound: a decimal with the type's own bounds (no limits of its own), a default within the
             // limits, and a read-only field, which has no limits
             MyField& total = addField(t, "total", dtDecimal, false, 10);
             total.pPrecision = 2;
             total.setMinValue("-10000000001");
             // Both values lie outside what DECIMAL(10,2) holds, as the minimum of price does, yet
             // they give no entry: this pair stands for the bounds of the type, and such a field
             // counts as having no limits.
             total.setMaxValue("9999999999");
             total.pDefault = "0.00";
             MyField& score = addField(t, "score", dtInt);
             score.setMaxValue("10");
             // Equal to the maximum, which belongs to the allowed range.
             score.pDefault = "10";
             MyField& shown = addField(t, "shown", dtInt);
             shown.setMaxValue("10");
             shown.pReadOnly = true;
             shown.pDefault = "20";
         },
         {"The minimum value -500000000 of the field 't.price' is beyond what its column holds (-99999999.99 to 99999999.99).",
          "Please set a minimum within that range, or clear it for none.",
          "The default value 0 of the field 't.quantity' lies outside its limits (1 to 100): every new record would start "
          "with a value that its save refuses.",
          "Please change the default value or the limits of this field.",
          "The default value 12.50 of the field 't.rate' lies outside its limits (-99999999.99 to 10): every new record "
          "would start with a value that its save refuses.",
          "Please change the default value or the limits of this field."}},
        {"default sort field beyond the fields",
         [] {
             // Sort fields are numbered from 1 and a table of addGoodTable has two fields, so 2 is
             // the last valid number. The next two tables lie just past the end and below the
             // start.
             addGoodTable("a").defaultSortField = 2;
             addGoodTable("b").defaultSortField = 3;
             addGoodTable("c").defaultSortField = -1;
         },
         {"Table 'b' is sorted by default by field number 3, but it has 2 fields. Please choose one of its fields to "
          "sort by, or none.",
          "Table 'c' is sorted by default by field number -1, but it has 2 fields. Please choose one of its fields to "
          "sort by, or none."}},
    };
}

// Google Test creates a new object of this class for each test, so each one gets its own
// installation folder and settings. The project behind db is not part of it and has to be renewed
// by the test itself.
class ProjectCheckTest : public ::testing::Test {
protected:
    // Resets state that is kept outside the fixture and would otherwise carry over from the test
    // that ran before.
    void SetUp() override { resetRunState(); }
    FakeInstallation install;
};

TEST_F(ProjectCheckTest, CasesGiveTheirEntries) {
    // The returned list lives until the loop ends, so the reference to each case stays valid
    // throughout.
    for (const CheckCase& c : cases()) {
        // Adds the name of the case to each failure inside the loop; without it a mismatch would
        // not tell which project caused it.
        SCOPED_TRACE(c.name);
        // Has to come before build, which only adds to the project: tables left from the case
        // before would bring their findings along.
        freshProject();
        c.build();
        GenerationLog log;
        const bool passed = checkProject(*db, log, install.dir.path, c.formats);
        std::vector<std::string> texts;
        for (const LogEntry& e : log.entries()) texts.push_back(e.text);
        // A mismatch is recorded and the loop goes on, so one run shows each case that fails.
        EXPECT_EQ(texts, c.entries);
        // The closing entry appears only when nothing stopped the run, so it doubles as the
        // expected verdict. The test for an empty list comes first because back() may not be
        // called on one.
        const bool expectPass = !c.entries.empty() && c.entries.back() == "Finished error checking.";
        EXPECT_EQ(passed, expectPass);
    }
}

TEST_F(ProjectCheckTest, ColoursAndMissingInstallationFolder) {
    freshProject();
    MyTable& t = addGoodTable("t");
    MyField& calc = addField(t, "total", 4);
    // Left without the read-only setting on purpose of the count below: the warning and its reason
    // are two entries, and the closing one makes three.
    calc.calculatedField = true;
    calc.calculatedFieldSQL = "SELECT 1";
    GenerationLog log;
    EXPECT_TRUE(checkProject(*db, log, install.dir.path, DataFormats{}));  // a warning alone does not stop the run
    // Stops the test if the count is off, since the lines below read entries by position.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.entries()[0].colour, logWarningColor);
    EXPECT_EQ(log.entries()[2].colour, logSuccessColor);

    TempDir noFiles;
    GenerationLog log2;
    // The same project as before, so the two warning entries come again. Together with the one
    // about the folder that makes three, and the closing entry is absent because the check failed.
    EXPECT_FALSE(checkProject(*db, log2, noFiles.path, DataFormats{}));
    ASSERT_EQ(log2.size(), 3u);  // the folder entry comes before the findings of the tables
    EXPECT_EQ(log2.entries()[0].text, "Couldn't find the folder '" + noFiles.path + "/files'.\r\nPlease re-install Dravona.");
    EXPECT_EQ(log2.entries()[0].colour, logErrorColor);
}

// The check only reads the project (it takes it const); the run fills the defaults into its own copy
// afterwards, and only where the project leaves them open.
TEST_F(ProjectCheckTest, TheRunFillsTheDefaultsTheProjectLeavesOpen) {
    freshProject();
    // A bare table from addTable, whose caption, page size and other settings are then left open
    // for the run to fill.
    MyTable& t = addTable("order_items");
    MyField& id = addField(t, "id", 4, true);
    // Both flags are implied by a primary key, and the run clears them on the single key of a
    // table, as the expectations below show.
    id.pNotNull = id.pUnique = true;
    t.RecordsPerPage = 0;
    t.DetailViewLabel = "";
    MyField& img = addField(t, "photo", 15, false, 40);
    img.pTableImage = img.pDetailImage = true;
    MyField& sized = addField(t, "sized", 15, false, 40);
    sized.pTableImage = true;
    // Sets one of the two sizes. That is enough for the field to count as sized by hand, so its
    // height stays 0 and does not become the 40 from the settings.
    sized.thumbTVWidth = 80;
    MyField& lookup = addLookupTo(t, "cat", "order_items", "id");
    MyField& captioned = addLookupTo(t, "cat2", "order_items", "id");
    captioned.ParentCaptionField2 = "sized";
    MyTable& named = addGoodTable("notes");
    named.Caption = "My notes";
    named.DetailViewLabel = "Note";
    named.RecordsPerPage = 25;
    MyTable& twoKeys = addTable("pairs");
    MyField& a = addField(twoKeys, "a", 4, true);
    MyField& b = addField(twoKeys, "b", 4, true);
    // The two flags are spread over both keys so that a change to either one would show. With two
    // keys the run leaves the flags alone.
    a.pNotNull = b.pUnique = true;

    RunSettings settings;
    // The settings hold the sizes as text, and the four values cover the ways of reading them: 50
    // as it stands, 40.5 rounded to the even 40, an empty text as 0, and 250px as the number it
    // begins with.
    settings.thumbTVWidth = "50";
    settings.thumbTVHeight = "40.5";
    settings.thumbDVWidth = "";
    settings.thumbDVHeight = "250px";
    // Changes the project in place. The references taken above therefore show the filled values
    // without looking anything up again.
    fillRunDefaults(*db, settings);
    // Made from the table's name: the underscore becomes a space and the first letter a capital.
    // The table below that has a caption keeps it.
    EXPECT_EQ(t.Caption, "Order items");
    EXPECT_EQ(t.DetailViewLabel, "Detail view");
    EXPECT_EQ(t.RecordsPerPage, 10);
    EXPECT_FALSE(id.pNotNull);
    EXPECT_FALSE(id.pUnique);
    EXPECT_EQ(img.thumbTVWidth, 50);
    EXPECT_EQ(img.thumbTVHeight, 40);
    EXPECT_EQ(img.thumbDVWidth, 0);
    EXPECT_EQ(img.thumbDVHeight, 250);
    EXPECT_EQ(sized.thumbTVWidth, 80) << "a size of its own stays";
    EXPECT_EQ(sized.thumbTVHeight, 0);
    // With no caption named, the lookup takes the parent's id field as its caption.
    EXPECT_EQ(lookup.ParentCaptionField, "id");
    EXPECT_EQ(captioned.ParentCaptionField, "") << "a second caption field is a caption";
    EXPECT_EQ(named.Caption, "My notes");
    EXPECT_EQ(named.DetailViewLabel, "Note");
    EXPECT_EQ(named.RecordsPerPage, 25);
    EXPECT_TRUE(a.pNotNull) << "two keys are the check's finding, not a key's flags";
    EXPECT_TRUE(b.pUnique);
}

// A lookup that names no caption field shows its parent id field: the check of an image lookup
// reads that field without writing it into the project.
TEST_F(ProjectCheckTest, AnImageLookupWithoutCaptionIsCheckedByItsParentIdField) {
    freshProject();
    MyTable& p = addGoodTable("p");
    MyTable& t = addGoodTable("t");
    // The caption is left out and stays empty; the id it falls back to is an integer, which cannot
    // hold the name of an image.
    MyField& f = addLookupTo(t, "p_id", "p", "id");
    f.pTableImage = true;
    GenerationLog log;
    EXPECT_FALSE(checkProject(*db, log, install.dir.path, DataFormats{}));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.entries()[0].text, "In order for the field 't.p_id' to be used as an image, its parent caption field 'p.id' must "
                                     "have a data type of 'Char' or 'VarChar'.");
    // The entry above names p.id, although the field itself still names no caption. The fallback
    // is worked out while checking and must not leak into the project.
    EXPECT_EQ(f.ParentCaptionField, "");
    (void)p;
}

// The run normalises the fields before it checks them; a lookup whose table or caption field is
// gone must reach the check as it is, not as a plain field or a lookup of another caption.
TEST_F(ProjectCheckTest, BrokenLookupsReachTheCheckThroughTheNormalisation) {
    freshProject();
    MyTable& p = addGoodTable("p");
    MyTable& t = addGoodTable("t");
    MyField& gone = addLookupTo(t, "gone_id", "deleted_table", "id", "title");
    MyField& stale = addLookupTo(t, "p_id", "p", "id", "renamed_title");
    // Each field keeps a pointer to the table it belongs to. It is set here for both tables before
    // the normalisation runs on them.
    for (MyTable* table : {&p, &t})
        for (MyField& f : table->Fields) f.Owner = table;
    // The step under test: it may change the properties of fields, and a lookup it turned into a
    // plain field would give no entry at all below.
    db->prioritizeFieldProperties("100");
    GenerationLog log;
    EXPECT_FALSE(checkProject(*db, log, install.dir.path, DataFormats{}));
    std::vector<std::string> texts;
    for (const LogEntry& e : log.entries()) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "The lookup field 't.gone_id' refers to the table 'deleted_table', which doesn't exist. Please "
                         "choose an existing parent table.",
                         "The lookup field 't.p_id' has the parent caption field 'p.renamed_title', which doesn't exist. "
                         "Please choose an existing field of 'p'."}));
    // Confirms that the names themselves came through unchanged, not only that the entries read
    // correctly.
    EXPECT_EQ(gone.ParentTable, "deleted_table");
    EXPECT_EQ(stale.ParentCaptionField, "renamed_title");
}

// Covers the two helpers together. Leading spaces are skipped and the text after the number is
// ignored; without a number the result is 0. Halves go to the even neighbour, so 2.5 gives 2 but
// 3.5 gives 4, and a number too large for 16 bits stops at 32767.
TEST(ProjectCheckNumbers, LeadingNumberAndRounding) {
    struct Case { const char* text; int value; } table[] = {
        {"50", 50}, {" 12abc", 12}, {"abc", 0}, {"", 0}, {"2.5", 2}, {"3.5", 4}, {"99999", 32767}};
    for (const auto& c : table) EXPECT_EQ(toInt16Rounded(leadingNumber(c.text)), c.value) << c.text;
}


// The elements of an element whose text differs between two of them, by name.
std::vector<std::string> differingElements(pugi::xml_node was, pugi::xml_node is) {
    // Turns the children into a map from name to text, so the order of the elements does not
    // matter to the comparison.
    auto children = [](pugi::xml_node e) {
        std::map<std::string, std::string> out;
        for (pugi::xml_node c : e.children()) {
            // Fields are left out because a table holds many elements of that one name, which a
            // map by name cannot tell apart; the caller compares them pair by pair. The name is
            // wrapped in a string_view so that its characters are compared and not its address.
            if (c.type() != pugi::node_element || std::string_view(c.name()) == "field") continue;
            std::ostringstream s;
            // Prints the element with its attributes and whatever it contains, without
            // indentation, so a difference at any depth counts and the layout does not.
            c.print(s, "", pugi::format_raw);
            out[c.name()] = s.str();
        }
        return out;
    };
    const auto a = children(was), b = children(is);
    std::vector<std::string> out;
    // Finds elements that were changed or removed; the second loop adds those that are new. The
    // names come out in alphabetical order within each loop, so an expected list must follow that
    // order.
    for (const auto& [name, text] : a)
        if (!b.count(name) || b.at(name) != text) out.push_back(name);
    for (const auto& [name, text] : b)
        if (!a.count(name)) out.push_back(name);
    return out;
}

// `products` of the example, copied and pasted into a project of one table that has none of its
// parent tables and no table groups: its lookups become plain fields whole (no parent member left
// behind, auto-fill and parent link as a new field has them), it joins no group, and the project
// still passes the check. Every difference from the copied table is named here.
TEST_F(ProjectCheckTest, ATablePastedWithoutItsLookupsParentsLeavesTheProjectSound) {
    ProgramSettings& settings = install.settings;
    CapturingSink sink;
    // The example is a project of its own beside the shared one, so that the copied table stays
    // available for comparison when the shared project is renewed below.
    auto example = std::make_unique<MyDB>();
    example->reset();
    ASSERT_TRUE(readXMLText(settings, readFile(std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx"), *example, sink));
    MyTable& products = *example->tableByName("products");
    // Makes sure that the table does belong to a group. Otherwise the later expectation that the
    // pasted one has none would prove nothing.
    ASSERT_EQ(products.groupID, 1);
    // The table goes through the text of the clipboard and back, so what is pasted has been
    // rebuilt from text and shares nothing with the original.
    auto copied = tableFromClipboardText(tableClipboardText(products), sink);
    ASSERT_TRUE(copied);

    freshProject("other");
    addGoodTable("notes");
    std::vector<LookupMadePlain> madePlain;
    // The last argument collects the lookups that lost their parent table. It is optional, and the
    // second paste at the end of the test leaves it out.
    MyTable* pasted = pasteTable(*db, *copied, settings, &madePlain);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->name, "products");
    // Each lookup made plain is named, once, with the table it looked up.
    EXPECT_EQ(madePlain, (std::vector<LookupMadePlain>{
                             {"supplier", "suppliers"}, {"category", "categories"}, {"category_picture", "categories"}}));
    const std::string message = lookupsMadePlainText("the table products", madePlain);
    for (const char* part : {"supplier (looked up suppliers)", "category (looked up categories)",
                             "category_picture (looked up categories)", "plain fields"})
        EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
    // With nothing to report the text is empty, so a caller can tell that no message is needed.
    EXPECT_EQ(lookupsMadePlainText("the table products", {}), "");

    pugi::xml_document d1, d2;
    // Each node refers into its document, so the two documents have to be separate and to stay
    // alive for the comparison.
    EXPECT_EQ(differingElements(tableToXml(products, d1, true), tableToXml(*pasted, d2, true)),
              (std::vector<std::string>{"groupID", "lstChildrenLinks", "parentChildrenSettings"}));
    const std::vector<std::string> lookupElements = {"autoFill", "parentCaptionField", "parentIDField", "parentTable"};
    // The parent link differs only in category_picture: the other two lookups already had the
    // value that a new field gets, so nothing changes there.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"supplier", {"parentCaptionField", "parentIDField", "parentTable"}},
        {"category", {"parentCaptionField", "parentIDField", "parentTable"}},
        {"category_picture", {"autoFill", "parentCaptionField", "parentDVLink", "parentIDField", "parentTable"}},
    };
    std::map<std::string, std::vector<std::string>> found;
    // The loop below walks both lists by the same position, so it must not start unless they are
    // equally long.
    ASSERT_EQ(pasted->Fields.Count(), products.Fields.Count());
    // Fields are counted from 1, so the loop includes the count itself.
    for (long i = 1; i <= products.Fields.Count(); ++i) {
        pugi::xml_document a, b;
        std::vector<std::string> d = differingElements(fieldToXml(*products.Fields.Item(i), a), fieldToXml(*pasted->Fields.Item(i), b));
        // (a pasted field takes the next index of its new table)
        std::erase(d, std::string("index"));
        // Only fields with differences are recorded, which lets the comparison below also prove
        // that the other fields came through unchanged.
        if (!d.empty()) found[products.Fields.Item(i)->name] = d;
    }
    EXPECT_EQ(found, expected);
    for (const MyField& f : pasted->Fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.ParentTable, "");
        EXPECT_EQ(f.ParentIDField, "");
        EXPECT_EQ(f.ParentCaptionField, "");
        EXPECT_FALSE(f.AutoFill);
        EXPECT_EQ(f.parentDVLink, 1);
    }
    EXPECT_EQ(pasted->groupID, 0);
    // A lookup made plain shows the limits the file gives back: its type's whole range, not 0 and 0.
    std::unique_ptr<MyDB> reread = std::make_unique<MyDB>();
    reread->reset();
    // Writes the shared project as text and reads it into a second one. The loop below compares
    // the limits of the pasted fields with those that a saved and reopened project would show.
    ASSERT_TRUE(readXMLText(settings, projectToXmlText(*db), *reread, sink));
    for (const char* name : {"supplier", "category", "category_picture"}) {
        SCOPED_TRACE(name);
        const MyField& shown = *pasted->fieldByName(name);
        const MyField& read = *reread->tableByName("products")->fieldByName(name);
        EXPECT_TRUE(shown.canHaveMinMaxValues());
        // Rules out that both sides agree merely because both maxima are 0.
        EXPECT_GT(shown.maxValue, 0);
        EXPECT_EQ(shown.minValue, read.minValue);
        EXPECT_EQ(shown.maxValue, read.maxValue);
        EXPECT_EQ(shown.minValueCaption(), read.minValueCaption());
        EXPECT_EQ(shown.maxValueCaption(), read.maxValueCaption());
    }

    GenerationLog log;
    // Uses the catalogue of the installation and not an empty one, against which any data format
    // in the example's fields would be reported as unknown.
    EXPECT_TRUE(checkProject(*db, log, install.dir.path, loadDataFormatExpressions(dataFormatsFile(DRAVONA_INSTALLATION))));
    std::vector<std::string> texts;
    for (const LogEntry& e : log.entries()) texts.push_back(e.text);
    EXPECT_EQ(texts.back(), "Finished error checking.");

    // Pasted into the example itself, the lookups stay whole and the group stays.
    MyTable* again = pasteTable(*example, *copied, settings);
    // Shows that the first paste changed its own table and not the copied one, which still has its
    // lookups when it is pasted again.
    EXPECT_EQ(again->Fields.Item(3)->ParentTable, "suppliers");
    EXPECT_TRUE(again->fieldByName("category_picture")->AutoFill);
    EXPECT_EQ(again->groupID, 1);
}

// A pasted field filters by lookups of its source table: in another table it keeps those that are
// lookups there, and drops the rest.
TEST_F(ProjectCheckTest, APastedFieldKeepsOnlyTheFiltersOfItsNewTable) {
    ProgramSettings& settings = install.settings;
    freshProject();
    addGoodTable("regions");
    addGoodTable("countries");
    MyTable& source = addGoodTable("customers");
    // The return type is written out because a lambda would otherwise return a copy, and the
    // filter set further down would then be lost.
    auto lookup = [](MyTable& t, const std::string& name, const std::string& parent) -> MyField& {
        MyField& f = addField(t, name);
        f.ParentTable = parent;
        f.ParentIDField = "id";
        f.ParentCaptionField = "title";
        return f;
    };
    lookup(source, "region", "regions");
    MyField& country = lookup(source, "country", "countries");
    country.FilterBy = "region";
    MyTable& sameLookups = addGoodTable("suppliers");
    lookup(sameLookups, "region", "regions");
    MyTable& plainRegion = addGoodTable("shops");
    // Has the right name but no parent table, so it tells a comparison by name alone from one that
    // also asks whether the field is a lookup.
    addField(plainRegion, "region");
    MyTable& none = addGoodTable("notes");

    EXPECT_EQ(pasteField(*db, sameLookups, country, settings)->FilterBy, "region");
    EXPECT_EQ(pasteField(*db, plainRegion, country, settings)->FilterBy, "") << "a field named region that is no lookup";
    EXPECT_EQ(pasteField(*db, none, country, settings)->FilterBy, "");
    // Back in its own table the filter still holds. It also shows that the three pastes before
    // left the source field untouched.
    EXPECT_EQ(pasteField(*db, source, country, settings)->FilterBy, "region");
}
// A project written elsewhere, or before the application refused them, may let an upload field take
// file types that the application always refuses (the upload dialog gives none such now): the check
// names them, from the application's own list, and the run goes on. Types of a field that takes no
// uploads are nobody's concern.
TEST_F(ProjectCheckTest, WarnsOfUploadTypesTheApplicationAlwaysRefuses) {
    ProgramSettings& settings = install.settings;
    freshProject();
    MyTable& t = addGoodTable("t");
    // The first row mixes case, spaces and a repeated type; the entry lists php and sh once each,
    // in lower case and without spaces. The second has only types that are accepted, and the third
    // has refused ones but takes no uploads.
    const struct { const char* name; bool uploads; const char* types; } fields[] = {
        {"attachment", true, "txt|PHP| sh |pdf|php"},
        {"scan", true, "pdf|zip"},
        {"archived", false, "php|cgi"},
    };
    for (const auto& f : fields) {
        MyField& field = addField(t, f.name, dtVarChar, false, 200);
        field.pAllowImageUpload = f.uploads;
        field.pUploadFileTypes = f.types;
    }
    // as the project file holds them
    CapturingSink sink;
    auto read = std::make_unique<MyDB>();
    read->reset();
    // The check below looks at this reread copy, so the list of types is judged as it comes back
    // from the project's text.
    ASSERT_TRUE(readXMLText(settings, projectToXmlText(*db), *read, sink));

    GenerationLog log;
    // The finding is a warning: the check still passes and the closing entry follows the two about
    // the field.
    EXPECT_TRUE(checkProject(*read, log, DRAVONA_INSTALLATION, DataFormats{}));
    std::vector<std::string> texts;
    for (const LogEntry& e : log.entries()) texts.push_back(e.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Warning: The field 't.attachment' allows uploads of file types that will always be refused.",
                         "   The application refuses uploads of these file types whatever a field allows, since a web "
                         "server could run them: php, sh. Please choose other file types for this field.",
                         "Finished error checking."}));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.entries()[0].colour, logWarningColor);
}

}  // namespace
}  // namespace dravona
