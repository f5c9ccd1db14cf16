// The kinds of field, one class each, and the rule that tells a field's kind. A kind with a folder of
// its own under generators/kinds/ keeps its class and its texts there and is registered here; a
// behaviour that follows the column's type whatever the kind (a date is read and shown as a date) is
// in the base class.
#include "generators/kinds/FieldKind.h"

#include <algorithm>
#include <utility>

#include "base/Escape.h"
#include "generation/KindRules.h"
#include "generators/TextSlots.h"
#include "generators/kinds/checkbox/CheckBoxKind.h"
#include "generators/kinds/datetime/DateTimeKinds.h"
#include "generators/kinds/upload/UploadKind.h"

#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

bool isTextColumn(const MyField& f) { return f.pDataType >= dtChar; }

// A default holding an automatic value (<%%...%%>): the value is set when the record is saved.
bool hasAutoValueToken(const std::string& text) {
    const auto open = text.find("<%%");
    return open != std::string::npos && text.find("%%>", open + 3) != std::string::npos;
}

}  // namespace

// ---- the base class: answers that follow the column ----------------------------------------------

const FieldKind* FieldKind::column(const MyField& f) const {
    const FieldKind* kind = columnKind(f);
    return kind == this ? nullptr : kind;
}

std::optional<std::string_view> FieldKind::columnReading(const MyField& f, bool update) const {
    // several choices of a long text, stored as one text
    if (f.pDataType >= dtTinyBlob && f.CSValueListType == 3) return "MULTIPLE_CHOICE";
    if (const FieldKind* kind = column(f)) return kind->columnReading(f, update);
    return std::nullopt;
}

std::optional<std::string_view> FieldKind::requestReading(const MyField& f, bool update) const {
    if (auto reading = columnReading(f, update)) return reading;
    if (f.pAutoIncrement) return std::nullopt;
    return "VALUE";
}

std::string_view FieldKind::formCombo(const MyField& f) const {
    const FieldKind* kind = column(f);
    return kind ? kind->formCombo(f) : "";
}

std::string_view FieldKind::formLoad(const MyField& f) const {
    if (f.pReadOnly && f.dataFormat > 0) return "FORMATTED";
    const FieldKind* kind = column(f);
    return kind ? kind->formLoad(f) : "";
}

std::string_view FieldKind::formNewCombo(const MyField&) const { return ""; }

std::string_view FieldKind::formReadOnlyScript(const MyField&) const { return "TEXT"; }

// The column's picker, whatever the kind.
std::string_view FieldKind::formPicker(const MyField& f) const {
    const FieldKind* kind = column(f);
    return kind ? kind->formPicker(f) : "";
}

std::string_view FieldKind::formRecordValue(const MyField& f, int timeFormat) const {
    if (f.pReadOnly && f.dataFormat != 0) return "SAFE";
    if (const FieldKind* kind = column(f)) return kind->formRecordValue(f, timeFormat);
    return f.pReadOnly ? "SAFE" : "PLAIN";
}

std::string_view FieldKind::formNewValue(const MyField&) const { return "VALUE"; }

std::string_view FieldKind::formNewValueShown(const MyField& f, int timeFormat) const {
    // an automatic value is set when the record is saved: the new form shows none
    if (hasAutoValueToken(f.pDefault)) return "AUTOMATIC";
    if (const FieldKind* kind = column(f)) return kind->formNewValueShown(f, timeFormat);
    return "AS_DEFAULT";
}

std::string_view FieldKind::formEmbed(const MyField&) const { return ""; }

// A field without an upload has an empty upload slot.
std::string FieldKind::formInputSlots(const MyField& f) const {
    return filledLines(TextName<"generators/records/text/form/">("input-slots.php"), {{"FIELD", f.name}}, TextForm::PhpBody);
}

DvEditControl FieldKind::dvEditControl(const MyField&) const { return DvEditControl::Input; }

DvReadOnlyDisplay FieldKind::dvReadOnlyDisplay(const MyField&) const { return DvReadOnlyDisplay::Value; }

ValueDisplay FieldKind::display(const MyField&, const DataFormats&) const {
    return storesMarkup() ? ValueDisplay::CleanedHtml : ValueDisplay::Text;
}

std::string_view FieldKind::columnRequiredCheck(const MyField& f) const {
    const FieldKind* kind = column(f);
    return kind ? kind->columnRequiredCheck(f) : "text";
}

std::string FieldKind::ownPiece(KindStep step, const MyField& f, bool update) const {
    const FieldKind* kind = column(f);
    return kind ? kind->ownPiece(step, f, update) : std::string();
}

bool FieldKind::keepsUtcMoment(const MyField& f) const {
    const FieldKind* kind = column(f);
    return kind && kind->keepsUtcMoment(f);
}

bool FieldKind::sortsByColumn(const MyField& f) const {
    const FieldKind* kind = column(f);
    return kind && kind->sortsByColumn(f);
}

bool FieldKind::columnShownAsText(const MyField& f) const {
    const FieldKind* kind = column(f);
    return kind && kind->columnShownAsText(f);
}

std::string_view FieldKind::requiredCheck(const MyField& f) const { return columnRequiredCheck(f); }

std::optional<std::string> FieldKind::columnImportReading(const MyField& f, const std::string& value) const {
    const FieldKind* kind = column(f);
    return kind ? kind->columnImportReading(f, value) : std::nullopt;
}

namespace {

// Whether the export writes `f` as the text that its data format shows: not a lookup's caption,
// not a number (the number stored).
bool exportsFormattedText(const MyField& f, const DataFormats& formats) {
    if (!f.ParentTable.empty()) return false;
    const bool number = f.pDataType >= dtTinyInt && f.pDataType <= dtDecimal;
    return !number && !formats.dataFormatExpression(f.dataFormat).empty();
}

}  // namespace

std::optional<std::string> FieldKind::importReading(const MyField& f, const DataFormats& formats, const std::string& value) const {
    // a date or time as the field's data format writes it, whatever the field's kind, is read by
    // the date kinds' reading of that format
    if (exportsFormattedText(f, formats))
        if (auto reading = formattedDateImportReading(formats.dataFormatExpression(f.dataFormat), value)) return reading;
    if (auto reading = columnImportReading(f, value)) return reading;
    if (showsYesOrNo(f, formats)) return checkBoxKind().importReading(f, formats, value);
    return std::nullopt;
}

std::string_view FieldKind::exportRule(const MyField& f, const DataFormats& formats) const {
    // the export writes a lookup's caption, and the text of a data format but for a number's (the
    // number stored)
    if (!f.ParentTable.empty() || exportsFormattedText(f, formats)) return "";
    if (const FieldKind* kind = columnKind(f)) return kind->exportedBy();
    if (showsYesOrNo(f, formats)) return checkBoxKind().exportedBy();
    return exportedBy();
}

// ---- a kind's own texts: an ordinary field has none ----------------------------------------------

// (but for what the field's column writes, whatever the kind)
std::optional<std::string> FieldKind::requestEntry(const MyField& f, bool update, const std::string& defaultUploadLimit) const {
    const FieldKind* kind = column(f);
    return kind ? kind->requestEntry(f, update, defaultUploadLimit) : std::nullopt;
}
std::optional<std::string> FieldKind::formReadOnly(const MyField&) const { return std::nullopt; }
std::optional<std::string> FieldKind::formRecordSlots(const MyField& f) const {
    const FieldKind* kind = column(f);
    return kind ? kind->formRecordSlots(f) : std::nullopt;
}
std::optional<std::string> FieldKind::formNewSlots(const MyField& f) const {
    const FieldKind* kind = column(f);
    return kind ? kind->formNewSlots(f) : std::nullopt;
}
std::optional<FieldKind::DvControl> FieldKind::dvInput(const MyField&, const DvControlParts&) const { return std::nullopt; }
std::optional<FieldKind::DvControl> FieldKind::dvReadOnly(const MyField&) const { return std::nullopt; }
std::optional<std::string> FieldKind::dvPrintValue(const MyField&) const { return std::nullopt; }
std::optional<std::string> FieldKind::childCell(const MyField&, int, const DataFormats&) const { return std::nullopt; }
std::string FieldKind::viewPageLines(const MyTable&, const DataFormats&) const { return ""; }
std::string FieldKind::sharedPiece(SharedPlace, const MyDB&) const { return ""; }

namespace {

// ---- the kinds ------------------------------------------------------------------------------------

// A drop-down or radio list of a parent table's records.
class LookupKind : public FieldKind {
public:
    std::string_view name() const override { return "lookup"; }
    std::optional<std::string_view> requestReading(const MyField& f, bool update) const override {
        if (auto reading = columnReading(f, update)) return reading;
        if (f.pAutoIncrement) return std::nullopt;
        return "LOOKUP";
    }
    std::string_view formCombo(const MyField&) const override { return "LOOKUP"; }
    std::string_view formLoad(const MyField&) const override { return "COMBO"; }
    std::string_view formNewCombo(const MyField&) const override { return "FROM_FILTERER"; }
    std::string_view formReadOnlyScript(const MyField&) const override { return "LOOKUP"; }
    std::string_view formNewValueShown(const MyField& f, int timeFormat) const override {
        // a hidden lookup's value comes from the filter the form was opened with
        return f.pHideInDetailView ? "FROM_FILTER" : FieldKind::formNewValueShown(f, timeFormat);
    }
    DvEditControl dvEditControl(const MyField&) const override { return DvEditControl::Lookup; }
    DvReadOnlyDisplay dvReadOnlyDisplay(const MyField&) const override { return DvReadOnlyDisplay::Lookup; }
    // a caption that names a parent's uploaded file is drawn as the link to it
    ValueDisplay display(const MyField& f, const DataFormats& formats) const override {
        return showsFileLink(f) ? ValueDisplay::FileLink : FieldKind::display(f, formats);
    }
    std::string_view requiredCheck(const MyField& f) const override {
        if (std::string_view column = columnRequiredCheck(f); column != "text") return column;
        return f.lookupRadio ? "radio" : "lookup";
    }
    // the key of the parent record that the imported caption (or key) names
    std::optional<std::string> importReading(const MyField& f, const DataFormats&, const std::string& value) const override {
        if (auto reading = columnImportReading(f, value)) return reading;
        const std::string table = f.Owner ? f.Owner->name : std::string();
        return "CSVImportUI::lookup(" + value + ", " + phpSingleQuoted(table) + ", " + phpSingleQuoted(f.name) + ")";
    }
};

// A parent record's field shown beside the lookup it follows, filled as the lookup changes.
class AutoFillKind : public LookupKind {
public:
    std::string_view name() const override { return "auto-fill"; }
    std::optional<std::string_view> requestReading(const MyField& f, bool update) const override {
        if (auto reading = columnReading(f, update)) return reading;
        if (f.pAutoIncrement) return std::nullopt;
        // one that follows no lookup of its table is read as a lookup
        return mainLookupFieldNameOf(f).empty() ? "LOOKUP" : "AUTO_FILL";
    }
    // it has no filterer of its own
    std::string_view formNewCombo(const MyField&) const override { return "NONE_YET"; }
    DvReadOnlyDisplay dvReadOnlyDisplay(const MyField&) const override { return DvReadOnlyDisplay::Empty; }
    std::string_view requiredCheck(const MyField& f) const override { return columnRequiredCheck(f); }
    // the import fills it from the lookup it follows (import-csv.php), or reads it as an ordinary field
    std::optional<std::string> importReading(const MyField& f, const DataFormats& formats, const std::string& value) const override {
        return FieldKind::importReading(f, formats, value);
    }
};

// A choice among the options the designer listed: drop-down, radio list or several choices.
class OptionsKind : public FieldKind {
public:
    std::string_view name() const override { return "options"; }
    std::string_view formCombo(const MyField&) const override { return "OPTIONS"; }
    std::string_view formLoad(const MyField&) const override { return "COMBO"; }
    std::string_view formNewCombo(const MyField& f) const override {
        if (f.CSValueListType != 3) return "OPTIONS_TEXT";
        return f.pDefault.empty() ? "" : "FROM_DEFAULT";
    }
    std::string_view formReadOnlyScript(const MyField& f) const override { return f.CSValueListType == 2 ? "RADIO_LIST" : "OPTIONS"; }
    DvEditControl dvEditControl(const MyField&) const override { return DvEditControl::Combo; }
    std::string_view requiredCheck(const MyField& f) const override {
        if (std::string_view column = columnRequiredCheck(f); column != "text") return column;
        return f.CSValueListType == 2 ? "radio" : "list";
    }
};

// A text that is a web address (linkBehavior 2) or an e-mail address (3).
class LinkKind : public FieldKind {
public:
    explicit LinkKind(bool mail) : mail_(mail) {}
    std::string_view name() const override { return mail_ ? "e-mail link" : "web link"; }
    std::string_view formReadOnlyScript(const MyField&) const override { return mail_ ? "LINK_MAIL" : "LINK_WEB"; }
    DvEditControl dvEditControl(const MyField&) const override {
        return mail_ ? DvEditControl::MailLinkGroup : DvEditControl::WebLinkGroup;
    }
    DvReadOnlyDisplay dvReadOnlyDisplay(const MyField&) const override { return DvReadOnlyDisplay::Link; }

private:
    bool mail_;
};

// A text that names an embedded medium: a video address or a map's place.
class EmbedKind : public FieldKind {
public:
    explicit EmbedKind(bool map) : map_(map) {}
    std::string_view name() const override { return map_ ? "map" : "video"; }
    std::string_view formReadOnlyScript(const MyField&) const override { return "EMBED"; }
    std::string_view formRecordValue(const MyField& f, int) const override {
        if (f.pReadOnly && f.dataFormat != 0) return "SAFE";
        return map_ ? "MAP" : "YOUTUBE";
    }
    std::string_view formEmbed(const MyField&) const override { return map_ ? "MAP" : "YOUTUBE"; }
    DvEditControl dvEditControl(const MyField&) const override { return map_ ? DvEditControl::Map : DvEditControl::Video; }
    DvReadOnlyDisplay dvReadOnlyDisplay(const MyField&) const override {
        return map_ ? DvReadOnlyDisplay::Map : DvReadOnlyDisplay::Video;
    }

private:
    bool map_;
};

// A long text written with the rich-text editor: stored as markup, shown cleaned.
class RichTextKind : public FieldKind {
public:
    std::string_view name() const override { return "rich text"; }
    // the form shows the text as it is
    std::string_view formReadOnlyScript(const MyField&) const override { return ""; }
    std::string_view formRecordValue(const MyField&, int) const override { return "HTMLAREA"; }
    std::string_view formNewValue(const MyField&) const override { return "HTMLAREA"; }
    DvEditControl dvEditControl(const MyField&) const override { return DvEditControl::RichText; }
    bool storesMarkup() const override { return true; }
    std::string_view requiredCheck(const MyField&) const override { return "html"; }
};

// A text typed in a text area: shown as text, its lines kept.
class TextAreaKind : public FieldKind {
public:
    std::string_view name() const override { return "text area"; }
    std::string_view formRecordValue(const MyField& f, int) const override { return f.pReadOnly ? "SAFE" : "TEXTAREA"; }
    DvEditControl dvEditControl(const MyField&) const override { return DvEditControl::TextArea; }
};

// Any other value: typed in a text box, shown as text.
class PlainKind : public FieldKind {
public:
    std::string_view name() const override { return "plain"; }
};

const LookupKind kLookup;
const AutoFillKind kAutoFill;
const OptionsKind kOptions;
const LinkKind kWebLink(false), kMailLink(true);
const EmbedKind kVideo(false), kMap(true);
const RichTextKind kRichText;
const TextAreaKind kTextArea;
const PlainKind kPlain;

}  // namespace

// The project check asks the kinds the rules of their columns.
const bool kRulesRegistered = [] {
    kindRules() = {[](const MyField& f, const std::string& qualifiedName) { return fieldKind(f).columnErrors(f, qualifiedName); },
                   storedNameLength};
    return true;
}();

const FieldKind& fieldKind(const MyField& f) {
    const bool text = isTextColumn(f);
    if (!f.ParentTable.empty()) return f.AutoFill ? static_cast<const FieldKind&>(kAutoFill) : kLookup;
    if (!f.CSValueList.empty()) return kOptions;
    if (f.pCheckBox) return checkBoxKind();
    if (f.pAllowImageUpload) return uploadKind();
    if (f.pDetailImage) return imageKind();
    if (text && f.pLinkBehavior == 2) return kWebLink;
    if (text && f.pLinkBehavior == 3) return kMailLink;
    if (text && f.embed == "youtube") return kVideo;
    if (text && f.embed.rfind("googlemap", 0) == 0) return kMap;
    if (f.pHTMLarea && f.pDataType >= dtTinyBlob) return kRichText;
    if (text && f.pTextarea) return kTextArea;
    if (const FieldKind* dated = dateTimeKind(f)) return *dated;
    return kPlain;
}

std::vector<const FieldKind*> projectFieldKinds(const MyDB& db) {
    std::vector<const FieldKind*> kinds;
    for (const MyTable& t : db.Tables)
        for (const MyField& f : t.Fields) {
            const FieldKind* kind = &fieldKind(f);
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
        }
    return kinds;
}

const FieldKind* columnKind(const MyField& f) {
    return dateTimeKind(f);
}

std::string sharedPieces(const MyDB& db, FieldKind::SharedPlace place) {
    std::vector<const FieldKind*> kinds = projectFieldKinds(db);
    for (const MyTable& t : db.Tables)
        for (const MyField& f : t.Fields)
            if (const FieldKind* kind = columnKind(f); kind && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
                kinds.push_back(kind);
    std::vector<std::string> distinct;
    for (const FieldKind* kind : kinds) {
        std::string piece = kind->sharedPiece(place, db);
        if (!piece.empty() && std::find(distinct.begin(), distinct.end(), piece) == distinct.end()) distinct.push_back(std::move(piece));
    }
    std::sort(distinct.begin(), distinct.end());
    std::string pieces;
    for (const std::string& piece : distinct) pieces += piece;
    return pieces;
}

}  // namespace dravona
