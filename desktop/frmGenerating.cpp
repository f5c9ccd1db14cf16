#include "desktop/frmGenerating.h"
#include "desktop/DesktopProject.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QHeaderView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "generation/GenFiles.h"
#include "generation/RunState.h"
#include "model/MyDB.h"
#include "project/AppPreview.h"
#include "project/ErrorReport.h"
#include "project/Settings.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {
QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }
}  // namespace

bool isOutputUnderDocRoot(ProgramSettings& settings, const OpenedProject& open) {
    if (!open.db || open.db->OutputFolder.empty()) return false;
    const std::string root = trimWhitespace(settings.setting("LocalhostDocRoot", retrieveValueOnly));
    if (root.empty()) return false;
    return asciiLower(open.db->OutputFolder).find(asciiLower(root)) != std::string::npos;
}

frmGenerating::frmGenerating(DesktopProject& desktop, QWidget* parent) : QDialog(parent), desktop_(desktop) {
    setObjectName("frmGenerating");
    setWindowTitle("PHP application generator status");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (desktop_.open.db) {
        runDBName_ = desktop_.open.db->DBName;
        runFolder_ = desktop_.open.db->OutputFolder;
    }
    txtLog = new QTreeWidget(this);
    txtLog->setObjectName("txtLog");
    txtLog->setHeaderHidden(true);
    txtLog->setRootIsDecorated(false);
    // Every entry is one line: the list lays out thousands of them without measuring each.
    txtLog->setUniformRowHeights(true);
    // A long entry (a path, a failure's reason) is shown whole: the list scrolls sideways to it
    // instead of cutting it short, and its tooltip holds it too. The column widens as wider entries
    // come (measured one by one as they are added, never the whole list again).
    txtLog->setTextElideMode(Qt::ElideNone);
    txtLog->header()->setStretchLastSection(false);
    txtLog->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    txtLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto makeButton = [&](const char* name, const char* caption, const char* tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        QFont f("Arial");
        f.setBold(true);
        b->setFont(f);
        return b;
    };
    cmdClose = makeButton("cmdClose", "Close", "Close this window");
    cmdUpload = makeButton("cmdUpload", "Upload", "Upload changed files to your server");
    cmdPreview = makeButton("cmdPreview", "Run locally", "Run the generated app in your web browser locally");
    cmdBrowse = makeButton("cmdBrowse", "View files", "Open the output folder");
    cmdSave = makeButton("cmdSave", "Save Log", "Save the above log to a file");
    cmdClose->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : {cmdClose, cmdUpload, cmdPreview, cmdBrowse, cmdSave}) row->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtLog);
    layout->addLayout(row);

    // The window shares its stored size with the overwrite dialog (twips, 15 per pixel).
    const int w = static_cast<int>(std::stod("0" + desktop_.settings.RegisteryGetSetting("frmFilesListWidth", "9000")) / 15);
    const int h = static_cast<int>(std::stod("0" + desktop_.settings.RegisteryGetSetting("frmFilesListHeight", "6000")) / 15);
    resize(std::max(w, 150), std::max(h, 150));

    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] {
        // The folder the run wrote to, whichever project is open now.
        if (!runFolder_.empty()) QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(runFolder_)));
    });
    connect(cmdUpload, &QPushButton::clicked, this, [this] {
        if (!runProjectOpen_) return;
        close();
        emit uploadRequested();
    });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { close(); });

    timerRecheckAppFolder = new QTimer(this);
    timerRecheckAppFolder->setObjectName("timerRecheckAppFolder");
    timerRecheckAppFolder->setInterval(1000);
    connect(timerRecheckAppFolder, &QTimer::timeout, this, [this] { updatePreviewVisibility(); });
    timerRecheckAppFolder->start();
    cmdPreview->setVisible(isOutputUnderDocRoot(desktop_.settings, runFolder_));

    scrollTimer_ = new QTimer(this);
    scrollTimer_->setSingleShot(true);
    scrollTimer_->setInterval(0);
    connect(scrollTimer_, &QTimer::timeout, this, [this] {
        if (QTreeWidgetItem* item = txtLog->topLevelItem(scrollTo_)) txtLog->scrollToItem(item);
        scrollTo_ = -1;
    });

    // The log as it stands (a window opened again after its run), added in one go.
    const std::vector<LogEntry>& entries = desktop_.generation.generationLog.entries();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* item = new QTreeWidgetItem;
        applyLook(item, static_cast<int>(i), entries[i]);
        items.append(item);
    }
    txtLog->addTopLevelItems(items);
    desktop_.generation.generationLog.setListener(this);
}

frmGenerating::~frmGenerating() {
    if (desktop_.generation.generationLog.listener() == this) desktop_.generation.generationLog.setListener(nullptr);
}

void frmGenerating::updatePreviewVisibility() {
    const bool under = isOutputUnderDocRoot(desktop_.settings, runFolder_);
    if (under != cmdPreview->isVisible()) cmdPreview->setVisible(under);
}

void frmGenerating::widenColumnFor(const QTreeWidgetItem* item) {
    QFontMetrics metrics(item->font(0));
    // The item's own margins and the focus frame around its text.
    const int needed = metrics.horizontalAdvance(item->text(0)) + 4 * metrics.averageCharWidth();
    if (needed <= widest_) return;
    widest_ = needed;
    txtLog->header()->resizeSection(0, widest_);
}

void frmGenerating::applyLook(QTreeWidgetItem* item, int index, const LogEntry& entry) {
    if (!item) return;
    item->setText(0, QString::fromStdString(entry.text));
    item->setToolTip(0, item->text(0));
    item->setForeground(0, toQColor(entry.colour));
    QFont f = txtLog->font();
    f.setBold(entry.bold);
    item->setFont(0, f);
    if (entry.backColour) item->setBackground(0, toQColor(*entry.backColour));
    widenColumnFor(item);
    if (entry.scrolledIntoView) {
        scrollTo_ = index;
        if (!scrollTimer_->isActive()) scrollTimer_->start();
    }
}

void frmGenerating::entryAdded(size_t index, const LogEntry& entry) {
    auto* item = new QTreeWidgetItem;
    applyLook(item, static_cast<int>(index), entry);
    txtLog->addTopLevelItem(item);
}

void frmGenerating::entryChanged(size_t index, const LogEntry& entry) {
    applyLook(txtLog->topLevelItem(static_cast<int>(index)), static_cast<int>(index), entry);
}

void frmGenerating::cleared() {
    txtLog->clear();
    widest_ = 0;
    scrollTo_ = -1;
    txtLog->header()->resizeSection(0, 0);
}

void frmGenerating::setButtons(const LogButtons& b) {
    buttons_ = b;
    cmdBrowse->setEnabled(b.browse);
    cmdClose->setEnabled(b.close && !running_);
    cmdSave->setEnabled(b.save);
    cmdPreview->setEnabled(b.preview);
    cmdUpload->setEnabled(b.upload && runProjectOpen_);
}

void frmGenerating::setRunInProgress(bool running) {
    running_ = running;
    setButtons(buttons_);
}

void frmGenerating::setRunFolder(const std::string& folder) {
    runFolder_ = folder;
    updatePreviewVisibility();
}

void frmGenerating::projectReplaced() {
    runProjectOpen_ = false;
    setButtons(buttons_);
}

void frmGenerating::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frmGenerating::reject() {
    // Escape: like Close, only once the run is over.
    if (running_) return;
    QDialog::reject();
}

QString frmGenerating::proposedFileName() const {
    return QString::fromStdString(
        proposedLogFileName(desktop_.settings.setting("LastOutputFolder", retrieveValueOnly), runFolder_, runDBName_));
}

void frmGenerating::cmdSave_Click() {
    if (!desktop_.generation.commandLineArgs.value("log").empty()) {
        saveLogToCommandLineFile(desktop_.generation.generationLog, desktop_.generation.commandLineArgs,
                                 desktop_.generation.unattendedGeneration, desktopMessages());
        return;
    }
    const QString path = QFileDialog::getSaveFileName(this, "Save Log As", proposedFileName(), "Text files (*.txt)");
    if (path.isEmpty()) return;
    try {
        writeLogFile(path.toStdString(), desktop_.generation.generationLog, desktop_.generation.commandLineArgs.value("generate"));
    } catch (const std::exception& e) {
        ErrorInfo err = errorInfoOf(e);
        if (!desktop_.generation.unattendedGeneration)
            showMessage(desktopMessages(), "Error " + std::to_string(err.code) + " (" + err.text +
                            ") in procedure cmdSave_Click of Form frmGenerating",
                        MessageIcon::Exclamation);
    }
}

}  // namespace dravona
