#pragma once
// The output folder dialog: proposes a folder, offers quick choices and the folder picker, and
// checks the folder on Continue.
#include <QDialog>

#include "generation/OutputFolderChoice.h"

class QLineEdit;
class QPushButton;
class QLabel;
class QTimer;

namespace dravona {

class MyDB;
class ProgramSettings;

class frmSpecifyOutputFolder : public QDialog {
    Q_OBJECT
public:
    // `projectFileName`: the open project's file ("" when it has none).
    frmSpecifyOutputFolder(ProgramSettings& settings, OutputFolderChoice& choice, MyDB& project,
                           const std::string& projectFileName, QWidget* parent = nullptr);

    // Continue: accepts the folder, or shows the refusal and stays open. True when accepted.
    bool cmdOk_Click();
    void updateFolderButtons();

    QPushButton *cmdUpOneLevel = nullptr, *cmdSameAsVNX = nullptr, *cmdLastOutputFolder = nullptr,
                *cmdBrowse = nullptr, *cmdOk = nullptr, *cmdCancel = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* LabelTip = nullptr;

private:
    ProgramSettings& settings_;
    OutputFolderChoice& choice_;
    MyDB& project_;
    std::string projectFileName_;
    QTimer* timerUiUpdater = nullptr;
};

}  // namespace dravona
