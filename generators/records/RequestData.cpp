#include "generators/records/RequestData.h"

#include <stdexcept>

#include "base/Escape.h"
#include "generators/TextSlots.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"
#include "project/EventPump.h"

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

// `call` of the submitted value of `f`, through its main lookup field, its own lookup or a plain read.
std::string valueRead(const MyField& f, const std::string& def) {
    std::string main = mainLookupFieldNameOf(f);
    if (!main.empty()) return "Request::lookup(" + phpSingleQuoted(ident(main)) + ")";
    if (!f.ParentTable.empty()) return "Request::lookup(" + phpSingleQuoted(f.name) + ", " + def + ")";
    return "Request::val(" + phpSingleQuoted(f.name) + ", " + def + ")";
}

std::string uploadEntry(const MyTable& t, const MyField& f, bool update, const std::string& defaultFileUploadLimit) {
    const std::string tn = phpSingleQuoted(t.name), fn = phpSingleQuoted(f.name);
    const std::string dir = phpSingleQuoted(f.pUploadDirectory);
    const std::string thumbs = phpBool(hasThumbnails(f));
    std::string s;
    auto line = [&](int tabs, const std::string& l) { s += std::string(tabs, '\t') + l + "\n"; };

    line(2, fn + " => Request::fileUpload(" + fn + ", [");
    line(3, "'maxSize' => " + std::to_string(uploadLimit(f, defaultFileUploadLimit)) + ",");
    line(3, "'types' => " + phpSingleQuoted(f.pUploadFileTypes) + ",");
    line(3, std::string("'noRename' => ") + phpBool(f.pNoFileRename) + ",");
    line(3, "'dir' => " + dir + ",");
    // the stored name must fit the column
    if (f.pDataType == dtChar || f.pDataType == dtVarChar) line(3, "'maxLength' => " + std::to_string(f.pLength) + ",");
    if (update) line(3, "'id' => $selected_id,");
    line(3, "'success' => function($name, $selected_id) {");
    if (f.pTableImage && !f.thumbTVFullsize)
        line(4, "Thumbnail::create($name, getThumbnailSpecs(" + tn + ", " + fn + ", 'tv'));");
    if (f.pDetailImage && !f.thumbDVFullsize)
        line(4, "Thumbnail::create($name, getThumbnailSpecs(" + tn + ", " + fn + ", 'dv'));");
    line(3, "},");
    if (update) {
        const bool required = f.is_required(false);
        if (f.pDeleteFiles) line(3, "'removeOnSuccess' => true,");
        line(3, std::string("'removeOnRequest' => ") + phpBool(!required) + ",");
        if (f.pDeleteFiles) {
            line(3, "'remove' => function($selected_id) use (&$files_to_release) {");
            line(4, "// the old file goes once the record no longer names it");
            line(4, "$files_to_release[] = ['field' => " + fn + ", 'name' => existing_value(" + tn + ", " + fn +
                        ", $selected_id), 'dir' => " + dir + ", 'thumbnails' => " + thumbs + "];");
        } else {
            line(3, "'remove' => function($selected_id) {");
            line(4, "// do nothing: preserve removed files on server.");
        }
        line(3, "},");
        line(3, "'failure' => function($selected_id, $fileRemoved) {");
        line(4, "if($fileRemoved) return '';");
        line(4, "return existing_value(" + tn + ", " + fn + ", $selected_id);");
        line(3, "},");
    } else {
        line(3, "'failure' => function($selected_id, $fileRemoved) use ($copy_source_id) {");
        line(4, "if(!strlen($copy_source_id)) return '';");
        s += "\n";
        line(4, "/* a record saved as a copy of another one takes its own copy of that record's file */");
        line(4, "return UploadedFile::copy(existing_value(" + tn + ", " + fn + ", $copy_source_id), " + dir + ", " +
                    thumbs + ");");
        line(3, "},");
    }
    line(2, "]),");
    return s;
}

// The entry of `f` in `$data`, or "" when the field is not written in this mode.
std::string dataEntry(const MyDB& project, const MyTable& t, const MyField& f, bool update,
                      const std::string& defaultFileUploadLimit) {
    const std::string fn = phpSingleQuoted(ident(f.name));
    const std::string def = update ? "''" : phpSingleQuoted(f.pDefault);
    const std::string main = mainLookupFieldNameOf(f);
    auto entry = [&](const std::string& value) { return "\t\t" + fn + " => " + value + ",\n"; };

    if (hiddenOrReadOnly(f)) {
        bool raw = false;
        if (takesAutomaticValue(f, update, raw))
            return entry("parseCode(" + phpSingleQuoted(f.pDefault) + ", " + phpBool(!update) + (raw ? ", true" : "") + ")");
        if (!main.empty()) return entry("Request::lookup(" + phpSingleQuoted(ident(main)) + ")");
        if (!update && f.pDataType == dtDate && !trimmed(f.pDefault).empty() && !defaultHasCode(f, "<%%"))
            return entry("parseMySQLDate('', " + phpSingleQuoted(f.pDefault) + ")");
        return {};
    }

    if (f.pDataType >= dtTinyBlob && f.CSValueListType == 3)
        return entry("Request::multipleChoice(" + fn + ", " + def + ")");
    if (f.pDataType == dtTime && project.TimeFormat == 12) return entry("time24(" + valueRead(f, def) + ")");
    // A date's default is a date or a number of days from today ("1" is today): it is turned into a
    // date as the form of a new record shows it, and applies only when the request lacks the field.
    const bool dateDefault = !update && !trimmed(f.pDefault).empty();
    if (f.pDataType == dtDateTime) {
        if (!main.empty() || !f.ParentTable.empty()) return entry("mysql_datetime(" + valueRead(f, def) + ")");
        return entry("Request::datetime(" + fn + ", " + (dateDefault ? "parseMySQLDateTime('', " + def + ")" : def) + ")");
    }
    if (f.pDataType == dtDate)
        return entry("Request::dateComponents(" + fn + ", " + (dateDefault ? "parseMySQLDate(" + def + ", " + def + ")" : def) + ")");
    if (f.pAllowImageUpload) return uploadEntry(t, f, update, defaultFileUploadLimit);
    // A check box's default is only the first state of the form: a box the form leaves out is unticked.
    if (f.pCheckBox) return entry("Request::checkBox(" + fn + ", '')");
    if (f.pAutoIncrement || f.pDetailImage) return {};
    if (f.pTextarea) return entry("br2nl(" + valueRead(f, def) + ")");
    return entry(valueRead(f, def));
}

std::string requiredCheck(const MyField& f) {
    const std::string fn = phpSingleQuoted(f.name);
    std::string caption = phpSingleQuoted(htmlTextWithReferences(f.Caption));
    return "\tif($data[" + fn + "] === '') {\n"
           "\t\tUploadedFile::discardWritten();\n"
           "\t\techo StyleSheet() . \"\\n\\n<div class=\\\"alert alert-danger\\\">{$Translation['error:']} '\" . " +
           caption + " . \"': {$Translation['field not null']}<br><br>\";\n"
           "\t\techo '<a href=\"\" onclick=\"history.go(-1); return false;\">' . $Translation['< back'] . '</a></div>';\n"
           "\t\texit;\n"
           "\t}\n";
}

std::string fillererBlock(const MyField& f, const std::string& target) {
    const std::string filterer = phpSingleQuoted("filterer_" + ident(f.name));
    return "\t// automatic " + f.name + " if passed as filterer\n"
           "\tif(Request::val(" + filterer + ")) {\n"
           "\t\t" + target + "[" + phpSingleQuoted(f.name) + "] = Request::val(" + filterer + ");\n"
           "\t}\n";
}

}  // namespace

std::string GetRequestData(const MyDB& project, MyTable& table, bool update, const std::string& defaultFileUploadLimit) {
    std::string s;
    if (!update)
        for (const MyField& f : table.Fields)
            if (filledByFilterer(f)) s += fillererBlock(f, "$_REQUEST") + "\n";

    s += "\t$data = [\n";
    std::vector<const MyField*> written;
    for (const MyField& f : table.Fields) {
        pumpEvents();
        std::string e = dataEntry(project, table, f, update, defaultFileUploadLimit);
        if (!e.empty()) written.push_back(&f);
        s += e;
    }
    s += "\t];\n";

    if (!update)
        for (const MyField& f : table.Fields)
            if (filledByFilterer(f)) s += "\n" + fillererBlock(f, "$data");

    s += "\n" + fillSlots(fixedText(RecordsText("input-checks"), TextForm::PhpBody),
                          {{"TABLE", ident(table.name)}, {"RECORD", update ? "$selected_id" : "null"}});

    if (update) {
        std::string checks;
        for (const MyField* f : written) {
            pumpEvents();
            if (f->embed == "googlemap_auto_pinpoint_on_insert" || f->pAutoIncrement) continue;
            if (f->is_required(false) || f->pPrimaryKey) checks += requiredCheck(*f);
        }
        if (!checks.empty()) s += checks + "\n";
    }
    return s;
}

}  // namespace dravona
