#pragma once
// The start dialog: how to begin the work (new, last, opened or example project).
#include <QDialog>

class QCheckBox;
class QPushButton;
class QToolBar;

namespace dravona {

class ProgramSettings;

class frmStart : public QDialog {
    Q_OBJECT
public:
    enum Action { Nothing, NewProject, OpenProject, LastProject };
    explicit frmStart(ProgramSettings& settings, QWidget* owner = nullptr);
    // What the main window is to do once the dialog closed.
    Action chosen() const { return chosen_; }
    // recentFile<n> of the last project (-1 when none exists).
    int lastProjectIndex() const { return lastProjectIndex_; }
    // Runs a toolbar action by its key ("online-help", "new-vnx", "last-vnx", "open-vnx",
    // "import-mysql", "sample-vnxs").
    void runAction(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProgramSettings& settings_;
    void rememberChoice();
    void closeWith(Action a);
    QToolBar* toolbar_ = nullptr;
    QCheckBox* chkShow_ = nullptr;
    QPushButton* lastVnx_ = nullptr;
    Action chosen_ = Nothing;
    int lastProjectIndex_ = -1;
};

}  // namespace dravona
