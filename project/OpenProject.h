#pragma once
// File > New and File > Open: a fresh project, reading a project file into the program, the list
// of recent project files and the upgrade of settings that older versions stored.
#include <functional>
#include <string>

#include "model/MyDB.h"

namespace dravona {

class ErrorSink;
class ProgramSettings;

// What opening a project asks of the windows. The desktop installs these; each may stay empty
// (unattended runs have no windows).
struct ProjectWindowHooks {
    // Closes the editor of the open project; false when the user cancelled (the project stays).
    std::function<bool()> closeEditor;
    // The wait window and the disabled main window while a file is read.
    std::function<void(bool busy)> setBusy;
    // Rebuilds the editor tree from db, shows the editor and expands the first table.
    std::function<void()> showProject;
    // The main window's FileName and the editor's caption.
    std::function<void(const std::string& fileName, const std::string& caption)> setFileName;
    std::function<void()> populateRecentFilesList;
    std::function<void()> updateAppPreviewCommands;
};

// The project open in the program: whoever runs the program (the desktop, the command line) holds
// one and hands it to what works on it. It holds a new, empty project from the start.
class OpenedProject {
public:
    OpenedProject();
    // The open project; New and Open replace it by a fresh object.
    std::unique_ptr<MyDB> db;
    // Cleared by every committed change of the project; set when a project is opened or written.
    bool projectSaved = true;
    // What opening a project asks of the windows that show it.
    ProjectWindowHooks hooks;
    // The warning of the last open of a file that was refused as it stands (see ReadFailure);
    // empty after any other open.
    std::string refusal;
    // Where messages about reading the project go (nullptr: standard error).
    ErrorSink* errorSink = nullptr;
    ErrorSink& errors() const;

    bool isOpen() const { return db && !db->DBName.empty(); }
};

// Replaces the open project by a new project with the defaults of a new project.
void newProject(OpenedProject& open);
// Reads the file into a new project and, when the whole file was read, makes it the open project
// (after the editor of the previous one closed). A file that cannot be read leaves the previous
// project open and untouched: the reader's report is followed by "Invalid or corrupted file",
// unless the file was refused with a warning of its own (kept in `refusal`). True when a project
// read from the file is open afterwards. A project opened whose texts hold bytes that are not
// UTF-8 is told once on `errors` (see notUtf8Warning).
bool openProject(ProgramSettings& settings, OpenedProject& open, const std::string& fileName);
// Puts the path at the top of the recent-files list (settings recentFile0 .. recentFile15).
void addRecentFile(ProgramSettings& settings, OpenedProject& open, const std::string& path);
// Opens entry n (0 .. 15) of the list when its file exists; true when the entry is not empty.
bool openRecentFile(ProgramSettings& settings, OpenedProject& open, int n);
// Brings a project just read up to date: withdrawn themes and the image settings of fields
// without image upload. True when its theme was replaced (the project then counts as unsaved);
// the replacement is told on `errors`.
bool upgradeProject(MyDB& project, ErrorSink& errors);

}  // namespace dravona
