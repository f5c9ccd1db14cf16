#pragma once
// A field's kind: what the field is to the member (a lookup, a choice of options, a date, rich text, an
// upload...) and, in one place, every answer that depends on it. Each generator step asks the kind
// of the field it handles (fieldKind) how that step treats it: how the request reads it, how the
// form fills and shows it, how the table view, print and child panels show its value, how the
// browser checks it. A kind is a class behind the FieldKind interface (FieldKind.cpp); the answers
// are the names of the sections and pieces of the generators' own texts, never markup.
//
// Answers that depend on the column alone (a lookup that stores a date reads and shows it as a
// date) come from the base class, which every kind asks before or after its own rule.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/MyField.h"

namespace dravona {

struct DataFormats;
class MyDB;
class MyTable;

// How the table view, its print and the child panels show a stored value.
enum class ValueDisplay {
    Text,          // as text, escaped by the page
    CleanedHtml,   // the stored markup, cleaned by the page
    FileLink,      // a lookup's caption that names an uploaded file, drawn as the link to it
};

// The control of the detail-view template that edits the field (templates/<table>_templateDV.html).
enum class DvEditControl {
    Input, WebLinkGroup, MailLinkGroup, Video, Map, Combo, Lookup, TextArea,
    RichText,
};

// The display of the detail-view template that shows a field the member cannot edit.
enum class DvReadOnlyDisplay { Value, Lookup, Empty, Link, Video, Map };

// The steps for which a kind may write its own piece of the generated text (see FieldKind::ownPiece).
enum class KindStep {
    FormCombo,          // form.php COMBOS: the control object made for the field
    FormComboPlacing,   // form.php COMBOS: the control object put in the template's slots
    FormLoad,           // form.php LOADED_VALUES: a selected record's value reaches its control
    FormPicker,         // form.php EDITABLE: the picker the editable form starts on it
    RequestFixedValue,  // request-data.php FIELDS: the value a hidden or read-only field gets on insert
    CopyThroughForm,    // copy-children.php CURL_FIELDS: a copied child's stored value as its form sends it
    DvFocus,            // the id of the control that the field's label points to, "" for the field's own
};

class FieldKind {
public:
    virtual ~FieldKind() = default;
    // The kind's name, for tests and messages.
    virtual std::string_view name() const = 0;

    // ---- the request (record scripts: request-data.php) ----
    // The reading of a field the member can edit, one of the sections of an entry of FIELDS; none
    // when the request does not carry it (an auto-increment key, an image whose name nobody types).
    virtual std::optional<std::string_view> requestReading(const MyField& f, bool update) const;

    // ---- the form (<table>_form: form.php) ----
    // The control object made for it (COMBOS: LOOKUP, OPTIONS), "" for none.
    virtual std::string_view formCombo(const MyField& f) const;
    // How a selected record's value reaches its control (LOADED_VALUES: COMBO, FORMATTED), "" for none.
    virtual std::string_view formLoad(const MyField& f) const;
    // How a new record's control object is set (NEW_COMBOS), "" for none.
    virtual std::string_view formNewCombo(const MyField& f) const;
    // The script that shows it read-only when the form may not be edited (READ_ONLY), "" for none.
    virtual std::string_view formReadOnlyScript(const MyField& f) const;
    // The picker that the editable form starts on it (EDITABLE), "" for none.
    virtual std::string_view formPicker(const MyField& f) const;
    // How a selected record's value fills the template (RECORD_VALUES).
    virtual std::string_view formRecordValue(const MyField& f, int timeFormat) const;
    // How a new record's form shows it (NEW_VALUES: IMAGE, HTMLAREA, VALUE) ...
    virtual std::string_view formNewValue(const MyField& f) const;
    // ... and, for VALUE, which value it shows (FROM_FILTER, AUTOMATIC, AS_DEFAULT)
    virtual std::string_view formNewValueShown(const MyField& f, int timeFormat) const;
    // The embedded medium of the field (YOUTUBE, MAP), "" for none.
    virtual std::string_view formEmbed(const MyField& f) const;

    // ---- the detail-view template ----
    virtual DvEditControl dvEditControl(const MyField& f) const;
    virtual DvReadOnlyDisplay dvReadOnlyDisplay(const MyField& f) const;
    // Whether the template puts a label before the control (false: the control carries its caption).
    virtual bool dvLabel() const { return true; }

    // ---- table view, print, child panels, lookup captions, auto-fill ----
    // Whether the stored value is markup (shown cleaned) rather than text (shown as text).
    virtual bool storesMarkup() const { return false; }
    virtual ValueDisplay display(const MyField& f, const DataFormats& formats) const;

    // ---- the browser's check (common.js) ----
    // The kind of required-field check (html, image, file, radio, list, lookup, text, a column's own, or
    // one that the kind adds to the browser's checks with its shared pieces).
    virtual std::string_view requiredCheck(const MyField& f) const;
    // Whether the browser checks the typed value against the field's value rule.
    virtual bool checksTypedValue() const { return true; }

    // ---- the project check ----
    // What the check of the project refuses in the field's column for this kind: the lines of one
    // error (the field named as `qualifiedName`, table.field), none when the column suits the kind.
    virtual std::vector<std::string> columnErrors(const MyField&, const std::string& /*qualifiedName*/) const { return {}; }

    // ---- the CSV import (import-csv.php) ----
    // The PHP expression that reads the imported text `value` (a PHP expression) of field `f` back
    // as the value stored: the kind's runtime reading of what the export writes. None when the
    // import reads the field by its data format, or takes the text as it is. The base class gives
    // the column's reading, then a check box's for a field its format shows as Yes or No.
    virtual std::optional<std::string> importReading(const MyField& f, const DataFormats& formats, const std::string& value) const;
    // The reading that the field's column brings to the import whatever the kind (a lookup that
    // stores a date reads a date), none for a column without one.
    virtual std::optional<std::string> columnImportReading(const MyField& f, const std::string& value) const;

    // ---- the CSV export (the table page) ----
    // The kind whose runtime rule writes the field's cell of the table page's export ("checkbox":
    // CheckBoxValue::exported(); "date", "datetime", "time", "timestamp": DateTimeValue::exported()),
    // the rule that the kind's import reading reads back; "" for a cell written as the export's query
    // gives it (a lookup's caption, the text of a data format). A number shown as Yes or No is
    // written as a check box, as the import reads it.
    virtual std::string_view exportRule(const MyField& f, const DataFormats& formats) const;

    // ---- a kind's own texts, step by step ----
    // A kind with a folder of its own writes its part of a step from a whole template of that folder.
    // Each step asks the field's kind first; the base answers none, and the generator then writes the
    // field as it writes an ordinary one (from the answers above). The texts are filled for field `f`.
    //
    // The request (request-data.php): the field's entry of $data, whole lines.
    // (`defaultUploadLimit`: the program's limit of an upload, in kilobytes, for a field without one.)
    virtual std::optional<std::string> requestEntry(const MyField& f, bool update, const std::string& defaultUploadLimit) const;
    // The form (form.php): the lines of the script that shows the field read-only ...
    virtual std::optional<std::string> formReadOnly(const MyField& f) const;
    // ... the lines that put a selected record's value in the template's slots ...
    virtual std::optional<std::string> formRecordSlots(const MyField& f) const;
    // ... and those that put a new record's value there.
    virtual std::optional<std::string> formNewSlots(const MyField& f) const;
    // The detail-view template: the control that edits the field, or the display of a field the
    // member cannot edit, with the classes of the column that holds it.
    struct DvControl {
        std::string markup;
        std::string columnClasses;
    };
    // What the template writes around any control: the marker of a required field and the
    // description's toggle ("" for none).
    struct DvControlParts {
        std::string requiredMarker;
        std::string descriptionToggle;
    };
    virtual std::optional<DvControl> dvInput(const MyField& f, const DvControlParts& parts) const;
    virtual std::optional<DvControl> dvReadOnly(const MyField& f) const;
    // The printable detail view: the field's value.
    virtual std::optional<std::string> dvPrintValue(const MyField& f) const;
    // A child panel's cell: the content that shows column `position` of the panel's $record.
    virtual std::optional<std::string> childCell(const MyField& f, int position, const DataFormats& formats) const;
    // The table view page (<table>_view.php): the lines that hand the data list what it needs to
    // draw the kind's cells of table `t` (asked once per kind the project has, for every table).
    virtual std::string viewPageLines(const MyTable& t, const DataFormats& formats) const;
    // The pieces that the kind adds once to a file, whatever field they serve, when a field of the
    // project has the kind (at the named place of that file).
    enum class SharedPlace {
        PrintScripts,      // <table>_templateDVP.html: scripts of the printable detail view (lines)
        DataListMembers,   // datalist.php: more options of the page and of its renderer, each ", $Name" (inline)
        DataListCell,      // datalist.php: the first rules of a table-view cell's content (lines)
        DataListMethods,   // datalist.php: the methods those rules call (lines)
        ClientFocusCandidate,  // common.js: the selector of the kind's control that may take the form's first focus (lines)
        ClientFocusError,  // common.js: how a failing required field of the kind's check is pointed out (lines)
        ClientEmptyCheck,  // common.js: whether such a field is empty (lines)
        // common.js, the kind's own parts of the client library and of the browser's checks, each at
        // its place in the file (whole functions, or lines of Dravona.Validation's members):
        ClientHelpers,             // functions that the kind's controls and checks call (after the device test)
        ClientInputChecks,         // checks of what a control of the kind was given (after the calculated fields)
        ClientFormHandlers,        // handlers that the page's start-up turns on by name (after the keyboard's)
        ClientControlActions,      // buttons that the kind adds to its controls (after the unique-value check)
        ClientFirstFocusCandidate, // the selector of a control of the kind that comes before every other
                                   // candidate for the form's first focus (lines)
        ClientValueNotes,          // Validation.value: what follows the check of a typed value (lines)
        ClientValueMembers,        // Validation: members that follow value() (lines)
        ClientRuleErrors,          // Validation._ruleError: the message of a value that breaks the kind's rule (lines)
        ClientReadingMembers,      // Validation: members that follow _ruleError(), readings of typed values (lines)
        ClientFocusErrorAsText,    // a failing required field of the kind pointed out as a text box is (lines)
        ClientOwnFocusError,       // ... pointed out by the kind's own function, after the lists' (lines)
        ClientValueEmptyCheck,     // whether such a field is empty, after the lists' checks (lines)
        ClientInputFocusCandidate, // the selector of a control of the kind that may take the form's first focus,
                                   // after the text boxes (lines)
        ClientFormChecks,          // every table's check before a save: what the kind checks on the whole form (lines)
        ClientStartUpInputs,       // the page's start-up: handlers of the kind's inputs (lines, after the calculated fields')
        ClientStartUpHandlers,     // ... handlers it turns on (lines, after the keyboard's)
        ClientStartUpControls,     // ... handling of the kind's controls (lines, after the lookups' layout)
        ClientStartUpActions,      // ... and actions (lines, after the form's submission handler)
    };
    // The kind's piece at `place` for project `project` (whose formats it may follow), "" for none.
    virtual std::string sharedPiece(SharedPlace place, const MyDB& project) const;

    // ---- more steps a kind may write itself (the base answers what an ordinary field gets) ----
    // The detail view: whether the label names the field's control as the one it is for.
    virtual bool dvLabelFor(const MyField&) const { return true; }
    // The form (form.php): the lines of its input step that fill the field's input slots ...
    virtual std::string formInputSlots(const MyField& f) const;
    // ... lines that prepare a selected record's value before it fills the template's slots ...
    virtual std::string formRecordPreparation(const MyField&) const { return ""; }
    // ... and script lines the form adds for a new record (strings of the page's script).
    virtual std::string formNewRecordScript(const MyField&) const { return ""; }
    // Whether a record saved as a copy of another takes the field's stored value as it is.
    virtual bool copiedWithRecord(const MyField&) const { return true; }
    // A copied child record's entry of $data (copy-children.php), sent through the child's insert
    // (`throughInsert`) or stored; "" for the stored value as it is.
    virtual std::string childCopyLines(const MyField&, bool /*throughInsert*/) const { return ""; }
    // Lines that release what the stored value held once its record is deleted (delete.php, where
    // $stored_files holds the value), "" for none.
    virtual std::string afterDeleteLines(const MyField&) const { return ""; }
    // PHP expression of the folder that holds the file the stored value names, "" for a value that
    // names no file.
    virtual std::string fileFolder(const MyField&) const { return ""; }
    // The browser's check, before the form is sent, of the fields of table `t` that are of this kind
    // (lines of <table>_validateData in common.js), "" for none.
    virtual std::string clientTableCheck(const MyTable&) const { return ""; }
    // ---- more of a kind's own texts, and the column's own rules ----
    // A step that the kind writes itself answers kOwnPiece above (a step of the texts above: the
    // text is there); the generator then puts the kind's piece of that step (whole lines, filled
    // from the texts of the kind's folder) at the step's KIND_PIECE line slot (the control object's
    // placing at KIND_PLACING). A step that has no answer above (RequestFixedValue, CopyThroughForm,
    // DvFocus) takes the piece when there is one. "" for none. The base class gives the pieces, and
    // the texts of the request's entry and of the form's slots, of the field's column.
    static constexpr std::string_view kOwnPiece = "OWN";
    virtual std::string ownPiece(KindStep step, const MyField& f, bool update = false) const;
    // Whether the column keeps a moment in UTC (the connection's zone) that the application reads
    // and writes as the wall time of its own zone.
    virtual bool keepsUtcMoment(const MyField& f) const;
    // Whether the table view sorts by the column's name (its stored order) rather than the column's
    // place in the select list (the text it shows).
    virtual bool sortsByColumn(const MyField& f) const;

protected:
    // The name of the kind's runtime rule that writes a stored value of it in the export (see
    // exportRule), "" for none.
    virtual std::string_view exportedBy() const { return ""; }
    // The answers that follow from the column's type, whatever the kind: the base class asks the
    // kind of the column (columnKind), which overrides them.
    virtual std::optional<std::string_view> columnReading(const MyField& f, bool update) const;
    virtual std::string_view columnRequiredCheck(const MyField& f) const;
    // Whether the stored value is shown as the text the column's type makes of it, whatever the kind.
    virtual bool columnShownAsText(const MyField& f) const;
    // The kind whose rules the field's column brings, when it is another one than this.
    const FieldKind* column(const MyField& f) const;
};

// The kind of `field`.
const FieldKind& fieldKind(const MyField& field);

// The kinds of the fields of project `db`, each once, in the order of their first field.
std::vector<const FieldKind*> projectFieldKinds(const MyDB& db);

// The kind whose column rules hold for `field` whatever its own kind (a lookup that stores a date
// reads and shows it as a date): the kind of its column's type, null for a column without rules.
const FieldKind* columnKind(const MyField& field);

// The pieces that the kinds of project `db` add at `place` of a shared file: those of the kinds of
// its fields and of its fields' columns (a lookup that stores a date brings the date's), each
// distinct piece once (the kinds of one family give the same), in the order of their texts, so that
// the file does not change with the order of the fields.
std::string sharedPieces(const MyDB& db, FieldKind::SharedPlace place);

}  // namespace dravona
