/*
 * Places the output folder relative to the configured document root, and derives from that the
 * preview address and the state of the commands. Both public queries rely on the same comparison
 * of paths, which is plain text and never touches the disk. Settings are read on every call and
 * nothing is kept between calls.
 */
#include "project/AppPreview.h"

#include "project/OutputFolders.h"
#include "project/Settings.h"
#include "base/TextEscaping.h"

namespace dravona {

namespace {
std::string trimmed(const std::string& s) { return trimWhitespace(s); }

// A lone "/" survives, so the file system's root does not turn into an empty path: "/srv/www//"
// gives "/srv/www", "/" stays "/".
std::string withoutFinalSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// The output folder's path below the root ("" for the root itself), or nothing when it is not
// below it. Paths are compared as the file system does: whole folder names, letter case counts.
std::optional<std::string> relativeToRoot(const std::string& root, const std::string& out) {
    std::string r = withoutFinalSlash(root), o = withoutFinalSlash(out);
    if (r.empty() || o.empty()) return std::nullopt;
    if (o == r) return std::string();
    // The closing slash keeps "/srv/www2" from passing as a folder below "/srv/www"; with it,
    // "/srv/www/shop/app" leaves "shop/app".
    std::string prefix = r == "/" ? "/" : r + "/";
    if (o.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return o.substr(prefix.size());
}

std::string percentEncodePath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that a byte above 127 gives two indexes from 0 to 15: the UTF-8 letter "é" (C3
    // A9) becomes "%C3%A9".
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

bool isOutputUnderDocRoot(ProgramSettings& settings, const std::string& outputFolder) {
    std::string root = trimmed(settings.RegisteryGetSetting("LocalhostDocRoot", ""));
    if (outputFolder.empty() || root.empty()) return false;
    return relativeToRoot(root, outputFolder).has_value();
}

std::optional<std::string> appPreviewUrl(ProgramSettings& settings, const std::string& outputFolder) {
    std::string base = trimmed(settings.RegisteryGetSetting("LocalhostBaseURL", ""));
    std::string root = trimmed(settings.RegisteryGetSetting("LocalhostDocRoot", ""));
    if (base.empty() || root.empty() || outputFolder.empty()) return std::nullopt;
    auto rel = relativeToRoot(root, outputFolder);
    if (!rel) return std::nullopt;
    if (base.back() != '/') base += '/';
    // For the root itself nothing is added, as the base already ends in "/" and a second one would
    // double it.
    std::string path = rel->empty() ? "" : percentEncodePath(*rel) + "/";
    return base + path;
}

AppPreviewCommands appPreviewCommands(ProgramSettings& settings, bool projectOpen, const std::string& outputFolder, int selectedTableFields,
                                      int tableCount, const AppPreviewCommands& previous) {
    AppPreviewCommands c;
    // With no project open, the commands on files and preview stay off whatever the folder is.
    if (!projectOpen) {
        c.tableCopyAsMarkdown = previous.tableCopyAsMarkdown;
        c.projectCopyAsMarkdown = previous.projectCopyAsMarkdown;
        return c;
    }
    c.viewAppFiles = c.upload = !outputFolder.empty() && folderExists(outputFolder);
    c.previewApp = isOutputUnderDocRoot(settings, outputFolder);
    c.tableCopyAsMarkdown = selectedTableFields > 0;
    c.projectCopyAsMarkdown = tableCount > 0;
    return c;
}

}  // namespace dravona
