/*
 * Shows the properties of one field as an editable page and writes the user's changes back to the
 * model. fill() puts a field on the widgets and keeps a reading of them in `shown_`; a user action
 * runs its rule and then commit(), which compares a fresh reading with `shown_` and passes both to
 * commitFieldPage(). While `filling_` is set, code is changing the widgets and nothing is
 * committed. `refusing_`, `settling_` and `mendingBoxes_` hold commits back while a refused value
 * is mended. The page keeps plain pointers to table and field, so both must outlive their display.
 */
#include "desktop/editor/FieldPage.h"

#include <algorithm>

#include <QResizeEvent>
#include <QTabBar>
#include "desktop/DesktopProject.h"
#include "desktop/editor/FlowGrid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include "base/TextEscaping.h"
#include "desktop/dialogs/CustomLookupQueryDialog.h"
#include "desktop/dialogs/DialogSupport.h"
#include "desktop/dialogs/InformationWindows.h"
#include "desktop/dialogs/QueryHelperDialog.h"
#include "desktop/DesktopHelpers.h"
#include "model/DataTypes.h"
#include "model/Generals.h"
#include "model/MyDB.h"
#include "project/Paths.h"

namespace dravona {

namespace {

// The model holds std::string and the widgets QString; both conversions go through UTF-8, so text
// in that encoding passes through the page unchanged.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression. Without a topic the "helpTopic" property is not set at all.
template <class W>
W* named(W* w, const char* name, const char* topic = nullptr) {
    w->setObjectName(name);
    if (topic) w->setProperty("helpTopic", QString(topic));
    return w;
}

// The page works with plain newlines and the model with CRLF. Texts have to pass through this pair
// in both directions, or line ends alone would make a text differ.
QString crlfToNewline(const std::string& t) { return q(t).replace("\r\n", "\n"); }
std::string newlineToCrlf(const QString& t) {
    QString x = t;
    // Existing CRLF pairs are reduced first, so that they are not doubled: "a\r\nb" becomes "a\nb"
    // and then "a\r\nb" again, whereas the second replacement alone would give "a\r\r\nb".
    x.replace("\r\n", "\n");
    return s(x.replace("\n", "\r\n"));
}

// The position is the media option's number: the buttons of buildMediaTab() use it as their id,
// and openProgramDialog() passes it on as the option. File upload, for example, is 2 in both
// places. Reordering one list without the other opens the wrong dialog.
const char* const kMediaDialogs[] = {"frmLinkOptions", "frmImageOptions", "frmUploadOptions", "frmMapOptions",
                                     "frmYoutubeOptions"};

struct AutomaticValue { const char* caption; const char* placeholder; };
// Row n of the list PicField_lstAutomatic stands for entry n here, and onAutomaticValue() looks
// the placeholder up by that row. The list must therefore be filled in this order and stay
// unsorted. A placeholder needs its "<%%" and "%%>" marks, because holdsAutomaticValue()
// recognizes it by them.
const AutomaticValue kAutomaticValues[] = {
    {"Created by username", "<%%creatorUsername%%>"}, {"Created by IP address", "<%%creatorIP%%>"},
    {"Created by group", "<%%creatorGroup%%>"},       {"Created by group ID", "<%%creatorGroupID%%>"},
    {"Creation date", "<%%creationDate%%>"},          {"Creation time", "<%%creationTime%%>"},
    {"Creation date and time", "<%%creationDateTime%%>"}, {"Creation timestamp", "<%%creationTimestamp%%>"},
    {"Edited by username", "<%%editorUsername%%>"},   {"Edited by IP address", "<%%editorIP%%>"},
    {"Edited by group", "<%%editorGroup%%>"},         {"Edited by group ID", "<%%editorGroupID%%>"},
    {"Editing date", "<%%editingDate%%>"},            {"Editing time", "<%%editingTime%%>"},
    {"Editing date and time", "<%%editingDateTime%%>"}, {"Editing timestamp", "<%%editingTimestamp%%>"},
};

struct CalcVariable { const char* caption; const char* tag; const char* tip; };
// The loops of buildCalculatedTab() and connectActions() run over six entries by a fixed bound, so
// a seventh needs both loops and the array of buttons extended. The tag is the text inserted into
// the query, and it serves as the button's help topic too.
const CalcVariable kCalcVariables[] = {
    {"Record ID", "%ID%", "Will be replaced with the ID (primary key) value of the current record before executing the query."},
    {"Username", "%USERNAME%", "Will be replaced with the currently logged username before executing the query."},
    {"Group ID", "%GROUPID%", "Will be replaced with the group ID of the currently logged username before executing the query."},
    {"Group name", "%GROUP%", "Will be replaced with the group name of the currently logged username before executing the query."},
    {"Table name", "%TABLENAME%", "Will be replaced with the table name of the current table before executing the query."},
    {"Primary key field name", "%PKFIELD%", "Will be replaced with the primary key field name of the current table before executing the query."},
};

// True when an automatic value stands anywhere in the text, also between other characters. The
// closing mark is looked for after the three characters of the opening one, so "<%%>", where the
// two would overlap, does not count.
bool holdsAutomaticValue(const QString& t) {
    const int at = t.indexOf("<%%");
    return at >= 0 && t.indexOf("%%>", at + 3) >= 0;
}

// Saves the page's filling flag, sets it, and gives back the value it found.
class FillingScope {
public:
    // Putting back the value found, and not simply false, lets scopes nest: the end of an inner
    // one leaves the outer one's filling in force. The destructor does it, so an early return
    // restores the flag as well.
    explicit FillingScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~FillingScope() { flag_ = saved_; }
private:
    bool& flag_;
    bool saved_;
};

}  // namespace

FieldPage::FieldPage(ProgramSettings& settings, OpenedProject& project, QWidget* parent)
    : QWidget(parent), settings_(settings), project_(project) {
    setObjectName("picField");
    setProperty("helpTopic", QString("38"));
    // Messages, questions and dialogs go through these three callables, which can be replaced by
    // others. Their callers test them first: with an empty showMessage or openDialog nothing
    // appears, and with an empty askYesNo onReset() goes ahead without asking.
    showMessage = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, this);
        box.exec();
    };
    askYesNo = [this](const QString& title, const QString& text) {
        return QMessageBox::warning(this, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    openDialog = [this](const QString& name) { openProgramDialog(name); };
    // The widgets have to exist before the rest of the constructor runs: the loop below searches
    // for the lists, and the data formats and quick lists are added to boxes made here.
    build();
    // A list is as wide as a few words, not as its longest choice: the page fits a narrow pane, and
    // the open list still shows each choice whole.
    for (QComboBox* list : findChildren<QComboBox*>()) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(14);
    }
    // The installation's data formats ("description; expression" per line) and quick lists.
    QStringList names;
    QFile formats(q(installationFolder()) + "/add-ons/dataFormats.cfg");
    if (formats.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&formats);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            // The name is what stands before the first "; ". A line such as "Short date;
            // expression" gives "Short date", and a line without the separator, or beginning with
            // it, gives no name.
            const int at = line.indexOf("; ");
            if (at > 0) names << line.left(at);
        }
    }
    // Called even when the file could not be opened, so that the list holds at least its default
    // entry.
    setDataFormatNames(names);
    const QDir addOns(q(installationFolder()) + "/add-ons");
    for (const QString& name : addOns.entryList({"*.lst"}, QDir::Files, QDir::Name)) {
        QFile list(addOns.filePath(name));
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        // Empty lines are dropped by the split, but a line of blanks becomes empty only through
        // trimming, hence the second removal. Trimming takes off a carriage return too. "Yes", a
        // line of blanks and "No" end up as "Yes;;No", the separator the options list uses.
        QStringList values = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
        for (QString& v : values) v = v.trimmed();
        values.removeAll(QString());
        // Names, values and the entries of the box grow together. The box already has its caption
        // "Quick List!" at index 0, so the list at position n of the two containers is entry n + 1
        // of the box. A file that cannot be opened is skipped before this point and adds to none
        // of them.
        quickListNames_ << QFileInfo(name).completeBaseName();
        quickListValues_ << values.join(";;");
        PicField_comQuickList->addItem(quickListNames_.back());
    }
}

// No dialog is asked for before a field is shown; openProgramDialog() relies on this when it
// dereferences the table and the field.
void FieldPage::requestDialog(const QString& name) {
    if (openDialog && field_ && table_) openDialog(name);
}

void FieldPage::openProgramDialog(const QString& name) {
    // The callbacks below get copies of these two pointers, because the page may show another
    // field by the time a dialog calls back.
    MyTable* table = table_;
    MyField* field = field_;
    // after a dialog the page shows the field anew, if it still shows that field
    QPointer<FieldPage> page(this);
    auto refill = [page, table, field] {
        if (!page || page->table_ != table || page->field_ != field) return;
        emit page->fieldNodeChanged();
        page->fill(*table, *field);
    };
    // The position of the name becomes the option number given to openMediaDialog(). The names of
    // the other dialogs match nothing here and are handled below.
    for (int option = 0; option < 5; ++option)
        if (name == kMediaDialogs[option]) {
            openMediaDialog(settings_, project_, window(), *field, option, refill);
            return;
        }
    if (name == "frmCustomSQL") {
        openCustomLookupQuery(project_, window(), *field, true, refill);
    } else if (name == "frmCalculatedFieldQueryHelper") {
        // Setting the text commits nothing by itself, because the query box commits when it loses
        // the focus. The explicit commit() stores the helper's query at once.
        QueryHelperDialog helper(project_, table, field, [page](const std::string& query) {
            if (!page) return;
            page->txtCalculatedFieldSQL->setPlainText(q(query));
            page->commit();
        }, window());
        helper.exec();
    } else if (name == "frmFieldStats") {
        showFieldInformation(window(), *table, *field);
    }
}

void FieldPage::message(QMessageBox::Icon icon, const QString& title, const QString& text) {
    if (showMessage) showMessage(icon, title, text);
}

// The list has one entry more than there are names: index 0 is the default, and the name at
// position n is entry n + 1. Clearing the list drops the current choice, so a page that already
// shows a field has to be filled again afterwards.
void FieldPage::setDataFormatNames(const QStringList& names) {
    dataFormatNames_ = names;
    comboDataFormat->clear();
    comboDataFormat->addItem("No special formatting (default)");
    comboDataFormat->addItems(names);
}

// Reports a minimum narrow enough for the check boxes to go under the form. The layout counts both
// columns as long as they stand side by side, and a parent that respected that width would not let
// the page shrink to the point where arrangeChecks() stacks them.
QSize FieldPage::minimumSizeHint() const {
    QSize size = QWidget::minimumSizeHint();
    if (!topGrid_ || !checksBeside_) return size;
    // Beside each other the two columns need their widths added; under each other, the wider.
    const int form = leftForm_->minimumSize().width(), checks = checksGrid_->minimumSize().width();
    // With a form of 300, check boxes of 200 and a spacing of 6, the columns take 506 side by side
    // and 300 stacked, so 506 - 300 = 206 is taken off.
    const int saved = form + checks + topGrid_->horizontalSpacing() - std::max(form, checks);
    size.setWidth(size.width() - std::max(saved, 0));
    // Every tab's name in sight: no arrows to scroll the tabs by.
    const QMargins m = layout()->contentsMargins();
    // The stacked width can be less than the row of tabs needs, so the width of the tab bar, with
    // the frame and the margins on both sides, is the lower bound.
    size.setWidth(std::max(size.width(), SSTab1->tabBar()->sizeHint().width() + 2 * SSTab1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + m.left() + m.right()));
    return size;
}

void FieldPage::arrangeChecks(int width) {
    if (!topGrid_) return;
    const QMargins m = layout()->contentsMargins();
    // The same two columns as in minimumSizeHint(), here with the page's margins. With widths of
    // 300 and 200, a spacing of 6 and margins of 9 on both sides the limit is 524: at 524 the
    // check boxes stand beside the form, at 523 under it.
    const int besideNeeds = leftForm_->minimumSize().width() + checksGrid_->minimumSize().width() +
                            topGrid_->horizontalSpacing() + m.left() + m.right();
    const bool beside = width >= besideNeeds;
    // A resize that does not cross the limit ends here, so dragging the window's edge does not
    // rebuild the grid at each step.
    if (beside == checksBeside_) return;
    checksBeside_ = beside;
    // Takes the grid of check boxes out of its cell without deleting it or its boxes. The same
    // grid then goes into column 1 of the first row or into the second row.
    topGrid_->removeItem(checksGrid_);
    if (beside) topGrid_->addLayout(checksGrid_, 0, 1);
    else topGrid_->addLayout(checksGrid_, 1, 0);
    // The minimum width depends on the arrangement, so the parent layout has to ask for it again.
    updateGeometry();
}

void FieldPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeChecks(width());
}

void FieldPage::build() {
    auto* outer = new QVBoxLayout(this);
    PicField_Name = named(new QLabel(this), "PicField_Name");
    QFont bold = PicField_Name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    PicField_Name->setFont(bold);
    outer->addWidget(PicField_Name);

    // The boxes of the field's properties on the left, its check boxes beside them.
    topGrid_ = new QGridLayout;
    outer->addLayout(topGrid_);
    auto* form = new QFormLayout;
    topGrid_->addLayout(form, 0, 0);
    leftForm_ = form;
    buildPropertiesForm(form);
    auto* checks = new QGridLayout;
    topGrid_->addLayout(checks, 0, 1);
    checksGrid_ = checks;
    buildCheckBoxes(checks);

    SSTab1 = named(new QTabWidget(this), "SSTab1", "tabMedia");
    outer->addWidget(SSTab1, 1);
    // The order of the tabs is part of the page's state: showState() selects a tab by its index,
    // and commit() turns to tabOptionsList for a refused options list.
    SSTab1->addTab(buildMediaTab(), "&Media");
    SSTab1->addTab(buildLookupTab(), "&Lookup field");
    SSTab1->addTab(buildOptionsListTab(), "&Options list");
    SSTab1->addTab(buildDataFormatTab(), "&Data format");
    SSTab1->addTab(buildCalculatedTab(), "&Calculated field");

    // The connections come last because they need the widgets of all five tabs, and because
    // connectCommits() installs the event filter on the text boxes it finds at that moment.
    connectCommits();
    connectActions();
    holdWholeLines(this);
}

void FieldPage::buildPropertiesForm(QFormLayout* form) {
    PicField_txtCaption = named(new QLineEdit(this), "PicField_txtCaption", "20");
    form->addRow("Caption", PicField_txtCaption);
    PicField_txtDescription = named(new QPlainTextEdit(this), "PicField_txtDescription", "fieldDescription");
    PicField_txtDescription->setMaximumHeight(70);
    // Tab moves on to the next box here and does not put a tab character into the description.
    PicField_txtDescription->setTabChangesFocus(true);
    form->addRow("Description", PicField_txtDescription);
    PicField_comDataType = named(new QComboBox(this), "PicField_comDataType", "22");
    // The data type codes run from 1 to 23 and the rows from 0 to 22, so row = code - 1. This is
    // the reason for the + 1 and - 1 wherever the page turns a chosen row into a code or back.
    for (int code = 1; code <= 23; ++code) PicField_comDataType->addItem(q(dataTypeEditorName(code)));
    imgLookupDataTypeNote = named(new QLabel(" Data type is set automatically for lookup fields. ", this), "imgLookupDataTypeNote");
    imgLookupDataTypeNote->setToolTip(" Click here for more details ... ");
    imgLookupDataTypeNote->hide();
    imgLookupDataTypeNote->setAutoFillBackground(true);
    imgLookupDataTypeNote->setBackgroundRole(QPalette::ToolTipBase);
    imgLookupDataTypeNote->setForegroundRole(QPalette::ToolTipText);
    imgLookupDataTypeNote->setCursor(Qt::PointingHandCursor);
    // A label has no clicked signal, so eventFilter() watches for the mouse release on the note
    // and calls showLookupTypeNote().
    imgLookupDataTypeNote->installEventFilter(this);
    auto* typesHelp = named(new QLabel("<a href=\"https://dev.mysql.com/doc/refman/8.0/en/choosing-types.html\">"
                                       "Choosing the right data type</a>", this), "imgLinkToDataTypesHelp");
    typesHelp->setToolTip(" Click here to learn more (opens link in browser) ");
    typesHelp->setOpenExternalLinks(true);
    form->addRow("Data type", PicField_comDataType);
    // The link and the note of a lookup field under the list, the note wrapped, so that neither
    // widens the page.
    imgLookupDataTypeNote->setWordWrap(true);
    // Hidden, the note keeps its room: the rows below stay where they are, under the pointer too,
    // whichever field is shown.
    QSizePolicy notePolicy = imgLookupDataTypeNote->sizePolicy();
    notePolicy.setRetainSizeWhenHidden(true);
    imgLookupDataTypeNote->setSizePolicy(notePolicy);
    auto* typeNotes = new QVBoxLayout;
    typeNotes->addWidget(typesHelp);
    typeNotes->addWidget(imgLookupDataTypeNote);
    form->addRow(QString(), typeNotes);
    // two boxes on one row, each with its label
    auto pairRow = [this, form](const char* firstLabel, QWidget* first, const char* secondLabel, QWidget* second) {
        auto* row = new QHBoxLayout;
        row->addWidget(first);
        row->addWidget(new QLabel(secondLabel, this));
        row->addWidget(second);
        form->addRow(firstLabel, row);
    };
    PicField_txtLength = named(new QLineEdit(this), "PicField_txtLength", "23");
    PicField_txtPrecision = named(new QLineEdit(this), "PicField_txtPrecision", "24");
    pairRow("Length", PicField_txtLength, "Precision", PicField_txtPrecision);
    PicField_txtNumChars = named(new QLineEdit(this), "PicField_txtNumChars", "numchars");
    form->addRow("Max characters in table view", PicField_txtNumChars);
    PicField_txtMinValue = named(new QLineEdit(this), "PicField_txtMinValue", "minValue");
    PicField_txtMaxValue = named(new QLineEdit(this), "PicField_txtMaxValue", "maxValue");
    pairRow("Min", PicField_txtMinValue, "Max", PicField_txtMaxValue);
    PicField_txtDefault = named(new QLineEdit(this), "PicField_txtDefault", "26");
    PicField_cmdAutomaticValue = named(new QPushButton("Auto >>", this), "PicField_cmdAutomaticValue", "autoValue");
    PicField_cmdAutomaticValue->setToolTip("Insert an automatic value");
    auto* defaultRow = new QHBoxLayout;
    defaultRow->addWidget(PicField_txtDefault);
    lblDefaultMeaning = named(new QLabel(this), "lblDefaultMeaning");
    lblDefaultMeaning->setToolTip("A number as the default of a date is a day offset: 1 is today, 2 tomorrow, "
                                  "-1 yesterday, 0 no date. The default of a date and time may be a time offset: "
                                  "+0s is the current time, +1h an hour from now, -2d two days ago, +0d0 today at 00:00.");
    lblDefaultMeaning->hide();
    defaultRow->addWidget(lblDefaultMeaning);
    // The meaning depends on the text and on the data type, so a change of either one recomputes
    // it. A text without a special meaning for the type hides the label.
    auto showDefaultMeaning = [this] {
        const QString meaning = q(dateOffsetMeaning(PicField_comDataType->currentIndex() + 1, s(PicField_txtDefault->text())));
        lblDefaultMeaning->setText("= " + meaning);
        lblDefaultMeaning->setVisible(!meaning.isEmpty());
    };
    // textChanged and currentIndexChanged are also emitted when code sets the text or the row, so
    // filling the page updates the meaning without a call of its own.
    connect(PicField_txtDefault, &QLineEdit::textChanged, this, showDefaultMeaning);
    connect(PicField_comDataType, &QComboBox::currentIndexChanged, this, showDefaultMeaning);
    defaultRow->addWidget(PicField_cmdAutomaticValue);
    form->addRow("Default", defaultRow);
    PicField_lstAutomatic = named(new QListWidget(this), "PicField_lstAutomatic");
    for (const AutomaticValue& v : kAutomaticValues) PicField_lstAutomatic->addItem(v.caption);
    PicField_lstAutomatic->hide();
    form->addRow(PicField_lstAutomatic);
    PicField_comAlignment = named(new QComboBox(this), "PicField_comAlignment", "alignmentTV");
    PicField_comAlignment->addItems({"Left", "Right", "Center"});
    form->addRow("Alignment", PicField_comAlignment);
}

void FieldPage::buildCheckBoxes(QGridLayout* checks) {
    // An entry holds the address of the page's own pointer, so the loop below creates the box and
    // stores it in its member in one go. The box must be a member of the page, and an entry
    // missing here leaves its pointer unset.
    struct Check { QCheckBox** box; const char* name; const char* caption; const char* topic; };
    const Check list[] = {
        {&PicField_chkReadOnly, "PicField_chkReadOnly", "Read Only", "readonly"},
        {&PicField_chkHTMLarea, "PicField_chkHTMLarea", "Rich (HTML) area", "htmlarea"},
        {&PicField_chkTextarea, "PicField_chkTextarea", "Text area", "textarea"},
        {&PicField_chkCheckBox, "PicField_chkCheckBox", "Check box", "chkbox"},
        {&PicField_chkPrimaryKey, "PicField_chkPrimaryKey", "Primary Key", "21"},
        {&PicField_chkAutoIncrement, "PicField_chkAutoIncrement", "Auto Increment", "31"},
        {&PicField_chkUnsigned, "PicField_chkUnsigned", "Unsigned", "28"},
        {&PicField_chkHidden, "PicField_chkHidden", "Hide in table view", "39"},
        {&PicField_chkZeroFill, "PicField_chkZeroFill", "Zero Fill", "32"},
        {&PicField_chkUnique, "PicField_chkUnique", "Unique", "29"},
        {&PicField_chkNotFiltered, "PicField_chkNotFiltered", "Do not filter", "390"},
        {&PicField_chkHiddenInDetail, "PicField_chkHiddenInDetail", "Hide in detail view", "hid"},
        {&PicField_chkNotNull, "PicField_chkNotNull", "Required", "27"},
        {&PicField_chkShowColumnSum, "PicField_chkShowColumnSum", "Show column sum", "ShowColumnSum"},
        {&PicField_chkBinary, "PicField_chkBinary", "Binary", "30"},
    };
    int i = 0;
    for (const Check& c : list) {
        *c.box = named(new QCheckBox(c.caption, this), c.name, c.topic);
        // Fills two columns row by row: entry 0 goes to row 0 on the left, entry 1 beside it, and
        // entry 14, the last one, to row 7 on the left.
        checks->addWidget(*c.box, i / 2, i % 2);
        ++i;
    }
    PicField_chkForcedWidth = named(new QCheckBox("Column width (pixels) ", this), "PicField_chkForcedWidth", "25");
    PicField_txtColumnWidth = named(new QLineEdit(this), "PicField_txtColumnWidth", "25");
    PicField_txtColumnWidth->setEnabled(false);
    // After fifteen boxes i is 15, and 15 / 2 + 1 = 8 is the row below the last one used above.
    checks->addWidget(PicField_chkForcedWidth, i / 2 + 1, 0);
    checks->addWidget(PicField_txtColumnWidth, i / 2 + 1, 1);
}

QWidget* FieldPage::buildMediaTab() {
    auto* media = new QWidget;
    auto* mediaLayout = new QVBoxLayout(media);
    mediaGroup = named(new QGroupBox(media), "mediaGroup");
    // The five kinds on one row where they fit, on two or more where not; their two buttons under
    // them, so that the group fits a narrow page.
    auto* mediaRows = new QVBoxLayout(mediaGroup);
    auto* mediaRow = new FlowGrid(5, mediaGroup);
    mediaRow->setObjectName("mediaKinds");
    mediaRow->setPacked(true);
    auto* mediaButtonsRow = new QHBoxLayout;
    mediaRows->addWidget(mediaRow);
    mediaRows->addLayout(mediaButtonsRow);
    mediaButtons = new QButtonGroup(this);
    const char* const mediaCaptions[] = {"Link", "Image", "File upload", "Google map", "Video"};
    const char* const mediaTopics[] = {"media_option_link", "media_option_image", "media_option_file", "media_option_map",
                                       "media_option_youtube"};
    // The button's id equals its position in kMediaDialogs, so onMediaOption() and onConfigure()
    // can look a dialog up directly by the id of the button.
    for (int m = 0; m < 5; ++m) {
        media_option[m] = named(new QRadioButton(mediaCaptions[m], mediaGroup),
                                ("media_option" + std::to_string(m)).c_str(), mediaTopics[m]);
        media_option[m]->setProperty("Index", m);
        mediaButtons->addButton(media_option[m], m);
        mediaRow->addWidget(media_option[m]);
    }
    media_option[0]->setChecked(true);
    media_cmd_configure = named(new QPushButton("Configure ...", mediaGroup), "media_cmd_configure", "media_configure");
    media_cmd_reset = named(new QPushButton("Reset", mediaGroup), "media_cmd_reset", "media_reset");
    media_cmd_reset->setToolTip("Reset to default link behavior");
    mediaButtonsRow->addWidget(media_cmd_configure);
    mediaButtonsRow->addWidget(media_cmd_reset);
    mediaButtonsRow->addStretch();
    mediaLayout->addWidget(mediaGroup);
    mediaLayout->addWidget(named(new QLabel("Media options summary", media), "lblSummaryTitle"));
    lblMediaInfo = named(new QPlainTextEdit(media), "lblMediaInfo");
    lblMediaInfo->setReadOnly(true);
    // The summary's lines wrap at the box's width: nothing to scroll sideways to.
    lblMediaInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mediaLayout->addWidget(lblMediaInfo);
    return media;
}

QWidget* FieldPage::buildLookupTab() {
    auto* lookup = new QWidget;
    auto* lookupForm = new QFormLayout(lookup);
    // A list goes under its caption where the two do not fit beside each other.
    lookupForm->setRowWrapPolicy(QFormLayout::WrapLongRows);
    PicField_comParentTable = named(new QComboBox(lookup), "PicField_comParentTable", "33");
    lookupForm->addRow("Parent table", PicField_comParentTable);
    PicField_comParentCaptionField = named(new QComboBox(lookup), "PicField_comParentCaptionField", "35");
    lookupForm->addRow("Parent caption field part 1", PicField_comParentCaptionField);
    PicField_comParentCaptionField2 = named(new QComboBox(lookup), "PicField_comParentCaptionField2", "caption2");
    lookupForm->addRow("Parent caption field part 2", PicField_comParentCaptionField2);
    PicField_txtParentCaptionSeparator = named(new QLineEdit(lookup), "PicField_txtParentCaptionSeparator", "captionSeparator");
    lookupForm->addRow("Separator", PicField_txtParentCaptionSeparator);
    PicField_cmdCustomSQL = named(new QPushButton("Advanced ...", lookup), "PicField_cmdCustomSQL", "customLookupSQL");
    lblCustomDVQuery = named(new QPushButton(" ! ", lookup), "lblCustomDVQuery");
    lblCustomDVQuery->setToolTip("A custom SQL query is configured. Click Advanced to view/edit the query.");
    // Shown by showState() when the field's state carries the marker of a custom query.
    lblCustomDVQuery->hide();
    auto* advancedRow = new QHBoxLayout;
    advancedRow->addWidget(PicField_cmdCustomSQL);
    advancedRow->addWidget(lblCustomDVQuery);
    advancedRow->addStretch();
    lookupForm->addRow(advancedRow);
    PicField_chkLookupRadio = named(new QCheckBox("Show as radio buttons", lookup), "PicField_chkLookupRadio", "lookupRadio");
    PicField_chkInheritPermissions = named(new QCheckBox("Inherit access permissions", lookup),
                                           "PicField_chkInheritPermissions", "inheritPermissions");
    PicField_chkAutoFill = named(new QCheckBox("Auto-fill", lookup), "PicField_chkAutoFill", "autofill");
    // Whether this box is hidden has a meaning beyond its looks: pageState() reads it as
    // "auto-fill is not offered", and applyAutoFillRule() treats a hidden box as switched off.
    PicField_chkAutoFill->hide();
    lookupForm->addRow(PicField_chkLookupRadio);
    lookupForm->addRow(PicField_chkInheritPermissions);
    lookupForm->addRow(PicField_chkAutoFill);
    comboParentDVLink = named(new QComboBox(lookup), "comboParentDVLink", "parentDVLink");
    // The row chosen here is the number kept as parentDVLink, so reordering these entries would
    // change the meaning of stored fields.
    comboParentDVLink->addItems({"Disable", "Open parent record in a modal popup window", "Open parent record in the same page",
                                 "Open parent record in a new window"});
    lblParentDVLink = named(new QLabel("Link to parent record in detail view", lookup), "Label1_20");
    lookupForm->addRow(lblParentDVLink, comboParentDVLink);
    PicField_lblFilterLookupBy = named(new QLabel("Filter by:", lookup), "PicField_lblFilterLookupBy");
    PicField_lblFilterLookupBy->hide();
    auto* filterRow = new QHBoxLayout;
    // The boxes start without text and hidden. updateFilterByBoxes() gives as many of them as
    // needed a field name and shows them, so a lookup can offer five fields to filter by at most.
    for (int b = 0; b < 5; ++b) {
        PicField_chkFilterBy[b] = named(new QCheckBox(lookup), ("PicField_chkFilterBy" + std::to_string(b)).c_str(), "FilterBy");
        PicField_chkFilterBy[b]->setProperty("Index", b);
        PicField_chkFilterBy[b]->hide();
        filterRow->addWidget(PicField_chkFilterBy[b]);
    }
    lookupForm->addRow(PicField_lblFilterLookupBy, filterRow);
    auto* lookupNote = new QLabel("A lookup field displays a drop down menu containing items from another table. Users can "
                                  "select an item from that drop down menu to be stored in the lookup field.", lookup);
    lookupNote->setWordWrap(true);
    lookupForm->addRow(lookupNote);
    auto* moreInfo = named(new QLabel("<a href=\"https://dravona.example/dravona/help/lookup-fields\">Click here for more info ...</a>",
                                      lookup), "Label1_15");
    moreInfo->setOpenExternalLinks(true);
    lookupForm->addRow(moreInfo);
    return lookup;
}

QWidget* FieldPage::buildOptionsListTab() {
    auto* options = new QWidget;
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(new QLabel("List values (separated by double semi-colons ;;) ", options));
    PicField_txtCSValueList = named(new QPlainTextEdit(options), "PicField_txtCSValueList", "36");
    // A few lines high (a longer list scrolls): the display choices below stay in sight.
    PicField_txtCSValueList->setMaximumHeight(6 * PicField_txtCSValueList->fontMetrics().lineSpacing() +
                                              2 * PicField_txtCSValueList->frameWidth() + 8);
    optionsLayout->addWidget(PicField_txtCSValueList);
    listTypeGroup = named(new QGroupBox("Display the options list as:", options), "listTypeGroup");
    auto* listRows = new QVBoxLayout(listTypeGroup);
    // The three kinds on one row where they fit, else under each other.
    auto* listRow = new FlowGrid(3, listTypeGroup);
    listRow->setObjectName("listKinds");
    listRows->addWidget(listRow);
    listTypeButtons = new QButtonGroup(this);
    // The numbers are the list types as pageState() reads them: 0, 2 and 3. The array of buttons
    // is indexed by these numbers and gets no button at 1.
    const std::pair<int, const char*> listTypes[] = {{0, "Drop-down list"}, {2, "Radio buttons"}, {3, "Multiple-choice list box"}};
    const char* const listTopics[] = {"opListDropDown", "opListRadio", "opListMultiBox"};
    int t = 0;
    for (const auto& [index, caption] : listTypes) {
        // The help topic is taken by position and not by type number: the radio buttons have type
        // 2 but take the second topic, the multiple-choice box has type 3 and takes the third.
        picField_optCSValueListType[index] = named(new QRadioButton(caption, listTypeGroup),
                                                   ("picField_optCSValueListType" + std::to_string(index)).c_str(),
                                                   listTopics[t++]);
        picField_optCSValueListType[index]->setProperty("Index", index);
        listTypeButtons->addButton(picField_optCSValueListType[index], index);
        listRow->addWidget(picField_optCSValueListType[index]);
    }
    picField_optCSValueListType[0]->setChecked(true);
    PicField_comQuickList = named(new QComboBox(listTypeGroup), "PicField_comQuickList", "opListQuickList");
    // The caption takes index 0, so the quick lists begin at 1; onQuickList() counts on this.
    PicField_comQuickList->addItem("Quick List!");
    // The quick lists under the three kinds, so that the row fits a narrow page.
    auto* quickRow = new QHBoxLayout;
    quickRow->addWidget(PicField_comQuickList);
    quickRow->addStretch();
    listRows->addLayout(quickRow);
    optionsLayout->addWidget(listTypeGroup);
    listExplanation = named(new QLabel(options), "Label1_3");
    listExplanation->setWordWrap(true);
    optionsLayout->addWidget(listExplanation);
    optionsLayout->addStretch();  // the room the tab has to spare goes below, not between the rows
    return options;
}

QWidget* FieldPage::buildDataFormatTab() {
    auto* format = new QWidget;
    auto* formatForm = new QFormLayout(format);
    // Gets its entries later, from setDataFormatNames(), once the constructor has read the format
    // file.
    comboDataFormat = named(new QComboBox(format), "comboDataFormat", "comboDataFormat");
    formatForm->addRow("Format this field as", comboDataFormat);
    auto* formatNote = new QLabel("Use this feature if you want to apply a special format to the data stored in this field. "
                                  "Examples of special formats include currency formats, Date/time formats, ... etc.", format);
    formatNote->setWordWrap(true);
    formatForm->addRow(formatNote);
    return format;
}

QWidget* FieldPage::buildCalculatedTab() {
    auto* calc = new QWidget;
    auto* calcLayout = new QGridLayout(calc);
    // The box's caption beside it wraps on a narrow page; a click on it ticks the box.
    const QString calcCaption = "Automatically calculate the value of this field using the following SQL query";
    chkCalculatedField = named(new QCheckBox(calc), "chkCalculatedField", "calculatedField");
    // The check box carries no text of its own because a check box's text does not wrap, so
    // assistive tools get the caption from here.
    chkCalculatedField->setAccessibleName(calcCaption);
    chkCalculatedField->setToolTip(calcCaption);
    calcCaption_ = named(new QLabel(calcCaption, calc), "lblCalculatedField");
    calcCaption_->setWordWrap(true);
    calcCaption_->installEventFilter(this);
    auto* calcRow = new QHBoxLayout;
    calcRow->addWidget(chkCalculatedField);
    calcRow->addWidget(calcCaption_, 1);
    calcLayout->addLayout(calcRow, 0, 0, 1, 2);
    txtCalculatedFieldSQL = named(new QPlainTextEdit(calc), "txtCalculatedFieldSQL", "calculatedField");
    calcLayout->addWidget(txtCalculatedFieldSQL, 1, 0);
    frameCalculatedFieldSQLVariables = named(new QGroupBox(" Variables ", calc), "frameCalculatedFieldSQLVariables");
    auto* vars = new QVBoxLayout(frameCalculatedFieldSQLVariables);
    for (int v = 0; v < 6; ++v) {
        auto* link = named(new QPushButton(kCalcVariables[v].caption, frameCalculatedFieldSQLVariables),
                           ("linkInsertCalculatedFieldVar" + std::to_string(v)).c_str(), kCalcVariables[v].tag);
        link->setProperty("Index", v);
        link->setFlat(true);
        link->setFocusPolicy(Qt::NoFocus);  // the query box keeps its selection
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet("color: blue; text-decoration: underline; text-align: left;");
        link->setToolTip(kCalcVariables[v].tip);
        linkInsertCalculatedFieldVar[v] = link;
        vars->addWidget(link);
    }
    // The variables and the query helper stay out of reach until applyCalculatedRule() finds the
    // box ticked.
    frameCalculatedFieldSQLVariables->setEnabled(false);
    calcLayout->addWidget(frameCalculatedFieldSQLVariables, 1, 1);
    cmdCalculatedFieldShowQueryHelper = named(new QPushButton("Query helper ...", calc), "cmdCalculatedFieldShowQueryHelper",
                                              "calculatedField");
    cmdCalculatedFieldShowQueryHelper->setEnabled(false);
    calcLayout->addWidget(cmdCalculatedFieldShowQueryHelper, 2, 0);
    return calc;
}

// Each user action runs its rule, then commits; a box left commits too.
void FieldPage::connectCommits() {
    // For check boxes and lists this is used with `clicked` and `activated`, which Qt emits for
    // the user's actions but not when code calls setChecked() or setCurrentIndex(). Filling the
    // page or applying a rule therefore starts no commit this way; with `toggled` or
    // `currentIndexChanged` it would.
    auto commitOn = [this](auto* sender, auto signal) { connect(sender, signal, this, [this] { commit(); }); };
    for (QCheckBox* box : {PicField_chkPrimaryKey, PicField_chkAutoIncrement, PicField_chkUnsigned, PicField_chkZeroFill,
                           PicField_chkUnique, PicField_chkNotNull, PicField_chkBinary, PicField_chkShowColumnSum,
                           PicField_chkNotFiltered, PicField_chkHiddenInDetail, PicField_chkHidden, PicField_chkLookupRadio})
        commitOn(box, &QCheckBox::clicked);
    for (QCheckBox* box : PicField_chkFilterBy) commitOn(box, &QCheckBox::clicked);
    for (QLineEdit* box : {PicField_txtCaption, PicField_txtLength, PicField_txtPrecision, PicField_txtNumChars,
                           PicField_txtMinValue, PicField_txtMaxValue, PicField_txtColumnWidth,
                           PicField_txtParentCaptionSeparator})
        connect(box, &QLineEdit::editingFinished, this, [this, box] {
            // editingFinished comes on Enter and when the box loses the focus. After a refused
            // default the user may go from one box to a related one without being stopped by a
            // commit on the way.
            if (!movingAmongMendingBoxes(box)) commit();
        });
    for (QComboBox* list : {PicField_comAlignment, PicField_comParentCaptionField, PicField_comParentCaptionField2,
                            comboDataFormat})
        commitOn(list, &QComboBox::activated);
    connect(comboParentDVLink, &QComboBox::activated, this, [this] {
        // the link to the parent record belongs to lookups only
        if (PicField_comParentTable->currentIndex() > 0) commit();
    });
    // A multi-line box has no editingFinished signal, and a default needs its own handling, so
    // these boxes commit through the FocusOut branch of eventFilter().
    for (QWidget* box : {static_cast<QWidget*>(PicField_txtDescription), static_cast<QWidget*>(PicField_txtCSValueList),
                         static_cast<QWidget*>(txtCalculatedFieldSQL), static_cast<QWidget*>(PicField_comDataType),
                         static_cast<QWidget*>(comboDataFormat), static_cast<QWidget*>(PicField_txtDefault)})
        box->installEventFilter(this);
    PicField_lstAutomatic->installEventFilter(this);
    // every text box selects its whole text when it gets the focus
    for (QLineEdit* box : findChildren<QLineEdit*>()) box->installEventFilter(this);
    for (QPlainTextEdit* box : findChildren<QPlainTextEdit*>()) box->installEventFilter(this);
}

void FieldPage::connectActions() {
    connect(PicField_comDataType, &QComboBox::activated, this, &FieldPage::onDataTypeChosen);
    connect(PicField_comParentTable, &QComboBox::activated, this, &FieldPage::onParentTableChosen);
    for (QCheckBox* box : {PicField_chkTextarea, PicField_chkHTMLarea, PicField_chkCheckBox})
        connect(box, &QCheckBox::clicked, this, [this, box] { onDisplayOption(box); });
    connect(PicField_chkReadOnly, &QCheckBox::clicked, this, &FieldPage::onReadOnly);
    connect(PicField_chkForcedWidth, &QCheckBox::clicked, this, [this] {
        // The tick is committed first, and then the width box is enabled. It has to be enabled
        // before the next line, because a disabled box takes no focus.
        commit();
        applyForcedWidthRule();
        if (PicField_chkForcedWidth->isChecked()) PicField_txtColumnWidth->setFocus();
    });
    connect(PicField_chkAutoFill, &QCheckBox::clicked, this, &FieldPage::onAutoFill);
    connect(PicField_chkInheritPermissions, &QCheckBox::clicked, this, [this] {
        applyInheritRule();
        commit();
    });
    auto customQuery = [this] {
        if (PicField_comParentTable->currentIndex() == -1) {
            message(QMessageBox::Warning, "", "Please specify the parent table first.");
            return;
        }
        requestDialog("frmCustomSQL");
    };
    connect(PicField_cmdCustomSQL, &QPushButton::clicked, this, customQuery);
    connect(lblCustomDVQuery, &QPushButton::clicked, this, customQuery);
    // idClicked, like `clicked`, is emitted for the user's choice and not when showState() ticks a
    // button.
    connect(listTypeButtons, &QButtonGroup::idClicked, this, [this] { onListType(); });
    connect(PicField_comQuickList, &QComboBox::activated, this, &FieldPage::onQuickList);
    connect(mediaButtons, &QButtonGroup::idClicked, this, &FieldPage::onMediaOption);
    connect(media_cmd_configure, &QPushButton::clicked, this, &FieldPage::onConfigure);
    connect(media_cmd_reset, &QPushButton::clicked, this, &FieldPage::onReset);
    connect(chkCalculatedField, &QCheckBox::clicked, this, &FieldPage::onCalculated);
    for (int v = 0; v < 6; ++v)
        connect(linkInsertCalculatedFieldVar[v], &QPushButton::clicked, this,
                [this, v] { txtCalculatedFieldSQL->insertPlainText(kCalcVariables[v].tag); });
    connect(cmdCalculatedFieldShowQueryHelper, &QPushButton::clicked, this, [this] {
        commit();  // the helper starts from the stored query
        requestDialog("frmCalculatedFieldQueryHelper");
    });
    connect(PicField_cmdAutomaticValue, &QPushButton::clicked, this, [this] {
        // isHidden() tells whether the list itself was hidden, whatever the state of the widgets
        // around it, so the button works as a switch.
        PicField_lstAutomatic->setVisible(PicField_lstAutomatic->isHidden());
    });
    connect(PicField_lstAutomatic, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { onAutomaticValue(PicField_lstAutomatic->row(item)); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this] { PicField_lstAutomatic->hide(); });
    PicField_Name->installEventFilter(this);
}

// After a refusal of the default against the boxes it depends on, the focus moves freely between
// those boxes, so that either may be mended; leaving them commits. Until the window has its focus
// back after the refusal's message, a focus moving away commits nothing either.
bool FieldPage::movingAmongMendingBoxes(QObject* from) const {
    if (settling_) return true;
    const auto among = [this](QObject* w) {
        return std::find(mendingBoxes_.begin(), mendingBoxes_.end(), w) != mendingBoxes_.end();
    };
    // When Qt sends the FocusOut, focusWidget() already names the box that receives the focus. On
    // Enter the focus stays where it is, `to` equals `from`, and the value is committed. When the
    // focus leaves for another window or for a widget that is not in the list, the commit goes
    // ahead too.
    QWidget* to = QApplication::focusWidget();
    return to != from && among(from) && among(to);
}

bool FieldPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calcCaption_ && event->type() == QEvent::MouseButtonRelease && chkCalculatedField->isEnabled()) {
        // click() behaves like the user's own click and emits `clicked`, so onCalculated() runs
        // its checks. setChecked() would change the tick and skip them.
        chkCalculatedField->click();
        return true;
    }
    // A focus that comes back from a closed popup, such as the box's context menu, is left out,
    // since selecting the whole text then would destroy the part the user had selected.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (auto* box = qobject_cast<QWidget*>(watched); box && (qobject_cast<QLineEdit*>(box) || qobject_cast<QPlainTextEdit*>(box)))
            QTimer::singleShot(0, box, [box] { selectAllText(box); });  // after the click that gave the focus
        return QWidget::eventFilter(watched, event);
    }
    // While the page is being filled, a box may lose the focus because it was disabled or hidden;
    // a commit at that moment would read a page that is half old and half new.
    if (event->type() == QEvent::FocusOut && !filling_) {
        if (movingAmongMendingBoxes(watched)) return QWidget::eventFilter(watched, event);
        if (watched == PicField_txtDefault) onDefaultLeft();
        else if (watched == PicField_lstAutomatic) PicField_lstAutomatic->hide();
        else if (watched != PicField_lstAutomatic) commit();
    } else if (event->type() == QEvent::KeyPress && watched == PicField_lstAutomatic &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The key ends here, so that Escape closes the list and does not travel on to the window
        // around the page.
        PicField_lstAutomatic->hide();
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease && watched == imgLookupDataTypeNote && field_) {
        showLookupTypeNote();
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == PicField_Name && field_) {
        requestDialog("frmFieldStats");
    }
    return QWidget::eventFilter(watched, event);
}

void FieldPage::showLookupTypeNote() {
    // a part that cannot be found is left empty
    std::string key;
    if (MyTable* parent = project_.db ? getTableByName(project_.db.get(), field_->ParentTable) : nullptr)
        if (MyField* pk = parent->getPK()) key = pk->name;
    message(QMessageBox::Information, "Why is the data type of this field set to " + PicField_comDataType->currentText() + "?",
            q("This field is a lookup field. Dravona automatically sets the data type of lookup fields to be the same as "
              "that of the primary key field of the parent table to preserve data normalization.\r\n\r\nThe parent "
              "table of this field is '" + field_->ParentTable + "'. The primary key field of which is '" + key +
              "' .. Its data type is what determines the data type of the current field.\r\n\r\nHowever, the fields "
              "you select as parent caption fields will be displayed to users correctly regardless of their data type"));
}

// ---- filling -------------------------------------------------------------------------------------

void FieldPage::fill(MyTable& table, MyField& field) {
    // The flag must be set before the first widget changes, because the rules called from
    // showState() test it before they open a dialog, move the focus or clear a tick. fill() does
    // not commit: edits not yet stored are replaced, so a caller that wants them kept calls
    // commit() first.
    FillingScope scope(filling_);
    // A refusal concerns the field shown until now, and its boxes commit normally again for the
    // new content.
    mendingBoxes_.clear();
    table_ = &table;
    field_ = &field;
    PicField_lstAutomatic->hide();
    showState(fieldPageState(table, field, static_cast<int>(dataFormatNames_.size())));
    // The widgets are read back rather than copying the state just shown. Line ends, indexes and
    // texts then have the form that a later pageState() gives them, so the comparison in commit()
    // finds a difference only where the page has really changed.
    shown_ = pageState();
}

// Puts a state on the widgets in an order that matters: the rules of the data type come early
// because they write into boxes that the later lines set to the field's own values. It needs
// `table_` and `field_` for the title, so fill() sets them first.
void FieldPage::showState(const FieldPageState& st) {
    const QString title = "Field: " + q(table_->name) + "." + q(field_->name);
    PicField_Name->setText(title);
    PicField_Name->setToolTip(title);
    PicField_txtCaption->setText(q(st.caption));
    PicField_comDataType->setCurrentIndex(st.dataTypeIndex);
    // Besides enabling boxes this writes the type's proposals for length and precision and may
    // change the media kind, the list type and the text area. If it ran at the end, it would cover
    // the stored values.
    applyDataTypeRules(st.dataTypeIndex + 1);
    PicField_comAlignment->setCurrentIndex(st.alignmentIndex);
    PicField_txtCSValueList->setPlainText(crlfToNewline(st.csValueList));
    PicField_txtDefault->setText(q(st.defaultValue));
    PicField_txtLength->setText(q(st.length));
    PicField_txtPrecision->setText(q(st.precision));
    PicField_txtColumnWidth->setText(q(st.columnWidth));
    PicField_chkForcedWidth->setChecked(st.forcedWidth);
    // setChecked() emits no `clicked`, so the rules tied to a box have to be called by hand while
    // filling.
    applyForcedWidthRule();
    PicField_txtNumChars->setText(q(st.numChars));
    PicField_txtNumChars->setEnabled(st.numCharsEnabled);
    PicField_txtMinValue->setText(q(st.minValue));
    PicField_txtMaxValue->setText(q(st.maxValue));

    PicField_comParentTable->clear();
    // The blank entry at index 0 stands for "no parent table". This is why the page recognizes a
    // lookup by an index greater than 0 and why entry n is the table at position n - 1 of the
    // state.
    PicField_comParentTable->addItem("");
    for (const std::string& t : st.parentTables) PicField_comParentTable->addItem(q(t));
    PicField_comParentTable->setCurrentIndex(st.parentTableIndex);
    PicField_txtParentCaptionSeparator->setText(q(st.separator));
    // The lists have to be filled before an index is set, since an index outside the entries
    // selects nothing.
    showParentCaptionLists(st.captionFields);
    PicField_comParentCaptionField->setCurrentIndex(st.captionFieldIndex);
    PicField_comParentCaptionField2->setCurrentIndex(st.captionField2Index);
    lblCustomDVQuery->setVisible(st.customQueryMarker);
    imgLookupDataTypeNote->setVisible(st.lookupTypeNote);
    updateFilterByBoxes(st.filterBy);
    comboParentDVLink->setCurrentIndex(st.parentDVLink);

    PicField_chkLookupRadio->setChecked(st.lookupRadio);
    PicField_chkInheritPermissions->setChecked(st.inheritPermissions);
    PicField_chkAutoIncrement->setChecked(st.autoIncrement);
    PicField_chkBinary->setChecked(st.binary);
    PicField_chkPrimaryKey->setChecked(st.primaryKey);
    PicField_chkUnique->setChecked(st.unique);
    PicField_chkUnsigned->setChecked(st.unsignedFlag);
    PicField_chkZeroFill->setChecked(st.zeroFill);
    PicField_chkShowColumnSum->setChecked(st.showColumnSum);
    PicField_chkNotNull->setChecked(st.notNull);
    PicField_chkHidden->setChecked(st.hidden);
    PicField_chkNotFiltered->setChecked(st.notFiltered);
    PicField_chkCheckBox->setChecked(st.checkBox);
    // Visibility goes first and the tick second, because applyAutoFillRule() looks at both. The
    // rule has to follow the two boxes set above, radio buttons and inherited permissions, as it
    // unticks them when auto-fill is on.
    PicField_chkAutoFill->setVisible(st.autoFillShown);
    PicField_chkAutoFill->setChecked(st.autoFill);
    applyAutoFillRule();
    applyInheritRule();
    PicField_chkReadOnly->setChecked(st.readOnly);
    PicField_chkHiddenInDetail->setChecked(st.hiddenInDetail);
    PicField_chkTextarea->setChecked(st.textArea);
    PicField_chkHTMLarea->setChecked(st.htmlArea);

    listExplanation->setText(crlfToNewline(st.listExplanation));
    SSTab1->setCurrentIndex(st.tab);
    comboDataFormat->setCurrentIndex(st.dataFormat);
    PicField_txtDescription->setPlainText(crlfToNewline(st.description));
    // The media kind is used as an array index without a check and must be 0 to 4; the list type
    // in the next line must be 0, 2 or 3, the places that have a button. Ticking a button unticks
    // the others of its group.
    media_option[st.mediaOption]->setChecked(true);
    picField_optCSValueListType[st.listType]->setChecked(true);
    media_cmd_reset->setEnabled(st.resetEnabled);
    chkCalculatedField->setChecked(st.calculated);
    txtCalculatedFieldSQL->setPlainText(crlfToNewline(st.calculatedSQL));
    // Called after the tick and the query are in place. As `filling_` is set, it enables the boxes
    // but leaves the focus where it is.
    applyCalculatedRule();
    {
        // Every line of the summary at one indent, its wrapped rest too: the blank or tab a line
        // begins with is no indent of its own.
        QStringList lines = crlfToNewline(st.mediaSummary).split('\n');
        for (QString& line : lines) line.remove(QRegularExpression("^[ \t]+"));
        lblMediaInfo->setPlainText(lines.join('\n'));
    }
}

void FieldPage::showParentCaptionLists(const std::vector<std::string>& names) {
    // Both parts of the caption offer the same fields, after a blank entry at index 0.
    for (QComboBox* list : {PicField_comParentCaptionField, PicField_comParentCaptionField2}) {
        list->clear();
        list->addItem("");
        for (const std::string& n : names) list->addItem(q(n));
        // Adding the first entry to an empty list selects it. The selection is taken back here, so
        // a caller that sets no index leaves the list without a choice.
        list->setCurrentIndex(-1);
    }
}

// Shows one box for each pair, up to the five that exist; further pairs are not displayed. With
// two pairs, boxes 0 and 1 get name and tick, and boxes 2 to 4 are hidden, emptied and unticked.
void FieldPage::updateFilterByBoxes(const std::vector<std::pair<std::string, bool>>& boxes) {
    PicField_lblFilterLookupBy->setVisible(!boxes.empty());
    for (int b = 0; b < 5; ++b) {
        const bool shown = b < static_cast<int>(boxes.size());
        PicField_chkFilterBy[b]->setVisible(shown);
        // `shown` is tested before the access, which keeps the index inside the vector for the
        // boxes beyond its end.
        PicField_chkFilterBy[b]->setText(shown ? q(boxes[static_cast<std::size_t>(b)].first) : QString());
        PicField_chkFilterBy[b]->setChecked(shown && boxes[static_cast<std::size_t>(b)].second);
    }
}

// ---- reading the page ----------------------------------------------------------------------------

FieldPageState FieldPage::pageState() const {
    // The counterpart of showState(), covering what the user can edit. Things the page merely
    // displays, such as the summary or the explanation of the list types, are not read and so do
    // not count as a change. A new editable property has to be added here as well, or commit()
    // would see no difference and drop the edit.
    FieldPageState p;
    p.caption = s(PicField_txtCaption->text());
    p.description = newlineToCrlf(boxText(PicField_txtDescription));
    p.dataTypeIndex = PicField_comDataType->currentIndex();
    p.alignmentIndex = PicField_comAlignment->currentIndex();
    p.length = s(PicField_txtLength->text());
    p.precision = s(PicField_txtPrecision->text());
    p.numChars = s(PicField_txtNumChars->text());
    p.minValue = s(PicField_txtMinValue->text());
    p.maxValue = s(PicField_txtMaxValue->text());
    p.defaultValue = s(PicField_txtDefault->text());
    p.columnWidth = s(PicField_txtColumnWidth->text());
    p.readOnly = PicField_chkReadOnly->isChecked();
    p.htmlArea = PicField_chkHTMLarea->isChecked();
    p.textArea = PicField_chkTextarea->isChecked();
    p.checkBox = PicField_chkCheckBox->isChecked();
    p.primaryKey = PicField_chkPrimaryKey->isChecked();
    p.autoIncrement = PicField_chkAutoIncrement->isChecked();
    p.unsignedFlag = PicField_chkUnsigned->isChecked();
    p.hidden = PicField_chkHidden->isChecked();
    p.forcedWidth = PicField_chkForcedWidth->isChecked();
    p.zeroFill = PicField_chkZeroFill->isChecked();
    p.unique = PicField_chkUnique->isChecked();
    p.notFiltered = PicField_chkNotFiltered->isChecked();
    p.hiddenInDetail = PicField_chkHiddenInDetail->isChecked();
    p.notNull = PicField_chkNotNull->isChecked();
    p.showColumnSum = PicField_chkShowColumnSum->isChecked();
    p.binary = PicField_chkBinary->isChecked();
    // Starts at 1 to leave out the blank entry, while the index below still counts it: a
    // parentTableIndex of 3 means parentTables[2].
    for (int i = 1; i < PicField_comParentTable->count(); ++i) p.parentTables.push_back(s(PicField_comParentTable->itemText(i)));
    p.parentTableIndex = PicField_comParentTable->currentIndex();
    for (int i = 1; i < PicField_comParentCaptionField->count(); ++i)
        p.captionFields.push_back(s(PicField_comParentCaptionField->itemText(i)));
    p.captionFieldIndex = PicField_comParentCaptionField->currentIndex();
    p.captionField2Index = PicField_comParentCaptionField2->currentIndex();
    p.separator = s(PicField_txtParentCaptionSeparator->text());
    p.lookupRadio = PicField_chkLookupRadio->isChecked();
    p.inheritPermissions = PicField_chkInheritPermissions->isChecked();
    p.autoFill = PicField_chkAutoFill->isChecked();
    // isHidden() and not isVisible(): a box on a tab that is not in front is invisible, though it
    // was not hidden itself. With isVisible() the reading would change with the tab the user
    // happens to look at.
    p.autoFillShown = !PicField_chkAutoFill->isHidden();
    p.parentDVLink = comboParentDVLink->currentIndex();
    // The boxes are shown from the first one on, so a hidden first box means there are none. The
    // box's text is the field name, which goes back into the state with its tick.
    if (!PicField_chkFilterBy[0]->isHidden())
        for (QCheckBox* box : PicField_chkFilterBy)
            if (!box->isHidden()) p.filterBy.emplace_back(s(box->text()), box->isChecked());
    p.csValueList = newlineToCrlf(boxText(PicField_txtCSValueList));
    // checkedId() is -1 when no button of the group is ticked; the reading then falls back to the
    // drop-down list, and in the next line to the link.
    p.listType = listTypeButtons->checkedId() < 0 ? 0 : listTypeButtons->checkedId();
    p.mediaOption = mediaButtons->checkedId() < 0 ? mediaLink : mediaButtons->checkedId();
    p.dataFormat = comboDataFormat->currentIndex();
    p.calculated = chkCalculatedField->isChecked();
    p.calculatedSQL = newlineToCrlf(boxText(txtCalculatedFieldSQL));
    return p;
}

// ---- the commit ----------------------------------------------------------------------------------

FieldPage::~FieldPage() {
    // Deleting a box that has the focus makes it send its signals once more, and these call
    // commit(). With both pointers null, commit() returns at its first test and does not touch a
    // field that may be gone by now.
    field_ = nullptr;
    table_ = nullptr;
    // The children are deleted here, while the page's members still exist. Left to the base class,
    // they would go after those members, and a last focus event would reach a page whose state has
    // already been destroyed. Deleting the direct children takes their own children along.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

bool FieldPage::commit() {
    // True means that nothing was refused, which includes the cases where there is nothing to do.
    // A page being filled, without a field or without an open database ends here.
    if (filling_ || !table_ || !field_ || !project_.db) return true;
    // The focus that a refusal's message takes commits nothing more.
    if (refusing_) return false;
    const FieldPageState now = pageState();
    // One user action can lead to several calls, for example by Enter and then by leaving the box.
    // This comparison ends the extra ones before they reach the model.
    if (now == shown_) return true;  // nothing changed on the page
    // The previous reading goes along with the new one, so the function has both sides of the
    // change at hand.
    const FieldCommitResult r = commitFieldPage(*project_.db, *table_, *field_, now, shown_);
    // The new reading becomes the reference after it was accepted. After a refused number `shown_`
    // stays as it was, so the page still differs from it and the next commit judges the value
    // again.
    if (r.kind == FieldCommitResult::Committed || r.kind == FieldCommitResult::Unchanged) {
        shown_ = now;
        mendingBoxes_.clear();
    }
    // Unchanged means the model is as before, so the project is marked unsaved for Committed
    // alone.
    if (r.kind == FieldCommitResult::Committed) project_.projectSaved = false;
    switch (r.kind) {
        case FieldCommitResult::CaptionRefused:
            // the old caption comes back before the message, so that the focus leaving the box for
            // the message has nothing to commit
            PicField_txtCaption->setText(q(field_->Caption));
            message(QMessageBox::Information, q(r.title), q(r.message));
            PicField_txtCaption->setFocus();
            return false;
        case FieldCommitResult::NumberRefused:
            message(QMessageBox::Critical, q(r.title), q(r.message));
            return false;
        case FieldCommitResult::CalculationRefused:
            // the page shows the field as it still is (its box as it was) before the message
            fill(*table_, *field_);
            message(QMessageBox::Warning, q(r.title), q(r.message));
            return false;
        case FieldCommitResult::ValueRefused: {
            // The value stays in its box, selected, to be mended there (or in a box it depends on).
            refusing_ = true;
            // `refusing_` is set by now: the message takes the focus from the box, and the commit
            // this causes returns false at once instead of raising the same message again.
            mendingBoxes_.clear();
            // The default is recognized by the title of the result, so this text has to stay the
            // same as the one commitFieldPage() returns. A refused default may be mended through
            // its limits, its length or its precision as well; the other refusals leave the list
            // empty, and their boxes commit as usual when left.
            if (r.title == "Default value")
                mendingBoxes_ = {PicField_txtDefault, PicField_txtMinValue, PicField_txtMaxValue, PicField_txtLength,
                                 PicField_txtPrecision};
            message(QMessageBox::Warning, q(r.title), q(r.message));
            // Finds the widget for the box named in the result. A value not listed here ends at
            // the box of the minimum.
            QWidget* box = r.box == FieldCommitResult::MaxValueBox      ? static_cast<QWidget*>(PicField_txtMaxValue)
                           : r.box == FieldCommitResult::OptionsListBox ? static_cast<QWidget*>(PicField_txtCSValueList)
                           : r.box == FieldCommitResult::DefaultBox     ? static_cast<QWidget*>(PicField_txtDefault)
                           : r.box == FieldCommitResult::LengthBox      ? static_cast<QWidget*>(PicField_txtLength)
                           : r.box == FieldCommitResult::PrecisionBox   ? static_cast<QWidget*>(PicField_txtPrecision)
                                                                         : static_cast<QWidget*>(PicField_txtMinValue);
            // The options list sits on a tab that may be behind another one, and a box on a hidden
            // tab cannot show the focus, so its tab comes to the front first.
            if (r.box == FieldCommitResult::OptionsListBox) SSTab1->setCurrentIndex(tabOptionsList);
            box->setFocus();
            selectAllText(box);
            // The window takes its focus back once the message has gone, after this: until then a
            // focus moving away commits nothing (the refusal came up twice, and the keys typed after
            // its OK were lost), and the box is given the focus again.
            refusing_ = false;
            settling_ = true;
            QTimer::singleShot(0, this, [this, box] {
                // The page may have been hidden in the meantime, for instance because another node
                // was selected; then it does not claim the focus. The flag is cleared in either
                // case, or no box left later would commit.
                if (QApplication::focusWidget() != box && isVisible()) box->setFocus();
                settling_ = false;
            });
            return false;
        }
        case FieldCommitResult::Committed: {
            // The limits follow the column: a new type, length, precision or sign proposes the new
            // range at once, as the page shows it when the field is selected again.
            const FieldPageState after = fieldPageState(*table_, *field_, static_cast<int>(dataFormatNames_.size()));
            {
                // The texts set below are corrections by the page and not input by the user, so
                // commits are held back until the scope ends.
                FillingScope scope(filling_);
                // Compared with the reading just taken, so a box whose text is already right is
                // not touched and keeps its cursor and selection.
                if (after.minValue != now.minValue) PicField_txtMinValue->setText(q(after.minValue));
                if (after.maxValue != now.maxValue) PicField_txtMaxValue->setText(q(after.maxValue));
                // a default the new type could not take, converted or cleared
                if (after.defaultValue != now.defaultValue) PicField_txtDefault->setText(q(after.defaultValue));
            }
            // The reference takes over the three texts that may just have been replaced. Without
            // this the next commit would find a difference that the user never made.
            shown_.minValue = after.minValue;
            shown_.maxValue = after.maxValue;
            shown_.defaultValue = after.defaultValue;
            // Comes after the page and its reference agree again, because the message takes the
            // focus and can bring on another commit().
            if (!r.notice.empty()) message(QMessageBox::Information, "Default value", q(r.notice));
        }
            // Reads ParentTable after the commit has stored it and enters this table with its
            // parent. When no table of that name is found, nothing is linked.
            if (r.lookupChosen)
                if (MyTable* parent = project_.db->tableByName(field_->ParentTable, true)) parent->addLinkToChildTable(table_->name);
            // Sent when the model, the page and `shown_` are in step, so a receiver can read the
            // field in its new state.
            emit fieldNodeChanged();
            return true;
        case FieldCommitResult::Unchanged:
            return true;
    }
    return true;
}

// ---- rules ---------------------------------------------------------------------------------------

void FieldPage::applyDataTypeRules(int code) {
    // Adapts the page to a data type given by its code, which is the row of the list plus 1. It
    // overwrites length and precision with the type's proposals, so a caller with better values
    // sets them after this call, as showState() and onParentTableChosen() do.
    const DataTypeRules r = dataTypeRules(code);
    // Starts at 1 because the link stays available for every type; it is the kind to fall back on
    // when the others are disabled.
    for (int m = 1; m < 5; ++m) media_option[m]->setEnabled(r.mediaEnabled);
    PicField_txtLength->setEnabled(r.lengthEnabled);
    PicField_txtLength->setText(q(r.lengthText));
    PicField_txtPrecision->setEnabled(r.precisionEnabled);
    PicField_txtPrecision->setText(q(r.precisionText));
    PicField_chkBinary->setEnabled(r.binaryEnabled);
    // The ticks are cleared for a type the user has chosen. While filling they are left alone,
    // because showState() sets them from the field a few lines later.
    for (QCheckBox* box : {PicField_chkUnsigned, PicField_chkShowColumnSum, PicField_chkZeroFill}) {
        box->setEnabled(r.numericOptionsEnabled);
        // A type chosen that is no number is neither unsigned nor summed: no box stays ticked out of reach.
        if (!r.numericOptionsEnabled && !filling_) box->setChecked(false);
    }
    PicField_chkAutoIncrement->setEnabled(r.autoIncrementEnabled);
    // The link's dialog opens if the type was chosen by the user and another kind was ticked
    // before. Filling the page for such a type changes the button without opening a window.
    if (r.linkSelected && mediaButtons->checkedId() != mediaLink) {
        media_option[mediaLink]->setChecked(true);
        if (!filling_) requestDialog(kMediaDialogs[mediaLink]);
    }
    // 3 is the id of the multiple-choice list box. When the type does not allow it, the drop-down
    // list takes its place.
    if (r.multipleChoiceGivesWay && listTypeButtons->checkedId() == 3) picField_optCSValueListType[0]->setChecked(true);
    // Unchanged leaves the user's tick as it is. On also unticks the two other displays, since
    // setChecked() emits no `clicked` and onDisplayOption(), which otherwise keeps the three
    // apart, does not run.
    if (r.textArea != DataTypeRules::Tri::Unchanged) {
        PicField_chkTextarea->setChecked(r.textArea == DataTypeRules::Tri::On);
        if (PicField_chkTextarea->isChecked()) {
            PicField_chkHTMLarea->setChecked(false);
            PicField_chkCheckBox->setChecked(false);
        }
    }
    // Sent while filling as well, so a receiver hears of the type of a field that was merely
    // selected.
    emit dataTypeChosen();
}

void FieldPage::applyAutoFillRule() {
    // A ticked box that is hidden counts as off, since auto-fill is then not offered for this
    // lookup.
    const bool on = PicField_chkAutoFill->isChecked() && !PicField_chkAutoFill->isHidden();
    if (on) {
        // Auto-fill excludes both options. They are unticked here and not only disabled, because
        // pageState() reads a disabled box like an enabled one. Switching auto-fill off enables
        // them again but does not bring the old ticks back.
        PicField_chkInheritPermissions->setChecked(false);
        PicField_chkLookupRadio->setChecked(false);
    }
    PicField_chkInheritPermissions->setEnabled(!on);
    PicField_chkLookupRadio->setEnabled(!on);
    comboParentDVLink->setVisible(!on);
    lblParentDVLink->setVisible(!on);
    PicField_cmdCustomSQL->setVisible(!on && !PicField_chkInheritPermissions->isChecked());
}

void FieldPage::applyInheritRule() {
    // The button for a custom query needs auto-fill and inherited permissions both off.
    // applyAutoFillRule() uses the same condition, so a change to it has to be made in both
    // places.
    const bool autoFill = PicField_chkAutoFill->isChecked() && !PicField_chkAutoFill->isHidden();
    PicField_cmdCustomSQL->setVisible(!autoFill && !PicField_chkInheritPermissions->isChecked());
}

void FieldPage::applyCalculatedRule() {
    const bool on = chkCalculatedField->isChecked();
    txtCalculatedFieldSQL->setEnabled(on);
    cmdCalculatedFieldShowQueryHelper->setEnabled(on);
    frameCalculatedFieldSQLVariables->setEnabled(on);
    // The focus moves to the query when the user ticks the box. Without the test on `filling_`,
    // merely selecting a calculated field would pull the focus into this box.
    if (on && !filling_) {
        txtCalculatedFieldSQL->setFocus();
        txtCalculatedFieldSQL->selectAll();
    }
}

// The width typed before stays in the disabled box, and pageState() still reads it together with
// the tick.
void FieldPage::applyForcedWidthRule() { PicField_txtColumnWidth->setEnabled(PicField_chkForcedWidth->isChecked()); }

// ---- user actions --------------------------------------------------------------------------------

void FieldPage::onDataTypeChosen(int index) {
    if (!field_) return;
    const int code = index + 1;
    // The type's rules run before commit(), so length and precision already fit the new type when
    // the page is read. Both are stored with the type in one step.
    applyDataTypeRules(code);
    // Choosing the type the field already has keeps an alignment the user has set by hand.
    if (code != field_->pDataType) {
        // a new type brings the alignment of its kind: numbers right, the rest left
        PicField_comAlignment->setCurrentIndex(field_->ParentTable.empty() && code <= 8 ? 1 : 0);
    }
    commit();
    // a lookup keeps its parent key's type: the list shows what the field holds
    if (field_->pDataType != code && !field_->ParentTable.empty()) fill(*table_, *field_);
}

void FieldPage::onParentTableChosen(int index) {
    if (!field_ || !table_) return;
    {
        // Covers the whole rebuilding of the page. The warning below takes the focus, and without
        // the flag the box that loses it would commit a parent table whose caption fields and data
        // type have not followed yet.
        FillingScope scope(filling_);
        // A copy stands for the field as it will be with the new parent, so the candidates can be
        // worked out now while the stored field stays as it is until commit().
        MyField shown = *field_;
        shown.ParentTable.clear();
        if (index > 0) {
            const std::string name = s(PicField_comParentTable->itemText(index));
            MyTable* parent = project_.db ? project_.db->tableByName(name, false) : nullptr;
            // A table that is found gives its own spelling of the name; otherwise the text of the
            // list is used.
            shown.ParentTable = parent ? parent->name : name;
            const MyField* pk = parent ? parent->getPK() : nullptr;
            // This is a warning and not a refusal: the chosen parent stays and is committed, but
            // there is no key whose column definition could be taken over.
            if (!pk)
                message(QMessageBox::Warning, q("Lookup field '" + table_->name + "." + field_->name + "' misconfigured!"),
                        q("The parent table '" + name + "' for this field has no primary key field. Lookups won't work "
                          "correctly for parent tables without primary keys."));
            showParentCaptionLists(parent ? parentCaptionCandidates(*table_, *field_, *parent) : std::vector<std::string>{});
            if (pk) {
                // the lookup stores the parent's key: its column definition follows the key's
                PicField_comDataType->setCurrentIndex(pk->pDataType - 1);
                // setCurrentIndex() does not emit `activated`, so the rules are applied here. They
                // overwrite length and precision and disable boxes, so the key's values follow
                // after them.
                applyDataTypeRules(pk->pDataType);
                // A length of 0 means none is set and appears as an empty box: a key with length
                // 40 gives "40", one with 0 gives no text.
                PicField_txtLength->setText(pk->pLength ? QString::number(pk->pLength) : QString());
                PicField_txtPrecision->setText(pk->pPrecision ? QString::number(pk->pPrecision) : QString());
                PicField_chkUnsigned->setChecked(pk->pUnsigned);
                PicField_chkZeroFill->setChecked(pk->pZeroFill);
            }
            imgLookupDataTypeNote->setVisible(parent != nullptr);
        } else {
            showParentCaptionLists({});
            imgLookupDataTypeNote->hide();
        }
        // The copy takes the tick before the question whether auto-fill is offered, and again
        // further down, since a tick that is no longer offered is dropped in between and the
        // filter candidates are worked out from the copy.
        shown.AutoFill = PicField_chkAutoFill->isChecked();
        const bool offered = autoFillOffered(*table_, shown);
        PicField_chkAutoFill->setVisible(offered);
        if (!offered) PicField_chkAutoFill->setChecked(false);
        applyAutoFillRule();
        shown.AutoFill = PicField_chkAutoFill->isChecked();
        std::vector<std::pair<std::string, bool>> boxes;
        // The boxes start unticked: filters chosen for the former parent are not carried over to
        // the new one.
        for (const std::string& n : filterByCandidates(*table_, shown)) boxes.emplace_back(n, false);
        updateFilterByBoxes(boxes);
        // The limit of characters in the table view is not used for a lookup: its box is disabled
        // and emptied, so no earlier number is read with the new parent.
        PicField_txtNumChars->setEnabled(index <= 0);
        if (index > 0) PicField_txtNumChars->clear();
    }
    // Stands outside the scope on purpose, since commit() does nothing while `filling_` is set.
    // Everything changed above is stored in this one step.
    commit();
}

void FieldPage::onDisplayOption(QCheckBox* clicked) {
    // At most one of the three displays is ticked. Ticking one unticks the others, and
    // setChecked() emits no `clicked`, so this method does not call itself; unticking leaves the
    // other two alone.
    if (clicked->isChecked())
        for (QCheckBox* other : {PicField_chkTextarea, PicField_chkHTMLarea, PicField_chkCheckBox})
            if (other != clicked) other->setChecked(false);
    // Rows 0 to 15, which are codes 1 to 16, bring up this advice. The tick stays, and the page is
    // committed below even if the user keeps the type.
    if (clicked == PicField_chkHTMLarea && clicked->isChecked() && PicField_comDataType->currentIndex() <= 15 && !filling_) {
        message(QMessageBox::NoIcon, "Warning!", "To enable this field to behave as a rich (HTML) box, you should change its data type to 'Text'.");
        PicField_comDataType->setFocus();
    }
    // A check box stores 0 or 1: a field of another than an integer type becomes TINYINT, as if
    // the user had chosen it (a lookup keeps its parent key's type).
    const int code = PicField_comDataType->currentIndex() + 1;
    // A lookup is excluded by its chosen parent table. A field that already has an integer type
    // keeps it, so BIGINT stays BIGINT and VARCHAR becomes TINYINT.
    if (clicked == PicField_chkCheckBox && clicked->isChecked() && !filling_ && PicField_comParentTable->currentIndex() <= 0 &&
        !(code >= dtTinyInt && code <= dtBigInt)) {
        PicField_comDataType->setCurrentIndex(dtTinyInt - 1);
        // Called directly because setCurrentIndex() does not emit `activated`. It applies the
        // type's rules and commits the tick along with the new type, so the commit() at the end is
        // not needed.
        onDataTypeChosen(dtTinyInt - 1);  // commits
        return;
    }
    commit();
}

void FieldPage::onReadOnly() {
    // Asked when read-only is taken away from a field whose default holds an automatic value. The
    // message only advises; the change is committed either way.
    if (!PicField_chkReadOnly->isChecked() && holdsAutomaticValue(PicField_txtDefault->text()) && !filling_)
        message(QMessageBox::NoIcon, "Warning!", "When you are using automatic values, it's highly recommended to set the field as read-only.");
    commit();
}

void FieldPage::onAutoFill() {
    {
        // The rule hides and disables boxes, and one of them may have the focus. The flag keeps
        // the FocusOut that follows from committing halfway.
        FillingScope scope(filling_);
        applyAutoFillRule();
    }
    commit();
    if (!field_ || !table_) return;
    std::vector<std::pair<std::string, bool>> boxes;
    // Worked out after the commit, because the candidates depend on the auto-fill setting that the
    // field holds by now.
    for (const std::string& n : filterByCandidates(*table_, *field_)) boxes.emplace_back(n, false);
    for (auto& [name, checked] : boxes)
        for (const std::string& item : [&] {
                 // Ticks the candidates that the field's FilterBy names. With "city,country"
                 // stored and the candidates city and zone, city is ticked, zone is not, and
                 // country gets no box. The names are compared exactly, without trimming.
                 std::vector<std::string> items;
                 QString all = q(field_->FilterBy);
                 for (const QString& i : all.split(',')) items.push_back(s(i));
                 return items;
             }())
            if (item == name) checked = true;
    updateFilterByBoxes(boxes);
}

void FieldPage::onListType() {
    // Rows 0 to 14, codes 1 to 15, cannot hold several choices, so the selection goes back to the
    // drop-down list. This happens before commit(), which therefore reads type 0 and not 3.
    if (PicField_comDataType->currentIndex() < 15 && listTypeButtons->checkedId() == 3) {
        message(QMessageBox::Information, "", "Multiple-selection list box can only work with Text or Blob data types. Please change the data type "
                    "of the field first.");
        picField_optCSValueListType[0]->setChecked(true);
    }
    commit();
}

void FieldPage::onQuickList(int index) {
    // Index 0 is the caption "Quick List!", and entry n of the box belongs to value n - 1.
    if (index < 1 || index > quickListValues_.size()) return;
    PicField_txtCSValueList->setPlainText(quickListValues_[index - 1]);
    // Back to the caption, so that the box works like a menu and the same list can be chosen
    // again.
    PicField_comQuickList->setCurrentIndex(0);
    // The new list replaces the text in the box but is not committed here. As the box now has the
    // focus, it is committed when the user leaves it, after any changes to the proposed values.
    PicField_txtCSValueList->setFocus();
}

void FieldPage::onMediaOption(int option) {
    // The click commits nothing itself; it opens the kind's dialog, and openProgramDialog()
    // supplies the callback that shows the field anew.
    if (!filling_ && option >= 0 && option < 5) requestDialog(kMediaDialogs[option]);
}

void FieldPage::onConfigure() {
    const int option = mediaButtons->checkedId();
    // Opens the dialog of the kind already ticked, which a click on its button would do as well.
    // With no button ticked the link's dialog is used.
    requestDialog(kMediaDialogs[option < 0 ? 0 : option]);
}

void FieldPage::onReset() {
    if (!field_ || !table_) return;
    if (askYesNo && !askYesNo("Are you sure you want to reset this field's link behavior to default?",
                              "This will reset the behavior of this field to default, removing any configured media "
                              "behavior like image, upload, video, map, ... etc."))
        return;
    // Works on the field directly and not through commit(), so the steps that commit() would do
    // follow here: marking the project unsaved, announcing the change and bringing the page and
    // `shown_` in line with the field.
    field_->resetLinkBehavior();
    project_.projectSaved = false;
    emit fieldNodeChanged();
    fill(*table_, *field_);
}

void FieldPage::onCalculated() {
    if (field_ && chkCalculatedField->isChecked()) {
        // The application fills a calculated field itself: ticking the box makes it read-only.
        // What else keeps a field from being calculated is the user's to change.
        MyField readOnly = *field_;
        readOnly.pReadOnly = true;
        readOnly.plugins.reset();
        readOnly.unknownElements.reset();
        std::string reason;
        if (!readOnly.canBeCalulatedField(&reason)) {
            message(QMessageBox::Warning, "This field can't be calculated automatically", q(reason));
            // The tick is taken back before the rule below runs, so the query box stays disabled
            // and the calculation is not switched on by the commit.
            chkCalculatedField->setChecked(false);
        } else if (!PicField_chkReadOnly->isChecked()) {
            // Set without `clicked`, so onReadOnly() does not run; the commit() at the end stores
            // both ticks together.
            PicField_chkReadOnly->setChecked(true);
        }
    }
    applyCalculatedRule();
    commit();
}

void FieldPage::onDefaultLeft() {
    // The commit judges the default by the field's value rule (its characters, decimals, time of
    // day, limits) and refuses in the box what the application would refuse.
    commit();
}

void FieldPage::onAutomaticValue(int row) {
    if (row < 0 || row >= static_cast<int>(std::size(kAutomaticValues))) return;
    // Inserted at the cursor, replacing a selection, so text already in the box can be kept around
    // the placeholder: with the cursor behind "By " the box then holds "By <%%creatorUsername%%>".
    PicField_txtDefault->insert(kAutomaticValues[row].placeholder);
    if (PicField_chkReadOnly->isChecked()) commit();
    else {
        // A field with an automatic value becomes read-only. setChecked() alone would store
        // nothing, so onReadOnly() is called for its commit; its warning does not appear, as the
        // box is ticked by then.
        PicField_chkReadOnly->setChecked(true);
        onReadOnly();
    }
    PicField_lstAutomatic->hide();
}

}  // namespace dravona
