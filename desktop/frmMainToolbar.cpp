// The main window's toolbar and its background check for a newer program version.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QToolBar>
#include <atomic>
#include <thread>

#include "desktop/Ask.h"
#include "desktop/DesktopApp.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/frmMain.h"
#include "desktop/DesktopProject.h"
#include "generation/RunState.h"
#include "project/Http.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "project/XmlElements.h"

namespace dravona {

namespace {

struct ToolbarEntry {
    const char* key;
    int picture;  // 0: a separator
    const char* tooltip;
};

// The toolbar, in order: seven groups between eight separators.
const ToolbarEntry toolbarEntries[] = {
    {"NewProject", 1, "New Project"},
    {"OpenProject", 7, "Open Project"},
    {"SaveProject", 10, "Save Project"},
    {"Sep1", 0, ""},
    {"ProjectProperties", 9, "Project Properties"},
    {"ProjectStyles", 8, "Application theme"},
    {"sep2", 0, ""},
    {"TableNew", 4, "New Table"},
    {"FieldNew", 3, "New Field"},
    {"TableDelete", 6, "Delete"},
    {"sep3", 0, ""},
    {"Copy", 20, "Copy table/field"},
    {"Paste", 21, "Paste table/field"},
    {"sep4", 0, ""},
    {"ToggleHighlight", 19, "Toggle Highlight"},
    {"MoveDown", 16, "Move Table/Field Down. Ctrl + click: To bottom."},
    {"MoveUp", 15, "Move Table/Field Up. Ctrl + click: To top."},
    {"sep5", 0, ""},
    {"Generate", 11, "Generate Dravona app. Ctrl + click: Quick generate"},
    {"sep6", 0, ""},
    {"Preferences", 18, "Dravona Preferences"},
    {"ToggleIconSize", 24, "Change icons size"},
    {"sep7", 0, ""},
    {"Help", 2, "Help"},
    {"About", 14, "About Dravona"},
    {"YouTube", 23, "Learn to use Dravona through our YouTube playlist."},
    {"sep8", 0, ""},
    {"Exit", 12, "Exit"},
};

QString pictureFile(int n, int edge) {
    return QString::fromStdString(installationFolder() + "/skins/set1/") + QString("%1-%2.png").arg(n, 2, 10, QChar('0')).arg(edge);
}

// The state of a background update request: written once by its thread, read by the window.
struct UpdateRequest {
    std::atomic<bool> done{false};
    UpdateAnswer answer;
};
std::shared_ptr<UpdateRequest> pendingUpdate;

// Removes every entry; the entries are the toolbar's own and go with it.
void clearToolbar(QToolBar* toolbar) {
    const QList<QAction*> actions = toolbar->actions();
    toolbar->clear();
    qDeleteAll(actions);
}

}  // namespace

void frmMain::populateToolbarImageLists() {
    icons_.clear();
    clearToolbar(toolbar_);
    const std::string size = desktop_.settings.RegisteryGetSetting("toolbarIconsSize", toolbarIconSize());
    const double edge = xmlLenientNumber(size);
    if (edge < 8 || edge > 512) {
        tell(this, QMessageBox::Critical, "Dravona",
             QString::fromStdString("Error 380 (Invalid property value: toolbar icon size '" + size +
                                    "') in procedure populateToolbarImageLists of Form frmMain"));
        return;
    }
    iconEdge_ = static_cast<int>(edge);
    std::map<QString, QIcon> loaded;
    for (int n = 1; n <= 25; ++n) {
        QIcon icon;
        for (int drawn : {32, 64}) {
            const QString file = pictureFile(n, drawn);
            if (!QFileInfo(file).isFile()) {
                tell(this, QMessageBox::Critical, "Dravona",
                     "Error 53 (File not found: " + file + ") in procedure populateToolbarImageLists of Form frmMain");
                return;
            }
            icon.addFile(file, QSize(drawn, drawn));
        }
        loaded[QString::number(n)] = icon;
    }
    icons_ = std::move(loaded);
    toolbar_->setIconSize(QSize(iconEdge_, iconEdge_));
}

void frmMain::populateToolbarIcons() {
    clearToolbar(toolbar_);
    if (icons_.empty()) {
        tell(this, QMessageBox::Critical, "Dravona",
             "Error 35600 (Index out of bounds) in procedure populateToolbarIcons of Form frmMain");
        return;
    }
    int position = 1;
    for (const ToolbarEntry& e : toolbarEntries) {
        QAction* a = e.picture ? toolbar_->addAction(icons_[QString::number(e.picture)], e.tooltip) : toolbar_->addSeparator();
        a->setObjectName(e.key);
        a->setProperty("position", position++);
        if (!e.picture) continue;
        a->setToolTip(e.tooltip);
        const QString key = e.key;
        connect(a, &QAction::triggered, this,
                [this, key] { toolbarButtonClick(key, QApplication::keyboardModifiers() == Qt::ControlModifier); });
    }
    updateProject();
}

void frmMain::toolbarButtonClick(const QString& key, bool ctrl) {
    toolbarCtrlClick_ = ctrl;
    if (key == "NewProject") miFileNew_Click();
    else if (key == "OpenProject") miFileOpenXML_Click();
    else if (key == "SaveProject") miFileSaveXML_Click();
    else if (key == "ProjectProperties") miProjectProperties_Click();
    else if (key == "ProjectStyles") miProjectStyles_Click();
    else if (key == "TableNew") invokeEditor("miTablesNew");
    else if (key == "FieldNew") invokeEditor("miFieldsNew");
    else if (key == "TableDelete") invokeEditor("miDelete");
    else if (key == "Copy") invokeEditor("miCopy");
    else if (key == "Paste") invokeEditor("miPaste");
    else if (key == "ToggleHighlight") invokeEditor("toggleHighlight");
    else if (key == "MoveDown") invokeEditor(ctrl ? "miMoveToBottom" : "miMoveDown");
    else if (key == "MoveUp") invokeEditor(ctrl ? "miMoveToTop" : "miMoveUp");
    else if (key == "Generate") {
        // Ctrl+click: a quick run that takes the project's own folder and overwrite list without
        // their dialogs; the flag lasts for this one run only. A click during a run is ignored and
        // leaves the running one's flag alone.
        if (generating_) return;
        if (ctrl) desktop_.generation.unattendedGeneration = true;
        miProjectGenerate_Click();
        desktop_.generation.unattendedGeneration = false;
    } else if (key == "Preferences") showPreferences(0);
    else if (key == "ToggleIconSize") {
        const std::string size = desktop_.settings.RegisteryGetSetting("toolbarIconsSize", toolbarIconSize());
        desktop_.settings.saveSetting("toolbarIconsSize", size == "64" ? "32" : "64");
        populateToolbarImageLists();
        populateToolbarIcons();
    } else if (key == "Help") miHelpContents_Click();
    else if (key == "About") miHelpAbout_Click();
    else if (key == "YouTube") openWebPage(makerPage("dravona/youtube"));
    else if (key == "Exit") miFileExit_Click();
}

// ---- update check ------------------------------------------------------------------------------

void frmMain::checkForUpdates(bool manual) {
    if (!updateCheckDue(desktop_.settings, manual, todayDayMonth())) return;
    if (!updatesTimer_.isActive()) updatesStatus_ = statusText_->text();
    statusText_->setText(updateCheckingStatus);
    updatesManual_ = manual;
    // A check started while another waits replaces it; the earlier answer is never read.
    initHttp();
    auto request = std::make_shared<UpdateRequest>();
    pendingUpdate = request;
    const std::string site = makerSite();
    std::thread([request, site] {
        request->answer = requestUpdateInfo(site, DRAVONA_VERSION, 10);
        request->done.store(true, std::memory_order_release);
    }).detach();
    updatesTimer_.start();
}

void frmMain::updatesTimerTick() {
    const std::shared_ptr<UpdateRequest> request = pendingUpdate;
    if (!request || !request->done.load(std::memory_order_acquire)) return;
    updatesTimer_.stop();
    pendingUpdate.reset();
    statusText_->setText(updatesStatus_);
    const UpdateAnswer& answer = request->answer;
    recordUpdateCheck(desktop_.settings, answer, todayDayMonth());
    if (answer.kind == UpdateAnswer::Newer) {
        if (ask(this, QMessageBox::Information, updateTitle, QString::fromStdString(updateNewerText(answer.version)),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
            openWebPage(makerPage("dravona/download"));
        return;
    }
    if (!updatesManual_) return;
    tell(this, QMessageBox::Information, updateTitle,
         answer.kind == UpdateAnswer::UpToDate ? updateUpToDateText : updateFailedText);
}

}  // namespace dravona
