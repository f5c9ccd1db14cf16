// The designer's reading of a field's value rule: what the generated application's check says of a
// value (the form's check and field_rule_error() of the record scripts), word for word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DefaultValues.h"
#include "model/MyField.h"
#include "model/ValueRuleCheck.h"

namespace dravona {
namespace {

// Gives a field its type and size only and leaves its minimum and maximum empty, so the ranges in
// the expected messages come from the type, length and precision: a dtTinyInt gives -128 to 127, a
// decimal of 10 and 2 gives eight whole digits. Cases that need limits of their own set them
// afterwards.
MyField fieldOf(int type, int length = 0, int precision = 0) {
    MyField f;
    f.name = "v";
    f.pDataType = type;
    f.pLength = length;
    f.pPrecision = precision;
    f.setMinValue("");
    f.setMaxValue("");
    return f;
}

// Values are judged as numbers, not as typed: 5.5000 has one decimal that counts, while 5555e-3 is
// 5.555 and has three. Text is counted in UTF-8 characters, so the four letters in six bytes fit a
// length of 4. In these strings a hex escape must not be followed directly by a digit or a letter
// from a to f, which C++ would read as part of the escape.
TEST(ValueRuleCheck, EachKindSaysWhatTheApplicationSays) {
    // Too many decimals and too many whole digits get this same text; a value that is no number at
    // all gets the range instead.
    const std::string decimals = "This field must be a number with up to 10 digits, including up to 2 decimal places.";
    const std::string timeOfDay = "This field must be a time of day (like 13:45:00).";
    const struct {
        const char* what;
        MyField field;
        const char* value;
        std::string says;  // "" when taken
    } cases[] = {
        {"decimals within", fieldOf(dtDecimal, 10, 2), "5.50", ""},
        {"trailing zeros are no decimals", fieldOf(dtDecimal, 10, 2), "5.5000", ""},
        {"decimals beyond", fieldOf(dtDecimal, 10, 2), "5.555", decimals},
        {"an exponent moves the point", fieldOf(dtDecimal, 10, 2), "5555e-3", decimals},
        {"whole digits beyond", fieldOf(dtDecimal, 10, 2), "123456789", decimals},
        {"not a number", fieldOf(dtDecimal, 10, 2), "5,5", "This field must be a number between -99999999.99 and 99999999.99."},
        {"a whole decimal", fieldOf(dtDecimal, 4, 0), "1.5", "This field must be a whole number with up to 4 digits."},
        {"a float beyond single precision", fieldOf(dtFloat), "1e39", "This field must be a number between -3.402823466e+38 and 3.402823466e+38."},
        // the column takes its limits, which it keeps as the single-precision 100000
        {"a float at its limit", fieldOf(dtFloat, 8, 3), "99999.999", ""},
        {"a float at its lower limit", fieldOf(dtFloat, 8, 3), "-99999.999", ""},
        {"a float beyond its digits", fieldOf(dtFloat, 8, 3), "100000", "This field must be a number with up to 8 digits, including up to 3 decimal places."},
        {"an integer", fieldOf(dtTinyInt), " 127 ", ""},
        {"an integer beyond", fieldOf(dtTinyInt), "128", "This field must be an integer between -128 and 127."},
        {"a big integer compared as digits", fieldOf(dtBigInt), "9223372036854775808",
         "This field must be an integer between -9223372036854775808 and 9223372036854775807."},
        {"a year", fieldOf(dtYear), "0", "This field must be an integer between 1901 and 2155."},
        {"characters, not bytes", fieldOf(dtVarChar, 4), "\xC5\xBDlu\xC5\xA5", ""},
        {"characters beyond", fieldOf(dtVarChar, 4), "\xC5\xBDlu\xC5\xA5o", "This field can hold up to 4 characters."},
        {"one character", fieldOf(dtChar, 1), "ab", "This field can hold 1 character."},
        {"a time of day", fieldOf(dtTime), "23:59:59", ""},
        {"past the day", fieldOf(dtTime), "24:00:00", timeOfDay},
        {"no time", fieldOf(dtTime), "25:00", timeOfDay},
        {"a date and time", fieldOf(dtDateTime), "2024-02-29 10:00:00", ""},
        {"a day that is none", fieldOf(dtDateTime), "2023-02-29", "This field must be a date and time that exist (like 2026-01-31 13:45:00)."},
        {"a time stamp beyond", fieldOf(dtTimeStamp), "2038-01-19 03:14:08",
         "This field must be a date and time between 1970-01-01 00:00:01 and 2038-01-19 03:14:07."},
        {"nothing is judged", fieldOf(dtInt), "", ""},
    };
    for (const auto& c : cases) {
        // All rows share one EXPECT line, so the trace is what tells which row failed.
        SCOPED_TRACE(c.what);
        // The rule is first derived from the field and then applied to the text; an empty result
        // means the value is taken.
        EXPECT_EQ(valueRuleRefusal(c.field.valueRule(), c.value), c.says);
    }
}

// A default is judged as the new record's form holds it: a time as hh:ii:ss, a date and time with
// its seconds; the limits of the field count; offsets and automatic values are no values.
TEST(ValueRuleCheck, ADefaultIsJudgedAsTheNewRecordsValue) {
    // Only refused or not is compared here. An empty answer does not prove that the default fits
    // the column: 300 in a dtTinyInt gives none either.
    const struct {
        const char* what;
        MyField field;
        const char* def;
        bool refused;
    } cases[] = {
        {"a short time", fieldOf(dtTime), "8:30", false},
        {"a time past the day", fieldOf(dtTime), "25:00", true},
        {"a negative time", fieldOf(dtTime), "-01:00", true},
        {"a date and time without seconds", fieldOf(dtDateTime), "2024-1-5 10:30", false},
        {"a time offset", fieldOf(dtDateTime), "+0d0", false},
        {"an automatic value", fieldOf(dtVarChar, 2), "<%%creatorUsername%%>", false},
        {"a default the column can't take is another check's", fieldOf(dtTinyInt), "300", false},
        {"within the column but beyond the limits", [] {
             MyField f = fieldOf(dtInt);
             // 11 fits the integer column, so only these limits can refuse it.
             f.setMinValue("1");
             f.setMaxValue("10");
             return f;
         }(), "11", true},
        {"a lookup's default is its parent's key", [] {
             MyField f = fieldOf(dtVarChar, 2);
             // The parent table alone lets the default through: its eight characters are beyond
             // the length of 2.
             f.ParentTable = "p";
             return f;
         }(), "long key", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is const, so the default is set on a copy.
        MyField f = c.field;
        f.pDefault = c.def;
        // The refusal is printed on failure, which shows the reason when a default was refused
        // unexpectedly.
        EXPECT_EQ(!defaultRefusal(f).empty(), c.refused) << defaultRefusal(f);
    }
}

// An option list's default is judged as the application judges what a form sends: one of the
// options (read as the application reads the list), or options joined with ", " where several may
// be chosen; the limits of the field come first.
TEST(ValueRuleCheck, AnOptionListsDefaultIsOneOfItsOptions) {
    const std::string notAmong = "The value is not one of the options of the field.";
    // Options are separated by two semicolons, and in a longer run the last two separate: "a;;;b"
    // holds "a;" and "b". A character reference therefore keeps its own semicolon, as in the list
    // with Tea. List type 0 takes a single option; the rows for a multiple choice pass 3.
    const auto listed = [](int type, const char* list, int listType = 0) {
        // A length of 40 is more than any default in the text rows needs, so a refusal there comes
        // from the options and not from the length.
        MyField f = fieldOf(type, type == dtVarChar ? 40 : 0);
        f.CSValueList = list;
        f.CSValueListType = listType;
        return f;
    };
    // "Red, Dark, green" is taken because "Dark, green" is itself an option; cutting at each ", "
    // would leave "Dark" and "green", which are not listed. With list type 0 the whole of "Red,
    // Blue" has to be one option. 30:00:00 is taken because it is listed, although a time field
    // without a list refuses 25:00.
    const struct {
        const char* what;
        MyField field;
        const char* def;
        std::string says;
    } cases[] = {
        {"an option", listed(dtVarChar, "Active;;Inactive;;On hold"), "On hold", ""},
        {"no option", listed(dtVarChar, "Active;;Inactive;;On hold"), "Closed", notAmong},
        {"options compare in full", listed(dtVarChar, "Active;;Inactive"), "Activ", notAmong},
        {"letters beyond ASCII", listed(dtVarChar, "\xC5\xBDlut\xC3\xA1;;Modr\xC3\xA1"), "Modr\xC3\xA1", ""},
        {"letters beyond ASCII, another letter", listed(dtVarChar, "\xC5\xBDlut\xC3\xA1;;Modr\xC3\xA1"), "Modra", notAmong},
        {"an option written as references", listed(dtVarChar, "Caf&#233;;;Tea"), "Caf\xC3\xA9", ""},
        {"blanks around the default and the options", listed(dtVarChar, " Red ;; Blue"), " Blue ", ""},
        {"an option ending in a semicolon", listed(dtVarChar, "a;;;b"), "a;", ""},
        {"no option of its own", listed(dtVarChar, "a;;;b"), ";b", notAmong},
        {"a joined default in a single choice", listed(dtVarChar, "Red;;Blue"), "Red, Blue", notAmong},
        {"a joined default in a multiple choice", listed(dtText, "Red;;Blue;;Dark, green", 3), "Red, Dark, green", ""},
        {"a multiple choice with one outside", listed(dtText, "Red;;Blue", 3), "Red, Pink", notAmong},
        {"a number among its options", listed(dtInt, "1;;2;;3"), "2", ""},
        {"a number outside them", listed(dtInt, "1;;2;;3"), "4", notAmong},
        {"the limits are said first", listed(dtTinyInt, "1;;300"), "300", ""},  // the column's own check names it
        {"a time of the list", listed(dtTime, "08:00:00;;30:00:00"), "30:00:00", ""},
        {"an automatic value", listed(dtVarChar, "a;;b"), "<%%creatorUsername%%>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MyField f = c.field;
        f.pDefault = c.def;
        // Comparing the whole text also fixes which check answers first when several could.
        EXPECT_EQ(defaultRefusal(f), c.says);
    }
}

}  // namespace
}  // namespace dravona
