/*
 * Edits how the child tables of one parent are presented, with a grid of all children beside a
 * panel of options for the current one. Reading the settings can change the table itself, so the
 * constructor first keeps what the table held, and every way out except an OK with changes puts
 * that back. Edits go to the working copy settings_ and to the grid text together, and reach the
 * table only in cmdOK_Click. Rows passed to showRow count from 1, with 0 meaning that no child is
 * shown. The window's width is remembered in the program settings.
 */
#include "desktop/dialogs/ParentChildrenDialog.h"
#include "desktop/DesktopProject.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/DialogSupport.h"
#include "model/MyDB.h"
#include "project/Settings.h"

namespace dravona {

namespace {
// The position of a title is also the position of the value in a settings row and the index of its
// check box in options_.
const char* const columnTitles[9] = {"Child table", "Show tab?", "Show icon?", "Tab title", "Auto-close modal?",
                                     "Copy?", "Show link?", "Count in TV?", "Add from TV?"};
// The columns that hold a yes or no. Columns 0 and 3 hold text: the child's name and the tab
// title.
const int flagColumns[7] = {1, 2, 4, 5, 6, 7, 8};

// A missing, empty or non-numeric cell counts as not set. "1" is set and "0" is not; std::stod
// throws on text that does not start with a number, which the catch turns into false.
bool isSet(const SettingsCell& cell) {
    if (!cell || cell->empty()) return false;
    try {
        return std::stod(*cell) != 0;
    } catch (...) {
        return false;
    }
}
}  // namespace

// The fixed words take 28 characters, so a name of up to 18 fits within 46. At exactly 46 only the
// closing space is cut off; a name of 19 makes 47, which is cut to 45 and followed by "... ".
std::string childFrameCaption(const std::string& name) {
    const std::string text = " Options for \"" + name + "\" child table ";
    if (text.size() > 46) return text.substr(0, 45) + "... ";
    return text.substr(0, 45);
}

ParentChildrenDialog::ParentChildrenDialog(ProgramSettings& programSettings, OpenedProject& project, MyTable& parentTable,
                                           QWidget* parent, const QFont* captionFont)
    : QDialog(parent), programSettings_(programSettings), project_(project), ParentTable(parentTable) {
    setObjectName("frmParentChildrenSettings");
    setWindowTitle("Parent/Children settings");
    setWindowFlags((windowFlags() | Qt::Dialog) & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(this);
    heading->setObjectName("lblParentTable");
    heading->setFrameShape(QFrame::Box);
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    heading->setFont(big);
    layout->addWidget(heading);
    auto* middle = new QHBoxLayout;
    grid_ = new QTableWidget(this);
    grid_->setObjectName("flexChildrenTables");
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->installEventFilter(this);
    middle->addWidget(grid_, 1);
    frame_ = new QGroupBox(this);
    frame_->setObjectName("frameChildTable");
    auto* options = new QVBoxLayout(frame_);
    struct Option {
        int column;
        const char* name;
        const char* caption;
        bool indented;
    };
    // The column numbers skip 3, the title, which has a text box instead of a check box.
    const Option list[] = {
        {1, "chkDisplayTab", "Show tab below detail view", false},
        {2, "chkDisplayIcon", "Show icon", true},
        {4, "chkAutoClose", "Auto-close modal after saving changes", true},
        {5, "chkCopyChildren", "Copy child records when copying parent*", false},
        {6, "chkDisplayLinkAboveDV", "Show link above detail view", false},
        {7, "chkShowCountInTV", "Show count of children in table view (TV)", false},
        {8, "chkAddNewFromTV", "Add new children from table view", false},
    };
    for (const Option& o : list) {
        auto* box = new QCheckBox(o.caption, frame_);
        box->setObjectName(o.name);
        options_[static_cast<std::size_t>(o.column)] = box;
        if (o.indented) {
            auto* row = new QHBoxLayout;
            row->addSpacing(20);
            row->addWidget(box);
            options->addLayout(row);
        } else {
            options->addWidget(box);
        }
        // The title box belongs between the options for columns 4 and 5, so it is created in the
        // middle of the loop.
        if (o.column == 4) {
            auto* label = new QLabel("Tab/column title", frame_);
            label->setObjectName("Label1");
            title_ = new QLineEdit(frame_);
            title_->setObjectName("txtDescriptionText");
            title_->installEventFilter(this);
            options->addWidget(label);
            options->addWidget(title_);
        }
        box->installEventFilter(this);
        // clicked comes from the user only, not from setChecked, so showing another row does not
        // count as an edit. The Option is captured by value because the list ends with the
        // constructor.
        connect(box, &QCheckBox::clicked, this, [this, o, box] { optionClicked(o.column, box); });
    }
    options_[5]->setToolTip("Works only for child tables that have an auto-increment primary key and don't have fields set as unique");
    // These two depend on the tab being shown, so they stay disabled until showRow or
    // optionClicked finds column 1 ticked.
    options_[2]->setEnabled(false);
    options_[4]->setEnabled(false);
    options->addStretch();
    middle->addWidget(frame_);
    layout->addLayout(middle, 1);
    auto* bottom = new QHBoxLayout;
    auto* note = new QLabel("* Copying child records works only for child tables that have an auto-increment primary key and don't have fields set as unique.", this);
    note->setObjectName("LabelCopyChildrenNote");
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    note->setFont(small);
    bottom->addWidget(note, 1);
    // Enter confirms (on Cancel, it cancels).
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, &ParentChildrenDialog::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited, unlike textChanged, is not sent when showRow sets the text.
    connect(title_, &QLineEdit::textEdited, this, &ParentChildrenDialog::titleEdited);

    heading->setText(QString::fromStdString(" Settings for listing child records of '" + ParentTable.name + "' table"));
    translateUI(this);
    for (int c : {5, 4, 2, 1}) options_[static_cast<std::size_t>(c)]->setCursor(Qt::PointingHandCursor);
    grid_->setColumnCount(9);
    for (int c = 0; c < 9; ++c) grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(columnTitles[c]));
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Reading the settings brings them into step with the child tables, in the table itself: what
    // it held is kept, to be put back unless OK takes a change.
    storedBefore_ = ParentTable.storedParentChildrenSettings();
    // Both copies must be taken before getParentChildrenSettings runs, or restoreStored would put
    // back the adjusted state.
    linksBefore_ = ParentTable.lstChildrenLinks;
    settings_ = ParentTable.getParentChildrenSettings();
    // The state cmdOK_Click compares with to find out whether the user changed anything.
    shownSettings_ = settings_;
    for (const auto& row : settings_) {
        if (!row[0] || row[0]->empty()) continue;
        const int r = grid_->rowCount();
        grid_->insertRow(r);
        for (int c = 0; c < 9; ++c) {
            QString text;
            if (c == 0 || c == 3) text = QString::fromStdString(row[static_cast<std::size_t>(c)].value_or(""));
            else text = isSet(row[static_cast<std::size_t>(c)]) ? "Yes" : "No";
            grid_->setItem(r, c, new QTableWidgetItem(text));
        }
    }
    // Every column in view, and the heading whole, however few or many the children.
    grid_->resizeColumnsToContents();
    // Room for all columns, the frame on both sides and a vertical scroll bar.
    grid_->setMinimumWidth(grid_->horizontalHeader()->length() + 2 * grid_->frameWidth() +
                           grid_->verticalScrollBar()->sizeHint().width());
    // Room for the header and four rows.
    grid_->setMinimumHeight(grid_->horizontalHeader()->sizeHint().height() + 4 * grid_->verticalHeader()->defaultSectionSize() +
                            2 * grid_->frameWidth());
    heading->setMinimumSize(heading->sizeHint());
    if (captionFont) title_->setFont(*captionFont);
    // The grid counts rows from 0 and showRow from 1. When no cell is current the grid reports -1,
    // which becomes 0 and is ignored.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row) { showRow(row + 1); });
    currentRow_ = 0;
    // With children, this fills the panel, and the setCurrentCell below asks for the same row
    // again and returns at once. Without children, currentRow_ stays 0, which makes the edit
    // handlers do nothing.
    showRow(1);
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
    const std::string width = programSettings_.setting("parent_children_settings_width", retrieveValueOnly);
    try {
        // std::stoi throws when nothing usable is stored; the width then stays as the layout makes
        // it. Zero and negative widths are ignored too.
        const int w = std::stoi(width);
        if (w > 0) resize(w, height());
    } catch (...) {
    }
    // From here on resizeEvent stores the width.
    loading_ = false;
}

// Does nothing for a row out of range or already shown. The flags are read back from the grid's
// "Yes" and "No", so the grid text must be kept up to date by optionClicked.
void ParentChildrenDialog::showRow(int row) {
    if (row <= 0 || row == currentRow_ || row > grid_->rowCount()) return;
    currentRow_ = row;
    const std::string name = grid_->item(row - 1, 0)->text().toStdString();
    frame_->setTitle(QString::fromStdString(childFrameCaption(name)));
    for (int c : flagColumns) {
        QCheckBox* box = options_[static_cast<std::size_t>(c)];
        const QSignalBlocker block(box);
        box->setChecked(grid_->item(row - 1, c)->text() == "Yes");
    }
    {
        const QSignalBlocker block(title_);
        title_->setText(QString::fromStdString(settings_[static_cast<std::size_t>(row - 1)][3].value_or("")));
    }
    // The two dependent options are only disabled without a tab; their ticks and stored values
    // remain.
    options_[2]->setEnabled(options_[1]->isChecked());
    options_[4]->setEnabled(options_[1]->isChecked());
}

// Writes the choice twice, as "Yes" or "No" in the grid and as "1" or "0" in the working copy.
// Ticking and then clearing a box whose cell was empty leaves "0", which differs from the empty
// cell, so OK treats it as a change.
void ParentChildrenDialog::optionClicked(int column, QCheckBox* box) {
    if (currentRow_ <= 0) return;
    grid_->item(currentRow_ - 1, column)->setText(box->isChecked() ? "Yes" : "No");
    settings_[static_cast<std::size_t>(currentRow_ - 1)][static_cast<std::size_t>(column)] = box->isChecked() ? "1" : "0";
    if (column == 1) {
        options_[2]->setEnabled(box->isChecked());
        options_[4]->setEnabled(box->isChecked());
    }
}

// Runs at each keystroke, so the grid and the working copy follow the text without a separate step
// to confirm it.
void ParentChildrenDialog::titleEdited() {
    if (currentRow_ <= 0) return;
    grid_->item(currentRow_ - 1, 3)->setText(title_->text());
    settings_[static_cast<std::size_t>(currentRow_ - 1)][3] = title_->text().toStdString();
}

void ParentChildrenDialog::restoreStored() {
    ParentTable.setParentChildrenSettings(storedBefore_, false);
    ParentTable.lstChildrenLinks = linksBefore_;
}

void ParentChildrenDialog::cmdOK_Click() {
    // OK on the settings as shown changes nothing.
    if (settings_ == shownSettings_) {
        // done restores only when the result is not Accepted, so this path has to restore by
        // itself.
        restoreStored();
        accept();
        return;
    }
    const ParentChildrenSettings before = storedBefore_;
    ParentTable.setParentChildrenSettings(settings_, true);
    // Compares with what the table held before the dialog opened, not with what was shown. The
    // project counts as unsaved only if the stored form really differs.
    if (ParentTable.storedParentChildrenSettings() != before) project_.projectSaved = false;
    accept();
}

void ParentChildrenDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!loading_) programSettings_.setting("parent_children_settings_width", std::to_string(width()));
}

// Shows the help topic of the control that gets the focus, found by its object name. The event is
// always passed on to the base class.
bool ParentChildrenDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        static const std::pair<const char*, const char*> topics[] = {
            {"flexChildrenTables", "masterdetailSummary"}, {"chkDisplayTab", "masterdetailDisplayLink"},
            {"chkDisplayIcon", "masterdetailDisplayIcon"}, {"chkAutoClose", "masterdetailAutoClose"},
            {"txtDescriptionText", "masterdetailTabTitle"}, {"chkCopyChildren", "masterdetailCopyChildren"},
            {"chkDisplayLinkAboveDV", "childLinks"},        {"chkShowCountInTV", "masterdetailShowCountInTV"},
            {"chkAddNewFromTV", "masterdetailAddNewFromTV"}};
        for (const auto& [control, topic] : topics)
            if (watched->objectName() == control) showHelpInPane(topic);
        // Put off until the current event is done, because a mouse press that brings the focus
        // would set the caret afterwards and drop the selection. With title_ as context the call
        // is cancelled if the box is destroyed first.
        if (watched == title_) QTimer::singleShot(0, title_, [this] { title_->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

// OK, Cancel, Esc and closing the window all end here, which makes it the one place to undo the
// adjustment of the table's settings for a dialog that was not accepted.
void ParentChildrenDialog::done(int result) {
    if (result != QDialog::Accepted) restoreStored();
    showHelpInPane("masterdetail");
    QDialog::done(result);
}

}  // namespace dravona
