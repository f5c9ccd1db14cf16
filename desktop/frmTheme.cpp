/*
 * Lets the user preview the installed themes and write one, with its 3D and compact options, into
 * the open project. The controls hold a pending choice that reaches the project only through
 * cmdSetAsAppTheme_Click. Changes to them run updateApplyButton, which compares them with the
 * project, and the enabled state of Apply then serves as the mark of unapplied changes that
 * reject() asks about. The caption of the toggle button likewise records which preview is on show,
 * and both the toggle and the browser preview read it back.
 */
#include "desktop/frmTheme.h"
#include "desktop/DesktopProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "desktop/Ask.h"
#include "desktop/DesktopHelpers.h"
#include "generators/client/ThemeList.h"
#include "model/MyDB.h"
#include "project/Paths.h"

namespace dravona {

// The folder is inserted twice, for the style sheets and for the screenshots. The screenshot names
// given here must match those that showThemePreview builds.
QString moreThemesText(const QString& folder) {
    const QString in = "    ";
    return "Dravona themes are based on Bootstrap 3.x. So, it's easy to find hundreds of free and commercial themes "
           "online. You can even make your own themes.\n\n"
           "To install the theme in Dravona, so that you can select it here, please follow these steps:\n\n" +
           in + "1. Rename the theme file from \"bootstrap.css\" to any other name you'd like to use here,\n" + in +
           "for example \"nature.css\" or a similar name (you must keep the \".css\" extension).\n\n" + in +
           "2. Copy the renamed theme file to:\n" + in + in + "\"" + folder +
           "/files/resources/initializr/css\".\n\n" + in +
           "3. (Optional step) If you'd like to see preview screenshots of the new theme in\n" + in +
           "this dialog, create a table view screenshot and name it {theme-name}-table-view.png\n" + in +
           "and save it to the folder \"" + folder + "/add-ons/themes\". Also make a screenshot of the detail view\n" +
           in + "and name it {theme-name}-detail-view.png and save to the same folder.\n\n" + in +
           "4. Finally, you can find the new theme available here in the themes drop-down in the\n" + in +
           "the \"Preview\" tab.";
}

frmTheme::frmTheme(ProgramSettings& settings, OpenedProject& project, QWidget* owner) : QDialog(owner), project_(project) {
    guardValueControlsFromTheWheel();
    setObjectName("frmTheme");
    setWindowTitle("Application theme");
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("SSTab");
    layout->addWidget(tabs_);

    auto* previewTab = new QWidget;
    auto* pl = new QVBoxLayout(previewTab);
    auto* top = new QHBoxLayout;
    auto* live = new QPushButton("Preview in web browser", previewTab);
    live->setObjectName("cmdPreview");
    connect(live, &QPushButton::clicked, this, [this] {
        if (themes_->currentIndex() >= 0) openWebPage(livePreviewUrl());
    });
    top->addWidget(live);
    toggle_ = new QPushButton("Toggle", previewTab);
    toggle_->setObjectName("cmdToggleDVTV");
    // The caption is the only record of the view shown, so the phrases here must match those set
    // in showThemePreview. The two "No ..." captions are tested first: "No table view preview
    // available" also contains "table view" and would otherwise ask for the same missing picture
    // again. The initial caption falls through to the detail view.
    connect(toggle_, &QPushButton::clicked, this, [this] {
        const QString c = toggle_->text();
        if (c.contains("No detail view ")) showThemePreview(false);
        else if (c.contains("No table view ")) showThemePreview(true);
        else if (c.contains("table view")) showThemePreview(false);
        else showThemePreview(true);
    });
    top->addWidget(toggle_);
    top->addStretch();
    pl->addLayout(top);
    preview_ = new QLabel(previewTab);
    preview_->setObjectName("imgThemePreview");
    auto* scroll = new QScrollArea(previewTab);
    scroll->setWidget(preview_);
    scroll->setWidgetResizable(false);
    scroll->setMinimumSize(480, 300);
    pl->addWidget(scroll, 1);
    auto* bottom = new QHBoxLayout;
    auto* choices = new QVBoxLayout;
    themes_ = new QComboBox(previewTab);
    themes_->setObjectName("comboThemes");
    themes_->setToolTip("Select a theme to preview.");
    choices->addWidget(themes_);
    compact_ = new QCheckBox("Compact", previewTab);
    compact_->setObjectName("chkCompact");
    compact_->setToolTip("Check this option to make fonts and spacing smaller");
    choices->addWidget(compact_);
    bottom->addLayout(choices);
    threeD_ = new QCheckBox("Use 3D effects (applicable only for Bootstrap theme)", previewTab);
    threeD_->setObjectName("chkAdd3DEffects");
    bottom->addWidget(threeD_, 0, Qt::AlignTop);
    bottom->addStretch();
    apply_ = new QPushButton("Apply", previewTab);
    apply_->setObjectName("cmdSetAsAppTheme");
    connect(apply_, &QPushButton::clicked, this, [this] { cmdSetAsAppTheme_Click(); });
    bottom->addWidget(apply_, 0, Qt::AlignTop);
    pl->addLayout(bottom);
    tabs_->addTab(previewTab, "&Preview");

    auto* moreTab = new QWidget;
    auto* ml = new QVBoxLayout(moreTab);
    auto* text = new QPlainTextEdit(moreThemesText(QString::fromStdString(installationFolder())), moreTab);
    text->setObjectName("lblMoreThemes");
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    ml->addWidget(text, 1);
    auto* links = new QHBoxLayout;
    links->addStretch();
    const struct { const char* name; const char* caption; const char* page; } linkButtons[] = {
        {"cmdMoreThemesLink1", "More themes online", "dravona/themes"},
        {"cmdMoreThemesLink0", "Bootstrap website", "dravona/bootstrap-themes"},
    };
    for (const auto& l : linkButtons) {
        auto* b = new QPushButton(l.caption, moreTab);
        b->setObjectName(l.name);
        setHandCursor(settings, b);
        const std::string page = l.page;
        connect(b, &QPushButton::clicked, this, [page] { openWebPage(makerPage(page)); });
        links->addWidget(b);
    }
    ml->addLayout(links);
    tabs_->addTab(moreTab, "&More themes");

    translateUI(this);
    // Connected after the widgets exist but before the list is filled, hence the blocked signals
    // during filling. A new theme starts with its table view.
    connect(themes_, &QComboBox::currentIndexChanged, this, [this](int) {
        showThemePreview(false);
        threeD_->setEnabled(themes_->currentText().contains("Bootstrap"));
        updateApplyButton();
    });
    connect(threeD_, &QCheckBox::toggled, this, [this] { updateApplyButton(); });
    connect(compact_, &QCheckBox::toggled, this, [this] { updateApplyButton(); });

    // A combo box selects its first item by itself when it is filled, which would run the handler
    // for a theme nobody chose.
    themes_->blockSignals(true);
    int selected = -1;
    const std::vector<std::string>& themeFiles = themeList_.themeFiles;
    // Names and files are parallel lists, and the loop stops at the shorter one. The position in
    // the combo box is thus also the position in themeFiles, which selectedFile() relies on;
    // sorting the box would break that.
    for (std::size_t i = 0; i < themeFiles.size() && i < themeList_.themeNames.size(); ++i) {
        themes_->addItem(QString::fromStdString(themeList_.themeNames[i]));
        if (project_.db && themeFiles[i] == project_.db->themeFile) selected = static_cast<int>(i);
    }
    // Stays at -1, with nothing selected, when there is no project or its style sheet is not in
    // the list.
    themes_->setCurrentIndex(selected);
    themes_->blockSignals(false);
    // as wide as the longest name it lists, however narrow the window: a name is never cut
    themes_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    themes_->setMinimumWidth(themes_->sizeHint().width());
    // The handler was silenced during filling, so its work for the initial theme is done by hand.
    if (selected >= 0) {
        showThemePreview(false);
        threeD_->setEnabled(themes_->currentText().contains("Bootstrap"));
    }
    if (project_.db) {
        threeD_->setChecked(project_.db->theme3D);
        compact_->setChecked(project_.db->themeCompact);
    }
    // Ticking the boxes above can run updateApplyButton while only one of them matches the
    // project. Without a project it has not run at all, and the button would still be enabled as
    // created.
    apply_->setEnabled(false);
    tabs_->setCurrentIndex(0);
}

// Returns an empty string when no theme is selected, which callers that compare files must tell
// apart from a real choice by checking the index.
std::string frmTheme::selectedFile() const {
    const int i = themes_->currentIndex();
    const std::vector<std::string>& themeFiles = themeList_.themeFiles;
    return i >= 0 && static_cast<std::size_t>(i) < themeFiles.size() ? themeFiles[static_cast<std::size_t>(i)] : "";
}

// Goes through the combo box, so a changed index updates the preview, the 3D box and Apply just as
// a user's choice does.
void frmTheme::selectTheme(int index) { themes_->setCurrentIndex(index); }

// Derives the picture's file name from the displayed name: "My Theme" becomes
// "my_theme-table-view.png", or "my_theme-detail-view.png" for the detail view. When found, the
// caption offers the other view; when not, it says which one is missing.
void frmTheme::showThemePreview(bool detailView) {
    const QString name = themes_->currentText();
    QString base = name.toLower();
    base.replace(' ', '_');
    const QString file = QString::fromStdString(installationFolder() + "/add-ons/themes/") + base +
                         (detailView ? "-detail-view.png" : "-table-view.png");
    QPixmap picture;
    const bool found = QFileInfo(file).isFile() && picture.load(file);
    // With no file found the pixmap is null, which clears the picture of the previous theme.
    preview_->setPixmap(picture);
    // The scroll area does not resize its widget, so the label must take the picture's size itself
    // for the scroll bars to fit.
    preview_->adjustSize();
    if (found) toggle_->setText("Switch to " + name + (detailView ? " table view" : " detail view"));
    else toggle_->setText(detailView ? "No detail view preview available" : "No table view preview available");
}

// Compares with the project rather than remembering that something was touched, so setting the old
// values again turns Apply off. Having no theme selected does not count as a change.
void frmTheme::updateApplyButton() {
    if (!project_.db) {
        apply_->setEnabled(false);
        return;
    }
    const bool changed = threeD_->isChecked() != project_.db->theme3D || compact_->isChecked() != project_.db->themeCompact ||
                         (themes_->currentIndex() >= 0 && selectedFile() != project_.db->themeFile);
    apply_->setEnabled(changed);
}

void frmTheme::cmdSetAsAppTheme_Click() {
    if (!project_.db) return;
    MyDB& db = *project_.db;
    // Only what was changed in the window is written: a project keeps the 3D effects and compact
    // mode it holds (also for a theme that is no Bootstrap one) until they or the theme are changed
    // here. With no theme selected the project keeps its style sheet.
    const bool themeChanged = themes_->currentIndex() >= 0 && selectedFile() != db.themeFile;
    if (themeChanged) db.themeFile = selectedFile();
    if (themeChanged || threeD_->isChecked() != db.theme3D)
        db.theme3D = threeD_->isChecked() && threeD_->isEnabled() && db.themeFile.find("bootstrap") != std::string::npos;
    db.themeCompact = compact_->isChecked();
    // Marks the project as having unsaved changes; nothing is written to disk here.
    project_.projectSaved = false;
    apply_->setEnabled(false);  // applied: nothing left to ask about
    // QDialog turns the close of a visible window into a call of reject(), which would put its
    // question if Apply were still enabled.
    close();
}

// Escape and the window's close button both arrive here. Cancel returns without hiding the window,
// and QDialog then ignores the close event, so the window stays open. No closes and leaves the
// project as it was.
void frmTheme::reject() {
    if (apply_->isEnabled()) {
        const QMessageBox::StandardButton answer =
            ask(this, QMessageBox::Question, windowTitle(),
                "You changed the application theme without applying it. Apply the change before closing?",
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel) return;
        if (answer == QMessageBox::Yes) {
            cmdSetAsAppTheme_Click();
            // (from the close button the window is closing already: its close above did nothing)
            if (isVisible()) QDialog::reject();
            return;
        }
    }
    QDialog::reject();
}

// Drops the extension for the address: "nature.css" gives "theme=nature". An empty selection gives
// an empty theme, which the preview button avoids by checking the index first.
std::string frmTheme::livePreviewUrl() const {
    std::string theme = selectedFile();
    if (const auto p = theme.find(".css"); p != std::string::npos) theme.erase(p, 4);
    std::string url = makerPage("dravona/demo/categories_view.php?theme=" + theme);
    // While a detail picture is on show the caption offers the table view; the added record number
    // then opens the page with a record selected, to match.
    if (toggle_->text().contains("table view")) url += "&SelectedID=8";
    return url;
}

}  // namespace dravona
