#pragma once
// Chooses a table's icon among the PNG pictures of the installation's table_icons folder.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "desktop/DesktopProject.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dravona {

class MyTable;

// The PNG files of `folder` whose names contain `search` (ASCII letters and digits only, any
// letter case); any other search text lists them all. Names only, sorted.
std::vector<std::string> findTableIcons(const std::string& folder, const std::string& search);

class TableIconDialog : public QDialog {
    Q_OBJECT
    // The open project the window works on.
    OpenedProject& project_;

public:
    static constexpr int iconsPerPage = 72;

    // `showIcon` receives the path of the chosen picture (or "" for none) after Apply.
    TableIconDialog(OpenedProject& project, MyTable& table, std::function<void(const std::string& path)> showIcon, QWidget* parent = nullptr);

    void findIcons(const std::string& search);
    void showIconPage(int page);
    void cellClicked(int cell);
    void cmdRemove_Click();
    void cmdOK_Click();
    void cmdSearch_Click();

    int currentPage() const { return page_; }
    const std::string& currentIcon() const { return current_; }
    // The icon names shown on the current page, by cell ("" for an empty cell).
    std::vector<std::string> pageNames() const;
    int markedCell() const;
    QLineEdit* searchBox() const { return search_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MyTable& table_;
    std::function<void(const std::string&)> showIcon_;
    std::string folder_;
    std::vector<std::string> icons_;
    int page_ = 1;
    std::string current_;
    // An icon was clicked or Remove pressed: OK stores `current_`; else the table keeps its icon.
    bool chosen_ = false;
    std::vector<QPushButton*> cells_;
    QLabel* currentPicture_;
    QLineEdit* search_;
    QPushButton* find_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace dravona
