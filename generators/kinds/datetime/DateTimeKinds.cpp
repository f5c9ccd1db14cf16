// The date and time family: the four kinds, what their columns bring to every field, and the pieces
// they write from the templates of text/.
#include "generators/kinds/datetime/DateTimeKinds.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/Escape.h"
#include "generators/PhpWords.h"
#include "generators/TextSlots.h"
#include "generators/kinds/DvControls.h"
#include "generators/kinds/FormatExpression.h"
#include "model/Generals.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

using DateTimeText = TextName<"generators/kinds/datetime/text/", ".php">;
using DateTimeMarkup = TextName<"generators/kinds/datetime/text/", ".html">;
using ClientText = TextName<"generators/kinds/datetime/text/client/">;

bool hasText(const std::string& s) { return s.find_first_not_of(" \t\r\n") != std::string::npos; }

// A read-only value that the project's data format shows: the base class's answer.
bool formattedReadOnly(const MyField& f) { return f.pReadOnly && f.dataFormat != 0; }

// The template `name` filled with `values`, the field's name among them.
std::string piece(DateTimeText name, const MyField& f, TemplateValues values) {
    values.set("FIELD", ident(f.name));
    return fillTemplate(fixedText(name, TextForm::PhpBody), values);
}

// The template `name` with the one section `chosen` of `sections` written.
std::string pieceOf(DateTimeText name, const MyField& f, std::initializer_list<std::string_view> sections,
                    std::string_view chosen, TemplateValues values = {}) {
    for (std::string_view section : sections) values.when(section, section == chosen);
    return piece(name, f, std::move(values));
}

constexpr std::string_view kReadings[] = {
    "FIXED_DATE", "TIME", "DATETIME", "DATETIME_WITH_DEFAULT", "DATETIME_LOOKUP", "DATETIME_AUTO_FILL", "DATE", "DATE_WITH_DEFAULT", "TIMESTAMP",
    "TIMESTAMP_WITH_DEFAULT",
};

// The request's reading `reading` of field `f` (request-reading.php).
std::string readingPiece(const MyField& f, bool update, std::string_view reading) {
    const std::string main = mainLookupFieldNameOf(f);
    TemplateValues values{{"DEFAULT", phpSingleQuoted(update ? std::string() : f.pDefault)},
                          {"TWELVE_HOURS", projectOf(f).timeFormatHours() == 12 ? "true" : "false"},
                          {"MAIN", main.empty() ? std::string() : ident(main)}};
    for (std::string_view section : kReadings) values.when(section, section == reading);
    return piece("request-reading", f, std::move(values));
}

// The picker `picker` that the editable form starts on field `f` (form-picker.php): a time's shows
// the meridian unless the project writes 24-hour times.
std::string pickerPiece(const MyField& f, std::string_view picker) {
    return pieceOf("form-picker", f, {"TIME", "DATETIME"}, picker, {{"MERIDIAN", projectOf(f).timeFormatHours() != 24 ? "true" : "false"}});
}

// What the four kinds share: the pieces of the form and of the request that their columns bring.
class DateTimeFamily : public FieldKind {
public:
    // The request's entry of an editable field that the column reads.
    std::optional<std::string> requestEntry(const MyField& f, bool update, const std::string&) const override {
        if (auto reading = reads(f, update)) return readingPiece(f, update, *reading);
        return std::nullopt;
    }
    // A selected record's value in the template's slots, as the column shows it, where the field's
    // kind leaves it to the column (a formatted read-only value is shown as formatted).
    std::optional<std::string> formRecordSlots(const MyField& f) const override {
        if (formRecordValue(f, projectOf(f).timeFormatHours()) != kOwnPiece) return std::nullopt;
        return pieceOf("form-record-value", f, {"DATE", "TIME12", "DATETIME"}, valueShown());
    }
    // A new record's value, where the field's kind shows a value and leaves it to the column (not
    // an image, a check box, a value from the filter or an automatic value).
    std::optional<std::string> formNewSlots(const MyField& f) const override {
        const FieldKind& kind = fieldKind(f);
        if (kind.formNewValue(f) != "VALUE" || kind.formNewValueShown(f, projectOf(f).timeFormatHours()) != kOwnPiece) return std::nullopt;
        return pieceOf("form-new-value", f, {"TIME12", "DATETIME"}, newValueShown(), {{"DEFAULT_LITERAL", phpSingleQuoted(f.pDefault)}});
    }
    std::string ownPiece(KindStep step, const MyField& f, bool update) const override {
        switch (step) {
            case KindStep::RequestFixedValue:
                if (std::string_view fixed = fixedValue(f, update); !fixed.empty()) return readingPiece(f, update, fixed);
                return {};
            case KindStep::CopyThroughForm:
                if (std::string_view sent = sentByForm(); !sent.empty())
                    return pieceOf("copy-through-form", f, {"DATE_PARTS", "TYPED_TIMESTAMP"}, sent);
                return {};
            default: return ownFormPiece(step, f);
        }
    }

    bool sortsByColumn(const MyField&) const override { return true; }

    // the client script's reading, checks and controls of dates and times, once for the family
    std::string sharedPiece(SharedPlace place, const MyDB& project) const override {
        switch (place) {
            case SharedPlace::ClientHelpers:
                return filledLines(ClientText("formats.js"), {{"DATE_FORMAT", jsString(phpDateTimeFormat(project, "moment", "d"))},
                                                              {"TIME_FORMAT", jsString(phpDateTimeFormat(project, "moment", "t"))}},
                                   TextForm::AsIs);
            case SharedPlace::ClientFormHandlers: return fixedText(ClientText("clearing-dates.js"));
            case SharedPlace::ClientControlActions: return fixedText(ClientText("time-field-actions.js"));
            // the drop-down that the project's date order puts before the year (which carries the
            // field's own id): the day for day-month-year, the month for month-day-year
            case SharedPlace::ClientFirstFocusCandidate:
                if (project.DateFormat == 2) return filledLines(ClientText("first-focus-candidate.js"), {{"PART", "dd"}});
                if (project.DateFormat == 3) return filledLines(ClientText("first-focus-candidate.js"), {{"PART", "mm"}});
                return "";
            case SharedPlace::ClientValueNotes: return fixedText(ClientText("value-note.js"), TextForm::Lines);
            case SharedPlace::ClientValueMembers: return fixedText(ClientText("value-members.js"), TextForm::Lines);
            case SharedPlace::ClientRuleErrors: return fixedText(ClientText("rule-errors.js"), TextForm::Lines);
            case SharedPlace::ClientReadingMembers: return fixedText(ClientText("reading-members.js"), TextForm::Lines);
            case SharedPlace::ClientFocusErrorAsText: return fixedText(ClientText("focus-error-as-text.js"), TextForm::Lines);
            case SharedPlace::ClientOwnFocusError: return fixedText(ClientText("focus-error-own.js"), TextForm::Lines);
            case SharedPlace::ClientValueEmptyCheck: return fixedText(ClientText("empty-check.js"), TextForm::Lines);
            case SharedPlace::ClientFormChecks: return fixedText(ClientText("form-check.js"), TextForm::Lines);
            case SharedPlace::ClientStartUpHandlers: return fixedText(ClientText("start-up-handlers.js"), TextForm::Lines);
            case SharedPlace::ClientStartUpActions: return fixedText(ClientText("start-up-actions.js"), TextForm::Lines);
            default: return "";
        }
    }

protected:
    // The column's own reading of an editable field (request-reading.php), none to leave it to the kind.
    virtual std::optional<std::string_view> reads(const MyField&, bool) const { return std::nullopt; }
    // The value a hidden or read-only field gets on insert, "" for none.
    virtual std::string_view fixedValue(const MyField&, bool) const { return ""; }
    // The section of the record's and a new record's value (form-record-value.php, form-new-value.php).
    virtual std::string_view valueShown() const = 0;
    // The section of a new record's value alone, where it differs from the record's.
    virtual std::string_view newValueShown() const { return valueShown(); }
    // How a copied child's stored value is sent as its form would send it (copy-through-form.php),
    // "" for as stored.
    virtual std::string_view sentByForm() const { return ""; }
    // The kind's other pieces of the form and the detail view.
    virtual std::string ownFormPiece(KindStep, const MyField&) const { return {}; }

    std::optional<std::string_view> columnReading(const MyField& f, bool update) const override {
        if (reads(f, update)) return kOwnPiece;
        return std::nullopt;
    }

public:
    // A date, a date and time or a timestamp is read back from what the export writes (the
    // application's date format, a wall time with its offset), whatever the field's kind; a time of
    // day is checked as the column's type when it is stored.
    std::optional<std::string> columnImportReading(const MyField&, const std::string& value) const override {
        if (!readsImportedDates()) return std::nullopt;
        return "DateTimeValue::imported(" + value + ")";
    }

protected:
    virtual bool readsImportedDates() const { return true; }
};

class DateKind : public DateTimeFamily {
public:
    std::string_view name() const override { return "date"; }
    // the date's drop-downs: made, set from the record, shown read-only and placed
    std::string_view formCombo(const MyField&) const override { return kOwnPiece; }
    std::string_view formLoad(const MyField& f) const override {
        const std::string_view formatted = FieldKind::formLoad(f);
        return formatted.empty() ? kOwnPiece : formatted;
    }
    std::optional<std::string> formReadOnly(const MyField& f) const override {
        return pieceOf("form-read-only", f, {"DATE", "DATETIME"}, "DATE");
    }
    std::string_view formRecordValue(const MyField& f, int timeFormat) const override {
        return formattedReadOnly(f) ? FieldKind::formRecordValue(f, timeFormat) : kOwnPiece;
    }
    DvEditControl dvEditControl(const MyField&) const override { return DvEditControl::Combo; }

protected:
    std::string_view exportedBy() const override { return "date"; }
    std::optional<std::string_view> reads(const MyField& f, bool update) const override {
        // A date's default is a date or a number of days from today ("1" is today): it is turned
        // into a date as the form of a new record shows it, and applies only when the request lacks
        // the field.
        return !update && hasText(f.pDefault) ? "DATE_WITH_DEFAULT" : "DATE";
    }
    std::string_view fixedValue(const MyField& f, bool update) const override {
        // a hidden or read-only date takes its default when added, unless an automatic value is set
        if (update || !hasText(f.pDefault) || defaultHasCode(f, "<%%")) return "";
        return "FIXED_DATE";
    }
    std::string_view columnRequiredCheck(const MyField&) const override { return "date"; }
    bool columnShownAsText(const MyField&) const override { return true; }
    std::string_view valueShown() const override { return "DATE"; }
    // the form sends a date as its three drop-downs
    std::string_view sentByForm() const override { return "DATE_PARTS"; }
    std::string ownFormPiece(KindStep step, const MyField& f) const override {
        switch (step) {
            case KindStep::FormCombo: {
                const int order = projectOf(f).DateFormat;
                return piece("form-combo", f,
                             {{"TABLE", ident(f.Owner ? f.Owner->name : std::string())},
                              {"DATE_ORDER", order == 1 ? "ymd" : order == 2 ? "dmy" : "mdy"},
                              {"DEFAULT_LITERAL", phpSingleQuoted(f.pDefault)}});
            }
            case KindStep::FormComboPlacing: return piece("form-combo-placing", f, {});
            case KindStep::FormLoad: return piece("form-load", f, {});
            case KindStep::DvFocus: {
                // the label points to the first drop-down but the year's, by the project's date order;
                // a drop-down of options or a lookup over a date is one control of the field's own id
                const int order = projectOf(f).DateFormat;
                if (order <= 1 || &fieldKind(f) != this) return {};
                return f.name + (order == 2 ? "-dd" : "-mm");
            }
            default: return {};
        }
    }
};

class DateTimeKind : public DateTimeFamily {
public:
    std::string_view name() const override { return "date and time"; }
    std::optional<std::string> formReadOnly(const MyField& f) const override {
        return pieceOf("form-read-only", f, {"DATE", "DATETIME"}, "DATETIME");
    }
    std::string_view formPicker(const MyField&) const override { return kOwnPiece; }
    std::string_view formRecordValue(const MyField& f, int timeFormat) const override {
        return formattedReadOnly(f) ? FieldKind::formRecordValue(f, timeFormat) : kOwnPiece;
    }
    // a default is shown as the application writes a date and time
    std::string_view formNewValueShown(const MyField& f, int timeFormat) const override {
        const std::string_view shown = FieldKind::formNewValueShown(f, timeFormat);
        return shown == "AS_DEFAULT" && !f.pDefault.empty() ? kOwnPiece : shown;
    }
    // the text box in its picker's group
    std::optional<DvControl> dvInput(const MyField& f, const DvControlParts&) const override {
        return DvControl{filledInline(DateTimeMarkup("dv-input-datetime"), {{"INPUT", GetDVTextInput(f, "")}}), "col-lg-9"};
    }

protected:
    std::string_view exportedBy() const override { return "datetime"; }
    std::optional<std::string_view> reads(const MyField& f, bool update) const override {
        if (!mainLookupFieldNameOf(f).empty()) return "DATETIME_AUTO_FILL";
        if (!f.ParentTable.empty()) return "DATETIME_LOOKUP";
        return !update && hasText(f.pDefault) ? "DATETIME_WITH_DEFAULT" : "DATETIME";
    }
    std::string_view columnRequiredCheck(const MyField&) const override { return "datetime"; }
    bool columnShownAsText(const MyField&) const override { return true; }
    std::string_view valueShown() const override { return "DATETIME"; }
    std::string ownFormPiece(KindStep step, const MyField& f) const override {
        return step == KindStep::FormPicker ? pickerPiece(f, "DATETIME") : std::string();
    }
};

// A time of day: typed in its picker, shown and read in the project's 12- or 24-hour form.
class TimeKind : public DateTimeFamily {
public:
    std::string_view name() const override { return "time"; }
    std::string_view formPicker(const MyField&) const override { return kOwnPiece; }
    std::string_view formRecordValue(const MyField& f, int timeFormat) const override {
        if (formattedReadOnly(f) || timeFormat != 12) return FieldKind::formRecordValue(f, timeFormat);
        return kOwnPiece;
    }
    std::string_view formNewValueShown(const MyField& f, int timeFormat) const override {
        const std::string_view shown = FieldKind::formNewValueShown(f, timeFormat);
        return shown == "AS_DEFAULT" && timeFormat == 12 ? kOwnPiece : shown;
    }

protected:
    std::string_view exportedBy() const override { return "time"; }
    // a time of day as typed, or refused: never one that the typed text does not say
    std::optional<std::string_view> reads(const MyField& f, bool) const override {
        if (f.ParentTable.empty() && f.CSValueList.empty()) return "TIME";
        return std::nullopt;
    }
    bool columnShownAsText(const MyField& f) const override { return projectOf(f).timeFormatHours() == 12; }
    std::string_view valueShown() const override { return "TIME12"; }
    std::string ownFormPiece(KindStep step, const MyField& f) const override {
        return step == KindStep::FormPicker ? pickerPiece(f, "TIME") : std::string();
    }
    bool readsImportedDates() const override { return false; }
};

// A moment typed as the application's wall time, kept in UTC (the connection's zone).
class TimestampKind : public DateTimeFamily {
public:
    std::string_view name() const override { return "timestamp"; }
    bool keepsUtcMoment(const MyField&) const override { return true; }
    // a default is shown as a date and time's: the moment it names, as the application writes it
    std::string_view formNewValueShown(const MyField& f, int timeFormat) const override {
        const std::string_view shown = FieldKind::formNewValueShown(f, timeFormat);
        return shown == "AS_DEFAULT" && !f.pDefault.empty() ? kOwnPiece : shown;
    }
    // a text box checked as its value changes: the range by the server
    std::optional<DvControl> dvInput(const MyField& f, const DvControlParts&) const override {
        return DvControl{filledInline(DateTimeMarkup("dv-input-timestamp"),
                                      {{"FIELD", f.name},
                                       {"MAX_LENGTH", f.maxLengthAttr()},
                                       {"VALIDATION", GetDVValueCheck(f)}}),
                         "col-lg-9"};
    }

protected:
    std::string_view exportedBy() const override { return "timestamp"; }
    std::optional<std::string_view> reads(const MyField& f, bool update) const override {
        if (!f.ParentTable.empty() || !f.CSValueList.empty() || !mainLookupFieldNameOf(f).empty()) return std::nullopt;
        // a default (a moment or an offset from now) is the moment it names, as the form shows it
        return !update && hasText(f.pDefault) ? "TIMESTAMP_WITH_DEFAULT" : "TIMESTAMP";
    }
    // a stored moment is shown as the wall time typed; a new record's default as a date and time's
    std::string_view valueShown() const override { return ""; }
    std::string_view newValueShown() const override { return "DATETIME"; }
    // the insert reads a wall time of the application's zone, the row holds the moment in UTC
    std::string_view sentByForm() const override { return "TYPED_TIMESTAMP"; }
};

const DateKind kDate;
const DateTimeKind kDateTime;
const TimeKind kTime;
const TimestampKind kTimestamp;

}  // namespace

std::string timeOfDayImportReading(const std::string& value) { return "DateTimeValue::importedTime(" + value + ")"; }

namespace {

// The PHP date format (DateTime::createFromFormat) that reads what the MySQL DATE_FORMAT pattern
// `pattern` writes, as its date part and its time part (from the first sign of a time on); none
// when the pattern writes something that no PHP format reads back.
std::optional<std::pair<std::string, std::string>> phpReadingOf(const std::string& pattern) {
    static const std::string timeSigns = "HhIikl" "prSsTf";
    std::string date, time;
    bool inTime = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        std::string piece;
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            const char spec = pattern[++i];
            switch (spec) {
                case 'a': piece = "D"; break;
                case 'b': piece = "M"; break;
                case 'c': piece = "n"; break;
                case 'D': piece = "jS"; break;
                case 'd': piece = "d"; break;
                case 'e': piece = "j"; break;
                case 'f': piece = "u"; break;
                case 'H': piece = "H"; break;
                case 'h': case 'I': piece = "h"; break;
                case 'i': piece = "i"; break;
                case 'k': piece = "G"; break;
                case 'l': piece = "g"; break;
                case 'M': piece = "F"; break;
                case 'm': piece = "m"; break;
                case 'p': piece = "A"; break;
                case 'r': piece = "h:i:s A"; break;
                case 'S': case 's': piece = "s"; break;
                case 'T': piece = "H:i:s"; break;
                case 'W': piece = "l"; break;
                case 'w': piece = "w"; break;
                case 'Y': piece = "Y"; break;
                case 'y': piece = "y"; break;
                case '%': piece = "\\%"; break;
                default: return std::nullopt;  // week numbers, day of the year: no PHP reading
            }
            if (timeSigns.find(spec) != std::string::npos) inTime = true;
        } else {
            // a letter or a backslash of the pattern stands for itself
            const bool isLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            piece = (isLetter || c == '\\') ? std::string("\\") + c : std::string(1, c);
        }
        (inTime ? time : date) += piece;
    }
    auto trimmed = [](std::string s) {
        const auto first = s.find_first_not_of(" ");
        const auto last = s.find_last_not_of(" ");
        return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
    };
    return std::make_pair(trimmed(date), trimmed(time));
}

}  // namespace

std::optional<std::string> formattedDateImportReading(const std::string& expression, const std::string& value) {
    if (formatShowsTimeOfDay(expression)) return timeOfDayImportReading(value);
    std::string pattern;
    if (!formatDatePattern(expression, pattern)) return std::nullopt;
    const std::optional<std::pair<std::string, std::string>> php = phpReadingOf(pattern);
    // a pattern that PHP cannot read back: any date and time that PHP reads
    if (!php) return "CSVImportUI::dateTime(" + value + ", 'Y-m-d H:i:s')";
    return "DateTimeValue::importedAs(" + value + ", " + phpSingleQuoted(php->first) + ", " + phpSingleQuoted(php->second) + ")";
}

const FieldKind* dateTimeKind(const MyField& f) {
    switch (f.pDataType) {
        case dtDate: return &kDate;
        case dtDateTime: return &kDateTime;
        case dtTime: return &kTime;
        case dtTimeStamp: return &kTimestamp;
        default: return nullptr;
    }
}

}  // namespace dravona
