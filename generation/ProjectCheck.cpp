#include "generation/ProjectCheck.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "generation/GenerationLog.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "model/MyDB.h"
#include "project/OutputFolders.h"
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
    void warning(std::initializer_list<std::string> texts) {
        for (const std::string& t : texts) log.add(t, logWarningColor);
    }
};

bool isTextType(int t) { return t == 14 || t == 15; }

bool holdsTemplatePlaceholder(const std::string& s) {
    size_t open = s.find("<%%");
    return open != std::string::npos && s.find("%%>", open + 3) != std::string::npos;
}

int thumbSize(const std::string& setting) { return toInt16Rounded(leadingNumber(setting)); }

// Names that MySQL takes for one and the same: table names on a server that ignores their case,
// and column names always.
std::string sameNameKey(const std::string& name) { return asciiLower(name); }

std::string lookupKind(const MyField& f) { return f.AutoFill ? "auto-fill field" : "lookup field"; }

std::string defaultCaption(const std::string& name) {
    std::string c = name;
    if (!c.empty()) c[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(c[0])));
    for (char& ch : c)
        if (ch == '_') ch = ' ';
    return c;
}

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

bool checkProject(MyDB& project, GenerationLog& log, const std::string& installationFolder,
                  const RunSettings& settings, const DataFormats& formats) {
    Checker c{log};

    // Project stage.
    if (NameCheck n = checkName(project.DBName, true); !n.ok) c.error("Error in database name: " + n.nameErrorText);
    if (project.Tables.Count() == 0) c.error("The database has no tables.");
    for (MyTable& t : project.Tables)
        if (NameCheck n = checkName(t.name, false); !n.ok)
            c.error(t.name + ":" + CRLF + "Error in table name: " + n.nameErrorText);
    {
        std::map<std::string, std::string> seen;
        for (const MyTable& t : project.Tables) {
            auto [first, added] = seen.emplace(sameNameKey(t.name), t.name);
            if (!added)
                c.error("The tables '" + first->second + "' and '" + t.name +
                        "' have the same name (table names are compared without regard to case). Please rename one of them.");
        }
    }
    if (!folderExists(installationFolder + "/files"))
        c.error("Couldn't find the folder '" + installationFolder + "/files'." + CRLF + "Please re-install Dravona.");

    // Table stage.
    for (MyTable& table : project.Tables) {
        const std::string& T = table.name;
        int primaryKeys = 0, autoIncrements = 0, visible = 0;
        if (table.Fields.Count() == 0) c.error("Table '" + T + "' has no fields.");
        {
            std::map<std::string, std::string> seen;
            for (const MyField& f : table.Fields) {
                auto [first, added] = seen.emplace(sameNameKey(f.name), f.name);
                if (!added)
                    c.error("The fields '" + T + "." + first->second + "' and '" + T + "." + f.name +
                            "' have the same name (field names are compared without regard to case). Please rename one of them.");
            }
        }
        if (table.Caption.empty()) table.Caption = defaultCaption(T);
        if (table.DetailViewLabel.empty()) table.DetailViewLabel = "Detail view";
        if (table.RecordsPerPage < 1) table.RecordsPerPage = 10;
        // The table page sorts by the field at this position.
        if (table.defaultSortField < 0 || table.defaultSortField > table.Fields.Count())
            c.error("Table '" + T + "' is sorted by default by field number " + std::to_string(table.defaultSortField) +
                    ", but it has " + std::to_string(table.Fields.Count()) +
                    (table.Fields.Count() == 1 ? " field" : " fields") + ". Please choose one of its fields to sort by, or none.");

        for (MyField& f : table.Fields) {
            const std::string TF = T + "." + f.name;
            // 1: name.
            if (NameCheck n = checkName(f.name, false); !n.ok)
                c.error(TF + ":" + CRLF + "Error in field name: " + n.nameErrorText);
            // 2-7: primary key.
            if (f.pPrimaryKey) {
                ++primaryKeys;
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
                    c.error("Field '" + TF + "' is required (since it's a primary key) but is hidden in detail view." +
                            CRLF + "Please either make it visible in detail view, or check the 'Auto increment' option for it.");
            }
            // 8-14: lookup.
            const MyTable* parent = getTableByName(project, f.ParentTable);
            const std::string P = parent ? parent->name : std::string();
            if (!f.ParentTable.empty()) {
                if (!f.CSValueList.empty())
                    c.error("Field '" + TF + "' cannot be a foreign key and a value list at the same time.");
                if (f.pUnique) c.error("Field '" + TF + "' cannot be a foreign key and a unique field at the same time.");
                if (f.pAutoIncrement)
                    c.error("Field '" + TF + "' cannot be a foreign key and an auto-increment field at the same time.");
                if (f.ParentIDField.empty())
                    c.error("Field '" + TF + "' has a parent table but no parent id field. You must specify a parent id field.");
                // The parent table and the fields named in it must exist: the generated queries
                // would join or select them.
                if (!parent) {
                    c.error("The " + lookupKind(f) + " '" + TF + "' refers to the table '" + f.ParentTable +
                            "', which doesn't exist. Please choose an existing parent table.");
                } else {
                    const std::pair<const char*, const std::string*> named[] = {
                        {"parent id field", &f.ParentIDField},
                        {"parent caption field", &f.ParentCaptionField},
                        {"second parent caption field", &f.ParentCaptionField2}};
                    for (const auto& [role, fieldName] : named)
                        if (!fieldName->empty() && !getFieldByName(project, P, *fieldName))
                            c.error("The " + lookupKind(f) + " '" + TF + "' has the " + role + " '" + P + "." +
                                    *fieldName + "', which doesn't exist. Please choose an existing field of '" + P + "'.");
                }
                if (f.ParentCaptionField.empty() && f.ParentCaptionField2.empty()) f.ParentCaptionField = f.ParentIDField;
                // 13: the parent ID field's type.
                const MyTable* exactParent = nullptr;
                for (const MyTable& t : project.Tables)
                    if (t.name == f.ParentTable) { exactParent = &t; break; }
                if (exactParent) {
                    for (const MyField& pf : exactParent->Fields) {
                        if (pf.name != f.ParentIDField) continue;
                        if (pf.pDataType != f.pDataType)
                            c.error("The data type of the field '" + TF + "' doesn't match that of its parent ID field '" +
                                    P + "." + pf.name + "'.");
                        break;
                    }
                }
                // 14: circular lookups.
                if (f.ParentTable != T && parent) {
                    for (const MyField& g : parent->Fields) {
                        if (g.ParentTable != T) continue;
                        c.error({"Lookup fields conflict (circular reference): Table '" + T +
                                     "' can't be both a parent and a child of table '" + P + "':",
                                 "Table '" + T + "' is set as a parent to table '" + P + "' via the lookup field '" + P +
                                     "." + g.name + "'.",
                                 "Meanwhile, table '" + P + "' is set as a parent to table '" + T +
                                     "' via the lookup field '" + TF + "'.",
                                 "If you want to create a many-to-many relation, you should remove both lookup fields and "
                                 "create a third table that has lookup fields to both '" +
                                     T + "' and '" + P + "'."});
                    }
                }
            }
            // The data format must be one of the catalogue; a lookup shows its caption instead.
            if (f.ParentTable.empty() && f.dataFormat != 0 && formats.dataFormatExpression(f.dataFormat).empty()) {
                const int n = formats.dataFormatCount();
                c.error("Field '" + TF + "' has the data format " + std::to_string(f.dataFormat) +
                        ", which the catalogue of data formats doesn't hold (it holds " + std::to_string(n) +
                        (n == 1 ? " format" : " formats") + "). Please choose one of its formats, or none.");
            }
            // 15: auto-increment.
            if (f.pAutoIncrement) {
                ++autoIncrements;
                if (f.pDataType > 5)
                    c.error("AutoIncrement fields can be only be of integer data types. The data type of the field '" + TF +
                            "' is not an integer.");
            }
            // 16, 17.
            if (!f.pHidden) ++visible;
            if (f.pDataType == 0)
                c.error("Field '" + TF + "' has no data type. Please choose a data type for that field");
            // 18-24: images.
            if (f.pTableImage || f.pDetailImage) {
                if (f.ParentTable.empty()) {
                    if (!(isTextType(f.pDataType) && f.pLength >= 30))
                        c.error("In order for the field '" + TF +
                                "' to be used as an image, it must have a data type of 'Char' or 'VarChar', and have a length of at least 30.");
                } else if (!f.ParentCaptionField.empty()) {
                    const MyField* cap = getFieldByName(project, f.ParentTable, f.ParentCaptionField);
                    const std::string capName = cap ? cap->name : std::string();
                    const int capType = cap ? cap->pDataType : 0;
                    if (!isTextType(capType))
                        c.error("In order for the field '" + TF + "' to be used as an image, its parent caption field '" +
                                P + "." + capName + "' must have a data type of 'Char' or 'VarChar'.");
                    if (f.pDetailImage)
                        c.error("The field '" + TF + "' can't be a foreign key and a detail view image simultaneously.");
                    if (f.pAllowImageUpload)
                        c.error("The field '" + TF + "' can't be a foreign key and an image uploader simultaneously.");
                }
                if (!f.CSValueList.empty())
                    c.error("In order for the field '" + TF + "' to be used as an image, it can't have a value list defined.");
                if (f.pTableImage && !f.thumbTVFullsize && f.thumbTVWidth == 0 && f.thumbTVHeight == 0 &&
                    f.pLinkBehavior == 0) {
                    f.thumbTVWidth = thumbSize(settings.thumbTVWidth);
                    f.thumbTVHeight = thumbSize(settings.thumbTVHeight);
                }
                if (f.pDetailImage && !f.thumbDVFullsize && f.thumbDVWidth == 0 && f.thumbDVHeight == 0 &&
                    f.pLinkBehavior == 0) {
                    f.thumbDVWidth = thumbSize(settings.thumbDVWidth);
                    f.thumbDVHeight = thumbSize(settings.thumbDVHeight);
                }
            }
            // An uploaded file is stored under a name of 16 random characters, a dot and its extension
            // (and as much of the sent name as fits): a column shorter than that takes no file.
            if (f.pAllowImageUpload && isTextType(f.pDataType)) {
                std::size_t longest = 0;
                std::string ext;
                std::size_t start = 0;
                while (start <= f.pUploadFileTypes.size()) {
                    std::size_t bar = f.pUploadFileTypes.find('|', start);
                    if (bar == std::string::npos) bar = f.pUploadFileTypes.size();
                    const std::string type = trimWhitespace(f.pUploadFileTypes.substr(start, bar - start));
                    if (type.size() > longest) longest = type.size(), ext = type;
                    start = bar + 1;
                }
                const std::size_t needed = 17 + longest;
                if (longest > 0 && static_cast<std::size_t>(std::max(f.pLength, 0)) < needed)
                    c.error({"The upload field '" + TF + "' is too short for the names its files are stored under: a ." + ext +
                                 " file takes " + std::to_string(needed) + " characters (16 random characters, a dot and the extension).",
                             "Please set the length of this field to " + std::to_string(needed) + " or higher."});
            }
            // 25: default length.
            if (isTextType(f.pDataType) && !f.pDefault.empty() && !holdsTemplatePlaceholder(f.pDefault) &&
                f.ParentTable.empty()) {
                const size_t n = unicode2html(f.pDefault, false).size();
                if (static_cast<size_t>(std::max(f.pLength, 0)) < n)
                    c.error({"The length of the default value for field '" + TF + "' exceeds the length of the field.",
                             "Try setting the length of this field to " + std::to_string(n) + " or higher."});
            }
            // 26.

            // 27-29: calculated fields.
            if (f.calculatedField || f.calculatedFieldSQL.size() > 1) {
                std::string reason;
                if (!f.canBeCalulatedField(&reason))
                    c.warning({"Warning: Skipping calculations for field '" + TF + "': This field can't be a calculated field.",
                               "   Reason: " + reason});
            }
            if (f.calculatedField) {
                if (trimWhitespace(f.calculatedFieldSQL).empty())
                    c.error({"The field '" + TF + "' is set as a calculated field, but has no query.",
                             "Please provide a query for that field in the 'Calculated field' tab, or uncheck the calculated field option."});
                std::string w = asciiLower(trimWhitespace(trimWhitespace(f.calculatedFieldSQL).substr(0, 7)));
                if (w != "select")
                    c.error({"The field '" + TF + "' is set as a calculated field, but has an invalid query.",
                             "Queries for calculated fields must be SELECT queries."});
            }
            // 30.
            if (f.embed == "googlemap_manual_pinpoint" && f.pReadOnly)
                c.error({"The field '" + TF +
                             "' is set as a Google map capturing user location on demand, but is set as read-only.",
                         "Please uncheck the read-only option, or set the Google map to a different source."});
        }

        if (primaryKeys == 0) {
            c.error("Table '" + T + "' has no primary keys. Please mark one of its fields as primary or create a new primary key.");
        } else if (primaryKeys > 1) {
            c.error({"Table '" + T + "' has too many primary keys. Only one primary key is allowed per table.",
                     "Please set only one field as a primary key.",
                     "You can later use phpMyAdmin or a similar tool to create a composite (multi-column) unique index "
                     "to achieve the same effect of multiple primary keys."});
        } else {
            for (MyField& f : table.Fields)
                if (f.pPrimaryKey) {
                    f.pNotNull = false;
                    f.pUnique = false;
                }
        }
        if (autoIncrements > 1)
            c.error("Table '" + T + "' has 2 or more auto increment fields. Only one auto increment field is allowed per table.");
        if (visible == 0)
            c.error("All the fields in the table '" + T + "' are hidden fields. At least one field must not be hidden.");
    }

    if (c.hasErrors) return false;
    log.add(checkFinished, logSuccessColor);
    return true;
}

}  // namespace dravona
