#pragma once
// How each child table of a table is presented in the generated application. Works on a copy of
// the table's settings and stores them on OK.
#include <QDialog>
#include <array>

#include "model/MyTable.h"
#include "desktop/DesktopProject.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;

namespace dravona {

class ProgramSettings;

class ParentChildrenDialog : public QDialog {
    Q_OBJECT
    // The open project the window works on.
    ProgramSettings& programSettings_;
    OpenedProject& project_;

public:
    // `captionFont` is the font of the editor's table caption box (the title box uses it too).
    ParentChildrenDialog(ProgramSettings& programSettings, OpenedProject& project, MyTable& parentTable, QWidget* parent = nullptr, const QFont* captionFont = nullptr);

    MyTable& ParentTable;
    QTableWidget* grid() const { return grid_; }
    // Shows grid row `row` (1 for the first child) in the options.
    void showRow(int row);
    void cmdOK_Click();
    const ParentChildrenSettings& workingCopy() const { return settings_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void optionClicked(int column, QCheckBox* box);
    void titleEdited();

    // Puts back the table's settings as they were before the dialog brought them into step with
    // the child tables.
    void restoreStored();

    ParentChildrenSettings settings_;
    ParentChildrenSettings shownSettings_;   // settings_ as first shown
    ParentChildrenSettings storedBefore_;    // the table's own, untouched
    std::string linksBefore_;
    int currentRow_ = 0;
    bool loading_ = true;
    QTableWidget* grid_;
    QGroupBox* frame_;
    std::array<QCheckBox*, 9> options_{};  // by column; 0 and 3 unused
    QLineEdit* title_;
};

// The caption of the options frame for a child named `name`.
std::string childFrameCaption(const std::string& name);

}  // namespace dravona
