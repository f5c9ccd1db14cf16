// The field page without its window: the data-type catalogue, what the page shows for a field, and
// the commit with the schema statements it queues.
#include <gtest/gtest.h>

#include <cstring>

#include "model/DataTypes.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "project/FieldElement.h"
#include "project/FieldPageModel.h"
#include "project/HelpTopics.h"
#include "project/OpenProject.h"
#include "project/Settings.h"
#include "project_test_support.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::testing;

namespace {

const std::string kFixture = std::string(DRAVONA_FIXTURES) + "/fieldpage/fieldpage.vnx";

class FieldPageModel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(openProject(settings, kFixture));
        db->LastGenDate = "2026-01-01 10:00:00";  // generated once: schema changes count
        db->tableByName("notags", true)->Fields.Item(1)->pPrimaryKey = false;  // a parent without a key
        projectSaved = true;
    }
    void TearDown() override {
        newProject();
    }
    MyTable& customers() { return *db->tableByName("customers", true); }
    MyField& field(const std::string& name) { return *customers().fieldByName(name, true); }
    // The page as the field is shown, then changed by `edit`, then committed.
    FieldCommitResult commitWith(const std::string& name, const std::function<void(FieldPageState&)>& edit) {
        FieldPageState p = fieldPageState(customers(), field(name), 6);
        edit(p);
        return commitFieldPage(*db, customers(), field(name), p);
    }
    TempDir dir;
    ProgramSettings settings{dir / "dravona-config.xml"};
    CapturingSink sink;
    ProjectMessagesTo messages{sink};
};

const std::string T = "ALTER TABLE `%%TABLENAME%%` ";

}  // namespace

// ---- data-type catalogue ------------------------------------------------------------------------

TEST(DataTypeCatalogue, KeywordsAndGuidanceTexts) {
    EXPECT_EQ(sqlTypeName(11), "TIMESTAMP");
    EXPECT_EQ(dataTypeEditorName(11), "Time Stamp");
    const std::string noLength = "\u2022 Length and precision properties have\r\n   no effect for this data type.\r\n";
    EXPECT_EQ(dataTypeHints(13), noLength);
    // the time stamp text is the datetime text and one paragraph more
    const std::string dt = dataTypeHints(10), ts = dataTypeHints(11);
    ASSERT_EQ(ts.compare(0, dt.size(), dt), 0);
    EXPECT_EQ(ts.substr(dt.size()), "\r\n\u2022 Time stamp differs from datetime in\r\n   that you can use dates only between\r\n"
                                    "   1970-01-01 and 2038-01-19.\r\n   To allow dates outside this period,\r\n"
                                    "   use the datetime data type instead.\r\n");
    EXPECT_EQ(dt.compare(0, noLength.size(), noLength), 0);
    EXPECT_NE(dt.find("   \u2022 +0s means current time.\r\n"), std::string::npos);
    // the decimal text ends with the whole integer text
    const std::string integer = dataTypeHints(4), decimal = dataTypeHints(8);
    EXPECT_EQ(decimal.substr(decimal.size() - integer.size()), integer);
    EXPECT_EQ(decimal.substr(0, 37), "\u2022 You should specify a length and\r\n");
    EXPECT_NE(dataTypeHints(12).find("   \"Localization settings\" \u00bb \"Date format\" \u00bb\r\n"), std::string::npos);
    EXPECT_EQ(dataTypeHints(14), dataTypeHints(15));
    EXPECT_EQ(dataTypeHints(17), "\u2022 Check the Binary property if you want values\r\n   to be treated as binary rather than text data.\r\n");
    for (int code : {0, 16, 19, 20, 22, 24, 30, -1, 31}) EXPECT_EQ(dataTypeHints(code), "") << code;
    for (int code : {0, 24, 30}) EXPECT_EQ(sqlTypeName(code), "") << code;
}

TEST(DataTypeCatalogue, FamilyRules) {
    using Tri = DataTypeRules::Tri;
    struct Case { int code; bool len; const char* lenText; bool prec; const char* precText; bool binary; bool numeric;
                  bool autoInc; bool media; bool link; bool multiGivesWay; Tri textArea; };
    const Case cases[] = {
        {0, true, "", false, "", false, true, true, false, true, true, Tri::Off},
        {4, true, "", false, "", false, true, true, false, true, true, Tri::Off},
        {8, true, "10", true, "2", false, true, false, false, true, true, Tri::Off},
        {9, true, "", false, "", false, false, false, false, true, true, Tri::Off},
        {13, true, "", false, "", false, false, false, false, true, true, Tri::Off},
        {15, true, "40", false, "", false, false, false, true, false, true, Tri::Unchanged},
        {16, false, "", false, "", false, false, false, true, false, false, Tri::On},
        {18, false, "", false, "", true, false, false, true, false, false, Tri::On},
        {19, false, "", false, "", false, false, false, true, false, false, Tri::On},
        {23, false, "", false, "", true, false, false, true, false, false, Tri::On},
    };
    for (const Case& c : cases) {
        const DataTypeRules r = dataTypeRules(c.code);
        EXPECT_EQ(r.lengthEnabled, c.len) << c.code;
        EXPECT_EQ(r.lengthText, c.lenText) << c.code;
        EXPECT_EQ(r.precisionEnabled, c.prec) << c.code;
        EXPECT_EQ(r.precisionText, c.precText) << c.code;
        EXPECT_EQ(r.binaryEnabled, c.binary) << c.code;
        EXPECT_EQ(r.numericOptionsEnabled, c.numeric) << c.code;
        EXPECT_EQ(r.autoIncrementEnabled, c.autoInc) << c.code;
        EXPECT_EQ(r.mediaEnabled, c.media) << c.code;
        EXPECT_EQ(r.linkSelected, c.link) << c.code;
        EXPECT_EQ(r.multipleChoiceGivesWay, c.multiGivesWay) << c.code;
        EXPECT_EQ(r.textArea, c.textArea) << c.code;
    }
}

TEST(FieldPageNumbers, BoxNumber) {
    const std::pair<const char*, double> cases[] = {{"40", 40}, {" 4 0 ", 40}, {"40.4", 40.4}, {"12abc", 12}, {"abc", 0},
                                                    {"", 0}, {"-3.5x", -3.5}, {".5", 0.5}, {"1.2.3", 1.2}};
    for (const auto& [text, v] : cases) EXPECT_DOUBLE_EQ(boxNumber(text), v) << text;
}

// The default of a Date field that is a number is a day offset, and that of a date and time may be a
// time offset (a type change writes "+0d0" for a date's "1"); the page says which day and time.
TEST(FieldPageNumbers, DateOffsetMeaning) {
    const struct { int type; const char* def; const char* meaning; } cases[] = {
        {dtDate, "1", "today"},          {dtDate, " 2 ", "tomorrow"},          {dtDate, "3", "2 days from today"},
        {dtDate, "0", "no date"},        {dtDate, "-1", "yesterday"},          {dtDate, "-7", "7 days before today"},
        {dtDate, "2024-01-05", ""},      {dtDate, "", ""},                     {dtDate, "<%%creationDate%%>", ""},
        {dtDate, "-", ""},               {dtDate, "1.5", ""},                  {dtDate, "99999999999", ""},
        {dtDateTime, "1", ""},           {dtInt, "1", ""},
        {dtDateTime, "+0d0", "today at 00:00"}, {dtTimeStamp, "+1d0", "tomorrow at 00:00"},
        {dtDateTime, "+0s", "the current time"}, {dtDateTime, "2024-01-05 10:00", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(dateOffsetMeaning(c.type, c.def), c.meaning) << c.type << " " << c.def;
}

// ---- what the page shows ------------------------------------------------------------------------

TEST_F(FieldPageModel, ShowingEveryFieldChangesNothing) {
    for (MyTable& t : db->Tables)
        for (MyField& f : t.Fields) {
            const std::string before = fieldToXmlText(f);
            const std::string links = t.lstChildrenLinks;
            fieldPageState(t, f, 6);
            EXPECT_EQ(fieldToXmlText(f), before) << t.name << "." << f.name;
            EXPECT_EQ(t.lstChildrenLinks, links);
        }
    EXPECT_TRUE(projectSaved);
    for (MyTable& t : db->Tables) EXPECT_EQ(t.AlterSQL, "");
}

TEST_F(FieldPageModel, ShownValues) {
    FieldPageState p = fieldPageState(customers(), field("name"), 6);
    EXPECT_EQ(p.description, "Full name\r\nas on the card");
    EXPECT_EQ(p.dataTypeIndex, 14);
    EXPECT_EQ(p.length, "40");
    EXPECT_EQ(p.precision, "");
    EXPECT_EQ(p.columnWidth, "150");
    EXPECT_TRUE(p.notNull);
    EXPECT_EQ(p.tab, tabMedia);

    // a read-only field shows Required unchecked; an empty alignment shows its kind's default
    field("created").pNotNull = true;
    p = fieldPageState(customers(), field("created"), 6);
    EXPECT_FALSE(p.notNull);
    EXPECT_EQ(p.alignmentIndex, 0);
    p = fieldPageState(customers(), field("credit"), 6);
    EXPECT_EQ(p.alignmentIndex, 1);
    EXPECT_EQ(field("credit").alignmentTV, "");  // shown, not stored
    EXPECT_EQ(p.tab, tabDataFormat);
    EXPECT_EQ(p.dataFormat, 1);
    EXPECT_EQ(fieldPageState(customers(), field("credit"), 0).dataFormat, -1);  // beyond the list: none chosen

    // lookups: the parent's key type, the caption list, the filter boxes; numchars disabled
    field("country").pNumChars = 12;
    p = fieldPageState(customers(), field("country"), 6);
    EXPECT_EQ(p.tab, tabLookup);
    EXPECT_EQ(p.parentTables, (std::vector<std::string>{"regions", "countries", "notags", "customers"}));
    EXPECT_EQ(p.parentTableIndex, 2);
    EXPECT_EQ(p.captionFields, (std::vector<std::string>{"id", "name", "region"}));
    EXPECT_EQ(p.captionFieldIndex, 2);
    EXPECT_EQ(p.captionField2Index, -1);
    EXPECT_EQ(p.numChars, "");
    EXPECT_FALSE(p.numCharsEnabled);
    EXPECT_TRUE(p.lookupTypeNote);
    EXPECT_EQ(p.filterBy, (std::vector<std::pair<std::string, bool>>{{"region", true}}));
    EXPECT_FALSE(p.autoFillShown);  // its only companion, country_name, is auto-fill itself
    EXPECT_FALSE(p.autoFill);

    p = fieldPageState(customers(), field("country_name"), 6);
    EXPECT_TRUE(p.autoFillShown);
    EXPECT_TRUE(p.autoFill);
    EXPECT_TRUE(p.filterBy.empty());  // an auto-fill lookup is not filtered
    // without a companion the box is not offered and auto-fill shows off
    field("country").ParentTable = "regions";
    p = fieldPageState(customers(), field("country_name"), 6);
    EXPECT_FALSE(p.autoFillShown);
    EXPECT_FALSE(p.autoFill);
    EXPECT_TRUE(field("country_name").AutoFill);
    field("country").ParentTable = "countries";

    // a lookup to its own table offers every other field as caption
    field("region").ParentTable = "customers";
    p = fieldPageState(customers(), field("region"), 6);
    EXPECT_EQ(p.parentTableIndex, 4);
    EXPECT_EQ(std::count(p.captionFields.begin(), p.captionFields.end(), "region"), 0);
    EXPECT_EQ(p.captionFields.size(), customers().Fields.Count() - 1);
    // a parent that does not exist chooses nothing
    field("region").ParentTable = "gone";
    p = fieldPageState(customers(), field("region"), 6);
    EXPECT_EQ(p.parentTableIndex, -1);
    EXPECT_TRUE(p.captionFields.empty());
    EXPECT_FALSE(p.lookupTypeNote);
    EXPECT_EQ(p.tab, tabLookup);
}

TEST_F(FieldPageModel, OptionsListAndImageKeepBoth) {
    const FieldPageState p = fieldPageState(customers(), field("status"), 6);
    EXPECT_EQ(p.mediaOption, mediaImage);
    EXPECT_EQ(p.listType, 2);
    EXPECT_EQ(p.tab, tabOptionsList);
    EXPECT_NE(p.listExplanation.find("editing the generated 'hooks/customers.status.csv' file."), std::string::npos);
    // the upload text the page adds to the description is not written by a page left as shown
    ASSERT_EQ(commitFieldPage(*db, customers(), field("status"), p).kind, FieldCommitResult::Unchanged);
    EXPECT_EQ(field("status").Description, "");
    FieldPageState hidden = p;
    hidden.hidden = true;
    ASSERT_EQ(commitFieldPage(*db, customers(), field("status"), hidden).kind, FieldCommitResult::Committed);
    EXPECT_EQ(field("status").Description, "");
    EXPECT_EQ(field("status").CSValueListType, 2);
    EXPECT_TRUE(field("status").pTableImage);
    EXPECT_TRUE(field("status").pDetailImage);
}

TEST_F(FieldPageModel, UploadDescription) {
    MyField& photo = field("photo");
    EXPECT_EQ(descriptionWithUploadText(photo), "Maximum file size allowed: 2048 KB.<br>Allowed file types: jpg, png");
    EXPECT_EQ(fieldPageState(customers(), photo, 6).description,
              "Maximum file size allowed: 2048 KB.\r\nAllowed file types: jpg, png");
    photo.Description = "Maximum file size allowed: 1 KB.<br>Allowed file types: gif";
    photo.pMaxUploadSize = 1536;
    EXPECT_EQ(descriptionWithUploadText(photo), "Maximum file size allowed: 1 KB.<br>Allowed file types: jpg, png");
    photo.Description = "My own words";
    EXPECT_EQ(descriptionWithUploadText(photo), "My own words");
    photo.Description = "Maximum file size allowed: 2048 KB.<br>Allowed file types: jpg, png";
    photo.pAllowImageUpload = false;
    EXPECT_EQ(descriptionWithUploadText(photo), "");
    photo.Description = "My own words";
    EXPECT_EQ(descriptionWithUploadText(photo), "My own words");

    // What the user wrote after the upload text stays: the upload text follows the settings, the
    // words after it are kept, and go with it when the upload is switched off.
    struct Case { const char* description; bool upload; const char* now; };
    const Case cases[] = {
        {"Maximum file size allowed: 1 KB.<br>Allowed file types: gif<br>A signed scan, please.", true,
         "Maximum file size allowed: 2048 KB.<br>Allowed file types: jpg, png<br>A signed scan, please."},
        {"Maximum file size allowed: 2048 KB.<br>Allowed file types: jpg, png (front page only)", true,
         "Maximum file size allowed: 2048 KB.<br>Allowed file types: jpg, png (front page only)"},
        {"Maximum file size allowed: 2048 KB.<br>Allowed file types: jpg, png<br>A signed scan, please.", false,
         "A signed scan, please."},
        {"Maximum file size allowed: 2048 KB.<br>Allowed file types: jpg, png", false, ""},
        // not the whole upload text: the description as the upload text, as before
        {"Maximum file size allowed: 2 MB", true, "Maximum file size allowed: 2048 KB.<br>Allowed file types: jpg, png"},
    };
    for (const Case& c : cases) {
        photo.Description = c.description;
        photo.pAllowImageUpload = c.upload;
        photo.pMaxUploadSize = 2097152;
        EXPECT_EQ(descriptionWithUploadText(photo), c.now) << c.description;
    }
    // the page shows the kept words, and its commit keeps them
    photo.pAllowImageUpload = true;
    photo.Description = "Maximum file size allowed: 2048 KB.<br>Allowed file types: jpg, png<br>A signed scan, please.";
    EXPECT_EQ(fieldPageState(customers(), photo, 6).description,
              "Maximum file size allowed: 2048 KB.\r\nAllowed file types: jpg, png\r\nA signed scan, please.");
}

TEST_F(FieldPageModel, MediaSummaries) {
    const std::string N = "\r\n";
    struct Case { const char* field; std::function<void(MyField&)> setup; std::string summary; };
    const Case cases[] = {
        {"photo", nullptr,
         " Users can upload the following file types: jpg|png" + N + "\tMax file size allowed: 2048 KB" + N +
             "\tUploaded files will be deleted from the server if the record is deleted" + N +
             "\tUploaded files will be automatically renamed when stored on the server" + N +
             "When clicked in table view: opens a download link" + N + "\tThe link is displayed as icon" + N},
        {"photo",
         [](MyField& f) {
             f.thumbTVWidth = 50; f.thumbTVHeight = 30; f.thumbDVFullsize = true; f.pNoFileRename = true;
             f.pDeleteFiles = false; f.pLinkBehavior = 0;
         },
         " Users can upload the following file types: jpg|png" + N + "\tMax file size allowed: 2048 KB" + N +
             "\tWill be displayed as a thumbnail image in the table view, with maximum dimensions of 50x30 pixels" + N +
             "\tWill be displayed as full-size image in the detail view" + N +
             "\tUploaded files will be retained on the server if the record is deleted" + N +
             "\tFiles will keep their original names as uploaded" + N + "When clicked in table view: opens detail view" + N},
        // a zoomable table-view thumbnail has no click line
        {"status", [](MyField& f) { f.pAllowImageUpload = false; f.thumbTVZoom = true; },
         " Will be displayed as a zoomable thumbnail image in the table view, with maximum dimensions of 60x40 pixels" + N},
        {"email", nullptr,
         " When clicked in table view: opens an email link" + N + N + "The link is displayed as textual email address" + N},
        {"email", [](MyField& f) { f.pLinkBehavior = 2; f.pLinkDisplay = 2; f.pLinkDisplayField = "name"; },
         " When clicked in table view: opens a web link" + N + "\tThe link is displayed as contents of the 'name' field" + N},
        {"email", [](MyField& f) { f.pLinkBehavior = 1; }, " When clicked in table view: nothing happens" + N},
        {"email", [](MyField& f) { f.pLinkBehavior = 7; }, " When clicked in table view: "},
        {"video", nullptr,
         " In the detail view, will be displayed as a video, with a height of 360 pixels, if possible" + N +
             "\tIn the table view, will be displayed as a thumbnail, with maximum dimensions of 160x90 pixels" + N +
             "When clicked in table view: opens detail view" + N},
        {"map", nullptr,
         " In the detail view, will be displayed as a Google map, with a width of 100% and a height of 300 pixels." + N +
             "\tIn the table view, will be displayed as a thumbnail, with maximum dimensions of 120x80 pixels" + N +
             "Map source: user location if the user clicks \"Capture my location\"" + N +
             "When clicked in table view: opens detail view" + N},
        {"map", [](MyField& f) { f.embed = "googlemap_other"; f.pDataType = 4; },
         " When clicked in table view: opens detail view" + N},
    };
    for (const Case& c : cases) {
        MyField f = field(c.field);
        if (c.setup) c.setup(f);
        EXPECT_EQ(mediaSummaryText(f), c.summary) << c.field;
    }
    // the summary box indents every line by one blank
    EXPECT_EQ(fieldPageState(customers(), field("email"), 6).mediaSummary,
              " When clicked in table view: opens an email link" + N + " " + N + " The link is displayed as textual email address" +
                  N + " ");
    // map sources
    const std::pair<const char*, const char*> sources[] = {
        {"googlemap_auto_pinpoint_on_insert", "Map source: user location at the time of saving a new record"},
        {"googlemap_auto_pinpoint_on_insert_update", "Map source: user location at the time of saving a new or existing record"},
        {"googlemap", "Map source: user-provided URL"}};
    for (const auto& [embed, line] : sources) {
        MyField f = field("map");
        f.embed = embed;
        EXPECT_NE(mediaSummaryText(f).find(std::string(line) + N), std::string::npos) << embed;
    }
}

// ---- the commit ---------------------------------------------------------------------------------

TEST_F(FieldPageModel, UnchangedPageWritesNothing) {
    // a field that shows just as it is stored (a width of 0 shows as 150, which a commit stores)
    field("name").ColumnWidth = 150;
    EXPECT_EQ(commitWith("name", [](FieldPageState&) {}).kind, FieldCommitResult::Unchanged);
    EXPECT_TRUE(projectSaved);
    EXPECT_EQ(customers().AlterSQL, "");
}

TEST_F(FieldPageModel, Captions) {
    // another field's caption is refused and nothing is written
    auto r = commitWith("name", [](FieldPageState& p) { p.caption = "Notes"; p.hidden = true; });
    EXPECT_EQ(r.kind, FieldCommitResult::CaptionRefused);
    EXPECT_EQ(r.message, "The caption you specified for this field is not unique. Please make sure you specify a unique field caption");
    EXPECT_EQ(field("name").Caption, "Name");
    EXPECT_FALSE(field("name").pHidden);
    EXPECT_TRUE(projectSaved);
    // letter case makes it another caption
    EXPECT_EQ(commitWith("name", [](FieldPageState& p) { p.caption = "notes"; }).kind, FieldCommitResult::Committed);
    EXPECT_EQ(field("name").Caption, "notes");
    // an unchanged caption passes even when another field has it
    field("notes").Caption = "notes";
    EXPECT_EQ(commitWith("name", [](FieldPageState& p) { p.hidden = true; }).kind, FieldCommitResult::Committed);
    EXPECT_TRUE(field("name").pHidden);
    for (const auto& [typed, stored] : std::vector<std::pair<std::string, std::string>>{{"", "name"}, {" ", "name"}, {"  ", "  "}}) {
        commitWith("name", [&](FieldPageState& p) { p.caption = typed; });
        EXPECT_EQ(field("name").Caption, stored) << "'" << typed << "'";
    }
    commitWith("name", [](FieldPageState& p) { p.description = "one\r\ntwo"; });
    EXPECT_EQ(field("name").Description, "one<br>two");
}

TEST_F(FieldPageModel, ColumnStatements) {
    struct Case {
        const char* field;
        std::function<void(FieldPageState&)> edit;
        std::string statements;
        bool pkChanged;
    };
    const Case cases[] = {
        {"birth", [](FieldPageState& p) { p.unique = true; }, T + "ADD UNIQUE `birth_unique` (`birth`);;", false},
        {"name", [](FieldPageState& p) { p.unique = false; }, T + "DROP INDEX `name_unique`;;", false},
        {"birth", [](FieldPageState& p) { p.primaryKey = true; },
         T + "CHANGE `birth` `birth` DATE NOT NULL ;;", true},
        {"id", [](FieldPageState& p) { p.primaryKey = false; },
         T + "ADD INDEX (`id`);;" + T + "DROP PRIMARY KEY;;", true},
        // a calculated field is never auto-increment: its calculation goes off with it
        {"order_count", [](FieldPageState& p) { p.autoIncrement = true; p.calculated = false; },
         T + "ADD INDEX (`order_count`);; " + T + "CHANGE `order_count` `order_count` INT(10) NULL AUTO_INCREMENT ;;", false},
        {"id", [](FieldPageState& p) { p.autoIncrement = false; },
         " " + T + "CHANGE `id` `id` INT(10) UNSIGNED NOT NULL ;;", false},
        {"email", [](FieldPageState& p) { p.length = "300"; }, " " + T + "CHANGE `email` `email` VARCHAR(255) NULL ;;", false},
        {"email", [](FieldPageState& p) { p.length = " 100 "; }, " " + T + "CHANGE `email` `email` VARCHAR(100) NULL ;;", false},
        {"credit", [](FieldPageState& p) { p.precision = ""; }, " " + T + "CHANGE `credit` `credit` DECIMAL(10,0) NULL ;;", false},
        // the field links to an e-mail address: its default is one
        {"email", [](FieldPageState& p) { p.dataTypeIndex = 13; p.notNull = true; p.defaultValue = "x@example.com"; },
         " " + T + "CHANGE `email` `email` CHAR(80) NOT NULL DEFAULT 'x@example.com' ;;", false},
        {"email", [](FieldPageState& p) { p.hidden = true; p.alignmentIndex = 2; p.csValueList = "a;;b"; }, "", false},
        // Required shows unchecked on an auto-increment key; that alone changes neither flag nor column
        {"id", [](FieldPageState& p) { p.caption = "Key"; }, "", false},
    };
    for (const Case& c : cases) {
        SetUp();
        commitWith(c.field, c.edit);
        EXPECT_EQ(customers().AlterSQL, c.statements) << c.field;
        EXPECT_EQ(customers().pkChanged, c.pkChanged) << c.field;
        EXPECT_EQ(db->SchemaAltered, !c.statements.empty()) << c.field;
    }
    EXPECT_TRUE(field("id").pNotNull);
    // switching the primary key on leaves the field's own Required flag as it was
    SetUp();
    commitWith("birth", [](FieldPageState& p) { p.primaryKey = true; });
    EXPECT_TRUE(field("birth").pPrimaryKey);
    EXPECT_FALSE(field("birth").pNotNull);
    // on and off again: both statements stay, in order
    commitWith("birth", [](FieldPageState& p) { p.primaryKey = false; });
    EXPECT_EQ(customers().AlterSQL, T + "CHANGE `birth` `birth` DATE NOT NULL ;;" + T + "ADD INDEX (`birth`);;" + T + "DROP PRIMARY KEY;;");
}

TEST_F(FieldPageModel, NumbersOutOfRangeRefuseThePage) {
    auto r = commitWith("email", [](FieldPageState& p) { p.hidden = true; p.columnWidth = "40000"; });
    EXPECT_EQ(r.kind, FieldCommitResult::NumberRefused);
    EXPECT_NE(r.message.find("Column width (pixels)"), std::string::npos);
    EXPECT_FALSE(field("email").pHidden);
    EXPECT_TRUE(projectSaved);
    // a length above 255 is capped before it is checked
    EXPECT_EQ(commitWith("email", [](FieldPageState& p) { p.length = "99999"; }).kind, FieldCommitResult::Committed);
    EXPECT_EQ(field("email").pLength, 255);
}

TEST_F(FieldPageModel, SwitchesAndDerivedMembers) {
    // an auto-fill field is not read-only: changing either box stores that (the fixture's field,
    // written elsewhere, holds both and keeps them while neither box changes)
    commitWith("country_name", [](FieldPageState& p) { p.hidden = true; });
    EXPECT_TRUE(field("country_name").pReadOnly);
    commitWith("country_name", [](FieldPageState& p) { p.autoFill = false; });
    EXPECT_TRUE(field("country_name").pReadOnly);
    commitWith("country_name", [](FieldPageState& p) { p.readOnly = true; p.autoFill = true; });
    EXPECT_TRUE(field("country_name").AutoFill);
    EXPECT_FALSE(field("country_name").pReadOnly);
    // a calculated field must be one; the query is kept all the same
    commitWith("name", [](FieldPageState& p) { p.calculated = true; p.calculatedSQL = "SELECT 1"; });
    EXPECT_FALSE(field("name").calculatedField);
    EXPECT_EQ(field("name").calculatedFieldSQL, "SELECT 1");
    // image option: both image flags; an upload that is no image links to its file
    // (the page then shows what was chosen, as the window does, until a media dialog refills it)
    const FieldPageState photoShown = fieldPageState(customers(), field("photo"), 6);
    FieldPageState image = photoShown;
    image.mediaOption = mediaImage;
    commitFieldPage(*db, customers(), field("photo"), image, photoShown);
    EXPECT_TRUE(field("photo").pTableImage);
    EXPECT_FALSE(field("photo").pTableLink);
    FieldPageState upload = image;
    upload.mediaOption = mediaUpload;
    commitFieldPage(*db, customers(), field("photo"), upload, image);
    EXPECT_FALSE(field("photo").pDetailImage);
    EXPECT_TRUE(field("photo").pDetailLink);
    commitWith("email", [](FieldPageState& p) { p.listType = 3; p.dataFormat = 3; p.forcedWidth = true; p.columnWidth = "100"; });
    EXPECT_EQ(field("email").CSValueListType, 3);
    EXPECT_EQ(field("email").dataFormat, 3);
    EXPECT_EQ(field("email").ColumnWidth, 100);
}

// A data format beyond the formats file (a shorter or missing file, a project written elsewhere)
// and an alignment the list does not offer were replaced, by "no format" and the kind's default, as
// soon as anything else on the page changed. They show none chosen and stay as they are until the
// user chooses one; a choice is stored.
TEST_F(FieldPageModel, ValuesOutsideThePagesListsAreKeptUntilChosen) {
    struct Case {
        const char* what;
        int formats;           // the formats the page lists
        int dataFormat;        // the field's, as read
        const char* alignment;
        std::function<void(FieldPageState&)> edit;
        int keptFormat;
        const char* keptAlignment;
    };
    const auto hide = [](FieldPageState& p) { p.hidden = true; };
    const Case cases[] = {
        {"format beyond a missing formats file", 0, 1, "right", hide, 1, "right"},
        {"format beyond the list", 6, 40, "right", hide, 40, "right"},
        {"negative format", 6, -2, "right", hide, -2, "right"},
        {"alignment of another program", 6, 1, "justify", hide, 1, "justify"},
        {"alignment in capitals", 6, 1, "Right", hide, 1, "Right"},
        {"a format chosen", 6, 40, "justify", [](FieldPageState& p) { p.dataFormat = 2; }, 2, "justify"},
        {"an alignment chosen", 6, 40, "justify", [](FieldPageState& p) { p.alignmentIndex = 2; }, 40, "center"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MyField& credit = field("credit");
        credit.dataFormat = c.dataFormat;
        credit.alignmentTV = c.alignment;
        FieldPageState p = fieldPageState(customers(), credit, c.formats);
        const bool formatListed = c.dataFormat >= 0 && c.dataFormat <= c.formats;
        EXPECT_EQ(p.dataFormat, formatListed ? c.dataFormat : -1);
        EXPECT_EQ(p.alignmentIndex, std::string(c.alignment) == "right" ? 1 : -1);
        c.edit(p);
        EXPECT_EQ(commitFieldPage(*db, customers(), credit, p).kind, FieldCommitResult::Committed);
        EXPECT_EQ(credit.dataFormat, c.keptFormat);
        EXPECT_EQ(credit.alignmentTV, c.keptAlignment);
    }
    // An empty alignment shows the kind's default and stays empty (the default applies) until one
    // is chosen.
    SetUp();
    EXPECT_EQ(field("credit").alignmentTV, "");
    commitWith("credit", hide);
    EXPECT_EQ(field("credit").alignmentTV, "");
    commitWith("credit", [](FieldPageState& p) { p.alignmentIndex = 0; });
    EXPECT_EQ(field("credit").alignmentTV, "left");
}

// A lookup to a table that the project no longer holds was emptied by a click on anything else of
// the field's page. It is kept (no table shows as chosen) until the user chooses the empty entry or
// a table.
TEST_F(FieldPageModel, ALookupToATableThatIsGoneIsKeptUntilAnotherChoice) {
    const auto lookupToGone = [this] {
        MyField& f = field("email");
        f.ParentTable = "gone";
        f.ParentIDField = "id";
        f.ParentCaptionField = "title";
        f.ParentCaptionSeparator = " - ";
        return fieldPageState(customers(), f, 6);
    };
    EXPECT_EQ(lookupToGone().parentTableIndex, -1);
    commitWith("email", [](FieldPageState& p) { p.hidden = true; });
    EXPECT_TRUE(field("email").pHidden);
    EXPECT_EQ(field("email").ParentTable, "gone");
    EXPECT_EQ(field("email").ParentIDField, "id");
    EXPECT_EQ(field("email").ParentCaptionField, "title");
    EXPECT_EQ(field("email").ParentCaptionSeparator, " - ");
    // The empty entry chosen: no lookup.
    commitWith("email", [](FieldPageState& p) { p.parentTableIndex = 0; });
    EXPECT_EQ(field("email").ParentTable, "");
    EXPECT_EQ(field("email").ParentCaptionField, "");
    // A table chosen: the lookup to it.
    lookupToGone();
    commitWith("email", [](FieldPageState& p) { p.parentTableIndex = 2; });
    EXPECT_EQ(field("email").ParentTable, "countries");
}

// A lookup's own query was written for its parent: another parent, or none, kept it, and the
// drop-down read the old parent's records. It starts again from the default query; the same parent
// keeps it.
TEST_F(FieldPageModel, AnotherParentTableDropsTheLookupsOwnQuery) {
    auto withQuery = [this] {
        commitWith("email", [](FieldPageState& p) { p.parentTableIndex = 1; });
        field("email").useDefaultDVSQL = false;
        field("email").customDVSQL = "SELECT `id`, `name` FROM `regions` WHERE `id` > 2 ORDER BY 2";
    };
    withQuery();
    commitWith("email", [](FieldPageState& p) { p.lookupRadio = true; });
    EXPECT_NE(field("email").customDVSQL, "") << "the same parent keeps its query";
    EXPECT_FALSE(field("email").useDefaultDVSQL);
    for (int other : {2, 0}) {
        SCOPED_TRACE(other);
        withQuery();
        commitWith("email", [other](FieldPageState& p) { p.parentTableIndex = other; });
        EXPECT_EQ(field("email").customDVSQL, "");
        EXPECT_TRUE(field("email").useDefaultDVSQL);
    }
    // A plain field may still hold the query of a parent it once had (a project file keeps it): a
    // parent chosen now starts from its default query too.
    commitWith("email", [](FieldPageState& p) { p.parentTableIndex = 0; });
    field("email").useDefaultDVSQL = false;
    field("email").customDVSQL = "SELECT `id`, `name` FROM `regions` WHERE `id` > 2 ORDER BY 2";
    commitWith("email", [](FieldPageState& p) { p.parentTableIndex = 2; });
    EXPECT_EQ(field("email").ParentTable, "countries");
    EXPECT_EQ(field("email").customDVSQL, "");
    EXPECT_TRUE(field("email").useDefaultDVSQL);
}

// Values the field can never take are refused whole: nothing of the page is written.
TEST_F(FieldPageModel, ImpossibleValuesAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* field;
        std::function<void(FieldPageState&)> edit;
        FieldCommitResult::Box box;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"credit", [](FieldPageState& p) { p.minValue = "2000"; p.maxValue = "1000"; }, FieldCommitResult::MinValueBox,
         "The minimum value 2000 is above the maximum value 1000"},
        {"credit", [](FieldPageState& p) { p.minValue = "abc"; }, FieldCommitResult::MinValueBox, "\"abc\" is not a number"},
        {"credit", [](FieldPageState& p) { p.maxValue = " x12 "; }, FieldCommitResult::MaxValueBox, "\"x12\" is not a number"},
        // beyond what a double holds: no number the field could be checked against
        {"credit", [](FieldPageState& p) { p.minValue = "1e400"; }, FieldCommitResult::MinValueBox, "\"1e400\" is not a number"},
        {"credit", [](FieldPageState& p) { p.maxValue = "-1E999"; }, FieldCommitResult::MaxValueBox, "\"-1E999\" is not a number"},
        {"tier", [](FieldPageState& p) { p.csValueList = "Gold;;" + std::string(21, 'x'); }, FieldCommitResult::OptionsListBox,
         "has 21 characters, more than the field's length of 20"},
        // The length typed on the same page counts: options that fit the old length do not fit.
        {"tier", [](FieldPageState& p) { p.length = "5"; }, FieldCommitResult::OptionsListBox,
         "\"Silver\" has 6 characters"},
        // Characters, not bytes: seven accented letters need seven places.
        {"tier", [](FieldPageState& p) { p.length = "6"; p.csValueList = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"; },
         FieldCommitResult::OptionsListBox, "has 7 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        const std::string before = fieldToXmlText(field(c.field)), alter = customers().AlterSQL;
        const FieldCommitResult r = commitWith(c.field, [&](FieldPageState& p) {
            p.caption = "Changed too";
            c.edit(p);
        });
        EXPECT_EQ(r.kind, FieldCommitResult::ValueRefused);
        EXPECT_EQ(r.box, c.box);
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        EXPECT_EQ(fieldToXmlText(field(c.field)), before);
        EXPECT_EQ(customers().AlterSQL, alter);
    }
    // What the field can take is taken: equal limits, an option as long as the field, six accented
    // letters in six places, and an options list on a lookup (which lists its parent's records).
    EXPECT_EQ(commitWith("credit", [](FieldPageState& p) { p.minValue = "5"; p.maxValue = "5"; }).kind,
              FieldCommitResult::Committed);
    EXPECT_EQ(commitWith("tier", [](FieldPageState& p) { p.csValueList = std::string(20, 'x'); }).kind,
              FieldCommitResult::Committed);
    EXPECT_EQ(commitWith("tier", [](FieldPageState& p) {
                  p.length = "6";
                  p.csValueList = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
              }).kind,
              FieldCommitResult::Committed);
}

TEST_F(FieldPageModel, LookupChoice) {
    // choosing a parent copies its key's column and queues the change of the installed column
    auto r = commitWith("email", [](FieldPageState& p) {
        p.parentTableIndex = 1;
        p.captionFields = {"id", "name"};
        p.captionFieldIndex = 2;
        p.parentDVLink = -1;
    });
    EXPECT_TRUE(r.lookupChosen);
    MyField& f = field("email");
    EXPECT_EQ(f.ParentTable, "regions");
    EXPECT_EQ(f.ParentIDField, "id");
    EXPECT_EQ(f.ParentCaptionField, "name");
    EXPECT_EQ(f.pDataType, 3);
    EXPECT_EQ(f.pLength, 8);
    EXPECT_TRUE(f.pUnsigned);
    EXPECT_EQ(f.parentDVLink, 1);
    EXPECT_EQ(customers().AlterSQL, " " + T + "CHANGE `email` `email` MEDIUMINT(8) UNSIGNED NULL ;;");
    EXPECT_TRUE(db->SchemaAltered);
    // the same parent again queues nothing more
    customers().AlterSQL.clear();
    r = commitWith("email", [](FieldPageState& p) { p.lookupRadio = true; });
    EXPECT_FALSE(r.lookupChosen);
    EXPECT_EQ(customers().AlterSQL, "");
    // a parent without a key: the field keeps its own column
    r = commitWith("email", [](FieldPageState& p) { p.parentTableIndex = 3; });
    EXPECT_EQ(f.ParentTable, "notags");
    EXPECT_EQ(f.ParentIDField, "");
    EXPECT_EQ(f.pDataType, 3);
    // the empty entry clears the lookup and auto-fill
    commitWith("country_name", [](FieldPageState& p) { p.parentTableIndex = 0; });
    MyField& cn = field("country_name");
    EXPECT_EQ(cn.ParentTable, "");
    EXPECT_EQ(cn.ParentIDField, "");
    EXPECT_EQ(cn.ParentCaptionField, "");
    EXPECT_FALSE(cn.AutoFill);
    // filter boxes: the checked ones make FilterBy
    commitWith("country", [](FieldPageState& p) { p.filterBy = {{"region", false}}; });
    EXPECT_EQ(field("country").FilterBy, "");
}

// ---- help topics --------------------------------------------------------------------------------

TEST(FieldPageHelpTopics, InstallationFileHoldsTheFieldPageTopics) {
    const std::string path = std::string(DRAVONA_INSTALLATION) + "/con_help";
    // every record of the file is read in step: the last one is found too
    EXPECT_TRUE(readHelpTopic(path, "calculatedField").value_or(HelpTopic{}).found);
    for (const char* id : {"help", "38", "20", "22", "33", "36", "calculatedField", "media_option_image", "comboDataFormat",
                           "tabMedia", "autofill", "FilterBy"})
        EXPECT_TRUE(readHelpTopic(path, id).value_or(HelpTopic{}).found) << id;
}

// A decimal's proposed limits are what the column holds: DECIMAL(10,2) holds ±99999999.99. A limit
// left as proposed (or blank) is no limit of the field's own and follows the column's digits and
// decimals; one typed in stays. The application checks the column's range either way.
TEST_F(FieldPageModel, DecimalLimitsFollowDigitsAndDecimals) {
    struct Case {
        const char* name;  // the field changed
        const char* length;
        const char* precision;
        bool isUnsigned;
        const char* minTyped;  // nullptr: as the page shows it
        const char* maxTyped;
        bool given;            // the typed limits stay the field's own
        double min, max;       // what the page then shows and the application checks
    };
    const Case cases[] = {
        {"name", "10", "2", false, nullptr, nullptr, false, -99999999.99, 99999999.99},  // text becomes DECIMAL(10,2)
        {"name", "5", "0", false, nullptr, nullptr, false, -99999, 99999},
        {"name", "6", "6", false, nullptr, nullptr, false, -0.999999, 0.999999},
        {"name", "10", "2", true, nullptr, nullptr, false, 0, 99999999.99},
        {"name", "10", "2", false, "", "", false, -99999999.99, 99999999.99},          // blank limits
        {"name", "10", "2", false, "-5", "250.5", true, -5, 250.5},                     // typed limits stay
        {"credit", "10", "2", false, "-10000000001", "9999999999", false, -99999999.99, 99999999.99},  // the old proposal
        {"credit", "12", "4", false, nullptr, nullptr, false, -99999999.9999, 99999999.9999},  // DECIMAL(10,2) made wider
        {"credit", "6", "1", false, nullptr, nullptr, false, -99999.9, 99999.9},
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_NE(commitWith(c.name, [&](FieldPageState& p) {
            p.dataTypeIndex = dtDecimal - 1;
            p.length = c.length;
            p.precision = c.precision;
            p.unsignedFlag = c.isUnsigned;
            if (c.minTyped) p.minValue = c.minTyped;
            if (c.maxTyped) p.maxValue = c.maxTyped;
        }).kind, FieldCommitResult::NumberRefused) << c.name;
        const MyField& f = field(c.name);
        const std::string what = std::string(c.name) + " " + c.length + "," + c.precision;
        EXPECT_EQ(f.minValueGiven, c.given) << what;
        EXPECT_EQ(f.maxValueGiven, c.given) << what;
        EXPECT_DOUBLE_EQ(f.checkedMinValue(), c.min) << what;
        EXPECT_DOUBLE_EQ(f.checkedMaxValue(), c.max) << what;
        const FieldPageState shown = fieldPageState(customers(), field(c.name), 6);
        EXPECT_EQ(shown.minValue, modeltext::formatDouble(c.min)) << what;
        EXPECT_EQ(shown.maxValue, modeltext::formatDouble(c.max)) << what;
        TearDown();
    }
}

// A new data type (or sign, or a decimal's digits) brings the limits of the new column, as a new
// field of that type has them, unless a limit was typed in the same commit; a typed limit holds no
// more than the column. Each step commits the page as it then shows the field (the window shows the
// new range at once, see desktop.FieldPage tests).
TEST_F(FieldPageModel, LimitsFollowTheTypeAsANewFieldsDo) {
    using modeltext::formatDouble;
    struct Step {
        int type;
        const char* length;
        const char* precision;
        const char* minTyped;  // nullptr: as shown
        const char* maxTyped;
        double min, max;        // shown and checked afterwards
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"integer to big integer: symmetric",
         {{dtBigInt, "", "", nullptr, nullptr, -9223372036854775808.0, 9223372036854775807.0}}},
        {"big integer to decimal(10,2), then back",
         {{dtBigInt, "", "", nullptr, nullptr, -9223372036854775808.0, 9223372036854775807.0},
          {dtDecimal, "10", "2", nullptr, nullptr, -99999999.99, 99999999.99},
          {dtInt, "", "", nullptr, nullptr, -2147483648.0, 2147483647.0}}},
        {"big integer with typed limits to decimal(10,2)",
         {{dtBigInt, "", "", "-10000000001", "9999999999", -10000000001.0, 9999999999.0},
          {dtDecimal, "10", "2", nullptr, nullptr, -99999999.99, 99999999.99}}},
        {"a limit typed with the new type stays",
         {{dtDecimal, "10", "2", "-5", "2000000", -5, 2000000}}},
        {"varchar to decimal to decimal(6,1)",
         {{dtVarChar, "40", "", nullptr, nullptr, 0, 0},
          {dtDecimal, "10", "2", nullptr, nullptr, -99999999.99, 99999999.99},
          {dtDecimal, "6", "1", nullptr, nullptr, -99999.9, 99999.9}}},
        {"integer to tiny integer", {{dtTinyInt, "", "", nullptr, nullptr, -128, 127}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // A plain INT field of its own limits (the fixture's is calculated, and has none).
        MyField& plain = field("order_count");
        plain.pReadOnly = plain.calculatedField = false;
        plain.calculatedFieldSQL.clear();
        plain.fixMinMaxValues();
        int n = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(++n);
            const FieldCommitResult r = commitWith("order_count", [&](FieldPageState& p) {
                p.dataTypeIndex = s.type - 1;
                p.length = s.length;
                p.precision = s.precision;
                if (s.minTyped) p.minValue = s.minTyped;
                if (s.maxTyped) p.maxValue = s.maxTyped;
            });
            ASSERT_EQ(r.kind, FieldCommitResult::Committed) << r.message;
            const MyField& f = field("order_count");
            const FieldPageState shown = fieldPageState(customers(), f, 6);
            // A Big Integer with no limits of its own shows its type's bound (9E+18), which stands for
            // the column's whole range.
            const bool big = s.type == dtBigInt && !s.minTyped;
            EXPECT_EQ(shown.minValue, s.type == dtVarChar ? "" : formatDouble(big ? -9e18 : s.min));
            EXPECT_EQ(shown.maxValue, s.type == dtVarChar ? "" : formatDouble(big ? 9e18 : s.max));
            if (s.type != dtVarChar) {
                EXPECT_DOUBLE_EQ(f.checkedMinValue(), s.min);
                EXPECT_DOUBLE_EQ(f.checkedMaxValue(), s.max);
                // What is saved reads back as the same limits.
                const std::string saved = fieldToXmlText(f);
                std::unique_ptr<MyField> back = xmlToField(saved);
                ASSERT_TRUE(back);
                back->Owner = f.Owner;
                EXPECT_DOUBLE_EQ(back->checkedMinValue(), s.min) << saved;
                EXPECT_DOUBLE_EQ(back->checkedMaxValue(), s.max) << saved;
            }
        }
        TearDown();
    }
}

// What the column or the application would refuse is refused where it is typed, and nothing is
// written: a default the type can't take, a default outside the limits, a limit beyond what the
// column holds, a number box that holds more than a whole number.
TEST_F(FieldPageModel, RefusesWhatTheApplicationWouldRefuse) {
    struct Case {
        const char* what;
        const char* field;
        std::function<void(FieldPageState&)> edit;
        FieldCommitResult::Kind kind;
        FieldCommitResult::Box box;
        const char* message;  // a part of the message
    };
    using R = FieldCommitResult;
    const Case cases[] = {
        {"a date that is no date", "birth", [](FieldPageState& p) { p.defaultValue = "today"; }, R::ValueRefused,
         R::DefaultBox, "A Date column can't take the default value \"today\" of the field customers.birth. Type a date"},
        {"a date-time given a day offset", "birth", [](FieldPageState& p) { p.dataTypeIndex = dtDateTime - 1; p.defaultValue = "1"; },
         R::ValueRefused, R::DefaultBox, "A DateTime column can't take the default value \"1\""},
        {"a default above the maximum typed with it", "credit",
         [](FieldPageState& p) { p.maxValue = "100"; p.defaultValue = "150"; }, R::ValueRefused, R::DefaultBox,
         "The default value 150 of the field customers.credit is above its maximum 100: every new record would start "
         "with a value that its save refuses."},
        {"a minimum above the default", "credit", [](FieldPageState& p) { p.defaultValue = "5"; p.minValue = "10"; },
         R::ValueRefused, R::DefaultBox, "is below its minimum 10"},
        {"a default beyond what the decimal holds", "credit", [](FieldPageState& p) { p.defaultValue = "123456789"; },
         R::ValueRefused, R::DefaultBox, "Type a number from -99999999.99 to 99999999.99."},
        {"a minimum beyond what the decimal holds", "credit", [](FieldPageState& p) { p.minValue = "-500000000"; },
         R::ValueRefused, R::MinValueBox,
         "The minimum value -500000000 is beyond what the column holds (-99999999.99 to 99999999.99)."},
        {"a maximum typed with a type that can't hold it", "credit",
         [](FieldPageState& p) { p.dataTypeIndex = dtDecimal - 1; p.maxValue = "2000000000"; }, R::ValueRefused,
         R::MaxValueBox, "The maximum value 2000000000 is beyond what the column holds"},
        // an option list's default is one of its options, as the application checks a new record
        {"a default that is none of the options", "status", [](FieldPageState& p) { p.defaultValue = "Closed"; },
         R::ValueRefused, R::DefaultBox,
         "The default value \"Closed\" of the field customers.status is one the application refuses: every new record "
         "would start with it, and its save would say \"The value is not one of the options of the field.\" Change the default"},
        {"options that leave the default out", "status",
         [](FieldPageState& p) { p.defaultValue = "On hold"; p.csValueList = "Active;;Inactive"; }, R::ValueRefused,
         R::DefaultBox, "\"The value is not one of the options of the field.\""},
        {"a length that only begins with a number", "name", [](FieldPageState& p) { p.length = "12abc"; },
         R::NumberRefused, R::NoBox, "The box \"Length\" holds \"12abc\", which is not a whole number."},
        {"a precision in exponent form", "credit", [](FieldPageState& p) { p.precision = "1e2"; }, R::NumberRefused,
         R::NoBox, "The box \"Precision\" holds \"1e2\""},
        {"a column width with decimals", "name", [](FieldPageState& p) { p.columnWidth = "20.5"; }, R::NumberRefused,
         R::NoBox, "The box \"Column width (pixels)\" holds \"20.5\""},
        {"characters in table view in words", "name", [](FieldPageState& p) { p.numChars = "ten"; }, R::NumberRefused,
         R::NoBox, "The box \"Max characters in table view\" holds \"ten\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::string before = fieldToXmlText(field(c.field));
        const std::string alter = customers().AlterSQL;
        const FieldCommitResult r = commitWith(c.field, c.edit);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.box, c.box);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(fieldToXmlText(field(c.field)), before);
        EXPECT_EQ(customers().AlterSQL, alter);
        TearDown();
    }
    // options that leave out the default the field has are refused in their own box
    SetUp();
    field("status").pDefault = "Inactive";
    const FieldCommitResult leftOut = commitWith("status", [](FieldPageState& p) { p.csValueList = "Active;;Closed"; });
    EXPECT_EQ(leftOut.kind, R::ValueRefused);
    EXPECT_EQ(leftOut.box, R::OptionsListBox);
    EXPECT_NE(leftOut.message.find("Keep the default among the options, or change the default first."), std::string::npos) << leftOut.message;
    EXPECT_EQ(field("status").CSValueList, "Active;;Inactive;;On hold");
    TearDown();
    // a TINYTEXT holds 255 bytes of the application's encoding: 255 letters č of Windows-1250, half as many of UTF-8
    std::string letters;
    for (int i = 0; i < 255; ++i) letters += "\xC4\x8D";
    for (const auto& [encoding, refused] : {std::pair{"Windows-1250", false}, std::pair{"UTF-8", true}}) {
        SCOPED_TRACE(encoding);
        SetUp();
        db->CharEncoding = encoding;
        const FieldCommitResult r = commitWith("notes", [&](FieldPageState& p) { p.dataTypeIndex = dtTinyText - 1; p.defaultValue = letters; });
        EXPECT_EQ(r.kind == R::ValueRefused, refused) << r.message;
        if (refused) EXPECT_NE(r.message.find("This field can hold up to 255 bytes of text"), std::string::npos) << r.message;
        else EXPECT_EQ(field("notes").pDefault, letters);
        TearDown();
    }
    // what the column and the limits take is written
    const struct { const char* field; std::function<void(FieldPageState&)> edit; } taken[] = {
        {"credit", [](FieldPageState& p) { p.maxValue = "200"; p.defaultValue = "150"; }},
        {"birth", [](FieldPageState& p) { p.defaultValue = "2024-02-29"; }},
        {"status", [](FieldPageState& p) { p.defaultValue = "On hold"; }},
        {"name", [](FieldPageState& p) { p.length = " 60 "; p.columnWidth = "1 000"; }},
        {"credit", [](FieldPageState& p) { p.minValue = "-10000000001"; }},  // the type's own bound: no limit
    };
    for (const auto& t : taken) {
        SetUp();
        const FieldCommitResult r = commitWith(t.field, t.edit);
        EXPECT_TRUE(r.kind == FieldCommitResult::Committed || r.kind == FieldCommitResult::Unchanged)
            << t.field << ": " << r.message;
        TearDown();
    }
}

// A new data type that can't take the field's default converts it to what it meant, or clears it,
// says so, and the queued statement carries the default the new column takes.
TEST_F(FieldPageModel, ANewTypeConvertsTheDefaultItCantTake) {
    struct Case {
        const char* field;
        const char* before;
        int type;
        const char* after;
        const char* notice;  // "" when nothing is said
        const char* definition;  // what the queued CHANGE ends with
    };
    const Case cases[] = {
        {"birth", "1", dtDateTime, "+0d0",
         "The default value \"1\" (today) of the field customers.birth became \"+0d0\" (today at 00:00), which a DateTime "
         "column takes.",
         "`birth` `birth` DATETIME NULL ;;"},
        {"birth", "2024-1-5", dtTimeStamp, "2024-01-05 00:00:00",
         "The default value \"2024-1-5\" of the field customers.birth became \"2024-01-05 00:00:00\", which a Time Stamp "
         "column takes.",
         "`birth` `birth` TIMESTAMP NULL DEFAULT '2024-01-05 00:00:00' ;;"},
        {"birth", "-1", dtTime, "",
         "The default value \"-1\" (yesterday) of the field customers.birth was cleared: a Time column can't take it. Type a "
         "time of day in the 24-hour format (hh:ii or hh:ii:ss).",
         "`birth` `birth` TIME NULL ;;"},
        {"birth", "2024-05-01", dtVarChar, "2024-05-01", "", "`birth` `birth` VARCHAR(40) NULL DEFAULT '2024-05-01' ;;"},
        {"credit", "0.00", dtInt, "0", "The default value \"0.00\" of the field customers.credit became \"0\", which an Integer column takes.",
         "`credit` `credit` INT NULL DEFAULT '0' ;;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.before);
        SetUp();
        field(c.field).pDefault = c.before;
        const FieldCommitResult r = commitWith(c.field, [&](FieldPageState& p) {
            p.dataTypeIndex = c.type - 1;
            if (c.type == dtVarChar) p.length = "40";
            if (c.type == dtInt) p.length = "", p.precision = "";
        });
        ASSERT_EQ(r.kind, FieldCommitResult::Committed) << r.message;
        EXPECT_EQ(field(c.field).pDefault, c.after);
        EXPECT_EQ(r.notice, c.notice);
        const std::string& alter = customers().AlterSQL;
        EXPECT_TRUE(alter.size() >= std::strlen(c.definition) &&
                    alter.compare(alter.size() - std::strlen(c.definition), std::string::npos, c.definition) == 0)
            << alter;
        // the page now shows the default as it is
        EXPECT_EQ(fieldPageState(customers(), field(c.field), 6).defaultValue, c.after);
        TearDown();
    }
}
