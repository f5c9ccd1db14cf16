// The reading of a data format's expression, held against the patterns it stands for (ECMAScript,
// letters in either case) over expressions written by hand: every reading agrees with its pattern
// on every case, and the date pattern taken is the one the pattern captures.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "generators/kinds/FormatExpression.h"

namespace dravona {
namespace {

// Neighbouring entries mostly differ in one detail, such as a letter before the name, a missing
// bracket or another locale. An entry needs no expected result beside it, since the test works
// that out from the patterns. The literal split after \xA9 has to stay split: F is a hex digit, so
// joined up it would be read as part of the escape.
const char* const kExpressions[] = {
    "",
    "FORMAT(%%FIELD%%, 2)",
    "format(%%field%%,2)",
    " \t\nFORMAT ( %%FIELD%% , 12 ) ",
    "CONCAT('$', FORMAT(%%FIELD%%, 2))",
    "CONCAT(FORMAT(%%FIELD%%, 2), '%')",
    "MY_FORMAT(%%FIELD%%, 2)",
    "XFORMAT(%%FIELD%%, 2)",
    "1FORMAT(%%FIELD%%, 2)",
    "(FORMAT(%%FIELD%%, 2))",
    "\xC3\xA9" "FORMAT(%%FIELD%%, 2)",
    "FORMAT(%%FIELD%%, )",
    "FORMAT(%%FIELD%%, x)",
    "FORMAT(%%FIELD%%, 2",
    "FORMAT(%%FIELD%%, 2, 'de_DE')",
    "FORMAT(%%FIELD%%,2,'DE_de')",
    "FORMAT(%%FIELD%%, 2, 'en_US')",
    "FORMAT(%%FIELD%%, 2, 'de_')",
    "FORMAT(%%FIELD%%, 2, 'de_D1')",
    "FORMAT(%%FIELD%%, 2, 'id_ID' )",
    "FORMAT(%%FIELD%%, 2, 'de_DE'",
    "CONCAT(FORMAT(%%FIELD%%, 2, 'fr_FR'), ' EUR')",
    "DATE_FORMAT(%%FIELD%%, 2)",
    "TIME_FORMAT(%%FIELD%%, 2)",
    "FORMAT(%%OTHER%%, 2)",
    "FORMAT(%%FIELD%%, 2) + FORMAT(%%FIELD%%, 3, 'pt_BR')",
    "IF(%%FIELD%%, 'Yes', 'No')",
    "if ( %%field%% , 'YES' , 'no' ) \r\n",
    "IF(%%FIELD%%, 'Yes', 'No') + 1",
    "x IF(%%FIELD%%, 'Yes', 'No')",
    "IF(%%FIELD%%, 'Ja', 'Nein')",
    "IF(%%FIELD%%, \"Yes\", \"No\")",
    "DATE_FORMAT(%%FIELD%%, '%d/%m/%Y %h:%i %p')",
    "  date_format(%%Field%%,'%Y-%m-%d')  ",
    "DATE_FORMAT(%%FIELD%%, '')",
    "DATE_FORMAT(%%FIELD%%, '%d') ",
    "DATE_FORMAT(%%FIELD%%, '%d'), 1",
    "DATE_FORMAT(%%FIELD%%, '%d''%m')",
    "DATE_FORMAT(%%FIELD%%, '%d)",
    "DATE_FORMAT(%%FIELD%%, \"%d\")",
    "DATE_FORMAT(%%FIELD%%, 'week of %d.%m.%Y')",
    "DATE_FORMAT(%%FIELD%%, '\xC3\xA9t\xC3\xA9 %Y')",
    "CONCAT(DATE_FORMAT(%%FIELD%%, '%d'))",
    "TIME_FORMAT(%%FIELD%%, '%h:%i %p')",
    "time_format (%%field%%",
    "TIME_FORMAT(%%FIELD",
    " TIME_FORMAT(%%FIELD%%) + 1",
    "XTIME_FORMAT(%%FIELD%%)",
    "CONCAT_WS('-', SUBSTRING(%%FIELD%%, 1, 3), SUBSTRING(%%FIELD%%, 4))",
    "concat_ws ( '-' , substring ( %%field%%",
    "CONCAT_WS('/', SUBSTRING(%%FIELD%%, 1, 3))",
    "CONCAT_WS('-', LEFT(%%FIELD%%, 3))",
    "UPPER(%%FIELD%%)",
    "ROUND(%%FIELD%%, 1)",
    "\v\fFORMAT\v(\f%%FIELD%%\v,\f3\v)",
};

TEST(FormatExpression, EveryReadingAgreesWithThePatternItStandsFor) {
    const auto icase = std::regex::icase;
    // The character before FORMAT may be anything but a letter or underscore, so DATE_FORMAT and
    // XFORMAT fail while 1FORMAT and a leading bracket pass. The closing bracket must follow the
    // digits, so a call with a locale does not match here.
    const std::regex number(R"((^|[^_A-Za-z])FORMAT\s*\(\s*%%FIELD%%\s*,\s*\d+\s*\))", icase);
    // The listed languages need an underscore and then letters only up to the quote: 'DE_de'
    // passes through icase, while 'en_US', 'de_' and 'de_D1' fail.
    const std::regex localeNumber(
        R"((^|[^_A-Za-z])FORMAT\s*\(\s*%%FIELD%%\s*,\s*\d+\s*,\s*'(de|fr|es|it|nl|pt|da|sv|nb|fi|pl|cs|ru|tr|id)_[A-Za-z]+'\s*\))",
        icase);
    // Tied to the start only; what follows the field is not looked at, so an unclosed call still
    // matches.
    const std::regex digits(R"(^\s*CONCAT_WS\s*\(\s*'-'\s*,\s*SUBSTRING\s*\(\s*%%FIELD%%)", icase);
    // Tied to both ends: trailing blanks and line breaks pass, a trailing + 1 does not.
    const std::regex yesNo(R"(^\s*IF\s*\(\s*%%FIELD%%\s*,\s*'Yes'\s*,\s*'No'\s*\)\s*$)", icase);
    const std::regex timeFormat(R"(^\s*TIME_FORMAT\s*\(\s*%%FIELD%%)", icase);
    // The capture may be empty but cannot hold a quote, so '%d''%m' fails.
    const std::regex dateFormat(R"(^\s*DATE_FORMAT\s*\(\s*%%FIELD%%\s*,\s*'([^']*)'\s*\)\s*$)", icase);
    int shown = 0;
    // The named string must outlive the match below, which keeps iterators into it.
    for (const std::string expression : kExpressions) {
        SCOPED_TRACE(expression);
        const bool isNumber = std::regex_search(expression, number);
        const bool isComma = std::regex_search(expression, localeNumber);
        const bool isDigits = std::regex_search(expression, digits);
        const bool isYesNo = std::regex_search(expression, yesNo);
        const bool isTime = std::regex_search(expression, timeFormat);
        std::smatch m;
        const bool isDate = std::regex_search(expression, m, dateFormat);
        EXPECT_EQ(formatShowsNumber(expression), isNumber);
        EXPECT_EQ(formatShowsDecimalComma(expression), isComma);
        EXPECT_EQ(formatShowsDigitGroups(expression), isDigits);
        EXPECT_EQ(formatShowsYesOrNo(expression), isYesNo);
        EXPECT_EQ(formatShowsTimeOfDay(expression), isTime);
        // A refused expression must leave the argument as it was. An empty start value could not
        // show this, because DATE_FORMAT(%%FIELD%%, '') captures an empty pattern.
        std::string pattern = "untouched";
        EXPECT_EQ(formatDatePattern(expression, pattern), isDate);
        EXPECT_EQ(pattern, isDate ? m[1].str() : "untouched");
        // Counts matches, not expressions: the entry adding a plain FORMAT and a 'pt_BR' one
        // counts twice.
        shown += isNumber + isComma + isDigits + isYesNo + isTime + isDate;
    }
    // the table holds expressions of every kind, not only refusals
    EXPECT_GE(shown, 25);
}

}  // namespace
}  // namespace dravona
