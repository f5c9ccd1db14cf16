#include "upload/FilesList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>

#include "base/TextEscaping.h"
#include "generation/WrittenFiles.h"
#include "generators/upload/AppDirs.h"
#include "project/ErrorReport.h"
#include "project/EventPump.h"
#include "project/Http.h"
#include "project/MD5.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "project/UploadKey.h"
#include "project/UploadLog.h"
#include "project/Utilities.h"

namespace dravona {

namespace fs = std::filesystem;


namespace {

// Files that never go up, compared with the lower-cased path.
const std::vector<std::string> excludedPaths = {"setup.md5",  ".git",      ".history",    ".snapshots",
                                                ".vscode",    ".gitignore", ".htaccess",  "config.php",
                                                "thumbs.db",  "desktop.ini", "file-uploader.php"};
// File endings that never go up, compared with letter case.
const std::vector<std::string> excludedTypes = {".zip", ".sql", ".log", ".sublime-workspace", ".sublime-project",
                                                ".bak", ".tmp", ".code-workspace", ".bat"};
// The trees of the application below its own files, in the order they are scanned.
const std::vector<std::string> scannedTrees = {"admin", "hooks", "images", "resources", "templates", "language"};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Regular files (links followed) of a folder, or of its whole tree, sorted by path.
std::vector<fs::path> filesOf(const fs::path& folder, bool recursive) {
    std::vector<fs::path> found;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return found;
    auto take = [&](const fs::directory_entry& entry) {
        std::error_code e;
        if (entry.is_regular_file(e)) found.push_back(entry.path());
    };
    if (recursive) {
        for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            take(*it);
    } else {
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            take(*it);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Text without control characters, cut at 170 characters.
std::string shortened(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }),
               text.end());
    text = trimWhitespace(text);
    if (text.size() > 170) text = text.substr(0, 170) + " ...";
    return text;
}

}  // namespace

// The first line of a server's answer as the script writes it (plain text). An HTML page says
// nothing in its first line ("<html>"): it is named by its title, or as a page without one.
std::string answerLine(const std::string& body) {
    const std::string start = asciiLower(trimWhitespace(body.substr(0, 512)));
    if (start.rfind("<!doctype html", 0) == 0 || start.rfind("<html", 0) == 0 || start.rfind("<head", 0) == 0 ||
        start.rfind("<body", 0) == 0) {
        const std::string lower = asciiLower(body);
        const size_t open = lower.find("<title");
        const size_t from = open == std::string::npos ? open : lower.find('>', open);
        const size_t to = from == std::string::npos ? from : lower.find("</title", from);
        const std::string title = to == std::string::npos ? "" : shortened(body.substr(from + 1, to - from - 1));
        return title.empty() ? "an HTML page" : "an HTML page titled \"" + title + "\"";
    }
    return shortened(body.substr(0, body.find_first_of("\r\n")));
}

std::string uploadLogTime() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char when[64];
    std::strftime(when, sizeof when, "%x %X", &tm);
    return when;
}

bool settingReadsFalse(const std::string& value) {
    if (asciiLower(trimWhitespace(value)) == "false") return true;
    const std::string t = trimWhitespace(value);
    if (t.empty()) return false;
    char* end = nullptr;
    const double number = std::strtod(t.c_str(), &end);
    return end && *end == '\0' && number == 0;
}

std::string progressText(int settled, int count) {
    if (count <= 0) return "100";
    // Rounded to the nearest whole number, a half to the even neighbour.
    const double p = std::nearbyint(static_cast<double>(settled) / count * 100.0);
    if (p >= 100) return "100";
    const std::string digits = std::to_string(static_cast<int>(p));
    return std::string(3 - digits.size(), ' ') + digits;
}

FilesList::FilesList() : appDirs(appDirsFor(getAppLanguages())), uploadExcludes(uploadExclusions()) {}
FilesList::~FilesList() = default;

void FilesList::Clear() {
    cleared_ = true;
    if (walking_ == 0) items_.clear();
}

AppFile* FilesList::Add(const std::string& fileName, const std::string& fullPath, const std::string& localMd5) {
    if (cleared_) return nullptr;
    auto file = std::make_unique<AppFile>();
    std::string rel = toUnixPath(fullPath, "/", false);
    if (!appFolder.empty()) rel = replaceAll(rel, appFolder + "/", "");
    const size_t slash = rel.rfind('/');
    file->FolderName = slash == std::string::npos ? "" : rel.substr(0, slash + 1);
    file->FileName = fileName;
    file->UploadStatus = "Pending";
    file->LocalMd5Sum = localMd5;
    items_.push_back(std::move(file));
    return items_.back().get();
}

bool FilesList::GetLocalMd5Sums() {
    logUpload(logFolder, uploadLogTime() + ": Computing md5 hashes of local files in " + appFolder, true);
    std::error_code ec;
    if (appFolder.empty() || !fs::is_directory(appFolder, ec)) {
        logUpload(logFolder, uploadLogTime() + ": ERROR: couldn't read the application folder!", true);
        showMessage(errorSink ? *errorSink : standardErrorSink(), "Couldn't read the files of the application folder '" + appFolder +
                        "'. Please generate the application first, then upload it.",
                    MessageIcon::Exclamation);
        return false;
    }
    Walk walk(*this);
    appDirs = appDirsIn(appFolder, getAppLanguages());
    uploadExcludes = uploadExclusions();
    std::vector<fs::path> files = filesOf(appFolder, false);
    for (const std::string& tree : scannedTrees) {
        std::vector<fs::path> more = filesOf(fs::path(appFolder) / tree, true);
        files.insert(files.end(), more.begin(), more.end());
    }
    int hashed = 0;
    for (const fs::path& path : files) {
        if (cleared_) break;  // the window closed meanwhile: nothing more to add
        const std::string name = path.filename().string();
        // Files named like an exclusion never enter the list, in whatever folder they lie.
        if (inArray(uploadExcludes, name)) continue;
        std::string md5;
        try {
            md5 = asciiLower(MD5Class().DigestFileToHexStr(path.string(), eventPump));
        } catch (const std::exception&) {
            logUpload(logFolder, "Can't read file, left out: " + path.string(), true);
            continue;
        }
        Add(name, path.string(), md5);
        ++hashed;
        pumpEvents(eventPump);
    }
    logUpload(logFolder, uploadLogTime() + ": Finished computing hashes of " + std::to_string(hashed) + " files.", true);
    return true;
}

void FilesList::UpdateFromRemote(const std::string& remoteResponse) {
    std::vector<std::string> lines;
    if (!remoteResponse.empty()) {
        size_t from = 0;
        for (size_t nl; (nl = remoteResponse.find('\n', from)) != std::string::npos; from = nl + 1)
            lines.push_back(remoteResponse.substr(from, nl - from));
        lines.push_back(remoteResponse.substr(from));
    }
    logUpload(logFolder, "Lines in remote response: " + std::to_string(lines.size()) + "\r\n", true);

    // Paths compared without regard to letter case; the first value of a path counts.
    std::map<std::string, std::string> remote;
    for (const std::string& line : lines) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) continue;
        const std::string path = replaceAll(line.substr(0, colon), "\\", "/");
        std::string value = line.substr(colon + 2);
        const size_t second = value.find(": ");
        if (second != std::string::npos) value.erase(second);
        value = asciiLower(trimWhitespace(value));
        remote.emplace(asciiLower(path), value);
        logUpload(logFolder, "\t" + path + ": " + value, true);
        pumpEvents(eventPump);
    }

    logUpload(logFolder, "\r\nListing local files ...\r\n", true);
    serverHooks_.clear();
    if (const std::string note = hooksNote(); !note.empty()) {
        std::ifstream in(note, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            if (const size_t blank = line.find(' '); blank != std::string::npos)
                serverHooks_[line.substr(blank + 1)] = line.substr(0, blank);
    }
    generatedHooks_.clear();
    if (!generationRecords.empty()) {
        WrittenFiles record(generationRecords, appFolder);
        record.load();
        for (const auto& item : items_)
            if (ownersHook(*item))
                if (const std::string digest = record.writtenDigest(item->FilePath()); !digest.empty())
                    generatedHooks_[item->FilePath()] = asciiLower(digest);
    }
    Walk walk(*this);
    for (size_t i = 0; i < items_.size() && !cleared_; ++i) {
        auto& item = items_[i];
        AppFile& f = *item;
        auto it = remote.find(asciiLower(f.FilePath()));
        if (it != remote.end() && it->second != "dir") f.RemoteMd5Sum = it->second;
        // A hook that the server has as it is here: the owner's edits are in both places.
        if (ownersHook(f) && !f.RemoteMd5Sum.empty() && f.RemoteMd5Sum == f.LocalMd5Sum)
            serverHooks_[f.FilePath()] = f.RemoteMd5Sum;
        std::string folder, reason;
        const bool excludedFolder = isExcludedFolder(f, folder);
        const bool excluded = IsExcluded(f, reason);
        logUpload(logFolder, "FilePath: " + f.FilePath() + "\r\nFolderName: " + f.FolderName + "\r\nFileName: " + f.FileName +
                      "\r\nLocalMd5Sum: " + f.LocalMd5Sum + "\r\nRemoteMd5Sum: " + f.RemoteMd5Sum +
                      "\r\nIsExcludedFolder? " + (excludedFolder ? "Yes, " + folder : std::string("No")) +
                      "\r\nIsExcludedFilePath? " + (isExcludedFilePath(f) ? "Yes" : "No") +
                      "\r\nIsExcludedFileType? " + (isExcludedFileType(f) ? "Yes" : "No") +
                      "\r\nExcluded from uploads? " + (excluded ? "Yes, " + reason : std::string("No")) +
                      "\r\nQueued for uploading? " +
                      (f.RemoteMd5Sum != f.LocalMd5Sum && !excluded ? "Yes" : "No") + "\r\n",
                  true);
        pumpEvents(eventPump);
    }
    if (!cleared_) saveServerHooks();
}

bool FilesList::isExcludedFolder(const AppFile& file, std::string& folder) const {
    folder = trimChar(replaceAll(file.FolderName, "\\", "/"), "/");
    return !inArray(appDirs, folder);
}

bool FilesList::isExcludedFilePath(const AppFile& file) const {
    return inArray(excludedPaths, asciiLower(file.FilePath()));
}

bool FilesList::isExcludedFileType(const AppFile& file) const {
    return std::any_of(excludedTypes.begin(), excludedTypes.end(),
                       [&](const std::string& end) { return endsWith(file.FileName, end); });
}

bool FilesList::IsExcluded(const AppFile& file, std::string& reason) const {
    reason.clear();
    std::string folder;
    if (isExcludedFolder(file, folder)) reason = "excluded folder, " + folder;
    else if (isExcludedFilePath(file)) reason = "excluded file";
    else if (isExcludedFileType(file)) reason = "excluded file type";
    return !reason.empty();
}

bool FilesList::isFolder(const AppFile& file) const {
    std::error_code ec;
    return fs::is_directory(fs::path(appFolder) / file.FilePath(), ec);
}

int FilesList::Changed() const {
    if (cleared_) return 0;
    int changed = 0;
    std::string reason;
    for (const auto& item : items_)
        if (!IsExcluded(*item, reason) && !isFolder(*item) && item->RemoteMd5Sum != item->LocalMd5Sum) ++changed;
    return changed;
}

std::string FilesList::maintenanceNote() const {
    if (maintenanceNotes.empty() || uploaderUrl.empty()) return "";
    return maintenanceNotes + "/" + md5Hex(uploaderUrl);
}

bool FilesList::MaintenanceLeftOn() const {
    const std::string note = maintenanceNote();
    std::error_code ec;
    return !note.empty() && fs::is_regular_file(note, ec);
}

std::string FilesList::hooksNote() const {
    const std::string note = maintenanceNote();
    return note.empty() ? "" : note + ".hooks";
}

// The hooks are the owner's: generation writes a stub only where none is, and never touches it
// again. Its own README and index page it writes every time.
bool FilesList::ownersHook(const AppFile& file) const {
    if (file.FolderName.rfind("hooks/", 0) != 0) return false;
    return file.FolderName != "hooks/" || (file.FileName != "README.html" && file.FileName != "index.html");
}

bool FilesList::ChangedOnServer(const AppFile& file) const {
    if (!ownersHook(file) || file.RemoteMd5Sum.empty() || file.RemoteMd5Sum == file.LocalMd5Sum) return false;
    const auto known = serverHooks_.find(file.FilePath());
    if (known != serverHooks_.end()) return known->second != file.RemoteMd5Sum;
    // No upload noted it (the first upload from this computer, or its notes were cleared): the
    // server's copy is the owner's work unless it is the stub as the last generation wrote it.
    const auto generated = generatedHooks_.find(file.FilePath());
    return generated == generatedHooks_.end() || generated->second != file.RemoteMd5Sum;
}

// Written whole under another name and renamed, so that a killed upload leaves the old notes.
void FilesList::saveServerHooks() {
    const std::string note = hooksNote();
    if (note.empty() || !makePrivateFolder(maintenanceNotes)) return;
    const std::string temp = note + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        for (const auto& [path, md5] : serverHooks_) out << md5 << " " << path << "\n";
        if (!out) return;
    }
    std::error_code ec;
    fs::rename(temp, note, ec);
}

bool FilesList::MaintenanceMode(ProgramSettings& settings, bool on) {
    // The switch is left alone only when the settings hold it and it does not read as false.
    if (auto stored = settings.storedSetting("dontSetMaintenanceModeOnAppUpload"); stored && !settingReadsFalse(*stored))
        return false;
    // Noted before the request, so that an upload killed at any moment after it leaves the note,
    // and gone only once the server switched maintenance mode off.
    const std::string note = maintenanceNote();
    if (on && !note.empty() && makePrivateFolder(maintenanceNotes)) {
        std::ofstream out(note, std::ios::binary | std::ios::trunc);
        out << maskSecrets(uploaderUrl) << "\n";
    }
    HttpRequest request;
    request.url = uploaderUrl;
    request.method = "POST";
    request.fields = {{"UPLOAD_KEY", uploadKey, false, true}, {"maintenance", on ? "on" : "off"}};
    request.timeoutSeconds = 20;
    request.workFolder = appFolder;
    request.eventPump = eventPump;
    const HttpResult result = curlRequest(request);
    // The script switches and answers nothing: a success status with a text (a host's page for a
    // suspended account, a script that is not the uploader) switched nothing.
    const std::string answer = trimWhitespace(result.body);
    const bool switched = result.ok && (answer.empty() || answer == "OK");
    std::string text;
    if (switched && !on && !note.empty()) {
        std::error_code ec;
        fs::remove(note, ec);
    }
    if (switched) {
        if (uploadAborted) return true;
        text = std::string("Maintenance mode: ") + (on ? "On" : "Off");
        if (EntryAdded) EntryAdded(text, EntryKind::Maintenance);
    } else {
        text = std::string("Maintenance mode: Failed to turn ") + (on ? "on" : "off");
        if (!uploadAborted && EntryAdded) EntryAdded(text, EntryKind::MaintenanceFailed);
    }
    logUpload(logFolder, text, true);
    return switched;
}

bool FilesList::sendFile(AppFile& file) {
    HttpRequest request;
    request.url = uploaderUrl;
    request.method = "POST";
    const std::string folder = trimChar(file.FolderName, "/");
    if (!folder.empty()) request.fields.push_back({"folder", folder});
    request.fields.push_back({"UPLOAD_KEY", uploadKey, false, true});
    request.fields.push_back({"appFile", file.FilePath(), true});
    // The server checks what arrived against the checksum of what was read here.
    request.fields.push_back({"md5", file.LocalMd5Sum});
    request.timeoutSeconds = 20;
    request.workFolder = appFolder;
    request.eventPump = eventPump;
    const HttpResult result = curlRequest(request);
    // The script answers a stored file with "OK" and nothing else. A success status with any other
    // answer (a host's page for a suspended account, a script that is not the uploader) stored nothing.
    const bool stored = result.ok && trimWhitespace(result.body) == "OK";
    if (!stored && result.ok) {
        const std::string line = answerLine(result.body);
        file.ErrorMessage = "Not stored: the server answered HTTP " + std::to_string(result.status) +
                            (line.empty() ? std::string(" with nothing") : " with " + line) +
                            ", not with the \"OK\" of 'file-uploader.php'";
    } else if (result.tooLarge) {
        file.ErrorMessage = "Not stored: the server answered HTTP " + std::to_string(result.status) + ": " + result.error;
    } else if (!stored && result.status == 0) {
        // No answer arrived (a time-out, a refused or dropped connection): the client says why.
        file.ErrorMessage = "Not stored: " + (result.error.empty() ? std::string("the server sent no answer") : result.error);
    } else if (!stored && trimWhitespace(result.body).empty()) {
        file.ErrorMessage = "Not stored: the server answered HTTP " + std::to_string(result.status) + " with nothing";
    } else if (!stored) {
        // the script's own words ("Access denied! ...")
        file.ErrorMessage = result.body;
    }
    return stored;
}

void FilesList::Upload(ProgramSettings& settings, bool failedOnly) {
    if (failedOnly) {
        numSkipped += numUploaded;
        numUploaded = 0;
        numFailed = 0;
        for (auto& item : items_)
            if (item->UploadStatus == "Failed") item->UploadStatus = "Pending";
    }
    Walk walk(*this);
    const bool maintenanceOn = MaintenanceMode(settings, true);
    for (size_t i = 0; i < items_.size(); ++i) {
        if (uploadAborted || cleared_) break;
        AppFile& f = *items_[i];
        if (f.UploadStatus != "Pending") {
            pumpEvents(eventPump);
            continue;
        }
        f.UploadStatus = "Processing";
        std::string reason;
        if (IsExcluded(f, reason)) {
            f.UploadStatus = "Skipped";
            f.StatusInfo = reason;
            ++numSkipped;
        } else if (isFolder(f)) {
            f.UploadStatus = "OK";
            ++numUploaded;
        } else if (f.RemoteMd5Sum == f.LocalMd5Sum) {
            f.UploadStatus = "Skipped";
            f.StatusInfo = "unchanged";
            ++numSkipped;
        } else if (ChangedOnServer(f)) {
            // Sending it would lose the owner's work on the server without a word.
            f.StatusInfo = "changed on the server";
            f.ErrorMessage = "Kept the server's copy: it was changed there since the last upload. Copy it here to keep "
                             "it, or delete it on the server to send this one; then upload again.";
            f.UploadStatus = "Failed";
            ++numFailed;
        } else {
            f.StatusInfo = f.RemoteMd5Sum.empty() ? "new" : "updated";
            const bool sent = sendFile(f);
            if (sent && ownersHook(f)) serverHooks_[f.FilePath()] = f.LocalMd5Sum;
            if (uploadAborted) break;
            if (sent) {
                f.UploadStatus = "OK";
                ++numUploaded;
            } else {
                f.UploadStatus = "Failed";
                ++numFailed;
            }
        }
        if (!uploadAborted && FileProcessed) FileProcessed(f);
        pumpEvents(eventPump);
    }
    saveServerHooks();
    // The application leaves maintenance mode only with every file in place: a pass that failed
    // or was stopped leaves old and new files side by side, which the site must not serve.
    const bool allSent = !uploadAborted && !cleared_ && numFailed == 0 &&
                         std::none_of(items_.begin(), items_.end(), [](const auto& f) { return f->UploadStatus == "Pending"; });
    if (allSent) {
        MaintenanceMode(settings, false);
    } else if (maintenanceOn) {
        const std::string text =
            "Maintenance mode stays on: " +
            (uploadAborted || cleared_ ? std::string("the upload was stopped before every file was sent")
                                       : std::to_string(numFailed) + (numFailed == 1 ? " file was" : " files were") + " not sent") +
            ". It goes off when an upload has sent every changed file.";
        logUpload(logFolder, text, true);
        if (!uploadAborted && EntryAdded) EntryAdded(text, EntryKind::MaintenanceFailed);
        else showMessage(errorSink ? *errorSink : standardErrorSink(), text, MessageIcon::Exclamation);
    }
    if (!uploadAborted && UploadsDone) UploadsDone();
}

std::string FilesList::ProgressPercent() const { return progressText(numSkipped + numUploaded + numFailed, Count()); }

}  // namespace dravona
