#include "desktop/dialogs/TimeZoneDialog.h"
#include "desktop/DesktopProject.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/DialogSupport.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"

namespace dravona {

TimeZoneDialog::TimeZoneDialog(OpenedProject& project, QWidget* parent, std::function<void(const std::string&)> showTimeZone)
    : QDialog(parent), project_(project), showTimeZone_(std::move(showTimeZone)) {
    setObjectName("frmTimeZone");
    setWindowTitle("Change time zone");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    filter_ = new QLineEdit(this);
    filter_->setObjectName("TextFilterTimeZones");
    filter_->setToolTip("Type to filter the time zones list below");
    list_ = new QListWidget(this);
    list_->setObjectName("listTimeZones");
    layout->addWidget(filter_);
    layout->addWidget(list_, 1);
    addOkCancel(this, layout, {"OK", "cmdOK"}, {"Cancel", "cmdCancel"}, true, [this] { cmdOK_Click(); });
    translateUI(this);

    const std::string file = installationFolder() + "/add-ons/timeZones.cfg";
    if (!std::filesystem::exists(file)) {
        showMessage(desktopMessages(), "Couldn't retrieve time zones list. You might need to re-install Dravona.", MessageIcon::Critical);
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        zones_.push_back(line);
    }
    loaded_ = true;
    connect(filter_, &QLineEdit::textChanged, this, &TimeZoneDialog::fillTimeZoneList);
    fillTimeZoneList({});
}

void TimeZoneDialog::fillTimeZoneList(const QString& filter) {
    const QString f = filter.trimmed();
    list_->clear();
    const std::string current = project_.db ? project_.db->TimeZone : std::string();
    for (const std::string& zone : zones_) {
        const QString entry = QString::fromStdString(zone);
        if (!f.isEmpty() && !entry.contains(f, Qt::CaseInsensitive)) continue;
        list_->addItem(entry);
        if (zone == current) list_->setCurrentRow(list_->count() - 1);
    }
}

void TimeZoneDialog::cmdOK_Click() {
    QListWidgetItem* item = list_->currentItem();
    if (!(item && item->isSelected()) && list_->count() == 1) item = list_->item(0);  // filtered down to one zone
    else if (!(item && item->isSelected())) item = nullptr;
    if (!item && !filter_->text().trimmed().isEmpty() && project_.db) {
        const std::string current = project_.db->TimeZone.empty() ? std::string("none") : project_.db->TimeZone;
        showMessage(desktopMessages(),
                    list_->count() == 0
                        ? "No time zone matches \"" + filter_->text().trimmed().toStdString() +
                              "\". Change the filter and choose a zone, or press Cancel to keep " + current + "."
                        : "Choose one of the time zones in the list, or press Cancel to keep " + current + ".",
                    MessageIcon::Exclamation);
        return;
    }
    if (item && project_.db && item->text().toStdString() != project_.db->TimeZone) {
        project_.db->TimeZone = item->text().toStdString();
        if (showTimeZone_) showTimeZone_(project_.db->TimeZone);
        project_.projectSaved = false;
    }
    accept();
}

void changeTimeZone(OpenedProject& project, QWidget* owner, std::function<void(const std::string&)> showTimeZone) {
    TimeZoneDialog dialog(project, owner, std::move(showTimeZone));
    if (dialog.loaded()) dialog.exec();
}

}  // namespace dravona
