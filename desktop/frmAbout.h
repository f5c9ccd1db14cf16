#pragma once
// The About box: the version line and a link to the maker's home page.
#include <QDialog>

namespace dravona {

class ProgramSettings;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(ProgramSettings& settings, QWidget* owner = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// "version <major.minor> revision <revision>".
QString versionLine();

}  // namespace dravona
