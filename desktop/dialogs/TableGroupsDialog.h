#pragma once
// The project's table groups and the group of every table. Every change goes into the project at
// once; Finish only closes.
#include <QDialog>
#include <functional>
#include <string>

#include "desktop/DesktopProject.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolBar;

namespace dravona {

class MyTable;

// Where a table is hidden from a group of the application's members, which table groups don't do:
// said in this window and beside the table page's options that hide a table's links.
inline constexpr const char* hideFromUserGroupsNote =
    "Table groups don't hide tables from anyone. To hide a table from a group of members, sign in to the "
    "admin area of your application, open Groups, edit that group, and take away its permissions on the table "
    "under 'Table permissions for this group'.";

class TableGroupsDialog : public QDialog {
    Q_OBJECT
    // The open project the window works on.
    OpenedProject& project_;

public:
    // `selected` is the table whose page the editor shows; `showGroup` receives the name of its
    // group (with "&" doubled) when the window closes.
    TableGroupsDialog(OpenedProject& project, MyTable* selected, std::function<void(const std::string&)> showGroup, QWidget* parent = nullptr);

    void addGroup();          // the "add" button and cmdAddGroup
    void renameGroup();       // the "rename" button and cmdSaveGroup
    void deleteSelectedGroup();
    void moveSelectedGroup(const std::string& direction);
    void selectTablesOfGroup();

    QListWidget* groupsList() const { return listGroups_; }
    QListWidget* tablesList() const { return listTables_; }
    QLineEdit* newNameBox() const { return txtNewGroupName_; }
    QLineEdit* changedNameBox() const { return txtChangedGroupName_; }

protected:
    void done(int result) override;

private:
    void tablesClicked();
    void setEditing(bool editing);

    MyTable* selected_;
    std::function<void(const std::string&)> showGroup_;
    QToolBar* toolbar_;
    QListWidget* listGroups_;
    QListWidget* listTables_;
    QLineEdit* txtNewGroupName_;
    QPushButton* cmdAddGroup_;
    QLineEdit* txtChangedGroupName_;
    QPushButton* cmdSaveGroup_;
    bool settingChecks_ = false;
};

}  // namespace dravona
