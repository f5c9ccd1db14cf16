#include "project/Http.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "project/EventPump.h"

namespace dravona {

namespace {

const char* const userAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:140.0) Gecko/20100101 Firefox/140.0";
const char* const requestHeaders[] = {
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,image/webp,*/*;q=0.8",
    "Accept-Language: en-US,en;q=0.5",
    "Connection: keep-alive",
    "Priority: u=0, i",
    "Upgrade-Insecure-Requests: 1",
    "Sec-Fetch-Dest: document",
    "Sec-Fetch-Mode: navigate",
    "Sec-Fetch-Site: none",
    "Sec-Fetch-User: ?1",
};

std::string& lastCommand() {
    static std::string text;
    return text;
}

// Where a transfer's body or header lines go, and how much of them it takes: a piece that would
// pass the limit ends the transfer (the library then reports a write error).
struct Sink {
    std::string& text;
    std::size_t limit;
    bool overflowed = false;
};

size_t appendData(char* data, size_t size, size_t count, void* target) {
    auto* sink = static_cast<Sink*>(target);
    const std::size_t bytes = size * count;
    if (bytes > sink->limit - std::min(sink->limit, sink->text.size())) {
        sink->overflowed = true;
        return 0;
    }
    sink->text.append(data, bytes);
    return bytes;
}

int progress(void* pump, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    pumpEvents(*static_cast<const EventPump*>(pump));
    return 0;
}

// The HTTP library, loaded at its first use: a run that makes no request (a generation from the
// command line) does not pay for loading it and the many libraries it needs.
struct CurlLibrary {
    CURLcode (*global_init)(long) = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;
    curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
    void (*slist_free_all)(curl_slist*) = nullptr;
    curl_mime* (*mime_init)(CURL*) = nullptr;
    curl_mimepart* (*mime_addpart)(curl_mime*) = nullptr;
    CURLcode (*mime_name)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mime_filedata)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mime_filename)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mime_data)(curl_mimepart*, const char*, size_t) = nullptr;
    void (*mime_free)(curl_mime*) = nullptr;
    bool loaded = false;
};

template <typename F>
bool bind(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(::dlsym(library, name));
    return f != nullptr;
}

// The library with every function bound, or one whose `loaded` is false when it cannot be loaded.
const CurlLibrary& curlLibrary() {
    static const CurlLibrary library = [] {
        CurlLibrary c;
        void* l = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!l) return c;
        c.loaded = bind(l, "curl_global_init", c.global_init) && bind(l, "curl_easy_init", c.easy_init) &&
                   bind(l, "curl_easy_setopt", c.easy_setopt) && bind(l, "curl_easy_getinfo", c.easy_getinfo) &&
                   bind(l, "curl_easy_perform", c.easy_perform) && bind(l, "curl_easy_cleanup", c.easy_cleanup) &&
                   bind(l, "curl_easy_strerror", c.easy_strerror) && bind(l, "curl_slist_append", c.slist_append) &&
                   bind(l, "curl_slist_free_all", c.slist_free_all) && bind(l, "curl_mime_init", c.mime_init) &&
                   bind(l, "curl_mime_addpart", c.mime_addpart) && bind(l, "curl_mime_name", c.mime_name) &&
                   bind(l, "curl_mime_filedata", c.mime_filedata) && bind(l, "curl_mime_filename", c.mime_filename) &&
                   bind(l, "curl_mime_data", c.mime_data) && bind(l, "curl_mime_free", c.mime_free);
        if (c.loaded) c.global_init(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return library;
}

// A new transfer, or nullptr when the library is missing or cannot start one.
CURL* newTransfer() {
    const CurlLibrary& c = curlLibrary();
    return c.loaded ? c.easy_init() : nullptr;
}

void globalInit() { curlLibrary(); }

std::string resolvePath(const std::string& path, const std::string& workFolder) {
    if (path.empty() || path[0] == '/') return path;
    if (workFolder.empty()) return path;
    return workFolder + (workFolder.back() == '/' ? "" : "/") + path;
}

// Where a request that carries a secret over plain HTTP connected: it goes on only to a loopback
// address, checked on the connection itself once it is made and before anything is sent.
struct PeerCheck {
    std::string reached;
    bool refused = false;
};

int checkPeer(void* data, char* primaryIp, char*, int, int) {
    auto* check = static_cast<PeerCheck*>(data);
    check->reached = primaryIp ? primaryIp : "";
    if (isLoopbackAddress(check->reached)) return CURL_PREREQFUNC_OK;
    check->refused = true;
    return CURL_PREREQFUNC_ABORT;
}

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

std::string describe(const HttpRequest& r, const std::string& method) {
    std::string text = method + " " + r.url;
    for (const auto& f : r.fields)
        text += " -F " + f.name + "=" + (f.secret ? std::string(18, '*') : (f.isFile ? "@" : "") + f.value);
    return text;
}

}  // namespace

const std::string& lastCurlCommand() { return lastCommand(); }

void initHttp() { globalInit(); }

bool httpClientAvailable() {
    CURL* curl = newTransfer();
    if (!curl) return false;
    curlLibrary().easy_cleanup(curl);
    return true;
}

HttpResult curlRequest(const HttpRequest& request) {
    globalInit();
    HttpResult result;
    std::string method = request.method.empty() ? (request.fields.empty() ? "GET" : "POST") : request.method;
    if (!request.background) lastCommand() = describe(request, method);

    CURL* curl = newTransfer();
    if (!curl) {
        result.error = "The HTTP client could not be started";
        return result;
    }
    const CurlLibrary& c = curlLibrary();
    // A secret over plain HTTP: straight to the server (no proxy), and only when the connection
    // reached this machine's loopback address. A library that cannot check that sends nothing.
    const bool secretInClear = !startsWithNoCase(request.url, "https://") &&
                               std::any_of(request.fields.begin(), request.fields.end(),
                                           [](const FormField& f) { return f.secret; });
    PeerCheck peer;
    if (secretInClear && (c.easy_setopt(curl, CURLOPT_PROXY, "") != CURLE_OK ||
                          c.easy_setopt(curl, CURLOPT_PREREQFUNCTION, checkPeer) != CURLE_OK ||
                          c.easy_setopt(curl, CURLOPT_PREREQDATA, &peer) != CURLE_OK)) {
        c.easy_cleanup(curl);
        result.error = "Not sent: this HTTP library cannot tell where a connection goes, so the upload key is not sent "
                       "over plain HTTP; use an https address";
        return result;
    }
    curl_slist* headers = nullptr;
    for (const char* h : requestHeaders) headers = c.slist_append(headers, h);
    curl_mime* mime = nullptr;

    c.easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Only web addresses: an address from a project never reads local files or other protocols.
    c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    c.easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // The server's certificate and name are always checked: the upload key travels in requests.
    c.easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    c.easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    c.easy_setopt(curl, CURLOPT_USERAGENT, userAgent);
    c.easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    c.easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    c.easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds > 0 ? request.timeoutSeconds : 20L);
    Sink body{result.body, request.maxBodyBytes};
    Sink headerLines{result.headers, maxHeaderBytes};
    c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendData);
    c.easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    c.easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendData);
    c.easy_setopt(curl, CURLOPT_HEADERDATA, &headerLines);
    if (request.eventPump) {
        c.easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        c.easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        c.easy_setopt(curl, CURLOPT_XFERINFODATA, &request.eventPump);
    }

    if (!request.fields.empty()) {
        mime = c.mime_init(curl);
        for (const auto& f : request.fields) {
            curl_mimepart* part = c.mime_addpart(mime);
            c.mime_name(part, f.name.c_str());
            if (f.isFile) {
                c.mime_filedata(part, resolvePath(f.value, request.workFolder).c_str());
                if (!f.fileName.empty()) c.mime_filename(part, f.fileName.c_str());
            }
            else c.mime_data(part, f.value.data(), f.value.size());
        }
        c.easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    }
    if (method == "POST" && request.fields.empty()) c.easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    if (method != "GET" && method != "POST") c.easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());

    CURLcode code = c.easy_perform(curl);
    c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    if (peer.refused) {
        result.error = "Not sent: over plain HTTP the upload key goes only to a loopback address of this machine, and "
                       "the connection reached " + peer.reached;
        result.status = 0;
        result.body.clear();
        result.headers.clear();
    } else if (body.overflowed || headerLines.overflowed) {
        // Nothing of an answer cut short is handed on as if it were the answer.
        result.tooLarge = true;
        result.error = body.overflowed ? "The answer was longer than the " + std::to_string(request.maxBodyBytes) +
                                             " bytes that this request reads"
                                       : "The answer's header lines were longer than " +
                                             std::to_string(maxHeaderBytes) + " bytes";
        result.body.clear();
        result.headers.clear();
    } else if (code != CURLE_OK) {
        result.error = c.easy_strerror(code);
        if (code == CURLE_OPERATION_TIMEDOUT) {
            result.body.clear();
            result.headers.clear();
        }
    }
    // Judged by the final response only: interim and proxy responses do not count.
    result.ok = code == CURLE_OK && result.status >= 200 && result.status <= 299;

    c.mime_free(mime);
    c.slist_free_all(headers);
    c.easy_cleanup(curl);
    return result;
}

bool curlRequest(const HttpRequest& request, std::string& body, std::string& headers) {
    HttpResult r = curlRequest(request);
    body = r.body;
    headers = r.headers;
    return r.ok;
}

std::string fileUploaderUrl(const std::string& appUrl) {
    std::string url = appUrl;
    const std::string index = "index.php";
    if (url.size() >= index.size() && url.compare(url.size() - index.size(), index.size(), index) == 0)
        url.erase(url.size() - index.size());
    if (!url.empty() && url.back() == '/') url.pop_back();
    return url + "/file-uploader.php";
}

std::optional<HttpResult> httpGet(const std::string& url, long timeoutSeconds, bool background, EventPump eventPump) {
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    request.background = background;
    request.eventPump = std::move(eventPump);
    HttpResult r = curlRequest(request);
    if (r.status == 0) return std::nullopt;
    return r;
}

bool isLoopbackAddress(const std::string& text) {
    std::string address = text;
    const bool bracketed = address.size() >= 2 && address.front() == '[' && address.back() == ']';
    if (bracketed) address = address.substr(1, address.size() - 2);  // IPv6 only, as in an address
    unsigned char bytes[16];
    if (!bracketed && ::inet_pton(AF_INET, address.c_str(), bytes) == 1) return bytes[0] == 127;
    if (::inet_pton(AF_INET6, address.c_str(), bytes) != 1) return false;
    static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(bytes, loopback, 16) == 0) return true;
    return std::memcmp(bytes, mapped, 12) == 0 && bytes[12] == 127;
}

bool resolvesToLoopbackOnly(const std::string& name) {
    std::string host = name;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
    bool loopbackOnly = true;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        char text[NI_MAXHOST] = "";
        if (::getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0 ||
            !isLoopbackAddress(text))
            loopbackOnly = false;
    }
    ::freeaddrinfo(found);
    return loopbackOnly;
}

std::string readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void waitSeconds(double seconds, const EventPump& eventPump) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        pumpEvents(eventPump);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace dravona
