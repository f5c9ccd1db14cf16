/*
 * Shows a frameless modal box with six ways to begin and records the one taken for the main
 * window. Toolbar actions go through runAction by key: project choices store an Action in chosen_
 * and close the dialog, while help, import and example choices open a web page and leave it open.
 * The last project found on construction decides whether its action is enabled and its button
 * visible. The box itself opens no project; the caller reads chosen() and lastProjectIndex() after
 * it closes.
 */
#include "desktop/frmStart.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop/Ask.h"
#include "desktop/DesktopHelpers.h"
#include "project/Paths.h"
#include "project/RecentFiles.h"
#include "project/Settings.h"

namespace dravona {

// Order matters towards the end: the toolbar actions must exist before the last project is looked
// up, because the result enables or disables one of them by name.
frmStart::frmStart(ProgramSettings& settings, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), settings_(settings) {
    setObjectName("frmStart");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(layoutMargin * 3 / 2, layoutMargin, layoutMargin * 3 / 2, layoutMargin / 2);
    layout->addWidget(headingLabel("How would you like to begin your work?", 16, "Label1", this));

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName("toolbarStartupActions");
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(48, 48));
    toolbar_->setCursor(Qt::PointingHandCursor);
    const struct { const char* key; const char* caption; int picture; } actions[] = {
        {"online-help", "  Getting started  ", 2}, {"new-vnx", "Start a new project", 1},
        {"last-vnx", "Open last project", 13},      {"open-vnx", "Open an existing project", 7},
        {"import-mysql", "Import from MySQL", 4},    {"sample-vnxs", "Download example projects", 23},
    };
    const QString skin = QString::fromStdString(installationFolder() + "/skins/set1/");
    for (const auto& a : actions) {
        QIcon icon;
        // Pads the picture number to two digits: 2 gives "02-64.png" and 13 gives "13-64.png".
        icon.addFile(skin + QString("%1-64.png").arg(a.picture, 2, 10, QChar('0')));
        QAction* action = toolbar_->addAction(icon, a.caption);
        // The key doubles as the object name, by which runAction and the last-project code find
        // the action again with findChild.
        action->setObjectName(a.key);
        const QString key = a.key;
        connect(action, &QAction::triggered, this, [this, key] { runAction(key); });
    }
    // Room for all six actions: the toolbar never folds some of them away.
    toolbar_->setMinimumWidth(toolbar_->sizeHint().width());
    // Each choice is reached by Tab and the arrow keys too, and taken with Space or Enter.
    for (QAction* a : toolbar_->actions())
        if (QWidget* w = toolbar_->widgetForAction(a)) {
            w->setMinimumWidth(w->sizeHint().width());
            w->setFocusPolicy(Qt::StrongFocus);
            w->installEventFilter(this);
        }
    // Measured again, because the minimum widths just given to the buttons can make the toolbar
    // wider than at the first measurement.
    toolbar_->setMinimumWidth(toolbar_->sizeHint().width());
    layout->addWidget(toolbar_, 0, Qt::AlignHCenter);

    auto* row = new QHBoxLayout;
    chkShow_ = new QCheckBox("Always show this box on start up.", this);
    chkShow_->setObjectName("chkShow");
    chkShow_->setChecked(true);
    row->addWidget(chkShow_);
    row->addStretch();
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    connect(cancel, &QPushButton::clicked, this, [this] {
        rememberChoice();
        reject();
    });
    row->addWidget(cancel);
    layout->addLayout(row);

    lastVnx_ = new QPushButton(this);
    lastVnx_->setObjectName("CommandLastVNX");
    connect(lastVnx_, &QPushButton::clicked, this, [this] {
        if (QAction* last = toolbar_->findChild<QAction*>("last-vnx"); last && last->isEnabled()) closeWith(LastProject);
    });
    layout->addWidget(lastVnx_);

    translateUI(this);
    // The lookup also receives lastProjectIndex_, which the caller reads later to know which
    // recent file was meant. The texts that hold the path are set after translateUI has run.
    const std::string last = lastExistingProject(settings_, lastProjectIndex_);
    QAction* lastAction = toolbar_->findChild<QAction*>("last-vnx");
    if (!last.empty()) {
        const QString shown = QString::fromStdString(shortStartPath(last));
        lastAction->setEnabled(true);
        lastAction->setToolTip(shown);
        lastVnx_->setText("Last project: " + shown);
        lastVnx_->setVisible(true);
    } else {
        lastAction->setEnabled(false);
        lastAction->setToolTip("No past projects found");
        lastVnx_->setVisible(false);
    }
}

// Writes the setting only when the box is unticked; a ticked box leaves the stored value alone.
void frmStart::rememberChoice() {
    if (!chkShow_->isChecked()) settings_.saveSetting("No Startup", "1");
}

// chosen_ is set before accept(), so that it is in place by the time the caller regains control.
void frmStart::closeWith(Action a) {
    chosen_ = a;
    accept();
}

// Callable directly with a key, so it checks for a disabled action itself; a click on a disabled
// action would not arrive here at all. An unknown key opens nothing and closes nothing.
void frmStart::runAction(const QString& key) {
    if (QAction* a = toolbar_->findChild<QAction*>(key); a && !a->isEnabled()) return;
    rememberChoice();
    if (key == "online-help") openWebPage(makerPage("dravona/help/getting-started/"));
    else if (key == "new-vnx") closeWith(NewProject);
    else if (key == "last-vnx") closeWith(LastProject);
    else if (key == "open-vnx") closeWith(OpenProject);
    else if (key == "import-mysql") openWebPage(makerPage("dravona/help/import-mysql-database"));
    else if (key == "sample-vnxs") openWebPage(makerPage("dravona/examples"));
}

// Sees the key presses of the toolbar buttons before they do. Return and Enter are consumed here,
// even on a disabled button, because otherwise they could travel on to the dialog and press its
// default button. Space passes through, as QToolButton handles it by itself.
bool frmStart::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* button = qobject_cast<QToolButton*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (button->isEnabled()) button->click();
            return true;
        }
        if (button && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            // The enabled choice before or after this one.
            const QList<QAction*> actions = toolbar_->actions();
            const int step = key == Qt::Key_Left ? -1 : 1;
            int at = actions.indexOf(button->defaultAction());
            for (int n = 0; n < actions.size() && at >= 0; ++n) {
                // Adding the size before the modulo keeps the index from going negative: Left from
                // the first of six gives (0 - 1 + 6) % 6 = 5, the last. A disabled choice is
                // stepped over, so with index 2 disabled, Right from 1 lands on 3. The loop ends
                // after one full round, and does not start when the button's action is not in the
                // list.
                at = (at + step + actions.size()) % actions.size();
                QWidget* w = toolbar_->widgetForAction(actions[at]);
                if (w && w->isEnabled()) {
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace dravona
