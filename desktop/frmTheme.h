#pragma once
// The theme dialog: chooses the generated application's style sheet, its 3D effects and compact
// mode, with preview pictures and a live preview in the browser.
#include <QDialog>

#include "generators/client/ThemeList.h"
#include "desktop/DesktopProject.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace dravona {

class ProgramSettings;

class frmTheme : public QDialog {
    Q_OBJECT
    // The open project the window works on.
    OpenedProject& project_;

public:
    frmTheme(ProgramSettings& settings, OpenedProject& project, QWidget* owner = nullptr);
    // Writes the choice into the open project and closes.
    void cmdSetAsAppTheme_Click();
    // The address of the live preview of the selected theme.
    std::string livePreviewUrl() const;
    void selectTheme(int index);
    // Closing (the window's close button, Escape) with a choice not applied asks whether to apply
    // it: Yes applies, No drops it, Cancel keeps the window open.
    void reject() override;

private:
    // The installed themes, listed when the dialog opens.
    const ThemeList themeList_ = loadThemeList();
    void showThemePreview(bool detailView);
    void updateApplyButton();
    std::string selectedFile() const;

    QTabWidget* tabs_ = nullptr;
    QComboBox* themes_ = nullptr;
    QCheckBox* threeD_ = nullptr;
    QCheckBox* compact_ = nullptr;
    QPushButton* toggle_ = nullptr;
    QPushButton* apply_ = nullptr;
    QLabel* preview_ = nullptr;
};

// The instructions of the "More themes" tab for the installation folder.
QString moreThemesText(const QString& installationFolder);

}  // namespace dravona
