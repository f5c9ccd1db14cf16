#include "generators/client/DoCommonJS.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "model/ModelText.h"
#include "model/MyDB.h"
#include "generators/TextSlots.h"
#include "project/ErrorReport.h"
#include "project/Version.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

// The fixed client library, in its order in the file.
constexpr ClientLibraryText kLibraryFiles[] = {
    "requests-and-passwords.js",
    "modal-and-batch.js",
    "owner-and-page.js",
    "tv-scroll.js",
};

bool isScriptIdentifier(const std::string& name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

bool isRequired(const MyField& f) { return f.is_required(false) || (f.pPrimaryKey && !f.pAutoIncrement); }
bool isUpload(const MyField& f) { return f.pAllowImageUpload && !f.pReadOnly && !f.pHideInDetailView; }

std::string requiredType(const MyField& f) {
    if (f.pHTMLarea) return "html";
    if (f.pDataType == dtDate) return "date";
    if (f.pDataType == dtDateTime) return "datetime";
    if (f.pAllowImageUpload &&
        (f.thumbDVFullsize || f.thumbDVZoom || (f.thumbDVHeight > 0 && f.thumbDVWidth > 0)))
        return "image";
    if (f.pAllowImageUpload) return "file";
    if (f.pCheckBox) return "checkbox";
    if (!f.CSValueList.empty() && f.CSValueListType == 2) return "radio";
    if (!f.CSValueList.empty()) return "list";
    if (!f.ParentTable.empty() && f.lookupRadio && !f.AutoFill) return "radio";
    if (!f.ParentTable.empty() && !f.AutoFill) return "lookup";
    return "text";
}


}  // namespace

std::string jsNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return modeltext::formatDouble(value);
}

std::string tableValidationText(const MyTable& table) {
    if (!isScriptIdentifier(table.name))
        throw std::invalid_argument("The table name \"" + table.name + "\" cannot name a script function.");

    std::vector<const MyField*> required, uploads, ranges;
    for (const MyField& f : table.Fields) {
        if (isRequired(f)) required.push_back(&f);
        if (isUpload(f)) uploads.push_back(&f);
        if (f.canHaveMinMaxValues() && f.pDataType >= dtTinyInt) ranges.push_back(&f);
    }

    std::string s;
    s += "function " + table.name + "_validateData(insertMode) {\n";
    s += "\t$j('.has-error').removeClass('has-error');\n";
    s += "\t$j('.help-block.error').remove();\n";
    s += "\tvar errors = false;\n";
    s += "\n";

    if (!required.empty()) {
        s += "\t// check all required fields have values\n";
        s += "\tconst reqFields = [\n";
        s += "\t\t// [field-type, field-name, field-caption], ...\n";
        for (const MyField* f : required)
            s += "\t\t['" + requiredType(*f) + "', " + jsString(f->name) + ", " + jsString(f->Caption) + "],\n";
        s += "\t];\n\n";
        s += "\treqFields.map(function(rf) {\n";
        s += "\t\t// avoid displaying more error messages and overwhelming users\n";
        s += "\t\tif(rf.length != 3 || errors) return;\n\n";
        s += "\t\tif(!Dravona.Validation.fieldRequired(rf[0], rf[1], rf[2], insertMode)) errors = true;\n";
        s += "\t});\n\n";
        s += "\tif(errors) return false;\n";
        s += "\n";
    }

    if (uploads.size() >= 4) {
        s += "\t// check file uploads (file type and size)\n";
        s += "\t[\n";
        s += "\t\t// [field-name, file-types, max-size]\n";
        for (const MyField* f : uploads)
            s += "\t\t[" + jsString(f->name) + ", " + jsString(f->pUploadFileTypes) + ", " +
                 std::to_string(f->pMaxUploadSize) + "],\n";
        s += "\t\t[]\n";
        s += "\t].map(function(uf) {\n";
        s += "\t\tif(uf.length != 3 || errors) return;\n";
        s += "\t\tif(!$j('#' + uf[0]).val()) return; // no file selected, so don't continue checking\n\n";
        s += "\t\tif(Dravona.checkFileUpload(uf[0], uf[1], uf[2])) return;\n\n";
        s += "\t\t// on file error ...\n";
        s += "\t\tDravona.scrollTo(uf[0]);\n";
        s += "\t\terrors = true;\n";
        s += "\t});\n";
        s += "\n";
    } else if (!uploads.empty()) {
        s += "\t// check file uploads (file type and size)\n";
        for (const MyField* f : uploads) {
            s += "\tif($j('#' + " + jsString(f->name) + ").val() && !Dravona.checkFileUpload(" + jsString(f->name) +
                 ", " + jsString(f->pUploadFileTypes) + ", " + std::to_string(f->pMaxUploadSize) + ")) {\n";
            s += "\t\tDravona.scrollTo(" + jsString(f->name) + ");\n";
            s += "\t\treturn false;\n";
            s += "\t}\n";
        }
        s += "\n";
    }

    for (const MyField* f : ranges) {
        std::string check = "integer", a = jsNumber(f->minValue), b = jsNumber(f->maxValue);
        if (f->pDataType == dtDecimal) {
            check = "decimal";
            a = std::to_string(f->pLength);
            b = std::to_string(f->pPrecision);
        } else if (f->pDataType == dtFloat || f->pDataType == dtDouble) {
            check = "float";
        }
        s += "\tif(!Dravona.Validation." + check + "(" + jsString(f->name) + ", " + a + ", " + b +
             ")) errors = true;\n";
        s += "\n";
    }

    s += "\treturn !errors;\n";
    s += "}\n";
    return s;
}

std::string commonJsText(const MyDB& project, const std::string& version,
                         const std::vector<ClientPiece>& earlyPieces, const std::vector<ClientPiece>& laterPieces) {
    std::string text;
    auto appendPieces = [&text](const std::vector<ClientPiece>& pieces) {
        for (const ClientPiece& p : pieces)
            if (p.text) text += p.text();
    };

    text += "var Dravona = Dravona || {};\n\n";
    text += "Dravona.version = " + version + ";\n\n";
    text += "/* global constants */\n";
    text += "const NO_GEOLOCATION_THOUGH_REQUIRED = -1;\n";
    text += "const NO_GEOLOCATION = 0;\n";
    text += "const GEOLOCATION_POPULATED = 1;\n\n";

    appendPieces(earlyPieces);

    for (const MyTable& t : project.Tables) text += tableValidationText(t);

    text += "\n";
    for (const ClientLibraryText& file : kLibraryFiles) text += fixedText(file);

    appendPieces(laterPieces);
    return text;
}

std::string commonJsText(const MyDB& project) {
    // the version as a script number: major.minor, plain decimals without leading zeros
    std::string version = designerVersion();
    const size_t dot = version.find('.');
    auto plain = [](const std::string& n) {
        size_t i = 0;
        while (i + 1 < n.size() && n[i] == '0') ++i;
        return n.substr(i);
    };
    if (dot != std::string::npos) version = plain(version.substr(0, dot)) + "." + plain(version.substr(dot + 1));
    return commonJsText(project, version, commonJsEarlyPieces(), commonJsLaterPieces());
}

void DoCommonJS(RunContext& ctx) {
    ctx.announce("common.js");
    ctx.save("common.js", commonJsText(ctx.project));
}

}  // namespace dravona
