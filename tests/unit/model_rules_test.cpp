/*
 * Checks the model's rules for fields, tables and names by setting members directly and comparing
 * what the methods answer. Rules of a single field run on a bare MyField; rules that need a parent
 * or a field order start with freshProject() and build tables in it through the support helpers.
 * Most tests walk a table of cases and stream the case into the failure text, so a failed row can
 * be told from its neighbours. Expected texts are compared whole, so a changed message, class or
 * attribute has to be changed here too.
 */
#include <gtest/gtest.h>

#include "model/ModelText.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::test;

namespace {
// The field is not added to a table, and members other than these three keep their defaults. The
// limit tests rely on those defaults leaving the limits switched on.
MyField plainField(int type, int length = 0, bool isUnsigned = false) {
    MyField f;
    f.pDataType = type;
    f.pLength = length;
    f.pUnsigned = isUnsigned;
    return f;
}
}  // namespace

// The bounds are doubles and are compared exactly. That holds because the integer bounds up to
// 4294967295 fit a double without rounding, while the BIGINT bounds are the round figures 9e18 and
// 1.8e19 rather than the exact limits of the type.
TEST(ModelLimits, TypeRanges) {
    struct Case { int type; bool uns; int len; double lo; double hi; };
    // For type 8 the upper bound comes from the length: 5 digits give 10^5 - 1 = 99999, and
    // unsigned raises the lower bound to 0. A type without a numeric range, such as 15, and an
    // unknown one, such as 99, answer 0 for both bounds instead of failing.
    const Case cases[] = {
        {1, false, 0, -128, 127},       {1, true, 0, 0, 255},
        {2, false, 0, -32768, 32767},   {2, true, 0, 0, 65535},
        {3, false, 0, -8388608, 8388607}, {3, true, 0, 0, 16777215},
        {4, false, 0, -2147483648.0, 2147483647.0}, {4, true, 0, 0, 4294967295.0},
        {5, false, 0, -9e18, 9e18},     {6, true, 0, 0, 1.8e19}, {7, false, 0, -9e18, 9e18},
        {8, false, 3, -1001, 999},      {8, false, 5, -100001, 99999}, {8, false, 0, -2, 0},
        {8, true, 5, 0, 99999},         {15, false, 40, 0, 0},   {99, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dataTypeMinValue(c.type, c.uns, c.len), c.lo) << c.type;
        EXPECT_EQ(dataTypeMaxValue(c.type, c.uns, c.len), c.hi) << c.type;
    }
}

// Follows a limit from the typed text to the stored number and back to the caption shown to the
// user.
TEST(ModelLimits, SetFixAndCaptions) {
    struct Case { int type; bool uns; int len; const char* minText; const char* maxText; double lo; double hi; };
    // A number outside the type's range is pulled to the nearest bound: "-500" on a signed TINYINT
    // becomes -128 and "1000" becomes 127. Blanks around a number are ignored, and text that is no
    // number, or is empty, gives the bound of the type. On an unsigned field "-1" becomes 0. A
    // fraction within the range is kept, as with 1.5 on the decimal.
    const Case cases[] = {
        {1, false, 0, "-500", "1000", -128, 127},
        {1, false, 0, "-5", " 12 ", -5, 12},
        {1, false, 0, "abc", "", -128, 127},
        {4, true, 0, "-1", "", 0, 4294967295.0},
        {8, false, 5, "-1e9", "1.5", -100001, 1.5},
        {5, false, 0, "", "", -9e18, 9e18},
    };
    for (const auto& c : cases) {
        MyField f = plainField(c.type, c.len, c.uns);
        f.setMinValue(c.minText);
        f.setMaxValue(c.maxText);
        EXPECT_EQ(f.minValue, c.lo) << c.minText;
        EXPECT_EQ(f.maxValue, c.hi) << c.maxText;
    }
    // Empty text stores the bounds of the type, so the captions show the full unsigned range. Ten
    // digits are still written out plainly.
    MyField u = plainField(dtInt, 0, true);
    u.setMinValue("");
    u.setMaxValue("");
    EXPECT_EQ(u.minValueCaption(), "0");
    EXPECT_EQ(u.maxValueCaption(), "4294967295");
    // The BIGINT bounds have more digits than the number format writes out, so their captions
    // switch to the exponent form.
    MyField big = plainField(dtBigInt);
    big.setMinValue("");
    big.setMaxValue("");
    EXPECT_EQ(big.minValueCaption(), "-9E+18");
    EXPECT_EQ(big.maxValueCaption(), "9E+18");
    // The unsigned flag has to reach the setter through the field: with it the upper bound doubles
    // from 9e18 to 1.8e19.
    MyField ubig = plainField(dtBigInt, 0, true);
    ubig.setMaxValue("");
    EXPECT_EQ(ubig.maxValueCaption(), "1.8E+19");
    MyField dec = plainField(dtDecimal, 10);
    dec.setMinValue("-0.25");
    EXPECT_EQ(dec.minValueCaption(), "-0.25");  // a point, whatever the user's locale

    // A limit below the narrowed type's range: the caption shows the bound, the value stays.
    MyField narrowed = plainField(dtInt);
    // The order matters. The limit is stored while the type is still INT, where -100000 is in
    // range. Had the type been narrowed first, the setter would have stored -32768 and the two
    // checks could not tell the caption from the value.
    narrowed.setMinValue("-100000");
    narrowed.pDataType = dtSmallInt;
    EXPECT_EQ(narrowed.minValueCaption(), "-32768");
    EXPECT_EQ(narrowed.minValue, -100000);

    // With neither limit set, fixMinMaxValues() opens the field to the whole INT range.
    MyField fix = plainField(dtInt);
    fix.fixMinMaxValues();
    EXPECT_EQ(fix.minValue, -2147483648.0);
    EXPECT_EQ(fix.maxValue, 2147483647.0);
    // A pair in which one side is not 0 counts as set by the user. It is left as it is, even with
    // the minimum above the maximum: the call neither swaps the two nor replaces the 0.
    fix.minValue = 5;
    fix.maxValue = 0;
    fix.fixMinMaxValues();
    EXPECT_EQ(fix.minValue, 5);
    EXPECT_EQ(fix.maxValue, 0);
}

// Each case starts from an INT, which does have limits, and changes one property, so that property
// alone must switch the limits off.
TEST(ModelLimits, FieldsWithoutLimits) {
    std::vector<std::pair<const char*, std::function<void(MyField&)>>> cases = {
        {"varchar", [](MyField& f) { f.pDataType = dtVarChar; }},
        {"lookup", [](MyField& f) { f.ParentTable = "p"; }},
        {"options list", [](MyField& f) { f.CSValueList = "a;;b"; }},
        {"check box", [](MyField& f) { f.pCheckBox = true; }},
        {"read-only", [](MyField& f) { f.pReadOnly = true; }},
        {"hidden in detail view", [](MyField& f) { f.pHideInDetailView = true; }},
        {"auto-increment", [](MyField& f) { f.pAutoIncrement = true; }},
    };
    for (auto& [what, change] : cases) {
        MyField f = plainField(dtInt);
        change(f);
        // The members are written directly because the setters would refuse the values. This gives
        // the captions something to hide.
        f.minValue = 3;
        f.maxValue = 4;
        EXPECT_EQ(f.minValueCaption(), "") << what;
        EXPECT_EQ(f.maxValueCaption(), "") << what;
        // Both texts are valid INT limits, yet the setters store 0, which also wipes the 3 and 4
        // from above.
        f.setMinValue("1");
        f.setMaxValue("2");
        EXPECT_EQ(f.minValue, 0) << what;
        EXPECT_EQ(f.maxValue, 0) << what;
        // Filled again, since the setters have just cleared both, so that fixMinMaxValues() has
        // something to clear.
        f.minValue = 3;
        f.maxValue = 4;
        f.fixMinMaxValues();
        // One sum covers both limits. Left alone they would add up to 7, and the full INT range
        // would give -2147483648 + 2147483647 = -1, so either mistake shows.
        EXPECT_EQ(f.minValue + f.maxValue, 0) << what;
    }
}

TEST(ModelText, NumbersIgnoreTheLocale) {
    using modeltext::formatDouble;
    using modeltext::parseNumber;
    // Whole numbers are written without a decimal point or exponent as long as they fit the 15
    // significant digits that the longer number below is rounded to.
    EXPECT_EQ(formatDouble(4294967295.0), "4294967295");
    EXPECT_EQ(formatDouble(-2147483648.0), "-2147483648");
    EXPECT_EQ(formatDouble(1.5), "1.5");
    EXPECT_EQ(formatDouble(123456789012345678.0), "1.23456789012346E+17");
    EXPECT_EQ(formatDouble(0.00001), "1E-05");
    // Blanks at either end and an exponent are accepted: -2.5 times 10^3 is -2500.
    EXPECT_EQ(parseNumber(" -2.5e3 ").value(), -2500);
    EXPECT_EQ(parseNumber("+7").value(), 7);
    EXPECT_EQ(parseNumber(".5").value(), 0.5);
    // The whole text has to be a plain decimal number. "5-" and "1.2.3" begin with a valid number
    // but are refused for what follows, and "nan", "inf" and "0x10" are refused although the C
    // library's strtod reads them.
    for (const char* bad : {"", "abc", "1,5", "1.2.3", "nan", "inf", "0x10", "5-", "e5", "--1"})
        EXPECT_FALSE(parseNumber(bad).has_value()) << bad;
    // A comma locale in the environment changes nothing.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // setlocale() acts on the whole process, which is why the test ends by putting the "C" locale
    // back for the tests that run after it. Under a decimal comma, printf-style output would give
    // "1,25".
    EXPECT_EQ(formatDouble(1.25), "1.25");
    EXPECT_EQ(parseNumber("1.25").value(), 1.25);
    std::setlocale(LC_ALL, "C");
}

TEST(ModelRules, UniquenessAndRequired) {
    // The first six flags are set on the field; the last three are the expected answers of
    // enforceUniqueness(), is_required() and is_required(true).
    struct Case { bool pk, unique, notNull, hiddenDV, readOnly, autoInc; bool enforce, req, reqPK; };
    // A unique field or a key is checked for duplicates unless the user has no way to type its
    // value: read-only, hidden in the detail view or auto-increment. A primary key without
    // pNotNull is required only when the caller passes true, and an auto-increment key is not
    // required even then.
    const Case cases[] = {
        {false, true, false, false, false, false, true, false, false},
        {false, true, false, false, true, false, false, false, false},
        {false, true, false, true, false, false, false, false, false},
        {false, true, false, false, false, true, false, false, false},
        {true, false, false, false, false, false, true, false, true},
        {true, false, true, false, false, true, false, false, false},
        {false, false, true, false, false, false, false, true, true},
        {false, false, true, false, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        MyField f;
        f.pPrimaryKey = c.pk; f.pUnique = c.unique; f.pNotNull = c.notNull;
        f.pHideInDetailView = c.hiddenDV; f.pReadOnly = c.readOnly; f.pAutoIncrement = c.autoInc;
        // The three answers are read from the same field, so a property that switches off more
        // than one of them is caught in one row.
        EXPECT_EQ(f.enforceUniqueness(), c.enforce);
        EXPECT_EQ(f.is_required(), c.req);
        EXPECT_EQ(f.is_required(true), c.reqPK);
    }
}

// Covers the default alignment worked out from the type or the lookup, then the CSS classes made
// from the stored alignment.
TEST(ModelRules, AlignmentAndClasses) {
    freshProject();
    MyTable* p = addKeyedTable("parents");
    addField(p, "title", dtVarChar, 40);
    addField(p, "amount", dtInt, 11);
    MyTable* t = addTable("t");
    // make adds the field when its turn in the loop comes, so the fields go into t one after
    // another. index is the number that applyDefaultAlignment() returns: 0 for left, 1 for right.
    struct Case { const char* what; std::function<MyField*()> make; const char* align; int index; };
    // A lookup with one caption follows the type of that parent column, whichever of the two
    // captions it is: INT goes right, text goes left. Two captions are joined into text and go
    // left, even when one of them is a number. If the parent table does not exist, the lookup goes
    // right.
    std::vector<Case> cases = {
        {"decimal", [&] { return addField(t, "d", dtDecimal, 10); }, "right", 1},
        {"varchar check box", [&] { auto f = addField(t, "c", dtVarChar, 1); f->pCheckBox = true; return f; }, "left", 0},
        {"lookup, two captions", [&] { return addLookup(t, "l2", "parents", "id", "amount", "title", " "); }, "left", 0},
        {"lookup to an INT caption", [&] { return addLookup(t, "l1", "parents", "id", "amount"); }, "right", 1},
        {"lookup to a text caption", [&] { return addLookup(t, "l3", "parents", "id", "title"); }, "left", 0},
        {"second caption only", [&] { return addLookup(t, "l4", "parents", "id", "", "amount"); }, "right", 1},
        {"missing parent", [&] { return addLookup(t, "l5", "gone", "id", "name"); }, "right", 1},
        {"date", [&] { return addField(t, "dt", dtDate); }, "left", 0},
    };
    for (auto& c : cases) {
        MyField* f = c.make();
        // A value that no case expects, so a call that only returned the index without storing the
        // alignment would fail.
        f->alignmentTV = "center";
        EXPECT_EQ(f->applyDefaultAlignment(), c.index) << c.what;
        EXPECT_EQ(f->alignmentTV, c.align) << c.what;
    }
    MyField* f = addField(t, "x", dtVarChar, 10);
    struct Cls { const char* align; bool selected; const char* classes; };
    // An alignment that is not known, such as "odd", gets the classes of "left". Selection adds
    // the bold class after the alignment class.
    const Cls classes[] = {{"left", false, "rtl-left"}, {"left", true, "rtl-left text-bold"},
                           {"right", false, "text-right"}, {"center", true, "text-center text-bold"},
                           {"odd", false, "rtl-left"}};
    for (const auto& c : classes) {
        f->alignmentTV = c.align;
        EXPECT_EQ(alignmentClasses(*f, c.selected), c.classes);
    }
    // An empty alignment makes alignmentClasses() work out the default first, which for this
    // VARCHAR is left. The classes have to be asked for before the member is read.
    f->alignmentTV = "";
    EXPECT_EQ(alignmentClasses(*f, false), "rtl-left");
    EXPECT_EQ(f->alignmentTV, "left");  // filled as a side effect
}

TEST(ModelRules, CalculatedFieldMessages) {
    // change runs after the field has been made read-only, so that a case can also take the
    // read-only flag away again.
    struct Case { std::function<void(MyField&)> change; const char* message; };
    // The first rule broken decides the message. The first case breaks two, key and required, and
    // must report the key, so the key has to be tested before the required flag.
    std::vector<Case> cases = {
        {[](MyField& f) { f.pPrimaryKey = true; f.pNotNull = true; }, "Primary key fields can't be calculated fields"},
        {[](MyField& f) { f.pNotNull = true; }, "Required fields can't be calculated fields"},
        {[](MyField& f) { f.pTextarea = true; }, "Text area and rich (HTML) area fields can't be calculated fields"},
        {[](MyField& f) { f.pHTMLarea = true; }, "Text area and rich (HTML) area fields can't be calculated fields"},
        {[](MyField& f) { f.pReadOnly = false; }, "Calculated fields must be set as read only"},
        {[](MyField& f) { f.pAutoIncrement = true; }, "Auto-increment fields can't be calculated fields"},
        {[](MyField& f) { f.pUnique = true; }, "Unique fields can't be calculated fields"},
        {[](MyField& f) { f.pLinkBehavior = 3; }, "Web/email link fields can't be calculated fields"},
        {[](MyField& f) { f.pAllowImageUpload = true; }, "Image/file upload fields can't be calculated fields"},
        {[](MyField& f) { f.embed = "youtube"; }, "Map/video fields can't be calculated fields"},
        {[](MyField& f) { f.ParentTable = "p"; }, "Lookup fields can't be calculated fields"},
        {[](MyField& f) { f.CSValueList = "a;;b"; }, "Options list fields can't be calculated fields"},
        {[](MyField& f) { f.dataFormat = 2; },
         "Fields that have a data format specified can't be calculated fields (you can apply a data format in the calculation instead)"},
        {[](MyField& f) { f.pDefault = "1"; },
         "Fields with default values can't be calculated fields (you can apply a default value in the calculation instead)"},
    };
    for (auto& c : cases) {
        MyField f;
        f.pReadOnly = true;
        c.change(f);
        // The starting text shows when the method writes to the string: a refusal replaces it, and
        // an accepted field leaves it alone.
        std::string error = "untouched";
        EXPECT_FALSE(f.canBeCalulatedField(&error));
        EXPECT_EQ(error, c.message);
    }
    // Being read-only is all that a field with default settings needs to qualify.
    MyField ok;
    ok.pReadOnly = true;
    std::string error = "untouched";
    EXPECT_TRUE(ok.canBeCalulatedField(&error));
    EXPECT_EQ(error, "untouched");
}

TEST(ModelRules, MaxLengthAttribute) {
    struct Case { int type; int len; const char* attr; };
    // For the integer types the limit is the longest signed value: -128 has 4 characters, -32768
    // has 6 and -2147483648 has 11. A DECIMAL or DOUBLE with a length gets two more than its
    // length, which leaves room for a sign and a point: 10 gives 12. Where no limit applies the
    // answer is a single blank, not an empty string.
    const Case cases[] = {
        {1, 0, "maxlength=\"4\" "},  {2, 0, "maxlength=\"6\" "},   {3, 0, "maxlength=\"8\" "},
        {4, 0, "maxlength=\"11\" "}, {5, 0, "maxlength=\"20\" "},  {6, 0, " "},
        {8, 10, "maxlength=\"12\" "}, {7, 5, "maxlength=\"7\" "},  {9, 0, " "},
        {10, 0, "maxlength=\"22\" "}, {11, 0, "maxlength=\"28\" "}, {12, 0, "maxlength=\"11\" "},
        // text has none: the browser counts UTF-16 units, the column characters or bytes
        {13, 0, "maxlength=\"5\" "}, {14, 10, " "}, {15, 0, " "},
        {16, 0, " "}, {17, 0, " "}, {18, 0, " "},
        {19, 0, " "}, {20, 0, " "}, {23, 0, " "}, {0, 0, " "},
    };
    for (const auto& c : cases) EXPECT_EQ(plainField(c.type, c.len).maxLengthAttr(), c.attr) << c.type;
}

TEST(ModelRules, GlyphiconParentLinkAndLinkReset) {
    struct Case { int display, behavior; bool upload; const char* types; const char* icon; };
    // The icon needs a display of 1 and a behaviour of 2 or 3. With uploads on, the file types
    // choose it, and images are tried before archives: "jpg|zip" gives the picture. The types are
    // compared with their case, so "JPG" matches none and falls back to the download icon.
    const Case cases[] = {
        {1, 2, false, "", "globe"},          {1, 2, true, "jpg|zip", "picture"},
        {1, 2, true, "JPG", "download-alt"}, {1, 2, true, "xls", "list-alt"},
        {1, 2, true, "doc|docx", "file"},    {1, 2, true, "mov", "film"},
        {1, 2, true, "mp3", "volume-up"},    {1, 2, true, "zip", "folder-open"},
        {1, 3, false, "", "envelope"},       {0, 2, false, "", ""},  {1, 1, false, "", ""},
    };
    for (const auto& c : cases) {
        MyField f;
        f.pLinkDisplay = c.display; f.pLinkBehavior = c.behavior;
        f.pAllowImageUpload = c.upload; f.pUploadFileTypes = c.types;
        EXPECT_EQ(f.glyphicon(), c.icon) << c.types;
    }
    // The position in this array is the value of parentDVLink. The last entry, 4, stands for a
    // value beyond the known ones and gives no class.
    const char* classes[] = {"view_parent_hidden", "view_parent_modal", "view_parent_same_window",
                             "view_parent_new_window", ""};
    for (int i = 0; i <= 4; ++i) {
        MyField f;
        f.parentDVLink = i;
        EXPECT_EQ(f.parentDVLinkClass(), classes[i]);
    }
    // Three settings that make up a link or image are switched on together, and one reset has to
    // clear them. The upload directory survives the reset, while the file types end up as the list
    // of image types.
    MyField f;
    f.embed = "googlemap";
    f.pTableImage = true;
    f.pLinkBehavior = 2;
    f.pUploadDirectory = "kept";
    EXPECT_FALSE(f.linkBehaviorIsReset());
    f.resetLinkBehavior();
    EXPECT_TRUE(f.linkBehaviorIsReset());
    EXPECT_EQ(f.pUploadDirectory, "kept");
    EXPECT_EQ(f.pUploadFileTypes, "jpg|jpeg|gif|png|webp");
}

TEST(ModelRules, LookupCanBeImage) {
    freshProject();
    MyTable* p = addKeyedTable("products");
    MyField* photo = addField(p, "photo", dtVarChar, 40);
    // Both thumbnail sizes are set, which is what makes the parent's field an image here.
    photo->thumbTVWidth = 50;
    photo->thumbTVHeight = 50;
    MyTable* t = addTable("items");
    addLookup(t, "product", "products", "id", "photo");
    // Item() counts from 1, and addTable() adds no key, so item 1 is the lookup added just above.
    MyField* lookup = t->Fields.Item(1);
    // The last argument makes this an auto-fill field. It shows the same parent column as the
    // plain lookup, but only this one may show it as an image.
    MyField* copy = addLookup(t, "product_photo", "products", "id", "photo", "", "", true);
    EXPECT_FALSE(lookup->lookup_can_be_image());
    EXPECT_TRUE(copy->lookup_can_be_image());
    // A separator turns the caption into text. It is taken out again before the width changes, so
    // that the last check has a single cause.
    copy->ParentCaptionSeparator = " ";
    EXPECT_FALSE(copy->lookup_can_be_image());
    copy->ParentCaptionSeparator = "";
    photo->thumbTVWidth = 0;
    EXPECT_FALSE(copy->lookup_can_be_image());
}

TEST(ModelNames, ValidNames) {
    const std::string crlf = "\r\n";
    // The message names the character refused and says what a name may hold.
    const std::string tableRule = "Table and field names can hold only the letters a to z and A to Z (without "
                                  "accents), the digits 0 to 9 and underscores, and cannot begin with a digit.";
    const std::string databaseRule = "A database name can hold only the letters a to z and A to Z (without accents), "
                                     "the digits 0 to 9, underscores and hyphens, and cannot begin with a digit or a "
                                     "hyphen.";
    // Builds the expected message: three lines joined by CR LF, with the rule for tables or for
    // databases at the end.
    auto invalid = [&](const std::string& what, bool database = false) {
        return "Error: Invalid name." + crlf + what + crlf + (database ? databaseRule : tableRule);
    };
    const std::string tooLong = "The length of the field or table name can't exceed 64 characters.";
    struct Case { std::string name; bool database; bool ok; std::string message; };
    // The first character refused is named whole, so an accented letter appears with both of its
    // UTF-8 bytes. One literal is split after \x9F because the "e" that follows would be read as
    // another hex digit. An empty name is refused without a message, 64 characters are the longest
    // allowed, and names of the application's own tables are refused for tables but not for
    // databases.
    const std::vector<Case> cases = {
        {"order_items2", false, true, ""},
        {"_private", false, true, ""},
        {"Order_Items", false, true, ""},
        {"2items", false, false, invalid("A name cannot begin with '2'.")},
        {"my-table", false, false, invalid("A name cannot hold '-'.")},
        {"my-app", true, true, ""},
        {"-app", true, false, invalid("A name cannot begin with '-'.", true)},
        {"caf\xC3\xA9", false, false, invalid("A name cannot hold '\xC3\xA9'.")},
        {"Stra\xC3\x9F" "e_1", false, false, invalid("A name cannot hold '\xC3\x9F'.")},
        {"with space", false, false, invalid("A name cannot hold blanks.")},
        {"my app", true, false, invalid("A name cannot hold blanks.", true)},
        {"", false, false, ""},
        {std::string(64, 'a'), false, true, ""},
        {std::string(65, 'a'), false, false, tooLong},
        {"Membership_Users", false, false, "'Membership_Users' is the name of one of the application's own tables. Please choose another name."},
        {"membership_users", true, true, ""},
    };
    for (const auto& c : cases) {
        // checkName() and isValidName() have to agree on every name, so both are asked.
        const NameCheck n = checkName(c.name, c.database);
        EXPECT_EQ(n.ok, c.ok) << c.name;
        EXPECT_EQ(isValidName(c.name, c.database), c.ok) << c.name;
        EXPECT_EQ(n.nameErrorText, c.message) << c.name;
    }
    // Every internal table of the generated application is reserved, in any letter case.
    ASSERT_EQ(reservedTableNames().size(), 11u);
    for (const std::string& reserved : reservedTableNames()) {
        std::string upper = reserved;
        // The cast to unsigned char is needed because toupper() is undefined for negative values,
        // which a plain char may hold.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_FALSE(isValidName(reserved)) << reserved;
        EXPECT_FALSE(isValidName(upper)) << upper;
        // The message quotes the name as it was typed, not the reserved spelling it matched.
        EXPECT_EQ(checkName(upper).nameErrorText, "'" + upper + "' is the name of one of the application's own tables. Please choose another name.");
    }
}

TEST(ModelLookups, FindersAndOrder) {
    freshProject();
    MyTable* t = addTable("customers");
    addField(t, "name", dtVarChar, 40);
    MyField* k1 = addKey(t, "id");
    MyField* k2 = addKey(t, "id2");
    // Positions count from 1, so this is id2, after name and id.
    MyField* third = t->Fields.Item(3);
    // The finders in the project compare names with their case and answer null, not an error, for
    // an unknown or empty name.
    EXPECT_EQ(getTableByName(*db, "Customers"), nullptr);
    EXPECT_EQ(getTableByName(*db, "customers"), t);
    EXPECT_EQ(getTableByName(*db, ""), nullptr);
    EXPECT_EQ(getFieldByName(*db, "nope", "id"), nullptr);
    EXPECT_EQ(getFieldByName(*db, "customers", "ID"), nullptr);
    EXPECT_EQ(pkFieldOfTable(*db, "customers"), k1);
    EXPECT_EQ(pkFieldNameOfTable(*db, "customers"), "id");
    // The first key in field order is the one returned. Taking the flag from id moves the answer
    // to id2, and with no key left the pointer is null and the name empty.
    k1->pPrimaryKey = false;
    EXPECT_EQ(pkFieldOfTable(*db, "customers"), k2);
    k2->pPrimaryKey = false;
    EXPECT_EQ(pkFieldOfTable(*db, "customers"), nullptr);
    EXPECT_EQ(pkFieldNameOfTable(*db, "customers"), "");
    EXPECT_EQ(fieldOrder(*third), 3);
    // A field that names t as its owner but is not in its list gets the place after the last one:
    // three fields give 4.
    MyField detached;
    detached.Owner = t;
    EXPECT_EQ(fieldOrder(detached), 4);

    // Field queries of a table.
    EXPECT_EQ(t->fieldByOrder(0), nullptr);
    EXPECT_EQ(t->fieldByOrder(-1), nullptr);
    EXPECT_EQ(t->fieldByOrder(4), nullptr);
    EXPECT_EQ(t->fieldByOrder(1)->name, "name");
    EXPECT_EQ(t->fieldByName("ID"), nullptr);
    // With false as the second argument case is ignored. fieldNameExists() below finds "ID" with
    // either value, so it cannot stand in for an exact search.
    EXPECT_EQ(t->fieldByName("ID", false), k1);
    EXPECT_TRUE(t->fieldNameExists("ID", true));
    EXPECT_TRUE(t->fieldNameExists("ID", false));
    EXPECT_FALSE(t->fieldNameExists(""));
    EXPECT_EQ(t->fieldByName(""), nullptr);
}

TEST(ModelLookups, WriteableTitleImageUniqueAndIndex) {
    freshProject();
    MyTable* t = addKeyedTable("t");
    // Neither the key from addKeyedTable() nor a plain read-only field counts as writeable.
    MyField* ro = addField(t, "ro", dtVarChar, 10);
    ro->pReadOnly = true;
    EXPECT_FALSE(t->hasWriteableFields(false));
    EXPECT_FALSE(t->hasWriteableFields(true));
    // A read-only field still counts when its default is a placeholder. One about the creator
    // counts when the argument is false, one about editing when it is true, even with other text
    // around it.
    ro->pDefault = "<%%creatorUsername%%>";
    EXPECT_TRUE(t->hasWriteableFields(false));
    EXPECT_FALSE(t->hasWriteableFields(true));
    ro->pDefault = "x <%%editingDate%%>";
    EXPECT_FALSE(t->hasWriteableFields(false));
    EXPECT_TRUE(t->hasWriteableFields(true));
    // The default is emptied first, so that the type alone decides: a read-only date counts in
    // both cases.
    ro->pDefault = "";
    ro->pDataType = dtDate;
    EXPECT_TRUE(t->hasWriteableFields(false));
    EXPECT_TRUE(t->hasWriteableFields(true));

    freshProject();
    MyTable* u = addTable("u");
    // The order of the fields matters, as titleField() takes the first that fits. It passes over
    // the hidden field, the check box and the image and reaches text.
    MyField* hidden = addField(u, "hidden", dtVarChar, 10);
    hidden->pHidden = true;
    MyField* box = addField(u, "box", dtTinyInt, 1);
    box->pCheckBox = true;
    MyField* img = addField(u, "img", dtVarChar, 40);
    img->thumbTVZoom = true;
    MyField* text = addField(u, "text", dtVarChar, 40);
    EXPECT_EQ(u->titleField(), text);
    text->pAllowImageUpload = true;
    EXPECT_EQ(u->titleField(), nullptr);
    // A primary key is taken as the title even though it is a check box, which was passed over
    // before.
    box->pPrimaryKey = true;
    EXPECT_EQ(u->titleField(), box);
    EXPECT_EQ(u->firstImageField(), img);
    // With the zoom gone no image field is left, so the upload flag set on text is not enough to
    // make it one.
    img->thumbTVZoom = false;
    EXPECT_EQ(u->firstImageField(), nullptr);

    EXPECT_FALSE(u->hasUniqueFields());
    // A key is unique anyway, so its flag does not count; a unique field besides the key is
    // needed.
    box->pUnique = true;  // also the key
    EXPECT_FALSE(u->hasUniqueFields());
    text->pUnique = true;
    EXPECT_TRUE(u->hasUniqueFields());

    // The next index is the highest one plus 1, here 5 + 1 = 6, and not the number of fields,
    // which is 4. An empty table starts at 0.
    hidden->Index = 0; box->Index = 5; img->Index = 2; text->Index = 1;
    EXPECT_EQ(u->nextFieldIndex(), 6);
    freshProject();
    EXPECT_EQ(addTable("empty")->nextFieldIndex(), 0);
}
