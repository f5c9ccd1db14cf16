#pragma once
// Chooses the time zone of the generated application from add-ons/timeZones.cfg.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "desktop/DesktopProject.h"

class QLineEdit;
class QListWidget;

namespace dravona {

class TimeZoneDialog : public QDialog {
    Q_OBJECT
    // The open project the window works on.
    OpenedProject& project_;

public:
    // `showTimeZone` puts the new value into the project page's label after OK.
    explicit TimeZoneDialog(OpenedProject& project, QWidget* parent = nullptr, std::function<void(const std::string&)> showTimeZone = {});
    // False when the list file is missing: the user has been told, and the dialog is not shown.
    bool loaded() const { return loaded_; }
    void fillTimeZoneList(const QString& filter);
    void cmdOK_Click();

private:
    std::vector<std::string> zones_;
    QLineEdit* filter_;
    QListWidget* list_;
    bool loaded_ = false;
    std::function<void(const std::string&)> showTimeZone_;
};

// Shows the dialog modally when the list file can be read.
void changeTimeZone(OpenedProject& project, QWidget* owner, std::function<void(const std::string&)> showTimeZone);

}  // namespace dravona
