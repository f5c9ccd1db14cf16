#include "generators/pages/DoLanguage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>
#include <vector>

#include "project/AtomicFile.h"

namespace dravona {

namespace fs = std::filesystem;

namespace {

// The file that the output folder's set-up puts into `language` to stop directory listings; it is
// ours, so replacing it is nothing to report.
constexpr std::string_view kBrowsingGuard = "<!-- directory browsing disabled -->";

struct Copier {
    const LanguageLogLine& logLine;
    const FileWrite& write;
    bool failed = false;
    std::set<fs::path> copied{};  // files written, as shown

    void say(const std::string& line) const {
        if (logLine) logLine(line);
    }
    void fail(const std::string& what, const fs::path& shown, const std::error_code& ec) {
        failed = true;
        say("Could not " + what + " " + shown.generic_string() + ": " + ec.message());
    }
};

bool readWhole(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool sameContent(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::is_regular_file(a, ec) || !fs::is_regular_file(b, ec)) return false;
    const auto sa = fs::file_size(a, ec);
    if (ec) return false;
    const auto sb = fs::file_size(b, ec);
    if (ec || sa != sb) return false;
    std::string ca, cb;
    return readWhole(a, ca) && readWhole(b, cb) && ca == cb;
}

bool isBrowsingGuard(const fs::path& file) {
    std::string text;
    if (!readWhole(file, text)) return false;
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string_view(text).substr(first, last - first + 1) == kBrowsingGuard;
}

// Files (and links) below `root`, relative to it; linked folders are not entered.
void listFiles(const fs::path& root, const fs::path& rel, std::vector<fs::path>& out) {
    std::error_code ec;
    fs::directory_iterator it(root / rel, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path child = rel / it->path().filename();
        std::error_code sec;
        const auto st = it->symlink_status(sec);
        if (!sec && fs::is_directory(st)) listFiles(root, child, out);
        else out.push_back(child);
    }
}

// True when `inner` is `outer` or lies below it (both absolute and normalised).
bool within(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

void copyFolder(Copier& c, const fs::path& from, const fs::path& to, const fs::path& shown) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) {
        c.fail("create", shown, ec);
        return;
    }
    fs::directory_iterator it(from, ec), end;
    std::vector<fs::directory_entry> entries;
    for (; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    if (ec) {
        c.fail("read", from, ec);
        return;
    }
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        const fs::path name = entry.path().filename();
        std::error_code sec;
        const auto lst = entry.symlink_status(sec);
        if (!sec && fs::is_directory(lst)) {
            copyFolder(c, entry.path(), to / name, shown / name);
            continue;
        }
        const auto st = entry.status(sec);  // a link to a file is copied as that file
        if (sec || !fs::is_regular_file(st)) {
            c.say("Skipped " + (shown / name).generic_string() + ": not a regular file");
            continue;
        }
        // Each file is replaced whole: written under a temporary name, then renamed over the old.
        std::string bytes;
        if (!readWhole(entry.path(), bytes)) {
            c.fail("read", shown / name, std::error_code(EIO, std::generic_category()));
            continue;
        }
        const mode_t mode = static_cast<mode_t>(fs::status(entry.path(), sec).permissions() & fs::perms::all) | 0600;
        const std::string path = (to / name).string();
        const AtomicWriteResult r = c.write ? c.write(path, bytes, mode) : writeFileAtomically(path, bytes, mode);
        if (!r.ok()) c.fail("copy", shown / name, std::error_code(r.error, std::generic_category()));
        else c.copied.insert(shown / name);
    }
}

}  // namespace

LanguageCopyResult copyLanguageFolder(const fs::path& installationLanguageDir, const fs::path& outputFolder,
                                      const LanguageLogLine& logLine, const FileWrite& write) {
    LanguageCopyResult result;
    Copier c{logLine, write};
    const fs::path target = outputFolder / "language";
    const fs::path shown = "language";

    std::error_code ec;
    if (!fs::is_directory(installationLanguageDir, ec)) {
        result.error = "The installation has no language folder (" + installationLanguageDir.generic_string() +
                       "); the application's language folder was left as it is.";
        return result;
    }
    const fs::path source = fs::weakly_canonical(installationLanguageDir, ec);
    const fs::path dest = ec ? fs::path() : fs::weakly_canonical(target, ec);
    if (ec || within(source, dest) || within(dest, source)) {
        result.error = "The output's language folder (" + target.generic_string() +
                       ") and the installation's language folder (" + installationLanguageDir.generic_string() +
                       ") overlap; nothing was copied.";
        return result;
    }

    // The installation's files that the folder holds with other content: the copy writes over
    // them, and says so. Every other file of the folder (a pack the owner added there, notes) is
    // none of the copy's business and stays as it is.
    std::vector<fs::path> changed;
    const auto targetStatus = fs::symlink_status(target, ec);
    const bool targetIsFolder = !ec && fs::is_directory(targetStatus);
    if (targetIsFolder) {
        std::vector<fs::path> files;
        listFiles(installationLanguageDir, {}, files);
        std::sort(files.begin(), files.end());
        for (const auto& rel : files) {
            std::error_code tec;
            if (!fs::exists(fs::symlink_status(target / rel, tec))) continue;
            if (rel == "index.html" && isBrowsingGuard(target / rel)) continue;
            if (!sameContent(target / rel, installationLanguageDir / rel)) changed.push_back(rel);
        }
    } else if (!ec && fs::exists(targetStatus)) {
        // Something that is not a folder stands where the folder belongs (a file or a link).
        std::error_code rec;
        if (fs::remove(target, rec)) c.say("Removed " + shown.generic_string() + ", which was not a folder.");
        else c.fail("remove", shown, rec);
    }

    copyFolder(c, installationLanguageDir, target, shown);

    // A staged copy reaches the folder only when the run commits: a file copied whole counts.
    std::vector<std::string> replaced;
    for (const auto& rel : changed)
        if (c.copied.count(shown / rel))
            replaced.push_back("Replaced " + (shown / rel).generic_string() + ", which differed from the installation's copy.");
    if (!replaced.empty())
        c.say("The installation's language packs were written over files of the language folder that differed from "
              "them; the folder's other files were left as they are.");
    for (const auto& line : replaced) c.say(line);

    result.done = !c.failed;
    return result;
}

}  // namespace dravona
