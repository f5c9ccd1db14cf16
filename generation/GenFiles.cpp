/*
 * Works out which files a project generates and what stands in the output folder under those
 * names. generatedFileNames() joins a fixed head, the files of each table and a fixed tail.
 * getGenFilesStatus() walks that order to rebuild a GenFileList, carrying over earlier overwrite
 * ticks or resetting them when the table list changed. GenFileList keeps its entries in order,
 * with an index by path beside them that has to change in step. ListedFiles answers separately
 * whether a bar-separated list holds a name.
 */
#include "generation/GenFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include "project/AtomicFile.h"

#include <cerrno>

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "model/MyDB.h"
#include "base/TextEscaping.h"

namespace dravona {

// A path already present is overwritten in its old position, so the order and the index stay valid
// and no path occurs twice.
GenFile& GenFileList::add(const GenFile& file) {
    auto it = index_.find(file.fname);
    if (it != index_.end()) return files_[it->second] = file;
    // Taken before push_back(), when the size is still the position the new entry will get.
    index_[file.fname] = files_.size();
    files_.push_back(file);
    return files_.back();
}

// The path has to match exactly, including case. The pointer leads into the list itself, so it
// must not be used after clear().
GenFile* GenFileList::find(const std::string& relPath) {
    auto it = index_.find(relPath);
    return it == index_.end() ? nullptr : &files_[it->second];
}

const GenFile* GenFileList::find(const std::string& relPath) const {
    auto it = index_.find(relPath);
    return it == index_.end() ? nullptr : &files_[it->second];
}

// Both go together: an index left behind would send find() to positions that no longer exist.
void GenFileList::clear() {
    files_.clear();
    index_.clear();
}

namespace {

// A stretch of neighbouring files with the same code flag. A change of the flag starts a new run,
// which keeps the overall order without a flag beside each name.
struct Run {
    bool code;
    std::vector<const char*> names;
};

// Built on the first call and kept, so the references handed out stay valid. Moving a name between
// runs can change its flag as well as its position.
const std::vector<Run>& fixedHead() {
    static const std::vector<Run> runs = {
        {false, {"header.php", "footer.php", "index.html", "defaultLang.php"}},
        {true,
         {"thumbnail.php", "link.php", "checkMemberID.php", "incCommon.php", "parent-children.php", "ajax_combo.php",
          "ajax_check_unique.php", "ajax_check_login.php", "ajax_admin_tools.php", "ajax-update-calculated-fields.php",
          "ajax-saved-filters.php"}},
        {false, {"index.php", "home.php"}},
        {true, {"login.php"}},
        {false, {"membership_signup.php", "membership_thankyou.php"}},
        {true,
         {"membership_passwordReset.php", "membership_profile.php", "cli-update-calculated-fields.php", "import-csv.php",
          "definitions.php", "file-uploader.php"}},
        {false, {"lang.js.php", "manifest.json.php", "pwa-offline.php", "service-worker.js", "2fa.php"}},
        {true,
         {"admin/pageAssignOwners.php", "admin/pageBackupRestore.php", "admin/pageChangeMemberStatus.php",
          "admin/pageDeleteGroup.php", "admin/pageDeleteMember.php", "admin/pageDeleteRecord.php",
          "admin/pageEditGroup.php", "admin/pageEditMember.php", "admin/pageEditMemberPermissions.php",
          "admin/pageEditOwnership.php", "admin/pageHome.php", "admin/pageMail.php", "admin/pagePrintRecord.php",
          "admin/pageSender.php", "admin/pageSettings.php", "admin/pageTransferOwnership.php",
          "admin/pageViewGroups.php", "admin/pageViewMembers.php", "admin/pageViewRecords.php",
          "admin/pageServerStatus.php", "admin/incCommon.php"}},
        {false, {"admin/incFooter.php"}},
        {true, {"admin/incFunctions.php"}},
        {false, {"admin/incHeader.php"}},
        {true,
         {"admin/index.php", "admin/pageRebuildThumbnails.php", "admin/pageRebuildFields.php", "admin/getUsers.php",
          "admin/ajax-maintenance-mode.php"}},
        {false, {"admin/app-documentation.php"}},
        {true,
         {"admin/pageSQL.php", "admin/pageSQL.js", "admin/ajax-sql.php", "admin/ajax-saved-sql.php",
          "admin/pageQueryLogs.php", "admin/pageUpdateCalculatedFields.php", "admin/pageInstallPlugin.php",
          "admin/pageFixRecordOwners.php", "admin/utilDownloadBackup.php", "admin/ajax-send-test-email.php",
          "admin/ajax-toggle-2fa.php", "datalist.php", "defaultFilters.php", "lib.php", "db.php", "setup.php",
          "settings-manager.php", "updateDB.php"}},
    };
    return runs;
}

const std::vector<const char*>& fixedTail() {
    static const std::vector<const char*> names = {
        "admin/toolTipData.js", "admin/toolTips.js", "common.js", "dynamic.css", "blank.gif", "table.gif",
        "images/blank.gif", "loading.gif", "nicEdit.js", "nicEditorIcons.gif", "photo.gif", "handshake.svg",
        "admin/images/approve_icon.gif", "admin/images/data_icon.gif", "admin/images/helpBg.gif",
        "admin/images/member_icon.gif", "admin/images/members_icon.gif", "admin/images/stop_icon.gif", "logo.png",
        "hooks/README.html", "shortcuts.js"};
    return names;
}

}  // namespace

// For a table "orders" the names run from "orders_view.php" to "templates/orders-ajax-cache.php".
// The flag is true for the first three and the last. tablesNoLongerServed() relies on the
// "_view.php" ending.
std::vector<GenFileName> tableFileNames(const std::string& n) {
    return {{n + "_view.php", true},
            {n + "_dml.php", true},
            {n + "_autofill.php", true},
            {"templates/" + n + "_templateTV.html", false},
            {"templates/" + n + "_templateTVS.html", false},
            {"templates/" + n + "_templateDV.html", false},
            {"templates/" + n + "_templateDVP.html", false},
            {"templates/children-" + n + ".php", false},
            {"templates/children-" + n + "-printable.php", false},
            {"templates/" + n + "-ajax-cache.php", true}};
}

// Tables come in project order between head and tail, so one table more moves the whole tail back
// by ten places.
std::vector<GenFileName> generatedFileNames(const MyDB& project) {
    std::vector<GenFileName> out;
    for (const Run& run : fixedHead())
        for (const char* n : run.names) out.push_back({n, run.code});
    for (const MyTable& t : project.Tables)
        for (const GenFileName& f : tableFileNames(t.name)) out.push_back(f);
    for (const char* n : fixedTail()) out.push_back({n, false});
    return out;
}

// Compares the full relative path: "incCommon.php" is in the list, "admin/incCommon.php" is not.
bool isTableListFile(const std::string& fname) {
    static const char* const names[] = {"index.html",           "incCommon.php",         "admin/pageEditGroup.php",
                                        "admin/pageViewRecords.php", "admin/pageServerStatus.php",
                                        "admin/incFunctions.php", "lib.php", "setup.php", "settings-manager.php",
                                        "updateDB.php"};
    for (const char* n : names)
        if (fname == n) return true;
    return false;
}

void getGenFilesStatus(GenFileList& genFiles, const MyDB& project, const std::string& folder, bool tableListChanged) {
    // The previous ticks are carried over by path: a file keeps its choice even when the list moved
    // (a table added, removed or renamed shifts every position behind it).
    GenFileList previous;
    // Copied before the list is cleared. With a changed table list it stays empty, so earlier
    // ticks are dropped and the rules further down decide alone.
    if (!tableListChanged) previous = genFiles;
    genFiles.clear();
    // The names in each folder of the output, read once: a name that its folder does not list is
    // no file, without a look of its own; a folder that is not there holds nothing (one that cannot
    // be listed otherwise is looked at name by name).
    std::unordered_map<std::string, std::optional<std::unordered_set<std::string>>> listings;
    // Example: "admin/images/stop_icon.gif" is looked up as "stop_icon.gif" in the listing of
    // "admin/images". A listing has three states: names read, an empty set for a missing folder,
    // and no value for a folder that could not be opened for another reason.
    auto mayExist = [&](const std::string& rel) {
        const size_t cut = rel.rfind('/');
        const std::string sub = cut == std::string::npos ? "" : rel.substr(0, cut);
        // fresh is true the first time a folder comes up, so a failed attempt to open it is
        // remembered as well.
        auto [it, fresh] = listings.try_emplace(sub);
        if (fresh) {
            if (DIR* d = ::opendir((sub.empty() ? folder : folder + "/" + sub).c_str())) {
                std::unordered_set<std::string> names;
                while (const dirent* e = ::readdir(d)) names.insert(e->d_name);
                ::closedir(d);
                it->second = std::move(names);
            } else if (errno == ENOENT) {
                // Creates an empty set, which is not the same as leaving the optional without a
                // value: the empty set rules out any name, the missing value rules out none.
                it->second.emplace();
            }
        }
        // A true answer is merely a maybe; the stat() call of the caller settles it.
        return !it->second || it->second->count(cut == std::string::npos ? rel : rel.substr(cut + 1)) != 0;
    };
    for (const GenFileName& name : generatedFileNames(project)) {
        GenFile f;
        f.fname = name.fname;
        f.isCode = name.isCode;
        const GenFile* before = previous.find(name.fname);
        f.overWrite = before ? before->overWrite : false;
        if (tableListChanged && isTableListFile(name.fname)) f.overWrite = true;
        // Ticked whatever was chosen before, even with an unchanged table list.
        if (name.fname == "file-uploader.php") f.overWrite = true;
        f.lookedAt = true;
        struct stat st{};
        const std::string full = folder + "/" + name.fname;
        // mayExist() comes first to spare the stat() call for names known to be absent. A folder
        // bearing the file's name is no regular file and is treated as missing.
        if (mayExist(name.fname) && ::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            f.fileSize = static_cast<int64_t>(st.st_size);
            f.fileDate = st.st_mtime;
            f.fileModifiedNs = statModifiedNs(st);
        } else {
            // With no file in place there is nothing to preserve, so an earlier choice not to
            // overwrite is set aside.
            f.overWrite = true;
        }
        genFiles.add(f);
    }
}

// Lowered once here, so that repeated lookups convert just the name asked for.
ListedFiles::ListedFiles(const std::string& list) : lower_(asciiLower(list)) {}

// The bars on both sides prevent partial hits: in "|mylib.php|db.php|" the name "lib.php" is not
// found, while "DB.php" is. The first and last entries need their outer bars too.
bool ListedFiles::records(const std::string& fname) const {
    return lower_.find("|" + asciiLower(fname) + "|") != std::string::npos;
}

// Converts the whole list on each call; for many names against one list, keep a ListedFiles
// instead.
bool listRecords(const std::string& list, const std::string& fname) { return ListedFiles(list).records(fname); }

}  // namespace dravona
