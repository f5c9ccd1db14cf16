// Opening project files: bad files leave the open project untouched, old files get their upgrade
// steps, the recent-files list and the upgrade of withdrawn themes.
#include <gtest/gtest.h>

#include "project/OpenProject.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "project/TableElement.h"
#include "project_test_support.h"
#include "projectfile_support.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::testing;

namespace {

const std::string fixtures = std::string(DRAVONA_FIXTURES) + "/projectfile/";

class OpenProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An open project that must survive every failed open.
        newProject();
        db->DBName = "still_open";
        db->Tables.Add("Kept", "kept");
        projectSaved = false;
    }
    void TearDown() override {
        newProject();
    }
    void expectOpenProjectUntouched() {
        EXPECT_EQ(db->DBName, "still_open");
        ASSERT_EQ(db->Tables.Count(), 1);
        EXPECT_EQ(db->Tables.Item(1)->name, "kept");
        EXPECT_FALSE(projectSaved);
        EXPECT_EQ(settings.RegisteryGetSetting("recentFile0", ""), "");
    }
    TempDir dir;
    ProgramSettings settings{dir / "dravona-config.xml"};
    CapturingSink sink;
    ProjectMessagesTo messages{sink};
};

std::string fieldWith(const std::string& inner) {
    return "<database><version>24.1</version><table><name>t</name><field><name>f</name>" + inner +
           "</field></table></database>";
}

}  // namespace

TEST_F(OpenProjectTest, BadFilesGiveTheirMessageAndLeaveTheOpenProjectUntouched) {
    std::string whole = readFile(fixtures + "all-options.vnx");
    struct Case {
        const char* what;
        std::string bytes;
        std::string firstMessage;  // the start of the reader's own message
    } cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2), "Errors while loading the document. Invalid file format\r\n\r\nLine "},
        {"not XML", "bla bla bla", "Errors while loading the document. Invalid file format\r\n\r\nLine 1 Col 12: No document element found"},
        {"empty", "", "Errors while loading the document. Invalid file format"},
        {"binary", std::string("\x00\xff\xfe<\x01", 5), "Errors while loading the document. Invalid file format"},
        {"wrong root", "<settings><recentFile0>x</recentFile0></settings>",
         "No tables found in the project file. The file format may be invalid."},
        {"unknown data type", fieldWith("<dataType>99</dataType>"),
         "Error 380 (Unknown data type '99') in procedure xmlToTable of Module XMLProjectReader"},
        {"bad Boolean of a table", "<database><table><name>t</name><allowCSV>yes</allowCSV></table></database>",
         "Error 13 (Type mismatch) in procedure xmlToTable of Module XMLProjectReader"},
        {"empty time format", "<database><timeFormat/><table><name>t</name></table></database>",
         "Error 13 (Type mismatch) in procedure readXML of Module XMLProjectReader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.messages.clear();
        const std::string path = dir / "bad.vnx";
        writeFile(path, c.bytes);
        EXPECT_FALSE(openProject(settings, path));
        expectOpenProjectUntouched();
        ASSERT_EQ(sink.messages.size(), 2u);
        EXPECT_EQ(sink.messages[0].text.rfind(c.firstMessage, 0), 0u) << sink.messages[0].text;
        EXPECT_EQ(sink.messages[1].text, "Error while opening the file '" + path + "'.\r\nInvalid or corrupted file");
        EXPECT_EQ(sink.messages[1].icon, MessageIcon::Critical);
    }
}

// A file with two tables of one name, or a table with two fields of one name, is one warning,
// naming the file, the table (and the field), where the two stand and what to do; no report of an
// invalid file follows it, and nothing is opened.
TEST_F(OpenProjectTest, TwoTablesOrFieldsOfOneNameAreOneWarningThatSaysWhatToDo) {
    struct Case {
        const char* what;
        std::string tables, warning;
    };
    const std::string path = dir / "two orders.vnx";
    const Case cases[] = {
        {"two tables", "  <table>\n    <name>orders</name>\n  </table>\n  <table>\n    <name>customers</name>\n  </table>\n"
                       "  <table>\n    <name>orders</name>\n  </table>\n",
         "The project file '" + path + "' has two tables named 'orders' (table 1 at line 4 and table 3 at line 10). "
         "A project holds only one table of each name, so the file was not opened. Open the file in a text editor, "
         "rename or delete one of the two tables (the <name> element inside its <table> element), save the file "
         "and open it again."},
        {"two fields", "  <table>\n    <name>customers</name>\n  </table>\n  <table>\n    <name>orders</name>\n"
                       "    <field><name>id</name></field>\n    <field><name>total</name></field>\n"
                       "    <field>\n      <name>id</name>\n    </field>\n  </table>\n",
         "The project file '" + path + "' has two fields named 'id' in the table 'orders' (fields 1 and 3 of table 2, "
         "at lines 9 and 11). A table holds only one field of each name, so the file was not opened. Open the file in "
         "a text editor, rename or delete one of the two fields (the <name> element inside its <field> element), "
         "save the file and open it again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.messages.clear();
        writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database>\n  <databaseName>shop</databaseName>\n" +
                            c.tables + "</database>\n");
        EXPECT_FALSE(openProject(settings, path));
        expectOpenProjectUntouched();
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, c.warning);
        EXPECT_EQ(sink.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(testProject().refusal, c.warning);
    }
    // The next open that reads starts without it.
    sink.messages.clear();
    writeFile(path, "<database><databaseName>shop</databaseName><table><name>orders</name></table></database>");
    EXPECT_TRUE(openProject(settings, path));
    EXPECT_TRUE(testProject().refusal.empty());
    EXPECT_TRUE(sink.messages.empty());
}

// A project file without tables is one warning that says so; it is not called invalid or corrupted.
TEST_F(OpenProjectTest, AProjectWithoutTablesIsOneWarningThatSaysSo) {
    const std::string path = dir / "no tables.vnx";
    const std::string warning = "The project file '" + path +
                                "' holds no tables: a project has at least one table, so the file was not opened. "
                                "Open a project that has tables, or start a new project and add its tables there.";
    for (const std::string& bytes :
         {std::string("<database/>"), std::string("<?xml version=\"1.0\"?>\n<database>\n  <databaseName>shop</databaseName>\n"
                                                  "  <timeZone>UTC</timeZone>\n</database>\n")}) {
        SCOPED_TRACE(bytes);
        sink.messages.clear();
        writeFile(path, bytes);
        EXPECT_FALSE(openProject(settings, path));
        expectOpenProjectUntouched();
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].text, warning);
        EXPECT_EQ(testProject().refusal, warning);
    }
}

// A number outside the range its property holds, in a file written by hand or by another program:
// one warning naming the table, the field, the element, the value and the range, and what to do;
// nothing is opened, so nothing of the file is lost or changed at the next save. The bounds
// themselves open and are written back as they were.
TEST_F(OpenProjectTest, ANumberOutOfRangeIsRefusedNamingTableFieldElementValueAndRange) {
    const std::string fixture = readFile(fixtures + "out-of-range.xml");
    const std::string path = dir / "by hand.vnx";
    auto withValue = [&](const std::string& marker, const std::string& element) {
        const std::string at = "<!--" + marker + "-->";
        std::string bytes = fixture;
        bytes.replace(bytes.find(at), at.size(), element);
        return bytes;
    };
    const std::string int16 = "a whole number from -32768 to 32767";
    const std::string int32 = "a whole number from -2147483648 to 2147483647";
    struct Case {
        const char* marker;
        std::string element;
        std::string place;  // what the warning says of where the value is
        std::string range;
    } cases[] = {
        {"field", "<thumbTVWidth>99999</thumbTVWidth>",
         "the element <thumbTVWidth> of the field 'photo' in the table 'orders' holds '99999' (table 2 at line 15, "
         "element at line 26)", int16},
        {"field", "<length>70000</length>", "the element <length> of the field 'photo' in the table 'orders' holds '70000'", int16},
        {"field", "<index>-32769</index>", "<index> of the field 'photo' in the table 'orders' holds '-32769'", int16},
        {"field", "<columnWidth>1e400</columnWidth>", "<columnWidth> of the field 'photo' in the table 'orders' holds '1e400'", int16},
        {"field", "<CSValueListType>40000</CSValueListType>", "<CSValueListType> of the field 'photo'", int16},
        {"field", "<maxUploadSize>3000000000</maxUploadSize>", "<maxUploadSize> of the field 'photo' in the table 'orders' holds '3000000000'", int32},
        {"field", "<dataType>99999999999</dataType>", "<dataType> of the field 'photo'", int32},
        {"table", "<recordsPerPage>32768</recordsPerPage>", "the element <recordsPerPage> of the table 'orders' holds '32768' (table 2", int16},
        {"table", "<tablePaginationAlignment>-2147483649</tablePaginationAlignment>", "<tablePaginationAlignment> of the table 'orders'", int32},
        // (a table whose last name is empty is known by its place)
        {"table", "<name></name><filterCount>-40000</filterCount>",
         ": the element <filterCount> holds '-40000' (table 2 at line 15, element at line 17)", int16},
        {"project", "<homepagePanelHeight>99999</homepagePanelHeight>",
         "the element <homepagePanelHeight> of the project holds '99999' (at line 7)", int16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        sink.messages.clear();
        writeFile(path, withValue(c.marker, c.element));
        EXPECT_FALSE(openProject(settings, path));
        expectOpenProjectUntouched();
        ASSERT_EQ(sink.messages.size(), 1u);
        const std::string& text = sink.messages[0].text;
        EXPECT_EQ(text.rfind("The project file '" + path + "' has a number outside its range: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.place), std::string::npos) << text;
        EXPECT_NE(text.find(", and it must be " + c.range + ". The file was not opened"), std::string::npos) << text;
        EXPECT_NE(text.find("change that value to one within the range, save the file and open it again."),
                  std::string::npos) << text;
        EXPECT_EQ(sink.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(testProject().refusal, text);
    }

    // The bounds are no error: they open, and the file written from them holds them as they were.
    sink.messages.clear();
    writeFile(path, withValue("field", "<columnWidth>32767</columnWidth><maxLengthInTableView>-32768</maxLengthInTableView>"));
    ASSERT_TRUE(openProject(settings, path));
    EXPECT_TRUE(sink.messages.empty());
    const MyField* photo = db->tableByName("orders", true)->fieldByName("photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->ColumnWidth, 32767);
    EXPECT_EQ(photo->pNumChars, -32768);
    const std::string written = projectToXmlText(*db);
    EXPECT_NE(written.find("<columnWidth>32767</columnWidth>"), std::string::npos);
    EXPECT_NE(written.find("<maxLengthInTableView>-32768</maxLengthInTableView>"), std::string::npos);
    EXPECT_EQ(db->Tables.Count(), 2);
}

// Pasted from the clipboard, a table with a value out of range is no table, and the message names
// the element, its field and table, the value and the range.
TEST(TableFromClipboard, AValueOutOfRangeIsNamed) {
    CapturingSink sink;
    EXPECT_EQ(xmlToTable("<table><name>orders</name><field><name>photo</name><thumbTVWidth>99999</thumbTVWidth>"
                         "</field></table>", sink), nullptr);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text,
              "Error 6 (Overflow) in procedure xmlToTable of Module XMLProjectReader\r\n\r\nThe element "
              "<thumbTVWidth> of the field 'photo' in the table 'orders' holds '99999', which is not a whole number "
              "from -32768 to 32767.");
}

// Bytes that are not UTF-8 in the texts of a project file (one written in another encoding, or
// by hand) cannot be written to a project file again: the next save writes each as U+FFFD. The
// file opens, and one warning says which texts of the project, its tables and fields hold them.
// What the designer keeps without reading (an element it does not know, an attribute) is written
// back as it stands, and a replacement character the file holds already is no such byte: neither
// is named.
TEST_F(OpenProjectTest, TextsHoldingBytesThatAreNotUtf8AreNamedOnceOnOpening) {
    const std::string path = dir / "latin.vnx";
    writeFile(path,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database>\n  <databaseName>shop</databaseName>\n"
              "  <appUrl>https://example.com/caf\xe9/</appUrl>\n  <note>d\xe9j\xe0 vu</note>\n"
              "  <table>\n    <name>orders</name>\n    <caption><![CDATA[Commandes \xe0 livrer]]></caption>\n"
              "    <description>Already \xef\xbf\xbd replaced</description>\n    <TVClasses>wide \xff</TVClasses>\n"
              "    <field odd=\"\xe9\">\n      <name>id</name>\n      <caption>N\xb0</caption>\n    </field>\n"
              "    <field>\n      <name>total</name>\n      <caption>Total</caption>\n    </field>\n  </table>\n"
              "  <table>\n    <name>caf\xe9s</name>\n    <caption>Caf\xc3\xa9s</caption>\n  </table>\n</database>\n");
    ASSERT_TRUE(openProject(settings, path));
    EXPECT_EQ(db->DBName, "shop");
    EXPECT_TRUE(projectSaved);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(sink.messages[0].text, notUtf8Warning(path, "- the project: <appUrl>\r\n"
                                                          "- the table 'orders': <caption>, <TVClasses>\r\n"
                                                          "- the field 'id' in the table 'orders': <caption>\r\n"
                                                          "- the table 'caf\xef\xbf\xbds': <name>\r\n"));
    // The save does what the warning says, and keeps what it does not name.
    const std::string written = projectToXmlText(*db);
    for (const char* held : {"<appUrl>https://example.com/caf\xef\xbf\xbd/</appUrl>", "<note>d\xe9j\xe0 vu</note>",
                             "<TVClasses>wide \xef\xbf\xbd</TVClasses>", "<field odd=\"\xe9\">",
                             "<description><![CDATA[Already \xef\xbf\xbd replaced]]></description>", "<name>caf\xef\xbf\xbds</name>"})
        EXPECT_NE(written.find(held), std::string::npos) << held;

    // A file of another encoding: the first twenty tables and fields, and how many more there are.
    std::string tables;
    for (int i = 1; i <= 24; ++i)
        tables += "<table><name>t" + std::to_string(i) + "</name><caption>\xe9t\xe9</caption></table>";
    writeFile(path, "<database><databaseName>shop</databaseName>" + tables + "</database>");
    sink.messages.clear();
    ASSERT_TRUE(openProject(settings, path));
    ASSERT_EQ(sink.messages.size(), 1u);
    const std::string& text = sink.messages[0].text;
    EXPECT_NE(text.find("\r\n- the table 't20': <caption>\r\n- and the texts of 4 more tables and fields\r\n\r\n"),
              std::string::npos) << text;
    EXPECT_EQ(text.find("'t21'"), std::string::npos) << text;
}

TEST_F(OpenProjectTest, ParseErrorNamesTheLineAndShowsIt) {
    const std::string path = dir / "bad.vnx";
    writeFile(path, "<database>\n  <databaseName>x</databaseName>\n  <table><name>t</nam></table>\n</database>");
    EXPECT_FALSE(openProject(settings, path));
    ASSERT_FALSE(sink.messages.empty());
    const std::string& text = sink.messages[0].text;
    EXPECT_NE(text.find("\r\n\r\nLine 3 Col "), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n\r\n  <table><name>t</nam></table>"), std::string::npos) << text;
}

TEST_F(OpenProjectTest, MissingFileIsReportedAndNothingChanges) {
    EXPECT_FALSE(openProject(settings, dir / "none.vnx"));
    expectOpenProjectUntouched();
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_NE(sink.messages[0].text.find("cannot be opened"), std::string::npos);
}

TEST_F(OpenProjectTest, GoodFileReplacesTheProjectAndTopsTheRecentList) {
    const std::string path = fixtures + "all-options.vnx";
    EXPECT_TRUE(openProject(settings, path));
    EXPECT_EQ(db->DBName, "billing");
    EXPECT_EQ(db->Tables.Count(), 2);
    EXPECT_TRUE(projectSaved);
    EXPECT_EQ(settings.RegisteryGetSetting("recentFile0", ""), path);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(OpenProjectTest, CancelledCloseOfTheEditorKeepsTheOpenProject) {
    setProjectWindowHooks(ProjectWindowHooks{.closeEditor = [] { return false; }});
    EXPECT_FALSE(openProject(settings, fixtures + "all-options.vnx"));
    setProjectWindowHooks({});
    expectOpenProjectUntouched();
}

TEST_F(OpenProjectTest, OldFilesGetTheUpgradeSteps) {
    // tv: image in the table view; dv: image in the detail view; link: link without images;
    // sized: image with thumbnail settings of its own.
    const std::string fields =
        "<field><name>tv</name><tableImage>True</tableImage></field>"
        "<field><name>dv</name><detailImage>True</detailImage><tableLink>True</tableLink></field>"
        "<field><name>link</name><detailLink>True</detailLink><linkDisplay>1</linkDisplay></field>"
        "<field><name>sized</name><tableImage>True</tableImage><thumbTVWidth>70</thumbTVWidth></field>";
    struct Case {
        const char* versionElement;
        bool upgraded;
    } cases[] = {{"<version>4.46</version>", true}, {"", true}, {"<version>3</version>", true},
                 {"<version>4.47</version>", false}, {"<version>24.1</version>", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.versionElement);
        // The version governs every table, wherever it stands.
        auto p = readProjectText(settings, std::string("<database><table><name>t</name>") + fields + "</table>" +
                                 c.versionElement + "</database>");
        ASSERT_TRUE(p);
        MyTable* t = p->Tables.Item(1);
        MyField* tv = t->fieldByName("tv");
        MyField* dv = t->fieldByName("dv");
        MyField* link = t->fieldByName("link");
        MyField* sized = t->fieldByName("sized");
        if (c.upgraded) {
            EXPECT_EQ(tv->thumbTVWidth, 50);
            EXPECT_EQ(tv->thumbTVHeight, 50);
            EXPECT_TRUE(tv->thumbTVFullsize);
            EXPECT_FALSE(tv->thumbTVZoom);
            EXPECT_EQ(tv->thumbDVWidth, 0);
            EXPECT_EQ(dv->thumbDVWidth, 250);
            EXPECT_TRUE(dv->thumbDVFullsize);
            EXPECT_EQ(dv->thumbTVWidth, 50);  // a table-view link of an image field zooms
            EXPECT_TRUE(dv->thumbTVZoom);
            EXPECT_FALSE(dv->thumbTVFullsize);
            EXPECT_EQ(link->pLinkBehavior, 2);
            EXPECT_EQ(link->pLinkDisplay, 0);
        } else {
            EXPECT_EQ(tv->thumbTVWidth, 0);
            EXPECT_FALSE(tv->thumbTVFullsize);
            EXPECT_EQ(link->pLinkBehavior, 0);
            EXPECT_EQ(link->pLinkDisplay, 1);
        }
        EXPECT_EQ(sized->thumbTVWidth, 70);
        EXPECT_EQ(sized->thumbTVHeight, 0);
    }
    // The sizes come from the program settings.
    settings.saveSetting("thumbTVWidth", "64");
    auto p = readProjectText(settings, "<database><table><name>t</name>" + fields + "</table></database>");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Tables.Item(1)->fieldByName("tv")->thumbTVWidth, 64);
}

TEST_F(OpenProjectTest, RecentFilesMoveUpAndDropTheOldest) {
    for (int i = 0; i < 16; ++i) settings.saveSetting("recentFile" + std::to_string(i), "/p/" + std::to_string(i) + ".vnx");
    auto entries = [this] {
        std::vector<std::string> v;
        for (int i = 0; i < 16; ++i) v.push_back(settings.RegisteryGetSetting("recentFile" + std::to_string(i), ""));
        return v;
    };
    addRecentFile(settings, "/p/3.vnx");
    auto v = entries();
    EXPECT_EQ(v[0], "/p/3.vnx");
    EXPECT_EQ(v[1], "/p/0.vnx");
    EXPECT_EQ(v[3], "/p/2.vnx");
    EXPECT_EQ(v[4], "/p/4.vnx");
    EXPECT_EQ(v[15], "/p/15.vnx");

    addRecentFile(settings, "/P/3.vnx");  // another letter case is another file
    v = entries();
    EXPECT_EQ(v[0], "/P/3.vnx");
    EXPECT_EQ(v[1], "/p/3.vnx");
    EXPECT_EQ(v[15], "/p/14.vnx");  // the old last entry is gone

    std::string before = readFile(settings.settingsFilePath());
    addRecentFile(settings, "/P/3.vnx");  // already on top: nothing is rewritten
    EXPECT_EQ(readFile(settings.settingsFilePath()), before);

    EXPECT_TRUE(openRecentFile(settings, 2));  // names a missing file: skipped silently
    EXPECT_EQ(entries()[0], "/P/3.vnx");
    settings.saveSetting("recentFile5", "");
    EXPECT_FALSE(openRecentFile(settings, 5));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(OpenProjectTest, WithdrawnThemesAndImageSettingsAreUpgraded) {
    struct Case {
        const char* theme;
        const char* message;  // the name in the message, or nullptr
        bool theme3D, compact;
    } cases[] = {{"amelia.css", "Amelia", true, false}, {"lumen.css", "Lumen", false, false},
                 {"bootstrap_compact.css", nullptr, false, true}, {"bootstrap_RTL.css", nullptr, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        sink.messages.clear();
        MyDB p;
        p.reset();
        p.themeFile = c.theme;
        projectSaved = true;
        EXPECT_TRUE(upgradeProject(p, sink));
        EXPECT_EQ(p.themeFile, "bootstrap.css");
        EXPECT_EQ(p.theme3D, c.theme3D);
        EXPECT_EQ(p.themeCompact, c.compact);
        if (c.message) {
            ASSERT_EQ(sink.messages.size(), 1u);
            EXPECT_EQ(sink.messages[0].title, "We're sorry for the inconvenience!");
            EXPECT_NE(sink.messages[0].text.find("'" + std::string(c.message) + "' theme"), std::string::npos);
        } else {
            EXPECT_TRUE(sink.messages.empty());
        }
    }
    MyDB p;
    p.reset();
    MyTable* t = p.Tables.Add("T", "t");
    MyField* f = t->Fields.Add({.name = "f", .Caption = "F", .DataType = dtVarChar, .Length = 40});
    f->thumbTVWidth = 50;
    f->pTableImage = true;
    f->embedTVWidth = 10;
    projectSaved = true;
    EXPECT_FALSE(upgradeProject(p, sink));
    EXPECT_TRUE(projectSaved);
    EXPECT_EQ(f->thumbTVWidth, 0);
    EXPECT_FALSE(f->pTableImage);
    EXPECT_EQ(f->pUploadFileTypes, "");
    EXPECT_EQ(f->embedTVWidth, 0);
}
