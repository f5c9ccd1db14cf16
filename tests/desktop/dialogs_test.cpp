// The property dialogs on fixture fields and tables: each dialog is opened, its controls set, and
// OK or Cancel pressed; the model is checked afterwards.
#include <gtest/gtest.h>

#include "desktop/DesktopHelpers.h"

#include <QApplication>
#include <QToolBar>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "desktop/Ask.h"
#include "desktop/dialogs/CustomLookupQueryDialog.h"
#include "desktop/dialogs/DeveloperWindows.h"
#include "desktop/dialogs/DialogSupport.h"
#include "desktop/dialogs/FileUploadOptionsDialog.h"
#include "desktop/dialogs/ImageOptionsDialog.h"
#include "desktop/dialogs/InformationWindows.h"
#include "desktop/dialogs/LinkOptionsDialog.h"
#include "desktop/dialogs/MapOptionsDialog.h"
#include "desktop/dialogs/ParentChildrenDialog.h"
#include "desktop/dialogs/QueryHelperDialog.h"
#include "desktop/dialogs/TableGroupsDialog.h"
#include "desktop/dialogs/TableIconDialog.h"
#include "desktop/dialogs/TableViewLayoutDialog.h"
#include "desktop/dialogs/TechnicalDocumentationDialog.h"
#include "desktop/dialogs/TimeZoneDialog.h"
#include "desktop/dialogs/VideoOptionsDialog.h"
#include "model/MyDB.h"
#include "model/MyField.h"
#include "model/MyTable.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/ProjectFile.h"
#include "project/RefusedUploadTypes.h"
#include "project/Scrambler.h"
#include "project/SelfTest.h"
#include "project/Settings.h"
#include "tests/desktop/TestApplication.h"
#include "tests/support/TestProject.h"

using namespace dravona;
namespace fs = std::filesystem;

namespace {

// Each test process keeps its settings and cache in a folder of its own.
const std::string scratch = [] {
    // Runs while globals are initialised, before main, so the two environment variables are in
    // place before the application object or the settings can ask for a folder.
    const fs::path p = fs::temp_directory_path() / ("dravona-dialogs-" + std::to_string(::getpid()));
    fs::create_directories(p / "config");
    fs::create_directories(p / "cache");
    ::setenv("XDG_CONFIG_HOME", (p / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (p / "cache").c_str(), 1);
    return p.string();
}();

// Collects what the dialogs report while it is in scope. Tests create it just before the step that
// should report, so the counts start at zero there. Its destructor leaves no sink registered, so a
// second one must not end while the first is still needed.
struct Capture : ErrorSink {
    Capture() { setDesktopMessages(this); }
    ~Capture() override { setDesktopMessages(nullptr); }
    void show(const Message& m) override { messages.push_back(m); }
    std::vector<Message> messages;
};

// A project of three tables: customers, orders (a lookup to customers) and a self-looking table.
class DialogsTest : public ::testing::Test {
protected:
    // The project is the global db, which the dialogs and the helpers below share. The application
    // object comes first because widgets cannot exist without it, and projectSaved is set last so
    // that a later false can only come from the test itself.
    void SetUp() override {
        testApplication();
        setInstallationFolder(sourceInstallation());
        db = std::make_unique<MyDB>();
        db->reset();
        MyTable* c = db->Tables.Add("Customers", "customers");
        addField(*c, "id", dtInt, true);
        // addField passes Length to the new field; pLength is a separate member, and the video
        // test moves it to switch the VARCHAR warning on and off.
        addField(*c, "name", dtVarChar)->pLength = 40;
        addField(*c, "notes", dtText);
        MyTable* o = db->Tables.Add("Orders", "orders");
        addField(*o, "id", dtInt, true);
        addLookup(*o, "customer", "customers", "name");
        addField(*o, "code", dtTinyInt);
        MyTable* p = db->Tables.Add("People", "people");
        addField(*p, "id", dtInt, true);
        addLookup(*p, "boss", "people");
        projectSaved = true;
    }
    // The answerer is cleared because some tests install lambdas that refer to their own local
    // variables, which are gone once the test ends. The project itself stays until the next SetUp
    // replaces it.
    void TearDown() override {
        setQuestionAnswerer({});
        setInstallationFolder("");
    }
    // Leads from the fixtures folder to the installation in the source tree. lexically_normal
    // removes the ".." parts from the text of the path without looking at the disk.
    static std::string sourceInstallation() { return (fs::path(DRAVONA_FIXTURES) / "../../installation").lexically_normal().string(); }

    // Appends a field and returns the table's own object, so callers can go on setting members. A
    // key is also made NOT NULL and auto-increment, and a VARCHAR gets length 40.
    static MyField* addField(MyTable& t, const std::string& name, int type, bool pk = false) {
        MyField* f = t.Fields.Add({.name = name, .Caption = name, .DataType = type, .Length = type == dtVarChar ? 40 : 0,
                                  .PrimaryKey = pk, .NotNull = pk, .AutoIncrement = pk});
        // Owner and Index are filled in by hand after the field is in the table: Index is the
        // position from zero, hence the count less one.
        f->Owner = &t;
        f->Index = static_cast<int>(t.Fields.Count()) - 1;
        return f;
    }
    // A lookup `name` of `t` to the key `id` of the table `parent`, showing its field `caption`.
    static MyField* addLookup(MyTable& t, const std::string& name, const std::string& parent, const std::string& caption = "") {
        // The lookup column is an INT because it holds the parent's "id", which the fixture also
        // makes an INT.
        MyField* f = addField(t, name, dtInt);
        f->ParentTable = parent;
        f->ParentIDField = "id";
        f->ParentCaptionField = caption;
        return f;
    }
    // Both helpers dereference the result at once, so they are meant for names that SetUp has
    // created.
    MyTable& table(const char* name) { return *db->tableByName(name, true); }
    MyField& field(const char* t, const char* f) { return *table(t).fieldByName(f); }

    // Finds a control by type and object name. It uses EXPECT because the ASSERT macros need a
    // function that returns void; the failure prints the name of the control that was not found.
    template <class W>
    static W* child(QObject* parent, const char* name) {
        W* w = parent->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void click(QObject* parent, const char* name) { child<QPushButton>(parent, name)->click(); }
};

}  // namespace

TEST(DialogNumbers, BoxTextsAsSizesAndKilobytes) {
    struct Case {
        const char* text;
        int size;
        int bytes;
    };
    // Sizes go down to the next whole number and lose their sign: 300.9 gives 300, while -12.7
    // goes to -13 and then 13. They stop at 32767. Kilobytes keep sign and fraction and are
    // rounded after multiplying: 300.9 * 1024 = 308121.6 gives 308122, and -12.7 * 1024 = -13004.8
    // gives -13005. A product beyond the int range stops at 2147483647. Leading blanks and
    // trailing letters are ignored, and text without a number gives 0.
    const Case cases[] = {
        {"300.9", 300, 308122},  {"-12.7", 13, -13005}, {"", 0, 0},          {"abc", 0, 0},
        {"  250px", 250, 256000}, {"12e", 12, 12288},   {"99999", 32767, 102398976}, {"-5", 5, -5120},
        {"9999999999", 32767, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizeFromText(c.text), c.size) << c.text;
        EXPECT_EQ(kilobytesFromText(c.text), c.bytes) << c.text;
    }
}

TEST_F(DialogsTest, LinkOptionsCorrectOnLoadAndRequireTheOtherField) {
    MyField& code = field("orders", "code");  // TINYINT: no web or e-mail link
    code.pLinkBehavior = 2;
    {
        LinkOptionsDialog d(testDesktop().open, code);
        // Two entries make 1 the highest index, so the stored behavior 2 has no place in this
        // list.
        EXPECT_EQ(child<QComboBox>(&d, "comboLinkBehavior")->count(), 2);
        EXPECT_EQ(d.windowTitle(), "Link options for orders > code");
        d.reject();
    }
    EXPECT_EQ(code.pLinkBehavior, 2);  // shown corrected while loading; Cancel puts the field back
    EXPECT_TRUE(projectSaved);

    MyField& name = field("customers", "name");
    // No field of customers has this name, so the list below starts without a selection, which is
    // what the refusal depends on.
    name.pLinkDisplayField = "nothing-like-this";
    LinkOptionsDialog d(testDesktop().open, name);
    auto* behavior = child<QComboBox>(&d, "comboLinkBehavior");
    auto* display = child<QComboBox>(&d, "comboLinkDisplay");
    auto* other = child<QComboBox>(&d, "comboLinkDisplayField");
    ASSERT_EQ(behavior->count(), 4);
    QStringList names;
    for (int i = 0; i < other->count(); ++i) names << other->itemText(i);
    EXPECT_EQ(names, QStringList({"id", "notes"}));  // never the field itself
    behavior->setCurrentIndex(2);
    // Choice 2 shows the contents of another field as the link, the one display that needs a field
    // chosen beside it.
    display->setCurrentIndex(2);
    EXPECT_EQ(other->currentIndex(), -1);
    Capture capture;
    d.cmdOk_Click();
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].text, "You chose to display the link as contents of another field, but you didn't specify which field!");
    // The check comes before anything is written: the behavior list stands at 2, yet the field
    // still holds 0 and the project does not count as changed.
    EXPECT_EQ(name.pLinkBehavior, 0);
    EXPECT_TRUE(projectSaved);
    // The same dialog goes on after the refusal. Without an action the display falls back to 0, so
    // no other field is needed and the unknown name is stored as empty.
    behavior->setCurrentIndex(1);  // no action: display back to the field's contents
    d.cmdOk_Click();
    EXPECT_EQ(name.pLinkBehavior, 1);
    EXPECT_EQ(name.pLinkDisplay, 0);
    EXPECT_EQ(name.pLinkDisplayField, "");
    EXPECT_FALSE(projectSaved);
}

TEST_F(DialogsTest, VideoOptionsDefaultsAndSizes) {
    MyField& name = field("customers", "name");
    name.pLength = 50;
    name.pTextarea = true;
    VideoOptionsDialog d(testDesktop().open, name);
    auto* check = child<QCheckBox>(&d, "chkEmbedYoutube");
    auto* dvWidth = child<QLineEdit>(&d, "txtDVWidth");
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(dvWidth->text(), "0");
    // isHidden tells whether the label itself was hidden. isVisible would be false for every child
    // here, because the dialog is never shown.
    EXPECT_FALSE(child<QLabel>(&d, "lblWarning")->isHidden());  // VARCHAR(50)
    // Checking the box replaces the zeros with the default size, 480 by 360 in the detail view.
    check->setChecked(true);
    EXPECT_EQ(dvWidth->text(), "480");
    EXPECT_EQ(child<QLineEdit>(&d, "txtDVHeight")->text(), "360");
    // Three kinds of input go through one OK: a negative width loses its sign (300), a fraction is
    // cut (300), and an emptied height takes its default of 50 instead of 0.
    dvWidth->setText("-300");
    child<QLineEdit>(&d, "txtTVWidth")->setText("300.9");
    child<QLineEdit>(&d, "txtTVHeight")->clear();
    d.cmdOk_Click();
    EXPECT_EQ(name.embed, "youtube");
    EXPECT_EQ(name.embedDVWidth, 300);
    EXPECT_EQ(name.embedDVHeight, 360);
    EXPECT_EQ(name.embedTVWidth, 300);
    EXPECT_EQ(name.embedTVHeight, 50);
    // Embedding a video and editing in a text area exclude each other, so OK switches the area
    // off.
    EXPECT_FALSE(name.pTextarea);

    // The warning goes with the length of the column: it is shown at 50 characters and gone at 80.
    name.pLength = 80;
    VideoOptionsDialog again(testDesktop().open, name);
    EXPECT_TRUE(child<QLabel>(&again, "lblWarning")->isHidden());
    child<QCheckBox>(&again, "chkEmbedYoutube")->setChecked(false);
    again.cmdOk_Click();
    EXPECT_EQ(name.embed, "");
    // Taking the video away clears the sizes too; one sum stands for the four zeros.
    EXPECT_EQ(name.embedDVWidth + name.embedDVHeight + name.embedTVWidth + name.embedTVHeight, 0);
}

TEST_F(DialogsTest, MapOptionsKeepAVideoUntilChecked) {
    MyField& name = field("customers", "name");
    // Maps and videos share the embed member and its sizes, so this dialog can open on a field
    // that holds a video. An unchecked map box must then leave that video and its width alone.
    name.embed = "youtube";
    name.embedDVWidth = 640;
    {
        MapOptionsDialog d(testDesktop().open, name);
        EXPECT_FALSE(child<QCheckBox>(&d, "chkEmbedMap")->isChecked());
        d.cmdOk_Click();
        EXPECT_EQ(name.embed, "youtube");
        EXPECT_EQ(name.embedDVWidth, 640);
    }
    // The field now holds a map, with the width of 640 still there from the video. The radio
    // button's object name is "embed_" followed by the stored value.
    name.embed = "googlemap_manual_pinpoint";
    name.embedDVHeight = 200;
    MapOptionsDialog d(testDesktop().open, name);
    EXPECT_TRUE(child<QCheckBox>(&d, "chkEmbedMap")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&d, "embed_googlemap_manual_pinpoint")->isChecked());
    EXPECT_EQ(child<QLineEdit>(&d, "txtDVHeight")->text(), "200");
    d.cmdOk_Click();
    EXPECT_EQ(name.embed, "googlemap_manual_pinpoint");
    EXPECT_EQ(name.embedDVWidth, 640);  // a map keeps its width
    EXPECT_EQ(name.embedDVHeight, 200);
}

TEST_F(DialogsTest, ImageOptionsWarningsDefaultsAndOk) {
    MyField& notes = field("customers", "notes");
    ImageOptionsDialog d(testSettings(), testDesktop().open, notes);
    auto* allow = child<QCheckBox>(&d, "chkAllowUploads");
    auto* size = child<QLineEdit>(&d, "txtMaxImageSize");
    // Allowing uploads fills the empty boxes with defaults: 100 kilobytes, and thumbnails 250 wide
    // in the detail view and 50 high in the table view.
    allow->setChecked(true);
    EXPECT_EQ(size->text(), "100");
    EXPECT_EQ(child<QLineEdit>(&d, "txtThumbDVWidth")->text(), "250");
    EXPECT_EQ(child<QLineEdit>(&d, "txtThumbTVHeight")->text(), "50");
    // Several labels carry the same object name, so they are told apart by their "Index" property;
    // numbers 0 and 1 are counted here. As the dialog is not shown, the test asks isHidden.
    auto warnings = [&] {
        int shown = 0;
        for (QLabel* w : d.findChildren<QLabel*>("imgWarning"))
            if (w->property("Index").toInt() < 2 && !w->isHidden()) ++shown;
        return shown;
    };
    // The limit is inclusive: 500 kilobytes bring no warning, 501 bring both.
    size->setText("500");
    EXPECT_EQ(warnings(), 0);
    size->setText("501");
    EXPECT_EQ(warnings(), 2);
    // Full size in the table view alone leaves both warnings standing; they go once the detail
    // view uses full size as well.
    child<QCheckBox>(&d, "chkThumbTVFullsize")->setChecked(true);
    EXPECT_EQ(warnings(), 2);
    child<QCheckBox>(&d, "chkThumbDVFullsize")->setChecked(true);
    EXPECT_EQ(warnings(), 0);
    // Leaving full size switches the zoom on, and the zoom needs a width. That is why the letters
    // typed next end as the default of 250.
    child<QCheckBox>(&d, "chkThumbDVFullsize")->setChecked(false);
    EXPECT_TRUE(child<QCheckBox>(&d, "chkThumbDVZoom")->isChecked());
    child<QLineEdit>(&d, "txtThumbDVWidth")->setText("letters");
    child<QCheckBox>(&d, "PicField_chkDeleteFiles")->setChecked(true);
    d.cmdOk_Click();
    EXPECT_TRUE(notes.pAllowImageUpload);
    EXPECT_EQ(notes.pMaxUploadSize, 501 * 1024);
    EXPECT_TRUE(notes.thumbTVFullsize);
    EXPECT_EQ(notes.thumbDVWidth, 250);  // zoom on and no number: the default
    EXPECT_TRUE(notes.pDeleteFiles);
    EXPECT_TRUE(notes.pDetailImage);
    EXPECT_TRUE(notes.pTableImage);
    EXPECT_EQ(notes.pUploadFileTypes, "jpg|jpeg|gif|png|webp");
}

TEST_F(DialogsTest, FileUploadTypesFromTheConfigurationFile) {
    const fs::path install = fs::path(scratch) / "install-upload";
    fs::create_directories(install / "add-ons");
    // Each part of this text tests a rule: the comment line is dropped, the blank line stays as an
    // empty entry, and the carriage return after pdf is removed. The image types come first
    // although the file does not name them.
    std::ofstream(install / "add-ons/fileTypes.cfg") << "# comment line\ncsv|txt\n\npdf\r\n";
    EXPECT_EQ(offeredFileTypes((install / "add-ons/fileTypes.cfg").string()),
              (std::vector<std::string>{"jpg|jpeg|gif|png|webp", "csv|txt", "", "pdf"}));
    // Without the file a built-in list of six entries is offered.
    EXPECT_EQ(offeredFileTypes((install / "missing.cfg").string()).size(), 6u);

    setInstallationFolder(install.string());
    MyField& notes = field("customers", "notes");
    // The field starts with an e-mail link and thumbnail settings, so the test can see what the
    // dialog corrects, what it clears and what it leaves.
    notes.pLinkBehavior = 3;
    notes.thumbDVZoom = true;
    notes.thumbDVWidth = 80;
    {
        FileUploadOptionsDialog d(testSettings(), testDesktop().open, notes);
        auto* types = child<QComboBox>(&d, "PicField_comFileType");
        EXPECT_FALSE(types->isEnabled());
        // The list box has one entry more than the four offered sets, placed before them:
        // "csv|txt" is number 1 among the sets and number 2 in the box. The box shows commas where
        // the field stores bars.
        EXPECT_EQ(types->count(), 5);
        EXPECT_EQ(types->itemText(2), "csv, txt");
        d.reject();
    }
    EXPECT_EQ(notes.pLinkBehavior, 3);  // an e-mail link is not offered for uploads; Cancel keeps it

    FileUploadOptionsDialog d(testSettings(), testDesktop().open, notes);
    // The title names the table and the field, whole: it was cut off.
    d.show();
    // Lets Qt handle the pending show and layout events, so the width measured below is the one on
    // screen.
    QApplication::processEvents();
    EXPECT_EQ(d.windowTitle(), "File upload options for customers > notes");
    EXPECT_GE(d.width(), titleBarWidth(&d));
    child<QCheckBox>(&d, "PicField_chkAllowUploads")->setChecked(true);
    // Allowing uploads preselects link behavior 2 and display 1, in place of the e-mail link the
    // list does not offer.
    EXPECT_EQ(child<QComboBox>(&d, "comboLinkBehavior")->currentIndex(), 2);
    EXPECT_EQ(child<QComboBox>(&d, "comboLinkDisplay")->currentIndex(), 1);
    child<QComboBox>(&d, "PicField_comFileType")->setCurrentIndex(2);
    d.cmdOk_Click();
    EXPECT_TRUE(notes.pAllowImageUpload);
    EXPECT_EQ(notes.pUploadFileTypes, "csv|txt");
    // No size was typed, so this is the default: 100 * 1024.
    EXPECT_EQ(notes.pMaxUploadSize, 102400);
    EXPECT_EQ(notes.pLinkBehavior, 2);
    EXPECT_EQ(notes.pLinkDisplay, 1);
    EXPECT_EQ(notes.thumbDVWidth, 0);  // no longer an image
    EXPECT_TRUE(notes.thumbDVZoom);    // the zoom switches stay

    FileUploadOptionsDialog big(testSettings(), testDesktop().open, notes);
    // 1234567890 kilobytes exceed an int once multiplied by 1024, so the size stops at the largest
    // int.
    child<QLineEdit>(&big, "PicField_txtMaxImageSize")->setText("1234567890");
    big.cmdOk_Click();
    EXPECT_EQ(notes.pMaxUploadSize, 2147483647);
    FileUploadOptionsDialog off(testSettings(), testDesktop().open, notes);
    child<QCheckBox>(&off, "PicField_chkAllowUploads")->setChecked(false);
    off.cmdOk_Click();
    EXPECT_FALSE(notes.pAllowImageUpload);
    // Switching uploads off does not keep the last size; the field goes to 150 * 1024 bytes and
    // its types are emptied.
    EXPECT_EQ(notes.pMaxUploadSize, 153600);
    EXPECT_EQ(notes.pUploadFileTypes, "");
    EXPECT_EQ(notes.pLinkBehavior, 2);  // link settings untouched
    setInstallationFolder(sourceInstallation());
}

// The application refuses uploads of types a web server could run, whatever a field allows; the
// dialog gave such types to a field all the same (from a line added to fileTypes.cfg), and every
// upload of them was then refused. The dialog asks the application's own rule: it keeps the
// dialog open and names them. Types the field held already (a project written elsewhere) stay.
TEST_F(DialogsTest, FileUploadRefusesTypesTheApplicationRefuses) {
    // Read while the source installation is still set; further down the test switches to a small
    // installation of its own.
    const std::vector<std::string> refused = refusedUploadTypes();  // the installation's
    for (const char* t : {"php", "phtml", "phar", "cgi", "pl", "py", "sh", "asp", "jsp", "htaccess", "exe"})
        EXPECT_NE(std::find(refused.begin(), refused.end(), t), refused.end()) << t;
    for (const char* t : {"pdf", "csv", "jpg", "zip"})
        EXPECT_EQ(std::find(refused.begin(), refused.end(), t), refused.end()) << t;
    // Types are trimmed and compared in lower case, and each refused one is listed once, in the
    // order of its first appearance: " SH " and "sh" give a single "sh" ahead of "py", and zip
    // passes in either spelling.
    EXPECT_EQ(refusedTypesOf("zip| SH |py|Zip|sh", refused), (std::vector<std::string>{"sh", "py"}));

    const fs::path install = fs::path(scratch) / "install-refused";
    fs::create_directories(install / "add-ons");
    fs::create_directories(install / "files/resources/lib");
    // The small installation gets the real Request.php beside its own fileTypes.cfg. Without
    // overwrite_existing the copy would throw if a folder from an earlier run with the same
    // process number were still there.
    fs::copy_file(fs::path(sourceInstallation()) / "files/resources/lib/Request.php", install / "files/resources/lib/Request.php",
                  fs::copy_options::overwrite_existing);
    std::ofstream(install / "add-ons/fileTypes.cfg") << "csv|txt\nzip|SH|py\n";
    setInstallationFolder(install.string());
    MyField& notes = field("customers", "notes");
    {
        FileUploadOptionsDialog d(testSettings(), testDesktop().open, notes);
        child<QCheckBox>(&d, "PicField_chkAllowUploads")->setChecked(true);
        // Entry 3 is "zip|SH|py": one extra entry and the image types stand before the two lines
        // of the file.
        child<QComboBox>(&d, "PicField_comFileType")->setCurrentIndex(3);
        Capture capture;
        projectSaved = true;
        d.cmdOk_Click();
        ASSERT_EQ(capture.messages.size(), 1u);
        EXPECT_NE(capture.messages[0].text.find("whatever a field allows, since a web server could run them: sh, py."),
                  std::string::npos) << capture.messages[0].text;
        // The result becomes Accepted when a dialog is accepted, so this shows that the refused OK
        // did not close it. The field and the saved flag are untouched as well.
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_FALSE(notes.pAllowImageUpload);
        EXPECT_TRUE(projectSaved);
        // The dialog is still usable: entry 2 ("csv|txt") passes, and the message count stays at
        // one.
        child<QComboBox>(&d, "PicField_comFileType")->setCurrentIndex(2);
        d.cmdOk_Click();
        EXPECT_EQ(capture.messages.size(), 1u);
        EXPECT_EQ(notes.pUploadFileTypes, "csv|txt");
    }
    notes.pUploadFileTypes = "txt|php";  // as a project file written elsewhere holds it
    {
        FileUploadOptionsDialog d(testSettings(), testDesktop().open, notes);
        // The size is changed so that the test can tell an OK that was carried out from one that
        // was silently dropped.
        child<QLineEdit>(&d, "PicField_txtMaxImageSize")->setText("300");
        Capture capture;
        d.cmdOk_Click();
        EXPECT_TRUE(capture.messages.empty());
        EXPECT_EQ(notes.pUploadFileTypes, "txt|php");
        EXPECT_EQ(notes.pMaxUploadSize, 300 * 1024);
    }
    setInstallationFolder(sourceInstallation());
}

// Values the dialog does not offer (a project written elsewhere): it opens, shows what it can,
// says in red which values lie outside, and keeps them unless the owner changes them.
TEST_F(DialogsTest, FileUploadOptionsOpenOnValuesOutsideTheirRangeAndKeepThem) {
    // Lives through the whole test: opening, showing and confirming the dialog must not report
    // anything at any stage.
    Capture capture;
    MyField& notes = field("customers", "notes");
    notes.pAllowImageUpload = true;
    notes.pUploadFileTypes = "pdf";
    notes.pMaxUploadSize = -2048;
    notes.pLinkBehavior = 7;
    notes.pLinkDisplay = 5;
    notes.pLinkDisplayField = "name";
    // The project as XML text serves as the reference, so a change to any stored value would show,
    // not just to the fields checked one by one.
    const std::string before = projectToXmlText(*db);
    {
        FileUploadOptionsDialog d(testSettings(), testDesktop().open, notes);
        EXPECT_FALSE(d.failedToLoad());
        EXPECT_TRUE(capture.messages.empty()) << (capture.messages.empty() ? "" : capture.messages[0].text);
        d.show();
        QApplication::processEvents();
        auto* warning = child<QLabel>(&d, "lblOutOfRange");
        // isVisible can be used here because the dialog was really shown.
        EXPECT_TRUE(warning->isVisible());
        const QString text = warning->text();
        EXPECT_TRUE(text.contains("link behavior of this field is 7, which is none of the choices (0 to 2)")) << text.toStdString();
        EXPECT_TRUE(text.contains("link display of this field is 5, which is none of the choices (0 to 2)")) << text.toStdString();
        EXPECT_TRUE(text.contains("maximum file size of this field is -2048 bytes, below its range")) << text.toStdString();
        // Index -1 means that nothing is selected. It also lets OK tell a list the owner left
        // alone from one where a choice was made.
        EXPECT_EQ(child<QComboBox>(&d, "comboLinkBehavior")->currentIndex(), -1);
        EXPECT_EQ(child<QComboBox>(&d, "comboLinkDisplay")->currentIndex(), -1);
        EXPECT_EQ(child<QComboBox>(&d, "PicField_comFileType")->currentText(), "pdf");
        // Goes through the real button, so the connection from the button to the handler is tested
        // too.
        click(&d, "cmdOk");
    }
    EXPECT_EQ(projectToXmlText(*db), before);  // OK without a change changes nothing

    // Another setting changed: the values left as they were stay as they are.
    {
        FileUploadOptionsDialog d(testSettings(), testDesktop().open, notes);
        d.show();
        QApplication::processEvents();
        // This OK does write, yet it may write just the one setting that was changed.
        child<QCheckBox>(&d, "PicField_chkDeleteFiles")->setChecked(true);
        click(&d, "cmdOk");
    }
    EXPECT_TRUE(notes.pDeleteFiles);
    EXPECT_EQ(notes.pMaxUploadSize, -2048);
    EXPECT_EQ(notes.pLinkBehavior, 7);
    EXPECT_EQ(notes.pLinkDisplay, 5);
    EXPECT_EQ(notes.pLinkDisplayField, "name");

    // The owner's choice is written.
    {
        FileUploadOptionsDialog d(testSettings(), testDesktop().open, notes);
        d.show();
        QApplication::processEvents();
        // Touching the two lists and the size box makes their contents count: 10 kilobytes become
        // 10240 bytes, and the name of the other field is emptied because display 1 does not use
        // one.
        child<QComboBox>(&d, "comboLinkBehavior")->setCurrentIndex(2);
        child<QComboBox>(&d, "comboLinkDisplay")->setCurrentIndex(1);
        child<QLineEdit>(&d, "PicField_txtMaxImageSize")->setText("10");
        click(&d, "cmdOk");
    }
    EXPECT_EQ(notes.pLinkBehavior, 2);
    EXPECT_EQ(notes.pLinkDisplay, 1);
    EXPECT_EQ(notes.pLinkDisplayField, "");
    EXPECT_EQ(notes.pMaxUploadSize, 10240);
    EXPECT_TRUE(capture.messages.empty());
}

TEST_F(DialogsTest, CustomLookupQueryStoresTheTextAndRefusesWithoutParent) {
    MyField& customer = field("orders", "customer");
    customer.useDefaultDVSQL = true;
    Capture capture;
    // The field does name a parent table, so the refusal follows from the arguments of this call,
    // not from the field.
    openCustomLookupQuery(testDesktop().open, nullptr, customer, false, {});
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].text, "Please specify the parent table first.");

    bool refilled = false;
    CustomLookupQueryDialog d(testDesktop().open, nullptr, [&] { refilled = true; });
    // The test wires the dialog by hand: the field has to be set before Update, which fills the
    // controls from it.
    d.f = &customer;
    d.Update();
    auto* box = child<QPlainTextEdit>(&d, "txtCustomDVSQL");
    EXPECT_FALSE(box->isEnabled());
    // While the default is in use, the box shows the generated query and is locked.
    EXPECT_EQ(box->toPlainText().toStdString(), customer.getDVSQL(true));
    // Reset has a purpose only when the text differs from the default, so the button stays off
    // here and comes on after the edit below.
    d.checkDefaultQuery();
    EXPECT_FALSE(child<QPushButton>(&d, "cmdReset")->isEnabled());
    child<QCheckBox>(&d, "chkUseDefaultQuery")->setChecked(false);
    EXPECT_TRUE(box->isEnabled());
    box->setPlainText("SELECT id, name FROM customers WHERE name<>''");
    d.checkDefaultQuery();
    EXPECT_TRUE(child<QPushButton>(&d, "cmdReset")->isEnabled());
    d.cmdOK_Click();
    EXPECT_FALSE(customer.useDefaultDVSQL);
    EXPECT_EQ(customer.customDVSQL, "SELECT id, name FROM customers WHERE name<>''");
    // OK reports through the callback, so the opener can refill what depends on the query.
    EXPECT_TRUE(refilled);
}

TEST_F(DialogsTest, QueryHelperDefaultQueryJoinsAndFunctions) {
    MyTable& orders = table("orders");
    MyField& code = field("orders", "code");
    std::string handed;
    QueryHelperDialog d(testDesktop().open, &orders, &code, [&](const std::string& q) { handed = q; });
    QPlainTextEdit* box = d.query();
    // The default query reads the field from its own table and picks one row by the primary key,
    // with %ID% as the placeholder.
    d.cmdDefaultQuery_Click();
    EXPECT_EQ(box->toPlainText(), "SELECT `orders`.`code` FROM `orders`\nWHERE `orders`.`id`='%ID%'");
    // The column stands selected, so typing or inserting replaces it at once.
    EXPECT_EQ(box->textCursor().selectedText(), "`orders`.`code`");
    auto* joins = child<QComboBox>(&d, "comboJoinTable");
    // The one candidate is customers, reached through the lookup field "customer"; the join
    // condition is built from that lookup's parent key.
    ASSERT_EQ(joins->count(), 1);
    joins->setCurrentIndex(0);
    d.cmdInsertJoinedTable_Click();
    const QString join = "LEFT JOIN `customers` ON `customers`.`id`=`orders`.`customer`";
    // The join goes between FROM and WHERE, not to the end, where it would not be valid SQL.
    EXPECT_EQ(box->toPlainText(), "SELECT `orders`.`code` FROM `orders`\n" + join + "\nWHERE `orders`.`id`='%ID%'");
    d.cmdInsertJoinedTable_Click();  // a second time only selects it
    EXPECT_EQ(box->toPlainText().count("LEFT JOIN"), 1);
    EXPECT_EQ(box->textCursor().selectedText(), join);

    box->setPlainText("");
    // On an empty box the helper asks first, and No leaves the box empty.
    setQuestionAnswerer([](const QString&) { return QMessageBox::No; });
    d.cmdInsertJoinedTable_Click();
    EXPECT_EQ(box->toPlainText(), "");
    // This query has no FROM clause for the join to follow, so a "Query error" message comes
    // instead of a question.
    box->setPlainText("SELECT 1");
    Capture capture;
    d.cmdInsertJoinedTable_Click();
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].title, "Query error");

    box->setPlainText("");
    auto* functions = child<QComboBox>(&d, "comboSQLFunctions");
    // Pins the number of SQL functions offered; a change to that list has to be made here too.
    EXPECT_EQ(functions->count(), 142);
    functions->setCurrentText("CONCAT");
    d.cmdInsertFunction_Click();
    EXPECT_EQ(box->toPlainText(), "CONCAT()");
    // "CONCAT(" has seven characters, so the cursor stands between the parentheses and the
    // placeholder inserted next lands inside them.
    EXPECT_EQ(box->textCursor().position(), 7);
    // The list goes back to no selection, so the same function can be picked again.
    EXPECT_EQ(functions->currentIndex(), -1);
    d.insertPlaceholder(1);
    EXPECT_EQ(box->toPlainText(), "CONCAT(%USERNAME%)");
    d.OKButton_Click();
    EXPECT_EQ(handed, "CONCAT(%USERNAME%)");
}

TEST_F(DialogsTest, ParentChildrenNewChildDefaultsAndCancel) {
    // The names have 17, 18 and 19 letters. Without its closing space the caption is then 44, 45
    // and 46 characters long. Up to 45 it is kept, at exactly 45 the closing space goes, and
    // beyond that the text is cut at 45 and gets "... ".
    EXPECT_EQ(childFrameCaption("abcdefghijklmnopq"), " Options for \"abcdefghijklmnopq\" child table ");
    EXPECT_EQ(childFrameCaption("abcdefghijklmnopqr"), " Options for \"abcdefghijklmnopqr\" child table");
    EXPECT_EQ(childFrameCaption("abcdefghijklmnopqrs"), " Options for \"abcdefghijklmnopqrs\" child tabl... ");

    MyTable& customers = table("customers");
    // Kept to show further down that OK rewrites the stored settings.
    const std::string before = customers.lstChildrenLinks;
    {
        ParentChildrenDialog d(testSettings(), testDesktop().open, customers);
        QTableWidget* grid = d.grid();
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 0)->text(), "orders");
        // Column 1 is the tab, 2 the icon, 3 the caption and 5 the copying of children; the
        // settings read back below use the same numbers.
        EXPECT_EQ(grid->item(0, 1)->text(), "Yes");
        EXPECT_EQ(grid->item(0, 3)->text(), "Orders");
        EXPECT_EQ(grid->item(0, 5)->text(), "No");
        auto* tab = child<QCheckBox>(&d, "chkDisplayTab");
        // click() emits clicked as a user's press does, which setChecked() would not. The grid row
        // follows at once, before OK.
        tab->click();
        EXPECT_FALSE(child<QCheckBox>(&d, "chkDisplayIcon")->isEnabled());
        EXPECT_EQ(grid->item(0, 1)->text(), "No");
        EXPECT_EQ(grid->item(0, 2)->text(), "Yes");  // kept while disabled
        d.reject();
    }
    // No settings were changed by the cancelled dialog, so the tab is still on.
    EXPECT_EQ(customers.getParentChildrenSettings()[0][1].value_or(""), "1");
    EXPECT_TRUE(projectSaved);

    ParentChildrenDialog d(testSettings(), testDesktop().open, customers);
    child<QCheckBox>(&d, "chkCopyChildren")->click();
    child<QCheckBox>(&d, "chkDisplayLinkAboveDV")->click();
    // Real key presses go to the end of "Orders", and the grid takes over the caption while it is
    // being typed.
    QTest::keyClicks(child<QLineEdit>(&d, "txtDescriptionText"), " placed");
    EXPECT_EQ(d.grid()->item(0, 3)->text(), "Orders placed");
    d.cmdOK_Click();
    const ParentChildrenSettings s = customers.getParentChildrenSettings();
    EXPECT_EQ(s[0][5].value_or(""), "1");
    EXPECT_EQ(s[0][3].value_or(""), "Orders placed");
    EXPECT_NE(customers.lstChildrenLinks, before);
    EXPECT_FALSE(projectSaved);

    // A table that looks up itself is its own child and has to be listed as such.
    ParentChildrenDialog self(testSettings(), testDesktop().open, table("people"));
    ASSERT_EQ(self.grid()->rowCount(), 1);
    EXPECT_EQ(self.grid()->item(0, 0)->text(), "people");
}

TEST_F(DialogsTest, TableGroupsRenumberAndRefuseDuplicates) {
    db->groups = "";
    table("orders").groupID = 0;
    std::string shown;
    TableGroupsDialog d(testDesktop().open, &table("orders"), [&](const std::string& g) { shown = g; });
    // With no groups stored, the list still shows one, the group "None" that the tables with
    // number 0 are in.
    EXPECT_EQ(d.groupsList()->count(), 1);
    // Each toolbar button says what it does, beside its icon.
    auto* toolbar = d.findChild<QToolBar*>("GroupsToolbar");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QStringList texts;
    for (QAction* a : toolbar->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"Down", "Up", "Rename", "Delete", "Add"}));
    // addGroup works in two steps: the first call opens the name box and the next one takes the
    // name from it. With the box closed, a typed name would have nowhere to go.
    d.addGroup();
    d.newNameBox()->setText("Sales & more");
    d.addGroup();
    // Groups are stored as one comma-separated text with names escaped, so "&" becomes "&amp;".
    // The first group added also writes out "None", which keeps number 0 for the tables already
    // there.
    EXPECT_EQ(db->groups, "None,Sales &amp; more");
    d.addGroup();
    d.newNameBox()->setText("Archive");
    d.addGroup();
    EXPECT_EQ(d.groupsList()->currentRow(), 2);
    // The rows of the tables list follow the project: customers, orders, people. The new group is
    // the current one, so checking a row puts that table into it.
    d.tablesList()->item(2)->setCheckState(Qt::Checked);  // people into Archive
    EXPECT_EQ(table("people").groupID, 2);
    d.addGroup();
    d.newNameBox()->setText("Archive");
    Capture capture;
    d.addGroup();
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].text, "Group name already exists. Please specify a different name.");
    // The box stays open after the refusal, so the name can be corrected.
    EXPECT_FALSE(d.newNameBox()->isHidden());
    d.newNameBox()->clear();
    d.addGroup();  // an empty name closes the box
    EXPECT_TRUE(d.newNameBox()->isHidden());

    d.moveSelectedGroup("up");  // Archive above Sales
    EXPECT_EQ(db->get_table_groups(true), (std::vector<std::string>{"None", "Archive", "Sales & more"}));
    // Tables refer to a group by its position, so a move has to renumber them: Archive goes from 2
    // to 1 and people with it.
    EXPECT_EQ(table("people").groupID, 1);
    d.groupsList()->setCurrentRow(0);
    d.moveSelectedGroup("up");  // the first group stays
    EXPECT_EQ(db->get_table_groups(true)[0], "None");
    d.groupsList()->setCurrentRow(0);
    setQuestionAnswerer([](const QString&) { return QMessageBox::Yes; });
    // With "None" gone, Archive is number 0. Customers and orders keep their 0 and are now in
    // Archive; people goes from 1 to 0 to stay in it.
    d.deleteSelectedGroup();  // its tables go to the group that was second
    EXPECT_EQ(db->get_table_groups(true), (std::vector<std::string>{"Archive", "Sales & more"}));
    EXPECT_EQ(table("customers").groupID, 0);
    EXPECT_EQ(table("people").groupID, 0);
    d.accept();
    // The callback receives the name of the group that the table the dialog was opened for is in.
    EXPECT_EQ(shown, "Archive");
    EXPECT_FALSE(projectSaved);
}

// A table whose group number the project's list of groups does not hold (a project file written by
// hand or by another program) was put into the first group by merely opening the groups dialog,
// without the project counting as changed. It keeps its number through a look and Finish; the
// dialog shows the first group, and checking the table into a group moves it there.
TEST_F(DialogsTest, TableGroupsKeepAGroupTheListDoesNotHold) {
    db->groups = "Sales,Archive";
    struct Case {
        int groupID;
        bool listed;
    };
    // With two groups the valid numbers are 0 and 1. The cases lie far above, below zero, and at
    // 2, the first number past the end; 1 is the valid one for comparison.
    for (const Case c : {Case{7, false}, Case{-3, false}, Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.groupID);
        table("orders").groupID = c.groupID;
        projectSaved = true;
        // A starting value that no group has, so it shows whether Finish handed over a name.
        std::string shown = "none";
        {
            TableGroupsDialog d(testDesktop().open, &table("orders"), [&](const std::string& g) { shown = g; });
            EXPECT_EQ(d.groupsList()->currentRow(), c.listed ? c.groupID : 0);
            // The first group is displayed for an unlisted number, but the table must not appear
            // checked in it, since it is not a member.
            EXPECT_EQ(d.tablesList()->item(1)->checkState(), c.listed ? Qt::Checked : Qt::Unchecked);
            d.findChild<QPushButton*>("cmdFinish")->click();
        }
        EXPECT_EQ(table("orders").groupID, c.groupID);
        EXPECT_TRUE(projectSaved);
        EXPECT_EQ(shown, c.listed ? "Archive" : "none");
    }
    // Checked into a group by the user: moved there.
    table("orders").groupID = 7;
    TableGroupsDialog d(testDesktop().open, &table("orders"), {});
    // where a table is hidden from a group of members, which a table group doesn't do, is said here
    const QLabel* note = d.findChild<QLabel*>("lblHideFromUserGroups");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->text().contains("admin area of your application")) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains("'Table permissions for this group'"));
    // The group has to be selected before the table is checked, because a check mark counts for
    // the current group.
    d.groupsList()->setCurrentRow(1);
    d.tablesList()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(table("orders").groupID, 1);
    EXPECT_FALSE(projectSaved);
}

// Deleting a group moves the tables of the groups after it down with their groups, and puts its own
// tables into the first group; a table whose number the list does not hold (a project file written
// elsewhere) names no group that moved, and keeps its number.
TEST_F(DialogsTest, TableGroupsDeletedMoveOnlyTheTablesOfTheGroupsAfterIt) {
    setQuestionAnswerer([](const QString&) { return QMessageBox::Yes; });
    struct Case {
        int groupID, after;  // the table's group before and after "Archive" (1 of 3) is deleted
    };
    // Group 1 of 0 to 2 is deleted. Its own table goes to 0, and one in group 2 follows its group
    // to 1. Lowering every number above 1 would also turn 3 into 2 and 9 into 8, so those cases
    // show that unlisted numbers are left out of the shift.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 3}, Case{9, 9}, Case{-2, -2}}) {
        SCOPED_TRACE(c.groupID);
        db->groups = "Sales,Archive,Old";
        table("orders").groupID = c.groupID;
        // People is in the last group in every round and must end at 1 whatever number orders has.
        table("people").groupID = 2;
        TableGroupsDialog d(testDesktop().open, &table("customers"), {});
        d.groupsList()->setCurrentRow(1);
        d.deleteSelectedGroup();
        EXPECT_EQ(db->groups, "Sales,Old");
        EXPECT_EQ(table("orders").groupID, c.after);
        EXPECT_EQ(table("people").groupID, 1);
    }
}

// Renaming a group to the name it has (as the box shows it, also when the project stores it
// otherwise than this program writes a name) changes nothing: the project does not count as changed.
TEST_F(DialogsTest, TableGroupsRenamedToTheirOwnNameLeaveTheProjectAlone) {
    // A plain name, one stored as raw UTF-8 and one stored with an entity. Writing the last two
    // back in the program's own way could alter the stored text although the name is the same.
    for (const char* stored : {"Sales,Archive", "Sales,Caf\xc3\xa9", "Sales,R&amp;D"}) {
        SCOPED_TRACE(stored);
        db->groups = stored;
        projectSaved = true;
        TableGroupsDialog d(testDesktop().open, &table("orders"), {});
        d.groupsList()->setCurrentRow(1);
        const QString shown = d.groupsList()->item(1)->text();
        // Like adding, renaming takes two calls: the first opens the box with the present name,
        // the second takes over what it holds.
        d.renameGroup();
        EXPECT_EQ(d.changedNameBox()->text(), shown);
        d.renameGroup();
        EXPECT_TRUE(d.changedNameBox()->isHidden());
        EXPECT_EQ(db->groups, stored);
        EXPECT_EQ(d.groupsList()->item(1)->text(), shown);
        EXPECT_TRUE(projectSaved);
        // Another name is a change.
        d.renameGroup();
        d.changedNameBox()->setText("Later");
        d.renameGroup();
        EXPECT_EQ(db->groups, "Sales,Later");
        EXPECT_FALSE(projectSaved);
    }
}

// A user's session in the groups window with names beyond ASCII, a comma, "&" and "<": added,
// tables checked in, moved, a group with tables deleted (after a No, then a Yes) and one renamed.
// Saved and opened again, the project has the same groups in the same order and every table is in
// the group it was put in.
TEST_F(DialogsTest, TableGroupsEditedComeBackAfterSavingAndOpeningAgain) {
    // Starts from no stored groups with the three tables at number 0, so the first name added also
    // creates "None" in front.
    db->groups = "";
    for (const char* t : {"customers", "orders", "people"}) table(t).groupID = 0;
    // The literal is split before the "d" because d is a hexadecimal digit and would be read as
    // part of the escape. The comma in this name matters too, as the stored list is separated by
    // commas.
    const std::string sales = "Ventes \xC3\xA9t\xC3\xA9", store = "Lager, S\xC3\xBC" "d", lab = "R&D <alpha>";
    const std::string research = "Forschung & Entwicklung \xC3\xBC";
    std::string shown;
    {
        TableGroupsDialog d(testDesktop().open, &table("orders"), [&](const std::string& g) { shown = g; });
        for (const std::string& name : {sales, store, lab}) {
            d.addGroup();
            d.newNameBox()->setText(QString::fromStdString(name));
            d.addGroup();
        }
        // Rows are now None, sales, store, lab, numbered 0 to 3.
        d.groupsList()->setCurrentRow(2);
        d.tablesList()->item(1)->setCheckState(Qt::Checked);  // orders into the store's group
        d.groupsList()->setCurrentRow(3);
        d.tablesList()->item(2)->setCheckState(Qt::Checked);  // people into the lab's
        d.groupsList()->setCurrentRow(2);
        d.moveSelectedGroup("up");  // None, store, sales, lab
        // After the move sales stands at 2. No answerer is installed yet, and the count of
        // questions below shows that this deletion asked none.
        d.groupsList()->setCurrentRow(2);
        d.deleteSelectedGroup();  // sales has no tables: no question
        QStringList asked;
        bool yes = false;
        // The lambda holds the flag by reference, so setting it to true later changes the answer
        // without installing another answerer.
        setQuestionAnswerer([&](const QString& q) {
            asked << q;
            return yes ? QMessageBox::Yes : QMessageBox::No;
        });
        d.groupsList()->setCurrentRow(0);
        d.deleteSelectedGroup();  // customers are in it: No keeps it
        EXPECT_EQ(db->get_table_groups(true).size(), 3u);
        yes = true;
        // The row is selected again, so the second attempt is sure to aim at the same group.
        d.groupsList()->setCurrentRow(0);
        d.deleteSelectedGroup();
        ASSERT_EQ(asked.size(), 2);
        // The question names the group that will receive the tables, here the store's, which
        // becomes the first.
        EXPECT_TRUE(asked[1].contains(QString::fromStdString("'" + store + "'"))) << asked[1].toStdString();
        // Two groups are left, store at 0 and lab at 1.
        d.groupsList()->setCurrentRow(1);
        d.renameGroup();
        EXPECT_EQ(d.changedNameBox()->text().toStdString(), lab);
        d.changedNameBox()->setText(QString::fromStdString(research));
        d.renameGroup();
        QStringList rows;
        for (int i = 0; i < d.groupsList()->count(); ++i) rows << d.groupsList()->item(i)->text();
        EXPECT_EQ(rows, (QStringList{QString::fromStdString(store), QString::fromStdString(research)}));
        d.findChild<QPushButton*>("cmdFinish")->click();
    }
    EXPECT_EQ(shown, "Lager, S\xC3\xBC" "d");
    EXPECT_FALSE(projectSaved);

    // Customers was in the deleted group and so ends in the store's, beside orders.
    const std::map<std::string, std::string> expected = {{"customers", store}, {"orders", store}, {"people", research}};
    // Compares by name and not by number, so the result holds whatever order the groups are in. A
    // number outside the list becomes "(none)" instead of reading past its end.
    auto groupsOf = [](MyDB& project) {
        std::map<std::string, std::string> found;
        const std::vector<std::string> names = project.table_group_names();
        for (const MyTable& t : project.Tables)
            found[t.name] = t.groupID >= 0 && t.groupID < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(t.groupID)] : "(none)";
        return found;
    };
    EXPECT_EQ(groupsOf(*db), expected);
    const std::string file = (fs::path(scratch) / "groups-edited.vnx").string();
    Capture capture;
    ASSERT_TRUE(writeXML(file, *db, desktopMessages()));
    // Reads into a second, freshly reset project, so nothing left in the open one can hide a value
    // that was not saved.
    MyDB again;
    again.reset();
    ASSERT_TRUE(readXML(testSettings(), file, again, desktopMessages()));
    EXPECT_TRUE(capture.messages.empty());
    EXPECT_EQ(again.table_group_names(), (std::vector<std::string>{store, research}));
    EXPECT_EQ(groupsOf(again), expected);
}

TEST_F(DialogsTest, TableIconChooserPagesSearchesAndApplies) {
    const fs::path install = fs::path(scratch) / "install-icons";
    const fs::path icons = install / "files/resources/table_icons";
    fs::create_directories(icons);
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // Numbers start at 100 so that the names are equally long and sort as text in the order of
    // their numbers. With truck.PNG they make 74 icons.
    for (int i = 0; i < 73; ++i) picture.save(QString::fromStdString((icons / ("icon" + std::to_string(100 + i) + ".png")).string()));
    picture.save(QString::fromStdString((icons / "truck.PNG").string()));
    std::ofstream(icons / "notes.txt") << "not an icon";
    // Neither the search nor the file extension depends on case, and notes.txt is left out.
    EXPECT_EQ(findTableIcons(icons.string(), "TRUCK"), (std::vector<std::string>{"truck.PNG"}));
    EXPECT_EQ(findTableIcons(icons.string(), "tr-uck").size(), 74u);  // not letters and digits: all

    setInstallationFolder(install.string());
    MyTable& orders = table("orders");
    orders.tableIcon = "icon172.png";  // on page 2
    std::string shown = "unset";
    TableIconDialog d(testDesktop().open, orders, [&](const std::string& p) { shown = p; });
    EXPECT_EQ(d.findChild<QLabel*>("lblSelectedIcon")->text(), "Currently selected icon");
    EXPECT_EQ(d.currentIcon(), "icon172.png");
    // The chosen icon is on the second page, so no cell of the first page is marked.
    EXPECT_EQ(d.markedCell(), -1);
    d.showIconPage(2);
    EXPECT_EQ(d.currentPage(), 2);
    // A page holds 72 icons: icon172 is the 73rd and opens page 2, the truck follows it, and cell
    // 2 is empty.
    EXPECT_EQ(d.pageNames()[0], "icon172.png");
    EXPECT_EQ(d.pageNames()[2], "");
    EXPECT_EQ(d.markedCell(), 0);
    // There is no third page, so the request leaves page 2 showing.
    d.showIconPage(3);
    EXPECT_EQ(d.currentPage(), 2);
    d.searchBox()->setText("truck");
    d.cmdSearch_Click();
    EXPECT_EQ(d.pageNames()[0], "truck.PNG");
    // The click only chooses the icon; OK writes it to the table.
    d.cellClicked(0);
    d.cmdOK_Click();
    EXPECT_EQ(orders.tableIcon, "truck.PNG");
    EXPECT_FALSE(projectSaved);

    projectSaved = true;
    orders.tableIcon = "../../secret.png";  // only a bare file name is looked up
    TableIconDialog other(testDesktop().open, orders, {});
    EXPECT_EQ(other.currentIcon(), "");
    // An icon that is not shown (not a bare name, or one this installation lacks) stays the
    // table's through an OK without a choice; Remove takes it away.
    other.cmdOK_Click();
    EXPECT_EQ(orders.tableIcon, "../../secret.png");
    EXPECT_TRUE(projectSaved);
    orders.tableIcon = "from-elsewhere.png";
    std::string shownAfter = "unset";
    TableIconDialog kept(testDesktop().open, orders, [&](const std::string& p) { shownAfter = p; });
    kept.cmdOK_Click();
    EXPECT_EQ(orders.tableIcon, "from-elsewhere.png");
    EXPECT_TRUE(projectSaved);
    TableIconDialog removed(testDesktop().open, orders, [&](const std::string& p) { shownAfter = p; });
    // Remove counts as a choice, which sets this empty name apart from the dialogs above, where
    // nothing was chosen and the stored name stayed.
    removed.cmdRemove_Click();
    removed.cmdOK_Click();
    EXPECT_EQ(orders.tableIcon, "");
    EXPECT_EQ(shownAfter, "");
    EXPECT_FALSE(projectSaved);
    setInstallationFolder(sourceInstallation());
}

TEST_F(DialogsTest, TimeZoneFilterAndOk) {
    db->TimeZone = "America/New_York";
    std::string label;
    TimeZoneDialog d(testDesktop().open, nullptr, [&](const std::string& z) { label = z; });
    ASSERT_TRUE(d.loaded());
    auto* list = child<QListWidget>(&d, "listTimeZones");
    EXPECT_GT(list->count(), 100);
    EXPECT_EQ(list->currentItem()->text(), "America/New_York");
    // A filter of blanks counts as no filter, so the full list remains.
    child<QLineEdit>(&d, "TextFilterTimeZones")->setText("   ");
    EXPECT_GT(list->count(), 100);
    child<QLineEdit>(&d, "TextFilterTimeZones")->setText("york");
    ASSERT_GE(list->count(), 1);
    // Leaves the list empty, so OK has no zone it could take.
    child<QLineEdit>(&d, "TextFilterTimeZones")->setText("no such zone");
    Capture capture;
    d.cmdOK_Click();  // nothing to choose: it says so and nothing changes
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_NE(capture.messages[0].text.find("press Cancel to keep America/New_York"), std::string::npos);
    EXPECT_EQ(db->TimeZone, "America/New_York");
    EXPECT_TRUE(projectSaved);
    child<QLineEdit>(&d, "TextFilterTimeZones")->setText("europe/ber");
    ASSERT_EQ(list->count(), 1);
    // Filtering selects nothing by itself. OK accepts the single remaining row because no other
    // could be meant.
    EXPECT_EQ(list->currentRow(), -1);
    d.cmdOK_Click();  // filtered down to one zone: that zone
    EXPECT_EQ(db->TimeZone, "Europe/Berlin");
    EXPECT_EQ(label, "Europe/Berlin");
    EXPECT_FALSE(projectSaved);
}

TEST_F(DialogsTest, TechnicalDocumentationKeepsItsSizeAndLineBreaks) {
    // A lone line feed and a lone carriage return each become the pair, and a pair already there
    // is not doubled.
    EXPECT_EQ(withCrLf("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
    // An unreadable stored width must not stop the dialog; it opens 200 wide.
    testSettings().setting("frmTechnicalDocumentationWidth", "not a number");
    {
        TechnicalDocumentationDialog d(testSettings(), "Technical documentation for the application", "x", nullptr);
        EXPECT_EQ(d.width(), 200);
        // Cancel drops the text but still stores the size: the number kept is 15 times the pixels,
        // so 480 gives 7200, and the next dialog turns it back into 480.
        d.resize(480, 360);
        d.reject();
    }
    EXPECT_EQ(testSettings().setting("frmTechnicalDocumentationWidth", retrieveValueOnly), "7200");
    TechnicalDocumentationDialog d(testSettings(), "caption", "one\r\ntwo", nullptr);
    EXPECT_EQ(d.width(), 480);
    EXPECT_EQ(d.windowTitle(), "caption");
    d.reject();
    EXPECT_EQ(d.text(), "one\r\ntwo");
    TechnicalDocumentationDialog e(testSettings(), "caption", "one", nullptr);
    // The editor works with single line feeds; OK puts the carriage returns back.
    child<QPlainTextEdit>(&e, "txtTechnicalDocumentation")->setPlainText("line 1\nline 2");
    e.cmdOK_Click();
    EXPECT_EQ(e.text(), "line 1\r\nline 2");

    // OK on the text as shown gives back its no-break spaces and line separators
    const std::string kept = "a\xC2\xA0" "b\xE2\x80\xA8" "c\r\nd";
    // Qt's plain text turns a no-break space into an ordinary one and a line separator into a line
    // feed. An untouched text therefore has to come back from the original, not from the editor.
    TechnicalDocumentationDialog g(testSettings(), "caption", kept, nullptr);
    g.cmdOK_Click();
    EXPECT_EQ(g.text(), kept);

    const std::string preview = showTechDocPreview("<p>doc</p><script>document.title='x'</script>");
    // rfind with position 0 succeeds just at the start of the text, so this asks whether the path
    // begins with the scratch folder.
    EXPECT_EQ(preview.rfind(scratch, 0), 0u) << preview;  // the per-user cache folder
}

TEST_F(DialogsTest, TableViewLayoutDialog) {
    MyTable& orders = table("orders");
    orders.TVTemplateID = "horizontal";
    // The list does not offer this width, which lets the test follow a stored value that the
    // dialog cannot show.
    orders.TVTemplateImageWidth = "30%";
    TableViewLayoutDialog d(testDesktop().open, orders);
    auto* layouts = child<QComboBox>(&d, "comboTVTemplate");
    // Every layout shows its preview picture (the installation's, drawn by scripts/draw-help-images.php).
    auto* preview = child<QLabel>(&d, "imgPreview");
    for (int i = 0; i < layouts->count(); ++i) {
        layouts->setCurrentIndex(i);
        EXPECT_FALSE(preview->pixmap().isNull()) << layouts->itemText(i).toStdString();
    }
    layouts->setCurrentIndex(0);
    auto* widths = child<QComboBox>(&d, "comboImageWidth");
    // The image width matters to layouts with an image at the side, so the list is hidden for the
    // first layout.
    EXPECT_TRUE(widths->isHidden());
    EXPECT_EQ(widths->currentText(), "25%");
    // Searched by its text, so the test does not depend on the place of this layout in the list.
    const int leftImage = layouts->findText("Left image", Qt::MatchContains);
    ASSERT_GE(leftImage, 0);
    layouts->setCurrentIndex(leftImage);
    EXPECT_FALSE(widths->isHidden());
    // Double quotes are dropped from the class names, and what stood between them stays.
    child<QLineEdit>(&d, "txtTVClasses")->setText("col-lg-6 \"x\"");
    d.cmdApplyTVTemplate_Click();
    EXPECT_EQ(orders.TVClasses, "col-lg-6 x");
    EXPECT_EQ(orders.TVTemplateImageWidth, "30%");  // the width list was left as it showed ("25%")
    EXPECT_NE(orders.TVTemplateID, "horizontal");
    EXPECT_FALSE(projectSaved);

    projectSaved = true;
    // The flag is set back by hand, because an OK that finds every value unchanged must leave it
    // alone.
    TableViewLayoutDialog same(testDesktop().open, orders);
    same.cmdApplyTVTemplate_Click();  // nothing changed
    EXPECT_TRUE(projectSaved);

    TableViewLayoutDialog esc(testDesktop().open, orders);
    // Restoring the defaults fills the controls and nothing else, so Escape can still undo it.
    esc.cmdRestoreDefaults_Click();
    QTest::keyClick(&esc, Qt::Key_Escape);
    EXPECT_EQ(orders.TVClasses, "col-lg-6 x");
    EXPECT_TRUE(projectSaved);

    // A layout the catalogue lacks is kept by an OK that leaves the list alone, and replaced by the
    // one chosen; a width the list lacks likewise.
    orders.TVTemplateID = "no-such-layout";
    TableViewLayoutDialog unknown(testDesktop().open, orders);
    EXPECT_EQ(child<QComboBox>(&unknown, "comboTVTemplate")->currentIndex(), -1);
    unknown.cmdApplyTVTemplate_Click();
    EXPECT_EQ(orders.TVTemplateID, "no-such-layout");
    EXPECT_EQ(orders.TVTemplateImageWidth, "30%");
    EXPECT_TRUE(projectSaved);
    TableViewLayoutDialog chosen(testDesktop().open, orders);
    child<QComboBox>(&chosen, "comboTVTemplate")->setCurrentIndex(0);
    // The width is written although the chosen layout hides that list: entry 1 is "50%", and it
    // counts because the user changed it.
    child<QComboBox>(&chosen, "comboImageWidth")->setCurrentIndex(1);
    chosen.cmdApplyTVTemplate_Click();
    EXPECT_EQ(orders.TVTemplateID, "horizontal");
    EXPECT_EQ(orders.TVTemplateImageWidth, "50%");
    EXPECT_FALSE(projectSaved);
}

TEST_F(DialogsTest, InformationWindowsAndChecklist) {
    MyTable& orders = table("orders");
    // Hiding a field counts for the table view alone; the line for the detail view stays at 0.
    field("orders", "code").pHidden = true;
    EXPECT_EQ(tableStatistics(orders),
              (std::vector<std::string>{"Total fields: 3", "Hidden in table view: 1", "Hidden in detail View: 0", "Read-only: 0",
                                        "Lookup fields: 1 (from which, 0 fields are Auto-filled)"}));
    EXPECT_EQ(fieldInformation(field("orders", "id")), std::vector<std::string>{"Index: 0"});
    InformationListWindow* w = showTableStatistics(nullptr, orders);
    EXPECT_EQ(w->windowTitle(), "Statistics for table [orders]");
    EXPECT_EQ(w->list()->count(), 5);
    w->close();

    // A table without fields gives one suggestion, the one about its primary key.
    MyTable bare;
    bare.name = "bare";
    std::string acted;
    TableTipsWindow tips(&bare, [&](const std::string& tag) { acted = tag; });
    EXPECT_EQ(tips.suggestions(), std::vector<std::string>{"pk"});
    EXPECT_EQ(tips.windowTitle(), "Suggestions/tips for the bare table");

    QDialog* first = showCsvChecklist(nullptr, "imported");
    EXPECT_TRUE(child<QLabel>(first, "Label")->text().contains("The table imported was successfully imported"));
    // A QPointer becomes null when its object is deleted. Opening a second checklist closes the
    // first, and the check accepts both outcomes: already deleted, or still there but no longer
    // visible.
    QPointer<QDialog> watch(first);
    QDialog* second = showCsvChecklist(nullptr, "again");
    QApplication::processEvents();
    EXPECT_TRUE(watch.isNull() || !watch->isVisible());
    second->close();
}

TEST_F(DialogsTest, DeveloperWindows) {
    MassFieldEditorWindow mass(testDesktop().open);
    // One row for each field of the project: 3 + 3 + 2. Row 3 is therefore the first field of the
    // second table.
    ASSERT_EQ(mass.grid()->rowCount(), 8);
    EXPECT_EQ(mass.grid()->item(3, 0)->text(), "orders.id");
    EXPECT_TRUE(projectSaved);

    const fs::path file = fs::path(scratch) / "inspect.vnx";
    std::ofstream(file) << "<database><name>x</name><table><name>t1</name><caption><![CDATA[Hello]]></caption><empty/></table></database>";
    ProjectInspectorWindow inspector(file.string());
    QTreeWidgetItem* root = inspector.tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "database");
    // A simple text is shown in its element's own label. The table takes its label from its name
    // child, which still has a node of its own at 0, so the caption is child 1.
    EXPECT_EQ(root->child(0)->text(0), "name [x]");
    EXPECT_EQ(root->child(1)->text(0), "table[t1]");
    EXPECT_EQ(root->child(1)->child(1)->text(0), "caption");
    EXPECT_EQ(root->child(1)->child(1)->child(0)->text(0), "#cdata-section [Hello]");
    EXPECT_EQ(root->child(1)->child(2)->text(0), "empty");
    // Opening the stream again empties the file first; the new text closes the database while the
    // table is still open.
    std::ofstream(file) << "<database><table></database>";
    Capture capture;
    ProjectInspectorWindow broken(file.string());
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_NE(capture.messages[0].text.find("Errors while loading the document. Invalid file format"), std::string::npos);
    EXPECT_EQ(broken.tree()->topLevelItemCount(), 0);

    TestLabWindow lab;
    // The entities are decoded for the text box. In the page the tags are real markup, while each
    // letter beyond ASCII stays a numeric entity, so the file is plain ASCII.
    lab.asciiBox()->setText("&lt;b&gt;&#233;t&#233;&lt;/b&gt;");
    lab.cmdPopulate_Click();
    EXPECT_EQ(lab.unicodeBox()->toPlainText(), QString::fromUtf8("<b>été</b>"));
    std::ifstream page(lab.pageFile());
    std::string html((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    EXPECT_EQ(html, "<b>&#233;t&#233;</b>\r\n");
}

TEST(SelfTest, EveryCheckPassesOnTheSampleProject) {
    // This test does not use the fixture, so it prepares the application, the installation folder
    // and the project itself.
    testApplication();
    setInstallationFolder((fs::path(DRAVONA_FIXTURES) / "../../installation").lexically_normal().string());
    db = std::make_unique<MyDB>();
    db->reset();
    for (const std::string& name : selfTestNames()) {
        // Each check is run by its name, and on failure both texts are printed, since the name
        // alone would not show the difference.
        const SelfTestResult r = runSelfTest(testSettings(), name);
        EXPECT_TRUE(r.passed) << name << "\n  output:   " << r.output << "\n  expected: " << r.expected;
    }
    // The total is pinned here, in the summary text and in the index 16 below; adding a check
    // changes all of these.
    EXPECT_EQ(selfTestNames().size(), 17u);
    EXPECT_EQ(decryptThis(encryptThis("")), "");
    EXPECT_EQ(scrambleText("x").size(), 12u);

    // The window runs the checks on a sample of its own: the open project stays open, unchanged,
    // and the list of recent files is left alone.
    db = std::make_unique<MyDB>();
    db->reset();
    db->DBName = "mine";
    // Starts as unsaved, so a run that wrongly marked the project as saved would show.
    projectSaved = false;
    // The bare pointer is compared later to prove that the very same object is still open, not an
    // equal copy.
    const MyDB* mine = db.get();
    const std::string recent = testSettings().RegisteryGetSetting("recentFile0", "");
    SelfTestWindow w(testSettings(), testDesktop().open);
    w.setVerbosity(0);
    w.cmdStartTests_Click();
    EXPECT_EQ(db.get(), mine);
    EXPECT_EQ(db->DBName, "mine");
    EXPECT_FALSE(projectSaved);
    EXPECT_EQ(testSettings().RegisteryGetSetting("recentFile0", ""), recent);
    ASSERT_TRUE(w.checkedProject().db);
    EXPECT_GE(w.checkedProject().db->Tables.Count(), 8);
    // Counts the run just made; the failures are read apart from it, so a check that was skipped
    // could not pass for a success.
    EXPECT_EQ(w.run(), 17);
    EXPECT_EQ(w.failed(), 0);
    EXPECT_EQ(w.summary()->text(), "Total tests run: 17: 17 successful, 0 failed.");
    EXPECT_EQ(w.results()->topLevelItem(0)->childCount(), 0);  // passed checks add no node
    // At this level passed checks get nodes too, so the last of the 17 is child 16.
    w.setVerbosity(2);
    w.cmdStartTests_Click();
    QTreeWidgetItem* last = w.results()->topLevelItem(0)->child(16);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(0), "decryptThis");
    EXPECT_EQ(last->child(1)->text(0), "Test output:     unit testing for encryption");
}

TEST_F(DialogsTest, DialogValuesSurviveSavingAndReopening) {
    MyField& name = field("customers", "name");
    {
        // Each dialog has a block of its own and is gone before the next one opens, so the values
        // reach the file through the project and not through a window.
        VideoOptionsDialog d(testDesktop().open, name);
        child<QCheckBox>(&d, "chkEmbedYoutube")->setChecked(true);
        child<QLineEdit>(&d, "txtDVWidth")->setText("640");
        d.cmdOk_Click();
    }
    MyField& notes = field("customers", "notes");
    {
        ImageOptionsDialog d(testSettings(), testDesktop().open, notes);
        child<QCheckBox>(&d, "chkAllowUploads")->setChecked(true);
        child<QLineEdit>(&d, "txtMaxImageSize")->setText("300");
        d.cmdOk_Click();
    }
    MyTable& orders = table("orders");
    {
        TableViewLayoutDialog d(testDesktop().open, orders);
        child<QLineEdit>(&d, "txtDVClasses")->setText("col-lg-8");
        d.cmdApplyTVTemplate_Click();
    }
    {
        ParentChildrenDialog d(testSettings(), testDesktop().open, table("customers"));
        // The box starts unchecked, so one click switches the count on; it is read back at the end
        // as value 7 of the first child.
        child<QCheckBox>(&d, "chkShowCountInTV")->click();
        d.cmdOK_Click();
    }
    const std::string file = (fs::path(scratch) / "round-trip.vnx").string();
    ASSERT_TRUE(writeXML(file, *db, desktopMessages()));
    // The file is read into a separate project first, because the open one must stay whole while
    // it is being compared.
    auto back = std::make_unique<MyDB>();
    back->reset();
    ASSERT_TRUE(readXML(testSettings(), file, *back, desktopMessages()));
    const MyField* n = back->tableByName("customers", true)->fieldByName("name");
    EXPECT_EQ(n->embed, "youtube");
    EXPECT_EQ(n->embedDVWidth, 640);
    const MyField* o = back->tableByName("customers", true)->fieldByName("notes");
    EXPECT_TRUE(o->pAllowImageUpload);
    EXPECT_EQ(o->pMaxUploadSize, 300 * 1024);
    EXPECT_EQ(back->tableByName("orders", true)->DVClasses, "col-lg-8");
    // Moving the pointer hands over the same object, so the fields read above stay valid. The
    // references into the old project, taken at the start of the test, end here.
    db = std::move(back);  // the settings are read against the open project
    EXPECT_EQ(db->tableByName("customers", true)->getParentChildrenSettings()[0][7].value_or(""), "1");
}

TEST_F(DialogsTest, LayoutDialogShowsClassRowsForATableWithClasses) {
    MyTable& orders = table("orders");
    orders.DVClasses = "col-lg-6";
    TableViewLayoutDialog d(testDesktop().open, orders);
    EXPECT_FALSE(d.advancedShown());
    // The timer's step is called directly, so the test need not wait. It opens the class rows
    // because the table already has a class.
    d.timerTick();
    EXPECT_TRUE(d.advancedShown());
    d.cmdAdvanced_Click();
    EXPECT_FALSE(d.advancedShown());
    d.timerTick();  // once Advanced was used, the timer leaves the window alone
    EXPECT_FALSE(d.advancedShown());
}
