#include "desktop/frmGenerating.h"
#include "desktop/DesktopProject.h"

#include <QDesktopServices>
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
    txtLog = new QTreeWidget(this);
    txtLog->setObjectName("txtLog");
    txtLog->setHeaderHidden(true);
    txtLog->setRootIsDecorated(false);
    // A long entry (a path, a failure's reason) is shown whole: the list scrolls sideways to it
    // instead of cutting it short, and its tooltip holds it too.
    txtLog->setTextElideMode(Qt::ElideNone);
    txtLog->header()->setStretchLastSection(false);
    txtLog->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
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
        // The folder the run accepted is stored as the project's output folder.
        if (desktop_.open.db && !desktop_.open.db->OutputFolder.empty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(desktop_.open.db->OutputFolder)));
    });
    connect(cmdUpload, &QPushButton::clicked, this, [this] {
        close();
        emit uploadRequested();
    });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { close(); });

    timerRecheckAppFolder = new QTimer(this);
    timerRecheckAppFolder->setObjectName("timerRecheckAppFolder");
    timerRecheckAppFolder->setInterval(1000);
    connect(timerRecheckAppFolder, &QTimer::timeout, this, [this] { updatePreviewVisibility(); });
    timerRecheckAppFolder->start();
    cmdPreview->setVisible(isOutputUnderDocRoot(desktop_.settings, desktop_.open));

    for (const LogEntry& e : desktop_.generation.generationLog.entries()) entryAdded(txtLog->topLevelItemCount(), e);
    desktop_.generation.generationLog.setListener(this);
}

frmGenerating::~frmGenerating() {
    if (desktop_.generation.generationLog.listener() == this) desktop_.generation.generationLog.setListener(nullptr);
}

void frmGenerating::updatePreviewVisibility() {
    const bool under = isOutputUnderDocRoot(desktop_.settings, desktop_.open);
    if (under != cmdPreview->isVisible()) cmdPreview->setVisible(under);
}

void frmGenerating::applyLook(int index, const LogEntry& entry) {
    QTreeWidgetItem* item = txtLog->topLevelItem(index);
    if (!item) return;
    item->setText(0, QString::fromStdString(entry.text));
    item->setToolTip(0, item->text(0));
    item->setForeground(0, toQColor(entry.colour));
    QFont f = item->font(0);
    f.setBold(entry.bold);
    item->setFont(0, f);
    if (entry.backColour) item->setBackground(0, toQColor(*entry.backColour));
    if (entry.scrolledIntoView) txtLog->scrollToItem(item);
}

void frmGenerating::entryAdded(size_t index, const LogEntry& entry) {
    txtLog->addTopLevelItem(new QTreeWidgetItem);
    applyLook(static_cast<int>(index), entry);
}

void frmGenerating::entryChanged(size_t index, const LogEntry& entry) { applyLook(static_cast<int>(index), entry); }

void frmGenerating::cleared() { txtLog->clear(); }

void frmGenerating::setButtons(const LogButtons& b) {
    cmdBrowse->setEnabled(b.browse);
    cmdClose->setEnabled(b.close);
    cmdSave->setEnabled(b.save);
    cmdPreview->setEnabled(b.preview);
    cmdUpload->setEnabled(b.upload);
}

QString frmGenerating::proposedFileName() const {
    return QString::fromStdString(
        proposedLogFileName(desktop_.settings.setting("LastOutputFolder", retrieveValueOnly), desktop_.open.db ? desktop_.open.db->OutputFolder : std::string(),
                            desktop_.open.db ? desktop_.open.db->DBName : std::string()));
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
