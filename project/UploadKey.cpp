#include "project/UploadKey.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <system_error>

#include "project/Settings.h"
#include "base/TextEscaping.h"

namespace dravona {

std::string newSecretUploadKey() {
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "random source");
        }
        got += static_cast<size_t>(n);
    }
    static const char hex[] = "0123456789ABCDEF";
    std::string key;
    for (unsigned char b : bytes) {
        key += hex[b >> 4];
        key += hex[b & 15];
    }
    rememberSecret(key);
    return key;
}

bool isWellFormedUploadKey(const std::string& key) {
    if (key.size() != 32) return false;
    for (char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

bool storeSecretUploadKey(ProgramSettings& settings, const std::string& key, std::string* notStored) {
    const std::string old = settings.setting("secretUploadKey", retrieveValueOnly);
    settings.saveSetting("secretUploadKey", key);
    const std::string problem = settings.lastSaveError();
    if (problem.empty()) return true;
    settings.saveSetting("secretUploadKey", old);
    if (notStored) *notStored = problem;
    return false;
}

std::string ensureSecretUploadKey(ProgramSettings& settings, bool* made, std::string* notStored) {
    std::string key = settings.setting("secretUploadKey", retrieveValueOnly);
    if (made) *made = false;
    if (notStored) notStored->clear();
    if (!isWellFormedUploadKey(key)) {
        const std::string fresh = newSecretUploadKey();
        if (storeSecretUploadKey(settings, fresh, notStored)) {
            key = fresh;
            if (made) *made = true;
        }
    }
    rememberSecret(key);
    return key;
}

namespace {
std::set<std::string>& secrets() {
    static std::set<std::string> s;
    return s;
}
}  // namespace

void rememberSecret(const std::string& secret) {
    if (secret.size() >= 8) secrets().insert(secret);
}

void forgetSecrets() { secrets().clear(); }

namespace {
bool schemeCharacter(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}
}  // namespace

std::string maskUrlPasswords(const std::string& text) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("://", from)) != std::string::npos;) {
        // an address only where a scheme stands before "://"
        std::size_t scheme = at;
        while (scheme > 0 && schemeCharacter(text[scheme - 1], false)) --scheme;
        while (scheme < at && !schemeCharacter(text[scheme], true)) ++scheme;
        const std::size_t authority = at + 3;
        const std::size_t end = std::min(text.find_first_of("/?#\t\r\n ", authority), text.size());
        out += text.substr(from, authority - from);
        from = authority;
        if (scheme == at) continue;
        // user:password@host, the host after the last "@" of the authority
        const std::size_t atSign = text.rfind('@', end == authority ? authority : end - 1);
        if (atSign == std::string::npos || atSign < authority) continue;
        const std::size_t colon = text.find(':', authority);
        if (colon == std::string::npos || colon > atSign) continue;
        out += text.substr(authority, colon + 1 - authority) + "********";
        from = atSign;
    }
    return out + text.substr(from);
}

std::string maskSecrets(const std::string& text) {
    std::string out = text;
    for (const auto& s : secrets()) out = replaceAll(out, s, "********");
    return maskUrlPasswords(out);
}

long long unixTime(std::time_t moment) {
    if (moment == -1) moment = std::time(nullptr);
    std::tm local{};
    localtime_r(&moment, &local);
    // The local wall-clock time read as if it were UTC.
    return static_cast<long long>(timegm(&local));
}

double binaryToNumber(const std::string& bits) {
    double value = 0;
    for (char c : bits) value = value * 2 + (c == '1' ? 1 : 0);
    return value;
}

}  // namespace dravona
