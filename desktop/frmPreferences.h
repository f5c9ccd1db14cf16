#pragma once
// The Preferences dialog: program behaviour, the defaults of new fields, tables and projects, and
// the secret upload key.
#include <QDialog>

#include "project/Preferences.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace dravona {

class ProgramSettings;

class frmMain;

class frmPreferences : public QDialog {
    Q_OBJECT
public:
    // Opens on tab `tab` (0 General ... 4 App uploader). `owner` rebuilds its toolbar when the icon
    // size changes.
    frmPreferences(ProgramSettings& settings, int tab, QWidget* owner = nullptr);
    // OK: stores every preference and closes.
    void cmdOK_Click();
    // 1 hides the key, -1 shows it, 0 turns it to the other state.
    void updateKeyVisibility(int state);
    // Replaces the upload key after the user agreed.
    void cmdNewSecretUploadKey_Click();

private:
    QTabWidget* tabs_ = nullptr;
    QLineEdit* key_ = nullptr;
    QPushButton* eye_ = nullptr;
    ProgramSettings& settings_;
    Preferences prefs_;
};

}  // namespace dravona
