#include "generators/kinds/checkbox/CheckBoxKind.h"

#include <string>
#include <vector>

#include "base/Escape.h"
#include "generators/PhpWords.h"
#include "generators/TextSlots.h"
#include "generators/kinds/FormatExpression.h"
#include "generators/kinds/datetime/DateTimeKinds.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

using CheckBoxText = TextName<"generators/kinds/checkbox/text/">;

// A PHP text of the folder (its first line "<?php" only makes it a PHP file), filled.
std::string phpLines(CheckBoxText name, const TemplateValues& values) {
    return fillTemplate(fixedText(name, TextForm::PhpBody), values);
}

TemplateValues forField(const MyField& f) { return TemplateValues{{"FIELD", ident(f.name)}}; }

// The runtime's reading of a box's imported text `value` (a PHP expression) as stored.
std::string boxImportReading(const std::string& value) { return "CheckBoxValue::imported(" + value + ")"; }

// The column of the detail view that holds the box: beside the labels of the other fields, as the
// box carries its caption.
constexpr std::string_view kBoxColumn = "col-lg-offset-3 col-lg-9";

class CheckBoxKind : public FieldKind {
public:
    std::string_view name() const override { return "check box"; }

    // A check box's default is only the first state of the form: a box the form leaves out is unticked.
    std::optional<std::string> requestEntry(const MyField& f, bool update, const std::string& defaultUploadLimit) const override {
        if (columnReading(f, update)) return FieldKind::requestEntry(f, update, defaultUploadLimit);
        return phpLines("request-entry.php", forField(f));
    }

    // ---- the form ----
    std::optional<std::string> formReadOnly(const MyField& f) const override { return phpLines("form-read-only.php", forField(f)); }
    std::optional<std::string> formRecordSlots(const MyField& f) const override {
        return phpLines("form-record-slots.php", forField(f));
    }
    std::optional<std::string> formNewSlots(const MyField& f) const override {
        TemplateValues values = forField(f);
        values.set("DEFAULT_LITERAL", phpSingleQuoted(f.pDefault));
        return phpLines("form-new-slots.php", values);
    }

    // ---- the detail view ----
    bool dvLabel() const override { return false; }
    std::optional<DvControl> dvInput(const MyField& f, const DvControlParts& parts) const override {
        const std::string markup = filledInline(CheckBoxText("dv-input.html"), {{"FIELD", f.name},
                                                                                 {"CAPTION", htmlText(f.Caption)},
                                                                                 {"REQUIRED", f.is_required(false) ? parts.requiredMarker : ""},
                                                                                 {"DESCRIPTION_TOGGLE", parts.descriptionToggle}});
        return DvControl{markup, std::string(kBoxColumn)};
    }
    std::optional<DvControl> dvReadOnly(const MyField& f) const override {
        const std::string markup = filledInline(CheckBoxText("dv-read-only.html"), {{"FIELD", f.name}, {"CAPTION", htmlText(f.Caption)}});
        return DvControl{markup, std::string(kBoxColumn)};
    }
    std::optional<std::string> dvPrintValue(const MyField& f) const override {
        return filledInline(CheckBoxText("print-value.html"), {{"FIELD", f.name}});
    }

    // ---- table view, print, child panels ----
    std::optional<std::string> childCell(const MyField& f, int position, const DataFormats& formats) const override {
        if (!showsCheckBoxIcon(f, formats)) return std::nullopt;
        return filledInline(CheckBoxText("child-cell.php"), {{"POSITION", std::to_string(position)}});
    }
    std::string viewPageLines(const MyTable& t, const DataFormats& formats) const override {
        std::string fields;
        for (const MyField& f : t.Fields)
            if (showsCheckBoxIcon(f, formats)) fields += (fields.empty() ? "" : ", ") + phpSingleQuoted(f.name);
        return phpLines("view-page.php", {{"FIELDS", fields}});
    }

    // ---- the browser's check ----
    std::string_view requiredCheck(const MyField& f) const override {
        if (std::string_view column = columnRequiredCheck(f); column != "text") return column;
        return "checkbox";
    }
    bool checksTypedValue() const override { return false; }

    // ---- the project check: a box stores 1 or 0, which a date or time column cannot hold (the run
    // drops the box of a lookup, a list of options, an image, an upload or a link: those are not
    // checked) ----
    std::vector<std::string> columnErrors(const MyField& f, const std::string& qualifiedName) const override {
        if (!f.pCheckBox || !f.ParentTable.empty() || !f.CSValueList.empty()) return {};
        if (f.pTableImage || f.pAllowImageUpload || f.pDetailImage || f.pDetailLink || f.pTableLink) return {};
        if (!dateTimeKind(f)) return {};
        return {"The field '" + qualifiedName + "' is a check box, but its date or time data type can't hold the box's values 1 and 0.",
                "Please choose an integer data type (such as TinyInt) for this field, or clear its check box option."};
    }

    // ---- the CSV import: 1, Yes, 0 or No, as the export writes the stored 1 or 0 ----
    std::optional<std::string> importReading(const MyField& f, const DataFormats&, const std::string& value) const override {
        if (auto reading = columnImportReading(f, value)) return reading;
        return boxImportReading(value);
    }

protected:
    std::string_view exportedBy() const override { return "checkbox"; }

public:
    std::string sharedPiece(SharedPlace place, const MyDB&) const override {
        switch (place) {
            case SharedPlace::PrintScripts: return fixedText(CheckBoxText("print-script.html"), TextForm::Lines);
            case SharedPlace::DataListMembers: return filledInline(CheckBoxText("datalist-members.php"), {}, TextForm::PhpBody);
            case SharedPlace::DataListCell: return fixedText(CheckBoxText("datalist-cell.php"), TextForm::PhpBody);
            case SharedPlace::DataListMethods: return fixedText(CheckBoxText("datalist-methods.php"), TextForm::PhpBody);
            case SharedPlace::ClientFocusCandidate: return fixedText(CheckBoxText("client-focus-candidate.js"), TextForm::Lines);
            case SharedPlace::ClientFocusError: return fixedText(CheckBoxText("client-focus-error.js"), TextForm::Lines);
            case SharedPlace::ClientEmptyCheck: return fixedText(CheckBoxText("client-empty-check.js"), TextForm::Lines);
            default: break;
        }
        return "";
    }

    // Whether the table view draws the stored value as the box: a value the project formats, cuts
    // or whose column is shown as text is text.
    bool iconShown(const MyField& f, const DataFormats& formats) const {
        if (!formats.dataFormatExpression(f.dataFormat).empty()) return false;
        return !columnShownAsText(f) && !(f.pNumChars > 0 && f.pDataType > dtChar);
    }
};

const CheckBoxKind kCheckBox;



}  // namespace

const FieldKind& checkBoxKind() { return kCheckBox; }

bool showsCheckBoxIcon(const MyField& f, const DataFormats& formats) {
    return &fieldKind(f) == &kCheckBox && kCheckBox.iconShown(f, formats);
}

bool showsYesOrNo(const MyField& f, const DataFormats& formats) {
    const std::string expression = formats.dataFormatExpression(f.dataFormat);
    if (expression.find('(') == std::string::npos) return false;
    return formatShowsYesOrNo(expression);
}

bool importsAsCheckBox(const MyField& f, const DataFormats& formats) {
    if (!f.ParentTable.empty()) return false;
    const std::string value = "$value";
    return fieldKind(f).importReading(f, formats, value) == boxImportReading(value);
}

}  // namespace dravona
