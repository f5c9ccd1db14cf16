// A project file written by hand or by another program: values outside a list's choices or a box's
// range, tabs and line breaks in one-line texts, bytes that are no UTF-8, elements the designer does
// not know. Looking at every page and pressing OK in every dialog without a change leaves the saved
// file as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "desktop/DesktopHelpers.h"
#include "desktop/editor/FieldPage.h"
#include "desktop/editor/ProjectEditor.h"
#include "desktop/frmMain.h"
#include "desktop/frmTheme.h"
#include "project/ErrorReport.h"
#include "project/ProjectFile.h"
#include "tests/desktop/DesignerTest.h"
#include "tests/desktop/OptionsDialogs.h"

namespace dravona {
namespace {

namespace fs = std::filesystem;

class ForeignProjectTest : public DesignerTest {
protected:
    ForeignProjectTest() : DesignerTest("dravona-foreign") {}

    // A started main window with a copy of the fixture `name` (tests/fixtures/editor) open.
    void startWith(frmMain& main, const std::string& name) {
        ASSERT_TRUE(main.startUp());
        main.showNormal();
        main.resize(1200, 800);
        project = (dir / name).string();
        fs::copy_file(std::string(DRAVONA_FIXTURES) + "/editor/" + name, project, fs::copy_options::overwrite_existing);
        ASSERT_TRUE(main.openProjectFile(project));
        main.activateWindow();
        QApplication::processEvents();
    }
};

// Every node's page shown, each of its controls given the focus by keyboard and left, and every
// options dialog accepted as it opens: the foreign project is saved byte for byte as it was saved
// right after opening, and still holds what the designer does not offer.
// The fixture is named .xml, not .vnx: the reader brings a few of its values to what the project
// file allows (bytes that are no UTF-8 are written as U+FFFD), so it is no fixture of the round trip
// of every project file; what is compared here is the file saved right after opening with the file
// saved at the end.
TEST_F(ForeignProjectTest, PagesAndDialogsLeftAsShownKeepAForeignProject) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(startWith(main, "foreign.xml"));
    ASSERT_TRUE(main.miFileSaveXML_Click());
    const std::string saved = readAll(project);
    for (const char* kept : {"<timeFormat>13</timeFormat>", "<dateFormat>7</dateFormat>", "<dateSeparator>0</dateSeparator>",
                             "<homepageTablesPerRow>7</homepageTablesPerRow>", "<defaultNavMenu>Diagonal</defaultNavMenu>",
                             "<defaultLanguage>zz</defaultLanguage>", "<themeFile>my-own.css</themeFile>",
                             "<recordsPerPage>0</recordsPerPage>", "<homepagePanelHeight>-7</homepagePanelHeight>", "<groupID>9</groupID>",
                             "<TVTemplateID>my-own-layout</TVTemplateID>", "<TVTemplateImageWidth>40%</TVTemplateImageWidth>",
                             "<autofocusField>nowhere</autofocusField>", "<DVClasses>a\tb</DVClasses>",
                             "<recordOwner>gone</recordOwner>", "<tableIcon>no-such-icon.png</tableIcon>",
                             "<TVClasses>col-x \"wide\" \xef\xbf\xbd</TVClasses>", "<flavour kind=\"vanilla\">sweet</flavour>"})
        EXPECT_NE(saved.find(kept), std::string::npos) << kept;
    OpenedProject& open = testDesktop().open;
    ProjectEditor* editor = main.editor();

    for (QTreeWidgetItem* node : allNodes(editor->tree())) {
        const std::string was = projectToXmlText(*open.db);
        editor->tree()->setCurrentItem(node);
        editor->nodeClick(node);
        QApplication::processEvents();
        // Each control of the page on show takes the focus and gives it up, as Tab does.
        auto* pages = editor->findChild<QStackedWidget*>("pages");
        QWidget* page = pages ? pages->currentWidget() : nullptr;
        ASSERT_NE(page, nullptr);
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
            if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
                !qobject_cast<QCheckBox*>(w))
                continue;
            w->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            editor->tree()->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
        }
        if (auto* tabs = page->findChild<QTabWidget*>("SSTab1"))
            for (int i = 0; i < tabs->count(); ++i) tabs->setCurrentIndex(i);
        ASSERT_TRUE(editor->commitOpenPage()) << node->text(0).toStdString();
        const std::string now = projectToXmlText(*open.db);
        EXPECT_TRUE(now == was) << node->text(0).toStdString() << ": " << difference(was, now);
    }

    // Each dialog is opened twice: closed with Escape, then accepted with its OK.
    auto acceptAsShown = [&](const std::function<QDialog*()>& make, const std::string& what) {
        for (const bool escape : {true, false}) {
            const std::string was = projectToXmlText(*open.db);
            QPointer<QDialog> d = make();
            ASSERT_NE(d, nullptr) << what;
            if (!d->isVisible()) d->show();
            QApplication::processEvents();
            if (escape) {
                QTest::keyClick(d.data(), Qt::Key_Escape);
            } else {
                QPushButton* ok = okButtonOf(d);
                ASSERT_NE(ok, nullptr) << "no OK in " << what;
                ok->click();
            }
            QApplication::processEvents();
            const std::string now = projectToXmlText(*open.db);
            EXPECT_TRUE(now == was) << what << (escape ? " (Escape)" : " (OK)") << ": " << difference(was, now);
            if (d) delete d.data();
        }
    };
    forEachOptionsDialog(testSettings(), open, &main, acceptAsShown);
    {
        const std::string was = projectToXmlText(*open.db);
        frmTheme theme(testSettings(), open, &main);
        theme.show();
        QApplication::processEvents();
        theme.reject();
        EXPECT_TRUE(projectToXmlText(*open.db) == was) << "theme: " << difference(was, projectToXmlText(*open.db));
    }

    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_TRUE(readAll(project) == saved) << difference(saved, readAll(project));
}

// The bytes of the fixture that are no UTF-8 are said once, on opening, in the designer's messages:
// which texts of which table and field hold them, and that a save writes them as replacement
// characters. Saving says nothing more.
TEST_F(ForeignProjectTest, OpeningNamesTheTextsHoldingBytesThatAreNotUtf8) {
    struct Shown : ErrorSink {
        Shown() { setDesktopMessages(this); }
        ~Shown() override { setDesktopMessages(nullptr); }
        void show(const Message& m) override { messages.push_back(m); }
        std::vector<Message> messages;
    } shown;
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(startWith(main, "foreign.xml"));
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(shown.messages[0].text,
              notUtf8Warning(project, "- the table 'customers': <description>, <detailViewLabel>, <TVClasses>\r\n"
                                      "- the field 'name' in the table 'customers': <description>\r\n"));
    EXPECT_TRUE(testDesktop().open.projectSaved);
    ASSERT_TRUE(main.miFileSaveXML_Click());
    EXPECT_EQ(shown.messages.size(), 1u);
    EXPECT_NE(readAll(project).find("<description><![CDATA[Caf\xef\xbf\xbd owners]]></description>"), std::string::npos);
}

// The theme window's Apply writes what was changed in it and nothing else: a project keeps its 3D
// effects when only the compact mode was changed, also with a theme of its own or a theme that is
// no Bootstrap one.
TEST_F(ForeignProjectTest, ThemeApplyWritesOnlyWhatWasChangedInTheWindow) {
    frmMain main(testDesktop());
    ASSERT_NO_FATAL_FAILURE(startWith(main, "foreign.xml"));
    OpenedProject& open = testDesktop().open;
    const struct {
        const char* theme;
        const char* box;  // the check box clicked
        std::string from, to;
    } cases[] = {
        {"my-own.css", "chkCompact", "<themeCompact>True</themeCompact>", "<themeCompact>False</themeCompact>"},
        {"cerulean.css", "chkCompact", "<themeCompact>True</themeCompact>", "<themeCompact>False</themeCompact>"},
        {"bootstrap.css", "chkCompact", "<themeCompact>True</themeCompact>", "<themeCompact>False</themeCompact>"},
        {"bootstrap.css", "chkAdd3DEffects", "<theme3D>True</theme3D>", "<theme3D>False</theme3D>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " " + c.box);
        open.db->themeFile = c.theme;
        open.db->theme3D = true;
        open.db->themeCompact = true;
        open.projectSaved = true;
        std::string expected = projectToXmlText(*open.db);
        ASSERT_NE(expected.find(c.from), std::string::npos);
        expected.replace(expected.find(c.from), c.from.size(), c.to);
        frmTheme theme(testSettings(), open, &main);
        theme.show();
        QApplication::processEvents();
        auto* box = theme.findChild<QCheckBox*>(c.box);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled());
        box->click();
        auto* apply = theme.findChild<QPushButton*>("cmdSetAsAppTheme");
        ASSERT_TRUE(apply->isEnabled());
        apply->click();
        const std::string now = projectToXmlText(*open.db);
        EXPECT_TRUE(now == expected) << difference(expected, now);
        EXPECT_FALSE(open.projectSaved);
    }
}

}  // namespace
}  // namespace dravona
