/*
 * Checks the conversion of UTF-8 text to HTML character references and back, along with helpers
 * for line breaks, indentation, trimming and captions. The tests share only the constant strings
 * below and can run in any order.
 */
#include <gtest/gtest.h>

#include "base/TextEscaping.h"

using namespace dravona;

namespace {
const std::string CR = "\r", LF = "\n", CRLF = "\r\n";
// The references expected below are the decimal code points of these bytes: 233, 8364 and 128512.
const std::string eAcute = "\xC3\xA9";       // é
const std::string euro = "\xE2\x82\xAC";     // €
const std::string grin = "\xF0\x9F\x98\x80";  // U+1F600
}  // namespace

TEST(ProjectEscaping, WorkedExamples) {
    EXPECT_EQ(unicode2html("caf" + eAcute + " <b>", false), "caf&#233; <b>");
    EXPECT_EQ(unicode2html("caf" + eAcute + " <b>", true), "caf&#233; &lt;b&gt;");
    EXPECT_EQ(unicode2html(euro, false), "&#8364;");
    EXPECT_EQ(unicode2html("\"'&", true), "&quot;&apos;&amp;");
    EXPECT_EQ(unicode2html("", true), "");
    // An already converted text: only its "&" changes, and only with the specials escaped.
    EXPECT_EQ(unicode2html("&#233;", true), "&amp;#233;");
    // Without escaping the specials, a second conversion changes nothing; with it, the "&" is
    // escaped again.
    EXPECT_EQ(unicode2html("&#233;", false), "&#233;");
    // Control characters pass through.
    EXPECT_EQ(unicode2html("a\tb\x01", true), "a\tb\x01");
}

TEST(ProjectEscaping, CharacterOutsideBasicPlaneIsOneReference) {
    // One reference to the code point: references to the halves of a surrogate pair are not
    // characters and show as replacement marks.
    EXPECT_EQ(unicode2html(grin, false), "&#128512;");
    EXPECT_EQ(xmlEntityDecode(unicode2html(grin, false)), grin);
}

TEST(ProjectEscaping, XmlEntityDecode) {
    struct Case { std::string in, out; } cases[] = {
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"5 < 6 & 7", "5 < 6 & 7"},
        {"&lt;b&gt;", "<b>"},
        {"&#233;t&#xE9;", eAcute + "t" + eAcute},
        {"R&amp;D", "R&D"},
        {"a &amp;amp; b", "a &amp; b"},
        {"plain", "plain"},
        {"", ""},
        {"lone &", "lone &"},
        {"<b/>", "<b/>"},     // no character data: escaped and read again
        {"  ", "  "},         // blanks are kept
        {"&#128512;", grin},
    };
    for (const auto& c : cases) EXPECT_EQ(xmlEntityDecode(c.in), c.out) << c.in;
}

TEST(ProjectEscaping, LineBreaksAndIndent) {
    // nl2br() changes its argument, so it needs a variable. CR LF has to be taken as one break, or
    // the first pair would give two.
    std::string t = "a" + CRLF + "b" + CR + "c" + LF + "d";
    EXPECT_EQ(nl2br(t), "a<br>b<br>c<br>d");
    EXPECT_EQ(t, "a<br>b<br>c<br>d");  // written back
    // Tabs go in after each CR LF only: the first line gets none, and a lone CR or LF starts no
    // new line here.
    EXPECT_EQ(indentText("a" + CRLF + "b", 2), "a" + CRLF + "\t\tb");
    EXPECT_EQ(indentText("a" + LF + "b" + CR + "c", 2), "a" + LF + "b" + CR + "c");
}

TEST(ProjectEscaping, TidyingFunctions) {
    EXPECT_EQ(alphanumericOnly("Sales-Q1 report!"), "SalesQ1report");
    EXPECT_EQ(alphanumericOnly("caf" + eAcute), "caf");
    EXPECT_EQ(trimWhitespace(" \t\r\nx y\n "), "x y");
    EXPECT_EQ(trimWhitespace("\xC2\xA0x"), "\xC2\xA0x");  // a non-breaking space stops the trim
    EXPECT_EQ(trimChar("//path/x//", "/"), "path/x");
    // The second argument is a set of characters, not a piece of text: x is trimmed although "xyz"
    // never occurs.
    EXPECT_EQ(trimChar("xxabcxx", "xyz"), "abc");
    EXPECT_EQ(trimChar("abc", ""), "abc");
    EXPECT_EQ(trimChar("////", "/"), "");
    EXPECT_EQ(toProperCaption("order_details", false), "Order Details");
    EXPECT_EQ(toProperCaption("order_details", true), "Order_details");
    // The underscore becomes a blank, but the small c stays, unlike in "order_details".
    EXPECT_EQ(toProperCaption("customer_ID", false), "customer ID");
    EXPECT_EQ(toProperCaption("two\twords", false), "Two\tWords");
    // A true result does not mean an empty text: letters up to é give true as well, while the euro
    // sign gives false.
    EXPECT_TRUE(allValuesEmpty("caf" + eAcute));
    EXPECT_FALSE(allValuesEmpty(euro));
    EXPECT_TRUE(allValuesEmpty(""));
}

TEST(ProjectEscaping, WhitespaceCharacters) {
    // CR LF counts as one whitespace character; the reverse order, two blanks and an empty text do
    // not.
    for (const char* s : {" ", "\t", "\r", "\n", "\r\n"}) EXPECT_TRUE(isWhitespaceChar(s)) << s;
    for (const char* s : {"", "a", "  ", "\n\r"}) EXPECT_FALSE(isWhitespaceChar(s)) << s;
}
