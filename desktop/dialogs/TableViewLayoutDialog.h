#pragma once
// How one table looks in the table view: its layout, captions, record title, image width and the
// extra classes of the table view and the detail view.
#include <QDialog>
#include <functional>
#include <string>

#include "desktop/DesktopProject.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace dravona {

class MyTable;

class TableViewLayoutDialog : public QDialog {
    Q_OBJECT
    // The open project the window works on.
    OpenedProject& project_;

public:
    // `showLayout` receives the chosen layout's description after OK (the table page's button).
    TableViewLayoutDialog(OpenedProject& project, MyTable& table, std::function<void(const std::string&)> showLayout = {}, QWidget* parent = nullptr);

    void layoutChanged();
    void cmdAdvanced_Click();
    void cmdRestoreDefaults_Click();
    void cmdApplyTVTemplate_Click();
    void timerTick();
    bool advancedShown() const;

    static constexpr const char* classesHelpAddress = "https://dravona.example/help/table-view-classes";

private:
    MyTable& table_;
    std::function<void(const std::string&)> showLayout_;
    QComboBox* comboTVTemplate_;
    QLabel* imgPreview_;
    QCheckBox* chkHideCaptions_;
    QCheckBox* chkShowTitle_;
    QLabel* lblTitleField_;
    QLabel* lblTitleTip_;
    QLabel* lblImageField_;
    QLabel* lblImageWidth_;
    QComboBox* comboImageWidth_;
    QWidget* advancedRows_;
    QLineEdit* txtTVClasses_;
    QLineEdit* txtDVClasses_;
    QTimer* timer_;
    std::string marker_;
    // What the layout and width lists and the class boxes showed when the dialog opened: a control
    // left as it showed keeps the table's value, one the list or box could not show included.
    int shownTemplate_ = -1, shownWidth_ = -1;
    QString shownTVClasses_, shownDVClasses_;
};

}  // namespace dravona
