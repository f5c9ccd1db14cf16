#include "project/FieldPageModel.h"

#include <cmath>
#include <optional>
#include <regex>

#include "base/TextEscaping.h"
#include "model/DefaultValues.h"
#include "model/PageEncoding.h"
#include "project/FileWriter.h"
#include "model/ValueRuleCheck.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "project/FieldElement.h"

namespace dravona {

using namespace modeltext;

namespace {

const std::string CRLF = "\r\n";
const std::string kUploadPrefix = "Maximum file size allowed: ";
// The most data formats the format list holds (the catalogue's lines), beside "no format".
constexpr int kDataFormatsListed = 100;

std::string num(long long v) { return std::to_string(v); }

std::string blankForZero(int v) { return v == 0 ? std::string() : std::to_string(v); }

const MyTable* findTable(const MyTable& table, const std::string& name) {
    for (const MyTable& t : projectOf(&table).Tables)
        if (t.name == name) return &t;
    return nullptr;
}

// The lines of a thumbnail setting of one view ("table" or "detail").
std::string thumbnailLine(const std::string& tab, bool fullsize, int w, int h, bool zoom, const std::string& view) {
    if (fullsize) return tab + "Will be displayed as full-size image in the " + view + " view" + CRLF;
    if (w > 0 && h > 0)
        return tab + "Will be displayed as a " + (zoom ? "zoomable " : "") + "thumbnail image in the " + view +
               " view, " + "with maximum dimensions of " + num(w) + "x" + num(h) + " pixels" + CRLF;
    return "";
}

std::optional<int> roundedInt16(double v) {
    const double r = std::nearbyint(v);  // to nearest, halves to even
    if (r < -32768 || r > 32767) return std::nullopt;
    return static_cast<int>(r);
}

// The limits the page shows: the field's own, else its proposal, which for a decimal is the range of
// its column (its digits and decimals) and for other numbers the type's bound.
std::string shownMinValue(const MyField& f) {
    if (f.canHaveMinMaxValues() && f.pDataType == dtDecimal && !f.minValueGiven) return formatDouble(f.columnMinValue());
    return f.minValueCaption();
}

std::string shownMaxValue(const MyField& f) {
    if (f.canHaveMinMaxValues() && f.pDataType == dtDecimal && !f.maxValueGiven) return formatDouble(f.columnMaxValue());
    return f.maxValueCaption();
}

// "a DateTime column", "an Integer column"
std::string columnOfType(int type, bool capital = false) {
    const std::string name = dataTypeEditorName(type);
    const bool vowel = !name.empty() && std::string("AEIOU").find(name[0]) != std::string::npos;
    return std::string(capital ? "A" : "a") + (vowel ? "n " : " ") + name + " column";
}

// Blanks, or a whole number with blanks anywhere around or between its digits ("1 000").
bool wholeNumberOrBlank(const std::string& text) {
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') t += c;
    if (t.empty()) return true;
    std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    return i < t.size() && t.find_first_not_of("0123456789", i) == std::string::npos;
}

}  // namespace

double boxNumber(const std::string& text) {
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') t += c;
    std::size_t i = 0;
    std::string n;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) n += t[i++];
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') { n += c; digits = true; }
        else if (c == '.' && !point) { n += c; point = true; }
        else break;
    }
    if (!digits) return 0;
    return std::strtod(n.c_str(), nullptr);
}

// What the user wrote after the upload text that begins a description: empty when the description
// is the upload text alone, or begins with its first words only.
static std::string afterUploadText(const std::string& description) {
    static const std::regex uploadText("^Maximum file size allowed: [0-9]+ KB\\.<br>Allowed file types: [^,<\\s]+(, [^,<\\s]+)*");
    std::smatch m;
    if (!std::regex_search(description, m, uploadText)) return "";
    return m.suffix().str();
}

std::string descriptionWithUploadText(const MyField& f) {
    if (!f.pUploadFileTypes.empty() && f.pMaxUploadSize > 0 && f.pAllowImageUpload) {
        if (f.Description.empty() || startsWith(f.Description, kUploadPrefix))
            return kUploadPrefix + num(f.pMaxUploadSize / 1024) + " KB.<br>Allowed file types: " +
                   replaceAll(f.pUploadFileTypes, "|", ", ") + afterUploadText(f.Description);
        return f.Description;
    }
    if (!startsWith(f.Description, kUploadPrefix)) return f.Description;
    // the upload text goes; the words after it stay, without the break or blanks that led to them
    std::string rest = afterUploadText(f.Description);
    for (;;) {
        if (startsWith(rest, "<br>")) rest.erase(0, 4);
        else if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\r' || rest[0] == '\n')) rest.erase(0, 1);
        else return rest;
    }
}

void applyShownMedia(MyField& f) {
    // The commit's rule for the media choice the page shows (Image exactly when is_image()).
    f.pDetailImage = f.pTableImage = f.is_image();
    f.pDetailLink = f.pTableLink = f.pAllowImageUpload && !f.pDetailImage;
    f.Description = descriptionWithUploadText(f);
}

std::string mediaSummaryText(const MyField& f) {
    std::string s = " ";
    const bool image = f.is_image();
    if (f.pAllowImageUpload) {
        s += "Users can upload the following file types: " + f.pUploadFileTypes + CRLF;
        s += "\tMax file size allowed: " + num(f.pMaxUploadSize / 1024) + " KB" + CRLF;
        s += thumbnailLine("\t", f.thumbTVFullsize, f.thumbTVWidth, f.thumbTVHeight, f.thumbTVZoom, "table");
        s += thumbnailLine("\t", f.thumbDVFullsize, f.thumbDVWidth, f.thumbDVHeight, f.thumbDVZoom, "detail");
        s += std::string("\tUploaded files will be ") + (f.pDeleteFiles ? "deleted from" : "retained on") +
             " the server if the record is deleted" + CRLF;
        s += f.pNoFileRename ? "\tFiles will keep their original names as uploaded" + CRLF
                             : "\tUploaded files will be automatically renamed when stored on the server" + CRLF;
    } else if (image) {
        s += thumbnailLine("", f.thumbTVFullsize, f.thumbTVWidth, f.thumbTVHeight, f.thumbTVZoom, "table");
        s += thumbnailLine("", f.thumbDVFullsize, f.thumbDVWidth, f.thumbDVHeight, f.thumbDVZoom, "detail");
    }
    const std::string tvEmbed = "\tIn the table view, will be displayed as a thumbnail, with maximum dimensions of " +
                                num(f.embedTVWidth) + "x" + num(f.embedTVHeight) + " pixels" + CRLF;
    if (f.embed == "youtube" && f.pDataType >= 14) {
        s += "In the detail view, will be displayed as a video, with a height of " + num(f.embedDVHeight) +
             " pixels, if possible" + CRLF;
        s += tvEmbed;
    }
    if (startsWith(f.embed, "googlemap") && f.pDataType >= 14) {
        s += "In the detail view, will be displayed as a Google map, with a width of 100% and a height of " +
             num(f.embedDVHeight) + " pixels." + CRLF;
        s += tvEmbed;
        if (f.embed == "googlemap_auto_pinpoint_on_insert")
            s += "Map source: user location at the time of saving a new record" + CRLF;
        else if (f.embed == "googlemap_auto_pinpoint_on_insert_update")
            s += "Map source: user location at the time of saving a new or existing record" + CRLF;
        else if (f.embed == "googlemap_manual_pinpoint")
            s += "Map source: user location if the user clicks \"Capture my location\"" + CRLF;
        else
            s += "Map source: user-provided URL" + CRLF;
    }
    if (!(image && f.thumbTVZoom)) {
        s += "When clicked in table view: ";
        auto display = [&](const std::string& zeroText) {
            switch (f.pLinkDisplay) {
                case 0: return zeroText;
                case 1: return std::string("icon");
                case 2: return "contents of the '" + f.pLinkDisplayField + "' field";
                default: return std::string();
            }
        };
        switch (f.pLinkBehavior) {
            case 0: s += "opens detail view" + CRLF; break;
            case 1: s += "nothing happens" + CRLF; break;
            case 2:
                s += (f.pAllowImageUpload ? "opens a download link" : "opens a web link") + CRLF;
                s += "\tThe link is displayed as " + display("textual URL") + CRLF;
                break;
            case 3:
                s += "opens an email link" + CRLF;
                s += CRLF + "The link is displayed as " + display("textual email address") + CRLF;
                break;
            default: break;
        }
    }
    return s;
}

bool autoFillOffered(const MyTable& table, const MyField& field) {
    if (field.ParentTable.empty()) return false;
    for (const MyField& g : table.Fields)
        if (g.name != field.name && g.ParentTable == field.ParentTable && !g.AutoFill) return true;
    return false;
}

std::vector<std::string> filterByCandidates(const MyTable& table, const MyField& field) {
    std::vector<std::string> out;
    if (field.ParentTable.empty() || field.AutoFill || field.ParentTable == table.name) return out;
    const MyTable* parent = findTable(table, field.ParentTable);
    if (!parent) return out;
    for (const MyField& g : table.Fields) {
        if (g.name == field.name || g.ParentTable.empty() || g.AutoFill || g.ParentTable == table.name) continue;
        bool candidate = false;
        for (const MyField& pf : parent->Fields)
            if (pf.ParentTable == g.ParentTable) candidate = true;
        if (!candidate) continue;
        out.push_back(g.name);
        if (out.size() == 5) break;
    }
    return out;
}

std::vector<std::string> parentCaptionCandidates(const MyTable& table, const MyField& field, const MyTable& parent) {
    std::vector<std::string> out;
    for (const MyField& pf : parent.Fields)
        if (!(&parent == &table && pf.name == field.name)) out.push_back(pf.name);
    return out;
}

std::string optionsListExplanation(const MyTable& table, const MyField& field) {
    std::string s = "An options list displays a drop down menu containing items from the 'List values' box. Users "
                    "can select an item from that drop down menu to be stored as the field value.";
    if (!(!field.ParentIDField.empty() && !field.ParentTable.empty()) && !field.CSValueList.empty())
        s += CRLF + CRLF + "After generating your application, you can change the options of this list by editing the "
             "generated 'hooks/" + table.name + "." + field.name + ".csv' file.";
    return s;
}

FieldPageState fieldPageState(const MyTable& table, const MyField& field, int dataFormatCount) {
    FieldPageState p;
    MyField f = field;  // showing may imply changes; they are worked out on a copy

    p.caption = f.Caption;
    p.dataTypeIndex = (f.pDataType >= 1 && f.pDataType <= 23) ? f.pDataType - 1 : -1;
    if (f.alignmentTV == "left") p.alignmentIndex = 0;
    else if (f.alignmentTV == "right") p.alignmentIndex = 1;
    else if (f.alignmentTV == "center") p.alignmentIndex = 2;
    // An alignment the list does not offer (a project file written elsewhere) shows none chosen and
    // is kept until one is chosen; none at all shows the kind's default, stored by the next commit.
    else if (!f.alignmentTV.empty()) p.alignmentIndex = -1;
    else p.alignmentIndex = f.applyDefaultAlignment();
    p.csValueList = f.CSValueList;
    p.defaultValue = f.pDefault;
    p.length = blankForZero(f.pLength);
    p.precision = blankForZero(f.pPrecision);
    p.columnWidth = f.ColumnWidth == 0 ? "150" : std::to_string(f.ColumnWidth);
    p.forcedWidth = f.forcedWidth;
    p.numChars = f.ParentTable.empty() ? blankForZero(f.pNumChars) : std::string();
    p.numCharsEnabled = f.ParentTable.empty();
    p.minValue = shownMinValue(f);
    p.maxValue = shownMaxValue(f);

    if (!f.ParentTable.empty())
        p.customQueryMarker = !f.useDefaultDVSQL && f.customDVSQL != f.getDVSQL(true, false);
    for (const MyTable& t : projectOf(&table).Tables) {
        p.parentTables.push_back(t.name);
        if (p.parentTableIndex < 0 && t.name == f.ParentTable) p.parentTableIndex = static_cast<int>(p.parentTables.size());
    }
    if (const MyTable* parent = f.ParentTable.empty() ? nullptr : findTable(table, f.ParentTable)) {
        p.separator = f.ParentCaptionSeparator;
        p.captionFields = parentCaptionCandidates(table, f, *parent);
        // the lookup shows, and the next commit stores, the column definition of the parent's key
        if (const MyField* pk = parent->getPK()) {
            p.dataTypeIndex = (pk->pDataType >= 1 && pk->pDataType <= 23) ? pk->pDataType - 1 : -1;
            f.pDataType = pk->pDataType;
            f.pLength = pk->pLength;
            f.pPrecision = pk->pPrecision;
            f.pUnsigned = pk->pUnsigned;
            f.pZeroFill = pk->pZeroFill;
            p.length = blankForZero(pk->pLength);
            p.precision = blankForZero(pk->pPrecision);
        }
        if (!f.ParentIDField.empty() || !f.ParentCaptionField.empty() || !f.ParentCaptionField2.empty()) {
            for (std::size_t i = 0; i < p.captionFields.size(); ++i) {
                if (!f.ParentCaptionField.empty() && p.captionFields[i] == f.ParentCaptionField && p.captionFieldIndex < 0)
                    p.captionFieldIndex = static_cast<int>(i) + 1;
                if (!f.ParentCaptionField2.empty() && p.captionFields[i] == f.ParentCaptionField2 && p.captionField2Index < 0)
                    p.captionField2Index = static_cast<int>(i) + 1;
            }
        }
        p.lookupTypeNote = true;
    }
    p.parentDVLink = (f.parentDVLink >= 0 && f.parentDVLink <= 3) ? f.parentDVLink : -1;

    p.lookupRadio = f.lookupRadio;
    p.inheritPermissions = f.inheritPermissions;
    p.autoIncrement = f.pAutoIncrement;
    p.binary = f.pBinary;
    p.primaryKey = f.pPrimaryKey;
    p.unique = f.pUnique;
    p.unsignedFlag = f.pUnsigned;
    p.zeroFill = f.pZeroFill;
    p.showColumnSum = f.ShowColumnSum;
    p.notNull = f.is_required(false);
    p.hidden = f.pHidden;
    p.notFiltered = f.pNotFiltered;
    p.checkBox = f.pCheckBox;
    p.autoFillShown = autoFillOffered(table, f);
    if (!p.autoFillShown) f.AutoFill = false;
    p.autoFill = f.AutoFill;
    p.readOnly = f.pReadOnly;
    p.hiddenInDetail = f.pHideInDetailView;
    p.textArea = f.pTextarea;
    p.htmlArea = f.pHTMLarea;
    if (p.parentTableIndex > 0)
        for (const std::string& name : filterByCandidates(table, f))
            p.filterBy.emplace_back(name, [&] {
                for (const std::string& item : split(f.FilterBy, ','))
                    if (item == name) return true;
                return false;
            }());

    p.listExplanation = optionsListExplanation(table, f);
    const bool calculated = f.calculatedField && f.canBeCalulatedField();
    if (!f.ParentIDField.empty() && !f.ParentTable.empty()) p.tab = tabLookup;
    else if (!f.CSValueList.empty()) p.tab = tabOptionsList;
    else if (f.dataFormat >= 1) p.tab = tabDataFormat;
    else if (calculated) p.tab = tabCalculated;
    else p.tab = tabMedia;
    // A format beyond the list (a shorter or missing formats file, a project written elsewhere)
    // shows none chosen and is kept until one is chosen.
    p.dataFormat = (f.dataFormat >= 0 && f.dataFormat < dataFormatCount + 1) ? f.dataFormat : -1;

    f.Description = descriptionWithUploadText(f);
    p.description = replaceAll(f.Description, "<br>", CRLF);

    if (f.is_image()) p.mediaOption = mediaImage;
    else if (f.pAllowImageUpload) p.mediaOption = mediaUpload;
    else if (startsWith(f.embed, "googlemap")) p.mediaOption = mediaMap;
    else if (f.embed == "youtube") p.mediaOption = mediaVideo;
    else p.mediaOption = mediaLink;
    p.listType = (f.CSValueListType == 2 || f.CSValueListType == 3) ? f.CSValueListType : 0;
    p.resetEnabled = !f.linkBehaviorIsReset();
    p.mediaSummary = replaceAll(mediaSummaryText(f), CRLF, CRLF + " ");

    p.calculated = calculated;
    p.calculatedSQL = f.calculatedFieldSQL;
    return p;
}

FieldCommitResult commitFieldPage(MyDB& project, MyTable& table, MyField& f, const FieldPageState& p) {
    // what the page shows for the field as it is, every format of the catalogue listed
    return commitFieldPage(project, table, f, p, fieldPageState(table, f, kDataFormatsListed));
}

FieldCommitResult commitFieldPage(MyDB& project, MyTable& table, MyField& f, const FieldPageState& p,
                                  const FieldPageState& shown) {
    FieldCommitResult result;
    // A control the user left as the page showed it writes nothing: the field keeps what it holds,
    // also where the page shows it otherwise (a value outside the page's choices, a default the page
    // proposes, a text it adds).
    const auto changed = [&](auto member) { return p.*member != shown.*member; };
    using S = FieldPageState;

    // Numbers first: a number out of range refuses the whole page, so nothing is half-written.
    struct Box { const char* label; const std::string& text; const std::string& shownText; double cap; };
    const Box boxes[] = {{"Length", p.length, shown.length, maxFieldLength},
                         {"Precision", p.precision, shown.precision, 0},
                         {"Column width (pixels)", p.columnWidth, shown.columnWidth, 0},
                         {"Max characters in table view", p.numChars, shown.numChars, 0}};
    int numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        // A box changed holds a whole number, or nothing: "12abc", "1e2" or "20.5" is refused, not
        // read as a number it begins with.
        if (boxes[i].text != boxes[i].shownText && !wholeNumberOrBlank(boxes[i].text)) {
            result.kind = FieldCommitResult::NumberRefused;
            result.title = "Not a number";
            result.message = std::string("The box \"") + boxes[i].label + "\" holds \"" + boxes[i].text +
                             "\", which is not a whole number. Type a whole number, or leave the box empty.";
            return result;
        }
        double v = boxNumber(boxes[i].text);
        if (boxes[i].cap > 0 && v > boxes[i].cap) v = boxes[i].cap;
        const auto n = roundedInt16(v);
        if (!n && boxes[i].text != boxes[i].shownText) {
            result.kind = FieldCommitResult::NumberRefused;
            result.title = "Number out of range";
            result.message = std::string("The number in the box \"") + boxes[i].label +
                             "\" must lie between -32768 and 32767.";
            return result;
        }
        numbers[i] = n.value_or(0);
    }

    // Values the field could never take: limits that are no numbers or that leave no value
    // between them, and options longer than the column holds. Only what the page changed is
    // checked: what the field already holds is not refused on its behalf.
    {
        const auto refuse = [&](FieldCommitResult::Box box, std::string title, std::string message) {
            result.kind = FieldCommitResult::ValueRefused;
            result.box = box;
            result.title = std::move(title);
            result.message = std::move(message);
            return result;
        };
        const std::string minText = trimBlanks(p.minValue), maxText = trimBlanks(p.maxValue);
        const auto low = MyField::limitNumber(minText), high = MyField::limitNumber(maxText);
        const bool minChanged = changed(&S::minValue), maxChanged = changed(&S::maxValue);
        if (minChanged && !minText.empty() && !low)
            return refuse(FieldCommitResult::MinValueBox, "Minimum value",
                          "The minimum value \"" + minText + "\" is not a number. Type a number, or leave the box "
                          "empty for the smallest value the data type holds.");
        if (maxChanged && !maxText.empty() && !high)
            return refuse(FieldCommitResult::MaxValueBox, "Maximum value",
                          "The maximum value \"" + maxText + "\" is not a number. Type a number, or leave the box "
                          "empty for the largest value the data type holds.");
        if ((minChanged || maxChanged) && low && high && *low > *high)
            return refuse(FieldCommitResult::MinValueBox, "Minimum value",
                          "The minimum value " + minText + " is above the maximum value " + maxText +
                              ": no value could be stored. Lower the minimum or raise the maximum.");
        const int type = p.dataTypeIndex + 1;
        const bool lookup = p.parentTableIndex >= 1;
        // The column as the page now describes it, with the default typed: a default it cannot take
        // makes the statement that changes it fail on the server; one outside the limits fills every
        // new record's form with a value its save refuses. A limit typed beyond what the column holds
        // could never be reached (the type's own bound, the proposal for a field without limits of its
        // own, stands for none).
        // The column the page describes (type, sign, length and decimals), as a field to judge by.
        const auto columnProbe = [&] {
            MyField probe;
            probe.pDataType = type;
            probe.pUnsigned = p.unsignedFlag;
            probe.pZeroFill = p.zeroFill;
            probe.pLength = numbers[0];
            probe.pPrecision = numbers[1];
            return probe;
        };
        // a text's bytes as the application's character set writes them
        const std::string encoding = project.CharEncoding.empty() ? "UTF-8" : pageCharEncoding(project);
        const auto bytesOf = [&](const std::string& text) { return encodeText(text, encoding).size(); };
        // A lookup's column takes its default as any other (the parent's key it names).
        if (lookup && type >= 1 && changed(&S::defaultValue)) {
            MyField probe = columnProbe();
            probe.pDefault = p.defaultValue;
            if (!columnTakesDefault(probe))
                return refuse(FieldCommitResult::DefaultBox, "Default value",
                              columnOfType(type, true) + " can't take the default value \"" + p.defaultValue +
                                  "\" of the field " + table.name + "." + f.name + ". " + defaultValueHint(probe) +
                                  " Or leave the box empty for no default.");
        }
        if (!lookup && type >= 1) {
            MyField probe = columnProbe();
            probe.pDefault = p.defaultValue;
            probe.pReadOnly = p.readOnly;
            probe.pCheckBox = p.checkBox;
            probe.pHideInDetailView = p.hiddenInDetail;
            probe.pAutoIncrement = p.autoIncrement;
            probe.CSValueList = p.csValueList;
            probe.setMinValue(p.minValue);
            probe.setMaxValue(p.maxValue);
            const std::string where = table.name + "." + f.name;
            if (changed(&S::defaultValue) && !columnTakesDefault(probe))
                return refuse(FieldCommitResult::DefaultBox, "Default value",
                              columnOfType(type, true) + " can't take the default value \"" + p.defaultValue +
                                  "\" of the field " + where + ". " + defaultValueHint(probe) +
                                  " Or leave the box empty for no default.");
            const auto typeBound = [&](double v) {
                return v == dataTypeMinValue(type, probe.columnUnsigned(), probe.pLength) ||
                       v == dataTypeMaxValue(type, probe.columnUnsigned(), probe.pLength);
            };
            if (probe.canHaveMinMaxValues()) {
                const auto outside = [&](double v) { return v < probe.columnMinValue() || v > probe.columnMaxValue(); };
                const std::string range =
                    formatDouble(probe.columnMinValue()) + " to " + formatDouble(probe.columnMaxValue());
                if (minChanged && low && outside(*low) && !typeBound(*low))
                    return refuse(FieldCommitResult::MinValueBox, "Minimum value",
                                  "The minimum value " + minText + " is beyond what the column holds (" + range +
                                      "). Type a minimum within that range, or leave the box empty for no minimum.");
                if (maxChanged && high && outside(*high) && !typeBound(*high))
                    return refuse(FieldCommitResult::MaxValueBox, "Maximum value",
                                  "The maximum value " + maxText + " is beyond what the column holds (" + range +
                                      "). Type a maximum within that range, or leave the box empty for no maximum.");
                const auto value = parseNumber(trimBlanks(p.defaultValue));
                const bool belowMin = value && low && !typeBound(*low) && *value < *low;
                const bool aboveMax = value && high && !typeBound(*high) && *value > *high;
                if ((belowMin || aboveMax) && (changed(&S::defaultValue) || minChanged || maxChanged)) {
                    const FieldCommitResult::Box box = changed(&S::defaultValue) ? FieldCommitResult::DefaultBox
                                                       : belowMin                ? FieldCommitResult::MinValueBox
                                                                                 : FieldCommitResult::MaxValueBox;
                    return refuse(box, "Default value",
                                  "The default value " + trimBlanks(p.defaultValue) + " of the field " + where + " is " +
                                      (belowMin ? "below its minimum " + minText : "above its maximum " + maxText) +
                                      ": every new record would start with a value that its save refuses. Change the "
                                      "default, or the limits.");
                }
            }
        }
        // The default as a new record's value: the field's value rule, as the application checks it
        // (the decimals and digits of a number, a time of day, the characters of a text, an address),
        // asked whenever the page changed the default or what the rule is made of.
        if (!lookup && type >= 1) {
            const bool lengthChanged = changed(&S::length), precisionChanged = changed(&S::precision);
            const bool optionsChanged = changed(&S::csValueList) || changed(&S::listType);
            if (changed(&S::defaultValue) || lengthChanged || precisionChanged || minChanged || maxChanged || optionsChanged) {
                MyField judged = columnProbe();
                judged.pDefault = p.defaultValue;
                judged.pReadOnly = p.readOnly;
                judged.pCheckBox = p.checkBox;
                judged.pHideInDetailView = p.hiddenInDetail;
                judged.pAutoIncrement = p.autoIncrement;
                judged.CSValueList = p.csValueList;
                judged.CSValueListType = p.listType;
                judged.pLinkBehavior = f.pLinkBehavior;
                judged.pAllowImageUpload = f.pAllowImageUpload;
                judged.setMinValue(p.minValue);
                judged.setMaxValue(p.maxValue);
                if (const std::string why = defaultRefusal(judged, bytesOf); !why.empty()) {
                    const std::string where = table.name + "." + f.name;
                    const bool text = type == dtChar || type == dtVarChar;
                    const FieldCommitResult::Box box = changed(&S::defaultValue) ? FieldCommitResult::DefaultBox
                                                       : lengthChanged           ? FieldCommitResult::LengthBox
                                                       : precisionChanged        ? FieldCommitResult::PrecisionBox
                                                       : minChanged              ? FieldCommitResult::MinValueBox
                                                       : maxChanged              ? FieldCommitResult::MaxValueBox
                                                                                 : FieldCommitResult::OptionsListBox;
                    std::string advice =
                        box == FieldCommitResult::DefaultBox ? "Change the default, or leave the box empty for no default."
                        : box == FieldCommitResult::LengthBox && text
                            ? "Keep a length of at least " + std::to_string(textCharacters(p.defaultValue)) +
                                  ", or change the default first."
                        : box == FieldCommitResult::OptionsListBox
                            ? "Keep the default among the options, or change the default first."
                            : "Keep what the default needs, or change the default first.";
                    return refuse(box, "Default value",
                                  "The default value \"" + p.defaultValue + "\" of the field " + where +
                                      " is one the application refuses: every new record would start with it, and its "
                                      "save would say \"" + why + "\" " + advice);
                }
            }
        }
        const bool optionsTouched = changed(&S::csValueList) || changed(&S::length) || changed(&S::precision) ||
                                    changed(&S::dataTypeIndex) || changed(&S::parentTableIndex);
        if (optionsTouched && !lookup && type >= 1 && !p.csValueList.empty()) {
            // each option as the application reads the list, judged by the field's value rule
            MyField judged = columnProbe();
            judged.CSValueList = p.csValueList;
            judged.CSValueListType = p.listType;
            judged.pLinkBehavior = f.pLinkBehavior;
            if (const auto refused = refusedOption(judged, bytesOf)) {
                const std::size_t characters = textCharacters(refused->option);
                if ((type == dtChar || type == dtVarChar) && characters > static_cast<std::size_t>(std::max(numbers[0], 1)))
                    return refuse(FieldCommitResult::OptionsListBox, "Options list",
                                  "The option \"" + refused->option + "\" has " + std::to_string(characters) +
                                      " characters, more than the field's length of " + std::to_string(numbers[0]) +
                                      ". Shorten the option, or increase the length of the field to at least " +
                                      std::to_string(characters) + ".");
                return refuse(FieldCommitResult::OptionsListBox, "Options list",
                              "The option \"" + refused->option + "\" of the field " + table.name + "." + f.name +
                                  " is one the application refuses: the form would offer it, and its save would say \"" +
                                  refused->why + "\" Change the option, or the field.");
            }
        }
    }

    // A calculated field stays one: a change that it can't take (its Read Only box unticked, its
    // Required box ticked, a default typed) is refused, the calculation left on, rather than the
    // calculation going off unseen while the page still shows it ticked.
    if (shown.calculated && p.calculated && f.calculatedField && f.canBeCalulatedField()) {
        MyField probe = f;
        probe.plugins.reset();
        probe.unknownElements.reset();
        probe.pPrimaryKey = p.primaryKey;
        probe.pNotNull = p.notNull;
        probe.pHTMLarea = p.htmlArea;
        probe.pTextarea = p.textArea;
        probe.pReadOnly = p.readOnly;
        probe.pAutoIncrement = p.autoIncrement;
        probe.pUnique = p.unique;
        if (changed(&S::csValueList)) probe.CSValueList = p.csValueList;
        if (changed(&S::defaultValue)) probe.pDefault = p.defaultValue;
        if (changed(&S::dataFormat) && p.dataFormat >= 0) probe.dataFormat = p.dataFormat;
        if (changed(&S::parentTableIndex))
            probe.ParentTable = p.parentTableIndex >= 1 && static_cast<std::size_t>(p.parentTableIndex) <= p.parentTables.size()
                                    ? p.parentTables[static_cast<std::size_t>(p.parentTableIndex) - 1]
                                    : std::string();
        std::string reason;
        if (!probe.canBeCalulatedField(&reason)) {
            result.kind = FieldCommitResult::CalculationRefused;
            result.title = "Calculated field";
            result.message = "The field " + table.name + "." + f.name + " is a calculated field, which the application fills "
                             "itself. " + reason + ". To change this, untick \"Calculated field\" on its tab first.";
            return result;
        }
    }

    if (changed(&S::caption) && p.caption != f.Caption)
        for (const MyField& other : table.Fields)
            if (other.name != f.name && other.Caption == p.caption) {
                result.kind = FieldCommitResult::CaptionRefused;
                result.title = "Error in field caption";
                result.message = "The caption you specified for this field is not unique. Please make sure you specify "
                                 "a unique field caption";
                return result;
            }

    const std::string before = fieldToXmlText(f);
    // A limit not given shows the type's bound; left as shown, it stays not given.
    const bool minKept = !f.minValueGiven && p.minValue == shownMinValue(f);
    const bool maxKept = !f.maxValueGiven && p.maxValue == shownMaxValue(f);
    const bool limitsBefore = f.canHaveMinMaxValues();
    const std::string alterBefore = table.AlterSQL;
    const bool pkChangedBefore = table.pkChanged;
    const std::string parentBefore = f.ParentTable;
    // the limits that the page showed as proposals for the column as it was
    const double proposedMinBefore = f.columnMinValue(), proposedMaxBefore = f.columnMaxValue();
    const double typeMinBefore = dataTypeMinValue(f.pDataType, f.pUnsigned, f.pLength);
    const double typeMaxBefore = dataTypeMaxValue(f.pDataType, f.pUnsigned, f.pLength);
    // A limit left as the page showed it: when the column's range changes, it follows the new range
    // as a new field's limits do, unless it is the field's own and the new column holds it.
    const bool minAsShown = p.minValue == shownMinValue(f), maxAsShown = p.maxValue == shownMaxValue(f);
    const bool minGivenBefore = f.minValueGiven, maxGivenBefore = f.maxValueGiven;
    const int typeBefore = f.pDataType, lengthBefore = f.pLength, precisionBefore = f.pPrecision;
    const bool unsignedBefore = f.pUnsigned;

    auto change = [&](bool leadingBlank) {
        return std::string(leadingBlank ? " " : "") + "ALTER TABLE `%%TABLENAME%%` CHANGE `" + f.name + "` `" + f.name +
               "` " + getFieldSQLDefinition(f, false) + ";;";
    };
    const std::string addIndex = "ALTER TABLE `%%TABLENAME%%` ADD INDEX (`" + f.name + "`);;";

    if (changed(&S::caption)) f.Caption = (p.caption.empty() || p.caption == " ") ? f.name : p.caption;
    if (changed(&S::description)) f.Description = replaceAll(p.description, CRLF, "<br>");

    bool columnChanged = false;
    if (changed(&S::primaryKey) && p.primaryKey != f.pPrimaryKey) {
        if (f.pPrimaryKey) {
            f.pPrimaryKey = false;
            table.AlterSQL += addIndex;
            table.AlterSQL += "ALTER TABLE `%%TABLENAME%%` DROP PRIMARY KEY;;";
        } else {
            const bool notNull = f.pNotNull;
            f.pNotNull = true;
            f.pPrimaryKey = true;
            table.AlterSQL += change(false);
            f.pNotNull = notNull;
        }
        project.SchemaWasAltered();
        table.pkChanged = true;
    }
    if (changed(&S::autoIncrement) && p.autoIncrement != f.pAutoIncrement) {
        if (f.pPrimaryKey || f.pAutoIncrement) {
            f.pAutoIncrement = !f.pAutoIncrement;
        } else {
            f.pAutoIncrement = true;
            table.AlterSQL += addIndex;
        }
        columnChanged = true;
    }
    if (changed(&S::binary) && p.binary != f.pBinary) { f.pBinary = p.binary; columnChanged = true; }
    if (changed(&S::unique) && p.unique != f.pUnique) {
        if (f.pUnique) {
            f.pUnique = false;
            table.AlterSQL += "ALTER TABLE `%%TABLENAME%%` DROP INDEX `" + f.name + "_unique`;;";
        } else {
            f.pUnique = true;
            table.AlterSQL += "ALTER TABLE `%%TABLENAME%%` ADD UNIQUE `" + f.name + "_unique` (`" + f.name + "`);;";
        }
        project.SchemaWasAltered();
    }
    if (changed(&S::unsignedFlag) && p.unsignedFlag != f.pUnsigned) { f.pUnsigned = p.unsignedFlag; columnChanged = true; }
    if (changed(&S::zeroFill) && p.zeroFill != f.pZeroFill) { f.pZeroFill = p.zeroFill; columnChanged = true; }
    // Required shows unchecked for a read-only, auto-increment or hidden field whatever it holds;
    // only a change of the box itself changes the stored flag
    if (changed(&S::notNull) && p.notNull != f.pNotNull) { f.pNotNull = p.notNull; columnChanged = true; }
    const int code = p.dataTypeIndex + 1;
    if (changed(&S::dataTypeIndex) && code != f.pDataType) { f.pDataType = code; columnChanged = true; }
    if (changed(&S::alignmentIndex) && p.alignmentIndex >= 0 && p.alignmentIndex <= 2) {
        static const char* const names[] = {"left", "right", "center"};
        f.alignmentTV = names[p.alignmentIndex];
    }
    if (changed(&S::defaultValue) && p.defaultValue != f.pDefault) { f.pDefault = p.defaultValue; columnChanged = true; }
    if (changed(&S::length) && boxNumber(p.length) != f.pLength) { f.pLength = numbers[0]; columnChanged = true; }
    if (changed(&S::precision) && boxNumber(p.precision) != f.pPrecision) { f.pPrecision = numbers[1]; columnChanged = true; }
    // A default the column as it now is cannot take (a date's day offset in a date-time column, a
    // number beyond a smaller type) becomes what it means there, or none; the user is told.
    if (!changed(&S::defaultValue) && (f.pDataType != typeBefore || f.pUnsigned != unsignedBefore) && f.ParentTable.empty()) {
        const std::string was = f.pDefault;
        if (const auto now = defaultForNewType(f, typeBefore)) {
            f.pDefault = *now;
            columnChanged = true;
            const std::string where = table.name + "." + f.name;
            const std::string meantBefore = defaultMeaning(typeBefore, was), meantNow = defaultMeaning(f.pDataType, *now);
            const std::string wasText = "\"" + was + "\"" + (meantBefore.empty() ? "" : " (" + meantBefore + ")");
            if (now->empty())
                result.notice = "The default value " + wasText + " of the field " + where + " was cleared: " +
                                columnOfType(f.pDataType) + " can't take it. " + defaultValueHint(f);
            else
                result.notice = "The default value " + wasText + " of the field " + where + " became \"" + *now + "\"" +
                                (meantNow.empty() ? "" : " (" + meantNow + ")") + ", which " +
                                columnOfType(f.pDataType) + " takes.";
        }
    }
    if (columnChanged) {
        table.AlterSQL += change(true);
        project.SchemaWasAltered();
    }

    if (changed(&S::csValueList)) f.CSValueList = p.csValueList;
    // a list type the page does not offer (another program's) stays until one is chosen
    if (changed(&S::listType)) f.CSValueListType = (p.listType == 2 || p.listType == 3) ? p.listType : 0;
    if (changed(&S::showColumnSum)) f.ShowColumnSum = p.showColumnSum;
    if (changed(&S::forcedWidth)) f.forcedWidth = p.forcedWidth;
    // A width never set shows as 150; forcing it stores the width the box shows, as the forced
    // width is the one the box holds.
    if (changed(&S::columnWidth) || (changed(&S::forcedWidth) && p.forcedWidth && f.ColumnWidth == 0))
        f.ColumnWidth = numbers[2];
    if (changed(&S::hidden)) f.pHidden = p.hidden;
    if (changed(&S::notFiltered)) f.pNotFiltered = p.notFiltered;
    // The media option chosen decides both image flags; an upload that is no image links to its file.
    if (changed(&S::mediaOption)) {
        f.pDetailImage = f.pTableImage = p.mediaOption == mediaImage;
        f.pDetailLink = f.pTableLink = f.pAllowImageUpload && !f.pDetailImage && !f.pTableImage;
    }
    const bool autoFillChanged = changed(&S::autoFill) || changed(&S::autoFillShown);
    if (autoFillChanged) f.AutoFill = p.autoFill && p.autoFillShown;
    // an auto-fill field is filled from its parent, never typed: it is not read-only
    if (changed(&S::readOnly) || autoFillChanged) f.pReadOnly = p.readOnly && !f.AutoFill;
    if (changed(&S::hiddenInDetail)) f.pHideInDetailView = p.hiddenInDetail;
    if (changed(&S::numChars)) f.pNumChars = numbers[3];
    if (changed(&S::textArea)) f.pTextarea = p.textArea;
    if (changed(&S::htmlArea)) f.pHTMLarea = p.htmlArea;
    if (changed(&S::checkBox)) f.pCheckBox = p.checkBox;
    if (changed(&S::dataFormat) && p.dataFormat >= 0) f.dataFormat = p.dataFormat;

    // A lookup stores its parent's key: its column definition follows the key's, and when it
    // changes that way, the installed column must follow, so the change is queued like any other.
    const auto followParentKey = [&](const MyField& pk) {
        const std::string definition = getFieldSQLDefinition(f, false);
        f.pDataType = pk.pDataType;
        f.pLength = pk.pLength;
        f.pPrecision = pk.pPrecision;
        f.pUnsigned = pk.pUnsigned;
        f.pZeroFill = pk.pZeroFill;
        if (getFieldSQLDefinition(f, false) != definition) {
            table.AlterSQL += change(true);
            project.SchemaWasAltered();
        }
    };
    const auto captionAt = [&](int index) {
        return index >= 1 && index <= static_cast<int>(p.captionFields.size())
                   ? p.captionFields[static_cast<std::size_t>(index - 1)] : std::string();
    };
    const auto filterByText = [&] {
        std::string joined;
        for (const auto& [caption, checked] : p.filterBy)
            if (checked) joined += "," + caption;
        return trimChar(joined, ",");
    };
    const bool parentListed = p.parentTableIndex >= 1 && p.parentTableIndex <= static_cast<int>(p.parentTables.size());
    // the table a page names as the parent: none chosen, the empty entry, or a table
    const auto chosenParent = [](const FieldPageState& s) -> std::optional<std::string> {
        if (s.parentTableIndex < 0) return std::nullopt;
        if (s.parentTableIndex < 1 || s.parentTableIndex > static_cast<int>(s.parentTables.size())) return "";
        return s.parentTables[static_cast<std::size_t>(s.parentTableIndex - 1)];
    };
    if (chosenParent(p) == chosenParent(shown)) {
        // The same parent (or a table the project does not hold, which shows none chosen and is
        // kept): each lookup control the user changed, on its own.
        if (parentListed && !f.ParentTable.empty()) {
            if (changed(&S::lookupRadio)) f.lookupRadio = p.lookupRadio;
            if (changed(&S::inheritPermissions)) f.inheritPermissions = p.inheritPermissions;
            if (changed(&S::parentDVLink)) f.parentDVLink = p.parentDVLink < 0 ? 1 : p.parentDVLink;
            if (changed(&S::captionFieldIndex) || changed(&S::captionFields))
                f.ParentCaptionField = captionAt(p.captionFieldIndex);
            if (changed(&S::captionField2Index) || changed(&S::captionFields))
                f.ParentCaptionField2 = captionAt(p.captionField2Index);
            if (changed(&S::separator)) f.ParentCaptionSeparator = p.separator;
            if (changed(&S::filterBy) && !p.filterBy.empty()) f.FilterBy = filterByText();
            // a column box changed on a lookup gives way to the parent's key
            if (columnChanged || changed(&S::dataTypeIndex) || changed(&S::length) || changed(&S::precision) ||
                changed(&S::unsignedFlag) || changed(&S::zeroFill))
                if (const MyTable* parent = project.tableByName(f.ParentTable, true))
                    if (const MyField* pk = parent->getPK()) followParentKey(*pk);
        }
    } else if (p.parentTableIndex < 0 && !f.ParentTable.empty()) {
        // A lookup to a table that the project does not hold (gone, or not yet pasted) shows no
        // table chosen and is kept until the user chooses a table or the empty entry; the check
        // before a generation names it.
    } else if (!parentListed) {
        f.ParentTable.clear();
        f.ParentIDField.clear();
        f.ParentCaptionField.clear();
        f.ParentCaptionField2.clear();
        f.ParentCaptionSeparator.clear();
        f.FilterBy.clear();
        f.lookupRadio = false;
        f.inheritPermissions = false;
        f.AutoFill = false;
    } else {
        f.ParentTable = p.parentTables[static_cast<std::size_t>(p.parentTableIndex - 1)];
        const MyTable* parent = project.tableByName(f.ParentTable, true);
        const MyField* pk = parent ? parent->getPK() : nullptr;
        f.ParentIDField = pk ? pk->name : std::string();
        f.lookupRadio = p.lookupRadio;
        f.inheritPermissions = p.inheritPermissions;
        f.parentDVLink = p.parentDVLink < 0 ? 1 : p.parentDVLink;
        if (pk) followParentKey(*pk);
        f.ParentCaptionField = captionAt(p.captionFieldIndex);
        f.ParentCaptionField2 = captionAt(p.captionField2Index);
        f.ParentCaptionSeparator = p.separator;
        if (!p.filterBy.empty()) f.FilterBy = filterByText();
        result.lookupChosen = f.ParentTable != parentBefore;
    }
    // A lookup query of its own was written for the parent it had: another parent, or none, starts
    // again from the default query.
    if (f.ParentTable != parentBefore && !f.customDVSQL.empty()) f.forgetCustomLookupQuery();

    // A field that may not be calculated keeps its mark, unused, until the box is ticked again.
    if (changed(&S::calculated)) f.calculatedField = p.calculated && f.canBeCalulatedField();
    if (changed(&S::calculatedSQL)) f.calculatedFieldSQL = p.calculatedSQL;

    // The limits: a box the user changed, or a new column range, sets them. A limit left as the page
    // proposed it stays not given: the column's range applies. A decimal's proposal follows its
    // digits and decimals, so a limit left blank, or as proposed for the column as it was (its
    // range, or the type's bound), is not given either and follows the column as it now is. A new
    // range keeps a limit of the field's own that the new column holds, and replaces the rest by
    // the new column's bounds.
    const bool rangeChanged = f.pDataType != typeBefore || f.pUnsigned != unsignedBefore ||
                              (f.pDataType == dtDecimal && (f.pLength != lengthBefore || f.pPrecision != precisionBefore));
    const bool minChanged = changed(&S::minValue), maxChanged = changed(&S::maxValue);
    const bool setMin = minChanged || rangeChanged, setMax = maxChanged || rangeChanged;
    const auto heldByColumn = [&](const std::string& text) {
        const auto v = MyField::limitNumber(text);
        return f.canHaveMinMaxValues() && v && *v >= f.columnMinValue() && *v <= f.columnMaxValue();
    };
    const auto proposal = [](const std::string& text, double a, double b) {
        const auto v = MyField::limitNumber(text);
        return !v || *v == a || *v == b;
    };
    const auto limitText = [&](bool boxChanged, const std::string& text, bool kept, bool asShown, bool givenBefore,
                               double proposed, double typeBound) -> std::string {
        // a box left as shown while the column's range changed
        if (!boxChanged) return givenBefore && heldByColumn(text) ? text : std::string();
        std::string t = kept ? std::string() : text;
        if (f.pDataType == dtDecimal && f.canHaveMinMaxValues() && proposal(t, proposed, typeBound)) t.clear();
        if (rangeChanged && asShown && !(givenBefore && heldByColumn(t))) t.clear();
        return t;
    };
    const std::string minText = limitText(minChanged, p.minValue, minKept, minAsShown, minGivenBefore, proposedMinBefore,
                                          typeMinBefore);
    const std::string maxText = limitText(maxChanged, p.maxValue, maxKept, maxAsShown, maxGivenBefore, proposedMaxBefore,
                                          typeMaxBefore);
    if (setMin) f.setMinValue(minText);
    if (setMax) f.setMaxValue(maxText);
    // A field that had no limits (read-only, a lookup, an options list ...) and can have them now
    // gets the type's bounds where it has no limit of its own; a limit of its own comes back.
    if (!limitsBefore && f.canHaveMinMaxValues()) {
        if (!setMin && !f.minValueGiven) f.setMinValue("");
        if (!setMax && !f.maxValueGiven) f.setMaxValue("");
    }
    // A limit typed for a decimal holds no more than its column: its digits and decimals.
    if (f.pDataType == dtDecimal && f.canHaveMinMaxValues()) {
        if (setMin && f.minValueGiven && f.minValue < f.columnMinValue()) f.minValue = f.columnMinValue();
        if (setMax && f.maxValueGiven && f.maxValue > f.columnMaxValue()) f.maxValue = f.columnMaxValue();
    }

    if (fieldToXmlText(f) == before && table.AlterSQL == alterBefore && table.pkChanged == pkChangedBefore) {
        result.kind = FieldCommitResult::Unchanged;
        return result;
    }
    result.kind = FieldCommitResult::Committed;
    return result;
}

std::string dateOffsetMeaning(int dataType, const std::string& defaultValue) {
    // a Date's number is a day offset, a date and time's "+0d0" a time offset; the model tells which
    // day (and time) it is
    return dataType == dtDate || dataType == dtDateTime || dataType == dtTimeStamp
               ? defaultMeaning(dataType, trimBlanks(defaultValue))
               : "";
}

}  // namespace dravona
