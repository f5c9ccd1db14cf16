/*
 * Works out which folder a run writes to and checks that it can be used. load() fills in a
 * proposal, the text may then be changed, and accept() tests it and records it, or cancel() clears
 * the accepted folder. The remaining methods offer shortcuts to other folders and tell whether
 * each is available.
 */
#include "generation/OutputFolderChoice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "model/MyDB.h"
#include "project/OutputFolders.h"
#include "project/Paths.h"
#include "project/Settings.h"

namespace dravona {

namespace fs = std::filesystem;

std::string parentFolderPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path) / "..", ec).lexically_normal();
    // Normalising "/srv/app/.." leaves "/srv/", so trailing slashes are dropped; the size test
    // keeps the root as "/".
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::string proposedFolderName(const std::string& dbName) {
    std::string name;
    // The unsigned type matters, since isalnum is undefined for negative values. "My Shop/2"
    // becomes "My_Shop_2".
    for (unsigned char c : dbName) name += std::isalnum(c) || c == '_' || c == '-' || c == '.' ? static_cast<char>(c) : '_';
    // Also catches an empty name and "..", which would otherwise point at another folder.
    if (name.find_first_not_of("._") == std::string::npos) name = "dravona-app";
    return name;
}

void OutputFolderChoice::load(ProgramSettings& settings, const MyDB& project) {
    const std::string last = settings.RegisteryGetSetting("LastOutputFolder", "");
    if (!project.OutputFolder.empty() && folderExists(project.OutputFolder)) {
        text = project.OutputFolder;
        return;
    }
    // A folder that holds other things (the documents folder, which may be the home folder itself,
    // or the folder of the last output) is where the project's own folder goes, named after it:
    // Continue makes it.
    std::string base = GetDocsFolder();
    if (!last.empty() && folderExists(last + "/..")) base = parentFolderPath(last);
    // A root base is emptied first, so the result is "/name" and not "//name".
    text = base.empty() ? std::string() : (base == "/" ? "" : base) + "/" + proposedFolderName(project.DBName);
}

bool OutputFolderChoice::confirmsItself(const MyDB& project) const { return text == project.OutputFolder; }

// Returns the message to show, or an empty string on success. The setting, the project and
// accepted_ change only after every test has passed.
std::string OutputFolderChoice::accept(ProgramSettings& settings, MyDB& project, ErrorSink& errors) {
    const std::string install = installationFolder();
    if (!install.empty() && text.compare(0, install.size(), install) == 0) return "You can't save output to this folder";
    // Makes the last path level only; a failed mkdir shows in the next test.
    if (!folderExists(text) && !text.empty()) ::mkdir(text.c_str(), 0777);
    if (!folderExists(text)) return "Invalid folder";
    const std::string refused =
        "Dravona can't write to this folder. Please select a folder that you have write access to.";
    if (::access(text.c_str(), W_OK) != 0) return refused;
    // Writing a real file proves more than the permission bits do.
    const std::string probe = text + "/test-write.txt";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!out) return refused;
        out << "Testing if Dravona can write to the selected folder\r\n";
        // Closing flushes the buffer, so a full disk may show only now.
        out.close();
        if (!out) {
            ::unlink(probe.c_str());
            return refused;
        }
    }
    // The folder must allow deleting as well as creating.
    if (::unlink(probe.c_str()) != 0) return refused;
    accepted_ = text;
    settings.saveSetting("LastOutputFolder", accepted_);
    project.OutputFolder = accepted_;
    // The application's folders are made once the run goes on (a run cancelled at the overwrite
    // dialog leaves the folder as it was).
    (void)errors;
    return "";
}

void OutputFolderChoice::cancel() { accepted_.clear(); }

bool OutputFolderChoice::upOneLevelEnabled() const { return !text.empty() && folderExists(text + "/../"); }

std::string OutputFolderChoice::upOneLevel() const {
    // An empty result means there is no level to go up to.
    if (!folderExists(text + "/../") || !folderExists(text)) return "";
    return parentFolderPath(text);
}

bool OutputFolderChoice::sameAsProjectFileEnabled(const std::string& projectFileName) {
    return !parentFolderOf(projectFileName).empty();
}

std::string OutputFolderChoice::sameAsProjectFile(const std::string& projectFileName) {
    if (projectFileName.empty()) return "";
    return parentFolderOf(projectFileName);
}

bool OutputFolderChoice::lastOutputFolderEnabled(ProgramSettings& settings) {
    const std::string last = settings.setting("LastOutputFolder", retrieveValueOnly);
    return !last.empty() && folderExists(last);
}

std::string OutputFolderChoice::lastOutputFolder(ProgramSettings& settings) {
    const std::string last = settings.setting("LastOutputFolder", retrieveValueOnly);
    return !last.empty() && folderExists(last) ? last : "";
}

}  // namespace dravona
