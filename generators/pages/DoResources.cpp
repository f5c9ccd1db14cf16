/*
 * Copies one resource folder of the installation into the output folder and reports the outcome as
 * one log entry. DoResources gathers the icon names and calls copyResourceFolder, which either
 * walks the whole tree or, for the table icons, copies a chosen list. Both ways end in
 * copyFileOver, which replaces a single file. Failures travel back twice: as a false result that
 * lets the remaining files go on, and as a shared text that keeps only the first reason.
 */
#include "generators/pages/DoResources.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fstream>
#include <sstream>

#include "generation/GenerationLog.h"
#include "generation/RunContext.h"
#include "generators/pages/FrameCommon.h"
#include "model/MyDB.h"
#include "project/OutputFolders.h"
#include "project/AtomicFile.h"

namespace dravona {

namespace fs = std::filesystem;

const std::vector<std::string>& resourceFolderNames() {
    static const std::vector<std::string> names{"csv",       "datepicker", "images", "initializr",
                                                "jquery",    "select2",    "table_icons", "timepicker",
                                                "moment",    "bootstrap-datetimepicker", "lib", "hotkeys"};
    return names;
}

const std::vector<std::string>& fixedTableIconFiles() {
    static const std::vector<std::string> names{"administrator.png", "index.html", "license.txt"};
    return names;
}

// The name is checked before the path is joined, so a name with a folder part never reaches the
// file system.
bool isInstalledTableIcon(const std::string& iconsFolder, const std::string& icon) {
    return isBareFileName(icon) && fileExists(iconsFolder + "/" + icon);
}

namespace {

// The first thing that could not be copied, for the log: the path and the system's reason.
void noteFailure(std::string* failure, const fs::path& path, int error) {
    // Only an empty text is filled, so later failures leave the first one standing. An error of 0,
    // where the stream left no reason, is reported as EIO.
    if (failure && failure->empty())
        *failure = path.string() + ": " + std::generic_category().message(error ? error : EIO);
}

// Replaces the destination whole with a copy of `from` (temporary file, then rename); false when
// the file system refuses (the first such file is noted in `failure`).
bool copyFileOver(const fs::path& from, const fs::path& to, const FileCopy& copy, std::string* failure) {
    // A given copier does the whole job, and the reading and writing below serve only calls
    // without one, such as those that leave the parameter at its default.
    if (copy) {
        const AtomicWriteResult r = copy(to.string(), from.string());
        if (!r.ok()) noteFailure(failure, to, r.error);
        return r.ok();
    }
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        noteFailure(failure, from, errno);
        return false;
    }
    std::ostringstream data;
    data << in.rdbuf();
    if (in.bad()) {
        noteFailure(failure, from, EIO);
        return false;
    }
    std::error_code ec;
    const auto perms = fs::status(from, ec).permissions();
    // The source's permissions carry over, with read and write for the owner added so that a
    // read-only source does not leave a copy its owner cannot change: 0444 becomes 0644, and 0755
    // stays. When they cannot be read, 0644 is used.
    const mode_t mode = ec ? 0644 : (static_cast<mode_t>(perms & fs::perms::all) | 0600);
    const AtomicWriteResult r = writeFileAtomically(to.string(), data.str(), mode);
    if (!r.ok()) noteFailure(failure, to, r.error);
    return r.ok();
}

// Makes the folder `to`; false, with the reason noted, when it cannot be made.
bool makeFolder(const fs::path& to, std::string* failure) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) noteFailure(failure, to, ec.value());
    return !ec;
}

// Copies the tree below `from` onto `to`, going on past entries that cannot be copied.
bool copyTree(const fs::path& from, const fs::path& to, const FileCopy& copy, std::string* failure) {
    // The target folder is made before the source is listed, so an empty source folder still
    // appears in the output.
    bool ok = true;
    if (!makeFolder(to, failure)) return false;
    std::error_code ec;
    fs::directory_iterator it(from, ec), end;
    if (ec) {
        noteFailure(failure, from, ec.value());
        return false;
    }
    for (; it != end; it.increment(ec)) {
        if (ec) {
            noteFailure(failure, from, ec.value());
            return false;
        }
        const fs::path target = to / it->path().filename();
        std::error_code sec;
        // The copy stands left of && so that it runs even after an earlier failure; with ok first,
        // one bad file would stop all later ones.
        if (it->is_directory(sec)) ok = copyTree(it->path(), target, copy, failure) && ok;
        else if (it->is_regular_file(sec)) ok = copyFileOver(it->path(), target, copy, failure) && ok;
    }
    return ok;
}

}  // namespace

bool copyResourceFolder(const std::string& filesFolder, const std::string& outputFolder, const std::string& folder,
                        const std::vector<std::string>& tableIcons, const FileCopy& copy, std::string* failure) {
    // Both paths are built from this name, so it is checked before anything is joined or created.
    if (!isBareFileName(folder)) throw std::runtime_error("Not a resource folder name: \"" + folder + "\"");
    const fs::path source = fs::path(filesFolder) / "resources" / folder;
    const fs::path target = fs::path(outputFolder) / "resources" / folder;
    std::error_code ec;
    if (!fs::is_directory(source, ec))
        throw std::runtime_error("Path not found: the installation has no folder " + source.string() +
                                 " (DoResources(\"" + folder + "\"))");

    if (folder != "table_icons") return copyTree(source, target, copy, failure);

    bool ok = true;
    if (!makeFolder(target, failure)) return false;
    for (const std::string& icon : tableIcons) {
        // A table without an icon, or with one the installation lacks, does not count as a
        // failure. An icon shared by two tables is simply copied twice, with the same result.
        if (icon.empty() || !isInstalledTableIcon(source.string(), icon)) continue;  // passed over silently
        ok = copyFileOver(source / icon, target / icon, copy, failure) && ok;
    }
    // Unlike the tables' icons, these are not tested for existence first, so a missing one makes
    // the result false and is named in the log.
    for (const std::string& name : fixedTableIconFiles())
        ok = copyFileOver(source / name, target / name, copy, failure) && ok;
    return ok;
}

void DoResources(RunContext& ctx, const std::string& folder) {
    ctx.log.add("Copying " + folder + " files ...");
    std::vector<std::string> icons;
    // Other folders are copied whole and ignore the list, so it stays empty for them.
    if (folder == "table_icons")
        for (const MyTable& table : ctx.project.Tables) icons.push_back(table.tableIcon);
    std::string failure;
    // A missing installation folder throws from here, which leaves the entry opened above without
    // an outcome from this function.
    const bool ok = copyResourceFolder(ctx.installationPath("files"), ctx.folder, folder, icons, ctx.fileCopier(), &failure);
    if (ok) ctx.completeEntry(FileOutcome::Generated, " Done.", doneColour, false, false);
    else ctx.completeEntry(FileOutcome::Failed, " Failed (" + failure + ").", failedColour, false, false);
}

}  // namespace dravona
