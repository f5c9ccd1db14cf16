/*
 * Builds the dialog in which an output folder is typed, derived by a quick button or picked, and
 * hands it to the caller's OutputFolderChoice. The text field and choice_.text move together: an
 * edit, whether typed or set by a button, is copied into choice_, and the quick buttons write to
 * the field rather than to choice_. Continue lets choice_ judge the folder and closes when it
 * raises no objection. A timer keeps the quick buttons enabled or disabled to match the current
 * state.
 */
#include "desktop/frmSpecifyOutputFolder.h"
#include "desktop/DesktopHelpers.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "project/ErrorReport.h"

namespace dravona {

// Keeps references to settings, choice and project, so these must outlive the dialog; the project
// file name is copied. The field starts with choice.text, before its change handler is connected.
frmSpecifyOutputFolder::frmSpecifyOutputFolder(ProgramSettings& settings, OutputFolderChoice& choice, MyDB& project,
                                               const std::string& projectFileName, QWidget* parent)
    : QDialog(parent), settings_(settings), choice_(choice), project_(project), projectFileName_(projectFileName) {
    setObjectName("frmSpecifyOutputFolder");
    setWindowTitle("Specify output folder");
    auto button = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    cmdUpOneLevel = button("cmdUpOneLevel", "..");
    cmdUpOneLevel->setToolTip("Up one level");
    cmdSameAsVNX = button("cmdSameAsVNX", "&Same as project file");
    cmdLastOutputFolder = button("cmdLastOutputFolder", "&Last used folder");
    cmdBrowse = button("cmdBrowse", "Bro&wse ...");
    cmdOk = button("cmdOk", "C&ontinue");
    cmdCancel = button("cmdCancel", "&Cancel");
    Text1 = new QLineEdit(QString::fromStdString(choice.text), this);
    Text1->setObjectName("Text1");
    LabelTip = new QLabel("Type a folder name above and Dravona will try to create it if it doesn't exist.", this);
    LabelTip->setObjectName("LabelTip");
    // Return continues with the folder shown; the folder browser is a click (or Alt+W) away.
    cmdOk->setDefault(true);
    // Push buttons in a QDialog are auto-default: one that has the focus would take over Return
    // from Continue.
    for (QPushButton* b : {cmdUpOneLevel, cmdSameAsVNX, cmdLastOutputFolder, cmdBrowse}) b->setAutoDefault(false);

    auto* quick = new QHBoxLayout;
    quick->addWidget(cmdUpOneLevel);
    quick->addWidget(cmdSameAsVNX);
    quick->addWidget(cmdLastOutputFolder);
    quick->addStretch();
    auto* path = new QHBoxLayout;
    path->addWidget(Text1, 1);
    path->addWidget(cmdBrowse);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdOk);
    bottom->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(quick);
    layout->addLayout(path);
    layout->addWidget(LabelTip);
    layout->addLayout(bottom);

    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& t) {
        choice_.text = t.toStdString();
        cmdOk->setDefault(true);
    });
    // An empty result means there is no folder to offer, and the typed text then stays. The lambda
    // is copied into each click handler, since this local one ends with the constructor.
    auto put = [this](const std::string& folder) {
        if (folder.empty()) return;
        Text1->setText(QString::fromStdString(folder));
        Text1->setFocus();
    };
    connect(cmdUpOneLevel, &QPushButton::clicked, this, [this, put] { put(choice_.upOneLevel()); });
    connect(cmdSameAsVNX, &QPushButton::clicked, this,
            [this, put] { put(OutputFolderChoice::sameAsProjectFile(projectFileName_)); });
    connect(cmdLastOutputFolder, &QPushButton::clicked, this, [this, put] { put(OutputFolderChoice::lastOutputFolder(settings_)); });
    connect(cmdBrowse, &QPushButton::clicked, this, [this] {
        const QString start = Text1->text().isEmpty() ? QString("/") : Text1->text();
        const QString chosen =
            QFileDialog::getExistingDirectory(this, "Select the desired output folder or create a new one.", start);
        // The picker returns an empty string when it is cancelled; the field then keeps its
        // folder.
        if (!chosen.isEmpty()) Text1->setText(chosen);
        cmdOk->setFocus();
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        choice_.cancel();
        reject();
    });

    // The button states depend on the text, the settings and the disk or project name, so they are
    // polled twice a second instead of being refreshed at each change. The first refresh comes 500
    // ms after the start, once the event loop runs.
    timerUiUpdater = new QTimer(this);
    timerUiUpdater->setInterval(500);
    connect(timerUiUpdater, &QTimer::timeout, this, [this] { updateFolderButtons(); });
    timerUiUpdater->start();
}

// An empty string from choice_.accept() means success; other text is the reason to show. The
// unqualified accept() further down is QDialog's and closes the dialog.
bool frmSpecifyOutputFolder::cmdOk_Click() {
    choice_.text = Text1->text().toStdString();
    const std::string refusal = choice_.accept(settings_, project_, desktopMessages());
    if (!refusal.empty()) {
        showMessage(desktopMessages(), refusal, MessageIcon::Exclamation);
        return false;
    }
    accept();
    return true;
}

void frmSpecifyOutputFolder::updateFolderButtons() {
    cmdUpOneLevel->setEnabled(choice_.upOneLevelEnabled());
    cmdSameAsVNX->setEnabled(OutputFolderChoice::sameAsProjectFileEnabled(projectFileName_));
    cmdLastOutputFolder->setEnabled(OutputFolderChoice::lastOutputFolderEnabled(settings_));
}

}  // namespace dravona
