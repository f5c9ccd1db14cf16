/*
 * Shows the project's table groups beside its tables and writes each change straight into the
 * project, clearing projectSaved as it does. A table belongs to a group through its groupID, which
 * is the row of that group in the left list, and rows in the right list follow the order of
 * db->Tables; the methods depend on both matches. Choosing a group redraws the check boxes, and a
 * changed box moves its table. settingChecks_ separates boxes set by code from boxes set by the
 * user. Adding and renaming take two calls of the same method: one opens the name box, the next
 * stores the name.
 */
#include "desktop/dialogs/TableGroupsDialog.h"
#include "desktop/DesktopProject.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "desktop/DesktopHelpers.h"
#include "project/ErrorReport.h"
#include "desktop/dialogs/DialogSupport.h"
#include "model/MyDB.h"
#include "model/MyTable.h"

namespace dravona {

namespace {
const char* const nameExists = "Group name already exists. Please specify a different name.";

// Puts the focus in the box and selects its text so that typing replaces it. A 12-character name
// is selected whole, a 130-character one only up to its 100th character.
void selectFirst100(QLineEdit* box) {
    box->setFocus();
    box->setSelection(0, std::min<int>(100, static_cast<int>(box->text().size())));
}
}  // namespace

// Without an open database the widgets and connections are still made, but both lists stay empty.
// Without a selected table the lists are filled and no group is chosen here.
TableGroupsDialog::TableGroupsDialog(OpenedProject& project, MyTable* selected, std::function<void(const std::string&)> showGroup, QWidget* parent)
    : QDialog(parent), project_(project), selected_(selected), showGroup_(std::move(showGroup)) {
    setObjectName("frmTableGroups");
    setWindowTitle("Table Group");
    auto* layout = new QVBoxLayout(this);
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName("GroupsToolbar");
    // The icons of the theme say little on their own: each button says what it does.
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar_->addSeparator();
    struct Button {
        const char* key;
        const char* tip;
        const char* text;
        QStyle::StandardPixmap icon;
        std::function<void()> run;
    };
    // Each key becomes the object name of its action. The rename and add actions only open the
    // name box, since the toolbar is disabled while a name is being entered; the OK button beside
    // the box makes the second call.
    const Button buttons[] = {
        {"move_down", "Move group down", "Down", QStyle::SP_ArrowDown, [this] { moveSelectedGroup("down"); }},
        {"move_up", "Move group up", "Up", QStyle::SP_ArrowUp, [this] { moveSelectedGroup("up"); }},
        {"rename", "Rename group", "Rename", QStyle::SP_FileDialogDetailedView, [this] { renameGroup(); }},
        {"delete", "Delete group", "Delete", QStyle::SP_TrashIcon, [this] { deleteSelectedGroup(); }},
        {"add", "Add a new group", "Add", QStyle::SP_FileDialogNewFolder, [this] { addGroup(); }},
    };
    for (const Button& b : buttons) {
        QAction* a = toolbar_->addAction(style()->standardIcon(b.icon), b.text);
        a->setObjectName(b.key);
        a->setToolTip(b.tip);
        // connect keeps its own copy of the function, so the local array may go when the
        // constructor ends.
        connect(a, &QAction::triggered, this, b.run);
    }
    layout->addWidget(toolbar_);
    auto* info = new QLabel(
        "Table groups make it easier for your application users to manage a large number of tables. This is done by grouping related tables into a single group in the homepage, and a single menu in other pages.",
        this);
    info->setWordWrap(true);
    layout->addWidget(info);
    auto* userGroups = new QLabel(QString::fromUtf8(hideFromUserGroupsNote), this);
    userGroups->setObjectName("lblHideFromUserGroups");
    userGroups->setWordWrap(true);
    layout->addWidget(userGroups);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Groups", this), 0, 0);
    grid->addWidget(new QLabel("Tables", this), 0, 1);
    listGroups_ = new QListWidget(this);
    listGroups_->setObjectName("listGroups");
    listTables_ = new QListWidget(this);
    listTables_->setObjectName("listTables");
    grid->addWidget(listGroups_, 1, 0);
    grid->addWidget(listTables_, 1, 1);
    txtNewGroupName_ = new QLineEdit(this);
    txtNewGroupName_->setObjectName("txtNewGroupName");
    cmdAddGroup_ = new QPushButton("OK", this);
    cmdAddGroup_->setObjectName("cmdAddGroup");
    cmdAddGroup_->setToolTip("Add new group");
    txtChangedGroupName_ = new QLineEdit(this);
    txtChangedGroupName_->setObjectName("txtChangedGroupName");
    cmdSaveGroup_ = new QPushButton("OK", this);
    cmdSaveGroup_->setObjectName("cmdSaveGroup");
    cmdSaveGroup_->setToolTip("Save changes");
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(txtNewGroupName_);
    nameRow->addWidget(cmdAddGroup_);
    nameRow->addWidget(txtChangedGroupName_);
    nameRow->addWidget(cmdSaveGroup_);
    grid->addLayout(nameRow, 2, 0, 1, 2);
    layout->addLayout(grid, 1);
    auto* finish = new QPushButton("Finish", this);
    finish->setObjectName("cmdFinish");
    // Push buttons in a dialog are auto-default unless told otherwise; this keeps Enter in a name
    // box from pressing Finish.
    finish->setAutoDefault(false);
    layout->addWidget(finish, 0, Qt::AlignRight);
    // Hidden explicitly because addGroup and renameGroup ask isHidden() whether they are on their
    // first or second call.
    for (QWidget* w : std::initializer_list<QWidget*>{txtNewGroupName_, cmdAddGroup_, txtChangedGroupName_, cmdSaveGroup_}) w->hide();
    connect(cmdAddGroup_, &QPushButton::clicked, this, &TableGroupsDialog::addGroup);
    connect(cmdSaveGroup_, &QPushButton::clicked, this, &TableGroupsDialog::renameGroup);
    connect(finish, &QPushButton::clicked, this, &QDialog::accept);
    connect(listGroups_, &QListWidget::currentRowChanged, this, &TableGroupsDialog::selectTablesOfGroup);
    connect(listTables_, &QListWidget::itemChanged, this, &TableGroupsDialog::tablesClicked);

    // Runs before the lists are filled, so the project's own table and group names are not among
    // the texts it finds.
    translateUI(this);
    settingChecks_ = false;
    if (!project_.db) return;
    // Setting a check state emits itemChanged, which is already connected to tablesClicked. The
    // flag keeps that method from reading a half-filled list as the user's choice.
    settingChecks_ = true;
    for (const MyTable& t : project_.db->Tables) {
        // The item adds itself to the end of the list, which owns it from then on, so row i stands
        // for the i-th table.
        auto* item = new QListWidgetItem(QString::fromStdString(t.name), listTables_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    settingChecks_ = false;
    for (const std::string& g : project_.db->table_group_names()) listGroups_->addItem(QString::fromStdString(g));
    if (selected_) {
        // A group the list does not hold (a project file written elsewhere) shows the first group;
        // the table keeps its number until a group is checked for it.
        const bool listed = selected_->groupID >= 0 && selected_->groupID < listGroups_->count();
        // With three groups, a groupID of 2 selects the third row, while 7 or -1 selects the
        // first. The change of row calls selectTablesOfGroup, which needs the table items to be
        // there already.
        listGroups_->setCurrentRow(listed ? selected_->groupID : 0);
        const auto found = listTables_->findItems(QString::fromStdString(selected_->name), Qt::MatchExactly | Qt::MatchCaseSensitive);
        // NoUpdate makes the table the current item without selecting it.
        if (!found.isEmpty()) listTables_->setCurrentItem(found.first(), QItemSelectionModel::NoUpdate);
    }
}

// Checks the tables whose groupID is the current row, and unchecks them all when no group is
// current. The flag matters here: on a switch from group 0 to group 1, the first changed box would
// otherwise run tablesClicked while the boxes of group 0 were still checked, and move those tables
// to group 1.
void TableGroupsDialog::selectTablesOfGroup() {
    settingChecks_ = true;
    const int g = listGroups_->currentRow();
    int i = 0;
    for (const MyTable& t : project_.db->Tables) {
        if (QListWidgetItem* item = listTables_->item(i++))
            item->setCheckState(g >= 0 && t.groupID == g ? Qt::Checked : Qt::Unchecked);
    }
    settingChecks_ = false;
}

// The signal's item is not used; every box is compared with its table, and only differences are
// written. Checking a table takes it out of its former group, as it holds a single group number.
void TableGroupsDialog::tablesClicked() {
    if (settingChecks_ || !project_.db) return;
    const int g = listGroups_->currentRow();
    if (g < 0) return;
    int i = 0;
    for (MyTable& t : project_.db->Tables) {
        QListWidgetItem* item = listTables_->item(i++);
        if (!item) break;
        const bool checked = item->checkState() == Qt::Checked;
        if (checked && t.groupID != g) {
            t.groupID = g;
            project_.projectSaved = false;
        } else if (!checked && t.groupID == g) {
            // An unchecked table is not left without a group but goes to the first one, number 0.
            t.groupID = 0;
            project_.projectSaved = false;
        }
    }
}

// Locks the toolbar and both lists while a name is entered. renameGroup reads the current row
// again on its second call, so the row must not change in between.
void TableGroupsDialog::setEditing(bool editing) {
    toolbar_->setEnabled(!editing);
    listGroups_->setEnabled(!editing);
    listTables_->setEnabled(!editing);
}

void TableGroupsDialog::addGroup() {
    if (txtNewGroupName_->isHidden()) {
        txtNewGroupName_->show();
        cmdAddGroup_->show();
        cmdAddGroup_->setDefault(true);
        txtNewGroupName_->setFocus();
        setEditing(true);
        return;
    }
    const std::string name = txtNewGroupName_->text().toStdString();
    // An empty name stores nothing and just closes the box, which makes it the way to give up
    // adding.
    if (!name.empty()) {
        // A name already taken leaves the box open and the lists locked, so the user can correct
        // it.
        if (project_.db->get_table_group_index(name) != -1) {
            showMessage(desktopMessages(), nameExists, MessageIcon::Critical, "Error");
            selectFirst100(txtNewGroupName_);
            return;
        }
        // Where no groups are stored, "None" is written first, so the new name does not become the
        // only one.
        if (project_.db->groups.empty()) project_.db->groups = "None";
        listGroups_->addItem(QString::fromStdString(name));
        project_.db->add_table_group(name);
        project_.projectSaved = false;
        // The new group is taken to be the last one, in the list as in the project. Selecting it
        // redraws the boxes for its number.
        listGroups_->setCurrentRow(listGroups_->count() - 1);
    }
    txtNewGroupName_->clear();
    txtNewGroupName_->hide();
    cmdAddGroup_->hide();
    cmdAddGroup_->setDefault(false);
    setEditing(false);
}

void TableGroupsDialog::renameGroup() {
    const int g = listGroups_->currentRow();
    if (g < 0) return;
    if (txtChangedGroupName_->isHidden()) {
        // The row doubles as the index into the stored names; at() throws if the two ever differ
        // in length.
        txtChangedGroupName_->setText(QString::fromStdString(project_.db->table_group_names().at(static_cast<std::size_t>(g))));
        txtChangedGroupName_->show();
        cmdSaveGroup_->show();
        cmdSaveGroup_->setDefault(true);
        selectFirst100(txtChangedGroupName_);
        setEditing(true);
        return;
    }
    const std::string name = txtChangedGroupName_->text().toStdString();
    // The group's own name, as the box showed it, changes nothing (nor does the project's stored
    // form of it, which may be written otherwise than this program writes a name).
    const bool ownName = txtChangedGroupName_->text() ==
                         QString::fromStdString(project_.db->table_group_names().at(static_cast<std::size_t>(g)));
    if (!name.empty() && !ownName) {
        const int at = project_.db->get_table_group_index(name);
        // Only a match with another group is a conflict. If the lookup finds the group being
        // renamed, although the text differs from its name, nothing is stored and the box closes
        // as usual.
        if (at != -1 && at != g) {
            showMessage(desktopMessages(), nameExists, MessageIcon::Critical, "Error");
            selectFirst100(txtChangedGroupName_);
            return;
        }
        if (at == -1) {
            listGroups_->item(g)->setText(QString::fromStdString(name));
            project_.db->set_table_group(g, name);
            project_.projectSaved = false;
        }
    }
    txtChangedGroupName_->clear();
    txtChangedGroupName_->hide();
    cmdSaveGroup_->hide();
    cmdSaveGroup_->setDefault(false);
    setEditing(false);
}

void TableGroupsDialog::deleteSelectedGroup() {
    const int g = listGroups_->currentRow();
    if (g < 0) return;
    // Tables need a group to belong to, so the last one can't be deleted.
    if (listGroups_->count() == 1) {
        showMessage(desktopMessages(), "Sorry! Can't delete this group, as at least one group must exist.", MessageIcon::Critical, "Error");
        return;
    }
    bool hasTables = false;
    for (const MyTable& t : project_.db->Tables) hasTables = hasTables || t.groupID == g;
    if (hasTables) {
        // Once group 0 is gone, the group in row 1 becomes the first, so the question names that
        // one. Row 1 exists because a single group was refused above.
        const std::string question =
            g == 0 ? "This group has tables. Deleting the group will cause those tables to move to the group '" +
                         listGroups_->item(1)->text().toStdString() + "'. Are you sure you want to proceed?"
                   : std::string("This group has tables. Deleting the group will cause those tables to move to the default (first) group. Are you sure you want to proceed?");
        if (!askYesNo(this, question, "Please confirm moving tables", MessageIcon::Exclamation)) return;
    }
    // The project changes before the row is taken out: removing the current row can emit
    // currentRowChanged, and the redraw reads the tables' groupID. This method sets no groupID
    // itself.
    project_.db->remove_table_group(g);
    project_.projectSaved = false;
    // takeItem gives up the list's ownership, so the item has to be deleted here.
    delete listGroups_->takeItem(g);
    listGroups_->setCurrentRow(0);
    // setCurrentRow emits nothing if row 0 is already current, so the boxes are redrawn
    // explicitly.
    selectTablesOfGroup();
}

void TableGroupsDialog::moveSelectedGroup(const std::string& direction) {
    const int g = listGroups_->currentRow();
    if (g < 0) return;
    if (direction != "up" && direction != "down") {
        showMessage(desktopMessages(), "Invalid direction");
        return;
    }
    const int other = direction == "up" ? g - 1 : g + 1;
    // The first group can't go up nor the last one down; from row 0, "up" gives -1 and returns
    // with the project still unchanged.
    if (other < 0 || other >= listGroups_->count()) return;
    const QString a = listGroups_->item(g)->text();
    listGroups_->item(g)->setText(listGroups_->item(other)->text());
    listGroups_->item(other)->setText(a);
    project_.db->swap_table_groups(other, g);
    project_.projectSaved = false;
    // The selection follows the moved group, so pressing the same button again moves it further.
    // The swap in the project comes first because the redraw uses the tables' numbers.
    listGroups_->setCurrentRow(other);
    selectTablesOfGroup();
}

// Accepting and rejecting a QDialog both end here, so the caller hears the group's name however
// the window is closed. A groupID outside the stored names reports nothing.
void TableGroupsDialog::done(int result) {
    if (selected_ && project_.db && showGroup_) {
        const std::vector<std::string> names = project_.db->table_group_names();
        if (selected_->groupID >= 0 && selected_->groupID < static_cast<int>(names.size())) {
            QString name = QString::fromStdString(names[static_cast<std::size_t>(selected_->groupID)]);
            // Qt takes a single "&" in a label as a shortcut mark: "R&D" is passed on as "R&&D" to
            // be shown as written.
            showGroup_(name.replace("&", "&&").toStdString());
        }
    }
    QDialog::done(result);
}

}  // namespace dravona
