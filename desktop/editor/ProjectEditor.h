#pragma once
// The project editor inside the main window: the project tree on the left and the property page of
// the selected node (database, table or field) on the right, with the structure commands that the
// main window's menus and toolbar call. The commands' rules live in project/EditorCommands; this
// window shows what they answer and asks what they need asked.
#include <QMessageBox>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "project/EditorCommands.h"
#include "desktop/DesktopProject.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace dravona {

class FieldPage;
struct PageRow;
struct PageSection;
class HelpPane;

class ProjectEditor : public QWidget {
    Q_OBJECT
    // The open project and its generation state.
    DesktopProject& desktop_;

public:
    // Data roles of the tree's items.
    enum NodeRole { LevelRole = Qt::UserRole + 1, ImageRole, ObjectRole };

    explicit ProjectEditor(DesktopProject& desktop, QWidget* parent = nullptr);
    ~ProjectEditor() override;

    // Shows the open project (the desktop's open project): rebuilds the tree and selects the database node.
    // Called after New, Open and anything else that replaces the project.
    void showProject();
    // Writes the page on show into the model. Returns false when the page refuses its input (it has
    // told the user why); the caller then stops what it was doing.
    bool commitOpenPage();

    // The project page's View files and Upload show while the output folder exists, Run locally
    // while it lies under the local web server's document root; none of them without a project.
    void updateAppPreviewCommands();

    // What is selected: 0 nothing, 1 the project, 2 a table, 3 a field.
    Q_INVOKABLE int selectedNodeLevel() const;
    MyTable* currentTable() const;
    MyField* currentField() const;
    Q_INVOKABLE bool canMoveUp() const;
    Q_INVOKABLE bool canMoveDown() const;
    // The clipboard holds a table, or a field while a table or field is selected.
    Q_INVOKABLE bool canPaste() const;
    // The date settings of the project as the database page last worked them out.
    const DateSettings& dateSettingsShown() const { return dates_; }
    // Set when a close was refused (to generate or save first, or cancelled).
    bool unloadCanceled = false;

    // The questions the editor asks; tests and unattended callers replace them.
    std::function<QMessageBox::StandardButton(const QString& title, const QString& text,
                                              QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)>
        ask;
    // Edits a documentation text (the current text, what it documents); returns the text to keep.
    std::function<std::string(const std::string& text, const std::string& subject)> editDocumentation;
    // Asks for the CSV file to import; "" cancels.
    std::function<QString()> chooseCSVFile;
    // Opens an address or a folder (the desktop's default handler).
    std::function<void(const QUrl&)> openUrl;

    QTreeWidget* tree() const { return tree_; }
    // The tree node of the project, a table or a field, found by its identity (nullptr when it
    // has none).
    QTreeWidgetItem* nodeOf(std::uint64_t id) const;
    QTreeWidgetItem* nodeOf(const MyTable* table) const { return nodeOf(table ? table->id.value() : 0); }
    QTreeWidgetItem* nodeOf(const MyField* field) const { return nodeOf(field ? field->id.value() : 0); }

public slots:
    // Node click: shows the node's page and fills it from the model.
    void nodeClick(QTreeWidgetItem* node);
    // Fills the page on show anew (after a dialog changed the model behind it).
    void refreshPage();
    void miTablesNew();
    void miFieldsNew();
    // Deletes the selected table or field (the Delete key of the tree too).
    void miDelete();
    void miTablesDelete() { miDelete(); }
    void miFieldsDelete() { miDelete(); }
    void miMoveUp();
    void miMoveDown();
    void miMoveToTop();
    void miMoveToBottom();
    void miCopy();
    void miPaste();
    void miImportCSV();
    void miTablesNewFromCSV() { miImportCSV(); }
    bool importCSVFile(const QString& path);
    // Starts editing the selected node's name in the tree.
    void miRename();
    // Renames what the selected node stands for; false when the name was refused.
    bool renameSelected(const QString& newName);
    // The statistics windows of the table or field on show (not modal; a second one replaces the first).
    void showTableStatistics();
    void showFieldStatistics();
    // The suggestions for the table on show (offered while it has no primary key).
    void showTableTips();
    void addPrimaryKeyTo(MyTable& table);
    // Edits the technical documentation of the selected node.
    void miTechDoc();
    // Moves the focus to the search box, or searches when it holds a text.
    void miSearch();
    bool searchTree(const QString& text);
    void miPageUp();
    void miPageDown();
    void miTableCopyAsMarkdown();
    void miProjectCopyAsMarkdown();
    void miOpenInBrowser();
    // Selects the project's node and shows its page (the Properties command).
    void selectProjectNode();
    // Marks the selected node yellow, or takes a yellow mark away; the mark is not stored.
    void toggleHighlight();
    void miViewFiles();
    // The close of the project: asks to generate and to save first; true when the project was
    // dropped, false when the close was refused (unloadCanceled is then set). `quitting`: the
    // program quits (the save question says "before exit"); false: only the project is closed,
    // to open another one, say.
    // `changesSent`: the project's pending schema changes were sent to its application by a run
    // since it was saved, so closing it asks nothing about them.
    bool queryClose(bool quitting = true, bool changesSent = false);

signals:
    // A committed change of the model (the saved flag is cleared).
    void projectModified();
    // The selected node changed: the main window enables its commands again.
    void selectionChanged();
    // Requests to the main window.
    void generateRequested();
    void saveRequested();
    void uploadRequested();
    void previewRequested();
    void themesRequested();
    void uploadKeyRequested();
    void timeZoneRequested();
    void tableGroupsRequested();
    void tableLayoutRequested();
    void tableIconRequested();
    void parentChildrenRequested();
    // A table was made from a CSV file's header (the checklist window may remind of the rest).
    void csvImported(const QString& tableName);
    // The project was closed (its name emptied).
    void projectClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Binding {
        QWidget* control;
        std::function<void()> fill;
        std::function<QVariant()> state;
        std::function<void()> write;
        QVariant filled;
        std::function<QString()> refuse = {};
    };

    // Page Up (-1) and Page Down (1): the field before or after, across the tables' ends.
    void pageStep(int direction);
    // A node's name is being edited in the tree.
    bool labelEditing() const;
    void buildDatabasePage(QWidget* page);
    void buildTablePage(QWidget* page);
    // Keeps the selected node selected, or selects the node of the identity `select`.
    void rebuildTree(std::uint64_t select = 0);
    void refreshFieldNode(QTreeWidgetItem* node, const MyField& field);
    void fillDatabasePage();
    void fillTablePage(MyTable& table);
    // Writes what changed; false when a value was refused (the user was told, nothing written).
    bool commitBindings(std::vector<Binding>& bindings, bool& changed);
    void fillBindings(std::vector<Binding>& bindings);
    void updateDatePreview();
    void updateCountLabel();
    // The tree, pages and help show only while a project is open.
    void showOpenState();
    void showDocumentation(QTextBrowser* browser, const std::string& text);
    void editDocumentationOf(std::string& member, const std::string& subject, QTextBrowser* browser);
    void move(MoveKind kind);
    void afterStructureChange(std::uint64_t select);
    void afterStructureChange(const MyTable* table) { afterStructureChange(table ? table->id.value() : 0); }
    void afterStructureChange(const MyField* field) { afterStructureChange(field ? field->id.value() : 0); }
    // `defaultButton` is the answer Enter gives (by default Yes where Yes is offered).
    QMessageBox::StandardButton question(const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    QMessageBox::StandardButton questionDefault_ = QMessageBox::NoButton;  // of the question being asked
    void reportRename(const RenameOutcome& outcome, const std::string& oldName);
    // Opens the name of the node of `id` for editing again, holding `typed`.
    void editNameAgain(std::uint64_t id, const QString& typed);
    // The pages are built from their rows (PageRows.h): each row's control, what its use does and
    // the binding of the property it edits.
    QGroupBox* buildSection(QWidget* page, const PageSection& section, std::vector<Binding>& bindings);
    QWidget* makeControl(QWidget* page, const PageRow& row);
    void connectRow(QWidget* control, const PageRow& row, std::vector<Binding>& bindings);

    QTreeWidget* tree_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QLineEdit* search_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* dbPage_ = nullptr;
    QWidget* tablePage_ = nullptr;
    FieldPage* fieldPage_ = nullptr;
    HelpPane* helpPane_ = nullptr;
    std::vector<Binding> dbBindings_;
    std::vector<Binding> tableBindings_;
    MyTable* shownTable_ = nullptr;  // the table whose page is on show
    MyField* shownField_ = nullptr;
    int shownLevel_ = 0;
    bool filling_ = false;
    bool rebuilding_ = false;
    bool refusing_ = false;  // a refusal is being shown: the focus it moves commits nothing
    bool searchRestart_ = false;
    bool helpFitted_ = false;
    DateSettings dates_;

    // Controls the fills and rules reach.
    QLabel* dbName_ = nullptr;
    QLineEdit* datePreview_ = nullptr;
    QLabel* timeZone_ = nullptr;
    QTextBrowser* appDoc_ = nullptr;
    QLabel* tableName_ = nullptr;
    QLabel* tableIcon_ = nullptr;
    QComboBox* sortField_ = nullptr;
    QCheckBox* sortDesc_ = nullptr;
    QCheckBox* separateDV_ = nullptr;
    QLineEdit* redirect_ = nullptr;
    QComboBox* focusField_ = nullptr;
    QComboBox* recordOwner_ = nullptr;
    QPushButton* tableGroup_ = nullptr;
    QPushButton* parentChildren_ = nullptr;
    QToolButton* tableTips_ = nullptr;
    QTextBrowser* tableDoc_ = nullptr;
};

}  // namespace dravona
