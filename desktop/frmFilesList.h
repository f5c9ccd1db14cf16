#pragma once
// The overwrite dialog: the files of the list in two ticked lists, code and appearance.
#include <QDialog>

#include "generation/OverwriteChoice.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTimer;

namespace dravona {

class ProgramSettings;

class frmFilesList : public QDialog {
    Q_OBJECT
public:
    // Shows the lists of a loaded choice; OK accepts, Cancel or the close box cancels.
    frmFilesList(ProgramSettings& settings, OverwriteChoice& choice, QWidget* parent = nullptr);

    void updateFileCounters();
    void updateButtons();

    QLabel *header = nullptr, *lblCodeCount = nullptr, *lblAppCount = nullptr, *lblFileStatus = nullptr;
    QListWidget *lstCodeFiles = nullptr, *lstAppearanceFiles = nullptr;
    QPushButton *cmdOverwriteAllCode = nullptr, *cmdSkipAllCode = nullptr, *cmdOverwriteAllApp = nullptr,
                *cmdSkipAllApp = nullptr, *cmdOk = nullptr, *cmdCancel = nullptr;

private:
    void fill(QListWidget* list, const std::vector<std::string>& files);
    void setAll(bool codeList, bool tick);
    ProgramSettings& settings_;
    OverwriteChoice& choice_;
    bool filling_ = false;
    QTimer* TimerCheckedFilesMonitor = nullptr;
};

}  // namespace dravona
