#include "desktop/frmPreferences.h"

#include <algorithm>
#include <cstdlib>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "desktop/Ask.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/frmMain.h"
#include "model/MyDB.h"
#include "model/MyField.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "project/XmlElements.h"
#include "project/UploadKey.h"

namespace dravona {

namespace {

const char* const dataTypeLabels[] = {"Tiny Integer", "Small Integer", "Medium Integer", "Integer", "Big Integer",
                                      "Float",        "Double",        "Decimal",        "Date",    "DateTime",
                                      "Time Stamp",   "Time",          "Year",           "Char",    "VarChar",
                                      "TinyBlob",     "TinyText",      "Text",           "BLOB",    "Medium BLOB",
                                      "Medium Text",  "Long BLOB",     "Long Text"};

template <typename W>
W* named(W* w, const char* name) {
    w->setObjectName(name);
    return w;
}

QCheckBox* check(QWidget* parent, const char* name, const char* caption, bool value) {
    auto* c = named(new QCheckBox(caption, parent), name);
    c->setChecked(value);
    return c;
}

QLabel* hint(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    return l;
}

}  // namespace

frmPreferences::frmPreferences(ProgramSettings& settings, int tab, QWidget* owner) : QDialog(owner), settings_(settings) {
    guardValueControlsFromTheWheel();
    setObjectName("frmPreferences");
    setWindowTitle("Dravona Preferences");
    prefs_ = loadPreferences(settings_, toolbarIconSize());
    auto* layout = new QVBoxLayout(this);
    tabs_ = named(new QTabWidget(this), "tbsOptions");
    layout->addWidget(tabs_);

    // General
    auto* general = new QWidget;
    auto* g = new QVBoxLayout(general);
    g->addWidget(check(general, "ChkCheckForUpdates", "Check for program updates on start up", prefs_.checkForUpdates));
    auto* autoSaveRow = new QHBoxLayout;
    autoSaveRow->addWidget(check(general, "chkAutoSave", "Auto-save interval (minutes)", prefs_.autoSave));
    auto* minutes = named(new QLineEdit(QString::fromStdString(prefs_.autoSaveMinutes), general), "txtAutoSaveMinutes");
    minutes->setAlignment(Qt::AlignCenter);
    minutes->setMaximumWidth(60);
    autoSaveRow->addWidget(minutes);
    autoSaveRow->addStretch();
    g->addLayout(autoSaveRow);
    g->addWidget(check(general, "chkShowStartup", "Show 'How do you want to begin' box on start up", prefs_.showStartup));
    auto* iconsRow = new QHBoxLayout;
    iconsRow->addWidget(new QLabel("Toolbar icons size", general));
    auto* small = named(new QRadioButton("Small icons", general), "OptionToolbarIcons0");
    auto* large = named(new QRadioButton("Large icons", general), "OptionToolbarIcons1");
    small->setProperty("Index", 0);
    large->setProperty("Index", 1);
    // Neither option is selected for a stored size other than 32 and 64.
    small->setAutoExclusive(false);
    large->setAutoExclusive(false);
    small->setChecked(prefs_.toolbarIconsSize == "32");
    large->setChecked(prefs_.toolbarIconsSize == "64");
    connect(small, &QRadioButton::toggled, this, [large](bool on) { if (on) large->setChecked(false); });
    connect(large, &QRadioButton::toggled, this, [small](bool on) { if (on) small->setChecked(false); });
    iconsRow->addWidget(small);
    iconsRow->addWidget(large);
    iconsRow->addStretch();
    g->addLayout(iconsRow);
    auto* localhost = named(new QGroupBox(" Localhost ", general), "frameLocalhost");
    auto* lf = new QGridLayout(localhost);
    lf->addWidget(new QLabel("Document root", localhost), 0, 0);
    auto* docRoot = named(new QLineEdit(QString::fromStdString(prefs_.docRoot), localhost), "txtDocRoot");
    lf->addWidget(docRoot, 0, 1);
    auto* browse = named(new QPushButton("Browse ...", localhost), "cmdBrowseDocRoot");
    lf->addWidget(browse, 0, 2);
    connect(browse, &QPushButton::clicked, this, [this, docRoot] {
        const std::string chosen = BrowseForFolder(docRoot->text().toStdString(), this);
        if (!chosen.empty()) docRoot->setText(QString::fromStdString(chosen));
    });
    lf->addWidget(hint(localhost, "If you have a local web server, enter the path to its document root folder. "
                                  "For example, /var/www/html"), 1, 1, 1, 2);
    lf->addWidget(new QLabel("Base URL", localhost), 2, 0);
    auto* baseUrl = named(new QLineEdit(QString::fromStdString(prefs_.baseUrl), localhost), "txtBaseURL");
    lf->addWidget(baseUrl, 2, 1, 1, 2);
    lf->addWidget(hint(localhost, "The URL corresponding to the above document root. For example, "
                                  "http://localhost/ or http://127.0.0.1:8080/ or https://localhost:8443/"), 3, 1, 1, 2);
    g->addWidget(localhost);
    g->addStretch();
    tabs_->addTab(general, "General");

    // Field defaults
    auto* fieldTab = new QWidget;
    auto* fl = new QFormLayout(fieldTab);
    auto* types = named(new QComboBox(fieldTab), "comboDefaultFieldDataType");
    for (const char* t : dataTypeLabels) types->addItem(t);
    types->setCurrentIndex(prefs_.defaultFieldDataType);
    fl->addRow("Default data type", types);
    auto* length = named(new QLineEdit(QString::fromStdString(prefs_.defaultFieldLength), fieldTab), "txtDefaultFieldLength");
    fl->addRow("Default length", length);
    tabs_->addTab(fieldTab, "Field defaults");

    // Table defaults
    auto* tableTab = new QWidget;
    auto* tl = new QVBoxLayout(tableTab);
    tl->addWidget(hint(tableTab, "The default settings that apply to new tables, and can be overridden individually."));
    tl->addWidget(check(tableTab, "chkSuggestTableIcon", "Suggest a table icon based on table name", prefs_.suggestTableIcon));
    tl->addWidget(check(tableTab, "chkAllowSavingDataToCSV", "Allow saving data to CSV files", prefs_.allowSavingDataToCSV));
    tl->addWidget(check(tableTab, "chkSeparateDV", "Display detail view in a separate page", prefs_.separateDV));
    tl->addWidget(check(tableTab, "chkHideSaveAsCopy", "Hide \"Save as copy\" when editing records", prefs_.hideSaveAsCopy));
    tl->addWidget(check(tableTab, "chkAllowHomepageAddNew", "Allow adding new records from homepage", prefs_.allowHomepageAddNew));
    tl->addWidget(check(tableTab, "chkHomepageShowCount", "Show record count in homepage", prefs_.homepageShowCount));
    tl->addStretch();
    tabs_->addTab(tableTab, "Table defaults");

    // Project defaults
    auto* projectTab = new QWidget;
    auto* pl = new QVBoxLayout(projectTab);
    pl->addWidget(new QLabel("Default character encoding", projectTab));
    auto* encodings = named(new QComboBox(projectTab), "comboDefaultEncoding");
    for (const CharEncodingRow& row : charEncodings()) encodings->addItem(row.displayName);
    encodings->setCurrentIndex(prefs_.defaultEncoding);
    pl->addWidget(encodings);
    pl->addWidget(check(projectTab, "chkDoxygen", "Generate Doxygen documentation for hook files", prefs_.doxygen));
    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(new QLabel("Maximum entries in \"Go to page\" dropdown", projectTab));
    // Five digits are typed; a longer number stored by hand is shown (and kept) whole.
    auto* maxPages = named(new QLineEdit(projectTab), "txtMaxPages");
    maxPages->setMaxLength(std::max<int>(5, static_cast<int>(QString::fromStdString(prefs_.maxPages).size())));
    maxPages->setText(QString::fromStdString(prefs_.maxPages));
    maxPages->setAlignment(Qt::AlignCenter);
    maxPages->setMaximumWidth(70);
    pagesRow->addWidget(maxPages);
    pagesRow->addWidget(hint(projectTab, "Must be 10 or higher"));
    pagesRow->addStretch();
    pl->addLayout(pagesRow);
    pl->addWidget(check(projectTab, "chkNoArrayTrim", "Don't trim user input", prefs_.noArrayTrim));
    pl->addStretch();
    tabs_->addTab(projectTab, "Project defaults");

    // App uploader
    auto* uploadTab = new QWidget;
    auto* ul = new QVBoxLayout(uploadTab);
    auto* desc = named(new QLabel("Use this feature to automatically upload your Dravona apps to your server (without "
                                  "having to worry about FTP settings, folder structure, changed files, ... etc). "
                                  "Check the online help for more details.", uploadTab), "lblFileUploaderDesc0");
    desc->setWordWrap(true);
    ul->addWidget(desc);
    ul->addWidget(named(new QLabel("Secret upload key", uploadTab), "lblSecretUploadKey"));
    auto* keyRow = new QHBoxLayout;
    key_ = named(new QLineEdit(uploadTab), "txtSecretUploadKey");
    key_->setReadOnly(true);
    key_->setFont(QFont("Monospace", 10, QFont::Bold));
    keyRow->addWidget(key_, 1);
    eye_ = named(new QPushButton(uploadTab), "cmdToggleSecretUploadKeyVisibility");
    connect(eye_, &QPushButton::clicked, this, [this] { updateKeyVisibility(0); });
    keyRow->addWidget(eye_);
    auto* newKey = named(new QPushButton("New key", uploadTab), "cmdNewSecretUploadKey");
    newKey->setToolTip("Replace the current secret upload key with a new one. This is useful if you believe the current "
                       "key is compromised.");
    connect(newKey, &QPushButton::clicked, this, [this] { cmdNewSecretUploadKey_Click(); });
    keyRow->addWidget(newKey);
    ul->addLayout(keyRow);
    auto* warning = named(new QLabel("WARNING: Never share this key with any one!", uploadTab), "lblFileUploaderDesc1");
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    warning->setStyleSheet("color: palette(highlight);");
    ul->addWidget(warning);
    auto* online = named(new QPushButton("Online help", uploadTab), "cmdHelpFileUploaderScreencast");
    connect(online, &QPushButton::clicked, this, [] { openWebPage(makerPage("dravona/help/app-uploader")); });
    ul->addWidget(online, 0, Qt::AlignLeft);
    ul->addStretch();
    tabs_->addTab(uploadTab, "App uploader");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = named(new QPushButton("OK", this), "cmdOK");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    auto* cancel = named(new QPushButton("Cancel", this), "cmdCancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    translateUI(this);
    // The key is read from the per-user settings file only; it is shown on request and is never
    // written to a log.
    key_->setText(QString::fromStdString(ensureSecretUploadKey(settings_)));
    tabs_->setCurrentIndex(tab > 0 && tab < tabs_->count() ? tab : 0);
    updateKeyVisibility(1);
    resize(std::max(660, sizeHint().width()), std::max(450, sizeHint().height()));
}

void frmPreferences::updateKeyVisibility(int state) {
    if (state == 0) state = key_->echoMode() == QLineEdit::Normal ? 1 : -1;
    const QString skin = QString::fromStdString(installationFolder() + "/skins/set1/");
    eye_->setIcon(QIcon(skin + (state == 1 ? "eye-32.png" : "eye-closed-32.png")));
    eye_->setToolTip(QString(state == 1 ? "View" : "Hide") + " secret upload key");
    key_->setEchoMode(state == 1 ? QLineEdit::Password : QLineEdit::Normal);
}

void frmPreferences::cmdNewSecretUploadKey_Click() {
    const QString text =
        "If you have previously uploaded apps to your server using your current upload key, "
        "changing that key will PREVENT Dravona from automatically uploading updates to those apps later. "
        "In that situation, for each app using the old key, you will need to do the following after changing the key: "
        "\r\n\r\n1. Regenerate the app, ensuring the updated 'file-uploader.php' file overwrites the existing old one. "
        "\r\n\r\n2. Manually upload the new 'file-uploader.php' script to your server, overwriting the old one. "
        "\r\n\r\nDo you still want to proceed with changing your upload key, knowing that it will require these "
        "additional steps for your existing apps?";
    if (ask(this, QMessageBox::Warning, "Attention please!", text, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No) != QMessageBox::Yes)
        return;
    const std::string key = newSecretUploadKey();
    std::string notStored;
    if (!storeSecretUploadKey(settings_, key, &notStored)) {
        tell(this, QMessageBox::Critical, "Secret upload key not changed",
             QString::fromStdString("The new key could not be stored: " + notStored + ".\n\nThe current key stays."));
        return;
    }
    rememberSecret(key);
    key_->setText(QString::fromStdString(key));
}

void frmPreferences::cmdOK_Click() {
    // New fields take the default length: it must be one a field can hold (a length beyond it made
    // project files that could not be opened again).
    auto* length = findChild<QLineEdit*>("txtDefaultFieldLength");
    if (!isFieldLength(xmlLenientNumber(length->text().toStdString()))) {
        tabs_->setCurrentWidget(length->parentWidget());
        tell(this, QMessageBox::Warning, "Default length",
             "The default length \"" + length->text() + "\" is not a length a field can have. Type a number from 0 to " +
                 QString::number(maxFieldLength) + ".");
        length->setFocus();
        length->selectAll();
        return;
    }
    // The check boxes and the preference each one sets.
    static const std::pair<const char*, bool Preferences::*> checkBoxes[] = {
        {"ChkCheckForUpdates", &Preferences::checkForUpdates},
        {"chkAutoSave", &Preferences::autoSave},
        {"chkShowStartup", &Preferences::showStartup},
        {"chkSuggestTableIcon", &Preferences::suggestTableIcon},
        {"chkAllowSavingDataToCSV", &Preferences::allowSavingDataToCSV},
        {"chkSeparateDV", &Preferences::separateDV},
        {"chkHideSaveAsCopy", &Preferences::hideSaveAsCopy},
        {"chkAllowHomepageAddNew", &Preferences::allowHomepageAddNew},
        {"chkHomepageShowCount", &Preferences::homepageShowCount},
        {"chkDoxygen", &Preferences::doxygen},
        {"chkNoArrayTrim", &Preferences::noArrayTrim},
    };
    for (const auto& [name, member] : checkBoxes) prefs_.*member = findChild<QCheckBox*>(name)->isChecked();
    auto text = [this](const char* name) { return findChild<QLineEdit*>(name)->text().toStdString(); };
    prefs_.autoSaveMinutes = text("txtAutoSaveMinutes");
    const bool small = findChild<QRadioButton*>("OptionToolbarIcons0")->isChecked();
    const bool large = findChild<QRadioButton*>("OptionToolbarIcons1")->isChecked();
    if (small || large) prefs_.toolbarIconsSize = small ? "32" : "64";
    prefs_.docRoot = text("txtDocRoot");
    prefs_.baseUrl = text("txtBaseURL");
    prefs_.defaultFieldDataType = findChild<QComboBox*>("comboDefaultFieldDataType")->currentIndex();
    prefs_.defaultFieldLength = text("txtDefaultFieldLength");
    prefs_.defaultEncoding = findChild<QComboBox*>("comboDefaultEncoding")->currentIndex();
    prefs_.maxPages = text("txtMaxPages");
    storePreferences(settings_, prefs_);
    findChild<QLineEdit*>("txtMaxPages")->setText(QString::fromStdString(prefs_.maxPages));
    findChild<QLineEdit*>("txtAutoSaveMinutes")->setText(QString::fromStdString(prefs_.autoSaveMinutes));
    if (auto* main = qobject_cast<frmMain*>(parentWidget())) {
        const double stored = std::atof(settings_.setting("toolbarIconsSize", retrieveValueOnly).c_str());
        if (static_cast<int>(stored) != main->toolbarIconEdge()) {
            main->populateToolbarImageLists();
            main->populateToolbarIcons();
        }
        main->applyAutoSaveSetting();
    }
    accept();
}

}  // namespace dravona
