/*
 * Creates fields with their defaults, keeps their minimum and maximum within the data type, and
 * derives from their settings what a form shows and accepts. Many answers depend on data type
 * codes being in numeric order, so ranges of codes are compared directly. The limits pass through
 * three layers: the setters keep them inside the type's bounds, the checked values narrow them to
 * the column's real range, and valueRule turns those into text. Whether a field can have limits
 * depends on its other settings, so these must be in place before a limit is set.
 */
#include "model/MyField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include <pugixml.hpp>

#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

namespace dravona {

using namespace modeltext;

// ---- collection -------------------------------------------------------------------------------

MyField* MyFields::AddField(std::unique_ptr<MyField> objNewMember, int before) {
    // The new item gets an empty key, and nothing here sets the field's Owner.
    if (!objNewMember) return nullptr;
    MyField* f = objNewMember.get();
    if (before > 0) {
        // The position counts from 1: with three fields, 1 inserts at the front, 3 before the
        // last, and 4 is refused. A refused field is destroyed on return, because this function
        // owns it by then. Zero or a negative number appends.
        if (before > Count()) return nullptr;  // not inserted
        items_.insert(items_.begin() + (before - 1), {std::string(), std::move(objNewMember)});
    } else {
        items_.emplace_back(std::string(), std::move(objNewMember));
    }
    return f;
}

NewFieldValues NewFieldValues::of(const MyField& f) {
    // Carries over the column definition, the caption, the options list and the lookup. Limits,
    // links, upload settings and display flags are not part of it, so a field added from these
    // values starts with defaults for them. The initializers must follow the order in which the
    // struct declares its members.
    return {.name = f.name, .Caption = f.Caption, .DataType = f.pDataType, .Length = f.pLength,
            .Precision = f.pPrecision, .Default = f.pDefault, .PrimaryKey = f.pPrimaryKey, .Unique = f.pUnique,
            .Binary = f.pBinary, .NotNull = f.pNotNull, .AutoIncrement = f.pAutoIncrement, .Unsigned = f.pUnsigned,
            .ZeroFill = f.pZeroFill, .CSValueList = f.CSValueList, .ParentTable = f.ParentTable,
            .ParentIDField = f.ParentIDField, .ParentCaptionField = f.ParentCaptionField};
}

// The defaults of a new field stay here in the model, below the project file's description, which
// knows elements and not defaults; a member whose default is its zero value needs no line.
MyField* MyFields::Add(const NewFieldValues& v, const std::string& sKey) {
    auto f = std::make_unique<MyField>();
    f->CSValueList = v.CSValueList;
    f->CSValueListType = 0;
    f->ParentTable = v.ParentTable;
    f->parentDVLink = 1;
    f->ParentCaptionField = v.ParentCaptionField;
    f->ParentCaptionField2 = "";
    f->ParentCaptionSeparator = "";
    f->ParentIDField = v.ParentIDField;
    f->useDefaultDVSQL = true;
    f->inheritPermissions = false;
    f->lookupRadio = false;
    f->Caption = v.Caption;
    f->Description = "";
    f->name = v.name;
    f->technicalDocumentation = "";

    // The type and its flags are set before the alignment and the limits further down, since both
    // are worked out from them.
    f->pDataType = v.DataType;
    f->pPrimaryKey = v.PrimaryKey;
    f->pAutoIncrement = v.AutoIncrement;
    f->pBinary = v.Binary;
    f->pDefault = v.Default;
    f->pLength = v.Length;
    f->pNotNull = v.NotNull;
    f->pPrecision = v.Precision;
    f->pUnique = v.Unique;
    f->pUnsigned = v.Unsigned;
    f->pZeroFill = v.ZeroFill;

    f->pHideInDetailView = false;
    f->pReadOnly = false;
    f->pTextarea = false;
    f->pCheckBox = false;
    f->pHidden = false;
    f->pNotFiltered = false;
    // The alignment looks up the parent table in the project of the table that takes the field;
    // the field's Owner stays for the caller to set.
    f->Owner = table_;
    f->applyDefaultAlignment();
    f->Owner = nullptr;
    f->forcedWidth = false;
    f->pNumChars = 0;
    f->dataFormat = 0;
    f->ShowColumnSum = false;
    f->calculatedField = false;
    f->calculatedFieldSQL = "";
    f->pUploadDirectory = "";
    f->resetLinkBehavior();

    // The setters return 0 for a field that cannot have limits, which is why the lookup, options
    // list, auto-increment and display flags are assigned before this. formatDouble rounds to 15
    // digits; a bound rounded outwards fails the setter's range test and is replaced by the exact
    // bound.
    f->setMinValue(formatDouble(dataTypeMinValue(f->pDataType, f->pUnsigned, f->pLength)));
    f->setMaxValue(formatDouble(dataTypeMaxValue(f->pDataType, f->pUnsigned, f->pLength)));

    // Taken before the move, which leaves the unique_ptr empty.
    MyField* raw = f.get();
    items_.emplace_back(sKey, std::move(f));
    return raw;
}

// ---- minimum and maximum ----------------------------------------------------------------------

bool isFieldLength(double n) { return n >= 0 && n <= maxFieldLength; }

int fieldLengthFrom(double n) {
    if (!(n > 0)) return 0;  // NaN too
    // The upper bound is tested before the cast, because converting a double too large for int is
    // undefined. Fractions are cut off: 12.9 gives 12, as long as that is below maxFieldLength.
    return n >= maxFieldLength ? maxFieldLength : static_cast<int>(n);
}

// Lookups, options lists, check boxes and fields that the user does not fill in have no limits,
// nor do types above code 8. The answer follows the current settings, so after changing one of
// them call fixMinMaxValues to bring the stored limits into line.
bool MyField::canHaveMinMaxValues() const {
    return ParentTable.empty() && pDataType <= 8 && !pCheckBox && !pHideInDetailView &&
           !pReadOnly && CSValueList.empty() && !pAutoIncrement;
}

std::string MyField::minValueCaption() const {
    if (!canHaveMinMaxValues()) return "";
    double low = dataTypeMinValue(pDataType, columnUnsigned(), pLength);
    // Clamped for display only; the stored limit stays as it is.
    return formatDouble(minValue < low ? low : minValue);
}

std::string MyField::maxValueCaption() const {
    if (!canHaveMinMaxValues()) return "";
    double high = dataTypeMaxValue(pDataType, columnUnsigned(), pLength);
    return formatDouble(maxValue > high ? high : maxValue);
}

std::optional<double> MyField::limitNumber(const std::string& text) {
    const auto v = parseNumber(trimBlanks(text));
    // Text such as "1e400" parses to infinity and is treated here as no number at all, so it
    // cannot become a limit.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

void MyField::setMinValue(std::string minValueStr) {
    minValueGiven = false;
    if (!canHaveMinMaxValues()) {
        minValue = 0;
        return;
    }
    double low = dataTypeMinValue(pDataType, columnUnsigned(), pLength);
    auto v = limitNumber(minValueStr);
    // A number outside the type is replaced by the bound but still counts as given. With a bound
    // of 0, "-5" stores 0 and sets minValueGiven, whereas "abc" stores 0 and leaves it false.
    minValue = (v && *v >= low) ? *v : low;
    minValueGiven = v.has_value();
}

void MyField::setMaxValue(std::string maxValueStr) {
    maxValueGiven = false;
    if (!canHaveMinMaxValues()) {
        maxValue = 0;
        return;
    }
    double high = dataTypeMaxValue(pDataType, columnUnsigned(), pLength);
    auto v = limitNumber(maxValueStr);
    // Mirrors setMinValue: a number above the type's bound becomes the bound and counts as given.
    maxValue = (v && *v <= high) ? *v : high;
    maxValueGiven = v.has_value();
}

void MyField::fixMinMaxValues() {
    if (!canHaveMinMaxValues()) {
        minValue = 0;
        maxValue = 0;
        minValueGiven = maxValueGiven = false;
        return;
    }
    double low = dataTypeMinValue(pDataType, columnUnsigned(), pLength);
    double high = dataTypeMaxValue(pDataType, columnUnsigned(), pLength);
    // Two zeros are also what a field without the right to limits holds, so one that gains it
    // through a changed setting receives the full range here.
    if (minValue == 0 && maxValue == 0) {
        // No limits: the type's whole range.
        minValue = low;
        maxValue = high;
        minValueGiven = maxValueGiven = false;
        return;
    }
    // Only the values are pulled in; whether they were given by the user is left unchanged.
    if (minValue < low) minValue = low;
    if (maxValue > high) maxValue = high;
}

int MyField::columnDigits() const {
    // Out-of-range lengths are pulled in: 0 gives 10 and 70 gives 65.
    if (pDataType == dtDecimal) return std::clamp(pLength > 0 ? pLength : 10, 1, 65);  // DECIMAL alone is DECIMAL(10,0)
    if ((pDataType == dtFloat || pDataType == dtDouble) && pLength > 0) return std::min(pLength, 255);
    // Zero means that no digit count applies: another type, or a FLOAT or DOUBLE without a length.
    return 0;
}

int MyField::columnDecimals() const {
    const int digits = columnDigits();
    // -1 tells callers that the number of decimals is not restricted.
    if (digits == 0) return -1;
    // Decimals never exceed the digits: a DECIMAL of length 5 with precision 8 gets 5 decimals and
    // no digits before the point.
    return std::clamp(pPrecision, 0, std::min(digits, pDataType == dtDecimal ? 38 : 30));
}

double MyField::columnMinValue() const {
    // Tested first, so every unsigned numeric type starts at 0, whatever the branches below say.
    if (columnUnsigned() && pDataType >= dtTinyInt && pDataType <= dtDecimal) return 0;
    if (pDataType == dtBigInt) return -9223372036854775808.0;
    if (pDataType >= dtFloat && pDataType <= dtDecimal) return -columnMaxValue();
    return dataTypeMinValue(pDataType, false, pLength);
}

double MyField::columnMaxValue() const {
    // A double cannot hold these two numbers exactly: they round up to 2^63 and 2^64. Where the
    // exact digits matter, integerRange supplies them as text.
    if (pDataType == dtBigInt) return columnUnsigned() ? 18446744073709551615.0 : 9223372036854775807.0;
    if (pDataType < dtFloat || pDataType > dtDecimal) return dataTypeMaxValue(pDataType, columnUnsigned(), pLength);
    const int digits = columnDigits();
    if (digits == 0) return pDataType == dtFloat ? 3.402823466e38 : std::numeric_limits<double>::max();
    // the digits before the point all nines, and the decimals (±99999999.99 for DECIMAL(10,2))
    const int decimals = columnDecimals();
    // With as many decimals as digits the first power is 1, so a DECIMAL(2,2) gives 1 - 0.01 =
    // 0.99.
    return std::pow(10.0, digits - decimals) - std::pow(10.0, -decimals);
}

// A limit that is the type's own bound (a new field's, or one not given) stands for no limit of
// the field's own: the column's range, which may be wider (a FLOAT's) or narrower (a DECIMAL's).
double MyField::checkedMinValue() const {
    if (pDataType < dtTinyInt || pDataType > dtDecimal) return minValue;
    // Comparing doubles for equality works here because setMinValue and fixMinMaxValues store the
    // very bound that dataTypeMinValue returns.
    if (minValue == dataTypeMinValue(pDataType, columnUnsigned(), pLength)) return columnMinValue();
    // The tighter of the two wins: for a signed DECIMAL(5,2), a minimum of -5000 becomes -999.99.
    return std::max(minValue, columnMinValue());
}

double MyField::checkedMaxValue() const {
    if (pDataType < dtTinyInt || pDataType > dtDecimal) return maxValue;
    if (maxValue == dataTypeMaxValue(pDataType, columnUnsigned(), pLength)) return columnMaxValue();
    return std::min(maxValue, columnMaxValue());
}

namespace {

// A double as the shortest decimal that reads back as the same double (1.7976931348623157e+308).
std::string exactDouble(double v) {
    if (v == 0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// A whole number held in a double, written out in full.
std::string wholeText(double v) {
    // The largest double has 309 digits before the point, so it fits with its sign.
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// The range of an integer column, exactly.
std::pair<std::string, std::string> integerRange(int type, bool isUnsigned) {
    // Kept as text because the 64-bit bounds need more digits than a double can hold.
    switch (type) {
        case dtTinyInt: return isUnsigned ? std::pair{"0", "255"} : std::pair{"-128", "127"};
        case dtSmallInt: return isUnsigned ? std::pair{"0", "65535"} : std::pair{"-32768", "32767"};
        case dtMediumInt: return isUnsigned ? std::pair{"0", "16777215"} : std::pair{"-8388608", "8388607"};
        case dtInt: return isUnsigned ? std::pair{"0", "4294967295"} : std::pair{"-2147483648", "2147483647"};
        default:
            // Stands for BIGINT, as valueRule asks only for types from dtTinyInt to dtBigInt.
            return isUnsigned ? std::pair{"0", "18446744073709551615"} : std::pair{"-9223372036854775808", "9223372036854775807"};
    }
}

}  // namespace

// Works out what the column accepts, narrowed by the field's own limits. An early return, or a
// type that no branch names, hands back the rule as constructed.
ValueRule MyField::valueRule() const {
    ValueRule rule;
    // a lookup stores its parent's key, an upload the name the server gives the file
    if (!ParentTable.empty() || pAllowImageUpload) return rule;
    // a date or time chosen from a list of options is the option's text
    if (!CSValueList.empty() && (pDataType == dtDateTime || pDataType == dtTime || pDataType == dtTimeStamp)) return rule;
    const bool limits = canHaveMinMaxValues();
    if (pDataType >= dtTinyInt && pDataType <= dtBigInt) {
        rule.kind = ValueRule::Kind::Whole;
        // The exact column range is the starting point, and a limit replaces it only when strictly
        // tighter. An unlimited BIGINT thus keeps "9223372036854775807" and is not rewritten from
        // a rounded double.
        auto [low, high] = integerRange(pDataType, columnUnsigned());
        rule.low = low;
        rule.high = high;
        // limits of the field page inside the column's range, rounded inwards to whole numbers
        if (limits && std::ceil(checkedMinValue()) > std::stod(rule.low)) rule.low = wholeText(std::ceil(checkedMinValue()));
        // Rounding down keeps a fractional maximum from admitting a larger whole number: 9.7 gives
        // 9, just as a minimum of 1.5 gives 2.
        if (limits && std::floor(checkedMaxValue()) < std::stod(rule.high)) rule.high = wholeText(std::floor(checkedMaxValue()));
    } else if (pDataType >= dtFloat && pDataType <= dtDecimal) {
        rule.kind = ValueRule::Kind::Number;
        rule.digits = columnDigits();
        rule.decimals = columnDecimals();
        // DECIMAL(10,2) gives 10 digits, 2 decimals and 8 whole digits; a FLOAT without a length
        // gives 0, -1 and -1.
        rule.wholeDigits = rule.digits > 0 ? rule.digits - rule.decimals : -1;
        rule.single = pDataType == dtFloat;
        // A field that cannot have limits may hold 0 for both, which would admit nothing but 0, so
        // the column's range is used for it.
        rule.low = exactDouble(limits ? checkedMinValue() : columnMinValue());
        rule.high = exactDouble(limits ? checkedMaxValue() : columnMaxValue());
    } else if (pDataType == dtTimeStamp) {
        rule.kind = ValueRule::Kind::Timestamp;
    } else if (pDataType == dtDateTime) {
        rule.kind = ValueRule::Kind::DateTime;
    } else if (pDataType == dtTime) {
        rule.kind = ValueRule::Kind::Time;
    } else if (pDataType == dtYear) {
        // four digits: MariaDB reads a year of one or two digits as one of 1970 to 2069
        rule.kind = ValueRule::Kind::Whole;
        rule.low = "1901";
        rule.high = "2155";
        rule.year = true;
    } else if (pDataType == dtChar || pDataType == dtVarChar) {
        rule.kind = ValueRule::Kind::Text;
        // A length of 0 still allows one character, and a CHAR of length 300 is cut to 255.
        rule.maxChars = std::clamp(pLength, 1, pDataType == dtChar ? 255 : 65535);
        rule.email = pLinkBehavior == 3;
    } else if (pDataType >= dtTinyBlob && pDataType <= dtLongText) {
        // These types are limited in bytes, not characters, so a character that takes two bytes in
        // UTF-8 counts twice.
        rule.kind = ValueRule::Kind::Text;
        switch (pDataType) {
            case dtTinyBlob: case dtTinyText: rule.maxBytes = 255; break;
            case dtText: case dtBlob: rule.maxBytes = 65535; break;
            case dtMediumBlob: case dtMediumText: rule.maxBytes = 16777215; break;
            default: rule.maxBytes = 4294967295LL; break;
        }
        rule.email = pLinkBehavior == 3;
    }
    return rule;
}

// ---- display and form rules -------------------------------------------------------------------

bool MyField::enforceUniqueness() const {
    // Fields that the user cannot fill in are left out, even when the column itself is unique.
    return (pPrimaryKey || pUnique) && !pHideInDetailView && !pReadOnly && !pAutoIncrement;
}

bool MyField::is_required(bool CheckEditablePK) const {
    // These exclusions outrank pNotNull: a read-only NOT NULL field is not required in the form.
    if (pHideInDetailView || pReadOnly || pAutoIncrement) return false;
    return pNotNull || (CheckEditablePK && pPrimaryKey);
}

// Returns 1 for right and 0 for left besides storing the alignment. With a caption field set it
// searches the project through Owner, so that must be set first, as Add does for the length of the
// call.
int MyField::applyDefaultAlignment() {
    const std::string& pcf = ParentCaptionField;
    const std::string& pcf2 = ParentCaptionField2;
    auto captionIsNumeric = [this](const std::string& captionField) {
        // A parent table or caption field that cannot be found counts as data type 0.
        int type = 0;
        if (MyTable* pt = projectOf(*this).tableByName(ParentTable, true))
            if (MyField* cf = pt->fieldByName(captionField, true)) type = cf->pDataType;
        return type <= 8;
    };
    // Without caption fields the field's own type decides, and with one, that parent field's type.
    // When both are set no branch applies and the alignment stays left.
    bool right = false;
    if (pcf.empty() && pcf2.empty()) right = pDataType <= 8;
    else if (!pcf.empty() && pcf2.empty()) right = captionIsNumeric(pcf);
    else if (pcf.empty() && !pcf2.empty()) right = captionIsNumeric(pcf2);
    if (right) {
        alignmentTV = "right";
        return 1;
    }
    alignmentTV = "left";
    return 0;
}

bool MyField::lookup_can_be_image() const {
    if (ParentTable.empty()) return false;
    // The two tests are equal when neither or both captions are set, so only a lookup with exactly
    // one caption field goes on.
    if (ParentCaptionField.empty() == ParentCaptionField2.empty()) return false;
    if (!AutoFill || !ParentCaptionSeparator.empty()) return false;
    MyTable* pt = projectOf(*this).tableByName(ParentTable, true);
    if (!pt) return false;
    MyField* cf = pt->fieldByName(!ParentCaptionField.empty() ? ParentCaptionField : ParentCaptionField2, true);
    return cf && cf->is_image();
}

bool MyField::is_image() const {
    // A thumbnail size counts only when both its width and height are above zero; a width alone
    // does not make an image.
    return thumbTVZoom || thumbTVFullsize || thumbDVFullsize || thumbDVZoom ||
           (thumbDVWidth > 0 && thumbDVHeight > 0) || (thumbTVWidth > 0 && thumbTVHeight > 0);
}

std::string MyField::glyphicon() const {
    if (pLinkDisplay == 1 && pLinkBehavior == 2) {
        if (!pAllowImageUpload) return "globe";
        // The first pattern found wins, and it is searched for as a substring: "docx|zip" gives
        // "file", and the default list from resetLinkBehavior gives "picture".
        static const std::pair<const char*, const char*> rules[] = {
            {"jpg", "picture"}, {"xls", "list-alt"}, {"doc", "file"},
            {"mov", "film"},    {"mp3", "volume-up"}, {"zip", "folder-open"}};
        for (const auto& [pattern, icon] : rules)
            if (pUploadFileTypes.find(pattern) != std::string::npos) return icon;
        return "download-alt";
    }
    if (pLinkDisplay == 1 && pLinkBehavior == 3) return "envelope";
    return "";
}

std::string MyField::parentDVLinkClass() const {
    switch (parentDVLink) {
        case 0: return "view_parent_hidden";
        case 1: return "view_parent_modal";
        case 2: return "view_parent_same_window";
        case 3: return "view_parent_new_window";
        default: return "";
    }
}

// Reports the first reason in this order, so a user who corrects one may meet the next. On success
// `error` is left untouched, and it may be null.
bool MyField::canBeCalulatedField(std::string* error) const {
    const char* msg = nullptr;
    if (pPrimaryKey) msg = "Primary key fields can't be calculated fields";
    else if (pNotNull) msg = "Required fields can't be calculated fields";
    else if (pHTMLarea || pTextarea) msg = "Text area and rich (HTML) area fields can't be calculated fields";
    else if (!pReadOnly) msg = "Calculated fields must be set as read only";
    else if (pAutoIncrement) msg = "Auto-increment fields can't be calculated fields";
    else if (pUnique) msg = "Unique fields can't be calculated fields";
    else if (pLinkBehavior >= 2) msg = "Web/email link fields can't be calculated fields";
    else if (pAllowImageUpload) msg = "Image/file upload fields can't be calculated fields";
    else if (!embed.empty()) msg = "Map/video fields can't be calculated fields";
    else if (!ParentTable.empty()) msg = "Lookup fields can't be calculated fields";
    else if (!CSValueList.empty()) msg = "Options list fields can't be calculated fields";
    else if (dataFormat > 0)
        msg = "Fields that have a data format specified can't be calculated fields (you can apply a data format in the calculation instead)";
    else if (!pDefault.empty())
        msg = "Fields with default values can't be calculated fields (you can apply a default value in the calculation instead)";
    if (!msg) return true;
    if (error) *error = msg;
    return false;
}

// Looks only at the settings that switch a link, upload, image or embed on. Leftover sizes,
// thumbnail flags or file types do not make it false.
bool MyField::linkBehaviorIsReset() const {
    return embed.empty() && pLinkDisplayField.empty() && pLinkBehavior == 0 && pLinkDisplay == 0 &&
           !pAllowImageUpload && !pTableImage && !pDetailImage;
}

// Clears uploads and thumbnails as well as links, so afterwards is_image() is false and
// valueRule() no longer skips the field as an upload.
void MyField::resetLinkBehavior() {
    pLinkDisplayField = "";
    pLinkBehavior = 0;
    pLinkDisplay = 0;
    pDetailLink = false;
    pTableLink = false;
    pAllowImageUpload = false;
    pDeleteFiles = false;
    pNoFileRename = false;
    // Not emptied like the other texts: a later upload field starts with these image types.
    pUploadFileTypes = "jpg|jpeg|gif|png|webp";
    pMaxUploadSize = 0;
    pTableImage = false;
    thumbTVFullsize = false;
    thumbTVZoom = false;
    thumbTVHeight = 0;
    thumbTVWidth = 0;
    pDetailImage = false;
    thumbDVFullsize = false;
    thumbDVZoom = false;
    thumbDVHeight = 0;
    thumbDVWidth = 0;
    embed = "";
    embedTVWidth = 0;
    embedTVHeight = 0;
    embedDVWidth = 0;
    embedDVHeight = 0;
}

std::string MyField::maxLengthAttr() const {
    std::string n;
    bool has = true;
    // The lengths 4, 6, 8, 11 and 20 are those of the lowest signed integers with their minus
    // sign, from "-128" to "-9223372036854775808".
    switch (pDataType) {
        case 1: n = "4"; break;
        case 2: n = "6"; break;
        case 3: n = "8"; break;
        case 4: n = "11"; break;
        case 5: n = "20"; break;
        case 6: case 7: case 8:
            // Two more than the digits, for a sign and a decimal point: "-99999999.99" in a
            // DECIMAL(10,2) takes 12 characters.
            if (pLength > 0) n = std::to_string(pLength + 2);
            else has = false;
            break;
        case 10: n = "22"; break;
        // a wall time may end with the zone's UTC offset that names one of its two moments
        case 11: n = "28"; break;
        case 12: n = "11"; break;
        case 13: n = "5"; break;
        // text has none: the browser counts UTF-16 units (an emoji is two), the column characters
        // or bytes; the field's value rule says what fits
        default: has = false; break;
    }
    // Both results end in a space, so the caller can put the next attribute straight after.
    if (!has) return " ";
    return "maxlength=\"" + n + "\" ";
}

}  // namespace dravona
