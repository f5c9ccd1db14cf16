#pragma once
// HTTP requests of the uploader and the update check, made in process through libcurl with the
// browser-like headers of the program. A request is judged by the status of its final response.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "project/EventPump.h"

namespace dravona {

struct FormField {
    std::string name;
    std::string value;    // the text, or for a file field its path (relative paths: below the work folder)
    bool isFile = false;
    // Never shown in lastCurlCommand; over plain HTTP sent only on a connection to a loopback address
    // of this machine, never through a proxy.
    bool secret = false;
    std::string fileName = {};  // for a file field: the name sent, when not the file's own
};

// The most bytes of an answer's body that a request reads unless it says otherwise: the
// uploader's script and the application answer with a line or a page, far below it.
inline constexpr std::size_t defaultMaxAnswerBytes = 1024 * 1024;
// The most bytes of header lines that a request reads, over every response it receives.
inline constexpr std::size_t maxHeaderBytes = 256 * 1024;

struct HttpRequest {
    std::string url;
    std::string method;              // empty: POST when there are form fields, else GET
    std::vector<FormField> fields;   // sent as multipart/form-data
    long timeoutSeconds = 20;        // for the whole request
    // The most bytes of an answer's body that are read: a longer (or endless) answer ends the
    // request as failed, with nothing of its body kept, instead of being read whole into memory.
    std::size_t maxBodyBytes = defaultMaxAnswerBytes;
    std::string workFolder;          // relative paths of file fields start here (empty: as given)
    // Made from a worker thread: lastCurlCommand is left to the requests of the user-interface
    // thread.
    bool background = false;
    // Called now and then while the request waits, so that windows stay alive (the user-interface
    // thread only).
    EventPump eventPump;
};

struct HttpResult {
    bool ok = false;     // the final response has a 2xx status
    long status = 0;     // status of the final response, 0 when none arrived
    std::string body;    // the final response's body
    std::string headers; // the header lines of every response received, as sent
    std::string error;   // why the request failed, when it did not complete
    bool tooLarge = false;  // the answer was longer than the request reads (body and headers emptied)
};

// Prepares the HTTP client for the whole program. Requests do it themselves; call it on the main
// thread before the first request that a worker thread makes.
void initHttp();
// True when the HTTP client can make requests.
bool httpClientAvailable();

// Makes the request; `body` and `headers` receive what arrived (both empty after a time-out).
HttpResult curlRequest(const HttpRequest& request);
bool curlRequest(const HttpRequest& request, std::string& body, std::string& headers);

// A description of the most recent request (method, address, field names and values); secret
// fields show as "********".
const std::string& lastCurlCommand();

// Address of the generated file-uploader.php from the application's address.
std::string fileUploaderUrl(const std::string& appUrl);

// A plain GET; nothing when the request could not be made at all.
std::optional<HttpResult> httpGet(const std::string& url, long timeoutSeconds = 20, bool background = false,
                                  EventPump eventPump = {});

// Whether `address` (an IPv4 or IPv6 address as text, an IPv6 one with or without brackets) is a
// loopback address of this machine: 127.0.0.0/8, ::1, or 127.0.0.0/8 written as IPv6 (::ffff:127.x.x.x).
bool isLoopbackAddress(const std::string& address);
// Whether `host` (a name, or an address as text) resolves to loopback addresses only; false when it
// resolves to none.
bool resolvesToLoopbackOnly(const std::string& host);

// The whole content of a file, or "" when it is missing or unreadable.
std::string readTextFile(const std::string& path);
// Returns after that many seconds, letting window events run meanwhile through `eventPump`.
void waitSeconds(double seconds, const EventPump& eventPump = {});

}  // namespace dravona
