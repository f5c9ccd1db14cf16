#pragma once
// A field's kind: what the field is to the member (a lookup, a check box, a date, rich text, an
// upload...) and, in one place, every answer that depends on it. Each generator step asks the kind
// of the field it handles (fieldKind) how that step treats it: how the request reads it, how the
// form fills and shows it, how the table view, print and child panels show its value, how the
// browser checks it. A kind is a class behind the FieldKind interface (FieldKind.cpp); the answers
// are the names of the sections and pieces of the generators' own texts, never markup.
//
// Answers that depend on the column alone (a lookup that stores a date reads and shows it as a
// date) come from the base class, which every kind asks before or after its own rule.
#include <optional>
#include <string_view>

#include "model/MyField.h"

namespace dravona {

struct DataFormats;

// How the table view, its print and the child panels show a stored value.
enum class ValueDisplay {
    Text,          // as text, escaped by the page
    CleanedHtml,   // the stored markup, cleaned by the page
    CheckBoxIcon,  // the stored value drawn as a ticked or empty box
    FileLink,      // a lookup's caption that names an uploaded file, drawn as the link to it
};

// The control of the detail-view template that edits the field (templates/<table>_templateDV.html).
enum class DvEditControl {
    Input, UploadImage, UploadLink, WebLinkGroup, MailLinkGroup, Video, Map, Combo, Lookup, TextArea,
    RichText, CheckBox, Timestamp, DateTime,
};

// The display of the detail-view template that shows a field the member cannot edit.
enum class DvReadOnlyDisplay { Value, CheckBox, Lookup, Empty, Image, Link, Video, Map };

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
    // The control object made for it (COMBOS: LOOKUP, OPTIONS, DATE), "" for none.
    virtual std::string_view formCombo(const MyField& f) const;
    // How a selected record's value reaches its control (LOADED_VALUES: COMBO, FORMATTED, DATE), "" for none.
    virtual std::string_view formLoad(const MyField& f) const;
    // How a new record's control object is set (NEW_COMBOS), "" for none.
    virtual std::string_view formNewCombo(const MyField& f) const;
    // The script that shows it read-only when the form may not be edited (READ_ONLY), "" for none.
    virtual std::string_view formReadOnlyScript(const MyField& f) const;
    // The picker that the editable form starts on it (EDITABLE: TIME, DATETIME), "" for none.
    virtual std::string_view formPicker(const MyField& f) const;
    // How a selected record's value fills the template (RECORD_VALUES).
    virtual std::string_view formRecordValue(const MyField& f, int timeFormat) const;
    // How a new record's form shows it (NEW_VALUES: IMAGE, CHECKBOX, HTMLAREA, VALUE) ...
    virtual std::string_view formNewValue(const MyField& f) const;
    // ... and, for VALUE, which value it shows (FROM_FILTER, AUTOMATIC, TIME12, DATETIME, AS_DEFAULT)
    virtual std::string_view formNewValueShown(const MyField& f, int timeFormat) const;
    // The embedded medium of the field (YOUTUBE, MAP), "" for none.
    virtual std::string_view formEmbed(const MyField& f) const;

    // ---- the detail-view template ----
    virtual DvEditControl dvEditControl(const MyField& f) const;
    virtual DvReadOnlyDisplay dvReadOnlyDisplay(const MyField& f) const;
    // Whether the template puts a label before the control (a check box carries its caption).
    virtual bool dvLabel() const { return true; }

    // ---- table view, print, child panels, lookup captions, auto-fill ----
    // Whether the stored value is markup (shown cleaned) rather than text (shown as text).
    virtual bool storesMarkup() const { return false; }
    virtual ValueDisplay display(const MyField& f, const DataFormats& formats) const;

    // ---- the browser's check (common.js) ----
    // The kind of required-field check (html, date, datetime, image, file, checkbox, radio, list, lookup, text).
    virtual std::string_view requiredCheck(const MyField& f) const;
    // Whether the browser checks the typed value against the field's value rule.
    virtual bool checksTypedValue() const { return true; }

protected:
    // The answers that follow from the column's type, whatever the kind.
    static std::optional<std::string_view> columnReading(const MyField& f, bool update);
    static std::string_view columnRequiredCheck(const MyField& f);
};

// The kind of `field`.
const FieldKind& fieldKind(const MyField& field);

// Whether the detail view's upload box of field `f` carries the box that removes its file (the
// REMOVEFILE slot of the template, which the form fills): a field that may be left empty. The
// template's writer and the form's take the rule from here, so that the slot and its filling agree.
bool dvOffersFileRemoval(const MyField& f);

// Whether the table view, its print and the child panels show field `f` as a check box icon: its
// select list column answers the stored value, which the page draws as the icon.
bool showsCheckBoxIcon(const MyField& f, const DataFormats& formats);

// Whether the table view, its print and the child panels show lookup field `f` as a link to the
// uploaded file its caption names: its select list column answers the file name, which the page
// draws as the link. A lookup whose link behaviour is a web link is drawn as that web link instead
// (link.php sends the parent's file).
bool showsFileLink(const MyField& f);

}  // namespace dravona
