#include "generators/records/RequestData.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/Escape.h"
#include "generators/PhpWords.h"
#include "generators/TextSlots.h"
#include "generators/kinds/FieldKind.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

namespace dravona {

namespace records {

bool takesAutomaticValue(const MyField& f, bool update, bool& raw) {
    if (!(f.pHideInDetailView || f.pReadOnly) || !defaultHasCode(f, update ? "<%%edit" : "<%%creat")) return false;
    const std::string stamp = update ? "<%%editingTimestamp%%>" : "<%%creationTimestamp%%>";
    raw = f.pDataType < dtChar && !(f.pDataType >= dtInt && f.pDataType <= dtDecimal && f.pDefault == stamp);
    return true;
}

std::string rawMode(const MyField& f) { return fieldKind(f).keepsUtcMoment(f) ? "'utc'" : "true"; }

bool filledByFilterer(const MyField& f) {
    return !f.ParentTable.empty() && !f.AutoFill && (f.pHideInDetailView || f.pReadOnly);
}

bool takesInput(const MyField& f, bool update) {
    if (f.pHideInDetailView || f.pReadOnly) return !update && filledByFilterer(f);
    const FieldKind& kind = fieldKind(f);
    return kind.requestReading(f, update).has_value() || kind.requestEntry(f, update, "0").has_value();
}

}  // namespace records

using namespace records;

namespace {

using RecordsText = TextName<"generators/records/text/", ".php">;

bool hiddenOrReadOnly(const MyField& f) { return f.pHideInDetailView || f.pReadOnly; }


// The ways of reading a field's value into $data: the sections of an entry of FIELDS in
// request-data.php, of which each entry has one on.
constexpr std::string_view kReadings[] = {
    "AUTOMATIC", "MULTIPLE_CHOICE", "AUTO_FILL", "LOOKUP", "VALUE",
};

// The entry of the field `field` in $data, read the way `reading` names, or written by its kind
// (`kindEntry`, with no reading).
TemplateValues readAs(std::string_view reading, const std::string& field, std::string kindEntry = "") {
    TemplateValues entry{{"FIELD", field}};
    entry.set("KIND_ENTRY", std::move(kindEntry));
    for (std::string_view r : kReadings) entry.when(r, r == reading);
    return entry;
}

// The entry of `f` in $data, or none when the field is not written in this mode.
std::optional<TemplateValues> dataEntry(const MyField& f, bool update, const std::string& defaultFileUploadLimit) {
    const std::string& fn = ident(f.name);
    const std::string def = phpSingleQuoted(update ? std::string() : f.pDefault);
    const std::string main = mainLookupFieldNameOf(f);
    auto withDefault = [&](std::string_view reading) { return readAs(reading, fn).set("DEFAULT", def); };
    auto autoFill = [&](std::string_view reading) { return readAs(reading, fn).set("MAIN", ident(main)); };

    if (hiddenOrReadOnly(f)) {
        bool raw = false;
        if (takesAutomaticValue(f, update, raw))
            return readAs("AUTOMATIC", fn).set("CODE", phpSingleQuoted(f.pDefault)).when("RAW", raw).set("RAW_MODE", rawMode(f));
        if (!main.empty()) return autoFill("AUTO_FILL");
        // a value the kind gives the field when a record is added
        if (std::string fixed = fieldKind(f).ownPiece(KindStep::RequestFixedValue, f, update); !fixed.empty())
            return readAs("", fn, std::move(fixed));
        return std::nullopt;
    }

    // a field whose value the form does not send has no entry (an auto-increment key)
    if (!takesInput(f, update)) return std::nullopt;
    // a kind may write the entry itself; else it names the reading, and the reading what its entry needs
    if (std::optional<std::string> own = fieldKind(f).requestEntry(f, update, defaultFileUploadLimit))
        return readAs("", fn, std::move(*own));
    const std::optional<std::string_view> reading = fieldKind(f).requestReading(f, update);
    if (!reading) return std::nullopt;
    // a reading that the field's column writes is its kind's entry above
    if (*reading == FieldKind::kOwnPiece)
        throw std::logic_error("the kind of field '" + f.name + "' names its column's reading but writes no entry");
    if (*reading == "AUTO_FILL") return autoFill(*reading);
    return withDefault(*reading);
}

}  // namespace

// Fills generators/records/text/request-data.php. Its names: TABLE; UPDATING (update mode);
// FILLED_BY_FILTERER (insert: the lookups a filterer passed with the request fills, each its FIELD,
// and KEPT_BY_COPY when a copy of a stored record takes the source's value instead);
// FIELDS (the entries of $data, each its FIELD and one reading of kReadings on, with what that
// reading needs: DEFAULT, MAIN the main lookup field of an auto-fill field, CODE and RAW of an
// automatic value; KIND_ENTRY the lines of an entry that its kind writes itself); ON_INSERT (PHP true or false);
// ALWAYS_WRITTEN (update: the server's own values); COPIED (insert: the fields a
// copy of a stored record takes from it); FOLLOWS (each its FIELD and the LEADERS whose change changes
// it). Slots other than names (DEFAULT, CODE, TYPES, DIR) hold PHP literals as they stand.
std::string GetRequestData(const MyDB&, MyTable& table, bool update, const std::string& defaultFileUploadLimit) {
    TemplateValues values{{"TABLE", ident(table.name)}, {"ON_INSERT", phpBool(!update)}};
    values.when("UPDATING", update).list("FILLED_BY_FILTERER").list("FIELDS");

    if (!update)
        for (const MyField& f : table.Fields)
            if (filledByFilterer(f)) {
                // a copy keeps its source's parent, unless the field takes an automatic value
                bool raw = false;
                TemplateValues filled{{"FIELD", ident(f.name)}};
                values.add("FILLED_BY_FILTERER", std::move(filled.when("KEPT_BY_COPY", !takesAutomaticValue(f, false, raw))));
            }

    std::string alwaysWritten, copied;
    values.list("FOLLOWS");
    for (const MyField& f : table.Fields)
        if (std::optional<TemplateValues> entry = dataEntry(f, update, defaultFileUploadLimit)) {
            // the server's own values are written at every save; an auto-fill field changes with its lookup
            bool raw = false;
            if (update && hiddenOrReadOnly(f) && takesAutomaticValue(f, update, raw))
                alwaysWritten += (alwaysWritten.empty() ? "" : ", ") + phpSingleQuoted(f.name);
            // a copy of a stored record takes its values, but for the key, unique fields, files and
            // the server's own values, which a new record gets as always
            const std::string main = mainLookupFieldNameOf(f);
            const bool ownValue = hiddenOrReadOnly(f) ? main.empty() : !fieldKind(f).copiedWithRecord(f);
            if (!update && !ownValue && !f.pPrimaryKey && !f.pAutoIncrement && !f.pUnique)
                copied += (copied.empty() ? "" : ", ") + phpSingleQuoted(f.name);
            if (!main.empty())
                values.add("FOLLOWS", {{"FIELD", ident(f.name)}, {"LEADERS", phpSingleQuoted(main)}});
            values.add("FIELDS", std::move(*entry));
        }
    values.set("ALWAYS_WRITTEN", alwaysWritten);
    values.set("COPIED", copied);


    // the page chooses again in a filtered lookup whose filterer changed: it is written with it
    for (const MyField& f : table.Fields) {
        if (f.ParentTable.empty() || f.AutoFill) continue;
        std::string leaders;
        for (const FiltererLink& link : filtererLinks(projectOf(&table), table, f))
            leaders += (leaders.empty() ? "" : ", ") + phpSingleQuoted(link.filterer->name);
        if (!leaders.empty()) values.add("FOLLOWS", {{"FIELD", ident(f.name)}, {"LEADERS", leaders}});
    }

    return fillTemplate(fixedText(RecordsText("request-data"), TextForm::PhpBody), values);
}

}  // namespace dravona
