/*
 * Edits the lookup query of one field and writes to the field only on OK. openCustomLookupQuery
 * sets `f`, calls Update() and then runs the dialog, in that order, because Update() reads the
 * field through `f`. The check box switches the query controls on and off, while a timer compares
 * the box with the default query to set the Reset button.
 */
#include "desktop/dialogs/CustomLookupQueryDialog.h"
#include "desktop/DesktopProject.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "desktop/Ask.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/DialogSupport.h"
#include "model/MyDB.h"
#include "model/MyField.h"

namespace dravona {

namespace {
// Removes spaces only, so tabs and line breaks at the ends stay, unlike with QString::trimmed(). "
// SELECT 1 " becomes "SELECT 1"; for a text of spaces alone `a` runs up to `b` and the result is
// empty.
QString trimBlanks(const QString& s) {
    int a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return s.mid(a, b - a);
}

}  // namespace

CustomLookupQueryDialog::CustomLookupQueryDialog(OpenedProject& project, QWidget* parent, std::function<void()> refillPage)
    : QDialog(parent), project_(project), refillPage_(std::move(refillPage)) {
    setObjectName("frmCustomSQL");
    setWindowTitle("Advanced lookup options");
    setWindowFlags((windowFlags() | Qt::Dialog) & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto* layout = new QVBoxLayout(this);
    chkUseDefaultQuery_ = new QCheckBox("Show all records of the parent table (default)", this);
    chkUseDefaultQuery_->setObjectName("chkUseDefaultQuery");
    chkUseDefaultQuery_->setChecked(true);
    layout->addWidget(chkUseDefaultQuery_);
    queryLabel_ = new QLabel("Use this SQL query when listing records from the parent table", this);
    queryLabel_->setObjectName("Label1");
    // This label and the help text share the name "Label1"; the index lets the translation tell
    // them apart.
    queryLabel_->setProperty("Index", 0);
    layout->addWidget(queryLabel_);
    txtCustomDVSQL_ = new QPlainTextEdit(this);
    txtCustomDVSQL_->setObjectName("txtCustomDVSQL");
    txtCustomDVSQL_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(txtCustomDVSQL_);
    auto* row = new QHBoxLayout;
    cmdReset_ = new QPushButton("Reset to default query", this);
    cmdReset_->setObjectName("cmdReset");
    row->addWidget(cmdReset_);
    row->addStretch();
    // The lambda reads helpText_ when it is clicked, so the label can be created further down.
    auto* help = new ClickLabel("?", [this] { helpText_->setVisible(!helpText_->isVisible()); adjustSize(); }, this);
    help->setToolTip("Show/hide help");
    help->setObjectName("imgHelp");
    row->addWidget(help);
    layout->addLayout(row);
    helpText_ = new QLabel(
        "In the above box, you can provide a customized SQL query to be used for fetching lookup items that can be placed in this field. The SELECT clause of this query must have two columns: the first column must be the primary key field of the parent table, and the second column can be any allowable field or expression that will be used as the caption of the lookup items. You can click the 'Reset' button above to restore the default query.",
        this);
    helpText_->setObjectName("Label1");
    helpText_->setProperty("Index", 1);
    helpText_->setWordWrap(true);
    helpText_->hide();
    layout->addWidget(helpText_);
    QPushButton* ok = addOkCancel(this, layout, {"OK", "cmdOK"}, {"Cancel", "cmdCancel"}, true, [this] { cmdOK_Click(); });
    // Enter confirms with OK, or cancels on Cancel; it never falls to Reset, whose question would
    // wipe the query at a second Enter.
    cmdReset_->setAutoDefault(false);
    ok->setAutoDefault(true);
    if (auto* cancel = findChild<QPushButton*>("cmdCancel")) cancel->setAutoDefault(true);
    // Tab leaves the query box: a query needs no tab characters.
    txtCustomDVSQL_->setTabChangesFocus(true);
    // The check box was ticked before its signal was connected, so checkChanged() has not run;
    // this sets the matching disabled state by hand.
    for (QWidget* w : std::initializer_list<QWidget*>{queryLabel_, txtCustomDVSQL_, cmdReset_}) w->setEnabled(false);
    connect(chkUseDefaultQuery_, &QCheckBox::toggled, this, &CustomLookupQueryDialog::checkChanged);
    connect(cmdReset_, &QPushButton::clicked, this, &CustomLookupQueryDialog::cmdReset_Click);
    timer_ = new QTimer(this);
    timer_->setObjectName("TimerChkDefaultQuery");
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &CustomLookupQueryDialog::checkDefaultQuery);
    timer_->start();
    // Runs after every control has its name, since translations are matched by objectName.
    translateUI(this);
    firstShown_ = new FirstShown(this);
}

void CustomLookupQueryDialog::Update() {
    if (!f) return;
    chkUseDefaultQuery_->setChecked(f->useDefaultDVSQL);
    // Called directly because toggled is emitted only when the state changes: for a field on the
    // default query the box is already ticked and no signal would come.
    checkChanged();
    txtCustomDVSQL_->setPlainText(QString::fromStdString(f->getDVSQL(false, false)));
}

void CustomLookupQueryDialog::checkChanged() {
    const bool custom = !chkUseDefaultQuery_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{queryLabel_, txtCustomDVSQL_, cmdReset_}) w->setEnabled(custom);
    if (custom) txtCustomDVSQL_->setFocus();
}

// False without a field, which also keeps cmdReset_Click from reaching `f` when it is null. Only
// the box's text is trimmed, so spaces typed around the default query do not count as a
// difference.
bool CustomLookupQueryDialog::differsFromDefault() const {
    if (!f) return false;
    return trimBlanks(txtCustomDVSQL_->toPlainText()) != QString::fromStdString(f->getDVSQL(true, false));
}

void CustomLookupQueryDialog::checkDefaultQuery() { cmdReset_->setEnabled(differsFromDefault()); }

void CustomLookupQueryDialog::cmdReset_Click() {
    if (!differsFromDefault()) return;
    // No is the default button, so a stray Enter keeps the query. Yes replaces only the text in
    // the box; the field changes on OK.
    if (ask(this, QMessageBox::Question, QString::fromUtf8(programTitle),
            "This will replace the above query with the default lookup query. Are you sure you want to do this?",
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    txtCustomDVSQL_->setPlainText(QString::fromStdString(f->getDVSQL(true, false)));
    txtCustomDVSQL_->setFocus();
}

void CustomLookupQueryDialog::cmdOK_Click() {
    // OK on the query as it was shown changes nothing (the default query shown in the box is not
    // copied into the field).
    if (f && !firstShown_->unchanged()) {
        // Both values are stored whatever the check box says, so a query written earlier is kept
        // in the field while the default is in use.
        f->useDefaultDVSQL = chkUseDefaultQuery_->isChecked();
        // boxText() rather than toPlainText(), which would turn no-break spaces inside the query
        // into plain ones.
        f->customDVSQL = boxText(txtCustomDVSQL_).toStdString();
        project_.projectSaved = false;
        // Comes last, because the page is filled from the field and must find the new values
        // there.
        if (refillPage_) refillPage_();
    }
    accept();
}

void openCustomLookupQuery(OpenedProject& project, QWidget* owner, MyField& field, bool parentTableChosen, std::function<void()> refillPage) {
    // Checked before the dialog is built, so a refusal leaves the field and the project as they
    // are.
    if (!parentTableChosen) {
        showMessage(desktopMessages(), "Please specify the parent table first.", MessageIcon::Exclamation);
        return;
    }
    CustomLookupQueryDialog dialog(project, owner, std::move(refillPage));
    // The dialog keeps a bare pointer to the field, which must stay alive until exec() returns.
    dialog.f = &field;
    dialog.Update();
    dialog.exec();
}

}  // namespace dravona
