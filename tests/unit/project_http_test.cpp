#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "project/Http.h"
#include "project/ProjectContext.h"
#include "project_test_support.h"
#include "support/Shell.h"

extern char** environ;

using namespace dravona;
using dravona::testing::TempDir;
using dravona::testing::writeFile;

namespace {

using dravona::testing::freePort;

bool answers(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// PHP's built-in server on a free port, with the router of the fixtures.
class ProjectHttpServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        port = freePort();
        std::string address = "127.0.0.1:" + std::to_string(port);
        std::string router = std::string(DRAVONA_FIXTURES) + "/project/http-router.php";
        // Several workers, so a slow answer does not hold up the others.
        setenv("PHP_CLI_SERVER_WORKERS", "4", 1);
        const char* argv[] = {"php", "-S", address.c_str(), router.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, "php", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 100 && pid && !answers(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    static void TearDownTestSuite() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    void SetUp() override { ASSERT_TRUE(pid > 0 && answers(port)) << "php -S did not start"; }
    static std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }

    static inline pid_t pid = 0;
    static inline int port = 0;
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

TEST_F(ProjectHttpServer, FormPostWithFileAndSecretField) {
    TempDir dir;
    writeFile(dir / "page.php", "<?php echo 1;");
    setProjectOutputFolder(dir.path);
    HttpRequest r;
    r.url = url("/upload");
    r.fields = {{"key", "SECRET0123456789", false, true}, {"file", "page.php", true}};
    HttpResult res = curlRequest(r);
    EXPECT_TRUE(res.ok) << res.body;
    EXPECT_EQ(res.body, "POST page.php=<?php echo 1;");
    EXPECT_EQ(lastCurlCommand().find("SECRET0123456789"), std::string::npos);
    EXPECT_NE(lastCurlCommand().find("key=********"), std::string::npos);
    EXPECT_NE(lastCurlCommand().find("file=@page.php"), std::string::npos);

    r.fields[0].value = "wrong";
    EXPECT_FALSE(curlRequest(r).ok);
    setProjectOutputFolder("");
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
