/*
 * Builds the main window around the project editor and ties menus, editor signals and timers to
 * the file, project and help commands. The constructor makes the widgets and installs the hooks
 * through which project code reaches the window; startUp has to follow, since it fills the
 * toolbar, places and shows the window and then handles the start dialog and the command line. The
 * open project in desktop_.open is shared with the editor and several dialogs, and updateProject
 * derives the title and the enabled commands from it. A close event is turned into
 * miFileExit_Click until quitting_ is set.
 */
#include "desktop/frmMain.h"
#include "desktop/DesktopProject.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

#include "desktop/Ask.h"
#include "desktop/DesktopApp.h"
#include "desktop/DesktopHelpers.h"
#include "desktop/dialogs/DeveloperWindows.h"
#include "desktop/editor/ProjectEditor.h"
#include "desktop/frmStart.h"
#include "generation/RunState.h"
#include "desktop/frmUploadApp.h"
#include "model/MyDB.h"
#include "project/AppPreview.h"
#include "project/Clipboard.h"
#include "project/FieldTemplates.h"
#include "project/OpenProject.h"
#include "project/OutputFolders.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "project/UploadKey.h"
#include "project/WindowPlacement.h"

namespace dravona {

frmMain::frmMain(DesktopProject& desktop) : desktop_(desktop) {
    setObjectName("frmMain");
    guardValueControlsFromTheWheel();
    setWindowTitle("Dravona");
    setAcceptDrops(true);

    editor_ = new ProjectEditor(desktop_, this);
    setCentralWidget(editor_);
    // Lets eventFilter see a double-click on the editor, which opens a project when none is open.
    editor_->installEventFilter(this);
    connect(editor_, &ProjectEditor::projectModified, this, [this] {
        // The flag is cleared first because updateProject reads it, through updateCommandStates,
        // to enable Save.
        desktop_.open.projectSaved = false;
        updateProject();
    });
    // New field, Delete, Copy and the two moves depend on the selected node, so a mere change of
    // selection needs the full update too.
    connect(editor_, &ProjectEditor::selectionChanged, this, [this] { updateProject(); });
    // A generation asked for while closing leaves the project open with the log to read.
    connect(editor_, &ProjectEditor::generateRequested, this, [this] { miProjectGenerate_Click(); });
    connect(editor_, &ProjectEditor::saveRequested, this, [this] { miFileSaveXML_Click(); });
    connect(editor_, &ProjectEditor::previewRequested, this, [this] {
        // The editor can ask for a preview while no project is loaded; db is null then and the
        // request is dropped.
        if (desktop_.open.db) openAppPreview(desktop_.settings, desktop_.open.db->OutputFolder);
    });
    connect(editor_, &ProjectEditor::themesRequested, this, [this] { miProjectStyles_Click(); });
    connect(editor_, &ProjectEditor::uploadKeyRequested, this, [this] { showPreferences(4); });
    // The editor has copied its open page into the project, so an address just typed is used.
    connect(editor_, &ProjectEditor::uploadRequested, this, [this] { showUploadWindow(desktop_, this); });

    toolbar_ = addToolBar("Toolbar");
    toolbar_->setObjectName("Toolbar1");
    toolbar_->setMovable(false);
    toolbar_->setCursor(Qt::PointingHandCursor);

    buildMenus();
    buildStatusBar();

    // Only the interval is set here. The timer stays stopped, and updateCheckWaiting takes a
    // running timer to mean that an update check is still waiting for its answer.
    updatesTimer_.setInterval(100);
    connect(&updatesTimer_, &QTimer::timeout, this, [this] { updatesTimerTick(); });
    // The Save button follows the saved state of the project, the local preview the output folder.
    auto* saveTimer = new QTimer(this);
    saveTimer->setObjectName("timerEnablePaste");
    saveTimer->setInterval(500);
    connect(saveTimer, &QTimer::timeout, this, [this] { updateCommandStates(); });
    saveTimer->start();

    ProjectWindowHooks hooks;
    hooks.closeEditor = [this] { return closeProject(); };
    // Calls have to come in pairs: Qt keeps override cursors on a stack, so each true needs one
    // false, or the wait cursor stays. The window is disabled in between, and the message label is
    // made on the first busy call and reused afterwards.
    hooks.setBusy = [this](bool busy) {
        setEnabled(!busy);
        if (busy) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (!pleaseWait_) {
                pleaseWait_ = new QLabel("Reading project file, please wait ....", this,
                                         Qt::Dialog | Qt::FramelessWindowHint);
                pleaseWait_->setObjectName("frmPleaseWait");
                QFont f = pleaseWait_->font();
                f.setBold(true);
                pleaseWait_->setFont(f);
                pleaseWait_->setMargin(layoutMargin / 2);
            }
            if (isVisible()) {
                // The label needs its final size before it can be centred. For a window at (100,
                // 100) of 800 x 600 the centre is (499, 399); a label of 300 x 40 has its own
                // centre at (149, 19), so it moves to (350, 380).
                pleaseWait_->adjustSize();
                pleaseWait_->move(geometry().center() - pleaseWait_->rect().center());
                pleaseWait_->show();
            }
        } else {
            QApplication::restoreOverrideCursor();
            if (pleaseWait_) pleaseWait_->hide();
        }
    };
    hooks.showProject = [this] {
        // The editor shows the new project first, because updateProject then asks it for the
        // selected node and the possible moves.
        editor_->showProject();
        updateProject();
    };
    hooks.setFileName = [this](const std::string& name, const std::string&) { setFileName(name); };
    hooks.populateRecentFilesList = [this] { populateRecentFilesList(); };
    hooks.updateAppPreviewCommands = [this] { updateCommandStates(); };
    // From here on the shared project can call into this window. The lambdas hold a bare this, so
    // the destructor has to take them out again.
    desktop_.open.hooks = std::move(hooks);
    resize(800, 600);
}

frmMain::~frmMain() {
    // desktop_ is only a reference and is not destroyed with the window. Hooks left in it would
    // call into a destroyed object.
    desktop_.open.hooks = {};
    // A request still under way finishes on its own; its answer is no longer read.
    updatesTimer_.stop();
}

// The order matters: the skin check comes before anything is shown, the toolbar is filled before
// updateProject looks up its entries, and restorePlacement shows the window before the start
// dialog opens on top of it. Only a missing skin makes the start fail.
bool frmMain::startUp() {
    translateUI(desktop_.settings, this);
    // The toolbar's pictures are part of the installation: without them it is not complete.
    const std::string skinFolder = installationFolder() + "/skins/set1";
    // A folder that does not exist lists no entries, so it ends in the same error as an empty one.
    // One file of whatever name is enough to pass; the single pictures are not checked here.
    bool skinHasFile = false;
    for (const QFileInfo& f : QDir(QString::fromStdString(skinFolder)).entryInfoList(QDir::Files))
        if (f.isFile()) skinHasFile = true;
    if (!skinHasFile) {
        QApplication::beep();
        tell(this, QMessageBox::Critical, "Critical Error!",
             QString::fromStdString("The folder '" + skinFolder + "/' was not found!\n\nPlease reinstall Dravona"));
        return false;
    }
    populateToolbarImageLists();
    populateToolbarIcons();
    populateRecentFilesList();
    loadFieldTemplates(desktop_.settings, desktopMessages());
    initCharEncodings();
    updateProject();
    restorePlacement();
    applyAutoSaveSetting();
    std::string keyNotStored;
    ensureSecretUploadKey(desktop_.settings, nullptr, &keyNotStored);
    // An empty string means there is nothing to report. A key that could not be stored leads to a
    // warning only, and the start goes on.
    if (!keyNotStored.empty())
        tell(this, QMessageBox::Warning, "Secret upload key not stored",
             QString::fromStdString("Dravona made a new secret upload key but could not store it: " + keyNotStored +
                                    ".\n\nUntil a key is stored, generated applications accept no automatic upload. "
                                    "Make that folder writable, then start Dravona again or make a new key in "
                                    "Preferences > App uploader."));

    // Read before carryOutCommandLine, which erases both options. The start dialog is skipped when
    // either option is given or the stored setting is "1"; a setting that was never stored counts
    // as "0" and shows it.
    const bool projectGiven = desktop_.generation.commandLineArgs.has("generate") || desktop_.generation.commandLineArgs.has("open");
    if (desktop_.settings.RegisteryGetSetting("No Startup", "0") != "1" && !projectGiven) showStartDialog();
    checkForUpdates(false);
    carryOutCommandLine();
    return true;
}

void frmMain::carryOutCommandLine() {
    desktop_.generation.unattendedGeneration = false;
    desktop_.generation.uploadAfterGenerate = false;
    // Runs without windows (--generate, --open with --upload) never reach the desktop; here only an
    // --open (or a lone file) is left. It is used once: a later Open asks for its file.
    if (desktop_.generation.commandLineArgs.has("open")) miFileOpenXML_Click();
    desktop_.generation.commandLineArgs.erase("open");
    desktop_.generation.commandLineArgs.erase("generate");
}

void frmMain::showStartDialog() {
    frmStart dialog(desktop_.settings, this);
    dialog.exec();
    // The keys go to the main window again (its shortcuts too) without a click first.
    raise();
    activateWindow();
    // The choice is acted on only after exec has returned, so a file dialog or a question from
    // these commands does not open while the modal start dialog is still up.
    switch (dialog.chosen()) {
    case frmStart::NewProject: miFileNew_Click(); break;
    case frmStart::OpenProject: miFileOpenXML_Click(); break;
    case frmStart::LastProject: miRecentFile_Click(dialog.lastProjectIndex()); break;
    case frmStart::Nothing: break;
    }
}

// ---- menus and status bar ----------------------------------------------------------------------

QAction* frmMain::addCommand(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key) {
    QAction* a = menu->addAction(caption);
    // The object name is more than a label: updateProject and updateCommandStates find entries
    // such as miPreviewApp by it. As they skip a name they do not find, a renamed entry would keep
    // its old state without an error.
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}

// Calls an editor method by name. For "miCopy" it looks up the signature "miCopy()", so only
// methods without arguments that Qt's meta-object system knows, such as slots, can be reached. The
// names are plain strings that the compiler does not check; a wrong one shows up only as the
// status text below.
void frmMain::invokeEditor(const char* slot) {
    if (!editor_) return;
    const QByteArray signature = QByteArray(slot) + "()";
    if (editor_->metaObject()->indexOfMethod(signature.constData()) < 0) {
        statusText_->setText(QString("This command is not available yet."));
        return;
    }
    QMetaObject::invokeMethod(editor_, slot);
}

void frmMain::buildMenus() {
    QMenu* mFile = menuBar()->addMenu("&File");
    mFile->setObjectName("mFile");
    connect(addCommand(mFile, "miFileNew", "New", QKeySequence("Ctrl+N")), &QAction::triggered, this,
            [this] { miFileNew_Click(); });
    connect(addCommand(mFile, "miFileOpenXML", "Open", QKeySequence("Ctrl+O")), &QAction::triggered, this,
            [this] { miFileOpenXML_Click(); });
    QMenu* mImport = mFile->addMenu("Import");
    mImport->setObjectName("mImport");
    connect(addCommand(mImport, "miFileImport", "MySQL database"), &QAction::triggered, this,
            [] { openWebPage(makerPage("dravona/help/import-mysql-database")); });
    connect(addCommand(mImport, "miFileImportCSV", "Table from CSV file"), &QAction::triggered, this,
            [this] { invokeEditor("miImportCSV"); });
    connect(addCommand(mFile, "miFileSamples", "Download example projects"), &QAction::triggered, this,
            [] { openWebPage(makerPage("dravona/examples")); });
    mFile->addSeparator()->setObjectName("miFileSep0");
    connect(addCommand(mFile, "miFileSaveXML", "Save", QKeySequence("Ctrl+S")), &QAction::triggered, this,
            [this] { miFileSaveXML_Click(); });
    connect(addCommand(mFile, "miFileSaveXMLAs", "Save As"), &QAction::triggered, this,
            [this] { miFileSaveXMLAs_Click(); });
    mFile->addSeparator()->setObjectName("miFileSep1");
    // The sixteen entries are made once, empty and hidden, so that recent files have a fixed place
    // between the two separators. Each lambda keeps its own copy of n, which miRecentFile_Click
    // receives as the index.
    for (int n = 0; n < 16; ++n) {
        QAction* a = mFile->addAction(QString());
        a->setObjectName("miRecentFile");
        a->setProperty("Index", n);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, n] { miRecentFile_Click(n); });
        miRecentFile_.push_back(a);
    }
    mFile->addSeparator()->setObjectName("miFileSep2");
    connect(addCommand(mFile, "miFileExit", "Quit", QKeySequence("Ctrl+Q")), &QAction::triggered, this,
            [this] { miFileExit_Click(); });

    mTables_ = menuBar()->addMenu("&Tables");
    mTables_->setObjectName("mTables");
    connect(addCommand(mTables_, "miTablesNew", "New table", QKeySequence("Ctrl+T")), &QAction::triggered, this,
            [this] { invokeEditor("miTablesNew"); });
    connect(addCommand(mTables_, "miTablesNewFromCSV", "New table from CSV file"), &QAction::triggered, this,
            [this] { invokeEditor("miImportCSV"); });
    // Delete field further down calls the same editor method. Neither entry passes on which of the
    // two was meant, so the editor has to decide that itself.
    connect(addCommand(mTables_, "miTablesDelete", "Delete table"), &QAction::triggered, this,
            [this] { invokeEditor("miDelete"); });
    QAction* copy = addCommand(mTables_, "mTablesCopy", "Copy");
    copy->setVisible(false);
    connect(copy, &QAction::triggered, this, [this] { invokeEditor("miCopy"); });
    QAction* paste = addCommand(mTables_, "mTablesPaste", "Paste");
    paste->setVisible(false);
    connect(paste, &QAction::triggered, this, [this] { invokeEditor("miPaste"); });
    connect(addCommand(mTables_, "miTableCopyAsMarkdown", "Copy schema as markdown"), &QAction::triggered, this,
            [this] { invokeEditor("miTableCopyAsMarkdown"); });
    QMenu* fields = mTables_->addMenu("Fields");
    fields->setObjectName("mTablesFields");
    connect(addCommand(fields, "miFieldsNew", "New field", QKeySequence("Ctrl+F")), &QAction::triggered, this,
            [this] { invokeEditor("miFieldsNew"); });
    connect(addCommand(fields, "miFieldsDelete", "Delete field"), &QAction::triggered, this,
            [this] { invokeEditor("miDelete"); });
    QAction* sep = fields->addSeparator();
    sep->setObjectName("miFieldsSep1");
    sep->setVisible(false);
    // The moves are reached from the toolbar and their keys; their menu entries stay hidden. A hidden
    // entry takes no keys, so the window takes Ctrl+U and Ctrl+D for them.
    const struct { const char* name; const char* caption; const char* key; const char* slot; } moves[] = {
        {"miFieldsMoveUp", "Move up", "Ctrl+U", "miMoveUp"},
        {"miFieldsMoveDown", "Move down", "Ctrl+D", "miMoveDown"},
        {"miFieldsMoveToTop", "Move to top", "", "miMoveToTop"},
        {"miFieldsMoveToBottom", "Move to bottom", "", "miMoveToBottom"},
    };
    for (const auto& m : moves) {
        QAction* a = addCommand(fields, m.name, m.caption, QKeySequence(m.key));
        a->setVisible(false);
        // Copied out of the row because m refers to a local array that is gone when buildMenus
        // returns. The string literal it points to lives as long as the program, so the lambdas
        // can keep the pointer.
        const char* slot = m.slot;
        connect(a, &QAction::triggered, this, [this, slot] { invokeEditor(slot); });
        // Move to top and Move to bottom have an empty key and get no window shortcut; addCommand
        // likewise sets none for an empty sequence.
        if (*m.key) {
            auto* key = new QShortcut(QKeySequence(m.key), this);
            key->setObjectName(QString(m.name) + "Key");
            connect(key, &QShortcut::activated, this, [this, slot] { invokeEditor(slot); });
        }
    }

    mProject_ = menuBar()->addMenu("&Project");
    mProject_->setObjectName("mProject");
    connect(addCommand(mProject_, "miProjectGenerate", "Generate app", QKeySequence("F5")), &QAction::triggered, this,
            [this] { miProjectGenerate_Click(); });
    connect(addCommand(mProject_, "miProjectShowLog", "Show generation log"), &QAction::triggered, this,
            [this] { showGenerationLog(); });
    connect(addCommand(mProject_, "miPreviewApp", "Run app locally", QKeySequence("Shift+F5")), &QAction::triggered,
            this, [this] {
                if (desktop_.open.db) openAppPreview(desktop_.settings, desktop_.open.db->OutputFolder);
            });
    connect(addCommand(mProject_, "miProjectProperties", "Properties", QKeySequence("F3")), &QAction::triggered, this,
            [this] { miProjectProperties_Click(); });
    connect(addCommand(mProject_, "miProjectStyles", "Themes", QKeySequence("Shift+F3")), &QAction::triggered, this,
            [this] { miProjectStyles_Click(); });
    connect(addCommand(mProject_, "miProjectCopyAsMarkdown", "Copy schema as markdown"), &QAction::triggered, this,
            [this] { invokeEditor("miProjectCopyAsMarkdown"); });

    QMenu* mAddons = menuBar()->addMenu("&Add-ons");
    mAddons->setObjectName("mAddons");
    connect(addCommand(mAddons, "miAddonsList", "Dravona add-ons"), &QAction::triggered, this,
            [] { openWebPage(makerPage("dravona/add-ons")); });

    QMenu* mHelp = menuBar()->addMenu("&Help");
    mHelp->setObjectName("mHelp");
    connect(addCommand(mHelp, "miHelpContents", "Online documentation", QKeySequence("Shift+F1")),
            &QAction::triggered, this, [this] { miHelpContents_Click(); });
    const struct { const char* name; const char* caption; const char* page; } links[] = {
        {"miGettingStarted", "Getting started videos", "dravona/help/getting-started/"},
        {"miWebLinksForum", "Community forums", "forum/"},
        {"miWebLinksSupport", "Support and feedback", "dravona/support-request"},
    };
    for (const auto& l : links) {
        // The lambda keeps its own std::string, so it does not depend on the local links table
        // when the entry is clicked later.
        const std::string page = l.page;
        connect(addCommand(mHelp, l.name, l.caption), &QAction::triggered, this, [page] { openWebPage(makerPage(page)); });
    }
    mHelp->addSeparator()->setObjectName("miHelpSep1");
    connect(addCommand(mHelp, "miWebLinksDravona", "Dravona homepage"), &QAction::triggered, this,
            [] { openWebPage(makerPage("dravona/")); });
    connect(addCommand(mHelp, "miHelpUpdate", "Check for updates"), &QAction::triggered, this,
            [this] { miHelpUpdate_Click(); });
    connect(addCommand(mHelp, "miHelpChangelog", "Dravona changelog"), &QAction::triggered, this,
            [] { openWebPage(makerPage("dravona/changelog")); });
    connect(addCommand(mHelp, "miHelpAbout", "About Dravona"), &QAction::triggered, this,
            [this] { miHelpAbout_Click(); });
    // Windows for the program's own developers.
    QMenu* mDeveloper = mHelp->addMenu("Developer");
    mDeveloper->setObjectName("mDeveloper");
    connect(addCommand(mDeveloper, "miUnitTesting", "Self-test ..."), &QAction::triggered, this, [this] {
        SelfTestWindow window(desktop_.settings, desktop_.open, this);
        window.exec();
        editor_->showProject();  // the first check opens the sample project
        updateProject();
    });
    connect(addCommand(mDeveloper, "miTestLab", "Test lab"), &QAction::triggered, this, [] {
        // Unlike the other developer windows this one is not modal, so it cannot live on the
        // stack. It has no parent either, and WA_DeleteOnClose is what frees it.
        auto* window = new TestLabWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    });
    connect(addCommand(mDeveloper, "miProjectInspector", "Project inspector ..."), &QAction::triggered, this, [this] {
        ProjectInspectorWindow window(fileName_, this);
        window.exec();
    });
    connect(addCommand(mDeveloper, "miMassFieldEditor", "Mass field editor ..."), &QAction::triggered, this, [this] {
        MassFieldEditorWindow window(desktop_.open, this);
        window.exec();
    });

    // This has to come after both menus are filled, since actions() lists what is there at that
    // moment. It returns the direct entries only: the Fields submenu counts as one action, and the
    // entries inside it are not in the list.
    for (QAction* a : mTables_->actions()) projectActions_.push_back(a);
    for (QAction* a : mProject_->actions()) projectActions_.push_back(a);
}

void frmMain::buildStatusBar() {
    statusBar()->setObjectName("StatusBar1");
    statusText_ = new QLabel(this);
    statusText_->setObjectName("statusText");
    // The stretch of 1 gives this label the free width, which pushes the permanent panels to the
    // right edge.
    statusBar()->addWidget(statusText_, 1);
    auto* autoSave = new QLabel(this);
    autoSave->setObjectName("statusAutoSave");
    autoSave->setToolTip("To configure Auto save, open Dravona Preferences.");
    statusBar()->addPermanentWidget(autoSave);
    // The clipboard panel: its picture, then the name of the table or field on the clipboard.
    clipboardPicture_ = new QLabel(this);
    clipboardPicture_->setObjectName("statusClipboardPicture");
    // Stays hidden until updateCommandStates finds a named table or field on the clipboard.
    clipboardPicture_->hide();
    statusBar()->addPermanentWidget(clipboardPicture_);
    auto* clipboard = new QLabel(this);
    clipboard->setObjectName("statusClipboard");
    statusBar()->addPermanentWidget(clipboard);
}

void frmMain::updateProject() {
    // A project object with an empty DBName counts as no project. The same test is used in
    // updateCommandStates and eventFilter, and the three have to agree.
    const bool open = desktop_.open.db && !desktop_.open.db->DBName.empty();
    mTables_->setEnabled(open);
    mProject_->setEnabled(open);
    // The list also holds Show generation log, which follows a rule of its own. Its state is
    // therefore set after this loop, which would otherwise overwrite it.
    for (QAction* a : projectActions_) a->setEnabled(open);
    // The last run's log, also of a project no longer open, while no run goes on.
    if (QAction* showLog = findChild<QAction*>("miProjectShowLog"))
        showLog->setEnabled(!generating_ && ui_ && ui_->logWindow());
    // What the selected node allows: a table or a field for New field, Delete and Copy, a sibling
    // on that side for the moves.
    const int level = open ? editor_->selectedNodeLevel() : 0;
    // The keys are object names of toolbar entries, and a key without an entry is passed over.
    // With no project open, level is 0 and the editor is not asked about moves, so every entry
    // here is off.
    const std::pair<const char*, bool> states[] = {
        {"ProjectProperties", open},
        {"ProjectStyles", open},
        {"TableNew", open},
        {"ToggleHighlight", open},
        {"Generate", open},
        {"FieldNew", level >= 2},
        {"TableDelete", level >= 2},
        {"Copy", level >= 2},
        {"MoveUp", open && editor_->canMoveUp()},
        {"MoveDown", open && editor_->canMoveDown()},
    };
    for (const auto& [key, enabled] : states)
        if (QAction* a = toolbar_->findChild<QAction*>(key)) a->setEnabled(enabled);
    updateCommandStates();
    QString title = "Dravona";
    // A project that has no file yet is titled by its database name: with DBName "orders" and an
    // empty fileName_ the title reads "Dravona - orders".
    if (open) title += " - " + QString::fromStdString(fileName_.empty() ? desktop_.open.db->DBName : fileName_);
    setWindowTitle(title);
}

// Runs from a timer twice a second as well as after changes, so it has to stay cheap and must not
// ask the user anything. Toolbar entries are looked up anew on each call instead of being kept as
// pointers.
void frmMain::updateCommandStates() {
    const bool open = desktop_.open.db && !desktop_.open.db->DBName.empty();
    QAction* paste = toolbar_->findChild<QAction*>("Paste");
    if (QAction* save = toolbar_->findChild<QAction*>("SaveProject")) {
        save->setEnabled(open && !desktop_.open.projectSaved);
        // "Nothing to save!" appears only for an open project without changes. With no project the
        // button is just as disabled but keeps its normal tip.
        save->setToolTip(open && desktop_.open.projectSaved ? "Nothing to save!" : "Save Project");
    }
    // The test of open comes first because it also proves that db is not null; the same holds for
    // the table count below.
    if (QAction* preview = findChild<QAction*>("miPreviewApp")) preview->setEnabled(open && isOutputUnderDocRoot(desktop_.settings, desktop_.open.db->OutputFolder));
    if (QAction* markdown = findChild<QAction*>("miProjectCopyAsMarkdown")) markdown->setVisible(open && desktop_.open.db->Tables.Count() > 0);
    if (QAction* markdown = findChild<QAction*>("miTableCopyAsMarkdown")) {
        // Null when no project is open or the editor has no current table, and the entry is then
        // hidden. A table without a name or without fields hides it as well.
        const MyTable* table = open ? editor_->currentTable() : nullptr;
        markdown->setVisible(table && !table->name.empty() && table->Fields.Count() > 0);
    }
    editor_->updateAppPreviewCommands();
    if (!open) {
        if (paste) paste->setEnabled(false);
        // Without a project the clipboard is not read at all, so the panel keeps whatever it
        // showed last.
        return;
    }
    // The clipboard: what it holds is named in the status bar; Paste follows it and the selection.
    const std::string text = getClipboardText();
    // The text is tried as a field first and as a table only if that fails, so at most one of the
    // two is set. Text that is neither leaves name and tip empty, which clears the panel below.
    const std::unique_ptr<MyField> field = fieldFromClipboardText(text);
    const std::unique_ptr<MyTable> table = field ? nullptr : tableFromClipboardText(text, desktopMessages());
    auto* panel = statusBar()->findChild<QLabel*>("statusClipboard");
    QString name, tip;
    if (field && !field->name.empty()) {
        name = QString::fromStdString(field->name);
        tip = "Field \"" + name + "\" copied to clipboard.";
    } else if (table && !table->name.empty()) {
        name = QString::fromStdString(table->name);
        tip = "Table \"" + name + "\" copied to clipboard.";
    }
    // The labels are touched only on a change, as this runs twice a second. The tip is compared
    // too because a field and a table can share a name: going from field "id" to table "id"
    // changes only the tip.
    if (panel && (panel->text() != name || panel->toolTip() != tip)) {
        panel->setText(name);
        panel->setToolTip(tip);
        const QIcon icon = icons_.count("21") ? icons_.at("21") : QIcon();
        clipboardPicture_->setPixmap(name.isEmpty() || icon.isNull() ? QPixmap() : icon.pixmap(16, 16));
        clipboardPicture_->setVisible(!name.isEmpty());
    }
    if (paste) paste->setEnabled(editor_->canPaste());
}

void frmMain::setFileName(const std::string& fileName) {
    // Stored first, since updateProject puts it in the title and the record of the file on disk
    // has to belong to the new name.
    fileName_ = fileName;
    rememberFileOnDisk();
    updateProject();
}

// ---- window placement, drops, close --------------------------------------------------------------

void frmMain::restorePlacement() {
    std::vector<ScreenRect> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [&screens](QScreen* s) {
        const QRect g = s->availableGeometry();
        screens.push_back({g.x(), g.y(), g.width(), g.height()});
    };
    // The primary screen goes to the front of the list, and the loop leaves it out so that it is
    // not listed twice. With no primary screen the others are still added.
    if (primary) add(primary);
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary) add(s);
    const WindowPlacement p = storedWindowPlacement(desktop_.settings, screens);
    if (p.maximized && primary) {
        // Where the window system does not maximize (no window manager), the window still takes
        // the screen instead of the stored normal size; the stored one is not overwritten.
        setGeometry(primary->availableGeometry());
    } else {
        move(p.left, p.top);
        resize(p.width, p.height);
    }
    // Set after the stored placement has been applied and before the window is shown. Earlier
    // moves and resizes, such as the constructor's 800 x 600, are thus not saved over the stored
    // values, while those from showing onwards are.
    placementReady_ = true;
    if (p.maximized) showMaximized();
    else show();
}

void frmMain::rememberPlacement() {
    // Move and resize events can also arrive before the window is placed or while it is hidden,
    // and their geometry is not one the user chose.
    if (!placementReady_ || !isVisible()) return;
    saveWindowPlacement(desktop_.settings, isMinimized(), isMaximized(), x(), y(), width(), height());
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    rememberPlacement();
}

void frmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    rememberPlacement();
}

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Maximizing, minimizing and restoring are saved from here as well, because a change of state
    // need not come with a move or a resize.
    if (event->type() == QEvent::WindowStateChange) rememberPlacement();
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
    // Accepts a drag of any URL, web links included; whether it is a local file is decided only in
    // dropEvent.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first of several dropped files counts. If that is not a local file, the drop is
    // ignored without a message, even when a later one is.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    if (refusedWhileGenerating()) return;
    event->acceptProposedAction();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmStart") w->close();
    openProjectFile(urls.first().toLocalFile().toStdString());
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // With no project open, a double-click on the editor works like File > Open. Returning true
    // keeps the event from the editor; with a project open it passes through unchanged.
    if (watched == editor_ && event->type() == QEvent::MouseButtonDblClick && !(desktop_.open.db && !desktop_.open.db->DBName.empty())) {
        miFileOpenXML_Click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (quitting_) {
        event->accept();
        return;
    }
    // The event is refused first, as the user may still cancel. If the exit goes ahead,
    // miFileExit_Click sets quitting_ and calls close() again, and that second event is accepted
    // above.
    event->ignore();
    miFileExit_Click();
}

bool frmMain::miFileExit_Click() {
    // A repeated call while the exit is already under way reports success without asking about the
    // project again.
    if (quitting_) return true;
    if (refusedWhileGenerating()) return false;
    // Nothing has been changed up to here, so a cancel leaves quitting_ false and the window
    // usable. The flag has to be set before close() below, or closeEvent would refuse that too.
    if (!closeProject(true)) return false;
    quitting_ = true;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
    // Released only after the other visible windows were told to close, since some of them work on
    // the open project.
    desktop_.open.db.reset();
    close();
    // Ends the event loop explicitly instead of relying on the last window being closed.
    QApplication::quit();
    return true;
}

}  // namespace dravona
