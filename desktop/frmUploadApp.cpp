/*
 * Shows the progress of an upload and passes the user's clicks on to the UploadApp in app_, which
 * does the checks and the uploading. Control runs both ways: buttons and a start timer call app_,
 * and app_ calls back through the UploadView methods, which change the widgets. showUploadWindow()
 * gathers the target from the open project, builds the window, runs it modally and asks
 * succeeded() once it has closed. Both directions share closed_: after closeWindow() has set it,
 * late callbacks leave the widgets alone.
 */
#include "desktop/frmUploadApp.h"
#include "desktop/DesktopProject.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "desktop/Ask.h"
#include "desktop/DesktopHelpers.h"
#include "generation/RunState.h"
#include "model/MyDB.h"
#include "project/Settings.h"

namespace dravona {

namespace {

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// A kind added to EntryKind later turns up red until it gets a case here.
QColor entryColour(EntryKind kind) {
    switch (kind) {
    case EntryKind::Uploaded:
    case EntryKind::Maintenance: return QColor(0, 128, 0);
    default: return QColor(192, 0, 0);
    }
}

}  // namespace

// app_ is handed *this before any widget exists, and the callbacks use the widgets without a null
// test. Calls into app_ therefore have to stay behind the creation of the widgets.
frmUploadApp::frmUploadApp(ProgramSettings& settings, const UploadTarget& target, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), target_(target),
      app_(settings, *this, target) {
    setObjectName("frmUploadApp");
    setWindowTitle("Please confirm uploading app");
    setModal(true);

    lblUploadStatus = named(new QLabel(this), "lblUploadStatus");
    lblUploadStatus->setWordWrap(true);
    QFont bold = lblUploadStatus->font();
    bold.setBold(true);
    lblUploadStatus->setFont(bold);

    checks_ = named(new QWidget(this), "checkRows");
    auto* grid = new QGridLayout(checks_);
    for (int i = 0; i < 7; ++i) {
        auto* icon = new QLabel(checks_);
        icon->setObjectName("ImgCheck");
        // The property counts from 1 while checkShown() takes an index from 0: the row with Index
        // 3 is lblCheck[2].
        icon->setProperty("Index", i + 1);
        auto* label = new QLabel(checks_);
        label->setObjectName("lblCheck");
        label->setProperty("Index", i + 1);
        label->setWordWrap(true);
        grid->addWidget(icon, i, 0);
        grid->addWidget(label, i, 1);
        imgCheck.push_back(icon);
        lblCheck.push_back(label);
    }
    grid->setColumnStretch(1, 1);
    // Row 7 is empty, below rows 0 to 6, and takes the spare height, so the checks stay together
    // at the top.
    grid->setRowStretch(7, 1);

    listUploads = named(new QTreeWidget(this), "listUploads");
    listUploads->setHeaderHidden(true);
    listUploads->setRootIsDecorated(false);
    listUploads->hide();

    cmdStartUploads = named(new QPushButton(this), "cmdStartUploads");
    cmdStartUploads->hide();
    cmdOnlineHelp = named(new QPushButton("Online help", this), "cmdOnlineHelp");
    cmdRetryFailedUploads = named(new QPushButton("Retry failed uploads", this), "cmdRetryFailedUploads");
    cmdRetryFailedUploads->hide();
    cmdLaunchUploadedApp = named(new QPushButton("Launch uploaded app", this), "cmdLaunchUploadedApp");
    cmdLaunchUploadedApp->hide();
    cmdClose = named(new QPushButton("Cancel", this), "cmdClose");
    // Keeps the button from becoming the dialog's default just by having the focus.
    cmdClose->setAutoDefault(false);
    lblAppUrl = named(new QLabel(this), "lblAppUrl");
    QFont small = lblAppUrl->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lblAppUrl->setFont(small);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOnlineHelp);
    buttons->addStretch();
    buttons->addWidget(cmdRetryFailedUploads);
    buttons->addWidget(cmdLaunchUploadedApp);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblUploadStatus);
    layout->addWidget(checks_, 1);
    layout->addWidget(listUploads, 1);
    layout->addWidget(cmdStartUploads);
    layout->addLayout(buttons);
    layout->addWidget(lblAppUrl);
    resize(640, 420);

    connect(cmdClose, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(cmdStartUploads, &QPushButton::clicked, this, [this] { app_.startClicked(); });
    connect(cmdRetryFailedUploads, &QPushButton::clicked, this, [this] { app_.retryClicked(); });
    connect(cmdLaunchUploadedApp, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl(QString::fromStdString(target_.appUrl))); });
    connect(cmdOnlineHelp, &QPushButton::clicked, this, [] { openWebPage(makerPage("dravona/help/app-uploader")); });

    // The wait needs a running event loop, which exec() supplies. Calling doChecks() straight from
    // the constructor would run the checks before the window is shown.
    TimerStartChecksAfterFormLoad = new QTimer(this);
    TimerStartChecksAfterFormLoad->setObjectName("TimerStartChecksAfterFormLoad");
    TimerStartChecksAfterFormLoad->setSingleShot(true);
    TimerStartChecksAfterFormLoad->setInterval(250);
    connect(TimerStartChecksAfterFormLoad, &QTimer::timeout, this, [this] {
        if (!closed_) app_.doChecks();
    });
    // Ten times a second the status label takes over the window title, so a title set without
    // captionChanged() shows up there too.
    TimerSyncUploadStatus = new QTimer(this);
    TimerSyncUploadStatus->setObjectName("TimerSyncUploadStatus");
    TimerSyncUploadStatus->setInterval(100);
    connect(TimerSyncUploadStatus, &QTimer::timeout, this, [this] { lblUploadStatus->setText(windowTitle()); });

    translateUI(this);
    // A false result leaves both timers unstarted, and showUploadWindow() then gives up without
    // calling exec().
    loaded_ = app_.load();
    if (!loaded_) return;
    lblAppUrl->setText("Upload url: " + QString::fromStdString(target_.appUrl));
    TimerStartChecksAfterFormLoad->start();
    TimerSyncUploadStatus->start();
}

// Serves a window destroyed without closeWindow() having run, such as one whose load() failed; the
// flag keeps app_.close() from being called a second time.
frmUploadApp::~frmUploadApp() {
    if (!closed_) app_.close();
}

// showUploadWindow() asks this after closeWindow() has called app_.close(), so the three answers
// have to outlast that call.
bool frmUploadApp::succeeded() const {
    const UploadApp& app = const_cast<frmUploadApp*>(this)->app_;
    return app.allChecksPassed() && !app.scanFailed() && app.finished();
}

void frmUploadApp::reject() {
    // app_ decides through closeButtonChanged() whether Escape works; closeRequested() does not
    // pass through here and closes regardless of the button.
    if (cmdClose->isEnabled()) closeWindow();
}

void frmUploadApp::closeWindow() {
    if (closed_) return;
    // Set before app_.close(), so that callbacks made during that call find the window closed and
    // return.
    closed_ = true;
    // busyChanged() returns early once closed_ is set, so a wait cursor still showing has to be
    // taken back here.
    if (busy_) QApplication::restoreOverrideCursor();
    busy_ = false;
    TimerSyncUploadStatus->stop();
    TimerStartChecksAfterFormLoad->stop();
    app_.close();
    done(QDialog::Rejected);
}

void frmUploadApp::captionChanged(const std::string& caption) {
    if (closed_) return;
    setWindowTitle(QString::fromStdString(caption));
    // Copied at once, because the timer would need the event loop to turn first.
    lblUploadStatus->setText(windowTitle());
}

void frmUploadApp::checkShown(int index, CheckState state, const std::string& text) {
    if (closed_ || index < 0 || index >= static_cast<int>(lblCheck.size())) return;
    QLabel* label = lblCheck[static_cast<size_t>(index)];
    QLabel* icon = imgCheck[static_cast<size_t>(index)];
    label->setText(QString::fromStdString(text));
    // The icon is as high as one line of the row's text and so follows the font.
    const int size = label->fontMetrics().height();
    // These starting values serve a pending check. The grey also serves a check that did not run.
    QStyle::StandardPixmap picture = QStyle::SP_BrowserReload;
    QColor colour = palette().color(QPalette::Disabled, QPalette::WindowText);
    if (state == CheckState::Passed) {
        picture = QStyle::SP_DialogApplyButton;
        colour = QColor(0, 128, 0);
    } else if (state == CheckState::Failed) {
        picture = QStyle::SP_MessageBoxCritical;
        colour = QColor(128, 0, 0);
    }
    // A check that did not run (one it needs failed) shows no picture.
    if (state == CheckState::NotChecked) icon->setPixmap(QPixmap());
    else icon->setPixmap(style()->standardIcon(picture).pixmap(size, size));
    icon->setProperty("state", state == CheckState::Passed       ? "passed"
                               : state == CheckState::Failed     ? "failed"
                               : state == CheckState::NotChecked ? "not-checked"
                                                                 : "pending");
    label->setStyleSheet(QString("color: %1").arg(colour.name()));
}

void frmUploadApp::closeButtonChanged(const std::string& caption, bool enabled) {
    if (closed_) return;
    cmdClose->setText(QString::fromStdString(caption));
    cmdClose->setEnabled(enabled);
}

void frmUploadApp::startButtonChanged(const std::string& caption, bool visible) {
    if (closed_) return;
    // An empty caption keeps the present text, so the button can be shown or hidden without naming
    // it again.
    if (!caption.empty()) cmdStartUploads->setText(QString::fromStdString(caption));
    cmdStartUploads->setVisible(visible);
}

void frmUploadApp::retryButtonShown(bool shown) {
    if (!closed_) cmdRetryFailedUploads->setVisible(shown);
}

void frmUploadApp::launchButtonShown(bool shown) {
    if (!closed_) cmdLaunchUploadedApp->setVisible(shown);
}

void frmUploadApp::listShown() {
    if (closed_) return;
    checks_->hide();
    listUploads->show();
}

void frmUploadApp::entryAdded(const std::string& text, EntryKind kind) {
    if (closed_) return;
    auto* item = new QTreeWidgetItem(listUploads, QStringList{QString::fromStdString(text)});
    item->setForeground(0, entryColour(kind));
    // Maintenance entries share the green of an uploaded file but get no icon.
    if (kind == EntryKind::Uploaded) item->setIcon(0, style()->standardIcon(QStyle::SP_DialogApplyButton));
    else if (kind == EntryKind::Failed) item->setIcon(0, style()->standardIcon(QStyle::SP_MessageBoxCritical));
    listUploads->setCurrentItem(item);
    listUploads->scrollToItem(item);
}

void frmUploadApp::busyChanged(bool busy) {
    // Qt stacks override cursors, and each one set needs its own restore. Ignoring a repeated
    // value keeps the pairs even: true, true, false sets once and restores once.
    if (closed_ || busy == busy_) return;
    busy_ = busy;
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void frmUploadApp::beep() { QApplication::beep(); }

void frmUploadApp::focus(UploadFocus target) {
    if (closed_) return;
    QPushButton* b = target == UploadFocus::Start   ? cmdStartUploads
                     : target == UploadFocus::Retry ? cmdRetryFailedUploads
                                                    : cmdLaunchUploadedApp;
    b->setFocus();
}

void frmUploadApp::closeRequested() {
    // Leaves the event handler that asked first, then closes as the Close button does.
    QTimer::singleShot(0, this, [this] { closeWindow(); });
}

// Handling events in the middle of the work lets the window repaint and take clicks, so
// closeWindow() can run while a method of app_ is still on the stack. The callbacks that follow
// then meet closed_.
void frmUploadApp::pumpEvents() { QApplication::processEvents(); }

ErrorSink& frmUploadApp::errors() { return desktopMessages(); }

// closeWindow() ends the dialog with Rejected even after a good upload, so the result of exec() is
// ignored and succeeded() gives the answer.
bool showUploadWindow(DesktopProject& desktop, QWidget* owner) {
    if (!desktop.open.db) return false;
    UploadTarget target;
    target.appUrl = desktop.open.db->appUrl;
    target.outputFolder = desktop.open.db->OutputFolder;
    target.uploadKey = desktop.settings.setting("secretUploadKey", retrieveValueOnly);
    target.unattended = desktop.generation.uploadAfterGenerate;
    frmUploadApp window(desktop.settings, target, owner);
    if (!window.loaded()) return false;
    window.exec();
    return window.succeeded();
}

}  // namespace dravona
