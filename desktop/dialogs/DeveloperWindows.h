#pragma once
// Windows for the program's developers, reached from Help > Developer: the self-test, the test
// lab, the project inspector and the mass field editor.
#include <QDialog>
#include <memory>
#include <string>

#include "desktop/DesktopProject.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace dravona {

class ProgramSettings;

class SelfTestWindow : public QDialog {
    Q_OBJECT
    // The program's settings and the open project, whose image lookups the window lists; the
    // checks run on a sample project of the window's own, so the open project stays open.
    ProgramSettings& settings_;
    OpenedProject& project_;
    std::unique_ptr<OpenedProject> sample_;

public:
    SelfTestWindow(ProgramSettings& settings, OpenedProject& project, QWidget* parent = nullptr);
    void cmdStartTests_Click();
    void runTest(const std::string& name, std::string group = {});
    void cmd_test_lookup_can_be_image_Click();
    // 0 failed results only, 1 all results, 2 full details.
    void setVerbosity(int index);

    QTreeWidget* results() const { return tree_; }
    QLabel* summary() const { return summary_; }
    int run() const { return run_; }
    int passed() const { return passed_; }
    int failed() const { return failed_; }
    // The project the checks ran on (the sample project after a run).
    const OpenedProject& checkedProject() const { return *sample_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* tree_;
    QLabel* summary_;
    QRadioButton* verbosity_[3];
    int run_ = 0, passed_ = 0, failed_ = 0;
};

// Text typed into a box shown as an HTML page after its non-ASCII characters became character
// references; the page is shown in a viewer that runs no script.
class TestLabWindow : public QDialog {
    Q_OBJECT
public:
    explicit TestLabWindow(QWidget* parent = nullptr);
    ~TestLabWindow() override;
    void cmdPopulate_Click();
    std::string pageFile() const { return pageFile_; }
    QPlainTextEdit* unicodeBox() const { return unicode_; }
    QLineEdit* asciiBox() const { return ascii_; }

private:
    void unicodeChanged();

    QPlainTextEdit* unicode_;
    QTextBrowser* page_;
    QLineEdit* ascii_;
    std::string pageFile_;
};

// The open project's file as it lies on disk, as a tree of its XML nodes.
class ProjectInspectorWindow : public QDialog {
    Q_OBJECT
public:
    // `fileName` is the open project's file ("" for a project never saved).
    explicit ProjectInspectorWindow(const std::string& fileName, QWidget* parent = nullptr);
    void loadProjectXml(const std::string& fileName);
    void CmdExpandCollapse_Click();
    QTreeWidget* tree() const { return tree_; }

private:
    QTreeWidget* tree_;
    QPushButton* button_;
};

// Every field of the open project, one row each ("table.field").
class MassFieldEditorWindow : public QDialog {
    Q_OBJECT
    // The open project the window works on.
    OpenedProject& project_;

public:
    explicit MassFieldEditorWindow(OpenedProject& project, QWidget* parent = nullptr);
    QTableWidget* grid() const { return grid_; }

private:
    QTableWidget* grid_;
};

}  // namespace dravona
