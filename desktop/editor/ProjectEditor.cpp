/*
 * Shows the open project as a tree of project, tables and fields, beside the page of the selected
 * node and a help pane. nodeClick is where a selection takes effect: it finds the node's object in
 * the model by id, sets shownLevel_, shownTable_ and shownField_, and fills the page.
 * commitOpenPage goes the other way and writes the page's edits into the model, so commands call
 * it before they change the selection or the project. Commands that add, remove or reorder tables
 * and fields end in afterStructureChange, which rebuilds the tree and selects an object by its id.
 * The flags filling_, rebuilding_ and refusing_ keep signals raised by the code itself from being
 * taken for the user's actions.
 */
#include "desktop/editor/ProjectEditor.h"
#include "desktop/editor/ClickToRename.h"
#include "desktop/DesktopProject.h"

#include "desktop/Ask.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QSet>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <stdexcept>

#include "base/Codecs.h"
#include "base/TextEscaping.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/InformationWindows.h"
#include "desktop/dialogs/TableIconDialog.h"
#include "desktop/dialogs/TechnicalDocumentationDialog.h"
#include "desktop/editor/FieldPage.h"
#include "desktop/editor/HelpPane.h"
#include "generation/RunState.h"
#include "model/Generals.h"
#include "model/TVTemplates.h"
#include "project/Clipboard.h"
#include "project/AppPreview.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/Settings.h"

namespace dravona {

namespace {

// A page of the project or of a table fits a narrow pane: a box goes under its caption where the
// two do not fit beside each other, and a list is as wide as a few words, not as its longest
// choice (the open list still shows each choice whole).
void fitNarrowPane(QWidget* page) {
    for (QFormLayout* form : page->findChildren<QFormLayout*>()) form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    for (QComboBox* list : page->findChildren<QComboBox*>()) {
        // With this policy the size hint comes from the minimum length of 14 characters and the
        // icon, not from the list's items, so a long field or table name added later cannot widen
        // the page.
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(14);
    }
}

// These two convert between the model's UTF-8 strings and Qt's. Inside s() the parameter q hides
// the function q().
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }

// Image numbers count from 1: 2 answers made[1], the folder picture. A number outside 1 to 12,
// such as the 0 of a node without an image, gives an empty icon instead of reading past the array.
QIcon treeIcon(int image) {
    static const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_DriveHDIcon,         QStyle::SP_DirIcon,           QStyle::SP_FileIcon,
        QStyle::SP_DialogApplyButton,   QStyle::SP_ArrowRight,        QStyle::SP_FileDialogContentsView,
        QStyle::SP_MediaPlay,           QStyle::SP_DirHomeIcon,       QStyle::SP_DialogYesButton,
        QStyle::SP_ArrowUp,             QStyle::SP_ComputerIcon,      QStyle::SP_FileDialogDetailedView};
    if (image < 1 || image > 12) return {};
    // Made once for the style in use and shared by every node: a style's icon made anew reads its
    // pictures from their files again, which took seconds for the tree of a large project.
    static const QStyle* madeFor = nullptr;
    static QIcon made[std::size(pictures)];
    // The icons belong to one style, so a change of the application's style makes all twelve again
    // at the next call.
    if (QApplication::style() != madeFor) {
        madeFor = QApplication::style();
        for (std::size_t i = 0; i < std::size(pictures); ++i) made[i] = madeFor->standardIcon(pictures[i]);
    }
    return made[image - 1];
}

// The pattern of the tree search: the typed text anywhere in a name; "?" any one character, "#"
// any digit, "[...]" one character of the list ("[!...]" one that is not). Throws on an open "[".
QRegularExpression searchPattern(const QString& typed) {
    // The text "ab?#" becomes "^.*ab.[0-9].*$", which finds "ab" followed by any one character and
    // a digit anywhere in a name. The pattern itself is case sensitive; searchTree lowers both the
    // typed text and the names before matching.
    QString rx = ".*";
    for (int i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c == '?') rx += '.';
        else if (c == '#') rx += "[0-9]";
        else if (c == '*') rx += ".*";
        else if (c == '[') {
            const int end = typed.indexOf(']', i + 1);
            // The exception reaches searchTree, which reports it and leaves the selection alone.
            if (end < 0) throw std::invalid_argument("Invalid pattern string");
            QString list = typed.mid(i + 1, end - i - 1);
            QString cls = "[";
            // Only a leading "!" negates the list. A "^" typed by the user is escaped below and so
            // stands for itself.
            if (list.startsWith('!')) cls += '^', list.remove(0, 1);
            // The hyphen stays unescaped so that ranges work: "[a-f]" is one letter from a to f.
            // Each other character of the list is escaped.
            for (QChar l : list) cls += (l == '-' ? QString("-") : QRegularExpression::escape(QString(l)));
            rx += cls + "]";
            // Moves to the closing bracket; the loop's own step then passes it, so the list is not
            // read a second time as plain text.
            i = end;
        } else rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression("^" + rx + ".*$", QRegularExpression::DotMatchesEverythingOption);
}

// Sets `fillingPage` for a node click and always gives the tree back, whatever fails.
struct FillGuard {
    // A reference to the owner's flag, which must outlive the guard.
    bool& filling;
    QWidget* tree;
    // The value found on entry is put back on exit, so a fill nested in another does not clear the
    // flag while the outer one is still running.
    bool previous;
    FillGuard(bool& f, QWidget* t) : filling(f), tree(t), previous(f) {
        filling = true;
        // A disabled tree takes no clicks or keys while the page is filled, but it cannot hold the
        // keyboard focus either. For that reason nodeClick sets the focus only after the guard has
        // gone.
        tree->setEnabled(false);
    }
    ~FillGuard() {
        filling = previous;
        tree->setEnabled(true);
    }
};

}  // namespace

ProjectEditor::ProjectEditor(DesktopProject& desktop, QWidget* parent) : QWidget(parent), desktop_(desktop) {
    setObjectName("ProjectEditor");
    guardValueControlsFromTheWheel();
    // Questions, the documentation editor, the file chooser and the opening of addresses are held
    // as callable members, so the commands below reach these windows through them and the
    // callables can be replaced.
    ask = [this](const QString& title, const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
        // The default button is the one question() was given; without one it is Yes where Yes is
        // offered, and otherwise none is named. A question whose Yes destroys data has to pass No
        // itself.
        const QMessageBox::StandardButton byDefault = questionDefault_ != QMessageBox::NoButton ? questionDefault_
                                                      : (buttons & QMessageBox::Yes)           ? QMessageBox::Yes
                                                                                               : QMessageBox::NoButton;
        return dravona::ask(this, icon, title.isEmpty() ? QString(programTitle) : title, text, buttons, byDefault);
    };
    editDocumentation = [this](const std::string& text, const std::string& subject) {
        return editTechnicalDocumentation(desktop_.settings, this, text, subject);
    };
    chooseCSVFile = [this] {
        return QFileDialog::getOpenFileName(this, "Import CSV file", {}, "CSV files (*.csv *.txt)");
    };
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName("ResizerBar");
    outer->addWidget(splitter_);

    auto* left = new QWidget(splitter_);
    left->setObjectName("leftColumn");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    countLabel_ = new QLabel(left);
    countLabel_->setObjectName("Label2");
    // A longer count wraps rather than widening the tree's column, within a height of two lines that
    // never changes: the tree below stays where it is whatever the selection (the whole count is
    // in the tooltip too).
    countLabel_->setWordWrap(true);
    countLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    countLabel_->setFixedHeight(2 * countLabel_->fontMetrics().lineSpacing() + countLabel_->contentsMargins().top() +
                                countLabel_->contentsMargins().bottom());
    leftLayout->addWidget(countLabel_);
    tree_ = new QTreeWidget(left);
    tree_->setObjectName("TreeView1");
    tree_->setProperty("helpTopic", QString("1"));
    tree_->setHeaderHidden(true);
    installClickToRename(tree_);
    leftLayout->addWidget(tree_, 1);
    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(left);
    search_->setObjectName("txtSearch");
    search_->setProperty("helpTopic", QString("searchSchema"));
    search_->setToolTip("Type part of the table/field name you're looking for then press <Enter>.");
    auto* searchButton = new QToolButton(left);
    searchButton->setObjectName("PicSearch");
    searchButton->setProperty("helpTopic", QString("searchSchema"));
    searchButton->setToolTip("Find table/field.");
    searchButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(searchButton);
    leftLayout->addLayout(searchRow);

    auto* area = new QScrollArea(splitter_);
    area->setObjectName("Picture1");
    // Lets the scroll area stretch the pages to its own width and scroll only when the shown
    // page's minimum does not fit.
    area->setWidgetResizable(true);
    pages_ = new QStackedWidget(area);
    pages_->setObjectName("pages");
    area->setWidget(pages_);
    dbPage_ = new QWidget(pages_);
    dbPage_->setObjectName("picDB");
    dbPage_->setProperty("helpTopic", QString("60"));
    tablePage_ = new QWidget(pages_);
    tablePage_->setObjectName("picTable");
    tablePage_->setProperty("helpTopic", QString("15"));
    fieldPage_ = new FieldPage(desktop_.settings, desktop_.open, pages_);
    pages_->addWidget(dbPage_);
    pages_->addWidget(tablePage_);
    pages_->addWidget(fieldPage_);
    buildDatabasePage(dbPage_);
    buildTablePage(tablePage_);
    // This looks through the children a page already has, so it must follow the building of both
    // pages; a list added afterwards would keep its own width rule.
    fitNarrowPane(dbPage_);
    fitNarrowPane(tablePage_);
    // The pane takes the size of the page it shows: the pages behind it count for nothing, so a
    // wide page shown once leaves no other page clipped or scrolled.
    auto sizeByShownPage = [this](int shown) {
        for (int i = 0; i < pages_->count(); ++i) {
            // A stacked widget takes the largest hint of its pages, and a page with the Ignored
            // policy counts as zero in it.
            const QSizePolicy::Policy p = i == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored;
            pages_->widget(i)->setSizePolicy(p, p);
        }
        pages_->updateGeometry();
    };
    connect(pages_, &QStackedWidget::currentChanged, this, sizeByShownPage);
    // The first page became current when it was added, before the connection above existed, so the
    // sizes are set once by hand.
    sizeByShownPage(pages_->currentIndex());
    // The help of the control that has the focus, beside the pages.
    helpPane_ = new HelpPane(desktop_.settings, this, splitter_);
    helpPane_->setObjectName("helpPane");
    helpPane_->setFieldPage(fieldPage_);
    helpPane_->projectNodeSelected = [this] { return selectedNodeLevel() == 1; };
    // Index 1 is the pages' pane, which takes the width gained or lost when the window is resized.
    // The tree at 0 and the help pane at 2 get a factor of 0 below and keep theirs.
    splitter_->setStretchFactor(1, 1);

    // The tree's width is kept in the program settings.
    int width = 250;
    try {
        // std::stoi throws on a setting that is not a number or is too large; the width then stays
        // 250.
        width = std::stoi(desktop_.settings.RegisteryGetSetting("TreeviewWidthPixels", "250"));
    } catch (const std::exception&) {
    }
    for (int i = 0; i < splitter_->count(); ++i) splitter_->setCollapsible(i, false);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(2, 0);
    // The three numbers are weights when they do not add up to the splitter's real width, so 900
    // simply gives the pages the largest share. A stored tree width below 50, say 20, is raised to
    // 50 so that the tree can still be seen.
    splitter_->setSizes({std::max(width, 50), 900, helpPane_->isOpen() ? helpPane_->openWidth() : helpPane_->closedWidth()});
    try {
        const int points = std::stoi(desktop_.settings.RegisteryGetSetting("TreeviewFontSize", "10"));
        // A size outside 6 to 72 points is ignored and the tree keeps the font it has.
        if (points >= 6 && points <= 72) {
            QFont font = tree_->font();
            font.setPointSize(points);
            tree_->setFont(font);
        }
    } catch (const std::exception&) {
    }
    // The signal comes from both bars, the one beside the help pane included. The tree's width is
    // what is stored in each case.
    connect(splitter_, &QSplitter::splitterMoved, this,
            [this](int, int) { desktop_.settings.saveSetting("TreeviewWidthPixels", std::to_string(splitter_->sizes().value(0))); });

    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        // Changes of the current node made by rebuildTree or nodeClick are not the user's choice
        // and must not start another commit and fill.
        if (rebuilding_ || filling_ || !now) return;
        if (!commitOpenPage()) {
            // A refused value keeps its page open, so the selection goes back to the node of that
            // page. Without the blocker this would call the same handler again and ask for the
            // same commit.
            QSignalBlocker block(tree_);
            tree_->setCurrentItem(before);
            return;
        }
        nodeClick(now);
    });
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // itemChanged reports any change of a node's data, its icon and colour as well as its
        // text. For those the text still equals the model's name, and renameSelected then calls
        // none of the rename functions.
        if (rebuilding_ || filling_ || item != tree_->currentItem()) return;
        renameSelected(item->text(0));
    });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        // A table folded over its selected field shows the table's page.
        QTreeWidgetItem* current = tree_->currentItem();
        // The test holds for a direct child only. The project node folded over a selected table
        // shows the project's page in the same way; folded over a selected field, two levels down,
        // it does not match.
        if (!rebuilding_ && current && current->parent() == item) {
            commitOpenPage();
            nodeClick(item);
        }
    });
    // The Delete key itself: the platform's Delete sequence also holds Ctrl+D on some desktops,
    // which would clash with the window's Move down so that neither fires.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), tree_, nullptr, nullptr, Qt::WidgetShortcut);
    del->setObjectName("treeDeleteKey");
    connect(del, &QShortcut::activated, this, &ProjectEditor::miDelete);
    // Copy and Paste of a table or field, as the toolbar's buttons, while the tree has the keys (a
    // name being edited in the tree keeps them for its text).
    auto* copyKey = new QShortcut(QKeySequence::Copy, tree_, nullptr, nullptr, Qt::WidgetShortcut);
    copyKey->setObjectName("treeCopyKey");
    connect(copyKey, &QShortcut::activated, this, &ProjectEditor::miCopy);
    auto* pasteKey = new QShortcut(QKeySequence::Paste, tree_, nullptr, nullptr, Qt::WidgetShortcut);
    pasteKey->setObjectName("treePasteKey");
    connect(pasteKey, &QShortcut::activated, this, &ProjectEditor::miPaste);
    // Page Up and Page Down work from the pages as well as from the tree, so a user can walk
    // through the fields while staying in one box; pageStep gives that box the focus back.
    auto* up = new QShortcut(QKeySequence(Qt::Key_PageUp), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(up, &QShortcut::activated, this, &ProjectEditor::miPageUp);
    auto* down = new QShortcut(QKeySequence(Qt::Key_PageDown), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(down, &QShortcut::activated, this, &ProjectEditor::miPageDown);
    connect(search_, &QLineEdit::returnPressed, this, &ProjectEditor::miSearch);
    connect(searchButton, &QToolButton::clicked, this, &ProjectEditor::miSearch);
    // Hides the tree and pages when the editor is made without an open project.
    showOpenState();
    connect(fieldPage_, &FieldPage::fieldNodeChanged, this, [this] {
        if (QTreeWidgetItem* node = nodeOf(shownField_)) refreshFieldNode(node, *shownField_);
    });
}

ProjectEditor::~ProjectEditor() = default;

void ProjectEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The first time the pages are laid out: the help pane takes the width they leave.
    if (!helpFitted_ && splitter_->isVisible() && splitter_->width() > 0) {
        helpFitted_ = true;
        helpPane_->fitBesidePages();
    }
}

// Handles a press on the table's icon, a double click on its name, and the loss of focus of a box
// of several lines. It only acts beside the normal handling and does not swallow the event.
bool ProjectEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tableIcon_ && event->type() == QEvent::MouseButtonPress && shownTable_) {
        // Commits first because the page is still showing values that the model may not have while
        // the dialog works on the same table.
        commitOpenPage();
        // Remembered so that projectModified goes out only when the dialog turned a saved project
        // into an unsaved one.
        const bool saved = desktop_.open.projectSaved;
        TableIconDialog dialog(desktop_.open, *shownTable_, [this](const std::string& path) {
            // A path that cannot be read as a picture, an empty one included, shows the style's
            // folder picture, as fillTablePage does.
            QPixmap icon(q(path));
            tableIcon_->setPixmap(icon.isNull() ? style()->standardIcon(QStyle::SP_DirIcon).pixmap(32, 32) : icon);
        }, this);
        dialog.exec();
        if (!desktop_.open.projectSaved && saved) emit projectModified();
        emit tableIconRequested();
    }
    if (watched == tableName_ && event->type() == QEvent::MouseButtonDblClick) showTableStatistics();
    // A box of several lines commits the whole page when it loses the focus. Opening a message box
    // also takes the focus away, which is how commitBindings can be entered again while it reports
    // a refusal.
    if (event->type() == QEvent::FocusOut && qobject_cast<QPlainTextEdit*>(watched)) commitOpenPage();
    return QWidget::eventFilter(watched, event);
}

// ---- tree ----

bool ProjectEditor::labelEditing() const {
    QWidget* focus = QApplication::focusWidget();
    // The editor for a name is a child of the tree's viewport, so this is true while a name is
    // being typed and false when the tree itself has the focus.
    return focus && tree_->viewport()->isAncestorOf(focus);
}

QTreeWidgetItem* ProjectEditor::nodeOf(std::uint64_t id) const {
    // Id 0 stands for no object. The search goes over nodes of all three kinds and returns the
    // first match, so ids must be unique across the project, its tables and its fields.
    if (!id) return nullptr;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, ObjectRole).value<qulonglong>() == id) return *it;
    return nullptr;
}

void ProjectEditor::refreshFieldNode(QTreeWidgetItem* node, const MyField& field) {
    // The error is caught for each field, so one whose look cannot be worked out keeps its plain
    // node and rebuildTree goes on with the rest.
    try {
        const FieldNodeLook look = fieldNodeLook(field);
        node->setData(0, ImageRole, look.image);
        node->setIcon(0, treeIcon(look.image));
        switch (look.colour) {
            case NodeColour::Grey: node->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text)); break;
            case NodeColour::Red: node->setForeground(0, QColor(230, 0, 0)); break;
            case NodeColour::Blue: node->setForeground(0, QColor(0, 0, 255)); break;
            case NodeColour::Normal: node->setForeground(0, palette().brush(QPalette::Text)); break;
        }
        // The number tells the colour whatever the palette is; the brushes for grey and normal
        // text change with it.
        node->setData(0, Qt::UserRole + 10, static_cast<int>(look.colour));
    } catch (const std::exception& e) {
        reportError(desktopMessages(), "generals.updateFieldNode", e);
    }
}

// Makes all nodes anew from the model and then shows the node `select`, or the one selected before
// when it is 0. The final nodeClick fills the page from the model, so edits still in the controls
// are lost unless the caller has run commitOpenPage.
void ProjectEditor::rebuildTree(std::uint64_t select) {
    std::uint64_t keep = select;
    if (!keep && tree_->currentItem()) keep = tree_->currentItem()->data(0, ObjectRole).value<qulonglong>();
    QSet<QString> expanded;
    bool rootExpanded = true;
    if (QTreeWidgetItem* root = tree_->topLevelItem(0)) {
        rootExpanded = root->isExpanded();
        // Open tables are remembered by name, because their nodes are about to be deleted. A table
        // renamed between two rebuilds is remembered under the text its node has at this point.
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->isExpanded()) expanded.insert(root->child(i)->text(0));
    }
    {
        rebuilding_ = true;
        QSignalBlocker block(tree_);
        tree_->clear();
        // The shown objects may already have been deleted by the caller. Clearing the pointers
        // here keeps a commit from writing through them before nodeClick sets them again.
        shownTable_ = nullptr;
        shownField_ = nullptr;
        shownLevel_ = 0;
        if (desktop_.open.db && !desktop_.open.db->DBName.empty()) {
            const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
            auto* root = new QTreeWidgetItem(tree_, QStringList(q(desktop_.open.db->DBName)));
            root->setFlags(flags);
            root->setData(0, LevelRole, 1);
            root->setData(0, ImageRole, 1);
            root->setData(0, ObjectRole, QVariant::fromValue(qulonglong(desktop_.open.db->id.value())));
            root->setIcon(0, treeIcon(1));
            QSet<QString> seen;
            for (MyTable& t : desktop_.open.db->Tables) {
                // A second table with the same name gets no node, so nodeOf cannot find it or its
                // fields, and selecting it by id falls back to the project node below.
                if (seen.contains(q(t.name))) continue;  // one node per table name
                seen.insert(q(t.name));
                auto* tn = new QTreeWidgetItem(root, QStringList(q(t.name)));
                tn->setFlags(flags);
                tn->setData(0, LevelRole, 2);
                tn->setData(0, ImageRole, 2);
                tn->setData(0, ObjectRole, QVariant::fromValue(qulonglong(t.id.value())));
                tn->setIcon(0, treeIcon(2));
                for (MyField& f : t.Fields) {
                    auto* fn = new QTreeWidgetItem(tn, QStringList(q(f.name)));
                    fn->setFlags(flags);
                    fn->setData(0, LevelRole, 3);
                    fn->setData(0, ObjectRole, QVariant::fromValue(qulonglong(f.id.value())));
                    // Sets the image, icon and colour, which for a field depend on its properties;
                    // the project and table nodes have fixed images.
                    refreshFieldNode(fn, f);
                }
                tn->setExpanded(expanded.contains(q(t.name)));
            }
            root->setExpanded(rootExpanded);
        }
        rebuilding_ = false;
    }
    showOpenState();
    QTreeWidgetItem* target = nodeOf(keep);
    // The object to select may be gone, for instance the selected table after a deletion; the
    // project node takes its place.
    if (!target) target = tree_->topLevelItem(0);
    if (target) nodeClick(target);
    else {
        // With no project open nodeClick is not reached, so this branch empties the count and
        // tells the listeners about the selection itself.
        countLabel_->clear();
        emit selectionChanged();
    }
}

// Used for a project newly put on show. Emptying the tree before the rebuild matters: rebuildTree
// would otherwise read the previous project's nodes and open tables here that only share a name
// with tables opened there.
void ProjectEditor::showProject() {
    shownTable_ = nullptr;
    shownField_ = nullptr;
    shownLevel_ = 0;
    {
        QSignalBlocker block(tree_);
        tree_->clear();
    }
    rebuildTree(desktop_.open.db ? desktop_.open.db->id.value() : 0);
    if (QTreeWidgetItem* root = tree_->topLevelItem(0)) root->setExpanded(true);
}

// Selects a node, fills its page and gives the tree the focus. It does not commit the page being
// left: callers do that first, and must stop if the commit is refused, since the fill overwrites
// the controls.
void ProjectEditor::nodeClick(QTreeWidgetItem* node) {
    if (!node || !desktop_.open.db) return;
    {
        FillGuard guard(filling_, tree_);
        try {
            {
                // Keeps setCurrentItem from starting the handler of currentItemChanged, which
                // would come back here.
                QSignalBlocker block(tree_);
                tree_->setCurrentItem(node);
            }
            // Opens each ancestor, so a field reached by search or by Page Down in a folded table
            // can be seen.
            for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
            const int level = node->data(0, LevelRole).toInt();
            // Nodes hold ids, not pointers, so the object is looked up in the model each time and
            // a node never leads to a freed table or field.
            const std::uint64_t object = node->data(0, ObjectRole).value<qulonglong>();
            if (level == 1) {
                shownLevel_ = 1;
                shownTable_ = nullptr;
                shownField_ = nullptr;
                pages_->setCurrentWidget(dbPage_);
                fillDatabasePage();
            } else if (level == 2) {
                pages_->setCurrentWidget(tablePage_);
                // Stays off unless fillTablePage finds a lookup field that points to this table,
                // so a fill that fails halfway leaves the button disabled.
                parentChildren_->setEnabled(false);
                for (MyTable& t : desktop_.open.db->Tables)
                    if (t.id.value() == object) {
                        shownLevel_ = 2;
                        shownTable_ = &t;
                        shownField_ = nullptr;
                        fillTablePage(t);
                    }
            } else if (level == 3) {
                pages_->setCurrentWidget(fieldPage_);
                for (MyTable& t : desktop_.open.db->Tables)
                    for (MyField& f : t.Fields)
                        if (f.id.value() == object) {
                            shownLevel_ = 3;
                            shownTable_ = &t;
                            shownField_ = &f;
                            fieldPage_->fill(t, f);
                        }
            }
            updateCountLabel();
        } catch (const std::exception& e) {
            reportError(desktopMessages(), "frmDB.TreeView1_NodeClick", e);
        }
    }
    // Starts each page at its top left corner instead of at the place to which the page before was
    // scrolled.
    if (auto* area = findChild<QScrollArea*>("Picture1")) {
        area->verticalScrollBar()->setValue(0);
        area->horizontalScrollBar()->setValue(0);
    }
    // Has to stay outside the block above, where the guard still has the tree disabled. Callers
    // that want the focus elsewhere, such as searchTree and pageStep, set it again after this
    // call.
    tree_->setFocus();
    helpPane_->refresh();  // the tree's topic follows the kind of node selected
    emit selectionChanged();
}

void ProjectEditor::refreshPage() {
    // Fills the page again from the model; what was typed and not committed is replaced.
    if (QTreeWidgetItem* node = tree_->currentItem()) nodeClick(node);
}

void ProjectEditor::updateCountLabel() {
    const long tables = desktop_.open.db ? desktop_.open.db->Tables.Count() : 0;
    QString text = QString::number(tables) + (tables == 1 ? " table in database." : " tables in database.");
    // Level 3 counts too, as a field's table is also set: with one table of three fields and a
    // field selected, the text reads "1 table in database. 3 fields in selected table."
    if (shownLevel_ >= 2 && shownTable_) {
        const long fields = shownTable_->Fields.Count();
        text += " " + QString::number(fields) + (fields == 1 ? " field in selected table." : " fields in selected table.");
    }
    countLabel_->setText(text);
    countLabel_->setToolTip(text);
}

// Asks the tree rather than shownLevel_. The two differ for a moment after a click, when the node
// is already current but its page is not yet filled. 0 means that no node is selected.
int ProjectEditor::selectedNodeLevel() const {
    QTreeWidgetItem* node = tree_->currentItem();
    return node ? node->data(0, LevelRole).toInt() : 0;
}

// Also answers while a field is shown, with the table that holds it, so commands on a table work
// from its fields.
MyTable* ProjectEditor::currentTable() const { return shownLevel_ >= 2 ? shownTable_ : nullptr; }

MyField* ProjectEditor::currentField() const { return shownLevel_ == 3 ? shownField_ : nullptr; }

bool ProjectEditor::canMoveUp() const {
    if (!desktop_.open.db) return false;
    if (shownLevel_ == 2 && shownTable_) return canMoveTable(*desktop_.open.db, *shownTable_, MoveKind::Up);
    if (shownLevel_ == 3 && shownField_) return canMoveField(*shownTable_, *shownField_, MoveKind::Up);
    return false;
}

bool ProjectEditor::canMoveDown() const {
    if (!desktop_.open.db) return false;
    if (shownLevel_ == 2 && shownTable_) return canMoveTable(*desktop_.open.db, *shownTable_, MoveKind::Down);
    if (shownLevel_ == 3 && shownField_) return canMoveField(*shownTable_, *shownField_, MoveKind::Down);
    return false;
}

bool ProjectEditor::canPaste() const {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty()) return false;
    const std::string text = getClipboardText();
    // A field needs a table to go into, while a table can be pasted with the project node
    // selected. The clipboard text is read and parsed at each call.
    if (fieldFromClipboardText(text)) return currentTable() != nullptr;
    return tableFromClipboardText(text, desktopMessages()) != nullptr;
}

// ---- fills and commits ----

void ProjectEditor::fillBindings(std::vector<Binding>& bindings) {
    for (Binding& b : bindings) {
        QSignalBlocker block(b.control);
        b.fill();
        // The comparison value is read back from the control, not taken from the model. A stored
        // value that the control can only show in another form is thus not mistaken for an edit at
        // the next commit.
        b.filled = b.state();
    }
}

// Works in two rounds: first every changed value is checked, then all are written, so a refusal
// leaves the model as it was. `changed` is only ever set to true; the caller starts it at false.
bool ProjectEditor::commitBindings(std::vector<Binding>& bindings, bool& changed) {
    // A refused value stops the commit before anything is written.
    for (Binding& b : bindings) {
        // Values the user has not touched are not checked, so one that was already unacceptable in
        // the stored project does not lock the user into the page.
        if (!b.refuse || b.state() == b.filled) continue;
        const QString reason = b.refuse();
        if (reason.isEmpty()) continue;
        // The message below takes the focus from the page, and eventFilter may answer that with
        // another commit. The inner commit is refused silently here, or the same message would
        // open on top of itself.
        if (refusing_) return false;
        refusing_ = true;
        question({}, reason, QMessageBox::Ok, QMessageBox::Warning);
        b.control->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(b.control)) line->selectAll();
        refusing_ = false;
        return false;
    }
    for (Binding& b : bindings) {
        const QVariant now = b.state();
        // Only controls whose state differs from what was filled are written; the others leave the
        // model's own value alone, even where the control showed it in another form.
        if (now == b.filled) continue;
        b.write();
        b.filled = now;
        changed = true;
        // A checked value shows as it was taken ("12.9" as 12).
        if (b.refuse) {
            QSignalBlocker block(b.control);
            // The fill reads the value back from the model, and `filled` must follow it, or the
            // next commit would see the difference in form as a new edit.
            b.fill();
            b.filled = b.state();
        }
    }
    return true;
}

// Returns false only when a value was refused; the caller must then stop, because the page still
// holds the value to be mended. With nothing to commit it returns true.
bool ProjectEditor::commitOpenPage() {
    // While a page is being filled its controls hold a mixture of old and new values, which must
    // not be written to the model.
    if (filling_ || !desktop_.open.db || desktop_.open.db->DBName.empty()) return true;
    // projectModified is sent only when this commit turns a saved project into an unsaved one;
    // further edits to an unsaved project are silent.
    const bool wasSaved = desktop_.open.projectSaved;
    bool changed = false;
    if (shownLevel_ == 1) {
        if (!commitBindings(dbBindings_, changed)) return false;
    } else if (shownLevel_ == 2 && shownTable_) {
        if (!commitBindings(tableBindings_, changed)) return false;
        if (changed) tableName_->setText(q("Table: " + shownTable_->name));
    } else if (shownLevel_ == 3 && shownField_) {
        // `changed` is not used for a field. The signal below depends on whether projectSaved went
        // from true to false during the field page's own commit.
        if (!fieldPage_->commit()) return false;
        if (QTreeWidgetItem* node = nodeOf(shownField_)) refreshFieldNode(node, *shownField_);
    }
    if (changed) desktop_.open.projectSaved = false;
    if (wasSaved && !desktop_.open.projectSaved) emit projectModified();
    return true;
}

void ProjectEditor::updateAppPreviewCommands() {
    const bool open = desktop_.open.db && !desktop_.open.db->DBName.empty();
    std::error_code ec;
    // The error code form of is_directory does not throw: a folder that is missing or cannot be
    // read simply counts as none, and the commands that need it are hidden.
    const bool folder = open && !desktop_.open.db->OutputFolder.empty() && std::filesystem::is_directory(desktop_.open.db->OutputFolder, ec);
    const std::pair<const char*, bool> shown[] = {
        {"PicDB_toolbarGeneral_viewAppFiles", folder},
        {"PicDB_toolbarGeneral_upload", folder},
        {"PicDB_toolbarGeneral_previewApp", open && isOutputUnderDocRoot(desktop_.settings, desktop_.open.db->OutputFolder)},
    };
    for (const auto& [name, visible] : shown)
        if (auto* b = dbPage_->findChild<QPushButton*>(name)) b->setHidden(!visible);
}

// A project with an empty DBName counts as closed here, which is the state queryClose leaves
// behind. The tree and pages are hidden then.
void ProjectEditor::showOpenState() {
    const bool open = desktop_.open.db && !desktop_.open.db->DBName.empty();
    splitter_->setVisible(open);
    if (open && !helpFitted_ && isVisible()) {
        // The splitter has just been made visible and has no valid width yet. Activating the
        // layout at once gives it one, so that the help pane is fitted to real numbers.
        layout()->activate();
        if (splitter_->width() > 0) {
            helpFitted_ = true;
            helpPane_->fitBesidePages();
        }
    }
}

void ProjectEditor::fillDatabasePage() {
    dbName_->setText(q("App title: " + toProperCaption(desktop_.open.db->DBName)));
    dbName_->setToolTip(dbName_->text());
    timeZone_->setText(q(desktop_.open.db->TimeZone));
    // Must come before updateDatePreview, which reads the date order, separator and hour format
    // from the controls and not from the model.
    fillBindings(dbBindings_);
    updateAppPreviewCommands();
    updateDatePreview();
    showDocumentation(appDoc_, desktop_.open.db->technicalDocumentationApp);
}

void ProjectEditor::updateDatePreview() {
    if (!desktop_.open.db) return;
    // The preview follows the page's lists (before or after their commit, the same).
    auto* order = dbPage_->findChild<QComboBox*>("PicDB_comboDateFormat");
    auto* sep = dbPage_->findChild<QComboBox*>("PicDB_comboDateSeparator");
    auto* time24 = dbPage_->findChild<QCheckBox*>("PicDB_chkTimeFormat24");
    // List positions start at 0 and dateSettings is given numbers from 1: the first order, the
    // second separator and an unticked box become dateSettings(1, 2, 12).
    dates_ = dateSettings(order->currentIndex() + 1, sep->currentIndex() + 1, time24->isChecked() ? 24 : 12);
    datePreview_->setText(q(dates_.preview));
}

void ProjectEditor::fillTablePage(MyTable& t) {
    tableName_->setText(q("Table: " + t.name));
    tableName_->setToolTip(q("Double-click to view statistics for the '" + t.name + "' table."));

    // The icon: a bare file name of the installation's icon folder, else the default picture.
    QPixmap icon;
    // An empty file name means there is no icon to load; a file that fails to load leaves the
    // pixmap null as well, and both end in the default picture.
    if (const std::string file = tableIconFile(t.tableIcon); !file.empty()) icon.load(q(file));
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_DirIcon).pixmap(32, 32);
    tableIcon_->setPixmap(icon);

    {
        QSignalBlocker block(sortField_);
        sortField_->clear();
        // With "None" at position 0, the first field has position 1, so a table of three fields
        // accepts stored values from 0 to 3.
        sortField_->addItem("None");
        for (const MyField& f : t.Fields)
            sortField_->addItem(q(allValuesEmpty(f.Caption) ? f.name + " [" + f.Caption + "]" : f.name));
        // A stored position beyond the fields shows as "None"; the model keeps it until a commit.
        sortField_->setCurrentIndex(t.defaultSortField >= 0 && t.defaultSortField <= t.Fields.Count() ? t.defaultSortField : 0);
    }
    {
        QSignalBlocker block(focusField_);
        focusField_->clear();
        focusField_->addItem("First editable field");
        focusField_->addItem("Don't focus any field");
        std::string first;
        // The stored text "0" means that no field gets the focus, which is position 1. The value
        // -1 marks a field not found yet and ends as position 0, so the name of a field since
        // deleted or made read-only shows as the first editable field.
        int selected = t.autofocusField == "0" ? 1 : -1;
        for (const MyField& f : t.Fields) {
            const bool autoFill = !f.ParentTable.empty() && f.AutoFill;
            // Fields the user cannot type into are left out. With an auto-increment id, then name
            // and age, the list holds the two fixed choices, name at 2 and age at 3.
            if (f.pHideInDetailView || f.pReadOnly || f.pAutoIncrement || autoFill) continue;
            if (first.empty()) first = f.name;
            focusField_->addItem(q(f.name));
            if (f.name == t.autofocusField) selected = focusField_->count() - 1;
        }
        // The first choice names the field it stands for, which is known only after the loop.
        focusField_->setItemText(0, q("First editable field" + (first.empty() ? std::string(" (none)") : " (" + first + ")")));
        focusField_->setCurrentIndex(selected < 0 ? 0 : selected);
    }
    {
        QSignalBlocker block(recordOwner_);
        recordOwner_->clear();
        recordOwner_->addItem("Current user (default)");
        int selected = 0;
        for (const MyField& f : t.Fields) {
            // Only lookup fields can be chosen as the owner. A stored name that is no longer among
            // them shows the default, position 0.
            if (f.ParentTable.empty()) continue;
            if (f.AutoFill && mainLookupFieldOf(f)) continue;  // the companion of another lookup
            recordOwner_->addItem(q(f.name));
            if (f.name == t.recordOwner) selected = recordOwner_->count() - 1;
        }
        recordOwner_->setCurrentIndex(selected);
    }
    // The lists of fields are complete by now, so a binding that reads one of them records its
    // final position. Run earlier, it would record an emptied list and see the refilling as an
    // edit.
    fillBindings(tableBindings_);
    // The tips are offered only while the table has no primary key.
    tableTips_->setVisible(!t.getPK());
    // The page's rules for the values shown.
    sortDesc_->setEnabled(sortField_->currentIndex() > 0);
    // A lookup counts when it names this table as its parent and has a parent id field. The
    // table's own fields are searched too, so a table that looks up into itself qualifies.
    bool looked = false;
    for (const MyTable& other : desktop_.open.db->Tables)
        for (const MyField& f : other.Fields)
            if (f.ParentTable == t.name && !f.ParentIDField.empty()) looked = true;
    parentChildren_->setEnabled(looked);
    const std::vector<std::string> groups = desktop_.open.db->table_group_names();
    // A group number outside the list falls back to the first group: with two groups, a stored 5
    // shows group 0.
    const int g = t.groupID >= 0 && t.groupID < static_cast<int>(groups.size()) ? t.groupID : 0;
    QString group = groups.empty() ? QString("None") : q(encodeListItem(groups[g], true));
    // A single "&" in a button's text marks the next letter as its shortcut key and is not drawn;
    // doubled it shows as one, so "R&D" is passed as "R&&D".
    tableGroup_->setText(group.replace("&", "&&"));
    if (auto* layoutButton = tablePage_->findChild<QPushButton*>("cmdTVLayout"))
        layoutButton->setText(q(GetTemplateByID(t.TVTemplateID).Description).replace("&", "&&"));
    showDocumentation(tableDoc_, t.technicalDocumentation);
}

// ---- statistics ----

void ProjectEditor::showTableTips() {
    MyTable* table = currentTable();
    if (!table || !commitOpenPage()) return;
    // The callback keeps the table pointer while the window is open; the tag "pk" of a clicked tip
    // adds a primary key to that table.
    TableTipsWindow tips(table, [this, table](const std::string& tag) {
        if (tag == "pk") addPrimaryKeyTo(*table);
    }, this);
    tips.exec();
}

void ProjectEditor::addPrimaryKeyTo(MyTable& table) {
    if (!desktop_.open.db || table.getPK()) return;
    // A new field at the top of the table, made the key as a click on its page's box would.
    MyField* f = newField(*desktop_.open.db, table, desktop_.settings);
    // The field is moved before the tree is rebuilt, so one rebuild shows it in its final place.
    moveField(table, *f, MoveKind::ToTop);
    afterStructureChange(f);
    // The tick below goes to whatever field the page shows. If the rebuild could not select the
    // new field, as when its table has no node, another field would be made the key.
    if (shownField_ != f) return;
    fieldPage_->PicField_chkPrimaryKey->setChecked(true);
    fieldPage_->commit();
    if (QTreeWidgetItem* node = nodeOf(f)) tree_->editItem(node);
}

void ProjectEditor::showTableStatistics() {
    // The namespace is spelled out because the bare name would find this method itself.
    if (MyTable* t = currentTable()) dravona::showTableStatistics(this, *t);
}

void ProjectEditor::showFieldStatistics() {
    if (MyField* f = currentField()) showFieldInformation(this, *shownTable_, *f);
}

// ---- documentation ----

void ProjectEditor::showDocumentation(QTextBrowser* browser, const std::string& text) {
    // Qt's rich text shows markup but has no script engine: a script in the text never runs.
    browser->setHtml(q(text));
}

// `member` refers to a text inside the model and is written directly. A text that comes back
// unchanged neither marks the project as modified nor reloads the preview.
void ProjectEditor::editDocumentationOf(std::string& member, const std::string& subject, QTextBrowser* browser) {
    const std::string before = member;
    const std::string after = editDocumentation(before, subject);
    member = after;
    if (after == before) return;
    desktop_.open.projectSaved = false;
    emit projectModified();
    if (browser) showDocumentation(browser, after);
}

void ProjectEditor::miTechDoc() {
    if (!desktop_.open.db || !commitOpenPage()) return;
    if (shownLevel_ == 1) editDocumentationOf(desktop_.open.db->technicalDocumentationApp, "the application", appDoc_);
    else if (shownLevel_ == 2 && shownTable_)
        editDocumentationOf(shownTable_->technicalDocumentation, "table " + shownTable_->name, tableDoc_);
    else if (shownLevel_ == 3 && shownField_) {
        editDocumentationOf(shownField_->technicalDocumentation,
                            "field " + shownTable_->name + "." + shownField_->name, nullptr);
        // The field has no browser to pass above, so its page is filled again to show the new
        // text.
        nodeClick(nodeOf(shownField_));
    }
}

// ---- commands ----

QMessageBox::StandardButton ProjectEditor::question(const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                                    QMessageBox::StandardButton defaultButton) {
    // The default button reaches the `ask` callable through questionDefault_. The earlier value is
    // put back afterwards, so a question opened while another is waiting does not change the outer
    // one's default.
    const QMessageBox::StandardButton outer = questionDefault_;
    questionDefault_ = defaultButton;
    const QMessageBox::StandardButton answer = ask(title, text, buttons, icon);
    questionDefault_ = outer;
    return answer;
}

// Call this after the model has changed, with the id of an object that still exists. The project
// is marked unsaved before the rebuild, so listeners to selectionChanged already see it so. Unlike
// commitOpenPage, it sends projectModified each time.
void ProjectEditor::afterStructureChange(std::uint64_t select) {
    desktop_.open.projectSaved = false;
    rebuildTree(select);
    emit projectModified();
}

void ProjectEditor::miTablesNew() {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty() || !commitOpenPage()) return;
    MyTable* t = newTable(*desktop_.open.db, desktop_.settings);
    desktop_.generation.tableListChanged = true;
    afterStructureChange(t);
    // Opens the new table's name for typing at once; this needs the node made by the rebuild just
    // before.
    if (QTreeWidgetItem* node = nodeOf(t)) tree_->editItem(node);
}

void ProjectEditor::miFieldsNew() {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty() || !commitOpenPage()) return;
    if (desktop_.open.db->Tables.Count() == 0) {
        question({}, "You can't create fields before creating a table first", QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // With a field selected this is the field's table, so new fields can be added one after
    // another without going back to the table.
    MyTable* t = currentTable();
    if (!t) {
        question({}, "Please select a table before creating a new field.", QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    MyField* f = newField(*desktop_.open.db, *t, desktop_.settings);
    afterStructureChange(f);
    if (QTreeWidgetItem* node = nodeOf(f)) tree_->editItem(node);
}

void ProjectEditor::miDelete() {
    // The project node, level 1, cannot be deleted here.
    if (!desktop_.open.db || desktop_.open.db->DBName.empty() || shownLevel_ < 2 || !shownTable_) return;
    if (!commitOpenPage()) return;
    MyTable* table = shownTable_;
    if (shownLevel_ == 2) {
        // A table that other tables look up into is not deleted; the user is told which lookups
        // stand in the way.
        const std::vector<std::string> lookups = lookupsInto(*desktop_.open.db, *table);
        if (!lookups.empty()) {
            question({}, q(deleteTableRefusal(lookups)), QMessageBox::Ok, QMessageBox::Critical);
            return;
        }
        if (question({}, q("Are you sure you want to delete the table '" + table->name + "' and ALL its fields?\r\n\r\n" +
                           deleteTableConsequence()),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning) != QMessageBox::Yes)
            return;
        // Dropped before the table is freed, so nothing reached during the deletion can use it.
        // The name is copied next because the message after the deletion still needs it.
        shownTable_ = nullptr;
        const std::string name = table->name;
        const std::vector<std::string> mentions = deleteTable(*desktop_.open.db, *table);
        desktop_.generation.tableListChanged = true;
        afterStructureChange(desktop_.open.db->id.value());
        if (const std::string told = sqlMentionsMessage(name, mentions); !told.empty())
            question({}, q(told), QMessageBox::Ok, QMessageBox::Information);
        return;
    }
    MyField* field = shownField_;
    if (!field) return;
    const std::string what = table->name + "." + field->name;
    const std::string text =
        field->pPrimaryKey
            ? "The field '" + what + "' is a primary key. Deleting it would reset any lookup field whose parent table is '" +
                  table->name + "'. Are you sure you still want to delete this field?"
            : "Are you sure you want to delete the field '" + what + "'?";
    if (question({}, q(text), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning) != QMessageBox::Yes) return;
    bool drop = false;
    // Removing the column is offered only when LastGenDate holds more than one character. No is
    // the default button, since Yes loses the data stored in that field.
    if (desktop_.open.db->LastGenDate.size() > 1)
        drop = question({}, "Do you want to also remove the field from the database? (This would cause loss of data "
                            "stored in that field)",
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning, QMessageBox::No) == QMessageBox::Yes;
    // From here the editor behaves as if the field's table were selected: the field is about to be
    // freed, and the rebuild below selects that table.
    shownField_ = nullptr;
    shownLevel_ = 2;
    const std::string name = field->name;
    const DeletedField deleted = deleteField(*desktop_.open.db, *table, *field, drop);
    afterStructureChange(table);
    // what the field's going changed elsewhere: lookups that showed it, queries that name it
    if (const std::string told = deletedFieldMessage(table->name, name, deleted); !told.empty())
        question({}, q(told), QMessageBox::Ok, QMessageBox::Information);
}

void ProjectEditor::move(MoveKind kind) {
    // A move is ignored while a name is being typed in the tree, since the rebuild would delete
    // the node under its open editor.
    if (!desktop_.open.db || labelEditing() || !commitOpenPage()) return;
    bool moved = false;
    std::uint64_t object = 0;
    try {
        if (shownLevel_ == 2 && shownTable_) moved = moveTable(*desktop_.open.db, *shownTable_, kind), object = shownTable_->id.value();
        else if (shownLevel_ == 3 && shownField_) moved = moveField(*shownTable_, *shownField_, kind), object = shownField_->id.value();
    } catch (const std::exception& e) {
        reportError(desktopMessages(), "frmMain.miFieldsMove", e);
    }
    // A first item moved up, or a last one moved down, reports no move; the tree is then left
    // alone and a saved project stays saved.
    if (moved) afterStructureChange(object);
}

void ProjectEditor::miMoveUp() { move(MoveKind::Up); }
void ProjectEditor::miMoveDown() { move(MoveKind::Down); }
void ProjectEditor::miMoveToTop() { move(MoveKind::ToTop); }
void ProjectEditor::miMoveToBottom() { move(MoveKind::ToBottom); }

void ProjectEditor::miCopy() {
    // The commit comes first so that the copied text holds what the page shows. With the project
    // node selected nothing is copied.
    if (!desktop_.open.db || !commitOpenPage()) return;
    if (shownLevel_ == 3 && shownField_) setClipboardText(fieldClipboardText(*shownField_));
    else if (shownLevel_ == 2 && shownTable_) setClipboardText(tableClipboardText(*shownTable_));
}

void ProjectEditor::miPaste() {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty() || !commitOpenPage()) return;
    const std::string text = getClipboardText();
    try {
        // The text is tried as a field first and as a table second; text that is neither is
        // ignored without a message.
        if (std::unique_ptr<MyField> field = fieldFromClipboardText(text)) {
            MyTable* target = currentTable();
            if (!target) {
                question({}, "Before pasting a field, you must first select a table to paste it to.", QMessageBox::Ok,
                         QMessageBox::NoIcon);
                return;
            }
            std::vector<LookupMadePlain> madePlain;
            MyField* f = pasteField(*desktop_.open.db, *target, *field, desktop_.settings, &madePlain);
            std::vector<LookupMadePlain> unread;
            // The check covers the whole target table, so problems it had before the paste are
            // filtered out: only entries with the new field's name, as it stands in the table, are
            // told.
            for (const LookupMadePlain& m : calculatedQueriesNamingMissingTables(*desktop_.open.db, *target))
                if (m.field == f->name) unread.push_back(m);
            // The tree is rebuilt before the messages, so the pasted field is already on show
            // while the user reads them.
            afterStructureChange(f);
            if (!unread.empty())
                question({}, q(calculatedQueriesText("the field " + field->name, unread)), QMessageBox::Ok,
                         QMessageBox::Information);
            if (!madePlain.empty())
                question({}, q(lookupsMadePlainText("the field " + field->name, madePlain)), QMessageBox::Ok,
                         QMessageBox::Information);
        } else if (std::unique_ptr<MyTable> table = tableFromClipboardText(text, desktopMessages())) {
            std::vector<LookupMadePlain> madePlain;
            MyTable* t = pasteTable(*desktop_.open.db, *table, desktop_.settings, &madePlain);
            desktop_.generation.tableListChanged = true;
            const std::vector<LookupMadePlain> unread = calculatedQueriesNamingMissingTables(*desktop_.open.db, *t);
            afterStructureChange(t);
            if (!madePlain.empty())
                question({}, q(lookupsMadePlainText("the table " + table->name, madePlain)), QMessageBox::Ok,
                         QMessageBox::Information);
            if (!unread.empty())
                question({}, q(calculatedQueriesText("the table " + table->name, unread)), QMessageBox::Ok,
                         QMessageBox::Information);
        }
    } catch (const std::exception& e) {
        reportError(desktopMessages(), "frmMain.mTablesPaste_Click", e);
    }
}

void ProjectEditor::miImportCSV() {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty()) {
        showMessage(desktopMessages(), "In order to import a table from a CSV file, you must have an open project first. You could either "
                    "start a new project, or open a saved one.",
                    MessageIcon::Exclamation, "No open project!");
        return;
    }
    const QString path = chooseCSVFile();
    // An empty path means that the file dialog was cancelled.
    if (!path.isEmpty()) importCSVFile(path);
}

bool ProjectEditor::importCSVFile(const QString& path) {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty() || !commitOpenPage()) return false;
    // Only the header line is read from the file: it names the table's fields, and no rows are
    // imported. The project's character encoding decides how the line is understood.
    const std::optional<std::string> header = csvHeaderLine(s(path), desktop_.open.db->CharEncoding);
    if (!header) {
        showMessage(desktopMessages(), "Invalid CSV file format");
        return false;
    }
    std::size_t leftOut = 0;
    MyTable* t = importCSVHeader(*desktop_.open.db, s(QFileInfo(path).completeBaseName()), *header, desktop_.settings,
                                 &leftOut);
    desktop_.generation.tableListChanged = true;
    afterStructureChange(t);
    if (QTreeWidgetItem* node = nodeOf(t)) node->setExpanded(true);
    QApplication::beep();
    if (leftOut > 0)
        question({}, q("The header of the file has " + std::to_string(500 + leftOut) +
                       " columns. A table takes the first 500 only: the table " + t->name + " has no field for the last " +
                       std::to_string(leftOut) + "."),
                 QMessageBox::Ok, QMessageBox::Warning);
    showCsvChecklist(window(), t->name);
    emit csvImported(q(t->name));
    return true;
}

void ProjectEditor::miRename() {
    if (QTreeWidgetItem* node = tree_->currentItem()) tree_->editItem(node);
}

void ProjectEditor::reportRename(const RenameOutcome& outcome, const std::string& oldName) {
    // Two separate messages: the reason or warning of the rename itself, and then the queries that
    // mention the old name. Both the refused and the accepted case come through here.
    if (!outcome.message.empty())
        showMessage(desktopMessages(), outcome.message, MessageIcon::Exclamation, outcome.title);
    const std::string mentions = sqlMentionsMessage(oldName, outcome.sqlMentions);
    if (!mentions.empty()) showMessage(desktopMessages(), mentions, MessageIcon::Exclamation);
}

// Runs after the node's text has been edited and brings the model into line, or puts the node's
// text back. Which object is renamed follows from shownLevel_, not from the node.
bool ProjectEditor::renameSelected(const QString& typed) {
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node || !desktop_.open.db) return false;
    const std::string newName = s(typed);
    RenameOutcome outcome;
    std::string oldName;
    try {
        if (shownLevel_ == 1) {
            oldName = desktop_.open.db->DBName;
            if (newName != oldName) outcome = renameDatabase(*desktop_.open.db, newName);
        } else if (shownLevel_ == 2 && shownTable_) {
            oldName = shownTable_->name;
            if (newName != oldName) outcome = renameTable(*desktop_.open.db, *shownTable_, newName, desktop_.settings);
        } else if (shownLevel_ == 3 && shownField_) {
            oldName = shownField_->name;
            if (newName != oldName) outcome = renameField(*desktop_.open.db, *shownTable_, *shownField_, newName);
        }
    } catch (const std::exception& e) {
        reportError(desktopMessages(), "frmDB.TreeView1_AfterLabelEdit", e);
    }
    if (!outcome.accepted) {
        {
            QSignalBlocker block(tree_);
            // The tree already shows the typed text, so the old name must be put back. The blocker
            // keeps this from being taken for another rename.
            node->setText(0, q(oldName));
        }
        if (newName != oldName) {
            reportRename(outcome, oldName);
            // A name refused with a reason is offered again as typed, to be mended.
            if (!outcome.message.empty()) {
                const std::uint64_t id = shownLevel_ == 3 && shownField_   ? shownField_->id.value()
                                         : shownLevel_ == 2 && shownTable_ ? shownTable_->id.value()
                                                                           : desktop_.open.db->id.value();
                // The tree is still closing the editor of this edit, so the new one is opened from
                // the event loop afterwards. The id is passed rather than the node, because the
                // tree may be rebuilt in between.
                QTimer::singleShot(0, this, [this, id, typed] { editNameAgain(id, typed); });
            }
        }
        // Leaving a name as it was counts as success, though nothing is marked as modified; a
        // refused or empty name does not.
        return newName == oldName && !newName.empty();
    }
    {
        QSignalBlocker block(tree_);
        // The text is set here as well because `typed` need not have come from an edit in the
        // tree.
        node->setText(0, typed);
    }
    desktop_.open.projectSaved = false;
    emit projectModified();
    if (shownLevel_ == 3 && shownField_) refreshFieldNode(node, *shownField_);
    // Fills the page again so that its title and other texts carry the new name.
    nodeClick(node);
    reportRename(outcome, oldName);
    return true;
}

void ProjectEditor::editNameAgain(std::uint64_t id, const QString& typed) {
    QTreeWidgetItem* node = nodeOf(id);
    // Gives up if the node has gone or the user has moved to another one in the meantime.
    if (!node || node != tree_->currentItem()) return;
    tree_->editItem(node);
    // editItem does not return its editor, so it is found as the visible line box inside the
    // viewport and given the refused text in place of the old name.
    for (QLineEdit* box : tree_->viewport()->findChildren<QLineEdit*>())
        if (box->isVisible()) {
            box->setText(typed);
            box->selectAll();
        }
}

void ProjectEditor::miSearch() {
    if (search_->text().isEmpty()) {
        search_->setFocus();
        return;
    }
    searchTree(search_->text());
}

bool ProjectEditor::searchTree(const QString& text) {
    if (text.isEmpty() || !desktop_.open.db) return false;
    QRegularExpression pattern;
    try {
        pattern = searchPattern(text.toLower());
    } catch (const std::exception& e) {
        reportError(desktopMessages(), "frmDB.PicSearch_Click", e);
        return false;
    }
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) nodes.push_back(*it);
    // The first pass looks from the node after the current one to the end, the second from the top
    // again. With ten nodes and the sixth as start, these are nodes 7 to 9 and then 1 to 9,
    // counted from 0. Node 0, the project, is not searched.
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t start = 0;
        if (pass == 0)
            for (std::size_t i = 0; i < nodes.size(); ++i)
                if (nodes[i] == tree_->currentItem()) start = i;
        for (std::size_t i = start + 1; i < nodes.size(); ++i) {
            if (pattern.match(nodes[i]->text(0).toLower()).hasMatch()) {
                if (!commitOpenPage()) return false;
                nodeClick(nodes[i]);
                // nodeClick gave the focus to the tree; with it back in the search box, Enter
                // pressed again goes on to the next match.
                search_->setFocus();
                return true;
            }
        }
    }
    return false;
}

void ProjectEditor::miPageUp() { pageStep(-1); }

void ProjectEditor::miPageDown() { pageStep(1); }

void ProjectEditor::pageStep(int direction) {
    QTreeWidgetItem* node = tree_->currentItem();
    // The project node has no parent and so no neighbour to step to.
    if (!node || !node->parent() || labelEditing()) return;
    // Remembered now, because nodeClick will move the focus to the tree.
    QWidget* focus = QApplication::focusWidget();
    QTreeWidgetItem* target = nullptr;
    QTreeWidgetItem* parent = node->parent();
    const int i = parent->indexOfChild(node) + direction;
    if (i >= 0 && i < parent->childCount()) {
        // A table steps to the table beside it and a field to the field beside it. At the first or
        // last table the step ends, since the project node above has no parent of its own.
        target = parent->child(i);
    } else if (QTreeWidgetItem* root = parent->parent()) {
        // Past the first or last field: the last field of the table before, or the first of the next.
        const int t = root->indexOfChild(parent) + direction;
        QTreeWidgetItem* table = (t >= 0 && t < root->childCount()) ? root->child(t) : nullptr;
        // On the last field of the first table, Page Down reaches the first field of the second. A
        // neighbouring table without fields is not skipped: the step then goes nowhere.
        if (table && table->childCount() > 0) target = table->child(direction < 0 ? table->childCount() - 1 : 0);
    }
    if (target && commitOpenPage()) nodeClick(target);
    // The focus goes back only to a control that can still be seen: one on a page that is no
    // longer shown must not get the keys.
    if (focus && focus != tree_ && focus->isVisible() && isAncestorOf(focus)) focus->setFocus();
}

void ProjectEditor::miTableCopyAsMarkdown() {
    MyTable* t = currentTable();
    if (!t || t->name.empty() || t->Fields.Count() == 0) return;
    setClipboardText(tableToMarkdown(*t));
    showMessage(desktopMessages(), "Table schema copied to clipboard in markdown format");
}

void ProjectEditor::miProjectCopyAsMarkdown() {
    if (!desktop_.open.db || desktop_.open.db->Tables.Count() == 0) return;
    std::string md;
    // Tables follow one another in the project's order, those without fields included.
    for (MyTable& t : desktop_.open.db->Tables) md += tableToMarkdown(t);
    setClipboardText(md);
    showMessage(desktopMessages(), "Database schema copied to clipboard in markdown format");
}

void ProjectEditor::miOpenInBrowser() {
    if (!desktop_.open.db || !commitOpenPage()) return;
    // Only web addresses are handed on: anything else could start a program or open a file.
    const QString address = q(desktop_.open.db->appUrl).trimmed();
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty()) openUrl(url);
    else if (address.isEmpty())
        question({}, "Please enter your application's address first, for example https://example.com/app/",
                 QMessageBox::Ok, QMessageBox::Information);
    else
        question({}, "The address \"" + address + "\" can't be opened: it must begin with http:// or https:// and name a server.",
                 QMessageBox::Ok, QMessageBox::Information);
}

void ProjectEditor::miViewFiles() {
    if (!desktop_.open.db) return;
    std::error_code ec;
    // The folder may have been removed since the page was filled, so it is checked again at the
    // time of use.
    if (!desktop_.open.db->OutputFolder.empty() && std::filesystem::is_directory(desktop_.open.db->OutputFolder, ec))
        openUrl(QUrl::fromLocalFile(q(desktop_.open.db->OutputFolder)));
}

void ProjectEditor::selectProjectNode() {
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    if (!root) return;
    tree_->setCurrentItem(root);
    nodeClick(root);
}

void ProjectEditor::toggleHighlight() {
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node) return;
    const QColor yellow(255, 255, 0);
    // The mark is kept on the tree's node alone, not in the project, so it is gone after the next
    // rebuild. The brush style is checked as well because a node without a background has no
    // brush.
    const bool marked = node->background(0).style() != Qt::NoBrush && node->background(0).color() == yellow;
    node->setBackground(0, marked ? QBrush() : QBrush(yellow));
}

// Returns true once the project is closed, and also when none was open. On each way out that keeps
// it open, unloadCanceled is set to true. `quitting` only changes the wording of the save
// question.
bool ProjectEditor::queryClose(bool quitting, bool changesSent) {
    unloadCanceled = false;
    if (desktop_.open.db && !desktop_.open.db->DBName.empty()) {
        // A value that is refused keeps the project open, since closing would lose what the user
        // typed.
        if (!commitOpenPage()) {
            unloadCanceled = true;
            return false;
        }
        const CloseQuestions asked = closeQuestions(*desktop_.open.db, desktop_.open.projectSaved, desktop_.generation.unattendedGeneration, desktop_.generation.uploadAfterGenerate, changesSent);
        if (asked.askGenerate) {
            const auto answer = question(
                "Table/field changes not applied to your application",
                "You've made changes to the database structure for one or more fields/tables. If you close the project "
                "before generating the application, those changes will NOT be applied automatically (but you can apply "
                "them manually from Admin area > Utilities menu > Rebuild fields).\r\n\r\nWould you like to generate your "
                "application to apply those changes now?",
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Critical);
            // Yes asks for the generation and gives up the closing; the project has to stay open
            // for it.
            if (answer == QMessageBox::Yes) {
                unloadCanceled = true;
                emit generateRequested();
                return false;
            }
            // Any answer other than Yes or No, such as Cancel, stops the closing.
            if (answer != QMessageBox::No) {
                unloadCanceled = true;
                return false;
            }
        }
        if (asked.askSave) {
            // Quitting, or closing the project (to open another one, say).
            const auto answer = question({}, quitting ? "Do you want to save changes to the current project before exit?"
                                                      : "Do you want to save changes to the current project before closing it?",
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning,
                                         QMessageBox::Yes);
            if (answer == QMessageBox::Yes) emit saveRequested();
            // A save that did not happen (cancelled or failed) keeps the project open.
            if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !desktop_.open.projectSaved)) {
                unloadCanceled = true;
                return false;
            }
        }
        // The empty name is what marks the project as closed for the other methods. It is cleared
        // only after the save, which still needs it.
        desktop_.open.db->DBName.clear();
    }
    shownTable_ = nullptr;
    shownField_ = nullptr;
    shownLevel_ = 0;
    {
        QSignalBlocker block(tree_);
        tree_->clear();
    }
    countLabel_->clear();
    // Both calls read the cleared name: the first hides the commands for the output folder and the
    // preview, the second hides the tree and pages. The signals follow when this is done, so
    // listeners find the editor already empty.
    updateAppPreviewCommands();
    showOpenState();
    emit projectClosed();
    emit selectionChanged();
    return true;
}

}  // namespace dravona
