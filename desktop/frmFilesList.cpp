#include "desktop/frmFilesList.h"

#include <QColor>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "project/Settings.h"

namespace dravona {

frmFilesList::frmFilesList(ProgramSettings& settings, OverwriteChoice& choice, QWidget* parent)
    : QDialog(parent), settings_(settings), choice_(choice) {
    setObjectName("frmFilesList");
    setWindowTitle("Select files to overwrite");
    auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    header = label("Label1_3", QString::fromStdString(choice.headerText()));
    header->setWordWrap(true);
    header->setForegroundRole(QPalette::Highlight);
    lblCodeCount = label("lblCodeCount", "code-count");
    lblAppCount = label("lblAppCount", "app-count");
    lblFileStatus = label("lblFileStatus", "Click on any of the files listed above to see its status.");
    lblFileStatus->setFrameShape(QFrame::Box);
    lblFileStatus->setWordWrap(true);
    lstCodeFiles = new QListWidget(this);
    lstCodeFiles->setObjectName("lstCodeFiles");
    lstAppearanceFiles = new QListWidget(this);
    lstAppearanceFiles->setObjectName("lstAppearanceFiles");
    cmdOverwriteAllCode = button("cmdOverwriteAllCode", "O&verwrite All");
    cmdSkipAllCode = button("cmdSkipAllCode", "S&kip All");
    cmdOverwriteAllApp = button("cmdOverwriteAllApp", "Overwrit&e All");
    cmdSkipAllApp = button("cmdSkipAllApp", "Ski&p All");
    cmdOk = button("cmdOk", "&OK");
    cmdCancel = button("cmdCancel", "&Cancel");
    cmdOk->setDefault(true);

    auto* grid = new QGridLayout;
    auto* codeHead = new QHBoxLayout;
    codeHead->addWidget(label("Label1_1", "Code files"));
    codeHead->addStretch();
    codeHead->addWidget(cmdOverwriteAllCode);
    codeHead->addWidget(cmdSkipAllCode);
    auto* appHead = new QHBoxLayout;
    appHead->addWidget(label("Label1_2", "Appearance files"));
    appHead->addStretch();
    appHead->addWidget(cmdOverwriteAllApp);
    appHead->addWidget(cmdSkipAllApp);
    grid->addLayout(codeHead, 0, 0);
    grid->addLayout(appHead, 0, 1);
    grid->addWidget(lblCodeCount, 1, 0);
    grid->addWidget(lblAppCount, 1, 1);
    grid->addWidget(lstCodeFiles, 2, 0);
    grid->addWidget(lstAppearanceFiles, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(grid);
    layout->addWidget(lblFileStatus);
    layout->addLayout(buttons);

    fill(lstCodeFiles, choice.codeFiles());
    fill(lstAppearanceFiles, choice.appearanceFiles());
    const int w = static_cast<int>(std::stod("0" + settings_.RegisteryGetSetting("frmFilesListWidth", "9000")) / 15);
    const int h = static_cast<int>(std::stod("0" + settings_.RegisteryGetSetting("frmFilesListHeight", "6000")) / 15);
    resize(std::max(w, 150), std::max(h, 150));
    updateFileCounters();
    updateButtons();

    for (QListWidget* list : {lstCodeFiles, lstAppearanceFiles}) {
        connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            if (filling_) return;
            choice_.setTick(item->data(Qt::UserRole).toString().toStdString(), item->checkState() == Qt::Checked);
            // The counts follow every tick, by mouse or by the Space key.
            updateFileCounters();
        });
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            lblFileStatus->setText(QString::fromStdString(choice_.statusText(item->data(Qt::UserRole).toString().toStdString())));
            updateFileCounters();
        });
    }
    connect(cmdOverwriteAllCode, &QPushButton::clicked, this, [this] { setAll(true, true); });
    connect(cmdSkipAllCode, &QPushButton::clicked, this, [this] { setAll(true, false); });
    connect(cmdOverwriteAllApp, &QPushButton::clicked, this, [this] { setAll(false, true); });
    connect(cmdSkipAllApp, &QPushButton::clicked, this, [this] { setAll(false, false); });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        choice_.ok();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    TimerCheckedFilesMonitor = new QTimer(this);
    TimerCheckedFilesMonitor->setInterval(200);
    connect(TimerCheckedFilesMonitor, &QTimer::timeout, this, [this] { updateButtons(); });
    TimerCheckedFilesMonitor->start();
}

void frmFilesList::fill(QListWidget* list, const std::vector<std::string>& files) {
    filling_ = true;
    for (const std::string& f : files) {
        const bool edited = choice_.editedByHand(f);
        // A file edited by hand since the run that wrote it says so on its line.
        auto* item = new QListWidgetItem(QString::fromStdString(edited ? f + "   (edited by hand since generated)" : f), list);
        item->setData(Qt::UserRole, QString::fromStdString(f));
        if (edited) {
            item->setForeground(QColor(160, 0, 0));
            item->setToolTip("This file was changed after the generation that wrote it: it is skipped unless you tick it.");
        }
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(choice_.ticked(f) ? Qt::Checked : Qt::Unchecked);
    }
    list->clearSelection();
    filling_ = false;
}

void frmFilesList::setAll(bool codeList, bool tick) {
    QListWidget* list = codeList ? lstCodeFiles : lstAppearanceFiles;
    if (list->count() == 0) return;
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);  // recorded by itemChanged
        QApplication::processEvents();
    }
    updateFileCounters();
    updateButtons();
}

void frmFilesList::updateFileCounters() {
    for (bool code : {true, false}) {
        QLabel* l = code ? lblCodeCount : lblAppCount;
        l->setText(QString::fromStdString(choice_.counterText(code)));
        l->setForegroundRole(choice_.counterHighlighted(code) ? QPalette::Highlight : QPalette::ButtonText);
    }
}

void frmFilesList::updateButtons() {
    cmdOverwriteAllCode->setEnabled(choice_.overwriteAllEnabled(true));
    cmdSkipAllCode->setEnabled(choice_.skipAllEnabled(true));
    cmdOverwriteAllApp->setEnabled(choice_.overwriteAllEnabled(false));
    cmdSkipAllApp->setEnabled(choice_.skipAllEnabled(false));
}

}  // namespace dravona
