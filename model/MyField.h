#pragma once
// One column of a table and the ordered, 1-based collection of a table's columns.
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pugi { class xml_document; }

#include "model/KeyedCollection.h"
#include "model/ObjectId.h"

namespace dravona {

class MyTable;

// Data-type codes held in MyField::pDataType.
enum DataTypeCode : int {
    dtTinyInt = 1, dtSmallInt, dtMediumInt, dtInt, dtBigInt, dtFloat, dtDouble, dtDecimal,
    dtDate, dtDateTime, dtTimeStamp, dtTime, dtYear, dtChar, dtVarChar, dtTinyBlob, dtTinyText,
    dtText, dtBlob, dtMediumBlob, dtMediumText, dtLongBlob, dtLongText
};

// What a value typed into a field's form must be for the field's column to hold it as typed. The
// form's check in the browser and the record scripts' check on the server are both written from it.
struct ValueRule {
    // DateTime: a date and time of the application's format (years 1000 to 9999); Time: a time of
    // day; Timestamp: a wall time 'Y-m-d H:i[:s]' of the application's zone within the column's range
    enum class Kind { None, Whole, Number, Text, Timestamp, DateTime, Time };
    Kind kind = Kind::None;
    std::string low, high;  // Whole: exact integers; Number: decimals that read back as the same double
    int wholeDigits = -1;   // Number: the most digits before the point, -1 for any
    int decimals = -1;      // Number: the most digits after the point, -1 for any
    int digits = 0;         // Number: the column's digits in all, named by the message (0 for none)
    bool single = false;    // Number: a FLOAT column, which keeps a value in single precision
    long long maxChars = 0; // Text: the most characters, 0 for no such limit
    long long maxBytes = 0; // Text: the most bytes (UTF-8), 0 for no such limit
    bool email = false;     // Text: an e-mail address (the field links to it)
    bool year = false;      // Whole: a year, shown without grouping of digits
};

// A plain object with public members. A new object holds zero values (empty texts, 0, false,
// no owner, no plugins); MyFields::Add gives the defaults of a new field. 16-bit and 32-bit
// integers of the project are held as int.
class MyField {
public:
    // Kept by a copy of the field; a new field gets a new one (see ObjectId).
    ObjectId id;
    std::string name;
    std::string Description;
    std::string DescriptionTemp;
    std::string Caption;
    std::string CaptionTemp;
    int Index = 0;
    MyTable* Owner = nullptr;  // the table that contains this field
    bool lookupRadio = false;
    std::string ParentTable;
    bool useDefaultDVSQL = false;
    std::string customDVSQL;
    bool inheritPermissions = false;
    std::string ParentIDField;
    std::string ParentCaptionField;
    std::string ParentCaptionField2;
    std::string ParentCaptionSeparator;
    std::string ParentCaptionSeparatorTemp;
    bool AutoFill = false;
    std::string FilterBy;
    int parentDVLink = 0;
    std::string CSValueList;
    std::string CSValueListTemp;
    int CSValueListType = 0;
    bool ShowColumnSum = false;
    int dataFormat = 0;
    bool pPrimaryKey = false;
    bool pUnique = false;
    int pDataType = 0;
    int pLength = 0;
    int pPrecision = 0;
    std::string pDefault;
    std::string pDefaultTemp;
    bool pBinary = false;
    bool pNotNull = false;
    bool pAutoIncrement = false;
    bool pUnsigned = false;
    bool pZeroFill = false;
    int ColumnWidth = 0;
    bool forcedWidth = false;
    bool pHidden = false;
    bool pNotFiltered = false;
    bool pTableImage = false;
    int thumbTVWidth = 0;
    int thumbTVHeight = 0;
    bool thumbTVZoom = false;
    bool thumbTVFullsize = false;
    bool pDetailImage = false;
    int thumbDVWidth = 0;
    int thumbDVHeight = 0;
    bool thumbDVZoom = false;
    bool thumbDVFullsize = false;
    bool pTableLink = false;
    bool pDetailLink = false;
    bool pAllowImageUpload = false;
    std::string pUploadFileTypes;
    std::string pUploadDirectory;
    int pMaxUploadSize = 0;
    bool calculatedField = false;
    std::string calculatedFieldSQL;
    bool pHideInDetailView = false;
    bool pReadOnly = false;
    int pNumChars = 0;
    bool pDeleteFiles = false;
    bool pNoFileRename = false;
    bool pTextarea = false;
    bool pHTMLarea = false;
    bool pCheckBox = false;
    int pLinkBehavior = 0;
    int pLinkDisplay = 0;
    std::string pLinkDisplayField;
    std::string alignmentTV;
    std::string embed;
    int embedDVWidth = 0;
    int embedDVHeight = 0;
    int embedTVWidth = 0;
    int embedTVHeight = 0;
    std::string technicalDocumentation;
    // The field element's `plugins` element as read (its document element); none when null.
    std::shared_ptr<pugi::xml_document> plugins;
    // The elements of the field element that the reader does not know (a newer version's, another
    // tool's), in their order, written back as they were; none when null.
    std::shared_ptr<pugi::xml_document> unknownElements;
    double maxValue = 0;
    double minValue = 0;
    // Whether a limit was given (a number in the project file or on the field page). A limit not
    // given is the type's own bound and is stored as an empty text, so a project file keeps it empty.
    bool maxValueGiven = false;
    bool minValueGiven = false;

    // Form and display rules.
    bool enforceUniqueness() const;
    bool is_required(bool CheckEditablePK = false) const;
    // Lookup drop-down query (or its caption expression alone).
    std::string getDVSQL(bool theDefaultSQL = false, bool onlySecondColumn = false) const;
    // A lookup query of the field's own names the parent it was written for: a field that stops
    // looking that parent up (another parent, none, or the parent's key gone) starts again from the
    // default query.
    void forgetCustomLookupQuery();
    // Comma-separated names of the lookup fields of the table that this lookup filters.
    std::string getFilterables() const;
    bool isLookupToLookup() const;
    int applyDefaultAlignment();
    bool lookup_can_be_image() const;
    bool is_image() const;
    std::string glyphicon() const;
    std::string parentDVLinkClass() const;
    std::string TVPlaceholder(bool selectedRecord = false) const;
    // Whether the field may be calculated; when not, `error` (if given) receives the reason.
    bool canBeCalulatedField(std::string* error = nullptr) const;
    // The lookup field this field follows (itself for a plain lookup); may clear AutoFill.
    MyField* mainLookupField();
    bool linkBehaviorIsReset() const;
    void resetLinkBehavior();
    std::string maxLengthAttr() const;

    // Minimum and maximum.
    bool canHaveMinMaxValues() const;
    std::string minValueCaption() const;
    std::string maxValueCaption() const;
    void setMinValue(std::string minValueStr);
    void setMaxValue(std::string maxValueStr);
    // A limit as written (in a project file or a box of the field page): a number that a double
    // holds, blanks around it allowed; nullopt for any other text, a number too large for a double
    // included, which could be neither checked against nor written back as a number.
    static std::optional<double> limitNumber(const std::string& text);
    void fixMinMaxValues();
    // The lowest and highest value that the column holds as defined: a decimal's by its digits and
    // decimals (±99999999.99 for DECIMAL(10,2)), other numbers by their type.
    double columnMinValue() const;
    double columnMaxValue() const;
    // The limits that the application checks: the stored ones, narrowed to what the column holds
    // (a project may store limits wider than its column).
    double checkedMinValue() const;
    double checkedMaxValue() const;
    // Zero fill makes a number column unsigned, whether or not Unsigned is set.
    bool columnUnsigned() const { return pUnsigned || pZeroFill; }
    // A DECIMAL's digits and decimals, or a FLOAT's or DOUBLE's given with a length; 0 and -1 for
    // a FLOAT or DOUBLE without a length, which takes any number of its type's range.
    int columnDigits() const;
    int columnDecimals() const;
    ValueRule valueRule() const;
};

// The column and the lookup that a new field is made with (MyFields::Add); every other member takes
// the default of a new field. Named, so that a caller writes only what differs:
// `Fields.Add({.name = "id", .Caption = "ID", .DataType = dtInt, .PrimaryKey = true})`.
struct NewFieldValues {
    std::string name = {};
    std::string Caption = {};
    int DataType = 0;
    int Length = 0;
    int Precision = 0;
    std::string Default = {};
    bool PrimaryKey = false;
    bool Unique = false;
    bool Binary = false;
    bool NotNull = false;
    bool AutoIncrement = false;
    bool Unsigned = false;
    bool ZeroFill = false;
    std::string CSValueList = {};
    std::string ParentTable = {};
    std::string ParentIDField = {};
    std::string ParentCaptionField = {};

    // The values a copy of `field` is made with.
    static NewFieldValues of(const MyField& field);
};

// The lengths a field takes: a length box, the default length of new fields and a field made from
// a setting all hold a whole number from 0 to maxFieldLength.
inline constexpr int maxFieldLength = 255;
bool isFieldLength(double n);
// The length a field takes for the number `n`: its whole part, kept within 0..maxFieldLength.
int fieldLengthFrom(double n);

// Ordered, 1-based collection of fields. Items may carry a text key; items appended by AddField
// carry none, so a look-up by name walks the fields (see MyTable::fieldByName).
class MyFields : public KeyedCollection<MyField> {
public:
    // The table the list belongs to: a new field's default alignment looks at its project.
    explicit MyFields(MyTable* table = nullptr) : table_(table) {}
    // Inserts before the 1-based position `before` when it is above 0, else appends, and returns
    // the field. Errors are ignored: with `before` beyond the last position the field is not
    // inserted; it is then released and nullptr is returned.
    MyField* AddField(std::unique_ptr<MyField> objNewMember, int before = 0);
    // A new field with the defaults of a new field and the given values. Owner and Index stay unset.
    MyField* Add(const NewFieldValues& values, const std::string& sKey = "");
    // The field at a 1-based position, or under a key; nullptr when there is none.
    MyField* Item(long index) const { return find(index); }
    MyField* Item(const std::string& key) const { return find(key); }
    MyField* operator[](long index) const { return Item(index); }

private:
    friend class MyTable;
    // A deep copy of every field, still naming the table of `other` as theirs (see MyTable::adopt).
    MyFields(const MyFields& other);

    MyTable* table_ = nullptr;
};

}  // namespace dravona
