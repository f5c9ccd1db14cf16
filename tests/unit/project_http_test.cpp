#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "project/Http.h"
#include "project_test_support.h"
#include "support/PhpServer.h"
#include "support/Shell.h"

using namespace dravona;
using dravona::testing::TempDir;
using dravona::testing::writeFile;

namespace {

using dravona::testing::freePort;
using dravona::testing::PhpServer;

// PHP's built-in server on a free port, with the router of the fixtures.
class ProjectHttpServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Several workers, so a slow answer does not hold up the others.
        server = new PhpServer({}, {std::string(DRAVONA_FIXTURES) + "/project/http-router.php"}, 4);
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server && server->running()) << "php -S did not start"; }
    static std::string url(const std::string& path) { return server->url(path); }

    static inline PhpServer* server = nullptr;
};

}  // namespace

TEST_F(ProjectHttpServer, StatusDecidesSuccess) {
    struct Case { const char* path; bool ok; long status; const char* bodyStart; } cases[] = {
        {"/ok", true, 200, "hello Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:140.0)"},
        {"/no-content", true, 204, ""},
        {"/forbidden", false, 403, "Access denied! Wrong key."},
        {"/forbidden-with-misleading-header", false, 403, "Access denied! "},
        {"/moved", false, 302, ""},  // redirects are not followed: judged by this response
        {"/nothing-here", false, 404, "not found"},
    };
    for (const auto& c : cases) {
        HttpRequest r;
        r.url = url(c.path);
        std::string body = "stale", headers = "stale";
        bool ok = curlRequest(r, body, headers);
        EXPECT_EQ(ok, c.ok) << c.path;
        EXPECT_EQ(body.rfind(c.bodyStart, 0), 0u) << c.path << ": " << body;
        EXPECT_NE(headers.find("HTTP/1.1 " + std::to_string(c.status)), std::string::npos) << c.path;
        EXPECT_EQ(curlRequest(r).status, c.status) << c.path;
    }
}

TEST_F(ProjectHttpServer, SlowServerIsCutOffAtTheTimeLimit) {
    HttpRequest r;
    r.url = url("/slow");
    r.timeoutSeconds = 1;
    auto start = std::chrono::steady_clock::now();
    std::string body = "stale", headers = "stale";
    EXPECT_FALSE(curlRequest(r, body, headers));
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(elapsed, 3.0);
    EXPECT_EQ(body, "");
    EXPECT_EQ(headers, "");
}

// An answer longer than a request reads ends the request as failed, with nothing of it kept: an
// endless answer is neither read into memory whole nor handed on cut short.
TEST_F(ProjectHttpServer, AnswerBeyondTheRequestsLimitFailsWithNothingKept) {
    struct Case { const char* path; std::size_t limit; bool tooLarge; } cases[] = {
        {"/endless", defaultMaxAnswerBytes, true},
        {"/ok", 5, true},      // "hello Mozilla/5.0 ..."
        {"/ok", 1000, false},
    };
    for (const auto& c : cases) {
        HttpRequest r;
        r.url = url(c.path);
        r.maxBodyBytes = c.limit;
        r.timeoutSeconds = 60;
        const HttpResult res = curlRequest(r);
        EXPECT_EQ(res.tooLarge, c.tooLarge) << c.path;
        EXPECT_EQ(res.ok, !c.tooLarge) << c.path << ": " << res.error;
        EXPECT_EQ(res.status, 200) << c.path;
        if (!c.tooLarge) continue;
        EXPECT_EQ(res.body, "") << c.path;
        EXPECT_EQ(res.headers, "") << c.path;
        EXPECT_NE(res.error.find("longer than the " + std::to_string(c.limit) + " bytes"), std::string::npos) << res.error;
    }
}

TEST_F(ProjectHttpServer, FormPostWithFileAndSecretField) {
    TempDir dir;
    writeFile(dir / "page.php", "<?php echo 1;");
    HttpRequest r;
    r.url = url("/upload");
    r.workFolder = dir.path;
    r.fields = {{"key", "SECRET0123456789", false, true}, {"file", "page.php", true}};
    HttpResult res = curlRequest(r);
    EXPECT_TRUE(res.ok) << res.body;
    EXPECT_EQ(res.body, "POST page.php=<?php echo 1;");
    EXPECT_EQ(lastCurlCommand().find("SECRET0123456789"), std::string::npos);
    EXPECT_NE(lastCurlCommand().find("key=********"), std::string::npos);
    EXPECT_NE(lastCurlCommand().find("file=@page.php"), std::string::npos);

    r.fields[0].value = "wrong";
    EXPECT_FALSE(curlRequest(r).ok);
}

TEST_F(ProjectHttpServer, PlainGet) {
    auto ok = httpGet(url("/ok"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    auto denied = httpGet(url("/forbidden"));
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->status, 403);
    EXPECT_FALSE(httpGet("http://127.0.0.1:" + std::to_string(freePort()) + "/", 2));
    // Only web addresses are fetched.
    EXPECT_FALSE(httpGet("file:///etc/passwd"));
}

TEST(ProjectHttp, LoopbackAddressesAndNames) {
    struct Case {
        const char* address;
        bool loopback;
    } addresses[] = {
        {"127.0.0.1", true},        {"127.255.255.254", true}, {"::1", true},          {"[::1]", true},
        {"0:0:0:0:0:0:0:1", true},  {"::ffff:127.0.0.1", true}, {"[::ffff:127.9.9.9]", true},
        {"128.0.0.1", false},       {"126.255.255.255", false}, {"0.0.0.0", false},     {"::", false},
        {"::2", false},             {"::ffff:10.0.0.1", false}, {"::127.0.0.1", false}, {"192.0.2.2", false},
        {"fe80::1", false},         {"127.1", false},           {"localhost", false},   {"", false},
        {"127.0.0.1 ", false},      {"[127.0.0.1]", false},
    };
    for (const Case& c : addresses) EXPECT_EQ(isLoopbackAddress(c.address), c.loopback) << c.address;

    // Names count by the addresses they resolve to.
    struct Host {
        const char* host;
        bool loopbackOnly;
    } hosts[] = {
        {"localhost", true}, {"127.0.0.1", true}, {"127.3.2.1", true}, {"[::1]", true}, {"::1", true},
        {"192.0.2.2", false}, {"0.0.0.0", false}, {"", false}, {"[]", false}, {"no-such-host.invalid", false},
    };
    for (const Host& h : hosts) EXPECT_EQ(resolvesToLoopbackOnly(h.host), h.loopbackOnly) << h.host;
}

namespace {
// An IPv4 address of this machine that is not a loopback one, or "".
std::string nonLoopbackAddressOfThisMachine() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "";
    std::string found;
    for (const ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        if (!isLoopbackAddress(text)) found = text;
    }
    ::freeifaddrs(list);
    return found;
}
}  // namespace

// Over plain HTTP a secret field goes straight to this machine's loopback address and nowhere else:
// not to another address of this machine (reached over the network card), and not through a proxy.
TEST(ProjectHttp, ASecretOverPlainHttpGoesOnlyToALoopbackAddress) {
    const std::string address = nonLoopbackAddressOfThisMachine();
    ASSERT_FALSE(address.empty()) << "this machine has no address but loopback ones: the test needs one to reach "
                                     "its own server from outside the loopback";
    PhpServer server({}, {std::string(DRAVONA_FIXTURES) + "/project/http-router.php"}, 0, "0.0.0.0");
    ASSERT_TRUE(server.running()) << "php -S did not start";
    const std::string port = std::to_string(server.port());

    HttpRequest r;
    r.fields = {{"key", "SECRET0123456789", false, true}};
    r.background = true;
    r.url = "http://127.0.0.1:" + port + "/upload";
    HttpResult loopback = curlRequest(r);
    EXPECT_EQ(loopback.body, "POST no file");

    r.url = "http://" + address + ":" + port + "/upload";
    HttpResult outside = curlRequest(r);
    EXPECT_FALSE(outside.ok);
    EXPECT_EQ(outside.status, 0);
    EXPECT_EQ(outside.body, "");
    EXPECT_EQ(outside.error.rfind("Not sent: ", 0), 0u) << outside.error;
    EXPECT_NE(outside.error.find(address), std::string::npos) << outside.error;
    // The same server answers there what carries no secret.
    r.fields = {{"key", "not a secret"}};
    EXPECT_EQ(curlRequest(r).status, 403);

    // A proxy from the environment is passed by for a secret, and only for a secret.
    const std::string proxy = "http://127.0.0.1:" + std::to_string(freePort());
    ::setenv("http_proxy", proxy.c_str(), 1);
    r.url = "http://127.0.0.1:" + port + "/upload";
    HttpResult viaProxy = curlRequest(r);
    r.fields = {{"key", "SECRET0123456789", false, true}};
    HttpResult direct = curlRequest(r);
    ::unsetenv("http_proxy");
    EXPECT_EQ(viaProxy.status, 0) << "the proxy of the environment is used: " << viaProxy.body;
    EXPECT_TRUE(direct.ok) << direct.error;
    EXPECT_EQ(direct.body, "POST no file");
}

TEST(ProjectHttp, FileUploaderUrl) {
    struct Case { const char* app, *url; } cases[] = {
        {"https://example.com/shop/index.php", "https://example.com/shop/file-uploader.php"},
        {"https://example.com/shop/", "https://example.com/shop/file-uploader.php"},
        {"https://example.com/shop", "https://example.com/shop/file-uploader.php"},
        {"https://example.com/shop//", "https://example.com/shop//file-uploader.php"},
        {"https://example.com/shop/INDEX.PHP", "https://example.com/shop/INDEX.PHP/file-uploader.php"},
    };
    for (auto c : cases) EXPECT_EQ(fileUploaderUrl(c.app), c.url) << c.app;
}

TEST(ProjectHttp, ReadTextFileAndWait) {
    TempDir dir;
    writeFile(dir / "a.txt", "x\r\ny");
    EXPECT_EQ(readTextFile(dir / "a.txt"), "x\r\ny");
    EXPECT_EQ(readTextFile(dir / "missing"), "");
    auto start = std::chrono::steady_clock::now();
    waitSeconds(0.2);
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.19);
}
