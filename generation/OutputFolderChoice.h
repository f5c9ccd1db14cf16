#pragma once
// The logic of the output folder dialog: the folder it proposes, its quick choices and the checks
// of Continue. The window (desktop) shows it; an unattended run whose project names an existing
// output folder confirms it without a window.
#include <string>

namespace dravona {

class ErrorSink;

class MyDB;
class ProgramSettings;

class OutputFolderChoice {
public:
    // The proposed folder: the project's output folder when it exists, else a folder named after
    // the project (proposedFolderName) in the parent of the last used folder when that exists,
    // else in the documents folder: never a folder that holds other things.
    void load(ProgramSettings& settings, const MyDB& project);
    // An unattended run confirms by itself when the proposal is the project's output folder.
    bool confirmsItself(const MyDB& project) const;

    // Continue: "" when the folder was accepted (folder() set, LastOutputFolder and the project's
    // OutputFolder stored, the folder tree created, a failure there told on `errors`); otherwise the
    // refusal message.
    std::string accept(ProgramSettings& settings, MyDB& project, ErrorSink& errors);
    // Cancel: no folder accepted.
    void cancel();
    // The accepted folder; "" until accept() succeeds or after cancel().
    const std::string& folder() const { return accepted_; }

    // Quick buttons: whether each is enabled, and the folder a click puts into the text ("" none).
    bool upOneLevelEnabled() const;
    std::string upOneLevel() const;
    static bool sameAsProjectFileEnabled(const std::string& projectFileName);
    static std::string sameAsProjectFile(const std::string& projectFileName);
    static bool lastOutputFolderEnabled(ProgramSettings& settings);
    static std::string lastOutputFolder(ProgramSettings& settings);

    std::string text;  // the folder path as typed or chosen

private:
    std::string accepted_;
};

// The name of the folder proposed for a project's output: its DBName with every character other
// than letters, digits, '_', '-' and '.' turned into '_' ("dravona-app" when nothing is left).
std::string proposedFolderName(const std::string& dbName);

// The parent folder of `path` as an absolute path without a final '/' ("/" for the root).
std::string parentFolderPath(const std::string& path);

}  // namespace dravona
