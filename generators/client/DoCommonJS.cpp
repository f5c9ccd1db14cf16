/*
 * Builds common.js as one string and saves it. After the Dravona object, the version and the
 * constants come the early pieces, one validation function per table, the fixed library files and
 * the later pieces. Each validation function is put together from the table's fields: the required
 * ones, the checks of the kinds present and the rules for typed values. An exception from any of
 * these steps leaves DoCommonJS before the save, so no partial text is written.
 */
#include "generators/client/DoCommonJS.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/kinds/FieldKind.h"
#include "model/ModelText.h"
#include "model/MyDB.h"
#include "generators/TextSlots.h"
#include "generators/ValueRules.h"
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

// The table name goes unescaped in front of _validateData, so only ASCII letters, digits, _ and $
// may pass, with no digit first: orders2 is accepted, 2orders and order-items are not. Accented
// letters in UTF-8 fail too, as their bytes lie outside the ranges.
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

// A primary key that the user must supply counts as required even when the field is not marked so;
// an auto-increment key counts only when is_required says so.
bool isRequired(const MyField& f) { return f.is_required(false) || (f.pPrimaryKey && !f.pAutoIncrement); }

// The word ends up between single quotes without escaping, so a kind's requiredCheck must return
// neither a quote nor a backslash.
std::string requiredType(const MyField& f) { return std::string(fieldKind(f).requiredCheck(f)); }

}  // namespace

std::string jsNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return modeltext::formatDouble(value);
}

namespace {

std::string validationTextWith(const MyTable& table, const std::string& formChecks) {
    if (!isScriptIdentifier(table.name))
        throw std::invalid_argument("The table name \"" + table.name + "\" cannot name a script function.");

    std::vector<const MyField*> required, ranges;
    std::vector<const FieldKind*> kinds;
    for (const MyField& f : table.Fields) {
        if (isRequired(f)) required.push_back(&f);
        const FieldKind* kind = &fieldKind(f);
        // Kinds are compared by address and kept in the order of their first field: fields of
        // kinds A, B, A give two entries, so clientTableCheck, which covers the whole table, runs
        // once per kind.
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
        // every value that the form sends and its column would not hold as typed
        if (!f.pHideInDetailView && !f.pReadOnly && fieldKind(f).checksTypedValue() && !f.pAutoIncrement && !jsValueRule(f).empty()) ranges.push_back(&f);
    }

    std::string requiredBlock;
    if (!required.empty()) {
        std::string fields;
        for (const MyField* f : required)
            fields += "\t\t['" + requiredType(*f) + "', " + jsString(f->name) + ", " + jsString(f->Caption) + "],\n";
        requiredBlock = fillSlots(fixedText(ValidationText("required.js")), {{"FIELDS", fields}});
    }

    // the checks of a kind over the table's fields of that kind
    std::string kindChecks;
    for (const FieldKind* kind : kinds) kindChecks += kind->clientTableCheck(table);

    // One rule per field feeds both the check inside the function and the valueRules table after
    // it, so the two agree. A table without such fields gets no valueRules at all.
    std::string rangeBlock, rules;
    for (const MyField* f : ranges) {
        rangeBlock += fillSlots(fixedText(ValidationText("range.js")), {{"FIELD", jsString(f->name)}, {"RULE", jsValueRule(*f)}});
        rules += "\t" + jsString(f->name) + ": " + jsValueRule(*f) + ",\n";
    }

    std::string text = fillSlots(fixedText(ValidationText("function.js")), {{"TABLE", table.name},
                                                                             {"REQUIRED", requiredBlock},
                                                                             {"KIND_CHECKS", kindChecks},
                                                                             {"RANGES", rangeBlock},
                                                                             {"KIND_FORM_CHECKS", formChecks}});
    // the rules of the typed values, by field: the form marks a stored value that breaks one
    if (!rules.empty()) text += table.name + "_validateData.valueRules = {\n" + rules + "};\n";
    return text;
}

// What the kinds of the project's fields check on the whole form: the same for every table.
std::string formChecksOf(const MyDB& project) { return sharedPieces(project, FieldKind::SharedPlace::ClientFormChecks); }

}  // namespace

// A table that belongs to no project gets its function without the form-wide checks.
std::string tableValidationText(const MyTable& table) {
    return validationTextWith(table, table.Project ? formChecksOf(*table.Project) : "");
}

std::string commonJsText(const MyDB& project, const std::string& version,
                         const std::vector<ClientPiece>& earlyPieces, const std::vector<ClientPiece>& laterPieces) {
    std::string text;
    auto appendPieces = [&text, &project](const std::vector<ClientPiece>& pieces) {
        for (const ClientPiece& p : pieces) {
            if (p.text) text += p.text();
            else if (p.projectText) text += p.projectText(project);
        }
    };

    text += "var Dravona = Dravona || {};\n\n";
    // The version is written without quotes, so it must be a valid script value such as 24.5.
    text += "Dravona.version = " + version + ";\n\n";
    text += "/* global constants */\n";
    text += "const NO_GEOLOCATION_THOUGH_REQUIRED = -1;\n";
    text += "const NO_GEOLOCATION = 0;\n";
    text += "const GEOLOCATION_POPULATED = 1;\n\n";

    appendPieces(earlyPieces);

    // Depends on the project alone, so it is built once rather than for each table.
    const std::string formChecks = formChecksOf(project);
    for (const MyTable& t : project.Tables) text += validationTextWith(t, formChecks);

    text += "\n";
    for (const ClientLibraryText& file : kLibraryFiles) text += fixedText(file);

    appendPieces(laterPieces);
    return text;
}

std::string commonJsText(const MyDB& project) {
    // the version as a script number: major.minor, plain decimals without leading zeros
    std::string version = designerVersion();
    const size_t dot = version.find('.');
    // Drops leading zeros but keeps the last character: "05" gives "5" and "00" gives "0", while
    // an empty part stays empty. Version "24.05" thus becomes 24.5; one without a point skips this
    // step and is used unchanged.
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
