#include "generation/ProjectCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "generation/GenerationLog.h"
#include "generation/KindRules.h"
#include "model/DefaultValues.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/ModelText.h"
#include "model/MyDB.h"
#include "model/PageEncoding.h"
#include "model/ValueRuleCheck.h"
#include "project/FileWriter.h"
#include "project/OutputFolders.h"
#include "project/RefusedUploadTypes.h"
#include "generation/RunContext.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {

const std::string CRLF = "\r\n";

struct Checker {
    GenerationLog& log;
    bool hasErrors = false;

    void error(const std::string& text) {
        log.add(text, logErrorColor);
        hasErrors = true;
    }
    void error(std::initializer_list<std::string> texts) {
        for (const std::string& t : texts) log.add(t, logErrorColor);
        hasErrors = true;
    }
    void error(const std::vector<std::string>& texts) {
        for (const std::string& t : texts) log.add(t, logErrorColor);
        hasErrors = true;
    }
    void warning(std::initializer_list<std::string> texts) {
        for (const std::string& t : texts) log.add(t, logWarningColor);
    }
};

bool isTextType(int t) { return t == 14 || t == 15; }

bool holdsTemplatePlaceholder(const std::string& s) {
    size_t open = s.find("<%%");
    return open != std::string::npos && s.find("%%>", open + 3) != std::string::npos;
}

// Names that MySQL takes for one and the same: table names on a server that ignores their case,
// and column names always.
std::string sameNameKey(const std::string& name) { return asciiLower(name); }

std::string formatDoubleText(double v) { return modeltext::formatDouble(v); }
std::optional<double> parseNumberText(const std::string& t) { return modeltext::parseNumber(t); }

std::string lookupKind(const MyField& f) { return f.AutoFill ? "auto-fill field" : "lookup field"; }

}  // namespace

double leadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, digits = true;
    }
    if (!digits) return 0;
    return std::strtod(text.substr(start, i - start).c_str(), nullptr);
}

int toInt16Rounded(double value) {
    double r = std::nearbyint(value);  // the default rounding mode sends halves to the even neighbour
    if (r > 32767) return 32767;
    if (r < -32768) return -32768;
    return static_cast<int>(r);
}

// The checks, in the order their entries appear in the log: the project's, then for each table
// its own, each of its fields', and what the table's fields add up to.
namespace {

struct ProjectScope {
    const MyDB& project;
    const std::string& installationFolder;
    const DataFormats& formats;
};

struct FieldScope {
    const MyDB& project;
    const DataFormats& formats;
    const MyTable& table;
    const MyField& f;
    const std::string& T;   // the table's name
    std::string TF;          // table.field
    const MyTable* parent;   // the lookup's parent table, when it exists
    std::string P;           // its name ("" when it doesn't)
    const std::vector<std::string>& refusedUploadTypes;  // the file types the application never stores

    // The caption the lookup shows: its parent caption field, or its parent id field when it names
    // no caption field at all.
    const std::string& parentCaption() const {
        return f.ParentCaptionField.empty() && f.ParentCaptionField2.empty() ? f.ParentIDField : f.ParentCaptionField;
    }
};

// The first character of `text` that the application can't keep as it stands, with the encoding that
// lacks it; both empty when every character fits. The application writes the project's texts into its
// files in its own encoding, where a character the encoding lacks becomes a character reference, and
// a database of three-byte UTF-8 holds no character beyond the first 65536.
struct OutsideEncoding {
    std::string character, encoding;
};
// The same for a text that only the pages show, which the database never stores.
OutsideEncoding characterOutsidePages(const MyDB& project, const std::string& text) {
    OutsideEncoding out;
    out.encoding = project.CharEncoding.empty() ? "UTF-8" : pageCharEncoding(project);
    out.character = firstCharacterOutside(text, out.encoding);
    return out;
}
OutsideEncoding characterOutsideEncoding(const MyDB& project, const std::string& text) {
    OutsideEncoding out = characterOutsidePages(project, text);
    if (out.character.empty() && project.MySQLCharEncoding() == "utf8")
        for (size_t at = 0; at < text.size() && out.character.empty();) {
            const size_t start = at;
            if (decodeUtf8At(text, at) > 0xFFFF) {
                out.character = text.substr(start, at - start);
                out.encoding = "UTF-8 of three bytes a character";
            }
        }
    return out;
}

// A caption, a title or a group's name is shown as typed: the page escapes it where it draws it, so a
// character reference that stands for a character the encoding lacks is shown as it stands, "&#28450;"
// in the place of the character. An option is also a value that a record stores, which the
// application refuses when the database's character set lacks one of its characters.
void checkShownText(const MyDB& project, const std::string& what, const std::string& text, Checker& c) {
    const OutsideEncoding o = characterOutsidePages(project, text);
    if (o.character.empty()) return;
    size_t at = 0;
    c.error({"The " + what + " holds the character '" + o.character + "', which the application's encoding (" +
                 o.encoding + ") can't hold: its pages would show '&#" +
                 std::to_string(static_cast<unsigned long>(decodeUtf8At(o.character, at))) + ";' in its place.",
             "Please change the text, or choose an encoding that holds it."});
}
void checkOptionsText(const MyDB& project, const std::string& what, const std::string& text, Checker& c) {
    const OutsideEncoding o = characterOutsideEncoding(project, text);
    if (o.character.empty()) return;
    c.error({"The " + what + " holds the character '" + o.character + "', which the application's encoding (" +
                 o.encoding + ") can't hold: a record given that option could not be saved.",
             "Please change the text, or choose an encoding that holds it."});
}

using ProjectCheckFn = void (*)(const ProjectScope&, Checker&);
using TableCheckFn = void (*)(const MyDB&, const MyTable&, Checker&);
using FieldCheckFn = void (*)(const FieldScope&, Checker&);

const ProjectCheckFn projectChecks[] = {
    [](const ProjectScope& s, Checker& c) {
        if (NameCheck n = checkName(s.project.DBName, true); !n.ok) c.error("Error in database name: " + n.nameErrorText);
    },
    [](const ProjectScope& s, Checker& c) {
        if (s.project.Tables.Count() == 0) c.error("The database has no tables.");
    },
    [](const ProjectScope& s, Checker& c) {
        for (const MyTable& t : s.project.Tables)
            if (NameCheck n = checkName(t.name, false); !n.ok)
                c.error(t.name + ":" + CRLF + "Error in table name: " + n.nameErrorText);
    },
    [](const ProjectScope& s, Checker& c) {
        std::map<std::string, std::string> seen;
        for (const MyTable& t : s.project.Tables) {
            auto [first, added] = seen.emplace(sameNameKey(t.name), t.name);
            if (!added)
                c.error("The tables '" + first->second + "' and '" + t.name +
                        "' have the same name (table names are compared without regard to case). Please rename one of them.");
        }
    },
    [](const ProjectScope& s, Checker& c) {
        for (const std::string& group : s.project.table_group_names())
            checkShownText(s.project, "name of the table group '" + group + "'", group, c);
    },
    [](const ProjectScope& s, Checker& c) {
        if (!folderExists(s.installationFolder + "/files"))
            c.error("Couldn't find the folder '" + s.installationFolder + "/files'." + CRLF + "Please re-install Dravona.");
    },
};

// Before the table's fields.
const TableCheckFn tableChecks[] = {
    [](const MyDB&, const MyTable& t, Checker& c) {
        if (t.Fields.Count() == 0) c.error("Table '" + t.name + "' has no fields.");
    },
    [](const MyDB&, const MyTable& t, Checker& c) {
        std::map<std::string, std::string> seen;
        for (const MyField& f : t.Fields) {
            auto [first, added] = seen.emplace(sameNameKey(f.name), f.name);
            if (!added)
                c.error("The fields '" + t.name + "." + first->second + "' and '" + t.name + "." + f.name +
                        "' have the same name (field names are compared without regard to case). Please rename one of them.");
        }
    },
    // The table page sorts by the field at this position.
    [](const MyDB&, const MyTable& t, Checker& c) {
        if (t.defaultSortField < 0 || t.defaultSortField > t.Fields.Count())
            c.error("Table '" + t.name + "' is sorted by default by field number " + std::to_string(t.defaultSortField) +
                    ", but it has " + std::to_string(t.Fields.Count()) +
                    (t.Fields.Count() == 1 ? " field" : " fields") + ". Please choose one of its fields to sort by, or none.");
    },
    [](const MyDB& project, const MyTable& t, Checker& c) {
        checkShownText(project, "caption of the table '" + t.name + "'", t.Caption, c);
        checkShownText(project, "detail-view title of the table '" + t.name + "'", t.DetailViewLabel, c);
    },
};

const FieldCheckFn fieldChecks[] = {
    // The name.
    [](const FieldScope& s, Checker& c) {
        if (NameCheck n = checkName(s.f.name, false); !n.ok)
            c.error(s.TF + ":" + CRLF + "Error in field name: " + n.nameErrorText);
    },
    // A primary key.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (!f.pPrimaryKey) return;
        const std::string& TF = s.TF;
        if (!f.ParentTable.empty())
            c.error("Field '" + TF + "' cannot be a primary key and a foreign key at the same time.");
        if (!f.CSValueList.empty())
            c.error("Field '" + TF + "' cannot be a primary key and a value list at the same time.");
        if (f.pDataType >= 16)
            c.error("Field '" + TF + "' cannot be a primary key while having a BLOB or TEXT data type." + CRLF +
                    "Please either change its data type or specify another primary key field.");
        if (f.pReadOnly && !f.pAutoIncrement)
            c.error("Field '" + TF + "' is required (since it's a primary key) but is read-only." + CRLF +
                    "Please either make it editable, or check the 'Auto increment' option for it.");
        else if (f.pHideInDetailView && !f.pAutoIncrement)
            c.error("Field '" + TF + "' is required (since it's a primary key) but is hidden in detail view." + CRLF +
                    "Please either make it visible in detail view, or check the 'Auto increment' option for it.");
    },
    // A lookup: what it cannot be at once, its parent id field.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (f.ParentTable.empty()) return;
        const std::string& TF = s.TF;
        if (!f.CSValueList.empty()) c.error("Field '" + TF + "' cannot be a foreign key and a value list at the same time.");
        if (f.pUnique) c.error("Field '" + TF + "' cannot be a foreign key and a unique field at the same time.");
        if (f.pAutoIncrement) c.error("Field '" + TF + "' cannot be a foreign key and an auto-increment field at the same time.");
        if (f.ParentIDField.empty())
            c.error("Field '" + TF + "' has a parent table but no parent id field. You must specify a parent id field.");
    },
    // The parent table and the fields named in it must exist: the generated queries would join or
    // select them.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (f.ParentTable.empty()) return;
        if (!s.parent) {
            c.error("The " + lookupKind(f) + " '" + s.TF + "' refers to the table '" + f.ParentTable +
                    "', which doesn't exist. Please choose an existing parent table.");
            return;
        }
        const std::pair<const char*, const std::string*> named[] = {{"parent id field", &f.ParentIDField},
                                                                     {"parent caption field", &f.ParentCaptionField},
                                                                     {"second parent caption field", &f.ParentCaptionField2}};
        for (const auto& [role, fieldName] : named)
            if (!fieldName->empty() && !getFieldByName(s.project, s.P, *fieldName))
                c.error("The " + lookupKind(f) + " '" + s.TF + "' has the " + role + " '" + s.P + "." + *fieldName +
                        "', which doesn't exist. Please choose an existing field of '" + s.P + "'.");
    },
    // The parent id field's type (of the table of exactly that name).
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (f.ParentTable.empty()) return;
        for (const MyTable& t : s.project.Tables) {
            if (t.name != f.ParentTable) continue;
            for (const MyField& pf : t.Fields) {
                if (pf.name != f.ParentIDField) continue;
                if (pf.pDataType != f.pDataType)
                    c.error("The data type of the field '" + s.TF + "' doesn't match that of its parent ID field '" + s.P +
                            "." + pf.name + "'.");
                break;
            }
            break;
        }
    },
    // Circular lookups.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        const std::string& T = s.T;
        const std::string& P = s.P;
        if (f.ParentTable.empty() || f.ParentTable == T || !s.parent) return;
        for (const MyField& g : s.parent->Fields) {
            if (g.ParentTable != T) continue;
            c.error({"Lookup fields conflict (circular reference): Table '" + T + "' can't be both a parent and a child of table '" +
                         P + "':",
                     "Table '" + T + "' is set as a parent to table '" + P + "' via the lookup field '" + P + "." + g.name + "'.",
                     "Meanwhile, table '" + P + "' is set as a parent to table '" + T + "' via the lookup field '" + s.TF + "'.",
                     "If you want to create a many-to-many relation, you should remove both lookup fields and "
                     "create a third table that has lookup fields to both '" +
                         T + "' and '" + P + "'."});
        }
    },
    // The data format must be one of the catalogue; a lookup shows its caption instead.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (!f.ParentTable.empty() || f.dataFormat == 0 || !s.formats.dataFormatExpression(f.dataFormat).empty()) return;
        const int n = s.formats.dataFormatCount();
        c.error("Field '" + s.TF + "' has the data format " + std::to_string(f.dataFormat) +
                ", which the catalogue of data formats doesn't hold (it holds " + std::to_string(n) +
                (n == 1 ? " format" : " formats") + "). Please choose one of its formats, or none.");
    },
    // Auto-increment.
    [](const FieldScope& s, Checker& c) {
        if (s.f.pAutoIncrement && s.f.pDataType > 5)
            c.error("AutoIncrement fields can be only be of integer data types. The data type of the field '" + s.TF +
                    "' is not an integer.");
    },
    // The data type.
    [](const FieldScope& s, Checker& c) {
        if (s.f.pDataType == 0) c.error("Field '" + s.TF + "' has no data type. Please choose a data type for that field");
    },
    // Images.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (!f.pTableImage && !f.pDetailImage) return;
        const std::string& TF = s.TF;
        if (f.ParentTable.empty()) {
            // One smallest length: an image that takes uploads needs room for the stored names too.
            const std::size_t least = std::max<std::size_t>(30, kindRules().storedNameLength ? kindRules().storedNameLength(f) : 0);
            if (!(isTextType(f.pDataType) && static_cast<std::size_t>(std::max(f.pLength, 0)) >= least))
                c.error("In order for the field '" + TF +
                        "' to be used as an image, it must have a data type of 'Char' or 'VarChar', and have a length of at least " +
                        std::to_string(least) + ".");
        } else if (!s.parentCaption().empty()) {
            const MyField* cap = getFieldByName(s.project, f.ParentTable, s.parentCaption());
            const std::string capName = cap ? cap->name : std::string();
            const int capType = cap ? cap->pDataType : 0;
            if (!isTextType(capType))
                c.error("In order for the field '" + TF + "' to be used as an image, its parent caption field '" + s.P + "." +
                        capName + "' must have a data type of 'Char' or 'VarChar'.");
            if (f.pDetailImage) c.error("The field '" + TF + "' can't be a foreign key and a detail view image simultaneously.");
            if (f.pAllowImageUpload) c.error("The field '" + TF + "' can't be a foreign key and an image uploader simultaneously.");
        }
        if (!f.CSValueList.empty())
            c.error("In order for the field '" + TF + "' to be used as an image, it can't have a value list defined.");
    },
    // The column's rules of the field's kind (a check box's column must hold its 1 and 0, an upload's
    // the names its files are stored under).
    [](const FieldScope& s, Checker& c) {
        if (!kindRules().columnErrors) return;
        if (const std::vector<std::string> errors = kindRules().columnErrors(s.f, s.TF); !errors.empty()) c.error(errors);
    },
    // The default value's length.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (!isTextType(f.pDataType) || f.pDefault.empty() || holdsTemplatePlaceholder(f.pDefault) || !f.ParentTable.empty())
            return;
        // in characters, as the column counts them in the application's encoding
        const size_t n = textCharacters(f.pDefault);
        if (static_cast<size_t>(std::max(f.pLength, 0)) < n)
            c.error({"The length of the default value for field '" + s.TF + "' exceeds the length of the field.",
                     "Try setting the length of this field to " + std::to_string(n) + " or higher."});
    },
    // A default the column can't take: the statement that creates or changes the column would fail
    // on the server, or every new record's form would start with a value its save refuses.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (f.pDataType < 1 || columnTakesDefault(f)) return;
        c.error({"The default value '" + f.pDefault + "' of the field '" + s.TF + "' doesn't fit its " +
                     dataTypeEditorName(f.pDataType) + " data type.",
                 defaultValueHint(f) + " Or clear the default value."});
    },
    // The limits of a number: each within what the column holds (the type's own bound stands for no
    // limit), and the default between them.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (!f.canHaveMinMaxValues()) return;
        const bool isUnsigned = f.columnUnsigned();
        const double lowest = f.columnMinValue(), highest = f.columnMaxValue();
        const std::string range = formatDoubleText(lowest) + " to " + formatDoubleText(highest);
        const struct { const char* name; bool given; double value; double typeBound; } limits[] = {
            {"minimum", f.minValueGiven, f.minValue, dataTypeMinValue(f.pDataType, isUnsigned, f.pLength)},
            {"maximum", f.maxValueGiven, f.maxValue, dataTypeMaxValue(f.pDataType, isUnsigned, f.pLength)}};
        bool held = true;
        for (const auto& l : limits)
            if (l.given && l.value != l.typeBound && (l.value < lowest || l.value > highest)) {
                held = false;
                c.error({"The " + std::string(l.name) + " value " + formatDoubleText(l.value) + " of the field '" + s.TF +
                             "' is beyond what its column holds (" + range + ").",
                         "Please set a " + std::string(l.name) + " within that range, or clear it for none."});
            }
        const auto value = parseNumberText(f.pDefault);
        // a default the column can't take is named by the check before
        if (!held || !value || !columnTakesDefault(f)) return;
        if (*value < f.checkedMinValue() || *value > f.checkedMaxValue())
            c.error({"The default value " + f.pDefault + " of the field '" + s.TF + "' lies outside its limits (" +
                         formatDoubleText(f.checkedMinValue()) + " to " + formatDoubleText(f.checkedMaxValue()) +
                         "): every new record would start with a value that its save refuses.",
                     "Please change the default value or the limits of this field."});
    },
    // A default that the application's own check of the field refuses (more decimals than the column
    // keeps, a time past the day, an address that is none): every new record's form would start with
    // it, and its save would be refused. What the checks above name is not named again.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (f.pDataType < 1 || !columnTakesDefault(f)) return;
        if (isTextType(f.pDataType) && textCharacters(f.pDefault) > static_cast<size_t>(std::max(f.pLength, 0))) return;
        if (const auto value = parseNumberText(f.pDefault);
            value && f.canHaveMinMaxValues() && (*value < f.checkedMinValue() || *value > f.checkedMaxValue()))
            return;
        // a text's bytes as the application's character set writes them
        const std::string encoding = s.project.CharEncoding.empty() ? "UTF-8" : pageCharEncoding(s.project);
        const std::string why = defaultRefusal(f, [&](const std::string& text) { return encodeText(text, encoding).size(); });
        if (why.empty()) return;
        c.error({"The default value '" + f.pDefault + "' of the field '" + s.TF +
                     "' is refused by the application: every new record would start with it, and its save would say \"" +
                     why + "\"",
                 "Please change the default value, or clear it."});
    },
    // An option that the application's own check of the field refuses (longer than the column, no
    // number of a number field): the form would offer it, and its save would refuse it.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (f.pDataType < 1) return;
        const std::string encoding = s.project.CharEncoding.empty() ? "UTF-8" : pageCharEncoding(s.project);
        const auto refused = refusedOption(f, [&](const std::string& text) { return encodeText(text, encoding).size(); });
        if (!refused) return;
        c.error({"The option '" + refused->option + "' of the field '" + s.TF +
                     "' is refused by the application: the form would offer it, and its save would say \"" + refused->why + "\"",
                 "Please change the option, or the field's data type or length."});
    },
    // A default is written as typed, in the application's encoding: a character the encoding lacks
    // would reach the application as a character reference.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (f.pDefault.empty()) return;
        if (const OutsideEncoding o = characterOutsideEncoding(s.project, f.pDefault); !o.character.empty())
            c.error({"The default value '" + f.pDefault + "' of the field '" + s.TF + "' holds the character '" + o.character +
                         "', which the application's encoding (" + o.encoding + ") can't hold.",
                     "Please change the default value, or choose an encoding that holds it."});
    },
    [](const FieldScope& s, Checker& c) {
        checkShownText(s.project, "caption of the field '" + s.TF + "'", s.f.Caption, c);
        if (!s.f.CSValueList.empty()) checkOptionsText(s.project, "options list of the field '" + s.TF + "'", s.f.CSValueList, c);
    },
    // The queries and the caption separator go into the application's SQL as typed: a character the
    // encoding lacks would reach the server as a character reference, and the query would compute or
    // show something else than what was written.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        const std::pair<const char*, const std::string*> texts[] = {
            {"calculated-field query", f.calculatedField ? &f.calculatedFieldSQL : nullptr},
            {"custom lookup query", f.ParentTable.empty() ? nullptr : &f.customDVSQL},
            {"lookup caption separator", f.ParentTable.empty() ? nullptr : &f.ParentCaptionSeparator},
        };
        for (const auto& [what, text] : texts) {
            if (!text || text->empty()) continue;
            if (const OutsideEncoding o = characterOutsideEncoding(s.project, *text); !o.character.empty())
                c.error({"The " + std::string(what) + " of the field '" + s.TF + "' holds the character '" + o.character +
                             "', which the application's encoding (" + o.encoding + ") can't hold.",
                         "Please change the text, or choose an encoding that holds it."});
        }
    },
    // Calculated fields.
    [](const FieldScope& s, Checker& c) {
        const MyField& f = s.f;
        if (f.calculatedField || f.calculatedFieldSQL.size() > 1) {
            std::string reason;
            if (!f.canBeCalulatedField(&reason))
                c.warning({"Warning: Skipping calculations for field '" + s.TF + "': This field can't be a calculated field.",
                           "   Reason: " + reason});
        }
        if (!f.calculatedField) return;
        if (trimWhitespace(f.calculatedFieldSQL).empty())
            c.error({"The field '" + s.TF + "' is set as a calculated field, but has no query.",
                     "Please provide a query for that field in the 'Calculated field' tab, or uncheck the calculated field option."});
        std::string w = asciiLower(trimWhitespace(trimWhitespace(f.calculatedFieldSQL).substr(0, 7)));
        if (w != "select")
            c.error({"The field '" + s.TF + "' is set as a calculated field, but has an invalid query.",
                     "Queries for calculated fields must be SELECT queries."});
    },
    // File types that the application refuses whatever a field allows (a project written elsewhere or
    // before it refused them): every upload of them would be refused.
    [](const FieldScope& s, Checker& c) {
        if (!s.f.pAllowImageUpload) return;
        const std::vector<std::string> refused = refusedTypesOf(s.f.pUploadFileTypes, s.refusedUploadTypes);
        if (refused.empty()) return;
        c.warning({"Warning: The field '" + s.TF + "' allows uploads of file types that will always be refused.",
                   "   " + refusedTypesText(refused) + " Please choose other file types for this field."});
    },
    // A map that asks for the member's location needs an editable field.
    [](const FieldScope& s, Checker& c) {
        if (s.f.embed == "googlemap_manual_pinpoint" && s.f.pReadOnly)
            c.error({"The field '" + s.TF + "' is set as a Google map capturing user location on demand, but is set as read-only.",
                     "Please uncheck the read-only option, or set the Google map to a different source."});
    },
};

int countFields(const MyTable& t, bool (*which)(const MyField&)) {
    int n = 0;
    for (const MyField& f : t.Fields) n += which(f) ? 1 : 0;
    return n;
}

// After the table's fields.
const TableCheckFn tableTotalChecks[] = {
    [](const MyDB&, const MyTable& t, Checker& c) {
        const int primaryKeys = countFields(t, [](const MyField& f) { return f.pPrimaryKey; });
        if (primaryKeys == 0)
            c.error("Table '" + t.name + "' has no primary keys. Please mark one of its fields as primary or create a new primary key.");
        else if (primaryKeys > 1)
            c.error({"Table '" + t.name + "' has too many primary keys. Only one primary key is allowed per table.",
                     "Please set only one field as a primary key.",
                     "You can later use phpMyAdmin or a similar tool to create a composite (multi-column) unique index "
                     "to achieve the same effect of multiple primary keys."});
    },
    [](const MyDB&, const MyTable& t, Checker& c) {
        if (countFields(t, [](const MyField& f) { return f.pAutoIncrement; }) > 1)
            c.error("Table '" + t.name + "' has 2 or more auto increment fields. Only one auto increment field is allowed per table.");
    },
    [](const MyDB&, const MyTable& t, Checker& c) {
        if (countFields(t, [](const MyField& f) { return !f.pHidden; }) == 0)
            c.error("All the fields in the table '" + t.name + "' are hidden fields. At least one field must not be hidden.");
    },
};

}  // namespace

bool checkProject(const MyDB& project, GenerationLog& log, const std::string& installationFolder,
                  const DataFormats& formats) {
    Checker c{log};
    const ProjectScope scope{project, installationFolder, formats};
    const std::vector<std::string> refused = refusedUploadTypes(installationFolder);
    for (ProjectCheckFn check : projectChecks) check(scope, c);
    for (const MyTable& table : project.Tables) {
        for (TableCheckFn check : tableChecks) check(project, table, c);
        for (const MyField& f : table.Fields) {
            const MyTable* parent = f.ParentTable.empty() ? nullptr : getTableByName(project, f.ParentTable);
            const FieldScope field{project, formats, table, f, table.name, table.name + "." + f.name,
                                   parent, parent ? parent->name : std::string(), refused};
            for (FieldCheckFn check : fieldChecks) check(field, c);
        }
        for (TableCheckFn check : tableTotalChecks) check(project, table, c);
    }
    if (c.hasErrors) return false;
    log.add(checkFinished, logSuccessColor);
    return true;
}

}  // namespace dravona
