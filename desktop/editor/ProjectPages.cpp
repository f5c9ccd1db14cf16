// The project and table pages of the project editor, built from their rows (PageRows.h).
#include "desktop/editor/ProjectEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/ParentChildrenDialog.h"
#include "desktop/dialogs/TableGroupsDialog.h"
#include "desktop/dialogs/TableViewLayoutDialog.h"
#include "desktop/dialogs/TimeZoneDialog.h"
#include "desktop/editor/FlowGrid.h"
#include "desktop/editor/PageRows.h"
#include "model/Generals.h"
#include "project/Settings.h"
#include "project/UploadLog.h"

namespace dravona {

namespace {

// Both conversions go through UTF-8, so a caption with accented or non-Latin letters survives the
// trip from the project to a control and back.
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }
// The folding is done on a QString rather than byte by byte, because a letter outside ASCII takes
// several bytes in a std::string.
std::string lowerCase(const std::string& t) { return s(q(t).toLower()); }

// The name at the top of a page: bold, six points above the page's font, left-aligned. A long
// name is cut at the pane's edge rather than widening the page (the whole name is in the tooltip).
QLabel* pageHeading(QWidget* page, const char* name) {
    // The label starts empty, since the page is built before there is a name to show in it. The
    // size follows the page's font: on a 9-point page the heading is 15 points.
    QLabel* label = headingLabel(QString(), page->font().pointSize() + 6, name, page);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Ignored makes the layout disregard the label's own width. With the default policy, the
    // length of the name would set a minimum width for the whole page.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// The value a control of a page holds: a check box's tick, a box's text, a list's position.
QVariant controlValue(const QWidget* control) {
    if (auto* c = qobject_cast<const QCheckBox*>(control)) return c->isChecked();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentIndex();
    if (auto* c = qobject_cast<const QLineEdit*>(control)) return c->text();
    if (auto* c = qobject_cast<const QPlainTextEdit*>(control)) return boxText(c);
    return {};
}

// Shows a value of the project in a control. A list takes its position, or the text of a choice
// (matched whatever its case; a text it does not offer leaves the list as it was).
void showValue(QWidget* control, const QVariant& value) {
    if (auto* c = qobject_cast<QCheckBox*>(control)) c->setChecked(value.toBool());
    else if (auto* c = qobject_cast<QLineEdit*>(control)) c->setText(value.toString());
    else if (auto* c = qobject_cast<QPlainTextEdit*>(control)) c->setPlainText(value.toString());
    else if (auto* c = qobject_cast<QComboBox*>(control)) {
        // The type of the variant picks the meaning: the number 2 selects the third choice and -1
        // clears the selection, while a string is searched for among the choices. A read function
        // that means a position must therefore return an int, not its digits as text.
        if (value.typeId() != QMetaType::QString) c->setCurrentIndex(value.toInt());
        else if (const int i = c->findText(value.toString(), Qt::MatchFixedString); i >= 0) c->setCurrentIndex(i);
    }
}

template <class Owner>
using OwnerOf = std::function<Owner&()>;

// A true/false member shown by a check box.
template <class Owner>
PageProperty flagOf(OwnerOf<Owner> owner, bool Owner::*member) {
    // The two functions become the read and write of a PageProperty, whose optional refuse stays
    // empty. They capture the owner function and the member pointer by value, as they are kept in
    // the bindings long after this call has returned.
    return {[owner, member] { return QVariant(owner().*member); },
            [owner, member](const QVariant& v) { owner().*member = v.toBool(); }};
}

// A text member shown by a box as it stands.
template <class Owner>
PageProperty textOf(OwnerOf<Owner> owner, std::string Owner::*member) {
    // The text is written back without trimming or checking. A member whose text must be parsed or
    // adjusted needs its own pair of functions, as the records per page and the redirect have.
    return {[owner, member] { return QVariant(q(owner().*member)); },
            [owner, member](const QVariant& v) { owner().*member = s(v.toString()); }};
}

}  // namespace

// Makes the widget for one row and names it; connectRow then ties it to the project. The object
// name matters beyond styling, because the page builders find their controls again by it. A
// Stretch row has no widget and gives null, so callers must deal with that kind before using the
// result.
QWidget* ProjectEditor::makeControl(QWidget* page, const PageRow& row) {
    QWidget* control = nullptr;
    switch (row.kind) {
    case RowKind::Check: control = new QCheckBox(row.text, page); break;
    case RowKind::Line: control = new QLineEdit(page); break;
    case RowKind::Text: {
        auto* text = new QPlainTextEdit(page);
        // Tab moves on to the next control instead of entering a tab character. As a text box
        // commits when it loses the focus, leaving it with Tab commits it too.
        text->setTabChangesFocus(true);
        text->setMaximumHeight(80);
        control = text;
        break;
    }
    case RowKind::List: {
        auto* list = new QComboBox(page);
        // A row without items gives an empty list. The table page uses this for the lists of
        // fields, whose choices differ from table to table.
        list->addItems(row.items);
        control = list;
        break;
    }
    case RowKind::Label: control = new QLabel(page); break;
    case RowKind::Button: control = new QPushButton(row.text, page); break;
    case RowKind::Browser: {
        auto* browser = new QTextBrowser(page);
        // A click on a link must not make the browser load the target in place of the
        // documentation it shows.
        browser->setOpenLinks(false);
        browser->setMaximumHeight(120);
        control = browser;
        break;
    }
    case RowKind::Grid: control = new FlowGrid(row.columns, page); break;
    // Returns before the naming below, which would dereference the null control.
    case RowKind::Stretch: return nullptr;
    }
    control->setObjectName(row.name);
    if (row.tip) control->setToolTip(row.tip);
    return control;
}

// Ties a control to the project in one of three ways. A button just runs its onUse, a row without
// a write function stays unbound, and the rest get a binding plus a signal that commits the page.
// The bindings go to the list of the page being built, so the two pages keep theirs apart.
void ProjectEditor::connectRow(QWidget* control, const PageRow& row, std::vector<Binding>& bindings) {
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // The test keeps an empty function out of the connection; calling one would throw on the
        // first click.
        if (row.onUse) connect(button, &QPushButton::clicked, this, row.onUse);
        return;
    }
    // Labels, grids and the date preview leave here. An onUse or afterCommit given to such a row
    // would not run, since both are hooked up further down.
    if (!row.edits.write) return;
    // A copy, because the row belongs to an array local to the page builder, while the functions
    // below are called long after the builder has returned.
    const PageProperty edits = row.edits;
    // The functions are, in order: show the project's value in the control, read the control,
    // write the control's value to the project, and ask whether that value must be refused. The
    // lists of a table's fields have no read function, so showing does nothing for them and they
    // must be filled by other means.
    bindings.push_back({control, [control, edits] { if (edits.read) showValue(control, edits.read()); },
                        [control] { return controlValue(control); },
                        [control, edits] { edits.write(controlValue(control)); }, {},
                        edits.refuse ? std::function<QString()>([control, edits] { return edits.refuse(controlValue(control)); })
                                     : std::function<QString()>()});
    // A use of the control runs the row's rule, commits the page, and then runs what follows the commit.
    auto use = [this, before = row.onUse, after = row.afterCommit] {
        // The first function runs whatever becomes of the commit, and sees the control already
        // changed but the project not yet. The second runs only if the commit succeeded, so it can
        // rely on the project holding the new value; the date preview needs that.
        if (before) before();
        if (commitOpenPage() && after) after();
    };
    // These three signals come from the user's actions. The setters called by showValue do not
    // emit them, so filling a page from the project does not set off a commit for each control.
    // Signals such as toggled or currentIndexChanged would do so.
    if (auto* c = qobject_cast<QCheckBox*>(control)) connect(c, &QCheckBox::clicked, this, use);
    else if (auto* c = qobject_cast<QComboBox*>(control)) connect(c, &QComboBox::activated, this, use);
    else if (auto* c = qobject_cast<QLineEdit*>(control)) connect(c, &QLineEdit::editingFinished, this, use);
    else control->installEventFilter(this);  // a text commits when it loses the focus
}

// Turns a section's rows into lines of a form. A row normally starts a line; the Beside rows that
// follow it join that line, and InGrid rows go into the latest Grid row's widget. The order of the
// rows is therefore both their order on the page and what decides which rows belong together.
QGroupBox* ProjectEditor::buildSection(QWidget* page, const PageSection& section, std::vector<Binding>& bindings) {
    auto* box = new QGroupBox(section.caption, page);
    box->setObjectName(section.name);
    if (section.label) box->setProperty("sectionLabel", section.label);
    // The page must already have its layout, which is why both page builders create it before
    // anything else.
    page->layout()->addWidget(box);
    auto* form = new QFormLayout(box);
    // Starts empty for each section, so an InGrid row must come after a Grid row of the same
    // section; a grid of an earlier section does not serve.
    FlowGrid* grid = nullptr;
    const std::vector<PageRow>& rows = section.rows;
    // The index is moved inside the body, because one pass may consume several rows: the row that
    // starts the line and those beside it.
    for (std::size_t at = 0; at < rows.size();) {
        const PageRow& row = rows[at];
        // The control is created with the page as parent and moves under the group box when it
        // enters the layout. Searching the page by name still finds it, as findChild looks through
        // nested children. A Stretch row may not start a line, as it would give a null control
        // here.
        QWidget* control = makeControl(page, row);
        connectRow(control, row, bindings);
        ++at;
        // A gridded control takes no line of the form, and its caption is not used. That is why
        // such rows are check boxes, which carry their own text.
        if (row.place == RowPlace::InGrid) {
            grid->addWidget(control);
            continue;
        }
        // The cast holds because makeControl creates a FlowGrid for this kind. The grid itself
        // still takes a line of the form below, without a caption, and so spans both columns.
        if (row.kind == RowKind::Grid) grid = static_cast<FlowGrid*>(control);
        // The rows beside it share its row.
        QHBoxLayout* shared = nullptr;
        // For the buttons "Open in browser" and "Change the upload key", the first starts the line
        // and the loop takes the second and then the stretch, which pushes both to the left. The
        // outer loop goes on with the row after them.
        for (; at < rows.size() && rows[at].place == RowPlace::Beside; ++at) {
            if (!shared) {
                // The shared layout is made when the first neighbour turns up, so a row standing
                // alone goes straight into the form. The control that started the line must enter
                // it first to stay leftmost.
                shared = new QHBoxLayout;
                shared->addWidget(control, row.stretch);
            }
            // Has to be tested before makeControl, which returns null for a stretch; connecting or
            // adding that would fail.
            if (rows[at].kind == RowKind::Stretch) {
                shared->addStretch();
                continue;
            }
            QWidget* beside = makeControl(page, rows[at]);
            connectRow(beside, rows[at], bindings);
            shared->addWidget(beside, rows[at].stretch);
        }
        // The line takes the caption of the row that started it; captions of rows beside it are
        // not shown. Without a caption the line is added in the form that spans both columns, so
        // no empty label column is left in front of it.
        if (shared && row.caption.isEmpty()) form->addRow(shared);
        else if (shared) form->addRow(row.caption, shared);
        else if (row.caption.isEmpty()) form->addRow(control);
        else form->addRow(row.caption, control);
    }
    return box;
}

// Builds the project's page once: heading, command buttons, then the sections, whose controls are
// bound through dbBindings_. Nothing is read from the project's settings here; the rows hold
// functions that do so when the page is filled or committed.
void ProjectEditor::buildDatabasePage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    dbName_ = pageHeading(page, "PicDB_lblName");
    layout->addWidget(dbName_);

    // The commands on one row where they fit, else on two or more.
    auto* toolbar = new FlowGrid(5, page);
    toolbar->setObjectName("PicDB_toolbarGeneral");
    toolbar->setPacked(true);
    // The key serves twice: as the end of the button's object name and to pick the command in the
    // click handler. Changing a key means changing both that comparison and whatever looks the
    // button up by name.
    const struct { const char* key; const char* caption; const char* tip; } buttons[] = {
        {"addNewTable", "New table", "Add a new table to your project (Ctrl+T)"},
        {"generate", "Generate app", "Generate your web app (F5)"},
        {"viewAppFiles", "View files", "View the generated files of your app"},
        {"previewApp", "Run locally", "Run your app in the browser locally (Shift+F5)"},
        {"upload", "Upload", "Upload your app to remote server"}};
    for (const auto& [key, caption, tip] : buttons) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(QString("PicDB_toolbarGeneral_") + key);
        b->setToolTip(tip);
        toolbar->addWidget(b);
        // A std::string, so that the comparisons below compare the letters. With a plain const
        // char* they would compare addresses.
        const std::string k = key;
        connect(b, &QPushButton::clicked, this, [this, k] {
            // Comes before the command, so that values still waiting in the page's controls reach
            // the project before it is generated, previewed or uploaded.
            commitOpenPage();
            // The last branch takes any key not named before it, which today is "upload". A new
            // button needs a branch of its own above it, or it would start an upload.
            if (k == "addNewTable") miTablesNew();
            else if (k == "generate") emit generateRequested();
            else if (k == "viewAppFiles") miViewFiles();
            else if (k == "previewApp") emit previewRequested();
            else emit uploadRequested();
        });
    }
    layout->addWidget(toolbar);

    // Looks the project up at each call, so the bindings follow when another project is opened. It
    // dereferences the pointer, so the rows may be read or written only while a project is open.
    const OwnerOf<MyDB> project = [this]() -> MyDB& { return *desktop_.open.db; };
    // Capturing by reference is enough here, because this helper is used only while the sections
    // are being built. flagOf copies the function into what the bindings keep.
    auto flag = [&project](bool MyDB::*member) { return flagOf(project, member); };
    auto datePreview = [this] { updateDatePreview(); };
    QStringList languages;
    // The choices are the display names in the order of getAppLanguages(). The project stores a
    // code instead, so the language row converts in both directions.
    for (const auto& [code, name] : getAppLanguages()) languages << q(name);
    // The first choice is blank and the loop starts at 1, so that a choice's position equals its
    // index in charEncodings(). Leaving out an entry would shift the later ones against the table.
    QStringList encodings{""};
    for (int i = 1; i < charEncodingCount; ++i) encodings << charEncodings()[i].displayName;

    // The rows of the page, top to bottom. C++ requires the named fields in the order PageRow
    // declares them, so a field added to a row must go in its declared place. The array lives only
    // until the sections are built.
    const PageSection sections[] = {
        {"FrameApplicationAppearance", "Application appearance", "lblSectionAppAppearance", {
            {.kind = RowKind::Button, .name = "PicDB_toolbarThemes", .text = "Edit theme",
             .tip = "Preview and edit your application theme", .onUse = [this] { emit themesRequested(); }},
            // 1 to 4 tables per row. A stored 0 lays the home page out as 1 does, and shows as "1": it
            // is kept until another number is chosen.
            {.kind = RowKind::List, .name = "PicDB_comboHomepageTablesPerRow",
             .caption = "Number of tables per row in the homepage", .items = {"1", "2", "3", "4"},
             .edits = {[project] {
                           const int perRow = project().HomepageTablesPerRow;
                           // A stored 3 gives position 2, and a stored 0 is raised to 1 and gives
                           // position 0. A number outside 0 to 4, such as 7, gives -1 and the list
                           // shows no choice.
                           return QVariant(perRow >= 0 && perRow <= 4 ? std::max(perRow, 1) - 1 : -1);
                       },
                       [project](const QVariant& v) {
                           const int i = v.toInt();
                           int& perRow = project().HomepageTablesPerRow;
                           // No choice is stored as -1, which reads back as no choice. Position 0
                           // leaves a stored 0 alone but turns a stored 3 into 1; position 2
                           // stores 3.
                           if (i < 0) perRow = -1;
                           else if (!(i == 0 && perRow == 0)) perRow = i + 1;
                       }}},
            {.kind = RowKind::List, .name = "picDB_comboHomepageFirstTableDoubleWidth",
             .caption = "Make first table in the homepage extra wide?", .items = {"No", "Yes"},
             .edits = {[project] { return QVariant(project().HomepageFirstTableDoubleWidth ? 1 : 0); },
                       [project](const QVariant& v) { project().HomepageFirstTableDoubleWidth = v.toInt() == 1; }}},
            {.kind = RowKind::Line, .name = "PicDB_txtHomepagePanelHeight",
             .caption = "Height of table panel in the homepage (pixels)",
             .edits = {[project] { return QVariant(QString::number(project().HomepagePanelHeight)); },
                       [project](const QVariant& v) {
                           // A text that gives no height leaves the stored one as it was.
                           if (auto h = panelHeightFromText(s(v.toString()))) project().HomepagePanelHeight = *h;
                       }}},
            {.kind = RowKind::List, .name = "PicDB_comboDefaultNavMenu", .caption = "Default navigation menu orientation",
             .items = {"Vertical", "Horizontal"},
             .edits = {[project] {
                           // The stored word is compared whatever its case; any other word selects
                           // nothing rather than passing for one of the two.
                           const std::string m = lowerCase(project().defaultNavMenu);
                           return QVariant(m == "horizontal" ? 1 : m == "vertical" ? 0 : -1);
                       },
                       [project](const QVariant& v) { project().defaultNavMenu = v.toInt() == 1 ? "horizontal" : "vertical"; }}},
        }},
        {"FrameLocalizationSettings", "Localization settings", "lblSectionLocalizationSettings", {
            // The language's name, or English's where the project names no language offered.
            {.kind = RowKind::List, .name = "PicDB_comboDefaultLanguage", .caption = "Default language", .items = languages,
             .edits = {[project] {
                           // The result is a name, not a position, so showValue finds the choice
                           // by its text.
                           std::string wanted;
                           for (const auto& [code, name] : getAppLanguages())
                               if (code == project().defaultLanguage) wanted = name;
                           // Reached when the project's code is empty or matches no offered
                           // language. This affects just what the list shows; the project's code
                           // changes when the row is written.
                           if (wanted.empty())
                               for (const auto& [code, name] : getAppLanguages())
                                   if (code == "en") wanted = name;
                           return QVariant(q(wanted));
                       },
                       [project, languages](const QVariant& v) {
                           // The names are captured by value, as the list is local to the builder.
                           // QStringList::value gives an empty string for a position out of range,
                           // where indexing with -1 would be an error.
                           project().defaultLanguage = languageCodeByName(s(languages.value(v.toInt())));
                       }}},
            {.kind = RowKind::Line, .name = "PicDB_txtDatePreview", .caption = "Date/time preview"},
            {.kind = RowKind::List, .name = "PicDB_comboDateFormat", .caption = "Date order",
             .items = {"Year, month, day", "Day, month, year", "Month, day, year"},
             .edits = {[project] {
                           // The project counts from 1 and the list from 0: a stored 2 is position
                           // 1, "Day, month, year". No choice is written as 0, which is out of
                           // range and shows as no choice again.
                           const int order = project().DateFormat;
                           return QVariant(order >= 1 && order <= 3 ? order - 1 : -1);
                       },
                       [project](const QVariant& v) { project().DateFormat = v.toInt() + 1; }},
             .afterCommit = datePreview},
            {.kind = RowKind::List, .name = "PicDB_comboDateSeparator", .caption = "Separator",
             .items = {"Hyphen -", "Space", "Point .", "Slash /", "Comma ,"},
             .edits = {[project] {
                           // The same shift by one as for the date order, over five choices: a
                           // stored 4 is position 3, "Slash /".
                           const int separator = project().DateSeparator;
                           return QVariant(separator >= 1 && separator <= 5 ? separator - 1 : -1);
                       },
                       [project](const QVariant& v) { project().DateSeparator = v.toInt() + 1; }},
             .afterCommit = datePreview},
            {.kind = RowKind::Check, .name = "PicDB_chkTimeFormat24", .text = "Use 24hr time format",
             .edits = {[project] { return QVariant(project().TimeFormat == 24); },
                       [project](const QVariant& v) { project().TimeFormat = v.toBool() ? 24 : 12; }},
             .afterCommit = datePreview},
            {.kind = RowKind::List, .name = "PicDB_comboCharEncoding", .caption = "Character encoding", .items = encodings,
             .edits = {[project] {
                           // One choice stands for two members of the project, the encoding and
                           // its MySQL utf8mb4 flag, so both are needed to find the position. A
                           // negative result is raised to 0, the blank choice.
                           return QVariant(std::max(0, encodingPosition(project().CharEncoding, project().CharEncodingMySQLMB4)));
                       },
                       [project](const QVariant& v) { applyEncodingPosition(project(), v.toInt()); }}},
            {.kind = RowKind::Check, .name = "PicDB_chkNoMySQLEncoding", .text = "Don't enforce MySQL encoding",
             .edits = flag(&MyDB::NoMySQLEncoding)},
            {.kind = RowKind::Label, .name = "lblTimeZone", .caption = "Time zone", .stretch = 1},
            {.kind = RowKind::Button, .name = "cmdTimeZone", .text = "Change", .tip = "Change time zone",
             .place = RowPlace::Beside,
             .onUse = [this] {
                 commitOpenPage();
                 // The new zone arrives through the callback, which updates the label and reports
                 // the project as modified. The row has no edits, so no commit would do either of
                 // these.
                 changeTimeZone(desktop_.open, this, [this](const std::string& zone) {
                     timeZone_->setText(q(zone));
                     emit projectModified();
                 });
                 // Sent once changeTimeZone has returned, whether or not a zone was chosen.
                 emit timeZoneRequested();
             }},
        }},
        {"FrameSecuritySettings", "Security and technical settings", "lblSectionSecuritySettings", {
            {.kind = RowKind::Check, .name = "PicDB_chkHideLogin", .text = "Hide the login/membership system",
             .edits = flag(&MyDB::HideLogin),
             .onUse = [this] {
                 // Runs before the commit, so it asks the check box and not the project, which
                 // still holds the old value. The note appears when the box is ticked, not when it
                 // is cleared.
                 if (dbPage_->findChild<QCheckBox*>("PicDB_chkHideLogin")->isChecked() && !filling_)
                     question("Important Note!",
                              "This will hide the 'Sign in' links and any membership features from visitors. However, you "
                              "might still need to log in to the admin area to set the desired permissions for anonymous "
                              "users. This is necessary sometimes when visitors are unable to access some tables.",
                              QMessageBox::Ok, QMessageBox::NoIcon);
             }},
            {.kind = RowKind::Check, .name = "PicDB_chkAdminServerStatus", .text = "Allow admin access to server status page",
             .edits = flag(&MyDB::adminServerStatus)},
            {.kind = RowKind::Check, .name = "PicDB_chkAdminShowSQL", .text = "Allow admin access to table view SQL",
             .edits = flag(&MyDB::allowAdminShowSQL)},
            {.kind = RowKind::Check, .name = "PicDB_chkAllowPWA", .text = "Allow users to install app on mobile (PWA)",
             .edits = flag(&MyDB::allowPWA)},
            {.kind = RowKind::Check, .name = "PicDB_chkAdminInteractiveSQL", .text = "Allow admin access to interactive SQL tool",
             .edits = flag(&MyDB::adminInteractiveSQL)},
            {.kind = RowKind::Check, .name = "PicDB_chkMultipleAdmins",
             .text = "All members of 'Admins' group can access the admin area", .edits = flag(&MyDB::multipleSuperAdmins)},
            {.kind = RowKind::Check, .name = "PicDB_chkCopyChildrenViaCurl", .text = "Copy children asynchronously using curl",
             .edits = flag(&MyDB::copyChildrenViaCurl)},
            // A URL given on the command line for an upload survives every commit.
            {.kind = RowKind::Line, .name = "PicDB_txtAppUrl", .caption = "Application URL",
             .edits = {[project] { return QVariant(q(project().appUrl)); },
                       [this, project](const QVariant& v) {
                           // The box's text is stored first and then replaced if an upload is to
                           // follow the generation and the "upload" argument has a value. With an
                           // empty argument the box's text stands.
                           project().appUrl = s(v.toString());
                           const CommandLineArgs& args = desktop_.generation.commandLineArgs;
                           if (desktop_.generation.uploadAfterGenerate && args.has("upload") && !args.value("upload").empty())
                               project().appUrl = args.value("upload");
                       }}},
            {.kind = RowKind::Button, .name = "PicDB_cmdOpenInBrowser", .text = "Open in browser",
             .onUse = [this] { miOpenInBrowser(); }},
            {.kind = RowKind::Button, .name = "PicDB_cmdUploadScript", .text = "Change the upload key",
             .place = RowPlace::Beside, .onUse = [this] { emit uploadKeyRequested(); }},
            {.kind = RowKind::Stretch, .place = RowPlace::Beside},
        }},
        {"FrameTechnicalDocumentation", "Application technical documentation", "lblSectionTechnicalDocumentationApp", {
            {.kind = RowKind::Check, .name = "chkShowTechnicalDocumentationAdminArea",
             .text = "Show technical documentation page in the admin area",
             .edits = flag(&MyDB::showTechnicalDocumentationAdminArea)},
            {.kind = RowKind::Button, .name = "cmdEditTechnicalDocumentationApp", .text = "Edit", .onUse = [this] {
                 if (desktop_.open.db)
                     editDocumentationOf(desktop_.open.db->technicalDocumentationApp, "the application", appDoc_);
             }},
            {.kind = RowKind::Browser, .name = "webTechnicalDocumentationApp"},
        }},
    };
    for (const PageSection& section : sections) buildSection(page, section, dbBindings_);
    holdWholeLines(page);
    // Takes up the spare height, so the sections stay together at the top of a tall window.
    layout->addStretch();

    // The controls are found by the names given in the rows above, so a row renamed there must be
    // renamed here too; the next line would otherwise use a null pointer. The rows' functions may
    // mention these members before they are set, because they read them when the user acts.
    datePreview_ = page->findChild<QLineEdit*>("PicDB_txtDatePreview");
    // The preview is output only. Its row has no edits, so it is never committed to the project.
    datePreview_->setReadOnly(true);
    datePreview_->setAlignment(Qt::AlignCenter);
    timeZone_ = page->findChild<QLabel*>("lblTimeZone");
    appDoc_ = page->findChild<QTextBrowser*>("webTechnicalDocumentationApp");
}

// Builds the one page that serves every table. The controls stay the same while shownTable_
// changes beneath them, so nothing here may depend on a particular table; tableBindings_ holds the
// functions that read and write the current one.
void ProjectEditor::buildTablePage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QHBoxLayout;
    tableIcon_ = new QLabel(page);
    tableIcon_->setObjectName("PicTable_imgTableIcon");
    tableIcon_->setFixedSize(32, 32);
    // Fits an icon of another size to the fixed 32 by 32 pixels.
    tableIcon_->setScaledContents(true);
    tableIcon_->setToolTip("Click here to change the icon of this table.");
    // A QLabel has no clicked signal, so the editor watches the icon's events to notice a click.
    // The name beside it is watched in the same way.
    tableIcon_->installEventFilter(this);
    tableName_ = pageHeading(page, "PicTable_lblName");
    tableName_->installEventFilter(this);
    tableTips_ = new QToolButton(page);
    tableTips_->setObjectName("cmdTableTips");
    tableTips_->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    tableTips_->setIconSize(QSize(24, 24));
    tableTips_->setAutoRaise(true);
    tableTips_->setCursor(Qt::PointingHandCursor);
    tableTips_->setToolTip("Click to see helpful suggestions for this table");
    tableTips_->hide();
    connect(tableTips_, &QToolButton::clicked, this, &ProjectEditor::showTableTips);
    heading->addWidget(tableIcon_);
    // The name takes the width left over by the icon and the tips button. It needs this stretch,
    // because its size policy asks for no width of its own.
    heading->addWidget(tableName_, 1);
    heading->addWidget(tableTips_);
    layout->addLayout(heading);

    // The rows edit the table whose page is on show.
    const OwnerOf<MyTable> table = [this]() -> MyTable& { return *shownTable_; };
    auto flag = [&table](bool MyTable::*member) { return flagOf(table, member); };
    auto text = [&table](std::string MyTable::*member) { return textOf(table, member); };
    // A dialog of the table on show, after the page's commit; the page learns what it changed.
    auto tableDialog = [this](auto open, void (ProjectEditor::*requested)()) {
        return [this, open, requested] {
            commitOpenPage();
            // Tested after the commit and before the dialog, since the dialogs opened here use the
            // table.
            if (!shownTable_) return;
            // Noted after the commit, so that edits made on the page are not taken for changes
            // made by the dialog.
            const bool saved = desktop_.open.projectSaved;
            // The dialogs are run with exec(), which returns when they are closed, so the
            // comparison below sees the outcome.
            open();
            // Reports just the step from saved to unsaved. If the project already had unsaved
            // changes, the flag was false before the dialog and no signal is sent from here.
            if (!desktop_.open.projectSaved && saved) emit projectModified();
            emit (this->*requested)();
        };
    };

    const PageSection sections[] = {
        {"lblSectionTVSettings", "Table view settings", nullptr, {
            {.kind = RowKind::Line, .name = "PicTable_txtCaption", .caption = "Table view title", .edits = text(&MyTable::Caption)},
            {.kind = RowKind::Text, .name = "PicTable_txtDescription", .caption = "Description",
             .edits = text(&MyTable::Description)},
            {.kind = RowKind::Line, .name = "PicTable_txtRecordsPerPage", .caption = "Records per page",
             .edits = {[table] { return QVariant(QString::number(table().RecordsPerPage)); },
                       [table](const QVariant& v) {
                           if (auto n = recordsPerPageFromText(s(v.toString()))) table().RecordsPerPage = *n;
                       },
                       [](const QVariant& v) {
                           // Uses the same parser as the write function above, so a text is
                           // refused exactly when writing it would leave the number unchanged. An
                           // empty string means the value is accepted; otherwise the result is the
                           // message.
                           return recordsPerPageFromText(s(v.toString()))
                                      ? QString()
                                      : QString("Records per page must be a whole number from 1 to 32767.");
                       }}},
            {.kind = RowKind::Check, .name = "PicTable_chkQuickSearch", .text = "Show quick search box",
             .place = RowPlace::Beside,
             .edits = {[table] { return QVariant(table().QuickSearch > 0); },
                       [table](const QVariant& v) { table().QuickSearch = v.toBool() ? 1 : 0; }}},
            // The lists of the table's fields are filled with the page.
            {.kind = RowKind::List, .name = "PicTable_comboDefaultSortField", .caption = "Default sort by", .stretch = 1,
             .edits = {nullptr, [table](const QVariant& v) { table().defaultSortField = std::max(0, v.toInt()); }},
             .afterCommit = [this] { sortDesc_->setEnabled(sortField_->currentIndex() > 0); }},
            {.kind = RowKind::Check, .name = "PicTable_chkSortDesc", .text = "Descendingly", .place = RowPlace::Beside,
             .edits = {[table] { return QVariant(lowerCase(table().defaultSortDirection) == "desc"); },
                       [table](const QVariant& v) { table().defaultSortDirection = v.toBool() ? "desc" : "asc"; }}},
            {.kind = RowKind::Grid, .name = "tableViewFlags", .columns = 3},
            {.kind = RowKind::Check, .name = "PicTable_chkAllowSorting", .text = "Allow sorting", .place = RowPlace::InGrid,
             .edits = flag(&MyTable::AllowSorting)},
            {.kind = RowKind::Check, .name = "PicTable_chkAllowFilters", .text = "Allow filters", .place = RowPlace::InGrid,
             .edits = flag(&MyTable::AllowFilters)},
            {.kind = RowKind::Check, .name = "PicTable_chkAllowCSV", .text = "Allow saving data to CSV files",
             .place = RowPlace::InGrid, .edits = flag(&MyTable::AllowCSV)},
            {.kind = RowKind::Check, .name = "PicTable_chkAllowPrint", .text = "Allow print-view", .place = RowPlace::InGrid,
             .edits = flag(&MyTable::AllowPrint)},
            {.kind = RowKind::Check, .name = "PicTable_chkAllowSavingFilters", .text = "Allow users to save filters",
             .place = RowPlace::InGrid, .edits = flag(&MyTable::AllowSavingFilters)},
            {.kind = RowKind::Check, .name = "PicTable_chkHideLinkHomepage", .text = "Hide link in homepage",
             .tip = hideFromUserGroupsNote, .place = RowPlace::InGrid, .edits = flag(&MyTable::HideLinkHomepage)},
            {.kind = RowKind::Check, .name = "PicTable_chkAllowMassDelete", .text = "Allow mass delete",
             .place = RowPlace::InGrid, .edits = flag(&MyTable::AllowMassDelete)},
            {.kind = RowKind::Check, .name = "PicTable_chkFilterFirst", .text = "Filter before showing table view",
             .place = RowPlace::InGrid, .edits = flag(&MyTable::FilterFirst)},
            {.kind = RowKind::Check, .name = "PicTable_chkHideLinkNavMenu", .text = "Hide link in navigation menu",
             .tip = hideFromUserGroupsNote, .place = RowPlace::InGrid, .edits = flag(&MyTable::HideLinkNavMenu)},
            {.kind = RowKind::Check, .name = "PicTable_chkHomepageShowCount", .text = "Show record count in homepage",
             .place = RowPlace::InGrid, .edits = flag(&MyTable::homepageShowCount)},
            {.kind = RowKind::Button, .name = "cmdTableGroup", .caption = "Table group", .tip = "Click to edit table group",
             .onUse = tableDialog([this] {
                 // The callback puts the chosen group's name on the button. The button is not
                 // bound to the project, so a commit would not refresh it.
                 TableGroupsDialog dialog(desktop_.open, shownTable_,
                                          [this](const std::string& name) { tableGroup_->setText(q(name)); }, this);
                 dialog.exec();
             }, &ProjectEditor::tableGroupsRequested)},
            {.kind = RowKind::Button, .name = "cmdTVLayout", .caption = "Template",
             .tip = "Click to manage the way records are displayed in the table view",
             .onUse = tableDialog([this] {
                 // Looked up at the click, when the page is complete; the button itself does not
                 // exist yet while this row is being written down.
                 auto* layoutButton = tablePage_->findChild<QPushButton*>("cmdTVLayout");
                 TableViewLayoutDialog dialog(desktop_.open, *shownTable_, [layoutButton](const std::string& d) {
                     // A single ampersand in a button's text marks a shortcut letter and is not
                     // drawn. Doubling it shows "Cards & list" as written.
                     layoutButton->setText(q(d).replace("&", "&&"));
                 }, this);
                 dialog.exec();
             }, &ProjectEditor::tableLayoutRequested)},
        }},
        {"lblSectionDVSettings", "Detail view settings", nullptr, {
            {.kind = RowKind::Line, .name = "PicTable_txtDetailViewLabel", .caption = "Detail view title",
             .edits = text(&MyTable::DetailViewLabel)},
            // "-1": the first editable field; "0": none; else a field's name.
            {.kind = RowKind::List, .name = "PicTable_comboDefaultFocusField", .caption = "Default focus field",
             .edits = {nullptr, [this, table](const QVariant& v) {
                           // The first two choices have fixed meanings, so whatever fills the list
                           // must put them before the fields. Position 3 stores the text shown
                           // there, and -1, nothing chosen, leaves the stored field alone.
                           const int i = v.toInt();
                           if (i == 0) table().autofocusField = "-1";
                           else if (i == 1) table().autofocusField = "0";
                           else if (i > 1) table().autofocusField = s(focusField_->currentText());
                       }}},
            {.kind = RowKind::Line, .name = "PicTable_txtRedirectAfterInsert", .caption = "Redirect after insert",
             .edits = {[table] { return QVariant(q(table().RedirectAfterInsert)); },
                       [table](const QVariant& v) {
                           // What is stored is what redirectForTable makes of the text for this
                           // table, so it may differ from what was typed.
                           table().RedirectAfterInsert = redirectForTable(table().name, s(v.toString()));
                       }}},
            {.kind = RowKind::List, .name = "PicTable_comboRecordOwner", .caption = "Record owner",
             .edits = {nullptr, [this, table](const QVariant& v) {
                           // Position 0 and no choice both store an empty name, meaning no owner;
                           // from position 1 on, the field's name is the text of the choice.
                           table().recordOwner = v.toInt() >= 1 ? s(recordOwner_->currentText()) : std::string();
                       }}},
            {.kind = RowKind::Button, .name = "PicTable_cmdParentChildrenSettings", .text = "Parent/Children settings",
             .onUse = tableDialog([this] {
                 ParentChildrenDialog dialog(desktop_.settings, desktop_.open, *shownTable_, this);
                 dialog.exec();
             }, &ProjectEditor::parentChildrenRequested)},
            {.kind = RowKind::Grid, .name = "detailViewFlags", .columns = 2},
            {.kind = RowKind::Check, .name = "PicTable_chkAllowSelection", .text = "Enable detail view",
             .place = RowPlace::InGrid, .edits = flag(&MyTable::AllowSelection)},
            {.kind = RowKind::Check, .name = "PicTable_chkAllowDeleteOfParents",
             .text = "Delete records even if they have children records", .place = RowPlace::InGrid,
             .edits = flag(&MyTable::AllowDeleteOfParents)},
            {.kind = RowKind::Check, .name = "PicTable_chkAllowDVPrint", .text = "Allow print-view", .place = RowPlace::InGrid,
             .edits = flag(&MyTable::AllowDVPrint)},
            {.kind = RowKind::Check, .name = "PicTable_chkHideSaveNewWhenEditing",
             .text = "Hide \"Save As Copy\" when editing records", .place = RowPlace::InGrid,
             .edits = flag(&MyTable::HideSaveNewWhenEditing)},
            {.kind = RowKind::Check, .name = "PicTable_chkEnableDVABFloating",
             .text = "Keep action buttons visible while scrolling down", .place = RowPlace::InGrid,
             .edits = flag(&MyTable::enableDVABFloating)},
            {.kind = RowKind::Check, .name = "PicTable_chkAllowHomepageAddNew", .text = "Allow adding new records from homepage",
             .place = RowPlace::InGrid, .edits = flag(&MyTable::allowHomepageAddNew)},
            // A separate page takes the redirect that goes with it.
            {.kind = RowKind::Check, .name = "PicTable_chkSeparateDV", .text = "Display detail view in a separate page",
             .place = RowPlace::InGrid, .edits = flag(&MyTable::separateDV),
             .afterCommit = [this] {
                 // The redirect is adjusted in answer to the user's click, not while the page is
                 // being filled from a table.
                 if (filling_ || !shownTable_) return;
                 if (auto r = redirectForSeparateDV(shownTable_->name, s(redirect_->text()), separateDV_->isChecked())) {
                     // Setting the text from code does not emit editingFinished, so without the
                     // commit that follows, the new redirect would stand in the box but not in the
                     // table.
                     redirect_->setText(q(*r));
                     commitOpenPage();
                 }
             }},
        }},
    };
    for (const PageSection& section : sections) buildSection(page, section, tableBindings_);
    holdWholeLines(page);

    // This section is made by hand, as its button sits at the left edge above the browser without
    // a form. Nothing in it is bound, so a commit does not touch the documentation; the Edit
    // button does that.
    auto* docs = new QGroupBox("Table technical documentation", page);
    docs->setObjectName("lblSectionTechnicalDocumentationTable");
    auto* docsLayout = new QVBoxLayout(docs);
    auto* editDocs = new QPushButton("Edit", page);
    editDocs->setObjectName("cmdEditTechnicalDocumentationTable");
    tableDoc_ = new QTextBrowser(page);
    tableDoc_->setObjectName("webTechnicalDocumentationTable");
    tableDoc_->setOpenLinks(false);
    tableDoc_->setMaximumHeight(120);
    docsLayout->addWidget(editDocs, 0, Qt::AlignLeft);
    docsLayout->addWidget(tableDoc_);
    layout->addWidget(docs);
    layout->addStretch();
    connect(editDocs, &QPushButton::clicked, this, [this] {
        // The table is looked up at the click, so the button edits the documentation of whichever
        // table is on show then, and does nothing when there is none.
        if (shownTable_) editDocumentationOf(shownTable_->technicalDocumentation, "table " + shownTable_->name, tableDoc_);
    });

    // Found by the names in the rows above, which must match. The sections have to be built first,
    // and these members must be set before the page is used, because the rows for sorting, focus,
    // owner and separate page go through them.
    sortField_ = page->findChild<QComboBox*>("PicTable_comboDefaultSortField");
    sortDesc_ = page->findChild<QCheckBox*>("PicTable_chkSortDesc");
    tableGroup_ = page->findChild<QPushButton*>("cmdTableGroup");
    focusField_ = page->findChild<QComboBox*>("PicTable_comboDefaultFocusField");
    redirect_ = page->findChild<QLineEdit*>("PicTable_txtRedirectAfterInsert");
    recordOwner_ = page->findChild<QComboBox*>("PicTable_comboRecordOwner");
    parentChildren_ = page->findChild<QPushButton*>("PicTable_cmdParentChildrenSettings");
    separateDV_ = page->findChild<QCheckBox*>("PicTable_chkSeparateDV");
}

}  // namespace dravona
