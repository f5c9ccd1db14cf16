#include "project/Http.h"

#include <curl/curl.h>

#include <chrono>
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

size_t appendData(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

int progress(void* pump, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    pumpEvents(*static_cast<const EventPump*>(pump));
    return 0;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string resolvePath(const std::string& path, const std::string& workFolder) {
    if (path.empty() || path[0] == '/') return path;
    if (workFolder.empty()) return path;
    return workFolder + (workFolder.back() == '/' ? "" : "/") + path;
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
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    curl_easy_cleanup(curl);
    return true;
}

HttpResult curlRequest(const HttpRequest& request) {
    globalInit();
    HttpResult result;
    std::string method = request.method.empty() ? (request.fields.empty() ? "GET" : "POST") : request.method;
    if (!request.background) lastCommand() = describe(request, method);

    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "The HTTP client could not be started";
        return result;
    }
    curl_slist* headers = nullptr;
    for (const char* h : requestHeaders) headers = curl_slist_append(headers, h);
    curl_mime* mime = nullptr;

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Only web addresses: an address from a project never reads local files or other protocols.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // The server's certificate and name are always checked: the upload key travels in requests.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, userAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds > 0 ? request.timeoutSeconds : 20L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendData);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
    if (request.eventPump) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request.eventPump);
    }

    if (!request.fields.empty()) {
        mime = curl_mime_init(curl);
        for (const auto& f : request.fields) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, f.name.c_str());
            if (f.isFile) {
                curl_mime_filedata(part, resolvePath(f.value, request.workFolder).c_str());
                if (!f.fileName.empty()) curl_mime_filename(part, f.fileName.c_str());
            }
            else curl_mime_data(part, f.value.data(), f.value.size());
        }
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    }
    if (method == "POST" && request.fields.empty()) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    if (method != "GET" && method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    if (code != CURLE_OK) {
        result.error = curl_easy_strerror(code);
        if (code == CURLE_OPERATION_TIMEDOUT) {
            result.body.clear();
            result.headers.clear();
        }
    }
    // Judged by the final response only: interim and proxy responses do not count.
    result.ok = code == CURLE_OK && result.status >= 200 && result.status <= 299;

    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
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
