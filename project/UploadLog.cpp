#include "project/UploadLog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "project/OutputFolders.h"
#include "project/Paths.h"
#include "base/TextEscaping.h"
#include "project/UploadKey.h"

namespace dravona {

namespace fs = std::filesystem;

void appendLine(const std::string& path, const std::string& line, bool append) {
    if (!append) deleteFile(path);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) out << line << "\r\n";
}

void logUpload(const std::string& outputFolder, const std::string& line, bool append) {
    if (trimWhitespace(outputFolder).empty()) return;
    std::string folder = toUnixPath(outputFolder, "/", true);
    // An absolute folder keeps its leading "/" (trimming takes it off).
    if (trimWhitespace(outputFolder)[0] == '/') folder = "/" + folder;
    appendLine(folder + "/upload.log", maskSecrets(line), append);
}

std::string toUnixPath(const std::string& path, const std::string& separator, bool trimSeparator) {
    size_t b = path.find_first_not_of(' ');
    size_t e = path.find_last_not_of(' ');
    std::string p = b == std::string::npos ? "" : path.substr(b, e - b + 1);
    if (p.size() >= 2 && p[0] >= 'A' && p[0] <= 'Z' && p[1] == ':') p[0] = static_cast<char>(p[0] - 'A' + 'a');
    p = replaceAll(p, "\\", separator);
    if (separator != "/") p = replaceAll(p, "/", separator);
    if (trimSeparator) p = trimChar(p, separator);
    return p;
}

namespace {
std::string trimBlanks(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string displayNameOf(const fs::path& languageFile) {
    std::ifstream in(languageFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (findNoCase(line, "'language'") == std::string::npos) continue;
        size_t arrow = line.find("=>");
        if (arrow == std::string::npos) continue;
        std::string rest = line.substr(arrow + 2);
        size_t next = rest.find("=>");
        if (next != std::string::npos) rest = rest.substr(0, next);
        std::string name = trimBlanks(rest);
        if (!name.empty() && name.back() == ',') name.pop_back();
        name = trimBlanks(name);
        name = replaceAll(replaceAll(name, "'", ""), "\"", "");
        return trimBlanks(name);
    }
    return "";
}
}  // namespace

AppLanguages readAppLanguages(const std::string& languageFolder) {
    AppLanguages list = {{"en", "English"}};
    std::error_code ec;
    if (fs::is_directory(languageFolder, ec)) {
        for (const auto& entry : fs::directory_iterator(languageFolder, ec)) {
            if (!entry.is_directory()) continue;
            fs::path file = entry.path() / "language.php";
            if (!fs::is_regular_file(file)) continue;
            std::string code = entry.path().filename().string();
            std::string name = displayNameOf(file);
            if (name.empty()) continue;
            bool known = std::any_of(list.begin(), list.end(), [&](auto& l) { return l.first == code; });
            if (!known) list.emplace_back(code, name);
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](auto& a, auto& b) { return asciiLower(a.second) < asciiLower(b.second); });
    return list;
}

const AppLanguages& getAppLanguages() {
    static const AppLanguages list = readAppLanguages(installationFolder() + "/files/language");
    return list;
}

std::string languageCodeByName(const std::string& name) {
    for (const auto& [code, display] : getAppLanguages())
        if (asciiLower(display) == asciiLower(name)) return code;
    return "en";
}

}  // namespace dravona
