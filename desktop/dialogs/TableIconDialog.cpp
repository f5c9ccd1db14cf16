/*
 * Lets the user pick a table's icon from the PNG files in the installation's icon folder, shown in
 * a fixed grid one page at a time. findIcons fills icons_ with file names, and showIconPage maps a
 * stretch of them onto the reused cells, storing each name in its cell's "tag" property. Clicking
 * a cell or Remove changes only current_ and chosen_; the table and the project are written when
 * Apply runs cmdOK_Click. A new search has to be followed by showIconPage, since the cells keep
 * showing the former list until then.
 */
#include "desktop/dialogs/TableIconDialog.h"
#include "desktop/DesktopProject.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/DialogSupport.h"
#include "model/MyDB.h"
#include "model/MyTable.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"

namespace dravona {

namespace {
std::string lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes above 127 have where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// Accepts ASCII letters and digits only, and returns false for an empty text.
bool alphanumeric(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}
// Expects a name already in lower case. The length test comes first so that the subtraction can't
// wrap round for names shorter than four characters.
bool endsWithPng(const std::string& lowerName) {
    return lowerName.size() >= 4 && lowerName.compare(lowerName.size() - 4, 4, ".png") == 0;
}
}  // namespace

// Returns the names of the PNG files that contain the search text, ignoring case. A search with
// anything but letters and digits counts as no search, so "user 1" lists every icon because of its
// space. A folder that can't be opened gives an empty list. The sort compares bytes, so "Zoo.png"
// comes before "add.png".
std::vector<std::string> findTableIcons(const std::string& folder, const std::string& search) {
    const std::string needle = alphanumeric(search) ? lower(search) : std::string();
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        const std::string l = lower(name);
        if (!endsWithPng(l)) continue;
        // The extension is left out of the comparison, or a search for "png" would match every
        // file. "User_Add.png" is found by "add", because "user_add" contains it.
        if (!needle.empty() && l.substr(0, l.size() - 4).find(needle) == std::string::npos) continue;
        // The name keeps its own upper and lower case, as it is later joined to the folder to open
        // the file.
        names.push_back(name);
    }
    // The folder listing has no order of its own here; the chooser shows the icons by name.
    std::sort(names.begin(), names.end());
    return names;
}

// folder_ ends in a slash, so the other methods get a path by simply appending a file name.
TableIconDialog::TableIconDialog(OpenedProject& project, MyTable& table, std::function<void(const std::string&)> showIcon, QWidget* parent)
    : QDialog(parent), project_(project), table_(table), showIcon_(std::move(showIcon)), folder_(installationFolder() + "/files/resources/table_icons/") {
    setObjectName("frmTableIcon");
    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel("Search", this));
    search_ = new QLineEdit(this);
    search_->setObjectName("txtSearch");
    searchRow->addWidget(search_, 1);
    auto* find = new QPushButton("Find icons", this);
    find->setObjectName("cmdSearch");
    find->setAutoDefault(false);
    searchRow->addWidget(find);
    auto* reset = new QPushButton("X", this);
    reset->setObjectName("cmdResetSearch");
    reset->setToolTip("Cancel search and show all icons");
    reset->setAutoDefault(false);
    searchRow->addWidget(reset);
    layout->addLayout(searchRow);
    auto* body = new QHBoxLayout;
    auto* frame = new QGroupBox(" Available table icons ", this);
    frame->setObjectName("frameTableIcons");
    auto* frameLayout = new QVBoxLayout(frame);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    // The cells are made once and refilled for each page. Their order in cells_ is their order in
    // the grid: with 12 to a row, cell 13 sits in the second row, second column.
    for (int k = 0; k < iconsPerPage; ++k) {
        auto* cell = new QPushButton(frame);
        cell->setObjectName("tableIcon");
        cell->setProperty("Index", k);
        cell->setFlat(true);
        cell->setCheckable(true);
        cell->setAutoDefault(false);
        cell->setIconSize(QSize(32, 32));
        cell->setFixedSize(40, 40);
        grid->addWidget(cell, k / 12, k % 12);
        connect(cell, &QPushButton::clicked, this, [this, k] { cellClicked(k); });
        cells_.push_back(cell);
    }
    frameLayout->addLayout(grid);
    auto* paging = new QHBoxLayout;
    auto* previous = new QPushButton("Previous", frame);
    previous->setObjectName("cmdPrevious");
    previous->setAutoDefault(false);
    auto* next = new QPushButton("Next", frame);
    next->setObjectName("cmdNext");
    next->setAutoDefault(false);
    paging->addWidget(previous);
    paging->addStretch();
    paging->addWidget(next);
    frameLayout->addLayout(paging);
    body->addWidget(frame);
    auto* side = new QVBoxLayout;
    auto* selectedLabel = new QLabel("Currently selected icon", this);
    selectedLabel->setObjectName("lblSelectedIcon");
    currentPicture_ = new QLabel(this);
    currentPicture_->setObjectName("imgCurrentTableIcon");
    currentPicture_->setFixedSize(34, 34);
    currentPicture_->setFrameShape(QFrame::Box);
    auto* remove = new QPushButton("Remove", this);
    remove->setObjectName("cmdRemove");
    remove->setToolTip("Remove table icon");
    remove->setAutoDefault(false);
    auto* more = new ClickLabel("<u>Want more icons?</u>", [this] {
        showMessage(desktopMessages(), "You can easily add any number of icons to the folder\r\n" + installationFolder() +
                        "/files/resources/table_icons\r\nand they'll be automatically displayed here.\r\n\r\nPlease note that the icon should be a PNG file of dimensions 32x32 pixels.",
                    MessageIcon::Information, "Adding more table icons");
    }, this);
    more->setObjectName("lblMoreIcons");
    side->addWidget(selectedLabel);
    side->addWidget(currentPicture_);
    side->addWidget(remove);
    side->addWidget(more);
    side->addStretch();
    body->addLayout(side);
    layout->addLayout(body);
    QPushButton* apply = addOkCancel(this, layout, {"Apply", "cmdOK"}, {"Cancel", "cmdCancel"}, true, [this] { cmdOK_Click(); });
    // Enter in the search box finds icons (Find icons is the default button while the box has the
    // focus); elsewhere it applies the icon chosen.
    find_ = find;
    // Both pointers are set before the event filter is installed, because the filter uses them as
    // soon as the focus moves.
    apply_ = apply;
    search_->installEventFilter(this);
    connect(find, &QPushButton::clicked, this, &TableIconDialog::cmdSearch_Click);
    connect(reset, &QPushButton::clicked, this, [this] {
        search_->clear();
        cmdSearch_Click();
    });
    // Neither button checks for the ends of the list; showIconPage ignores a page that doesn't
    // exist.
    connect(previous, &QPushButton::clicked, this, [this] { showIconPage(page_ - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showIconPage(page_ + 1); });
    connect(remove, &QPushButton::clicked, this, &TableIconDialog::cmdRemove_Click);

    setWindowTitle(QString::fromStdString("Icon for '" + table_.name + "' table"));
    translateUI(this);
    // The empty search lists all icons. The first page is drawn only after current_ is known, so
    // that the table's present icon is marked in it.
    findIcons({});
    // Only a bare file name from the project is looked up in the icon folder. An icon that is not
    // shown (one the folder lacks, as in a project from another installation) stays the table's
    // icon until another one is chosen or Remove is pressed.
    const std::string stored = table_.tableIcon;
    if (!stored.empty() && stored.find('/') == std::string::npos && stored.find('\\') == std::string::npos &&
        stored != "." && stored != ".." && std::filesystem::is_regular_file(folder_ + stored)) {
        LoadImageFromFile(folder_ + stored, currentPicture_);
        // chosen_ is not set here: showing the stored icon is no choice by the user.
        current_ = stored;
    }
    showIconPage(1);
}

void TableIconDialog::findIcons(const std::string& search) {
    icons_ = findTableIcons(folder_, search);
    QApplication::processEvents();
}

// Page numbers start at 1, so page 3 begins at index 2 * iconsPerPage. Page 1 is accepted even
// with no icons, because a search without results must still empty the cells; other pages past the
// end leave the display as it is.
void TableIconDialog::showIconPage(int page) {
    const std::size_t first = static_cast<std::size_t>(iconsPerPage) * static_cast<std::size_t>(page - 1);
    if (page < 1 || (page > 1 && first >= icons_.size())) return;
    page_ = page;
    for (int k = 0; k < iconsPerPage; ++k) {
        QPushButton* cell = cells_[static_cast<std::size_t>(k)];
        const std::size_t i = first + static_cast<std::size_t>(k);
        if (i < icons_.size()) {
            const QPixmap picture(QString::fromStdString(folder_ + icons_[i]));
            // An unreadable picture is reported, yet its cell still gets the file name and can be
            // chosen.
            if (picture.isNull()) showMessage(desktopMessages(), "Could not read the picture " + folder_ + icons_[i], MessageIcon::Exclamation);
            cell->setIcon(QIcon(picture));
            cell->setProperty("tag", QString::fromStdString(icons_[i]));
            cell->setToolTip(QString::fromStdString(icons_[i]));
            // The mark follows the name and not the position, so it comes back when the user pages
            // away and returns.
            cell->setChecked(icons_[i] == current_);
            cell->setEnabled(true);
        } else {
            cell->setIcon(QIcon());
            // The empty tag is how cellClicked recognises a cell without an icon.
            cell->setProperty("tag", QString());
            cell->setToolTip(QString());
            cell->setChecked(false);
        }
    }
}

// Gives one entry per cell, with an empty string for each unused one, so the positions match the
// grid.
std::vector<std::string> TableIconDialog::pageNames() const {
    std::vector<std::string> names;
    for (const QPushButton* cell : cells_) names.push_back(cell->property("tag").toString().toStdString());
    return names;
}

// Returns -1 if no cell on the shown page is checked, which is also the case when the chosen icon
// is on another page.
int TableIconDialog::markedCell() const {
    for (std::size_t k = 0; k < cells_.size(); ++k)
        if (cells_[k]->isChecked()) return static_cast<int>(k);
    return -1;
}

void TableIconDialog::cellClicked(int cell) {
    QPushButton* clicked = cells_[static_cast<std::size_t>(cell)];
    const std::string name = clicked->property("tag").toString().toStdString();
    if (name.empty()) {
        // The cells are checkable, so the click has already checked this empty one; that is undone
        // and the earlier choice stands.
        clicked->setChecked(false);
        return;
    }
    // Keeps a single cell checked. It also checks the clicked cell again if the click had just
    // unchecked it, so a second click doesn't drop the choice.
    for (QPushButton* other : cells_) other->setChecked(other == clicked);
    current_ = name;
    chosen_ = true;
    currentPicture_->setPixmap(QPixmap(QString::fromStdString(folder_ + name)));
}

// An empty current_ together with chosen_ means that the icon is to be removed; without chosen_ it
// only means that no stored icon could be shown.
void TableIconDialog::cmdRemove_Click() {
    current_.clear();
    chosen_ = true;
    currentPicture_->clear();
}

void TableIconDialog::cmdSearch_Click() {
    findIcons(search_->text().toStdString());
    showIconPage(1);
    // Returning the focus to the search box also makes Find icons the default button again,
    // through eventFilter.
    search_->setFocus();
}

void TableIconDialog::cmdOK_Click() {
    // With nothing chosen or removed, the table keeps its stored icon name, even one that could
    // not be shown.
    if (!chosen_) {
        accept();
        return;
    }
    // Compared before the assignment, so choosing the same icon again doesn't mark the project as
    // changed.
    if (current_ != table_.tableIcon) project_.projectSaved = false;
    table_.tableIcon = current_;
    // The table stores the bare file name, while the callback gets the full path, or an empty
    // string after Remove.
    if (showIcon_) showIcon_(current_.empty() ? std::string() : folder_ + current_);
    accept();
}

// Watches the search box only to switch the default button; the event is then passed on, so the
// box handles its focus as usual.
bool TableIconDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::FocusIn) find_->setDefault(true);
    if (watched == search_ && event->type() == QEvent::FocusOut) apply_->setDefault(true);
    return QDialog::eventFilter(watched, event);
}

}  // namespace dravona
