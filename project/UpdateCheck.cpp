#include "project/UpdateCheck.h"

#include <cctype>
#include <ctime>
#include <random>
#include <vector>

#include "project/Http.h"
#include "project/Settings.h"
#include "project/XmlElements.h"

namespace dravona {

const char* const updateTitle = "Upgrade notification";
const char* const updateUpToDateText = "Your Dravona version is up-to-date.";
const char* const updateFailedText = "Couldn't check for updates. Please check your internet connection.";
const char* const updateCheckingStatus = "Checking for updates ...";

namespace {

std::vector<unsigned long long> versionParts(const std::string& v) {
    std::vector<unsigned long long> parts;
    std::size_t i = 0;
    while (i <= v.size()) {
        std::size_t dot = v.find('.', i);
        if (dot == std::string::npos) dot = v.size();
        unsigned long long n = 0;
        for (std::size_t k = i; k < dot && std::isdigit(static_cast<unsigned char>(v[k])); ++k)
            n = n > 1'000'000'000'000ULL ? n : n * 10 + static_cast<unsigned>(v[k] - '0');
        parts.push_back(n);
        i = dot + 1;
    }
    while (!parts.empty() && parts.back() == 0) parts.pop_back();
    return parts;
}

}  // namespace

int compareVersions(const std::string& a, const std::string& b) {
    const auto pa = versionParts(a), pb = versionParts(b);
    for (std::size_t i = 0; i < pa.size() || i < pb.size(); ++i) {
        const unsigned long long x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

std::string leadingVersion(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t end = i;
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) ||
            (text[end] == '.' && end > i && end + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[end + 1])))))
        ++end;
    return text.substr(i, end - i);
}

std::string todayDayMonth() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[24];  // room for any two ints, though a day and a month take two digits each
    std::snprintf(text, sizeof text, "%02d%02d", local.tm_mday, local.tm_mon + 1);
    return text;
}

bool updateCheckDue(ProgramSettings& settings, bool manual, const std::string& today) {
    const std::string allowed = settings.setting("CheckForUpdates", retrieveValueOnly);
    if (allowed.empty()) settings.saveSetting("CheckForUpdates", "1");
    else if (allowed != "1" && !manual) return false;
    const std::string last = settings.setting("LastCheckForUpdates", retrieveValueOnly);
    if (last.empty()) settings.saveSetting("LastCheckForUpdates", today);
    else if (!manual && xmlLenientNumber(last) == xmlLenientNumber(today)) return false;
    return true;
}

std::string updateCheckUrl(const std::string& site, const std::string& runningVersion) {
    static const char hex[] = "0123456789ABCDEF";
    std::random_device source;
    std::string nonce;
    for (int i = 0; i < 16; ++i) nonce += hex[source() % 16];
    std::string url = site;
    if (!url.empty() && url.back() != '/') url += '/';
    return url + "dravona/currentVersion.php?cv=" + runningVersion + "&rnd=" + nonce;
}

UpdateAnswer interpretUpdateAnswer(bool answered, long status, const std::string& body,
                                   const std::string& runningVersion) {
    UpdateAnswer a;
    if (!answered || status < 200 || status > 299) return a;
    a.version = leadingVersion(body);
    if (a.version.empty()) return a;
    a.kind = compareVersions(a.version, runningVersion) > 0 ? UpdateAnswer::Newer : UpdateAnswer::UpToDate;
    return a;
}

UpdateAnswer requestUpdateInfo(const std::string& site, const std::string& runningVersion, long timeoutSeconds) {
    HttpRequest request;
    request.url = updateCheckUrl(site, runningVersion);
    request.timeoutSeconds = timeoutSeconds;
    request.background = true;
    // The answer is a version number: anything much longer is no answer to this request.
    request.maxBodyBytes = maxUpdateAnswerBytes;
    const HttpResult r = curlRequest(request);
    if (r.status == 0 || !r.error.empty()) return {};
    return interpretUpdateAnswer(true, r.status, r.body, runningVersion);
}

void recordUpdateCheck(ProgramSettings& settings, const UpdateAnswer& answer, const std::string& today) {
    if (answer.kind != UpdateAnswer::Failed) settings.saveSetting("LastCheckForUpdates", today);
}

std::string updateNewerText(const std::string& version) {
    return "Dravona " + version + " has been released. Would you like to upgrade now?";
}

}  // namespace dravona
