#include "project/RefusedUploadTypes.h"

#include <algorithm>
#include <cctype>

#include "project/Http.h"
#include "project/Paths.h"

namespace dravona {

namespace {
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
}  // namespace

std::vector<std::string> refusedUploadTypesIn(const std::string& source) {
    std::vector<std::string> types;
    const auto name = source.find("FORBIDDEN_EXTENSIONS");
    if (name == std::string::npos) return types;
    const auto open = source.find('[', name);
    const auto close = open == std::string::npos ? std::string::npos : source.find(']', open);
    if (close == std::string::npos) return types;
    const std::string list = source.substr(open + 1, close - open - 1);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != '\'' && list[i] != '"') continue;
        const auto end = list.find(list[i], i + 1);
        if (end == std::string::npos) break;
        types.push_back(lower(list.substr(i + 1, end - i - 1)));
        i = end;
    }
    return types;
}

std::vector<std::string> refusedUploadTypes(const std::string& installation) {
    return refusedUploadTypesIn(readTextFile(installation + "/files/resources/lib/Request.php"));
}

std::vector<std::string> refusedUploadTypes() { return refusedUploadTypes(installationFolder()); }

std::vector<std::string> refusedTypesOf(const std::string& types, const std::vector<std::string>& refused) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start <= types.size()) {
        std::size_t bar = types.find('|', start);
        if (bar == std::string::npos) bar = types.size();
        const std::string type = lower(trimmed(types.substr(start, bar - start)));
        if (!type.empty() && std::find(refused.begin(), refused.end(), type) != refused.end() &&
            std::find(found.begin(), found.end(), type) == found.end())
            found.push_back(type);
        start = bar + 1;
    }
    return found;
}

std::string refusedTypesText(const std::vector<std::string>& types) {
    std::string list;
    for (const std::string& t : types) list += (list.empty() ? "" : ", ") + t;
    return "The application refuses uploads of these file types whatever a field allows, since a web server could "
           "run them: " + list + ".";
}

}  // namespace dravona
