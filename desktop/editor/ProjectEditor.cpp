#include "desktop/editor/ProjectEditor.h"
#include "desktop/editor/ClickToRename.h"
#include "desktop/DesktopProject.h"

#include "desktop/Ask.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QSet>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <stdexcept>

#include "base/Codecs.h"
#include "base/TextEscaping.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/InformationWindows.h"
#include "desktop/dialogs/ParentChildrenDialog.h"
#include "desktop/dialogs/TableGroupsDialog.h"
#include "desktop/dialogs/TableIconDialog.h"
#include "desktop/dialogs/TableViewLayoutDialog.h"
#include "desktop/dialogs/TechnicalDocumentationDialog.h"
#include "desktop/dialogs/TimeZoneDialog.h"
#include "desktop/editor/FieldPage.h"
#include "desktop/editor/FlowGrid.h"
#include "desktop/editor/HelpPane.h"
#include "generation/RunState.h"
#include "model/Generals.h"
#include "model/TVTemplates.h"
#include "project/Clipboard.h"
#include "project/AppPreview.h"
#include "project/ErrorReport.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "project/UploadLog.h"

namespace dravona {

namespace {

// The name at the top of a page: bold, six points above the page's font, left-aligned. A long
// name is cut at the pane's edge rather than widening the page (the whole name is in the tooltip).
QLabel* pageHeading(QWidget* page, const char* name) {
    QLabel* label = headingLabel(QString(), page->font().pointSize() + 6, name, page);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// A page of the project or of a table fits a narrow pane: a box goes under its caption where the
// two do not fit beside each other, and a list is as wide as a few words, not as its longest
// choice (the open list still shows each choice whole).
void fitNarrowPane(QWidget* page) {
    for (QFormLayout* form : page->findChildren<QFormLayout*>()) form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    for (QComboBox* list : page->findChildren<QComboBox*>()) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(14);
    }
}

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }
std::string lowerCase(const std::string& t) { return s(q(t).toLower()); }

QIcon treeIcon(int image) {
    static const QStyle::StandardPixmap pictures[] = {
        QStyle::SP_DriveHDIcon,         QStyle::SP_DirIcon,           QStyle::SP_FileIcon,
        QStyle::SP_DialogApplyButton,   QStyle::SP_ArrowRight,        QStyle::SP_FileDialogContentsView,
        QStyle::SP_MediaPlay,           QStyle::SP_DirHomeIcon,       QStyle::SP_DialogYesButton,
        QStyle::SP_ArrowUp,             QStyle::SP_ComputerIcon,      QStyle::SP_FileDialogDetailedView};
    if (image < 1 || image > 12) return {};
    return QApplication::style()->standardIcon(pictures[image - 1]);
}

// The pattern of the tree search: the typed text anywhere in a name; "?" any one character, "#"
// any digit, "[...]" one character of the list ("[!...]" one that is not). Throws on an open "[".
QRegularExpression searchPattern(const QString& typed) {
    QString rx = ".*";
    for (int i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c == '?') rx += '.';
        else if (c == '#') rx += "[0-9]";
        else if (c == '*') rx += ".*";
        else if (c == '[') {
            const int end = typed.indexOf(']', i + 1);
            if (end < 0) throw std::invalid_argument("Invalid pattern string");
            QString list = typed.mid(i + 1, end - i - 1);
            QString cls = "[";
            if (list.startsWith('!')) cls += '^', list.remove(0, 1);
            for (QChar l : list) cls += (l == '-' ? QString("-") : QRegularExpression::escape(QString(l)));
            rx += cls + "]";
            i = end;
        } else rx += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression("^" + rx + ".*$", QRegularExpression::DotMatchesEverythingOption);
}

// Sets `fillingPage` for a node click and always gives the tree back, whatever fails.
struct FillGuard {
    bool& filling;
    QWidget* tree;
    bool previous;
    FillGuard(bool& f, QWidget* t) : filling(f), tree(t), previous(f) {
        filling = true;
        tree->setEnabled(false);
    }
    ~FillGuard() {
        filling = previous;
        tree->setEnabled(true);
    }
};

}  // namespace

ProjectEditor::ProjectEditor(DesktopProject& desktop, QWidget* parent) : QWidget(parent), desktop_(desktop) {
    setObjectName("ProjectEditor");
    guardValueControlsFromTheWheel();
    ask = [this](const QString& title, const QString& text, QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
        return dravona::ask(this, icon, title.isEmpty() ? QString(programTitle) : title, text, buttons,
                            (buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::NoButton);
    };
    editDocumentation = [this](const std::string& text, const std::string& subject) {
        return editTechnicalDocumentation(desktop_.settings, this, text, subject);
    };
    chooseCSVFile = [this] {
        return QFileDialog::getOpenFileName(this, "Import CSV file", {}, "CSV files (*.csv *.txt)");
    };
    openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName("ResizerBar");
    outer->addWidget(splitter_);

    auto* left = new QWidget(splitter_);
    left->setObjectName("leftColumn");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    countLabel_ = new QLabel(left);
    countLabel_->setObjectName("Label2");
    // A longer count wraps rather than widening the tree's column, within a height of two lines that
    // never changes: the tree below stays where it is whatever the selection (the whole count is
    // in the tooltip too).
    countLabel_->setWordWrap(true);
    countLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    countLabel_->setFixedHeight(2 * countLabel_->fontMetrics().lineSpacing() + countLabel_->contentsMargins().top() +
                                countLabel_->contentsMargins().bottom());
    leftLayout->addWidget(countLabel_);
    tree_ = new QTreeWidget(left);
    tree_->setObjectName("TreeView1");
    tree_->setProperty("helpTopic", QString("1"));
    tree_->setHeaderHidden(true);
    installClickToRename(tree_);
    leftLayout->addWidget(tree_, 1);
    auto* searchRow = new QHBoxLayout;
    search_ = new QLineEdit(left);
    search_->setObjectName("txtSearch");
    search_->setProperty("helpTopic", QString("searchSchema"));
    search_->setToolTip("Type part of the table/field name you're looking for then press <Enter>.");
    auto* searchButton = new QToolButton(left);
    searchButton->setObjectName("PicSearch");
    searchButton->setProperty("helpTopic", QString("searchSchema"));
    searchButton->setToolTip("Find table/field.");
    searchButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(searchButton);
    leftLayout->addLayout(searchRow);

    auto* area = new QScrollArea(splitter_);
    area->setObjectName("Picture1");
    area->setWidgetResizable(true);
    pages_ = new QStackedWidget(area);
    pages_->setObjectName("pages");
    area->setWidget(pages_);
    dbPage_ = new QWidget(pages_);
    dbPage_->setObjectName("picDB");
    dbPage_->setProperty("helpTopic", QString("60"));
    tablePage_ = new QWidget(pages_);
    tablePage_->setObjectName("picTable");
    tablePage_->setProperty("helpTopic", QString("15"));
    fieldPage_ = new FieldPage(desktop_.settings, desktop_.open, pages_);
    pages_->addWidget(dbPage_);
    pages_->addWidget(tablePage_);
    pages_->addWidget(fieldPage_);
    buildDatabasePage(dbPage_);
    buildTablePage(tablePage_);
    fitNarrowPane(dbPage_);
    fitNarrowPane(tablePage_);
    // The pane takes the size of the page it shows: the pages behind it count for nothing, so a
    // wide page shown once leaves no other page clipped or scrolled.
    auto sizeByShownPage = [this](int shown) {
        for (int i = 0; i < pages_->count(); ++i) {
            const QSizePolicy::Policy p = i == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored;
            pages_->widget(i)->setSizePolicy(p, p);
        }
        pages_->updateGeometry();
    };
    connect(pages_, &QStackedWidget::currentChanged, this, sizeByShownPage);
    sizeByShownPage(pages_->currentIndex());
    // The help of the control that has the focus, beside the pages.
    helpPane_ = new HelpPane(desktop_.settings, this, splitter_);
    helpPane_->setObjectName("helpPane");
    helpPane_->setFieldPage(fieldPage_);
    helpPane_->projectNodeSelected = [this] { return selectedNodeLevel() == 1; };
    splitter_->setStretchFactor(1, 1);

    // The tree's width is kept in the program settings.
    int width = 250;
    try {
        width = std::stoi(desktop_.settings.RegisteryGetSetting("TreeviewWidthPixels", "250"));
    } catch (const std::exception&) {
    }
    for (int i = 0; i < splitter_->count(); ++i) splitter_->setCollapsible(i, false);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(2, 0);
    splitter_->setSizes({std::max(width, 50), 900, helpPane_->isOpen() ? helpPane_->openWidth() : helpPane_->closedWidth()});
    try {
        const int points = std::stoi(desktop_.settings.RegisteryGetSetting("TreeviewFontSize", "10"));
        if (points >= 6 && points <= 72) {
            QFont font = tree_->font();
            font.setPointSize(points);
            tree_->setFont(font);
        }
    } catch (const std::exception&) {
    }
    connect(splitter_, &QSplitter::splitterMoved, this,
            [this](int, int) { desktop_.settings.saveSetting("TreeviewWidthPixels", std::to_string(splitter_->sizes().value(0))); });

    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (rebuilding_ || filling_ || !now) return;
        if (!commitOpenPage()) {
            QSignalBlocker block(tree_);
            tree_->setCurrentItem(before);
            return;
        }
        nodeClick(now);
    });
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (rebuilding_ || filling_ || item != tree_->currentItem()) return;
        renameSelected(item->text(0));
    });
    connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        // A table folded over its selected field shows the table's page.
        QTreeWidgetItem* current = tree_->currentItem();
        if (!rebuilding_ && current && current->parent() == item) {
            commitOpenPage();
            nodeClick(item);
        }
    });
    auto* del = new QShortcut(QKeySequence::Delete, tree_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &ProjectEditor::miDelete);
    auto* up = new QShortcut(QKeySequence(Qt::Key_PageUp), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(up, &QShortcut::activated, this, &ProjectEditor::miPageUp);
    auto* down = new QShortcut(QKeySequence(Qt::Key_PageDown), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(down, &QShortcut::activated, this, &ProjectEditor::miPageDown);
    connect(search_, &QLineEdit::returnPressed, this, &ProjectEditor::miSearch);
    connect(searchButton, &QToolButton::clicked, this, &ProjectEditor::miSearch);
    showOpenState();
    connect(fieldPage_, &FieldPage::fieldNodeChanged, this, [this] {
        if (QTreeWidgetItem* node = nodeOf(shownField_)) refreshFieldNode(node, *shownField_);
    });
}

ProjectEditor::~ProjectEditor() = default;

void ProjectEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The first time the pages are laid out: the help pane takes the width they leave.
    if (!helpFitted_ && splitter_->isVisible() && splitter_->width() > 0) {
        helpFitted_ = true;
        helpPane_->fitBesidePages();
    }
}

// ---- page building ----

QCheckBox* ProjectEditor::check(QWidget* page, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, page);
    c->setObjectName(name);
    return c;
}

QComboBox* ProjectEditor::combo(QWidget* page, const char* name, const QStringList& items) {
    auto* c = new QComboBox(page);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

QLineEdit* ProjectEditor::line(QWidget* page, const char* name) {
    auto* l = new QLineEdit(page);
    l->setObjectName(name);
    return l;
}

void ProjectEditor::commitOn(QWidget* control) {
    if (auto* c = qobject_cast<QCheckBox*>(control)) connect(c, &QCheckBox::clicked, this, [this] { commitOpenPage(); });
    else if (auto* b = qobject_cast<QComboBox*>(control))
        connect(b, &QComboBox::activated, this, [this] { commitOpenPage(); });
    else if (auto* l = qobject_cast<QLineEdit*>(control))
        connect(l, &QLineEdit::editingFinished, this, [this] { commitOpenPage(); });
    else control->installEventFilter(this);
}

bool ProjectEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tableIcon_ && event->type() == QEvent::MouseButtonPress && shownTable_) {
        commitOpenPage();
        const bool saved = desktop_.open.projectSaved;
        TableIconDialog dialog(desktop_.open, *shownTable_, [this](const std::string& path) {
            QPixmap icon(q(path));
            tableIcon_->setPixmap(icon.isNull() ? style()->standardIcon(QStyle::SP_DirIcon).pixmap(32, 32) : icon);
        }, this);
        dialog.exec();
        if (!desktop_.open.projectSaved && saved) emit projectModified();
        emit tableIconRequested();
    }
    if (watched == tableName_ && event->type() == QEvent::MouseButtonDblClick) showTableStatistics();
    if (event->type() == QEvent::FocusOut && qobject_cast<QPlainTextEdit*>(watched)) commitOpenPage();
    return QWidget::eventFilter(watched, event);
}

void ProjectEditor::buildDatabasePage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    dbName_ = pageHeading(page, "PicDB_lblName");
    layout->addWidget(dbName_);

    // The commands on one row where they fit, else on two or more.
    auto* toolbar = new FlowGrid(5, page);
    toolbar->setObjectName("PicDB_toolbarGeneral");
    toolbar->setPacked(true);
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
        const std::string k = key;
        connect(b, &QPushButton::clicked, this, [this, k] {
            commitOpenPage();
            if (k == "addNewTable") miTablesNew();
            else if (k == "generate") emit generateRequested();
            else if (k == "viewAppFiles") miViewFiles();
            else if (k == "previewApp") emit previewRequested();
            else emit uploadRequested();
        });
    }
    layout->addWidget(toolbar);

    auto section = [&](const char* label, const char* frame, const QString& caption) {
        auto* box = new QGroupBox(caption, page);
        box->setObjectName(frame);
        box->setProperty("sectionLabel", label);
        layout->addWidget(box);
        auto* form = new QFormLayout(box);
        return form;
    };

    QFormLayout* looks = section("lblSectionAppAppearance", "FrameApplicationAppearance", "Application appearance");
    auto* theme = new QPushButton("Edit theme", page);
    theme->setObjectName("PicDB_toolbarThemes");
    theme->setToolTip("Preview and edit your application theme");
    connect(theme, &QPushButton::clicked, this, &ProjectEditor::themesRequested);
    looks->addRow(theme);
    auto* perRow = combo(page, "PicDB_comboHomepageTablesPerRow", {"1", "2", "3", "4"});
    looks->addRow("Number of tables per row in the homepage", perRow);
    auto* wide = combo(page, "picDB_comboHomepageFirstTableDoubleWidth", {"No", "Yes"});
    looks->addRow("Make first table in the homepage extra wide?", wide);
    auto* height = line(page, "PicDB_txtHomepagePanelHeight");
    looks->addRow("Height of table panel in the homepage (pixels)", height);
    auto* nav = combo(page, "PicDB_comboDefaultNavMenu", {"Vertical", "Horizontal"});
    looks->addRow("Default navigation menu orientation", nav);

    QFormLayout* local = section("lblSectionLocalizationSettings", "FrameLocalizationSettings", "Localization settings");
    QStringList languages;
    for (const auto& [code, name] : getAppLanguages()) languages << q(name);
    auto* language = combo(page, "PicDB_comboDefaultLanguage", languages);
    local->addRow("Default language", language);
    datePreview_ = line(page, "PicDB_txtDatePreview");
    datePreview_->setReadOnly(true);
    datePreview_->setAlignment(Qt::AlignCenter);
    local->addRow("Date/time preview", datePreview_);
    auto* dateOrder = combo(page, "PicDB_comboDateFormat", {"Year, month, day", "Day, month, year", "Month, day, year"});
    local->addRow("Date order", dateOrder);
    auto* dateSep = combo(page, "PicDB_comboDateSeparator", {"Hyphen -", "Space", "Point .", "Slash /", "Comma ,"});
    local->addRow("Separator", dateSep);
    auto* time24 = check(page, "PicDB_chkTimeFormat24", "Use 24hr time format");
    local->addRow(time24);
    QStringList encodings{""};
    for (int i = 1; i < charEncodingCount; ++i) encodings << charEncodings()[i].displayName;
    auto* encoding = combo(page, "PicDB_comboCharEncoding", encodings);
    local->addRow("Character encoding", encoding);
    auto* noEnc = check(page, "PicDB_chkNoMySQLEncoding", "Don't enforce MySQL encoding");
    local->addRow(noEnc);
    timeZone_ = new QLabel(page);
    timeZone_->setObjectName("lblTimeZone");
    auto* zoneButton = new QPushButton("Change", page);
    zoneButton->setObjectName("cmdTimeZone");
    zoneButton->setToolTip("Change time zone");
    connect(zoneButton, &QPushButton::clicked, this, [this] {
        commitOpenPage();
        changeTimeZone(desktop_.open, this, [this](const std::string& zone) {
            timeZone_->setText(q(zone));
            emit projectModified();
        });
        emit timeZoneRequested();
    });
    auto* zoneRow = new QHBoxLayout;
    zoneRow->addWidget(timeZone_, 1);
    zoneRow->addWidget(zoneButton);
    local->addRow("Time zone", zoneRow);

    QFormLayout* security = section("lblSectionSecuritySettings", "FrameSecuritySettings", "Security and technical settings");
    auto* hideLogin = check(page, "PicDB_chkHideLogin", "Hide the login/membership system");
    struct Flag { const char* name; const char* caption; bool MyDB::*member; };
    const Flag flags[] = {
        {"PicDB_chkAdminServerStatus", "Allow admin access to server status page", &MyDB::adminServerStatus},
        {"PicDB_chkAdminShowSQL", "Allow admin access to table view SQL", &MyDB::allowAdminShowSQL},
        {"PicDB_chkAllowPWA", "Allow users to install app on mobile (PWA)", &MyDB::allowPWA},
        {"PicDB_chkAdminInteractiveSQL", "Allow admin access to interactive SQL tool", &MyDB::adminInteractiveSQL},
        {"PicDB_chkMultipleAdmins", "All members of 'Admins' group can access the admin area", &MyDB::multipleSuperAdmins},
        {"PicDB_chkCopyChildrenViaCurl", "Copy children asynchronously using curl", &MyDB::copyChildrenViaCurl},
    };
    security->addRow(hideLogin);
    auto* appUrl = line(page, "PicDB_txtAppUrl");
    auto* open = new QPushButton("Open in browser", page);
    open->setObjectName("PicDB_cmdOpenInBrowser");
    connect(open, &QPushButton::clicked, this, &ProjectEditor::miOpenInBrowser);
    auto* key = new QPushButton("Change the upload key", page);
    key->setObjectName("PicDB_cmdUploadScript");
    connect(key, &QPushButton::clicked, this, &ProjectEditor::uploadKeyRequested);

    QFormLayout* docs = section("lblSectionTechnicalDocumentationApp", "FrameTechnicalDocumentation",
                                "Application technical documentation");
    auto* showDocs = check(page, "chkShowTechnicalDocumentationAdminArea", "Show technical documentation page in the admin area");
    auto* editDocs = new QPushButton("Edit", page);
    editDocs->setObjectName("cmdEditTechnicalDocumentationApp");
    appDoc_ = new QTextBrowser(page);
    appDoc_->setObjectName("webTechnicalDocumentationApp");
    appDoc_->setOpenLinks(false);
    appDoc_->setMaximumHeight(120);
    docs->addRow(showDocs);
    docs->addRow(editDocs);
    docs->addRow(appDoc_);
    connect(editDocs, &QPushButton::clicked, this, [this] {
        if (desktop_.open.db) editDocumentationOf(desktop_.open.db->technicalDocumentationApp, "the application", appDoc_);
    });
    layout->addStretch();

    // Bindings: what each control shows and writes.
    auto& b = dbBindings_;
    auto boolBinding = [&b, this](QCheckBox* c, bool MyDB::*m) {
        b.push_back({c, [c, m, this] { c->setChecked((*desktop_.open.db).*m); }, [c] { return QVariant(c->isChecked()); },
                     [c, m, this] { (*desktop_.open.db).*m = c->isChecked(); }, {}});
    };
    boolBinding(hideLogin, &MyDB::HideLogin);
    for (const Flag& f : flags) {
        auto* c = check(page, f.name, f.caption);
        security->addRow(c);
        boolBinding(c, f.member);
        commitOn(c);
    }
    security->addRow("Application URL", appUrl);
    auto* urlButtons = new QHBoxLayout;
    urlButtons->addWidget(open);
    urlButtons->addWidget(key);
    urlButtons->addStretch();
    security->addRow(urlButtons);
    boolBinding(noEnc, &MyDB::NoMySQLEncoding);
    boolBinding(showDocs, &MyDB::showTechnicalDocumentationAdminArea);
    auto indexBinding = [&b](QComboBox* c, std::function<int()> shown, std::function<void(int)> write) {
        b.push_back({c, [c, shown] { c->setCurrentIndex(shown()); }, [c] { return QVariant(c->currentIndex()); },
                     [c, write] { write(c->currentIndex()); }, {}});
    };
    // 1 to 4 tables per row. A stored 0 lays the home page out as 1 does, and shows as "1": it is
    // kept until another number is chosen.
    indexBinding(perRow, [this] {
        const int perRow = desktop_.open.db->HomepageTablesPerRow;
        return perRow >= 0 && perRow <= 4 ? std::max(perRow, 1) - 1 : -1;
    }, [this](int i) {
        int& perRow = desktop_.open.db->HomepageTablesPerRow;
        if (i < 0) perRow = -1;
        else if (!(i == 0 && perRow == 0)) perRow = i + 1;
    });
    indexBinding(wide, [this] { return desktop_.open.db->HomepageFirstTableDoubleWidth ? 1 : 0; },
                 [this](int i) { desktop_.open.db->HomepageFirstTableDoubleWidth = i == 1; });
    indexBinding(nav, [this] {
        const std::string m = lowerCase(desktop_.open.db->defaultNavMenu);
        return m == "horizontal" ? 1 : m == "vertical" ? 0 : -1;
    }, [this](int i) { desktop_.open.db->defaultNavMenu = i == 1 ? "horizontal" : "vertical"; });
    indexBinding(dateOrder, [this] { return desktop_.open.db->DateFormat >= 1 && desktop_.open.db->DateFormat <= 3 ? desktop_.open.db->DateFormat - 1 : -1; },
                 [this](int i) { desktop_.open.db->DateFormat = i + 1; });
    indexBinding(dateSep, [this] { return desktop_.open.db->DateSeparator >= 1 && desktop_.open.db->DateSeparator <= 5 ? desktop_.open.db->DateSeparator - 1 : -1; },
                 [this](int i) { desktop_.open.db->DateSeparator = i + 1; });
    indexBinding(encoding, [this] { return std::max(0, encodingPosition(desktop_.open.db->CharEncoding, desktop_.open.db->CharEncodingMySQLMB4)); },
                 [this](int i) { applyEncodingPosition(*desktop_.open.db, i); });
    b.push_back({time24, [time24, this] { time24->setChecked(desktop_.open.db->TimeFormat == 24); },
                 [time24] { return QVariant(time24->isChecked()); },
                 [time24, this] { desktop_.open.db->TimeFormat = time24->isChecked() ? 24 : 12; }, {}});
    b.push_back({language,
                 [language, this] {
                     std::string wanted;
                     for (const auto& [code, name] : getAppLanguages())
                         if (code == desktop_.open.db->defaultLanguage) wanted = name;
                     if (wanted.empty())
                         for (const auto& [code, name] : getAppLanguages())
                             if (code == "en") wanted = name;
                     const int i = language->findText(q(wanted), Qt::MatchFixedString);
                     if (i >= 0) language->setCurrentIndex(i);
                 },
                 [language] { return QVariant(language->currentText()); },
                 [language, this] { desktop_.open.db->defaultLanguage = languageCodeByName(s(language->currentText())); }, {}});
    b.push_back({height, [height, this] { height->setText(QString::number(desktop_.open.db->HomepagePanelHeight)); },
                 [height] { return QVariant(height->text()); },
                 [height, this] {
                     if (auto h = panelHeightFromText(s(height->text()))) desktop_.open.db->HomepagePanelHeight = *h;
                 }, {}});
    b.push_back({appUrl, [appUrl, this] { appUrl->setText(q(desktop_.open.db->appUrl)); }, [appUrl] { return QVariant(appUrl->text()); },
                 [appUrl, this] {
                     desktop_.open.db->appUrl = s(appUrl->text());
                     // A URL given on the command line for an upload survives every commit.
                     if (desktop_.generation.uploadAfterGenerate && desktop_.generation.commandLineArgs.has("upload") && !desktop_.generation.commandLineArgs.value("upload").empty())
                         desktop_.open.db->appUrl = desktop_.generation.commandLineArgs.value("upload");
                 }, {}});
    for (QWidget* c : std::initializer_list<QWidget*>{perRow, wide, nav, language, noEnc, showDocs, height, appUrl, encoding})
        commitOn(c);
    for (QWidget* c : std::initializer_list<QWidget*>{dateOrder, dateSep}) {
        commitOn(c);
        connect(qobject_cast<QComboBox*>(c), &QComboBox::activated, this, [this] { updateDatePreview(); });
    }
    commitOn(time24);
    connect(time24, &QCheckBox::clicked, this, [this] { updateDatePreview(); });
    connect(hideLogin, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked && !filling_)
            question("Important Note!",
                     "This will hide the 'Sign in' links and any membership features from visitors. However, you might "
                     "still need to log in to the admin area to set the desired permissions for anonymous users. This is "
                     "necessary sometimes when visitors are unable to access some tables.",
                     QMessageBox::Ok, QMessageBox::NoIcon);
        commitOpenPage();
    });
}

void ProjectEditor::buildTablePage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* heading = new QHBoxLayout;
    tableIcon_ = new QLabel(page);
    tableIcon_->setObjectName("PicTable_imgTableIcon");
    tableIcon_->setFixedSize(32, 32);
    tableIcon_->setScaledContents(true);
    tableIcon_->setToolTip("Click here to change the icon of this table.");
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
    heading->addWidget(tableName_, 1);
    heading->addWidget(tableTips_);
    layout->addLayout(heading);

    auto* tv = new QGroupBox("Table view settings", page);
    tv->setObjectName("lblSectionTVSettings");
    auto* tvForm = new QFormLayout(tv);
    layout->addWidget(tv);
    auto* caption = line(page, "PicTable_txtCaption");
    tvForm->addRow("Table view title", caption);
    auto* description = new QPlainTextEdit(page);
    description->setObjectName("PicTable_txtDescription");
    description->setTabChangesFocus(true);
    description->setMaximumHeight(80);
    tvForm->addRow("Description", description);
    auto* perPage = line(page, "PicTable_txtRecordsPerPage");
    auto* quick = check(page, "PicTable_chkQuickSearch", "Show quick search box");
    auto* perPageRow = new QHBoxLayout;
    perPageRow->addWidget(perPage);
    perPageRow->addWidget(quick);
    tvForm->addRow("Records per page", perPageRow);
    sortField_ = combo(page, "PicTable_comboDefaultSortField", {});
    sortDesc_ = check(page, "PicTable_chkSortDesc", "Descendingly");
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(sortField_, 1);
    sortRow->addWidget(sortDesc_);
    tvForm->addRow("Default sort by", sortRow);

    struct Flag { const char* name; const char* caption; bool MyTable::*member; bool detail; };
    const Flag flags[] = {
        {"PicTable_chkAllowSorting", "Allow sorting", &MyTable::AllowSorting, false},
        {"PicTable_chkAllowFilters", "Allow filters", &MyTable::AllowFilters, false},
        {"PicTable_chkAllowCSV", "Allow saving data to CSV files", &MyTable::AllowCSV, false},
        {"PicTable_chkAllowPrint", "Allow print-view", &MyTable::AllowPrint, false},
        {"PicTable_chkAllowSavingFilters", "Allow users to save filters", &MyTable::AllowSavingFilters, false},
        {"PicTable_chkHideLinkHomepage", "Hide link in homepage", &MyTable::HideLinkHomepage, false},
        {"PicTable_chkAllowMassDelete", "Allow mass delete", &MyTable::AllowMassDelete, false},
        {"PicTable_chkFilterFirst", "Filter before showing table view", &MyTable::FilterFirst, false},
        {"PicTable_chkHideLinkNavMenu", "Hide link in navigation menu", &MyTable::HideLinkNavMenu, false},
        {"PicTable_chkHomepageShowCount", "Show record count in homepage", &MyTable::homepageShowCount, false},
        {"PicTable_chkAllowSelection", "Enable detail view", &MyTable::AllowSelection, true},
        {"PicTable_chkAllowDeleteOfParents", "Delete records even if they have children records", &MyTable::AllowDeleteOfParents, true},
        {"PicTable_chkAllowDVPrint", "Allow print-view", &MyTable::AllowDVPrint, true},
        {"PicTable_chkHideSaveNewWhenEditing", "Hide \"Save As Copy\" when editing records", &MyTable::HideSaveNewWhenEditing, true},
        {"PicTable_chkEnableDVABFloating", "Keep action buttons visible while scrolling down", &MyTable::enableDVABFloating, true},
        {"PicTable_chkAllowHomepageAddNew", "Allow adding new records from homepage", &MyTable::allowHomepageAddNew, true},
    };
    auto* tvFlags = new FlowGrid(3, page);
    tvFlags->setObjectName("tableViewFlags");
    tvForm->addRow(tvFlags);
    tableGroup_ = new QPushButton(page);
    tableGroup_->setObjectName("cmdTableGroup");
    tableGroup_->setToolTip("Click to edit table group");
    connect(tableGroup_, &QPushButton::clicked, this, [this] {
        commitOpenPage();
        if (!shownTable_) return;
        const bool saved = desktop_.open.projectSaved;
        TableGroupsDialog dialog(desktop_.open, shownTable_, [this](const std::string& name) { tableGroup_->setText(q(name)); }, this);
        dialog.exec();
        if (!desktop_.open.projectSaved && saved) emit projectModified();
        emit tableGroupsRequested();
    });
    tvForm->addRow("Table group", tableGroup_);
    auto* layoutButton = new QPushButton(page);
    layoutButton->setObjectName("cmdTVLayout");
    layoutButton->setToolTip("Click to manage the way records are displayed in the table view");
    connect(layoutButton, &QPushButton::clicked, this, [this, layoutButton] {
        commitOpenPage();
        if (!shownTable_) return;
        const bool saved = desktop_.open.projectSaved;
        TableViewLayoutDialog dialog(desktop_.open, *shownTable_, [layoutButton](const std::string& d) {
            layoutButton->setText(q(d).replace("&", "&&"));
        }, this);
        dialog.exec();
        if (!desktop_.open.projectSaved && saved) emit projectModified();
        emit tableLayoutRequested();
    });
    tvForm->addRow("Template", layoutButton);

    auto* dv = new QGroupBox("Detail view settings", page);
    dv->setObjectName("lblSectionDVSettings");
    auto* dvForm = new QFormLayout(dv);
    layout->addWidget(dv);
    auto* dvLabel = line(page, "PicTable_txtDetailViewLabel");
    dvForm->addRow("Detail view title", dvLabel);
    focusField_ = combo(page, "PicTable_comboDefaultFocusField", {});
    dvForm->addRow("Default focus field", focusField_);
    redirect_ = line(page, "PicTable_txtRedirectAfterInsert");
    dvForm->addRow("Redirect after insert", redirect_);
    recordOwner_ = combo(page, "PicTable_comboRecordOwner", {});
    dvForm->addRow("Record owner", recordOwner_);
    parentChildren_ = new QPushButton("Parent/Children settings", page);
    parentChildren_->setObjectName("PicTable_cmdParentChildrenSettings");
    connect(parentChildren_, &QPushButton::clicked, this, [this] {
        commitOpenPage();
        if (!shownTable_) return;
        const bool saved = desktop_.open.projectSaved;
        ParentChildrenDialog dialog(desktop_.settings, desktop_.open, *shownTable_, this);
        dialog.exec();
        if (!desktop_.open.projectSaved && saved) emit projectModified();
        emit parentChildrenRequested();
    });
    dvForm->addRow(parentChildren_);
    auto* dvFlags = new FlowGrid(2, page);
    dvFlags->setObjectName("detailViewFlags");
    dvForm->addRow(dvFlags);
    separateDV_ = check(page, "PicTable_chkSeparateDV", "Display detail view in a separate page");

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
        if (shownTable_) editDocumentationOf(shownTable_->technicalDocumentation, "table " + shownTable_->name, tableDoc_);
    });

    // Bindings into the table whose page is on show.
    auto& b = tableBindings_;
    for (const Flag& f : flags) {
        auto* c = check(page, f.name, f.caption);
        (f.detail ? dvFlags : tvFlags)->addWidget(c);
        bool MyTable::*m = f.member;
        b.push_back({c, [this, c, m] { c->setChecked(shownTable_->*m); }, [c] { return QVariant(c->isChecked()); },
                     [this, c, m] { shownTable_->*m = c->isChecked(); }, {}});
        commitOn(c);
    }
    dvFlags->addWidget(separateDV_);
    b.push_back({separateDV_, [this] { separateDV_->setChecked(shownTable_->separateDV); },
                 [this] { return QVariant(separateDV_->isChecked()); },
                 [this] { shownTable_->separateDV = separateDV_->isChecked(); }, {}});
    auto textBinding = [this, &b](QLineEdit* l, std::string MyTable::*m) {
        b.push_back({l, [this, l, m] { l->setText(q(shownTable_->*m)); }, [l] { return QVariant(l->text()); },
                     [this, l, m] { shownTable_->*m = s(l->text()); }, {}});
        commitOn(l);
    };
    textBinding(caption, &MyTable::Caption);
    textBinding(dvLabel, &MyTable::DetailViewLabel);
    b.push_back({description, [this, description] { description->setPlainText(q(shownTable_->Description)); },
                 [description] { return QVariant(description->toPlainText()); },
                 [this, description] { shownTable_->Description = s(description->toPlainText()); }, {}});
    commitOn(description);
    b.push_back({perPage, [this, perPage] { perPage->setText(QString::number(shownTable_->RecordsPerPage)); },
                 [perPage] { return QVariant(perPage->text()); },
                 [this, perPage] {
                     if (auto n = recordsPerPageFromText(s(perPage->text()))) shownTable_->RecordsPerPage = *n;
                 }, {}});
    commitOn(perPage);
    b.push_back({quick, [this, quick] { quick->setChecked(shownTable_->QuickSearch > 0); },
                 [quick] { return QVariant(quick->isChecked()); },
                 [this, quick] { shownTable_->QuickSearch = quick->isChecked() ? 1 : 0; }, {}});
    commitOn(quick);
    b.push_back({sortField_, [] {}, [this] { return QVariant(sortField_->currentIndex()); },
                 [this] { shownTable_->defaultSortField = std::max(0, sortField_->currentIndex()); }, {}});
    commitOn(sortField_);
    connect(sortField_, &QComboBox::activated, this, [this](int i) { sortDesc_->setEnabled(i > 0); });
    b.push_back({sortDesc_, [this] { sortDesc_->setChecked(lowerCase(shownTable_->defaultSortDirection) == "desc"); },
                 [this] { return QVariant(sortDesc_->isChecked()); },
                 [this] { shownTable_->defaultSortDirection = sortDesc_->isChecked() ? "desc" : "asc"; }, {}});
    commitOn(sortDesc_);
    b.push_back({redirect_, [this] { redirect_->setText(q(shownTable_->RedirectAfterInsert)); },
                 [this] { return QVariant(redirect_->text()); },
                 [this] { shownTable_->RedirectAfterInsert = redirectForTable(shownTable_->name, s(redirect_->text())); },
                 {}});
    commitOn(redirect_);
    b.push_back({focusField_, [] {}, [this] { return QVariant(focusField_->currentIndex()); },
                 [this] {
                     const int i = focusField_->currentIndex();
                     if (i == 0) shownTable_->autofocusField = "-1";
                     else if (i == 1) shownTable_->autofocusField = "0";
                     else if (i > 1) shownTable_->autofocusField = s(focusField_->currentText());
                 }, {}});
    commitOn(focusField_);
    b.push_back({recordOwner_, [] {}, [this] { return QVariant(recordOwner_->currentIndex()); },
                 [this] {
                     const int i = recordOwner_->currentIndex();
                     shownTable_->recordOwner = i >= 1 ? s(recordOwner_->currentText()) : std::string();
                 }, {}});
    commitOn(recordOwner_);
    connect(separateDV_, &QCheckBox::clicked, this, [this](bool separate) {
        if (!commitOpenPage() || filling_ || !shownTable_) return;
        if (auto r = redirectForSeparateDV(shownTable_->name, s(redirect_->text()), separate)) {
            redirect_->setText(q(*r));
            commitOpenPage();
        }
    });
}

// ---- tree ----

bool ProjectEditor::labelEditing() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && tree_->viewport()->isAncestorOf(focus);
}

QTreeWidgetItem* ProjectEditor::nodeOf(std::uint64_t id) const {
    if (!id) return nullptr;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, ObjectRole).value<qulonglong>() == id) return *it;
    return nullptr;
}

void ProjectEditor::refreshFieldNode(QTreeWidgetItem* node, const MyField& field) {
    try {
        const FieldNodeLook look = fieldNodeLook(field);
        node->setData(0, ImageRole, look.image);
        node->setIcon(0, treeIcon(look.image));
        switch (look.colour) {
            case NodeColour::Grey: node->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text)); break;
            case NodeColour::Red: node->setForeground(0, QColor(230, 0, 0)); break;
            case NodeColour::Blue: node->setForeground(0, QColor(0, 0, 255)); break;
            case NodeColour::Normal: node->setForeground(0, palette().brush(QPalette::Text)); break;
        }
        node->setData(0, Qt::UserRole + 10, static_cast<int>(look.colour));
    } catch (const std::exception& e) {
        reportError(desktopMessages(), "generals.updateFieldNode", e);
    }
}

void ProjectEditor::rebuildTree(std::uint64_t select) {
    std::uint64_t keep = select;
    if (!keep && tree_->currentItem()) keep = tree_->currentItem()->data(0, ObjectRole).value<qulonglong>();
    QSet<QString> expanded;
    bool rootExpanded = true;
    if (QTreeWidgetItem* root = tree_->topLevelItem(0)) {
        rootExpanded = root->isExpanded();
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->isExpanded()) expanded.insert(root->child(i)->text(0));
    }
    {
        rebuilding_ = true;
        QSignalBlocker block(tree_);
        tree_->clear();
        shownTable_ = nullptr;
        shownField_ = nullptr;
        shownLevel_ = 0;
        if (desktop_.open.db && !desktop_.open.db->DBName.empty()) {
            const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
            auto* root = new QTreeWidgetItem(tree_, QStringList(q(desktop_.open.db->DBName)));
            root->setFlags(flags);
            root->setData(0, LevelRole, 1);
            root->setData(0, ImageRole, 1);
            root->setData(0, ObjectRole, QVariant::fromValue(qulonglong(desktop_.open.db->id.value())));
            root->setIcon(0, treeIcon(1));
            QSet<QString> seen;
            for (MyTable& t : desktop_.open.db->Tables) {
                if (seen.contains(q(t.name))) continue;  // one node per table name
                seen.insert(q(t.name));
                auto* tn = new QTreeWidgetItem(root, QStringList(q(t.name)));
                tn->setFlags(flags);
                tn->setData(0, LevelRole, 2);
                tn->setData(0, ImageRole, 2);
                tn->setData(0, ObjectRole, QVariant::fromValue(qulonglong(t.id.value())));
                tn->setIcon(0, treeIcon(2));
                for (MyField& f : t.Fields) {
                    auto* fn = new QTreeWidgetItem(tn, QStringList(q(f.name)));
                    fn->setFlags(flags);
                    fn->setData(0, LevelRole, 3);
                    fn->setData(0, ObjectRole, QVariant::fromValue(qulonglong(f.id.value())));
                    refreshFieldNode(fn, f);
                }
                tn->setExpanded(expanded.contains(q(t.name)));
            }
            root->setExpanded(rootExpanded);
        }
        rebuilding_ = false;
    }
    showOpenState();
    QTreeWidgetItem* target = nodeOf(keep);
    if (!target) target = tree_->topLevelItem(0);
    if (target) nodeClick(target);
    else {
        countLabel_->clear();
        emit selectionChanged();
    }
}

void ProjectEditor::showProject() {
    shownTable_ = nullptr;
    shownField_ = nullptr;
    shownLevel_ = 0;
    {
        QSignalBlocker block(tree_);
        tree_->clear();
    }
    rebuildTree(desktop_.open.db ? desktop_.open.db->id.value() : 0);
    if (QTreeWidgetItem* root = tree_->topLevelItem(0)) root->setExpanded(true);
}

void ProjectEditor::nodeClick(QTreeWidgetItem* node) {
    if (!node || !desktop_.open.db) return;
    {
        FillGuard guard(filling_, tree_);
        try {
            {
                QSignalBlocker block(tree_);
                tree_->setCurrentItem(node);
            }
            for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
            const int level = node->data(0, LevelRole).toInt();
            const std::uint64_t object = node->data(0, ObjectRole).value<qulonglong>();
            if (level == 1) {
                shownLevel_ = 1;
                shownTable_ = nullptr;
                shownField_ = nullptr;
                pages_->setCurrentWidget(dbPage_);
                fillDatabasePage();
            } else if (level == 2) {
                pages_->setCurrentWidget(tablePage_);
                parentChildren_->setEnabled(false);
                for (MyTable& t : desktop_.open.db->Tables)
                    if (t.id.value() == object) {
                        shownLevel_ = 2;
                        shownTable_ = &t;
                        shownField_ = nullptr;
                        fillTablePage(t);
                    }
            } else if (level == 3) {
                pages_->setCurrentWidget(fieldPage_);
                for (MyTable& t : desktop_.open.db->Tables)
                    for (MyField& f : t.Fields)
                        if (f.id.value() == object) {
                            shownLevel_ = 3;
                            shownTable_ = &t;
                            shownField_ = &f;
                            fieldPage_->fill(t, f);
                        }
            }
            updateCountLabel();
        } catch (const std::exception& e) {
            reportError(desktopMessages(), "frmDB.TreeView1_NodeClick", e);
        }
    }
    if (auto* area = findChild<QScrollArea*>("Picture1")) {
        area->verticalScrollBar()->setValue(0);
        area->horizontalScrollBar()->setValue(0);
    }
    tree_->setFocus();
    helpPane_->refresh();  // the tree's topic follows the kind of node selected
    emit selectionChanged();
}

void ProjectEditor::refreshPage() {
    if (QTreeWidgetItem* node = tree_->currentItem()) nodeClick(node);
}

void ProjectEditor::updateCountLabel() {
    const long tables = desktop_.open.db ? desktop_.open.db->Tables.Count() : 0;
    QString text = QString::number(tables) + (tables == 1 ? " table in database." : " tables in database.");
    if (shownLevel_ >= 2 && shownTable_) {
        const long fields = shownTable_->Fields.Count();
        text += " " + QString::number(fields) + (fields == 1 ? " field in selected table." : " fields in selected table.");
    }
    countLabel_->setText(text);
    countLabel_->setToolTip(text);
}

int ProjectEditor::selectedNodeLevel() const {
    QTreeWidgetItem* node = tree_->currentItem();
    return node ? node->data(0, LevelRole).toInt() : 0;
}

MyTable* ProjectEditor::currentTable() const { return shownLevel_ >= 2 ? shownTable_ : nullptr; }

MyField* ProjectEditor::currentField() const { return shownLevel_ == 3 ? shownField_ : nullptr; }

bool ProjectEditor::canMoveUp() const {
    if (!desktop_.open.db) return false;
    if (shownLevel_ == 2 && shownTable_) return canMoveTable(*desktop_.open.db, *shownTable_, MoveKind::Up);
    if (shownLevel_ == 3 && shownField_) return canMoveField(*shownTable_, *shownField_, MoveKind::Up);
    return false;
}

bool ProjectEditor::canMoveDown() const {
    if (!desktop_.open.db) return false;
    if (shownLevel_ == 2 && shownTable_) return canMoveTable(*desktop_.open.db, *shownTable_, MoveKind::Down);
    if (shownLevel_ == 3 && shownField_) return canMoveField(*shownTable_, *shownField_, MoveKind::Down);
    return false;
}

bool ProjectEditor::canPaste() const {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty()) return false;
    const std::string text = getClipboardText();
    if (fieldFromClipboardText(text)) return currentTable() != nullptr;
    return tableFromClipboardText(text, desktopMessages()) != nullptr;
}

// ---- fills and commits ----

void ProjectEditor::fillBindings(std::vector<Binding>& bindings) {
    for (Binding& b : bindings) {
        QSignalBlocker block(b.control);
        b.fill();
        b.filled = b.state();
    }
}

bool ProjectEditor::commitBindings(std::vector<Binding>& bindings) {
    bool changed = false;
    for (Binding& b : bindings) {
        const QVariant now = b.state();
        if (now == b.filled) continue;
        b.write();
        b.filled = now;
        changed = true;
    }
    return changed;
}

bool ProjectEditor::commitOpenPage() {
    if (filling_ || !desktop_.open.db || desktop_.open.db->DBName.empty()) return true;
    const bool wasSaved = desktop_.open.projectSaved;
    bool changed = false;
    if (shownLevel_ == 1) {
        changed = commitBindings(dbBindings_);
    } else if (shownLevel_ == 2 && shownTable_) {
        changed = commitBindings(tableBindings_);
        if (changed) tableName_->setText(q("Table: " + shownTable_->name));
    } else if (shownLevel_ == 3 && shownField_) {
        if (!fieldPage_->commit()) return false;
        if (QTreeWidgetItem* node = nodeOf(shownField_)) refreshFieldNode(node, *shownField_);
    }
    if (changed) desktop_.open.projectSaved = false;
    if (wasSaved && !desktop_.open.projectSaved) emit projectModified();
    return true;
}

void ProjectEditor::updateAppPreviewCommands() {
    const bool open = desktop_.open.db && !desktop_.open.db->DBName.empty();
    std::error_code ec;
    const bool folder = open && !desktop_.open.db->OutputFolder.empty() && std::filesystem::is_directory(desktop_.open.db->OutputFolder, ec);
    const std::pair<const char*, bool> shown[] = {
        {"PicDB_toolbarGeneral_viewAppFiles", folder},
        {"PicDB_toolbarGeneral_upload", folder},
        {"PicDB_toolbarGeneral_previewApp", open && isOutputUnderDocRoot(desktop_.settings, desktop_.open.db->OutputFolder)},
    };
    for (const auto& [name, visible] : shown)
        if (auto* b = dbPage_->findChild<QPushButton*>(name)) b->setHidden(!visible);
}

void ProjectEditor::showOpenState() {
    const bool open = desktop_.open.db && !desktop_.open.db->DBName.empty();
    splitter_->setVisible(open);
    if (open && !helpFitted_ && isVisible()) {
        layout()->activate();
        if (splitter_->width() > 0) {
            helpFitted_ = true;
            helpPane_->fitBesidePages();
        }
    }
}

void ProjectEditor::fillDatabasePage() {
    dbName_->setText(q("App title: " + toProperCaption(desktop_.open.db->DBName)));
    dbName_->setToolTip(dbName_->text());
    timeZone_->setText(q(desktop_.open.db->TimeZone));
    fillBindings(dbBindings_);
    updateAppPreviewCommands();
    updateDatePreview();
    showDocumentation(appDoc_, desktop_.open.db->technicalDocumentationApp);
}

void ProjectEditor::updateDatePreview() {
    if (!desktop_.open.db) return;
    // The preview follows the page's lists (before or after their commit, the same).
    auto* order = dbPage_->findChild<QComboBox*>("PicDB_comboDateFormat");
    auto* sep = dbPage_->findChild<QComboBox*>("PicDB_comboDateSeparator");
    auto* time24 = dbPage_->findChild<QCheckBox*>("PicDB_chkTimeFormat24");
    dates_ = dateSettings(order->currentIndex() + 1, sep->currentIndex() + 1, time24->isChecked() ? 24 : 12);
    datePreview_->setText(q(dates_.preview));
}

void ProjectEditor::fillTablePage(MyTable& t) {
    tableName_->setText(q("Table: " + t.name));
    tableName_->setToolTip(q("Double-click to view statistics for the '" + t.name + "' table."));

    // The icon: a bare file name of the installation's icon folder, else the default picture.
    QPixmap icon;
    if (const std::string file = tableIconFile(t.tableIcon); !file.empty()) icon.load(q(file));
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_DirIcon).pixmap(32, 32);
    tableIcon_->setPixmap(icon);

    {
        QSignalBlocker block(sortField_);
        sortField_->clear();
        sortField_->addItem("None");
        for (const MyField& f : t.Fields)
            sortField_->addItem(q(allValuesEmpty(f.Caption) ? f.name + " [" + f.Caption + "]" : f.name));
        // A stored position beyond the fields shows as "None"; the model keeps it until a commit.
        sortField_->setCurrentIndex(t.defaultSortField >= 0 && t.defaultSortField <= t.Fields.Count() ? t.defaultSortField : 0);
    }
    {
        QSignalBlocker block(focusField_);
        focusField_->clear();
        focusField_->addItem("First editable field");
        focusField_->addItem("Don't focus any field");
        std::string first;
        int selected = t.autofocusField == "0" ? 1 : -1;
        for (const MyField& f : t.Fields) {
            const bool autoFill = !f.ParentTable.empty() && f.AutoFill;
            if (f.pHideInDetailView || f.pReadOnly || f.pAutoIncrement || autoFill) continue;
            if (first.empty()) first = f.name;
            focusField_->addItem(q(f.name));
            if (f.name == t.autofocusField) selected = focusField_->count() - 1;
        }
        focusField_->setItemText(0, q("First editable field" + (first.empty() ? std::string(" (none)") : " (" + first + ")")));
        focusField_->setCurrentIndex(selected < 0 ? 0 : selected);
    }
    {
        QSignalBlocker block(recordOwner_);
        recordOwner_->clear();
        recordOwner_->addItem("Current user (default)");
        int selected = 0;
        for (const MyField& f : t.Fields) {
            if (f.ParentTable.empty()) continue;
            if (f.AutoFill && mainLookupFieldOf(f)) continue;  // the companion of another lookup
            recordOwner_->addItem(q(f.name));
            if (f.name == t.recordOwner) selected = recordOwner_->count() - 1;
        }
        recordOwner_->setCurrentIndex(selected);
    }
    fillBindings(tableBindings_);
    tableTips_->setVisible(!t.getPK());
    // The page's rules for the values shown.
    sortDesc_->setEnabled(sortField_->currentIndex() > 0);
    bool looked = false;
    for (const MyTable& other : desktop_.open.db->Tables)
        for (const MyField& f : other.Fields)
            if (f.ParentTable == t.name && !f.ParentIDField.empty()) looked = true;
    parentChildren_->setEnabled(looked);
    const std::vector<std::string> groups = desktop_.open.db->get_table_groups(true);
    const int g = t.groupID >= 0 && t.groupID < static_cast<int>(groups.size()) ? t.groupID : 0;
    QString group = groups.empty() ? QString("None") : q(encodeListItem(groups[g], true));
    tableGroup_->setText(group.replace("&", "&&"));
    if (auto* layoutButton = tablePage_->findChild<QPushButton*>("cmdTVLayout"))
        layoutButton->setText(q(GetTemplateByID(t.TVTemplateID).Description).replace("&", "&&"));
    showDocumentation(tableDoc_, t.technicalDocumentation);
}

// ---- statistics ----

void ProjectEditor::showTableTips() {
    MyTable* table = currentTable();
    if (!table || !commitOpenPage()) return;
    TableTipsWindow tips(table, [this, table](const std::string& tag) {
        if (tag == "pk") addPrimaryKeyTo(*table);
    }, this);
    tips.exec();
}

void ProjectEditor::addPrimaryKeyTo(MyTable& table) {
    if (!desktop_.open.db || table.getPK()) return;
    // A new field at the top of the table, made the key as a click on its page's box would.
    MyField* f = newField(*desktop_.open.db, table, desktop_.settings);
    moveField(table, *f, MoveKind::ToTop);
    afterStructureChange(f);
    if (shownField_ != f) return;
    fieldPage_->PicField_chkPrimaryKey->setChecked(true);
    fieldPage_->commit();
    if (QTreeWidgetItem* node = nodeOf(f)) tree_->editItem(node);
}

void ProjectEditor::showTableStatistics() {
    if (MyTable* t = currentTable()) dravona::showTableStatistics(this, *t);
}

void ProjectEditor::showFieldStatistics() {
    if (MyField* f = currentField()) showFieldInformation(this, *shownTable_, *f);
}

// ---- documentation ----

void ProjectEditor::showDocumentation(QTextBrowser* browser, const std::string& text) {
    // Qt's rich text shows markup but has no script engine: a script in the text never runs.
    browser->setHtml(q(text));
}

void ProjectEditor::editDocumentationOf(std::string& member, const std::string& subject, QTextBrowser* browser) {
    const std::string before = member;
    const std::string after = editDocumentation(before, subject);
    member = after;
    if (after == before) return;
    desktop_.open.projectSaved = false;
    emit projectModified();
    if (browser) showDocumentation(browser, after);
}

void ProjectEditor::miTechDoc() {
    if (!desktop_.open.db || !commitOpenPage()) return;
    if (shownLevel_ == 1) editDocumentationOf(desktop_.open.db->technicalDocumentationApp, "the application", appDoc_);
    else if (shownLevel_ == 2 && shownTable_)
        editDocumentationOf(shownTable_->technicalDocumentation, "table " + shownTable_->name, tableDoc_);
    else if (shownLevel_ == 3 && shownField_) {
        editDocumentationOf(shownField_->technicalDocumentation,
                            "field " + shownTable_->name + "." + shownField_->name, nullptr);
        nodeClick(nodeOf(shownField_));
    }
}

// ---- commands ----

QMessageBox::StandardButton ProjectEditor::question(const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
    return ask(title, text, buttons, icon);
}

void ProjectEditor::afterStructureChange(std::uint64_t select) {
    desktop_.open.projectSaved = false;
    rebuildTree(select);
    emit projectModified();
}

void ProjectEditor::miTablesNew() {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty() || !commitOpenPage()) return;
    MyTable* t = newTable(*desktop_.open.db, desktop_.settings);
    desktop_.generation.tableListChanged = true;
    afterStructureChange(t);
    if (QTreeWidgetItem* node = nodeOf(t)) tree_->editItem(node);
}

void ProjectEditor::miFieldsNew() {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty() || !commitOpenPage()) return;
    if (desktop_.open.db->Tables.Count() == 0) {
        question({}, "You can't create fields before creating a table first", QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    MyTable* t = currentTable();
    if (!t) {
        question({}, "Please select a table before creating a new field.", QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    MyField* f = newField(*desktop_.open.db, *t, desktop_.settings);
    afterStructureChange(f);
    if (QTreeWidgetItem* node = nodeOf(f)) tree_->editItem(node);
}

void ProjectEditor::miDelete() {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty() || shownLevel_ < 2 || !shownTable_) return;
    if (!commitOpenPage()) return;
    MyTable* table = shownTable_;
    if (shownLevel_ == 2) {
        const std::vector<std::string> lookups = lookupsInto(*desktop_.open.db, *table);
        if (!lookups.empty()) {
            question({}, q(deleteTableRefusal(lookups)), QMessageBox::Ok, QMessageBox::Critical);
            return;
        }
        if (question({}, q("Are you sure you want to delete the table '" + table->name + "' and ALL its fields?"),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning) != QMessageBox::Yes)
            return;
        shownTable_ = nullptr;
        deleteTable(*desktop_.open.db, *table);
        desktop_.generation.tableListChanged = true;
        afterStructureChange(desktop_.open.db->id.value());
        return;
    }
    MyField* field = shownField_;
    if (!field) return;
    const std::string what = table->name + "." + field->name;
    const std::string text =
        field->pPrimaryKey
            ? "The field '" + what + "' is a primary key. Deleting it would reset any lookup field whose parent table is '" +
                  table->name + "'. Are you sure you still want to delete this field?"
            : "Are you sure you want to delete the field '" + what + "'?";
    if (question({}, q(text), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning) != QMessageBox::Yes) return;
    bool drop = false;
    if (desktop_.open.db->LastGenDate.size() > 1)
        drop = question({}, "Do you want to also remove the field from the database? (This would cause loss of data "
                            "stored in that field)",
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning) == QMessageBox::Yes;
    shownField_ = nullptr;
    shownLevel_ = 2;
    deleteField(*desktop_.open.db, *table, *field, drop);
    afterStructureChange(table);
}

void ProjectEditor::move(MoveKind kind) {
    if (!desktop_.open.db || labelEditing() || !commitOpenPage()) return;
    bool moved = false;
    std::uint64_t object = 0;
    try {
        if (shownLevel_ == 2 && shownTable_) moved = moveTable(*desktop_.open.db, *shownTable_, kind), object = shownTable_->id.value();
        else if (shownLevel_ == 3 && shownField_) moved = moveField(*shownTable_, *shownField_, kind), object = shownField_->id.value();
    } catch (const std::exception& e) {
        reportError(desktopMessages(), "frmMain.miFieldsMove", e);
    }
    if (moved) afterStructureChange(object);
}

void ProjectEditor::miMoveUp() { move(MoveKind::Up); }
void ProjectEditor::miMoveDown() { move(MoveKind::Down); }
void ProjectEditor::miMoveToTop() { move(MoveKind::ToTop); }
void ProjectEditor::miMoveToBottom() { move(MoveKind::ToBottom); }

void ProjectEditor::miCopy() {
    if (!desktop_.open.db || !commitOpenPage()) return;
    if (shownLevel_ == 3 && shownField_) setClipboardText(fieldClipboardText(*shownField_));
    else if (shownLevel_ == 2 && shownTable_) setClipboardText(tableClipboardText(*shownTable_));
}

void ProjectEditor::miPaste() {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty() || !commitOpenPage()) return;
    const std::string text = getClipboardText();
    try {
        if (std::unique_ptr<MyField> field = fieldFromClipboardText(text)) {
            MyTable* target = currentTable();
            if (!target) {
                question({}, "Before pasting a field, you must first select a table to paste it to.", QMessageBox::Ok,
                         QMessageBox::NoIcon);
                return;
            }
            std::vector<LookupMadePlain> madePlain;
            MyField* f = pasteField(*desktop_.open.db, *target, *field, desktop_.settings, &madePlain);
            afterStructureChange(f);
            if (!madePlain.empty())
                question({}, q(lookupsMadePlainText("the field " + field->name, madePlain)), QMessageBox::Ok,
                         QMessageBox::Information);
        } else if (std::unique_ptr<MyTable> table = tableFromClipboardText(text, desktopMessages())) {
            std::vector<LookupMadePlain> madePlain;
            MyTable* t = pasteTable(*desktop_.open.db, *table, desktop_.settings, &madePlain);
            desktop_.generation.tableListChanged = true;
            afterStructureChange(t);
            if (!madePlain.empty())
                question({}, q(lookupsMadePlainText("the table " + table->name, madePlain)), QMessageBox::Ok,
                         QMessageBox::Information);
        }
    } catch (const std::exception& e) {
        reportError(desktopMessages(), "frmMain.mTablesPaste_Click", e);
    }
}

void ProjectEditor::miImportCSV() {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty()) {
        showMessage(desktopMessages(), "In order to import a table from a CSV file, you must have an open project first. You could either "
                    "start a new project, or open a saved one.",
                    MessageIcon::Exclamation, "No open project!");
        return;
    }
    const QString path = chooseCSVFile();
    if (!path.isEmpty()) importCSVFile(path);
}

bool ProjectEditor::importCSVFile(const QString& path) {
    if (!desktop_.open.db || desktop_.open.db->DBName.empty() || !commitOpenPage()) return false;
    const std::optional<std::string> header = csvHeaderLine(s(path));
    if (!header) {
        showMessage(desktopMessages(), "Invalid CSV file format");
        return false;
    }
    MyTable* t = importCSVHeader(*desktop_.open.db, s(QFileInfo(path).completeBaseName()), *header, desktop_.settings);
    desktop_.generation.tableListChanged = true;
    afterStructureChange(t);
    if (QTreeWidgetItem* node = nodeOf(t)) node->setExpanded(true);
    QApplication::beep();
    showCsvChecklist(window(), t->name);
    emit csvImported(q(t->name));
    return true;
}

void ProjectEditor::miRename() {
    if (QTreeWidgetItem* node = tree_->currentItem()) tree_->editItem(node);
}

void ProjectEditor::reportRename(const RenameOutcome& outcome, const std::string& oldName) {
    if (!outcome.message.empty())
        showMessage(desktopMessages(), outcome.message, MessageIcon::Exclamation, outcome.title);
    const std::string mentions = sqlMentionsMessage(oldName, outcome.sqlMentions);
    if (!mentions.empty()) showMessage(desktopMessages(), mentions, MessageIcon::Exclamation);
}

bool ProjectEditor::renameSelected(const QString& typed) {
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node || !desktop_.open.db) return false;
    const std::string newName = s(typed);
    RenameOutcome outcome;
    std::string oldName;
    try {
        if (shownLevel_ == 1) {
            oldName = desktop_.open.db->DBName;
            if (newName != oldName) outcome = renameDatabase(*desktop_.open.db, newName);
        } else if (shownLevel_ == 2 && shownTable_) {
            oldName = shownTable_->name;
            if (newName != oldName) outcome = renameTable(*desktop_.open.db, *shownTable_, newName, desktop_.settings);
        } else if (shownLevel_ == 3 && shownField_) {
            oldName = shownField_->name;
            if (newName != oldName) outcome = renameField(*desktop_.open.db, *shownTable_, *shownField_, newName);
        }
    } catch (const std::exception& e) {
        reportError(desktopMessages(), "frmDB.TreeView1_AfterLabelEdit", e);
    }
    if (!outcome.accepted) {
        QSignalBlocker block(tree_);
        node->setText(0, q(oldName));
        if (newName != oldName) reportRename(outcome, oldName);
        return newName == oldName && !newName.empty();
    }
    {
        QSignalBlocker block(tree_);
        node->setText(0, typed);
    }
    desktop_.open.projectSaved = false;
    emit projectModified();
    if (shownLevel_ == 3 && shownField_) refreshFieldNode(node, *shownField_);
    nodeClick(node);
    reportRename(outcome, oldName);
    return true;
}

void ProjectEditor::miSearch() {
    if (search_->text().isEmpty()) {
        search_->setFocus();
        return;
    }
    searchTree(search_->text());
}

bool ProjectEditor::searchTree(const QString& text) {
    if (text.isEmpty() || !desktop_.open.db) return false;
    QRegularExpression pattern;
    try {
        pattern = searchPattern(text.toLower());
    } catch (const std::exception& e) {
        reportError(desktopMessages(), "frmDB.PicSearch_Click", e);
        return false;
    }
    std::vector<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) nodes.push_back(*it);
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t start = 0;
        if (pass == 0)
            for (std::size_t i = 0; i < nodes.size(); ++i)
                if (nodes[i] == tree_->currentItem()) start = i;
        for (std::size_t i = start + 1; i < nodes.size(); ++i) {
            if (pattern.match(nodes[i]->text(0).toLower()).hasMatch()) {
                if (!commitOpenPage()) return false;
                nodeClick(nodes[i]);
                search_->setFocus();
                return true;
            }
        }
    }
    return false;
}

void ProjectEditor::miPageUp() { pageStep(-1); }

void ProjectEditor::miPageDown() { pageStep(1); }

void ProjectEditor::pageStep(int direction) {
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node || !node->parent() || labelEditing()) return;
    QWidget* focus = QApplication::focusWidget();
    QTreeWidgetItem* target = nullptr;
    QTreeWidgetItem* parent = node->parent();
    const int i = parent->indexOfChild(node) + direction;
    if (i >= 0 && i < parent->childCount()) {
        target = parent->child(i);
    } else if (QTreeWidgetItem* root = parent->parent()) {
        // Past the first or last field: the last field of the table before, or the first of the next.
        const int t = root->indexOfChild(parent) + direction;
        QTreeWidgetItem* table = (t >= 0 && t < root->childCount()) ? root->child(t) : nullptr;
        if (table && table->childCount() > 0) target = table->child(direction < 0 ? table->childCount() - 1 : 0);
    }
    if (target && commitOpenPage()) nodeClick(target);
    if (focus && focus != tree_ && focus->isVisible() && isAncestorOf(focus)) focus->setFocus();
}

void ProjectEditor::miTableCopyAsMarkdown() {
    MyTable* t = currentTable();
    if (!t || t->name.empty() || t->Fields.Count() == 0) return;
    setClipboardText(tableToMarkdown(*t));
    showMessage(desktopMessages(), "Table schema copied to clipboard in markdown format");
}

void ProjectEditor::miProjectCopyAsMarkdown() {
    if (!desktop_.open.db || desktop_.open.db->Tables.Count() == 0) return;
    std::string md;
    for (MyTable& t : desktop_.open.db->Tables) md += tableToMarkdown(t);
    setClipboardText(md);
    showMessage(desktopMessages(), "Database schema copied to clipboard in markdown format");
}

void ProjectEditor::miOpenInBrowser() {
    if (!desktop_.open.db || !commitOpenPage()) return;
    // Only web addresses are handed on: anything else could start a program or open a file.
    const QString address = q(desktop_.open.db->appUrl).trimmed();
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty()) openUrl(url);
    else if (address.isEmpty())
        question({}, "Please enter your application's address first, for example https://example.com/app/",
                 QMessageBox::Ok, QMessageBox::Information);
    else
        question({}, "The address \"" + address + "\" can't be opened: it must begin with http:// or https:// and name a server.",
                 QMessageBox::Ok, QMessageBox::Information);
}

void ProjectEditor::miViewFiles() {
    if (!desktop_.open.db) return;
    std::error_code ec;
    if (!desktop_.open.db->OutputFolder.empty() && std::filesystem::is_directory(desktop_.open.db->OutputFolder, ec))
        openUrl(QUrl::fromLocalFile(q(desktop_.open.db->OutputFolder)));
}

void ProjectEditor::selectProjectNode() {
    QTreeWidgetItem* root = tree_->topLevelItem(0);
    if (!root) return;
    tree_->setCurrentItem(root);
    nodeClick(root);
}

void ProjectEditor::toggleHighlight() {
    QTreeWidgetItem* node = tree_->currentItem();
    if (!node) return;
    const QColor yellow(255, 255, 0);
    const bool marked = node->background(0).style() != Qt::NoBrush && node->background(0).color() == yellow;
    node->setBackground(0, marked ? QBrush() : QBrush(yellow));
}

bool ProjectEditor::queryClose(bool quitting) {
    unloadCanceled = false;
    if (desktop_.open.db && !desktop_.open.db->DBName.empty()) {
        if (!commitOpenPage()) {
            unloadCanceled = true;
            return false;
        }
        const CloseQuestions asked = closeQuestions(*desktop_.open.db, desktop_.open.projectSaved, desktop_.generation.unattendedGeneration, desktop_.generation.uploadAfterGenerate);
        if (asked.askGenerate) {
            const auto answer = question(
                "Table/field changes not applied to your application",
                "You've made changes to the database structure for one or more fields/tables. If you close the project "
                "before generating the application, those changes will NOT be applied automatically (but you can apply "
                "them manually from Admin area > Utilities menu > Rebuild fields).\r\n\r\nWould you like to generate your "
                "application to apply those changes now?",
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Critical);
            if (answer == QMessageBox::Yes) {
                unloadCanceled = true;
                emit generateRequested();
                return false;
            }
            if (answer != QMessageBox::No) {
                unloadCanceled = true;
                return false;
            }
        }
        if (asked.askSave) {
            // Quitting, or closing the project (to open another one, say).
            const auto answer = question({}, quitting ? "Do you want to save changes to the current project before exit?"
                                                      : "Do you want to save changes to the current project before closing it?",
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning);
            if (answer == QMessageBox::Yes) emit saveRequested();
            // A save that did not happen (cancelled or failed) keeps the project open.
            if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !desktop_.open.projectSaved)) {
                unloadCanceled = true;
                return false;
            }
        }
        desktop_.open.db->DBName.clear();
    }
    shownTable_ = nullptr;
    shownField_ = nullptr;
    shownLevel_ = 0;
    {
        QSignalBlocker block(tree_);
        tree_->clear();
    }
    countLabel_->clear();
    updateAppPreviewCommands();
    showOpenState();
    emit projectClosed();
    emit selectionChanged();
    return true;
}

}  // namespace dravona
