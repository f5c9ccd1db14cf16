#include "generators/records/RequestData.h"

#include <stdexcept>

#include "base/Escape.h"
#include "generators/TextSlots.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

namespace dravona {

namespace records {

const std::string& ident(const std::string& name) {
    bool ok = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!ok) throw std::invalid_argument("\"" + name + "\" is no table or field name");
    return name;
}

bool defaultHasCode(const MyField& field, const std::string& opening) {
    std::size_t at = field.pDefault.find(opening);
    return at != std::string::npos && field.pDefault.find("%%>", at + opening.size()) != std::string::npos;
}

bool takesAutomaticValue(const MyField& f, bool update, bool& raw) {
    if (!(f.pHideInDetailView || f.pReadOnly) || !defaultHasCode(f, update ? "<%%edit" : "<%%creat")) return false;
    const std::string stamp = update ? "<%%editingTimestamp%%>" : "<%%creationTimestamp%%>";
    raw = f.pDataType < dtChar && !(f.pDataType >= dtInt && f.pDataType <= dtDecimal && f.pDefault == stamp);
    return true;
}

std::string phpBool(bool value) { return value ? "true" : "false"; }

bool hasThumbnails(const MyField& field) { return field.pTableImage || field.pDetailImage; }

}  // namespace records

using namespace records;

namespace {

using RecordsText = TextName<"generators/records/text/", ".php">;

// The piece `name` with its slots filled: whole lines, each ending in a line feed.
std::string piece(RecordsText name, std::initializer_list<Slot> slots) {
    return filledLines(name, slots, TextForm::PhpBody);
}

// A piece that stands inside a line: as piece(), without the last line end.
std::string inlinePiece(RecordsText name, std::initializer_list<Slot> slots) {
    return filledInline(name, slots, TextForm::PhpBody);
}

bool hiddenOrReadOnly(const MyField& f) { return f.pHideInDetailView || f.pReadOnly; }

// Lookup fields that a filterer passed with the request fills in on insert.
bool filledByFilterer(const MyField& f) { return !f.ParentTable.empty() && !f.AutoFill && hiddenOrReadOnly(f); }

std::string trimmed(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

long long uploadLimit(const MyField& f, const std::string& defaultFileUploadLimit) {
    if (f.pMaxUploadSize > 0) return f.pMaxUploadSize;
    auto kb = modeltext::parseNumber(defaultFileUploadLimit);
    long long limit = kb ? static_cast<long long>(*kb) : 100;
    return (limit < 0 ? 0 : limit) * 1024;
}

// The submitted value of `f`: through its main lookup field, its own lookup or a plain read, with
// `def` (a PHP literal) when the request lacks it.
std::string valueRead(const MyField& f, const std::string& def) {
    std::string main = mainLookupFieldNameOf(f);
    if (!main.empty()) return inlinePiece("request/read-main", {{"MAIN", phpSingleQuoted(ident(main))}});
    if (!f.ParentTable.empty()) return inlinePiece("request/read-lookup", {{"FIELD", phpSingleQuoted(f.name)}, {"DEFAULT", def}});
    return inlinePiece("request/read-value", {{"FIELD", phpSingleQuoted(f.name)}, {"DEFAULT", def}});
}

std::string uploadEntry(const MyTable& t, const MyField& f, bool update, const std::string& defaultFileUploadLimit) {
    const std::string tn = phpSingleQuoted(t.name), fn = phpSingleQuoted(f.name);
    const std::string dir = phpSingleQuoted(f.pUploadDirectory);
    const std::string thumbs = phpBool(hasThumbnails(f));
    auto thumbnail = [&](bool wanted, const char* view) {
        return wanted ? piece("request/upload-thumbnail", {{"TABLE", tn}, {"FIELD", fn}, {"VIEW", view}}) : std::string();
    };

    std::string failure;
    if (update) {
        const std::string remove =
            f.pDeleteFiles ? piece("request/upload-remove-release", {{"FIELD", fn}, {"TABLE", tn}, {"DIR", dir}, {"THUMBNAILS", thumbs}})
                           : piece("request/upload-remove-keep", {});
        failure = piece("request/upload-update-failure",
                        {{"REMOVE_ON_SUCCESS", f.pDeleteFiles ? piece("request/upload-remove-on-success", {}) : std::string()},
                         {"REMOVE_ON_REQUEST", phpBool(!f.is_required(false))},
                         {"REMOVE", remove},
                         {"TABLE", tn},
                         {"FIELD", fn}});
    } else {
        failure = piece("request/upload-insert-failure", {{"TABLE", tn}, {"FIELD", fn}, {"DIR", dir}, {"THUMBNAILS", thumbs}});
    }

    // the stored name must fit the column
    const bool limitedName = f.pDataType == dtChar || f.pDataType == dtVarChar;
    return piece("request/upload",
                 {{"FIELD", fn},
                  {"MAX_SIZE", std::to_string(uploadLimit(f, defaultFileUploadLimit))},
                  {"TYPES", phpSingleQuoted(f.pUploadFileTypes)},
                  {"NO_RENAME", phpBool(f.pNoFileRename)},
                  {"DIR", dir},
                  {"MAX_LENGTH", limitedName ? piece("request/upload-max-length", {{"LENGTH", std::to_string(f.pLength)}}) : ""},
                  {"RECORD_ID", update ? piece("request/upload-record-id", {}) : ""},
                  {"THUMBNAIL_TV", thumbnail(f.pTableImage && !f.thumbTVFullsize, "tv")},
                  {"THUMBNAIL_DV", thumbnail(f.pDetailImage && !f.thumbDVFullsize, "dv")},
                  {"FAILURE", failure}});
}

// The entry of `f` in `$data`, or "" when the field is not written in this mode.
std::string dataEntry(const MyDB& project, const MyTable& t, const MyField& f, bool update,
                      const std::string& defaultFileUploadLimit) {
    const std::string fn = phpSingleQuoted(ident(f.name));
    const std::string def = phpSingleQuoted(update ? std::string() : f.pDefault);
    const std::string main = mainLookupFieldNameOf(f);
    auto entry = [&](const std::string& value) { return piece("request/entry", {{"FIELD", fn}, {"VALUE", value}}); };
    auto read = [&] { return valueRead(f, def); };

    if (hiddenOrReadOnly(f)) {
        bool raw = false;
        if (takesAutomaticValue(f, update, raw)) {
            const std::initializer_list<Slot> slots = {{"CODE", phpSingleQuoted(f.pDefault)}, {"ON_INSERT", phpBool(!update)}};
            return entry(raw ? inlinePiece("request/automatic-value-raw", slots) : inlinePiece("request/automatic-value", slots));
        }
        if (!main.empty()) return entry(inlinePiece("request/read-main", {{"MAIN", phpSingleQuoted(ident(main))}}));
        if (!update && f.pDataType == dtDate && !trimmed(f.pDefault).empty() && !defaultHasCode(f, "<%%"))
            return entry(inlinePiece("request/date-default", {{"DEFAULT", phpSingleQuoted(f.pDefault)}}));
        return {};
    }

    if (f.pDataType >= dtTinyBlob && f.CSValueListType == 3)
        return entry(inlinePiece("request/multiple-choice", {{"FIELD", fn}, {"DEFAULT", def}}));
    // a time of day as typed, or refused: never one that the typed text does not say
    if (f.pDataType == dtTime && f.ParentTable.empty() && f.CSValueList.empty())
        return entry(inlinePiece("request/time24",
                                 {{"FIELD", fn}, {"DEFAULT", def}, {"TWELVE_HOURS", project.TimeFormat == 12 ? "true" : "false"}}));
    // A date's default is a date or a number of days from today ("1" is today): it is turned into a
    // date as the form of a new record shows it, and applies only when the request lacks the field.
    const bool dateDefault = !update && !trimmed(f.pDefault).empty();
    if (f.pDataType == dtDateTime) {
        if (!main.empty() || !f.ParentTable.empty()) return entry(inlinePiece("request/lookup-datetime", {{"READ", read()}}));
        const std::string given = dateDefault ? inlinePiece("request/datetime-default", {{"DEFAULT", def}}) : def;
        return entry(inlinePiece("request/datetime", {{"FIELD", fn}, {"DEFAULT", given}}));
    }
    if (f.pDataType == dtDate) {
        const std::string given = dateDefault ? inlinePiece("request/date-value-default", {{"DEFAULT", def}}) : def;
        return entry(inlinePiece("request/date", {{"FIELD", fn}, {"DEFAULT", given}}));
    }
    if (f.pAllowImageUpload) return uploadEntry(t, f, update, defaultFileUploadLimit);
    // A check box's default is only the first state of the form: a box the form leaves out is unticked.
    if (f.pCheckBox) return entry(inlinePiece("request/checkbox", {{"FIELD", fn}}));
    if (f.pAutoIncrement || f.pDetailImage) return {};
    // a text area sends its text as typed (its form shows the stored text, not HTML)
    return entry(read());
}

std::string requiredCheck(const MyField& f) {
    return piece("request/required-check",
                 {{"FIELD", phpSingleQuoted(f.name)}, {"CAPTION", phpSingleQuoted(htmlTextWithReferences(f.Caption))}});
}

// The lines that take a lookup's value from the filterer passed with the request: into the
// request itself (before `$data` is read) or into `$data`.
std::string fillererBlock(const MyField& f, bool intoData) {
    const std::initializer_list<Slot> slots = {{"NAME", f.name},
                                               {"FILTERER", phpSingleQuoted("filterer_" + ident(f.name))},
                                               {"FIELD", phpSingleQuoted(f.name)}};
    return intoData ? piece("request/filterer-data", slots) : piece("request/filterer-request", slots);
}

}  // namespace

std::string GetRequestData(const MyDB& project, MyTable& table, bool update, const std::string& defaultFileUploadLimit) {
    std::string before, after;
    if (!update)
        for (const MyField& f : table.Fields)
            if (filledByFilterer(f)) {
                before += fillererBlock(f, false);
                after += fillererBlock(f, true);
            }

    std::string entries;
    std::vector<const MyField*> written;
    for (const MyField& f : table.Fields) {
        std::string e = dataEntry(project, table, f, update, defaultFileUploadLimit);
        if (!e.empty()) written.push_back(&f);
        entries += e;
    }

    std::string checks;
    if (update) {
        for (const MyField* f : written) {
            if (f->embed == "googlemap_auto_pinpoint_on_insert" || f->pAutoIncrement) continue;
            if (f->is_required(false) || f->pPrimaryKey) checks += requiredCheck(*f);
        }
        if (!checks.empty()) checks += "\n";
    }

    return piece("request/data",
                 {{"FILTERERS_BEFORE", before},
                  {"ENTRIES", entries},
                  {"FILTERERS_AFTER", after},
                  {"INPUT_CHECKS", piece("input-checks", {{"TABLE", ident(table.name)}, {"RECORD", update ? "$selected_id" : "null"}})},
                  {"REQUIRED_CHECKS", checks}});
}

}  // namespace dravona
