// The field page of the project editor, offscreen: filling it for every field of a fixture project
// leaves the model alone; the rules of each data-type family; the media and upload texts; the
// calculated-field refusal; the lookup choice; and the help pane following the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QGroupBox>
#include <QHBoxLayout>

#include <filesystem>
#include <functional>
#include <map>

#include "desktop/editor/FieldPage.h"
#include "desktop/editor/HelpPane.h"
#include "model/DataTypes.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"
#include "project/EditorCommands.h"
#include "project/FieldElement.h"
#include "project/FieldTemplates.h"
#include "project/OpenProject.h"
#include "project/Settings.h"
#include "tests/desktop/TestApplication.h"
#include "tests/support/TestProject.h"

using namespace dravona;

namespace {

const std::string kFixture = std::string(DRAVONA_FIXTURES) + "/fieldpage/fieldpage.vnx";

struct Message {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

class FieldPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        testApplication();
        configDir = std::filesystem::temp_directory_path() / ("dravona-fieldpage-" + std::to_string(::getpid()));
        std::filesystem::create_directories(configDir);
        testSettings().setSettingsFilePath((configDir / "dravona-config.xml").string());
        ASSERT_TRUE(openProject(testSettings(), kFixture));
        db->LastGenDate = "2026-01-01 10:00:00";
        db->tableByName("notags", true)->Fields.Item(1)->pPrimaryKey = false;  // a parent without a key
        projectSaved = true;
        page = std::make_unique<FieldPage>(testSettings(), testDesktop().open);
        page->setDataFormatNames({"Dollars", "Number", "Whole number", "Date"});
        page->showMessage = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
            messages.push_back({title, text, icon});
        };
        page->askYesNo = [](const QString&, const QString&) { return true; };
        page->openDialog = [this](const QString& name) { dialogs << name; };
    }
    void TearDown() override {
        page.reset();
        testSettings().setSettingsFilePath("");
        newProject();
        std::filesystem::remove_all(configDir);
    }
    MyTable& customers() { return *db->tableByName("customers", true); }
    MyField& field(const std::string& name) { return *customers().fieldByName(name, true); }
    void show(const std::string& name) { page->fill(customers(), field(name)); }
    void chooseType(int code) {
        page->PicField_comDataType->setCurrentIndex(code - 1);
        emit page->PicField_comDataType->activated(code - 1);
    }
    void click(QCheckBox* box) {
        box->setChecked(!box->isChecked());
        emit box->clicked(box->isChecked());
    }
    std::map<std::string, std::string> snapshot() {
        std::map<std::string, std::string> all;
        for (MyTable& t : db->Tables) {
            all[t.name] = t.AlterSQL + "|" + t.lstChildrenLinks + "|" + (t.pkChanged ? "pk" : "");
            for (MyField& f : t.Fields) all[t.name + "." + f.name] = fieldToXmlText(f);
        }
        return all;
    }

    std::filesystem::path configDir;
    std::unique_ptr<FieldPage> page;
    std::vector<Message> messages;
    QStringList dialogs;
};

}  // namespace

TEST_F(FieldPageTest, FillingEveryFixtureFieldLeavesTheModelAlone) {
    const auto before = snapshot();
    for (MyTable& t : db->Tables)
        for (MyField& f : t.Fields) {
            page->fill(t, f);
            EXPECT_EQ(page->PicField_Name->text().toStdString(), "Field: " + t.name + "." + f.name);
            // a commit right after a fill has nothing to write
            EXPECT_TRUE(page->commit());
        }
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(projectSaved);
    EXPECT_FALSE(db->SchemaAltered);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(dialogs.isEmpty());  // no media dialog opens while filling
}

TEST_F(FieldPageTest, ShownValues) {
    show("name");
    EXPECT_EQ(page->PicField_txtCaption->text(), "Name");
    EXPECT_EQ(page->PicField_txtDescription->toPlainText(), "Full name\nas on the card");
    EXPECT_EQ(page->PicField_comDataType->currentText(), "VarChar");
    EXPECT_EQ(page->PicField_txtLength->text(), "40");
    EXPECT_TRUE(page->PicField_chkNotNull->isChecked());
    EXPECT_TRUE(page->PicField_chkUnique->isChecked());
    EXPECT_EQ(page->PicField_txtColumnWidth->text(), "150");
    EXPECT_FALSE(page->PicField_txtColumnWidth->isEnabled());
    EXPECT_EQ(page->SSTab1->currentIndex(), 0);

    show("country");
    EXPECT_EQ(page->SSTab1->currentIndex(), 1);
    EXPECT_EQ(page->PicField_comParentTable->currentText(), "countries");
    EXPECT_EQ(page->PicField_comParentCaptionField->currentText(), "name");
    EXPECT_EQ(page->PicField_comParentCaptionField2->currentIndex(), -1);
    EXPECT_FALSE(page->imgLookupDataTypeNote->isHidden());
    EXPECT_FALSE(page->PicField_txtNumChars->isEnabled());
    EXPECT_FALSE(page->PicField_chkFilterBy[0]->isHidden());
    EXPECT_EQ(page->PicField_chkFilterBy[0]->text(), "region");
    EXPECT_TRUE(page->PicField_chkFilterBy[0]->isChecked());
    EXPECT_TRUE(page->PicField_chkFilterBy[1]->isHidden());
    // its only companion to the same parent is auto-fill itself: no Auto-fill box
    EXPECT_TRUE(page->PicField_chkAutoFill->isHidden());
    EXPECT_TRUE(page->PicField_chkLookupRadio->isChecked());
    // the note beside the type explains where the type comes from
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page->imgLookupDataTypeNote, &release);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Why is the data type of this field set to Integer?");
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_TRUE(messages[0].text.contains("The parent table of this field is 'countries'. The primary key field of which is 'id' .."));
    messages.clear();

    // an auto-fill lookup: the other switches off and disabled, the link list and Advanced hidden
    show("country_name");
    EXPECT_FALSE(page->PicField_chkAutoFill->isHidden());
    EXPECT_TRUE(page->PicField_chkAutoFill->isChecked());
    EXPECT_FALSE(page->PicField_chkLookupRadio->isEnabled());
    EXPECT_FALSE(page->PicField_chkInheritPermissions->isEnabled());
    EXPECT_TRUE(page->PicField_cmdCustomSQL->isHidden());
    EXPECT_TRUE(page->comboParentDVLink->isHidden());
    EXPECT_TRUE(page->PicField_chkFilterBy[0]->isHidden());
    click(page->PicField_chkAutoFill);
    EXPECT_TRUE(page->PicField_chkLookupRadio->isEnabled());
    EXPECT_FALSE(page->PicField_chkLookupRadio->isChecked());
    EXPECT_FALSE(page->comboParentDVLink->isHidden());
    EXPECT_FALSE(field("country_name").AutoFill);

    show("credit");
    EXPECT_EQ(page->SSTab1->currentIndex(), 3);
    EXPECT_EQ(page->comboDataFormat->currentText(), "Dollars");
    show("order_count");
    EXPECT_EQ(page->SSTab1->currentIndex(), 4);
    EXPECT_TRUE(page->chkCalculatedField->isChecked());
    EXPECT_TRUE(page->txtCalculatedFieldSQL->isEnabled());
    EXPECT_TRUE(page->frameCalculatedFieldSQLVariables->isEnabled());
    EXPECT_TRUE(page->cmdCalculatedFieldShowQueryHelper->isEnabled());
}

TEST_F(FieldPageTest, DataTypeFamilies) {
    struct Case {
        int code;
        QString length, precision;
        bool lengthOn, precisionOn, binaryOn, unsignedOn, autoIncOn, mediaOn;
        int alignment;  // for a field without a parent table
    };
    const Case cases[] = {
        {4, "", "", true, false, false, true, true, false, 1},
        {8, "10", "2", true, true, false, true, false, false, 1},
        {12, "", "", true, false, false, false, false, false, 0},
        {15, "40", "", true, false, false, false, false, true, 0},
        {18, "", "", false, false, true, false, false, true, 0},
        {19, "", "", false, false, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        show("birth");  // a DATE field: every type here is a change
        chooseType(c.code);
        EXPECT_EQ(page->PicField_txtLength->text(), c.length) << c.code;
        EXPECT_EQ(page->PicField_txtPrecision->text(), c.precision) << c.code;
        EXPECT_EQ(page->PicField_txtLength->isEnabled(), c.lengthOn) << c.code;
        EXPECT_EQ(page->PicField_txtPrecision->isEnabled(), c.precisionOn) << c.code;
        EXPECT_EQ(page->PicField_chkBinary->isEnabled(), c.binaryOn) << c.code;
        EXPECT_EQ(page->PicField_chkUnsigned->isEnabled(), c.unsignedOn) << c.code;
        EXPECT_EQ(page->PicField_chkZeroFill->isEnabled(), c.unsignedOn) << c.code;
        EXPECT_EQ(page->PicField_chkShowColumnSum->isEnabled(), c.unsignedOn) << c.code;
        EXPECT_EQ(page->PicField_chkAutoIncrement->isEnabled(), c.autoIncOn) << c.code;
        EXPECT_EQ(page->media_option[mediaImage]->isEnabled(), c.mediaOn) << c.code;
        EXPECT_EQ(page->PicField_comAlignment->currentIndex(), c.alignment) << c.code;
        EXPECT_EQ(page->PicField_chkTextarea->isChecked(), c.code >= 16) << c.code;
        // the choice is committed at once, with its column statement; the alignment the type
        // brings is stored when the list changes (a date field's unset alignment shows as Left,
        // and unset it stays: it follows the type)
        EXPECT_EQ(field("birth").pDataType, c.code);
        EXPECT_EQ(field("birth").alignmentTV, c.alignment == 1 ? "right" : "");
        EXPECT_NE(customers().AlterSQL.find("CHANGE `birth` `birth` " + sqlTypeName(c.code)), std::string::npos) << c.code;
        EXPECT_FALSE(projectSaved);
    }
}

TEST_F(FieldPageTest, DataTypeSideEffects) {
    // a multiple-choice list gives way on a VARCHAR, stays on TEXT; TEXT checks Text area only
    show("notes");
    page->picField_optCSValueListType[3]->setChecked(true);
    emit page->listTypeButtons->idClicked(3);
    click(page->PicField_chkHTMLarea);
    EXPECT_FALSE(page->PicField_chkTextarea->isChecked());
    chooseType(21);
    EXPECT_TRUE(page->picField_optCSValueListType[3]->isChecked());
    EXPECT_TRUE(page->PicField_chkTextarea->isChecked());
    EXPECT_FALSE(page->PicField_chkHTMLarea->isChecked());
    chooseType(15);
    EXPECT_TRUE(page->picField_optCSValueListType[0]->isChecked());
    EXPECT_EQ(field("notes").CSValueListType, 0);
    // the multiple-choice type refused on a VARCHAR
    messages.clear();
    page->picField_optCSValueListType[3]->setChecked(true);
    emit page->listTypeButtons->idClicked(3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("Multiple-selection list box can only work with Text or Blob data types."));
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_TRUE(page->picField_optCSValueListType[0]->isChecked());

    // a video field turned INT selects Link, which asks for the link options
    show("video");
    EXPECT_TRUE(page->media_option[mediaVideo]->isChecked());
    chooseType(4);
    EXPECT_TRUE(page->media_option[mediaLink]->isChecked());
    EXPECT_EQ(dialogs, QStringList{"frmLinkOptions"});

    // a number turned into a type that is no number keeps none of the number's boxes ticked, out of
    // reach (a Long Text field stayed "Unsigned")
    show("credit");
    for (const int type : {23, 19, 9, 16}) {
        SCOPED_TRACE(type);
        chooseType(8);
        for (QCheckBox* box : {page->PicField_chkUnsigned, page->PicField_chkZeroFill, page->PicField_chkShowColumnSum})
            if (!box->isChecked()) click(box);
        ASSERT_TRUE(field("credit").pUnsigned);
        chooseType(type);
        for (QCheckBox* box : {page->PicField_chkUnsigned, page->PicField_chkZeroFill, page->PicField_chkShowColumnSum}) {
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        }
        EXPECT_FALSE(field("credit").pUnsigned);
        EXPECT_FALSE(field("credit").pZeroFill);
        EXPECT_FALSE(field("credit").ShowColumnSum);
    }

    // a lookup keeps the left alignment whatever the type
    show("region");
    page->PicField_comAlignment->setCurrentIndex(2);
    emit page->PicField_comAlignment->activated(2);
    chooseType(5);
    EXPECT_EQ(page->PicField_comAlignment->currentIndex(), 0);
    EXPECT_EQ(field("region").alignmentTV, "left");
    // and its parent key's type, which the list shows again
    EXPECT_EQ(field("region").pDataType, 3);
    EXPECT_EQ(page->PicField_comDataType->currentIndex(), 2);
}

TEST_F(FieldPageTest, MediaSummaryAndUploadDescription) {
    show("photo");
    EXPECT_TRUE(page->media_option[mediaUpload]->isChecked());
    EXPECT_TRUE(page->media_cmd_reset->isEnabled());
    EXPECT_EQ(page->PicField_txtDescription->toPlainText(), "Maximum file size allowed: 2048 KB.\nAllowed file types: jpg, png");
    // Every line at one indent: the first line was out of line with the rest.
    EXPECT_EQ(page->lblMediaInfo->toPlainText(),
              "Users can upload the following file types: jpg|png\nMax file size allowed: 2048 KB\n"
              "Uploaded files will be deleted from the server if the record is deleted\n"
              "Uploaded files will be automatically renamed when stored on the server\n"
              "When clicked in table view: opens a download link\nThe link is displayed as icon\n");
    EXPECT_EQ(field("photo").Description, "");  // shown, not yet stored
    // Configure opens the dialog of the chosen option; Reset brings back a plain link
    emit page->media_cmd_configure->clicked();
    EXPECT_EQ(dialogs, QStringList{"frmUploadOptions"});
    emit page->media_cmd_reset->clicked();
    EXPECT_FALSE(field("photo").pAllowImageUpload);
    EXPECT_EQ(field("photo").pUploadFileTypes, "jpg|jpeg|gif|png|webp");
    EXPECT_FALSE(projectSaved);
    EXPECT_TRUE(page->media_option[mediaLink]->isChecked());
    EXPECT_FALSE(page->media_cmd_reset->isEnabled());
    EXPECT_EQ(page->PicField_txtDescription->toPlainText(), "");
    EXPECT_EQ(page->lblMediaInfo->toPlainText(), "When clicked in table view: opens detail view\n");

    show("email");
    EXPECT_EQ(page->lblMediaInfo->toPlainText(),
              "When clicked in table view: opens an email link\n\nThe link is displayed as textual email address\n");
}

TEST_F(FieldPageTest, MediaDialogsOpenAndTheirCloseRefillsThePage) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* fieldPage = new FieldPage(testSettings(), testDesktop().open, &window);
    layout->addWidget(fieldPage);
    fieldPage->fill(customers(), field("photo"));
    int refreshed = 0;
    QObject::connect(fieldPage, &FieldPage::fieldNodeChanged, [&] { ++refreshed; });
    emit fieldPage->media_cmd_configure->clicked();
    auto* dialog = window.findChild<QDialog*>("frmUploadOptions");
    ASSERT_NE(dialog, nullptr);
    // the dialog changes the field behind the page; closing it shows the field anew (a Cancel puts
    // the field back as it was, so the change is taken here)
    field("photo").pMaxUploadSize = 4096;
    dialog->accept();
    QApplication::processEvents();
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(fieldPage->lblMediaInfo->toPlainText().contains("Max file size allowed: 4 KB"));
}

TEST_F(FieldPageTest, OptionsListAndImageKeepBoth) {
    show("status");
    EXPECT_TRUE(page->media_option[mediaImage]->isChecked());
    EXPECT_TRUE(page->picField_optCSValueListType[2]->isChecked());
    EXPECT_EQ(page->SSTab1->currentIndex(), 2);
    click(page->PicField_chkHidden);
    EXPECT_TRUE(field("status").pHidden);
    EXPECT_EQ(field("status").CSValueListType, 2);
    EXPECT_TRUE(field("status").pTableImage);
}

TEST_F(FieldPageTest, CalculatedFieldRefusedWithItsReason) {
    show("name");
    click(page->chkCalculatedField);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "This field can't be calculated automatically");
    EXPECT_EQ(messages[0].text, "Required fields can't be calculated fields");
    EXPECT_FALSE(page->PicField_chkReadOnly->isChecked()) << "a refusal makes nothing read-only";
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_FALSE(page->chkCalculatedField->isChecked());
    EXPECT_FALSE(page->txtCalculatedFieldSQL->isEnabled());
    EXPECT_FALSE(field("name").calculatedField);

    // Ticking the box of a field that is only editable makes it read-only, which a calculated field
    // is (it was refused with "Error" and the tick dropped); a variable replaces the selection or
    // goes to the caret.
    show("birth");
    ASSERT_FALSE(field("birth").pReadOnly);
    messages.clear();
    click(page->chkCalculatedField);
    EXPECT_TRUE(messages.empty()) << messages[0].text.toStdString();
    EXPECT_TRUE(page->chkCalculatedField->isChecked());
    EXPECT_TRUE(page->PicField_chkReadOnly->isChecked());
    EXPECT_TRUE(page->txtCalculatedFieldSQL->isEnabled());
    EXPECT_TRUE(field("birth").pReadOnly);
    EXPECT_TRUE(field("birth").calculatedField);
    page->txtCalculatedFieldSQL->setPlainText("SELECT ");
    page->txtCalculatedFieldSQL->moveCursor(QTextCursor::End);
    emit page->linkInsertCalculatedFieldVar[4]->clicked();
    EXPECT_EQ(page->txtCalculatedFieldSQL->toPlainText(), "SELECT %TABLENAME%");
    page->txtCalculatedFieldSQL->selectAll();
    emit page->linkInsertCalculatedFieldVar[1]->clicked();
    EXPECT_EQ(page->txtCalculatedFieldSQL->toPlainText(), "%USERNAME%");
    EXPECT_TRUE(page->commit());
    EXPECT_EQ(field("birth").calculatedFieldSQL, "%USERNAME%");
}

TEST_F(FieldPageTest, ChoosingALookupParent) {
    show("email");
    const int regions = page->PicField_comParentTable->findText("regions");
    page->PicField_comParentTable->setCurrentIndex(regions);
    emit page->PicField_comParentTable->activated(regions);
    // the page shows the parent key's column and the parent's fields
    EXPECT_EQ(page->PicField_comDataType->currentText(), "Medium Integer");
    EXPECT_EQ(page->PicField_txtLength->text(), "8");
    EXPECT_TRUE(page->PicField_chkUnsigned->isChecked());
    EXPECT_EQ(page->PicField_comParentCaptionField->count(), 3);
    EXPECT_FALSE(page->PicField_txtNumChars->isEnabled());
    // and the field stores it, with the statement that changes the installed column
    EXPECT_EQ(field("email").ParentTable, "regions");
    EXPECT_EQ(field("email").ParentIDField, "id");
    EXPECT_EQ(field("email").pDataType, 3);
    EXPECT_EQ(field("email").pLength, 8);
    EXPECT_TRUE(field("email").pUnsigned);
    EXPECT_NE(customers().AlterSQL.find("ALTER TABLE `%%TABLENAME%%` CHANGE `email` `email` MEDIUMINT(8) UNSIGNED NULL ;;"),
              std::string::npos)
        << customers().AlterSQL;
    EXPECT_TRUE(db->SchemaAltered);
    EXPECT_FALSE(projectSaved);
    EXPECT_TRUE(db->tableByName("regions", true)->hasLinkToChildTable("customers"));
    // a caption field chosen later is committed on its own
    page->PicField_comParentCaptionField->setCurrentIndex(2);
    emit page->PicField_comParentCaptionField->activated(2);
    EXPECT_EQ(field("email").ParentCaptionField, "name");

    // a parent without a key is taken after a warning
    const int notags = page->PicField_comParentTable->findText("notags");
    page->PicField_comParentTable->setCurrentIndex(notags);
    emit page->PicField_comParentTable->activated(notags);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Lookup field 'customers.email' misconfigured!");
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(field("email").ParentTable, "notags");
    EXPECT_EQ(field("email").pDataType, 3);

    // the empty entry clears the lookup
    page->PicField_comParentTable->setCurrentIndex(0);
    emit page->PicField_comParentTable->activated(0);
    EXPECT_EQ(field("email").ParentTable, "");
    EXPECT_TRUE(page->PicField_txtNumChars->isEnabled());
    // Advanced without a parent chosen asks for one
    page->PicField_comParentTable->setCurrentIndex(-1);
    messages.clear();
    emit page->PicField_cmdCustomSQL->clicked();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Please specify the parent table first.");
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
}

TEST_F(FieldPageTest, CaptionRefusedAndDefaultChecked) {
    show("name");
    page->PicField_txtCaption->setText("Notes");
    EXPECT_FALSE(page->commit());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Error in field caption");
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(page->PicField_txtCaption->text(), "Name");
    EXPECT_EQ(field("name").Caption, "Name");
    EXPECT_TRUE(projectSaved);

    // a default longer than the field is refused once, in its box, and not kept
    show("email");
    field("email").pLength = 10;
    page->fill(customers(), field("email"));
    page->PicField_txtDefault->setText("abcdefghijk");
    messages.clear();
    page->PicField_txtDefault->setFocus();
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(page->PicField_txtDefault, &leave);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Default value");
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(messages[0].text.contains("This field can hold up to 10 characters.")) << messages[0].text.toStdString();
    EXPECT_EQ(field("email").pDefault, "");
    EXPECT_EQ(page->PicField_txtDefault->text(), "abcdefghijk") << "the typing is kept, to be mended";
}

TEST_F(FieldPageTest, DisplayOptionsDefaultsAndWidth) {
    // at most one of Text area, Rich (HTML) area and Check box; a rich area on a short type warns
    show("email");
    click(page->PicField_chkTextarea);
    click(page->PicField_chkHTMLarea);
    EXPECT_FALSE(page->PicField_chkTextarea->isChecked());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Warning!");
    EXPECT_EQ(messages[0].text, "To enable this field to behave as a rich (HTML) box, you should change its data type to 'Text'.");
    EXPECT_EQ(messages[0].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(field("email").pHTMLarea);
    click(page->PicField_chkCheckBox);
    EXPECT_FALSE(page->PicField_chkHTMLarea->isChecked());
    EXPECT_TRUE(field("email").pCheckBox);
    EXPECT_FALSE(field("email").pHTMLarea);
    EXPECT_EQ(field("email").pDataType, dtTinyInt);  // a check box holds 0 or 1
    chooseType(dtVarChar);

    // the width box follows its check box
    click(page->PicField_chkForcedWidth);
    EXPECT_TRUE(page->PicField_txtColumnWidth->isEnabled());
    EXPECT_TRUE(field("email").forcedWidth);
    EXPECT_EQ(field("email").ColumnWidth, 150);

    // a default of letters beyond ASCII takes as many characters as it has, and is kept as typed
    // (in a field that holds no e-mail address)
    field("email").pLinkBehavior = 0;
    page->fill(customers(), field("email"));
    page->PicField_txtLength->setText("10");
    ASSERT_TRUE(page->commit());
    page->PicField_txtDefault->setText(QString::fromUtf8("abcdefghi€"));
    messages.clear();
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(page->PicField_txtDefault, &leave);
    EXPECT_TRUE(messages.empty()) << messages[0].title.toStdString() << ": " << messages[0].text.toStdString();
    EXPECT_EQ(field("email").pDefault, "abcdefghi\xE2\x82\xAC");
    page->PicField_txtDefault->setText("");
    ASSERT_TRUE(page->commit());

    // taking an automatic value makes the field read-only without a warning; leaving read-only warns
    show("birth");
    messages.clear();
    emit page->PicField_cmdAutomaticValue->clicked();
    EXPECT_FALSE(page->PicField_lstAutomatic->isHidden());
    emit page->PicField_cmdAutomaticValue->clicked();  // pressed twice: hidden again
    EXPECT_TRUE(page->PicField_lstAutomatic->isHidden());
    emit page->PicField_cmdAutomaticValue->clicked();
    emit page->PicField_lstAutomatic->itemClicked(page->PicField_lstAutomatic->item(4));
    EXPECT_TRUE(page->PicField_lstAutomatic->isHidden());
    EXPECT_EQ(page->PicField_txtDefault->text(), "<%%creationDate%%>");
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(field("birth").pReadOnly);
    EXPECT_EQ(field("birth").pDefault, "<%%creationDate%%>");
    click(page->PicField_chkReadOnly);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "When you are using automatic values, it's highly recommended to set the field as read-only.");
    EXPECT_FALSE(field("birth").pReadOnly);

    // Inherit access permissions hides Advanced
    show("region");
    EXPECT_FALSE(page->PicField_cmdCustomSQL->isHidden());
    click(page->PicField_chkInheritPermissions);
    EXPECT_TRUE(page->PicField_cmdCustomSQL->isHidden());
    EXPECT_TRUE(field("region").inheritPermissions);
    emit page->PicField_cmdCustomSQL->clicked();
    EXPECT_EQ(dialogs, QStringList{"frmCustomSQL"});
}

TEST_F(FieldPageTest, HelpPaneFollowsTheFocus) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* fieldPage = new FieldPage(testSettings(), testDesktop().open, &window);
    fieldPage->showMessage = [](QMessageBox::Icon, const QString&, const QString&) {};
    auto* untagged = new QLineEdit(&window);
    row->addWidget(untagged);
    row->addWidget(fieldPage);
    auto* help = new HelpPane(testSettings(), &window, &window);
    help->setHelpFile(QString(DRAVONA_FIXTURES) + "/../../installation/con_help", QString(DRAVONA_FIXTURES) + "/fieldpage");
    help->setFieldPage(fieldPage);
    row->addWidget(help);
    fieldPage->fill(customers(), field("name"));
    window.show();
    window.activateWindow();
    QApplication::processEvents();

    fieldPage->PicField_comDataType->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(help->shownTopic(), "22");
    EXPECT_EQ(help->TextHelpTitle->text(), "Data type");
    EXPECT_EQ(help->TextFieldGuidelinesTitle->text(), "Guidelines for the VarChar data type");
    EXPECT_EQ(help->TextFieldGuidelines->text().toStdString() + "\n",
              QString::fromStdString(dataTypeHints(15)).replace("\r\n", "\n").toStdString() + "\n");
    EXPECT_FALSE(help->TextFieldGuidelines->isHidden());
    // a new type brings its own guidelines; a blob type has none
    fieldPage->PicField_comDataType->setCurrentIndex(19);
    emit fieldPage->PicField_comDataType->activated(19);
    EXPECT_EQ(help->TextFieldGuidelinesTitle->text(), "Guidelines for the Medium BLOB data type");
    EXPECT_TRUE(help->TextFieldGuidelines->isHidden());

    EXPECT_TRUE(help->helpImage->isHidden());
    fieldPage->PicField_txtCaption->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(help->shownTopic(), "20");
    EXPECT_EQ(help->TextHelpTitle->text(), "Field caption");
    EXPECT_FALSE(help->helpImage->isHidden());  // the topic's picture
    EXPECT_EQ(help->helpImage->pixmap().size(), QSize(2, 2));
    QApplication::processEvents();
    EXPECT_EQ(fieldPage->PicField_txtCaption->selectedText(), "Name");  // a text box selects its text on entry
    EXPECT_TRUE(help->TextFieldGuidelinesTitle->isHidden());

    fieldPage->SSTab1->setCurrentIndex(4);
    fieldPage->chkCalculatedField->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(help->shownTopic(), "calculatedField");
    EXPECT_TRUE(help->TextHelpDescription->text().contains("\n\nThe variables %ID%"));

    // a control without a topic of its own gets the general topic
    untagged->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(help->shownTopic(), "help");
    help->loadHelp("no-such-topic");
    EXPECT_EQ(help->shownTopic(), "help");

    // F1 closes and opens the pane and keeps the setting
    EXPECT_TRUE(help->isOpen());
    help->toggleHelp();
    EXPECT_FALSE(help->isOpen());
    EXPECT_EQ(testSettings().RegisteryGetSetting("HelpSectionOpen", ""), "False");
    help->toggleHelp();
    EXPECT_EQ(testSettings().RegisteryGetSetting("HelpSectionOpen", ""), "True");

    // an unreadable file says so in the title
    help->setHelpFile("/nonexistent/con_help", "/nonexistent");
    help->loadHelp("20");
    EXPECT_EQ(help->TextHelpTitle->text(), "Error opening the help file 'con_help'. Please reinstall the file.");
}

// An image field set up by hand: switching uploads on in the image options gives it what a field
// named "photo" gets, and what the page then shows (an image in both views, the upload text in the
// description, the summary's thumbnails) is what the field holds.
TEST_F(FieldPageTest, AnImageFieldSetUpByHandIsSavedAsThePageShowsIt) {
    MyField* cover = newField(*db, customers(), testSettings());
    ASSERT_NE(cover, nullptr);
    cover->name = "cover";
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* fieldPage = new FieldPage(testSettings(), testDesktop().open, &window);
    layout->addWidget(fieldPage);
    fieldPage->fill(customers(), *cover);
    fieldPage->media_option[mediaImage]->click();
    auto* dialog = window.findChild<QDialog*>("frmImageOptions");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>("chkAllowUploads")->click();
    dialog->findChild<QPushButton*>("cmdOk")->click();
    QApplication::processEvents();

    auto photoTemplate = fieldTemplatePhoto(testSettings());
    const MyField& photo = *photoTemplate->Fields.Item(1);
    EXPECT_TRUE(cover->pAllowImageUpload);
    EXPECT_EQ(cover->pMaxUploadSize, photo.pMaxUploadSize);
    EXPECT_EQ(cover->pUploadFileTypes, photo.pUploadFileTypes);
    for (auto [mine, theirs] : {std::pair{cover->pDetailImage, photo.pDetailImage}, {cover->pTableImage, photo.pTableImage},
                                {cover->thumbDVZoom, photo.thumbDVZoom}, {cover->thumbTVZoom, photo.thumbTVZoom},
                                {cover->thumbDVFullsize, photo.thumbDVFullsize}, {cover->thumbTVFullsize, photo.thumbTVFullsize}})
        EXPECT_EQ(mine, theirs);
    EXPECT_EQ(std::vector<int>({cover->thumbDVWidth, cover->thumbDVHeight, cover->thumbTVWidth, cover->thumbTVHeight}),
              std::vector<int>({photo.thumbDVWidth, photo.thumbDVHeight, photo.thumbTVWidth, photo.thumbTVHeight}));
    EXPECT_TRUE(cover->pDetailImage) << "the summary promises a thumbnail in the detail view";
    EXPECT_FALSE(cover->pDetailLink);

    // The page shows what the field holds: the image choice, the summary, and the upload text,
    // which is stored, not only shown.
    EXPECT_TRUE(fieldPage->media_option[mediaImage]->isChecked());
    EXPECT_TRUE(fieldPage->lblMediaInfo->toPlainText().contains(
        "zoomable thumbnail image in the detail view, with maximum dimensions of 250x250 pixels"));
    EXPECT_EQ(cover->Description, "Maximum file size allowed: 100 KB.<br>Allowed file types: jpg, jpeg, gif, png, webp");
    EXPECT_EQ(fieldPage->PicField_txtDescription->toPlainText(),
              "Maximum file size allowed: 100 KB.\nAllowed file types: jpg, jpeg, gif, png, webp");
    // Nothing the page shows differs from the field: a commit finds nothing to write.
    const std::string held = fieldToXmlText(*cover);
    fieldPage->PicField_txtCaption->setText(fieldPage->PicField_txtCaption->text());
    emit fieldPage->PicField_txtCaption->editingFinished();
    EXPECT_EQ(fieldToXmlText(*cover), held);

    // A line typed after the upload text stays when the page is shown again (another node and back).
    fieldPage->PicField_txtDescription->moveCursor(QTextCursor::End);
    QTest::keyClick(fieldPage->PicField_txtDescription, Qt::Key_Return);
    QTest::keyClicks(fieldPage->PicField_txtDescription, "A signed scan, please.");
    ASSERT_TRUE(fieldPage->commit());
    fieldPage->fill(customers(), *cover);
    EXPECT_EQ(fieldPage->PicField_txtDescription->toPlainText(),
              "Maximum file size allowed: 100 KB.\nAllowed file types: jpg, jpeg, gif, png, webp\nA signed scan, please.");
    EXPECT_EQ(cover->Description, "Maximum file size allowed: 100 KB.<br>Allowed file types: jpg, jpeg, gif, png, webp<br>A signed scan, please.");
}

// "Check box" on a text field left its type VarChar(40): a check box stores 0 or 1.
TEST_F(FieldPageTest, ChoosingCheckBoxGivesTheFieldAnIntegerType) {
    MyField* flag = newField(*db, customers(), testSettings());
    ASSERT_NE(flag, nullptr);
    ASSERT_EQ(flag->pDataType, dtVarChar);
    page->fill(customers(), *flag);
    click(page->PicField_chkCheckBox);
    EXPECT_TRUE(flag->pCheckBox);
    EXPECT_EQ(flag->pDataType, dtTinyInt);
    EXPECT_EQ(page->PicField_comDataType->currentIndex(), dtTinyInt - 1);
    EXPECT_TRUE(page->PicField_chkCheckBox->isChecked());
    EXPECT_NE(customers().AlterSQL.find("`" + flag->name + "` `" + flag->name + "` TINYINT"), std::string::npos)
        << customers().AlterSQL;

    // An integer field keeps its type.
    flag->pCheckBox = false;
    flag->pDataType = dtInt;
    page->fill(customers(), *flag);
    click(page->PicField_chkCheckBox);
    EXPECT_TRUE(flag->pCheckBox);
    EXPECT_EQ(flag->pDataType, dtInt);
}

// A new decimal proposed the type's bound as its limits (-10000000001 and 9999999999 for ten digits),
// more than its column holds: it proposes its column's range, as a decimal read without limits does,
// and the range follows the decimals chosen on the page.
TEST_F(FieldPageTest, ANewDecimalProposesItsColumnsRange) {
    testSettings().saveSetting("DefaultFieldDataType", std::to_string(dtDecimal - 1));
    testSettings().saveSetting("DefaultFieldLength", "10");
    MyField* price = newField(*db, customers(), testSettings());
    ASSERT_NE(price, nullptr);
    ASSERT_EQ(price->pDataType, dtDecimal);
    page->fill(customers(), *price);
    EXPECT_EQ(page->PicField_txtMinValue->text(), "-9999999999");
    EXPECT_EQ(page->PicField_txtMaxValue->text(), "9999999999");

    page->PicField_txtPrecision->setText("2");
    emit page->PicField_txtPrecision->editingFinished();
    ASSERT_EQ(price->pPrecision, 2);
    page->fill(customers(), *price);
    EXPECT_EQ(page->PicField_txtMinValue->text(), "-99999999.99");
    EXPECT_EQ(page->PicField_txtMaxValue->text(), "99999999.99");
    EXPECT_FALSE(price->minValueGiven);
    EXPECT_FALSE(price->maxValueGiven);
    EXPECT_EQ(price->checkedMinValue(), -99999999.99);
    EXPECT_EQ(price->checkedMaxValue(), 99999999.99);
}

// Choosing a data type shows the new column's limits at once (they used to show only after the
// field was selected again, and a commit of the page then saved the old type's limits): integer to
// big integer proposes its symmetric range; big integer to decimal(10,2) proposes the decimal's,
// and saves no limit of the old type; varchar to decimal proposes the decimal's range at once.
TEST_F(FieldPageTest, ChoosingADataTypeShowsItsLimitsAtOnce) {
    using modeltext::formatDouble;
    // A plain INT field of its own limits (the fixture's is calculated, and has none).
    MyField& plain = field("order_count");
    plain.pReadOnly = plain.calculatedField = false;
    plain.calculatedFieldSQL.clear();
    plain.fixMinMaxValues();
    show("order_count");
    EXPECT_EQ(page->PicField_txtMinValue->text(), "-2147483648");
    chooseType(dtBigInt);
    EXPECT_EQ(page->PicField_txtMinValue->text().toStdString(), formatDouble(-9e18));
    EXPECT_EQ(page->PicField_txtMaxValue->text().toStdString(), formatDouble(9e18));
    chooseType(dtDecimal);
    EXPECT_EQ(page->PicField_txtLength->text(), "10");
    EXPECT_EQ(page->PicField_txtPrecision->text(), "2");
    EXPECT_EQ(page->PicField_txtMinValue->text(), "-99999999.99");
    EXPECT_EQ(page->PicField_txtMaxValue->text(), "99999999.99");
    // The digits changed by hand, committed as the focus leaves the box.
    page->PicField_txtLength->setText("6");
    page->PicField_txtPrecision->setText("1");
    EXPECT_TRUE(page->commit());
    EXPECT_EQ(page->PicField_txtMinValue->text(), "-99999.9");
    EXPECT_EQ(page->PicField_txtMaxValue->text(), "99999.9");
    EXPECT_DOUBLE_EQ(field("order_count").checkedMinValue(), -99999.9);
    EXPECT_DOUBLE_EQ(field("order_count").checkedMaxValue(), 99999.9);
    // What the page shows is what the field is when selected again.
    show("name");
    show("order_count");
    EXPECT_EQ(page->PicField_txtMinValue->text(), "-99999.9");
    EXPECT_EQ(page->PicField_txtMaxValue->text(), "99999.9");

    show("name");
    chooseType(dtDecimal);
    EXPECT_EQ(page->PicField_txtMinValue->text(), "-99999999.99");
    EXPECT_EQ(page->PicField_txtMaxValue->text(), "99999999.99");
    EXPECT_EQ(formatDouble(field("name").checkedMinValue()), "-99999999.99");
    EXPECT_TRUE(messages.empty());
}

// A number as the default of a date is a day offset, and nothing said so: beside the box the page
// names the day it stands for, for a Date field only.
TEST_F(FieldPageTest, TheDefaultOfADateSaysWhichDayAnOffsetIs) {
    show("birth");
    ASSERT_EQ(page->PicField_comDataType->currentIndex() + 1, dtDate);
    const struct { const char* def; const char* shown; } cases[] = {
        {"1", "= today"}, {"-1", "= yesterday"}, {"2024-01-05", nullptr}, {"", nullptr}, {"3", "= 2 days from today"}};
    for (const auto& c : cases) {
        page->PicField_txtDefault->setText(c.def);
        EXPECT_EQ(page->lblDefaultMeaning->isVisibleTo(page.get()), c.shown != nullptr) << c.def;
        if (c.shown) EXPECT_EQ(page->lblDefaultMeaning->text().toStdString(), c.shown);
    }
    EXPECT_TRUE(page->lblDefaultMeaning->toolTip().contains("day offset"));
    chooseType(dtInt);
    page->PicField_txtDefault->setText("1");
    EXPECT_FALSE(page->lblDefaultMeaning->isVisibleTo(page.get())) << "an integer's 1 is a number";
}

TEST_F(FieldPageTest, TextBoxesGiveBackNoBreakSpacesAndLineSeparatorsAsTheyWere) {
    // U+00A0 and U+2028 between words: a change elsewhere on the page stores the boxes as they stand
    const std::string nbsp = "\xC2\xA0", lineSeparator = "\xE2\x80\xA8";
    field("status").Description = "Top" + nbsp + "tier" + lineSeparator + "first<br>second";
    field("status").CSValueList = "Gold" + nbsp + "A;;Silver" + nbsp + "B";
    show("status");
    page->PicField_txtCaption->setText("Status level");
    ASSERT_TRUE(page->commit());
    EXPECT_EQ(field("status").Caption, "Status level");
    EXPECT_EQ(field("status").Description, "Top" + nbsp + "tier" + lineSeparator + "first<br>second");
    EXPECT_EQ(field("status").CSValueList, "Gold" + nbsp + "A;;Silver" + nbsp + "B");
}

// A minimum above the maximum, a minimum that is no number (once cleared without a word) and an
// option longer than the field's column were taken. Each is refused in its box: the reason is
// shown, the field keeps what it held, and the box keeps the text, focused, to be mended there.
TEST_F(FieldPageTest, ValuesTheFieldCanNeverTakeAreRefusedInTheirBox) {
    page->show();
    page->activateWindow();
    QApplication::processEvents();
    struct Case {
        const char* field;
        std::function<QWidget*()> type;  // types the value into its box; returns the box
        const char* says;
    };
    const std::vector<Case> cases = {
        {"credit", [this] {
             page->PicField_txtMinValue->setText("2000");
             page->PicField_txtMaxValue->setText("1000");
             return page->PicField_txtMinValue;
         }, "The minimum value 2000 is above the maximum value 1000"},
        {"credit", [this] {
             page->PicField_txtMinValue->setText("abc");
             return page->PicField_txtMinValue;
         }, "The minimum value \"abc\" is not a number"},
        {"credit", [this] {
             page->PicField_txtMaxValue->setText("x12");
             return page->PicField_txtMaxValue;
         }, "The maximum value \"x12\" is not a number"},
        {"tier", [this] {
             page->PicField_txtCSValueList->setPlainText("Gold;;" + QString(49, 'p') + ";;Bronze");
             return page->PicField_txtCSValueList;
         }, "has 49 characters, more than the field's length of 20"},
        // what the application would refuse: a default outside the limits (every new record's form
        // would start with it), a default the column can't take, a limit the column can't reach
        {"credit", [this] {
             page->PicField_txtMaxValue->setText("100");
             page->PicField_txtDefault->setText("150");
             return page->PicField_txtDefault;
         }, "The default value 150 of the field customers.credit is above its maximum 100"},
        {"birth", [this] {
             page->PicField_txtDefault->setText("today");
             return page->PicField_txtDefault;
         }, "A Date column can't take the default value \"today\""},
        {"credit", [this] {
             page->PicField_txtMinValue->setText("-500000000");
             return page->PicField_txtMinValue;
         }, "The minimum value -500000000 is beyond what the column holds (-99999999.99 to 99999999.99)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        messages.clear();
        const auto before = snapshot();
        show(c.field);
        QWidget* box = c.type();
        EXPECT_FALSE(page->commit());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains(c.says)) << messages[0].text.toStdString();
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(projectSaved);
        EXPECT_TRUE(box->hasFocus());
        EXPECT_TRUE(box->isVisible()) << "the options list's tab is shown";
        // The text stays as typed, and a later commit refuses it again.
        EXPECT_FALSE(page->commit());
        EXPECT_EQ(messages.size(), 2u);
    }

    // Mended in place, the page commits.
    messages.clear();
    show("credit");
    page->PicField_txtMinValue->setText("1000");
    page->PicField_txtMaxValue->setText("2000");
    EXPECT_TRUE(page->commit());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(field("credit").minValue, 1000);
    EXPECT_EQ(field("credit").maxValue, 2000);
    // An option as long as the field is taken.
    show("tier");
    page->PicField_txtCSValueList->setPlainText("Gold;;" + QString(20, 'p'));
    EXPECT_TRUE(page->commit());
    EXPECT_EQ(field("tier").CSValueList, "Gold;;" + std::string(20, 'p'));
    EXPECT_TRUE(messages.empty());
}

// A default that the application would refuse as a new record's value is refused on the field page,
// in the box that was changed, by the same rule the application checks: the decimals of a number, a
// time of day, the characters of a text (also when the length is cut), the limits.
TEST_F(FieldPageTest, DefaultsTheApplicationRefusesAreRefusedOnThePage) {
    page->show();
    page->activateWindow();
    QApplication::processEvents();
    // a time field and a text with a default of letters beyond ASCII to start from
    show("birth");
    chooseType(dtTime);
    ASSERT_EQ(field("birth").pDataType, dtTime);
    show("name");
    page->PicField_txtDefault->setText(QString::fromUtf8("Žluťoučký kůň"));  // 13 characters, 20 bytes
    ASSERT_TRUE(page->commit());
    ASSERT_EQ(field("name").pDefault, "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88");
    struct Case {
        const char* field;
        std::function<QWidget*()> type;  // types into the page; returns the box the refusal goes to
        const char* says;
    };
    const std::vector<Case> cases = {
        {"credit", [this] {
             page->PicField_txtDefault->setText("5.555");
             return page->PicField_txtDefault;
         }, "This field must be a number with up to 10 digits, including up to 2 decimal places."},
        {"credit", [this] {
             page->PicField_txtDefault->setText("5.55");
             page->PicField_txtPrecision->setText("1");
             return page->PicField_txtDefault;
         }, "This field must be a number with up to 10 digits, including up to 1 decimal places."},
        {"birth", [this] {
             page->PicField_txtDefault->setText("25:00");
             return page->PicField_txtDefault;
         }, "This field must be a time of day"},
        {"birth", [this] {
             page->PicField_txtDefault->setText("24:00:00");
             return page->PicField_txtDefault;
         }, "This field must be a time of day"},
        {"birth", [this] {
             page->PicField_txtDefault->setText("839:00");
             return page->PicField_txtDefault;
         }, "A Time column can't take the default value \"839:00\""},
        {"name", [this] {
             page->PicField_txtDefault->setText(QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy, ach"));
             return page->PicField_txtDefault;
         }, "This field can hold up to 40 characters."},
        {"name", [this] {
             page->PicField_txtLength->setText("12");
             return page->PicField_txtLength;
         }, "Keep a length of at least 13"},
        {"credit", [this] {
             page->PicField_txtMinValue->setText("10");
             page->PicField_txtDefault->setText("5");
             return page->PicField_txtDefault;
         }, "The default value 5 of the field customers.credit is below its minimum 10"},
        {"email", [this] {
             page->PicField_txtDefault->setText("nobody");
             return page->PicField_txtDefault;
         }, "Invalid Email Address"},
    };
    // the e-mail field links to its address
    ASSERT_EQ(field("email").pLinkBehavior, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        messages.clear();
        show(c.field);
        const auto before = snapshot();
        QWidget* box = c.type();
        EXPECT_FALSE(page->commit());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Default value");
        EXPECT_TRUE(messages[0].text.contains(c.says)) << messages[0].text.toStdString();
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(box->hasFocus());
    }

    // What the application takes is taken.
    messages.clear();
    show("credit");
    page->PicField_txtDefault->setText("5.50");
    EXPECT_TRUE(page->commit());
    show("birth");
    page->PicField_txtDefault->setText("23:59");
    EXPECT_TRUE(page->commit());
    EXPECT_TRUE(messages.empty()) << messages[0].text.toStdString();
    EXPECT_EQ(field("credit").pDefault, "5.50");
    EXPECT_EQ(field("birth").pDefault, "23:59");
}

// A limit refused because the default lies beyond it ("Change the default, or the limits") leaves the
// focus in the limit's box, from where the Default box (or the other limit) can be reached and mended
// without the refusal coming up again; leaving those boxes for another commits what they then hold.
// While the refusal's message holds the focus, and until the page has it back, nothing is committed
// again: the refusal came up twice and the keys typed after its first OK were lost.
TEST_F(FieldPageTest, AfterALimitRefusedForTheDefaultTheDefaultCanBeMended) {
    page->show();
    page->activateWindow();
    QApplication::processEvents();
    show("credit");
    page->PicField_txtDefault->setText("5");
    ASSERT_TRUE(page->commit());
    ASSERT_EQ(field("credit").pDefault, "5");
    // the message takes the focus while it is up, as a message box does
    page->showMessage = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
        messages.push_back({title, text, icon});
        page->PicField_txtCaption->setFocus();
    };
    // the focus leaves a box as a person's Tab or click moves it: to `to`, then the page settles
    const auto moveTo = [](QWidget* to) {
        to->setFocus();
        QApplication::processEvents();
    };
    struct Case {
        const char* what;
        std::function<void()> mend;  // from the Min box, mends the page
        const char* minimum;
        const char* defaultValue;
    };
    const std::vector<Case> cases = {
        {"the default mended in its box",
         [&] {
             moveTo(page->PicField_txtDefault);
             QTest::keyClicks(page->PicField_txtDefault, "12");
         },
         "10", "12"},
        {"the minimum typed again after the message",
         [&] { QTest::keyClicks(page->PicField_txtMinValue, "2"); }, "2", "5"},
    };
    const double minBefore = field("credit").minValue;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show("credit");
        messages.clear();
        moveTo(page->PicField_txtMinValue);
        page->PicField_txtMinValue->setText("10");
        moveTo(page->PicField_txtCaption);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.contains("below its minimum 10")) << messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains("Change the default, or the limits.")) << messages[0].text.toStdString();
        EXPECT_TRUE(page->PicField_txtMinValue->hasFocus());
        EXPECT_TRUE(page->PicField_txtMinValue->hasSelectedText()) << "the refused value is selected, to be typed over";
        EXPECT_EQ(field("credit").minValue, minBefore);
        c.mend();
        EXPECT_EQ(messages.size(), 1u) << "moving among the boxes of the refusal commits nothing";
        // the Max box is among them too
        moveTo(page->PicField_txtMaxValue);
        EXPECT_EQ(messages.size(), 1u);
        moveTo(page->PicField_txtCaption);
        EXPECT_EQ(messages.size(), 1u) << messages.back().text.toStdString();
        EXPECT_EQ(page->PicField_txtMinValue->text().toStdString(), c.minimum);
        EXPECT_EQ(field("credit").minValue, std::stod(c.minimum));
        EXPECT_EQ(field("credit").pDefault, c.defaultValue);
        // back as it was for the next case
        field("credit").setMinValue("");
        field("credit").pDefault = "5";
    }
}

// A calculated field is read-only and not required: unticking Read Only (or ticking Required) turned
// the calculation off in the saved file while the page went on showing it ticked, and the
// application then saved new records with the field empty. The page refuses the change instead.
TEST_F(FieldPageTest, ACalculatedFieldKeepsItsCalculationAndItsReadOnlyBox) {
    show("order_count");
    ASSERT_TRUE(page->chkCalculatedField->isChecked());
    ASSERT_TRUE(page->PicField_chkReadOnly->isChecked());
    const auto before = snapshot();
    for (QCheckBox* box : {page->PicField_chkReadOnly, page->PicField_chkNotNull}) {
        SCOPED_TRACE(box->objectName().toStdString());
        messages.clear();
        click(box);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "Calculated field");
        EXPECT_TRUE(messages[0].text.contains("customers.order_count is a calculated field")) << messages[0].text.toStdString();
        EXPECT_TRUE(messages[0].text.contains("untick \"Calculated field\"")) << messages[0].text.toStdString();
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(projectSaved);
        EXPECT_TRUE(page->chkCalculatedField->isChecked());
        EXPECT_TRUE(page->PicField_chkReadOnly->isChecked());
        EXPECT_FALSE(page->PicField_chkNotNull->isChecked());
        EXPECT_NE(fieldToXmlText(field("order_count")).find("<calculatedField>True</calculatedField>"), std::string::npos);
    }

    // Unticking the calculation first leaves the field free to be made editable.
    messages.clear();
    click(page->chkCalculatedField);
    click(page->PicField_chkReadOnly);
    EXPECT_TRUE(messages.empty()) << messages[0].text.toStdString();
    EXPECT_FALSE(field("order_count").calculatedField);
    EXPECT_FALSE(field("order_count").pReadOnly);
}

// A field whose column width was never set shows 150; a change elsewhere on its page wrote 150.
TEST_F(FieldPageTest, AWidthNeverSetStaysUnsetWhenThePageChanges) {
    ASSERT_EQ(field("name").ColumnWidth, 0);
    show("name");
    ASSERT_EQ(page->PicField_txtColumnWidth->text(), "150");
    page->PicField_txtCaption->setText("Full name");
    EXPECT_TRUE(page->commit());
    EXPECT_EQ(field("name").Caption, "Full name");
    EXPECT_EQ(field("name").ColumnWidth, 0);
    // A width typed is stored, 150 included once it was set.
    page->PicField_txtColumnWidth->setText("120");
    EXPECT_TRUE(page->commit());
    EXPECT_EQ(field("name").ColumnWidth, 120);
    page->PicField_txtColumnWidth->setText("150");
    EXPECT_TRUE(page->commit());
    EXPECT_EQ(field("name").ColumnWidth, 150);
}

// A new data type that can't take the field's default: the default becomes what it meant (a date's
// 1, today, is +0d0 in a date-time, today at 00:00), the page shows it and says so, and the
// statement queued for the column carries no default the server would refuse.
TEST_F(FieldPageTest, ANewDataTypeTellsWhatBecameOfTheDefault) {
    field("birth").pDefault = "1";
    show("birth");
    chooseType(dtDateTime);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Default value");
    EXPECT_EQ(messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(messages[0].text.toStdString(),
              "The default value \"1\" (today) of the field customers.birth became \"+0d0\" (today at 00:00), which a "
              "DateTime column takes.");
    EXPECT_EQ(page->PicField_txtDefault->text(), "+0d0");
    EXPECT_EQ(field("birth").pDefault, "+0d0");
    EXPECT_NE(customers().AlterSQL.find("CHANGE `birth` `birth` DATETIME NULL ;;"), std::string::npos) << customers().AlterSQL;
    EXPECT_EQ(customers().AlterSQL.find("DEFAULT '1'"), std::string::npos);
    // nothing more to write, nothing more said
    EXPECT_TRUE(page->commit());
    EXPECT_EQ(messages.size(), 1u);

    // one the new type has no value for is cleared, and that is said too
    messages.clear();
    chooseType(dtTime);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith("The default value \"+0d0\" (today at 00:00) of the field customers.birth was "
                                            "cleared: a Time column can't take it."))
        << messages[0].text.toStdString();
    EXPECT_EQ(page->PicField_txtDefault->text(), "");
    EXPECT_EQ(field("birth").pDefault, "");

    // a number box holding more than a whole number is refused, and nothing is written
    messages.clear();
    const auto before = snapshot();
    show("name");
    page->PicField_txtLength->setText("12abc");
    EXPECT_FALSE(page->commit());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text.toStdString(), "The box \"Length\" holds \"12abc\", which is not a whole number. Type a whole "
                                              "number, or leave the box empty.");
    EXPECT_EQ(snapshot(), before);
}
