/*
 * Turns text typed into option boxes into bounded numbers, passes help requests to installed
 * callbacks, and carries the common life of the field option dialogs. A dialog copies its field on
 * construction, takes a snapshot of its controls at the first show, and on closing uses these two
 * to keep or undo changes. OK handlers write straight into the live field, so the copy is what
 * makes Cancel possible. Closing emits finished, which runs the caller's refresh, so the field
 * must be in its final state before accept or reject is called.
 */
#include "desktop/dialogs/DialogSupport.h"

#include <QLayout>
#include "desktop/DesktopProject.h"

#include <QDesktopServices>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <climits>
#include <cmath>
#include <utility>

#include "desktop/Ask.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/FileUploadOptionsDialog.h"
#include "desktop/dialogs/ImageOptionsDialog.h"
#include "desktop/dialogs/LinkOptionsDialog.h"
#include "desktop/dialogs/MapOptionsDialog.h"
#include "desktop/dialogs/VideoOptionsDialog.h"
#include "model/MyDB.h"
#include "model/MyField.h"
#include "project/FieldPageModel.h"
#include "model/MyTable.h"

namespace dravona {

namespace {
// Kept as a function-local static, so it is built on first use whatever the start-up order. It
// stays empty until setHelpViewer runs, and until then showHelpTopic does nothing.
std::function<void(const std::string&)>& helpViewer() {
    static std::function<void(const std::string&)> viewer;
    return viewer;
}
std::function<void(const std::string&)>& helpPane() {
    static std::function<void(const std::string&)> pane;
    return pane;
}
}  // namespace

// Scans the text by hand and passes stod just the accepted part, so forms that stod would take by
// itself, such as "inf" or "nan", read as 0. " -12.5kg" gives -12.5 and "1.2.3" gives 1.2.
double leadingNumber(const QString& text) {
    const std::string s = text.toStdString();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    bool digits = false, point = false;
    while (j < s.size()) {
        if (s[j] >= '0' && s[j] <= '9') digits = true;
        else if (s[j] == '.' && !point) point = true;
        else break;
        ++j;
    }
    if (!digits) return 0;
    // An exponent continues the number only when digits follow it.
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        // Looks ahead with k so that j moves on for a complete exponent alone: "2e3" gives 2000,
        // while "2e" and "2e+" give 2.
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
            while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
            j = k;
        }
    }
    try {
        return std::stod(s.substr(i, j - i));
    } catch (...) {
        return 0;
    }
}

// The floor comes before the sign is dropped, so a negative fraction grows: "2.7" gives 2, but
// "-2.7" becomes -3 and then 3.
int sizeFromText(const QString& text, int maximum) {
    const double v = std::fabs(std::floor(leadingNumber(text)));
    // Limits the value while it is still a double, because converting one that an int cannot hold
    // is undefined. The negated test would send a NaN to the maximum too.
    if (!(v < static_cast<double>(maximum))) return maximum;
    return static_cast<int>(v);
}

int kilobytesFromText(const QString& text) {
    const double bytes = std::nearbyint(leadingNumber(text) * 1024.0);  // ties to even
    // Checked before the cast for the same reason: 2097152 KB is 2147483648 bytes, one more than
    // an int holds, and becomes 2147483647.
    if (bytes >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (bytes <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(bytes);
}

ClickLabel::ClickLabel(const QString& text, std::function<void()> click, QWidget* parent)
    : QLabel(text, parent), click_(std::move(click)) {
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent*) {
    if (click_) click_();
}

// OK does not close the dialog by itself: onOk has to accept, or leave the dialog open when it
// refuses the input. The returned button is owned by the dialog.
QPushButton* addOkCancel(QDialog* dialog, QBoxLayout* layout, ButtonText ok, ButtonText cancel, bool okIsDefault,
                         std::function<void()> onOk) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* okButton = new QPushButton(ok.caption, dialog);
    okButton->setObjectName(ok.objectName);
    // Enter on a button presses that button (Cancel cancels); elsewhere it presses the default.
    okButton->setAutoDefault(true);
    okButton->setDefault(okIsDefault);
    auto* cancelButton = new QPushButton(cancel.caption, dialog);
    cancelButton->setObjectName(cancel.objectName);
    cancelButton->setAutoDefault(true);
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    layout->addLayout(row);
    QObject::connect(okButton, &QPushButton::clicked, dialog, std::move(onOk));
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    return okButton;
}

bool askYesNo(QWidget* owner, const std::string& text, const std::string& title, MessageIcon icon, bool withIcon) {
    const QMessageBox::Icon shown = !withIcon                             ? QMessageBox::NoIcon
                                    : icon == MessageIcon::Critical      ? QMessageBox::Critical
                                    : icon == MessageIcon::Exclamation   ? QMessageBox::Warning
                                                                         : QMessageBox::Question;
    return ask(owner, shown, QString::fromStdString(title.empty() ? programTitle : title), QString::fromStdString(text),
               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void setHelpViewer(std::function<void(const std::string&)> viewer) { helpViewer() = std::move(viewer); }
void showHelpTopic(const std::string& topic) {
    if (helpViewer()) helpViewer()(topic);
}
void setHelpPane(std::function<void(const std::string&)> pane) { helpPane() = std::move(pane); }
void showHelpInPane(const std::string& topic) {
    if (helpPane()) helpPane()(topic);
}

void openWebAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address));
    if (url.scheme() != "http" && url.scheme() != "https") return;
    openWebPage(address);
}

// opened_ is copied here, before the derived constructor loads its controls, so it holds the field
// without anything that loading changes. The field itself is held by reference and must outlive
// the dialog.
FieldOptionsDialog::FieldOptionsDialog(OpenedProject& project, MyField& field, const QString& designCaption, QWidget* parent)
    : QDialog(parent), project_(project), f(field), opened_(field) {
    guardValueControlsFromTheWheel();
    setWindowFlags((windowFlags() | Qt::Dialog) & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    const QString table = f.Owner ? QString::fromStdString(f.Owner->name) : QString();
    setWindowTitle(designCaption + " for " + table + " > " + QString::fromStdString(f.name));
}

void FieldOptionsDialog::growToFit() {
    // Recomputes the layout now; otherwise sizeHint could still describe the controls before the
    // latest show or hide.
    if (layout()) layout()->activate();
    const QSize wanted = size().expandedTo(sizeHint());
    if (wanted != size()) resize(wanted);
}

void FieldOptionsDialog::setHelpTopic(QWidget* control, const std::string& topic) {
    control->setProperty("helpTopic", QString::fromStdString(topic));
    control->installEventFilter(this);
}

bool FieldOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        const QVariant topic = watched->property("helpTopic");
        if (topic.isValid()) {
            try {
                showHelpTopic(topic.toString().toStdString());
            } catch (const std::exception& e) {
                reportError(desktopMessages(), watched->objectName().toStdString() + "_KeyDown", e);
            }
            // Consumes the key, so F1 does not travel on to the parent widgets.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Builds one record per value control, name=value closed by a null character, in the order of
// findChildren. Combo boxes give index and text, so no choice ("-1:") differs from a chosen blank
// entry ("0:"). Item views give just the current row, not their contents.
QString shownStateOf(const QWidget* dialog) {
    QString state;
    for (const QWidget* w : dialog->findChildren<QWidget*>()) {
        QString value;
        if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
            value = b->isChecked() ? "1" : "0";
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            value = QString::number(c->currentIndex()) + ":" + c->currentText();
        else if (auto* l = qobject_cast<const QLineEdit*>(w))
            value = l->text();
        else if (auto* t = qobject_cast<const QPlainTextEdit*>(w))
            value = boxText(t);
        else if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
            value = s->text();
        else if (auto* v = qobject_cast<const QAbstractItemView*>(w))
            value = v->currentIndex().isValid() ? QString::number(v->currentIndex().row()) : "-";
        else
            continue;
        state += w->objectName() + "=" + value + QChar(0);
    }
    return state;
}

FirstShown::FirstShown(QWidget* dialog) : QObject(dialog), dialog_(dialog) { dialog->installEventFilter(this); }

bool FirstShown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dialog_ && event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        state_ = shownStateOf(dialog_);
    }
    return false;
}

// Before the first show there is no snapshot to compare with, so the dialog counts as changed.
bool FirstShown::unchanged() const { return shown_ && shownStateOf(dialog_) == state_; }

QString FieldOptionsDialog::shownState() const { return shownStateOf(this); }

int titleBarWidth(const QWidget* window) {
    // A title bar's text is bold as a rule, beside the window's icon and its buttons.
    QFont font = window->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(window->windowTitle()) + 8 * metrics.height();
}

void FieldOptionsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // Taken once the derived constructor has loaded everything, so values filled in by loading
    // count as unchanged. Later shows keep this first snapshot.
    shownFirst_ = shownState();
    // Wide enough for the whole title: the table's and the field's names were cut off.
    if (const int needed = titleBarWidth(this); width() < needed) {
        setMinimumWidth(needed);
        resize(needed, height());
    }
}

void FieldOptionsDialog::restoreOpenedField() {
    // The copy carries the owner and index from the moment of opening. The current ones are put
    // back over it, so the field keeps its place even if that changed meanwhile.
    MyTable* owner = f.Owner;
    const int index = f.Index;
    f = opened_;
    f.Owner = owner;
    f.Index = index;
}

void FieldOptionsDialog::reject() {
    // Must come before QDialog::reject, which emits finished and so runs the refresh on this
    // field.
    restoreOpenedField();
    QDialog::reject();
}

// An OK handler calls this last, after writing its controls into f. If the controls match the
// first snapshot, those writes are undone too, so values the handler rounded or replaced do not
// reach the project.
void FieldOptionsDialog::acceptWritten() {
    if (shown_ && shownState() == shownFirst_) {
        // Nothing changed: what the dialog could not show, or filled in while it loaded, stays.
        restoreOpenedField();
        accept();
        return;
    }
    applyShownMedia(f);
    project_.projectSaved = false;
    accept();
}

QDialog* openMediaDialog(ProgramSettings& settings, OpenedProject& project, QWidget* mainWindow, MyField& field, int option, std::function<void()> refresh) {
    FieldOptionsDialog* dialog = nullptr;
    switch (option) {
        case 1: dialog = new ImageOptionsDialog(settings, project, field, mainWindow); break;
        case 2: dialog = new FileUploadOptionsDialog(settings, project, field, mainWindow); break;
        case 3: dialog = new MapOptionsDialog(project, field, mainWindow); break;
        case 4: dialog = new VideoOptionsDialog(project, field, mainWindow); break;
        default: dialog = new LinkOptionsDialog(project, field, mainWindow); break;
    }
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Without modality for the program, but the main window takes no input while it is open.
    dialog->setWindowModality(Qt::WindowModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [refresh = std::move(refresh)] {
        if (refresh) refresh();
    });
    if (dialog->failedToLoad()) {  // it has told the user why; the page is filled again all the same
        // Loading may already have written to the field, and no reject will follow for a dialog
        // that was never shown.
        dialog->restoreOpenedField();
        if (refresh) refresh();
        dialog->deleteLater();
        return nullptr;
    }
    dialog->show();
    return dialog;
}

}  // namespace dravona
