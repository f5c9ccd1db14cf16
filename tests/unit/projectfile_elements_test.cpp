// The XML element conventions, the field and table elements, the clipboard and field templates.
#include <gtest/gtest.h>

#include <cmath>

#include "project/Clipboard.h"
#include "project/FieldElement.h"
#include "project/FieldTemplates.h"
#include "project/Settings.h"
#include "project/TableElement.h"
#include "project/XmlElements.h"
#include "project_test_support.h"

using namespace dravona;
using namespace dravona::testing;

namespace {
// Raw format adds no indentation or line breaks, so the expected strings can be compared exactly.
std::string raw(pugi::xml_node n) {
    std::ostringstream s;
    n.print(s, "", pugi::format_raw);
    return s.str();
}
// Conversion errors pass through to the caller, which the EXPECT_THROW checks below rely on.
std::unique_ptr<MyField> field(const std::string& inner) { return xmlToField("<field>" + inner + "</field>"); }
}  // namespace

TEST(XmlElements, AppendWritesTheAgreedForms) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("r");
    // An XML name cannot hold a space, so it becomes an underscore. The last argument asks for
    // CDATA, but a boolean is written plain all the same.
    EXPECT_EQ(raw(appendXmlElement("No Startup", true, root, true)), "<No_Startup>True</No_Startup>");
    EXPECT_EQ(raw(appendXmlElement("a", std::string("x < y"), root, true)), "<a><![CDATA[x < y]]></a>");
    // With CDATA asked for, empty text still gets an empty section; without it the element closes
    // itself.
    EXPECT_EQ(raw(appendXmlElement("b", std::string(), root, true)), "<b><![CDATA[]]></b>");
    EXPECT_EQ(raw(appendXmlElement("c", std::string(), root)), "<c/>");
    EXPECT_EQ(raw(appendXmlElement("d", -12, root)), "<d>-12</d>");
    // A CDATA section ends at the first "]]>", so text holding that sequence is cut between "]]"
    // and ">". Two such places give three sections, and elementText has to join them again without
    // loss.
    pugi::xml_node split = appendXmlElement("e", std::string("a]]>b]]>"), root, true);
    EXPECT_EQ(raw(split), "<e><![CDATA[a]]]]><![CDATA[>b]]]]><![CDATA[>]]></e>");
    EXPECT_EQ(elementText(split), "a]]>b]]>");
}

TEST(XmlElements, Conversions) {
    // In expect, 1 is true, 0 is false and -1 means that the text must throw. A number is true
    // when it is not zero, as "2.5" shows.
    struct B { const char* text; int expect; } booleans[] = {
        {"true", 1}, {"FALSE", 0}, {"-1", 1}, {"0", 0}, {"2.5", 1}, {"yes", -1}, {"", -1}};
    for (auto& c : booleans) {
        SCOPED_TRACE(c.text);
        if (c.expect < 0) EXPECT_THROW(xmlToBoolean(c.text), XmlConversionError);
        else EXPECT_EQ(xmlToBoolean(c.text), c.expect == 1);
    }
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
    EXPECT_EQ(xmlToInt16(xmlStrictNumber("12.5")), 12);
    EXPECT_EQ(xmlToInt16(xmlStrictNumber(" 13.5 ")), 14);
    EXPECT_THROW(xmlStrictNumber("12abc"), XmlConversionError);
    EXPECT_THROW(xmlStrictNumber(""), XmlConversionError);
    EXPECT_THROW(xmlStrictNumber("inf"), XmlConversionError);
    // The lenient reader takes the number at the start and ignores the rest, or gives 0 where
    // there is none; the strict one throws for the same text.
    EXPECT_EQ(xmlLenientNumber("12abc"), 12);
    EXPECT_EQ(xmlLenientNumber("abc"), 0);
    EXPECT_EQ(xmlLenientNumber("  7"), 7);
    EXPECT_EQ(xmlLenientNumber("nan"), 0);
    // 32767 is the largest 16-bit value, so one more must throw and not wrap round to a negative
    // number.
    EXPECT_THROW(xmlToInt16(32768), XmlConversionError);
    // 1e999 is more than a double can hold; it has to end in an error, not in some arbitrary
    // integer.
    EXPECT_THROW(xmlToInt32(xmlLenientNumber("1e999")), XmlConversionError);
    EXPECT_EQ(xmlToInt32(-2147483648.0), INT32_MIN);
}

TEST(FieldElement, ReadingRules) {
    // Lengths are read leniently and rounded to even: "40px" counts as 40, "abc" as 0, 41.5 as 42.
    struct N { const char* length; int expect; } lengths[] = {{"40.5", 40}, {"41.5", 42}, {"40px", 40}, {"abc", 0}};
    for (auto& c : lengths) {
        auto f = field(std::string("<length>") + c.length + "</length>");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->pLength, c.expect) << c.length;
    }
    // Leniency covers the text only: a number out of range still throws, as do a boolean that is
    // no boolean and an unknown data type.
    EXPECT_THROW(field("<length>70000</length>"), XmlConversionError);
    EXPECT_THROW(field("<hidden>yes</hidden>"), XmlConversionError);
    EXPECT_THROW(field("<hidden/>"), XmlConversionError);
    EXPECT_THROW(field("<dataType>24</dataType>"), XmlConversionError);
    // Unlike dataType, these two settings do not throw on a value out of range: 4 falls back to 0
    // here, and -1 becomes 1 below.
    EXPECT_EQ(field("<CSValueListType>4</CSValueListType>")->CSValueListType, 0);
    EXPECT_EQ(field("<parentDVLink>-1</parentDVLink>")->parentDVLink, 1);
    // When an element is repeated, the last one wins.
    EXPECT_EQ(field("<caption>a</caption><caption>b</caption>")->Caption, "b");
    // This exact lower-case list gains webp on reading. The same list in capitals stays as it is,
    // so the comparison heeds case.
    EXPECT_EQ(field("<allowedFileTypes>jpg|jpeg|gif|png</allowedFileTypes>")->pUploadFileTypes, "jpg|jpeg|gif|png|webp");
    EXPECT_EQ(field("<allowedFileTypes>JPG|JPEG|GIF|PNG</allowedFileTypes>")->pUploadFileTypes, "JPG|JPEG|GIF|PNG");
    // Text is read whole, whatever its form.
    EXPECT_EQ(field("<description>plain text of twenty</description>")->Description, "plain text of twenty");
    // White space around the CDATA section is dropped, while the line break and blanks inside it
    // are part of the text.
    EXPECT_EQ(field("<description>\n  <![CDATA[\n x  ]]>\n</description>")->Description, "\n x  ");
    EXPECT_EQ(field("<dataFormat>3</dataFormat>")->dataFormat, 3);

    auto empty = field("");
    ASSERT_TRUE(empty);
    // A field without a name is given one: "field_", six characters, and then a number from 1001
    // to 1999, which substr(6) picks out.
    EXPECT_EQ(empty->name.rfind("field_", 0), 0u);
    int n = std::stoi(empty->name.substr(6));
    EXPECT_TRUE(n >= 1001 && n <= 1999);
    EXPECT_EQ(empty->parentDVLink, 1);
    EXPECT_EQ(empty->Owner, nullptr);

    // Text that is no field element gives null and does not throw. The root's name heeds case, so
    // <Field/> is refused too.
    for (const char* text : {"<Field/>", "<table/>", "bla bla", ""}) EXPECT_EQ(xmlToField(text), nullptr) << text;
}

// A limit is written back as it reads: a number, within the bounds of its column's type; one that
// no double holds, like any text that is no number, is no limit, and is not written back as "inf"
// to read as nothing the next time.
TEST(FieldElement, ALimitIsWrittenBackAsItReads) {
    const struct {
        const char* type;  // dataType: 1 TINYINT, 9 DOUBLE
        const char* min;
        const char* max;
        const char* writtenMin;
        const char* writtenMax;
    } cases[] = {
        {"1", "1", "10", "1", "10"},
        {"1", "-500", "500", "-128", "127"},
        {"1", "1e400", "-1e400", "", ""},
        {"1", "-1e400", "1e400", "", ""},
        {"9", "1e400", "", "", ""},
        {"1", "abc", " 7 ", "", "7"},
    };
    // In the second row, -500 and 500 are pulled in to -128 and 127, the bounds of type 1. The
    // last row shows that each limit stands alone: "abc" is dropped while " 7 " is kept as 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + ": " + c.min + " to " + c.max);
        auto f = field(std::string("<name>n</name><dataType>") + c.type + "</dataType><minValue>" + c.min +
                       "</minValue><maxValue>" + c.max + "</maxValue>");
        ASSERT_TRUE(f);
        EXPECT_TRUE(std::isfinite(f->minValue) && std::isfinite(f->maxValue));
        const std::string written = fieldToXmlText(*f);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(written.c_str()));
        // child_value gives an empty string both for an empty element and for an absent one, so an
        // empty expectation accepts either form.
        EXPECT_STREQ(doc.child("field").child_value("minValue"), c.writtenMin);
        EXPECT_STREQ(doc.child("field").child_value("maxValue"), c.writtenMax);
        auto again = xmlToField(written);
        ASSERT_TRUE(again);
        // Writing must settle after one round: reading the written text and writing it again
        // changes nothing.
        EXPECT_EQ(fieldToXmlText(*again), written);
    }
}

// A default is stored as typed. Files of earlier versions may hold its letters beyond ASCII as
// numeric references: they read as the letters they name (a character beyond the first 65536 also
// as the two halves that were written for it); references of ASCII characters and entities stay as
// they are written, as does what is no reference.
TEST(FieldElement, ADefaultReadsAsTheTextItMeans) {
    // In the fourth row 55357 and 56832 are two halves of one character: 65536 + 61 * 1024 + 512 =
    // 128512, the number of the single reference beside them. In the third row the XML parser
    // first turns &amp; into &, and only then is there a reference to read.
    const struct { const char* stored; const char* read; } cases[] = {
        {"<![CDATA[\xC5\xBDlu\xC5\xA5 k\xC5\xAF\xC5\x88]]>", "\xC5\xBDlu\xC5\xA5 k\xC5\xAF\xC5\x88"},
        {"<![CDATA[&#381;lu&#357; k&#367;&#328;]]>", "\xC5\xBDlu\xC5\xA5 k\xC5\xAF\xC5\x88"},
        {"&amp;#381;lu&amp;#x165;", "\xC5\xBDlu\xC5\xA5"},
        {"<![CDATA[&#55357;&#56832; &#128512;]]>", "\xF0\x9F\x98\x80 \xF0\x9F\x98\x80"},
        {"<![CDATA[Tom &amp; Jerry &#38; &#60;b&#62; &#233 &#; &#xZZ; &#9999999999;]]>",
         "Tom &amp; Jerry &#38; &#60;b&#62; &#233 &#; &#xZZ; &#9999999999;"},
        {"<![CDATA[<%%creationDate%%>]]>", "<%%creationDate%%>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto f = field(std::string("<default>") + c.stored + "</default>");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->pDefault, c.read);
        // written as it is held, and read back the same
        const std::string text = fieldToXmlText(*f);
        EXPECT_NE(text.find(std::string("<default><![CDATA[") + c.read + "]]></default>"), std::string::npos) << text;
        EXPECT_EQ(xmlToField(text)->pDefault, c.read);
    }
}

TEST(FieldElement, DerivedValuesAreWrittenFromTheRules) {
    MyField f;
    f.name = "f";
    f.pDataType = dtInt;
    f.pNotNull = true;
    f.pReadOnly = true;
    // The members are set directly, so this conflicting state stays in memory until the writer
    // applies the rules: the member is true, yet False is written.
    f.calculatedField = true;  // a required field cannot be calculated
    std::string text = fieldToXmlText(f);
    // "Required" is kept as set, though read-only makes it count for nothing while it is set.
    EXPECT_NE(text.find("<notNull>True</notNull>"), std::string::npos);
    EXPECT_NE(text.find("<calculatedField>False</calculatedField>"), std::string::npos);
    EXPECT_NE(text.find("<dataFormat><![CDATA[0]]></dataFormat>"), std::string::npos);
    // Without plug-in data the caption comes first, and it is written even when empty.
    EXPECT_EQ(text.rfind("<field><caption>", 0), 0u);
    auto back = xmlToField(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->pNotNull);
    EXPECT_FALSE(back->is_required());
}

TEST(TableElement, ReadingRulesAndClipboard) {
    CapturingSink sink;
    // Text that is no table gives null without a message; a message is kept for a table that
    // cannot be read, as further down.
    for (const char* text : {"bla bla bla", "", "<field><name>x</name></field>"})
        EXPECT_EQ(xmlToTable(text, sink), nullptr) << text;
    EXPECT_TRUE(sink.messages.empty());

    // A bad groupID is forgiven and reads as 0, whereas a bad quickSearch below loses the whole
    // table. The description stands after the fields to show that the order of elements does not
    // matter.
    auto t = xmlToTable("<table><name>t</name><groupID>abc</groupID><field><name>a</name></field>"
                        "<field><name>b</name></field><description>  d  </description></table>",
                        sink);
    ASSERT_TRUE(t);
    // A table read without originalName takes its own name for it, which means that no rename is
    // pending.
    EXPECT_EQ(t->OriginalName, "t");
    EXPECT_EQ(t->groupID, 0);
    EXPECT_FALSE(t->AllowCSV);
    EXPECT_EQ(t->TVTemplateID, "horizontal");
    EXPECT_EQ(t->TVTemplateImageWidth, "25%");
    EXPECT_EQ(t->Description, "  d  ");
    ASSERT_EQ(t->Fields.Count(), 2);
    // Item counts from 1 but Index from 0, so the second field has Index 1.
    EXPECT_EQ(t->Fields.Item(2)->Index, 1);
    // Owner is a plain pointer to the table that t holds, so it is good only as long as that table
    // lives.
    EXPECT_EQ(t->Fields.Item(2)->Owner, t.get());

    EXPECT_EQ(xmlToTable("<table><name>t</name><quickSearch>abc</quickSearch></table>", sink), nullptr);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Error 13 (Type mismatch) in procedure xmlToTable of Module XMLProjectReader"
                                     "\r\n\r\nThe element <quickSearch> of the table 't' holds 'abc'.");

    // Through the clipboard and back, plug-in data included; a table without a name is no table.
    t->plugins = std::make_shared<pugi::xml_document>();
    // The plug-in data is a document of its own; its root element is written into the table ahead
    // of the name.
    t->plugins->load_string("<plugins><x/></plugins>");
    std::string text = tableClipboardText(*t);
    EXPECT_EQ(text.rfind("<table><plugins><x/></plugins><name>t</name>", 0), 0u) << text.substr(0, 80);
    auto back = tableFromClipboardText(text, sink);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Fields.Count(), 2);
    EXPECT_EQ(tableFromClipboardText("<table><caption>x</caption></table>", sink), nullptr);
    // The clipboard reader answers null here, where xmlToField throws for the same kind of bad
    // boolean.
    EXPECT_EQ(fieldFromClipboardText("<field><hidden>maybe</hidden></field>"), nullptr);
}

TEST(FieldTemplates, BuiltFromTheSettings) {
    TempDir dir;
    CapturingSink sink;
    ProgramSettings settings(dir / "dravona-config.xml");
    // The templates are shared state that each load fills anew from the settings, so the values
    // checked below belong to the latest load.
    loadFieldTemplates(settings, sink);
    const MyField& id = fieldTemplateList(ftId);
    EXPECT_TRUE(id.pPrimaryKey && id.pAutoIncrement && id.pUnsigned && id.pHidden);
    EXPECT_EQ(id.pDataType, dtInt);
    const MyField& photo = fieldTemplateList(ftPhoto);
    EXPECT_EQ(photo.thumbDVWidth, 250);
    EXPECT_EQ(photo.thumbTVHeight, 50);
    // The setting counts in units of 1024 bytes: 100 * 1024 = 102400, and 2.5 further down gives
    // 2560.
    EXPECT_EQ(photo.pMaxUploadSize, 102400);
    EXPECT_EQ(fieldTemplateList(ftPrice).pPrecision, 2);
    EXPECT_EQ(fieldTemplateList(ftPrice).ColumnWidth, 80);
    EXPECT_EQ(fieldTemplateList(ftEmail).pLinkBehavior, 3);
    EXPECT_EQ(fieldTemplateList(ftDate).pDefault, "1");
    EXPECT_NE(fieldTemplateList(ftTime).Owner, nullptr);
    // Loading also stores the default it used, so the setting now reads "100" and not the fallback
    // "x".
    EXPECT_EQ(settings.RegisteryGetSetting("defaultFileUploadLimit", "x"), "100");

    settings.saveSetting("defaultFileUploadLimit", "2.5");
    loadFieldTemplates(settings, sink);
    EXPECT_EQ(fieldTemplateList(ftPhoto).pMaxUploadSize, 2560);

    // A width that is no number stops the load part way with one message. The email template,
    // already built by then, keeps its name, while photo and time are left with empty names and
    // not with those of the load before.
    settings.saveSetting("thumbTVWidth", "wide");
    loadFieldTemplates(settings, sink);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find("Sub: fieldTemplates.loadFieldTemplates"), std::string::npos);
    EXPECT_EQ(fieldTemplateList(ftEmail).name, "email");
    EXPECT_EQ(fieldTemplateList(ftPhoto).name, "");
    EXPECT_EQ(fieldTemplateList(ftTime).name, "");
}
