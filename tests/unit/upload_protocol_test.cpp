// file-uploader.php as a server speaks it: PHP's built-in server runs the generated script in a
// folder of its own, and the tests make the protocol's requests through the program's HTTP client.

#include <array>

#include "generators/upload/AppDirs.h"
#include "generators/upload/DoFileUploader.h"
#include "base/TextEscaping.h"
#include "project/Http.h"
#include "project/MD5.h"
#include "project/Settings.h"
#include "generation/WrittenFiles.h"
#include "generation/GenFiles.h"
#include "upload/FilesList.h"
#include "upload/UploadApp.h"
#include "base/TextEscaping.h"
#include "base/Escape.h"
#include "support/PhpServer.h"
#include "tests/unit/support/UnitTest.h"

namespace dravona {
namespace {

using dravona::testing::PhpServer;

const std::string kKey = "0123456789ABCDEF0123456789ABCDEF";

std::string scriptFor(const std::string& key) {
    return fileUploaderText({key, "0.1", appDirsFor({{"en", "English"}}), uploadExclusions()});
}

TEST(UploadScript, IsValidPhpAndCarriesTheValuesQuoted) {
    const std::string text = scriptFor("it's\\key");
    EXPECT_EQ(lintText("file-uploader.php", text), "");
    EXPECT_EQ(text.rfind("<?php\n", 0), 0u);
    EXPECT_NE(text.find("define('UPLOAD_KEY', 'it\\'s\\\\key');"), std::string::npos);
    EXPECT_NE(text.find("define('APP_VERSION', '0.1');"), std::string::npos);
    EXPECT_NE(text.find("\t\t'resources/lib/PHPMailer/PHPMailer',\n"), std::string::npos);
    EXPECT_NE(text.find("\t\t'admin/csv',\n\t]);"), std::string::npos);
    EXPECT_NE(text.find("\n" + std::string(58, '#') + "\n"), std::string::npos);
}

class UploadProtocol : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(root / "file-uploader.php", scriptFor(kKey));
        server = std::make_unique<PhpServer>(std::vector<std::string>{}, std::vector<std::string>{"-t", root.path}, 0,
                                             "localhost");
        ASSERT_TRUE(server->running()) << "php -S did not start";
    }

    HttpResult post(std::vector<FormField> fields, const std::string& key = kKey) {
        HttpRequest r;
        r.url = server->url("/file-uploader.php");
        r.method = "POST";
        if (!key.empty()) fields.insert(fields.begin(), FormField{"UPLOAD_KEY", key, false, true});
        r.fields = fields;
        r.workFolder = local.path;
        r.background = true;
        return curlRequest(r);
    }
    // Sends the local file `name` (written with `content`) as appFile into `folder`.
    HttpResult upload(const std::string& name, const std::string& content, const std::string& folder,
                      const std::string& sentName = "", const std::string& md5 = "") {
        writeFile(local / "payload", content);
        std::vector<FormField> fields;
        if (!folder.empty()) fields.push_back({"folder", folder});
        FormField file{"appFile", "payload", true};
        file.fileName = sentName.empty() ? name : sentName;
        fields.push_back(file);
        if (!md5.empty()) fields.push_back({"md5", md5});
        return post(fields);
    }

    TempDir root;   // the server's application folder
    TempDir local;  // files to send
    TempDir settingsFolder;
    ProgramSettings settings{settingsFolder / "dravona-config.xml"};
    std::unique_ptr<PhpServer> server;
};

TEST_F(UploadProtocol, EveryRequestWithoutTheRightKeyIsRefused) {
    auto get = httpGet(server->url("/file-uploader.php"), 20, true);
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 403);
    EXPECT_EQ(get->body, "Access denied! Invalid or missing UPLOAD_KEY");
    for (const std::string& key : {std::string("wrong"), asciiLower(kKey), kKey + " ", kKey.substr(0, 31)}) {
        const HttpResult r = post({{"version", "1"}}, key);
        EXPECT_EQ(r.status, 403) << key;
        EXPECT_EQ(r.body, "Access denied! Invalid or missing UPLOAD_KEY") << key;
    }
    // Nothing was stored by a refused upload.
    HttpRequest r;
    r.url = server->url("/file-uploader.php");
    writeFile(local / "evil.php", "<?php echo 'x';");
    r.fields = {{"UPLOAD_KEY", "wrong"}, {"appFile", "evil.php", true}};
    r.workFolder = local.path;
    r.background = true;
    EXPECT_EQ(curlRequest(r).status, 403);
    EXPECT_FALSE(fs::exists(root / "evil.php"));
}

TEST_F(UploadProtocol, AScriptWithoutAKeyAcceptsNobody) {
    writeFile(root / "file-uploader.php", scriptFor(""));
    HttpRequest r;
    r.url = server->url("/file-uploader.php");
    r.fields = {{"UPLOAD_KEY", ""}, {"version", "1"}};
    r.background = true;
    const HttpResult res = curlRequest(r);
    EXPECT_EQ(res.status, 403);
    EXPECT_EQ(res.body, "Access denied! Invalid or missing UPLOAD_KEY");
}

// Plain HTTP is taken when the connection never left this machine, whatever name the request used:
// PHP's own server at 127.0.0.1 (which reports no server address of its own).
TEST(UploadProtocolPlainHttp, ALoopbackConnectionIsSecureWhateverItsName) {
    TempDir root;
    writeFile(root / "file-uploader.php", scriptFor(kKey));
    PhpServer server({}, {"-t", root.path});  // listens as 127.0.0.1
    ASSERT_TRUE(server.running());
    HttpRequest r;
    r.url = server.url("/file-uploader.php");
    r.fields = {{"UPLOAD_KEY", kKey, false, true}, {"version", "1"}};
    r.background = true;
    const HttpResult res = curlRequest(r);
    EXPECT_EQ(res.status, 200) << res.body;
    EXPECT_EQ(res.body, "0.1");
}

// The script's rule, with the server variables as servers set them: plain HTTP only when the
// client's and the server's own addresses are loopback ones and no proxy passed the request on.
TEST(UploadScript, PlainHttpOnlyOnAConnectionThatNeverLeftThisMachine) {
    TempDir dir;
    writeFile(dir / "file-uploader.php", scriptFor(kKey));
    const std::string served = "0.1", refused = "Access denied! Not on a secure connection";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> server;
        const std::string& answer;
    } cases[] = {
        {"IPv4 loopback", {{"REMOTE_ADDR", "127.0.0.1"}, {"SERVER_ADDR", "127.0.0.1"}, {"SERVER_NAME", "_"}}, served},
        {"other loopback addresses", {{"REMOTE_ADDR", "127.0.0.5"}, {"SERVER_ADDR", "127.0.1.1"}}, served},
        {"IPv6 loopback", {{"REMOTE_ADDR", "::1"}, {"SERVER_ADDR", "::1"}, {"SERVER_NAME", "::1"}}, served},
        {"IPv4 on an IPv6 socket", {{"REMOTE_ADDR", "::ffff:127.0.0.1"}, {"SERVER_ADDR", "::ffff:127.0.0.1"}}, served},
        {"named localhost, reached from elsewhere",
         {{"REMOTE_ADDR", "192.0.2.9"}, {"SERVER_ADDR", "127.0.0.1"}, {"SERVER_NAME", "localhost"}}, refused},
        {"client here, server on the network card",
         {{"REMOTE_ADDR", "127.0.0.1"}, {"SERVER_ADDR", "192.0.2.2"}, {"SERVER_NAME", "localhost"}}, refused},
        {"no server address, not PHP's own server", {{"REMOTE_ADDR", "127.0.0.1"}, {"SERVER_NAME", "localhost"}},
         refused},
        {"names in place of addresses", {{"REMOTE_ADDR", "localhost"}, {"SERVER_ADDR", "localhost"}}, refused},
        {"the any-address", {{"REMOTE_ADDR", "0.0.0.0"}, {"SERVER_ADDR", "0.0.0.0"}}, refused},
        {"passed on by a proxy (X-Forwarded-For)",
         {{"REMOTE_ADDR", "127.0.0.1"}, {"SERVER_ADDR", "127.0.0.1"}, {"HTTP_X_FORWARDED_FOR", "203.0.113.7"}}, refused},
        {"passed on by a proxy (Forwarded)",
         {{"REMOTE_ADDR", "::1"}, {"SERVER_ADDR", "::1"}, {"HTTP_FORWARDED", "for=203.0.113.7"}}, refused},
        {"passed on by a proxy (X-Real-IP)",
         {{"REMOTE_ADDR", "127.0.0.1"}, {"SERVER_ADDR", "127.0.0.1"}, {"HTTP_X_REAL_IP", "203.0.113.7"}}, refused},
        {"passed on by a proxy (X-Forwarded-SSL alone)",
         {{"REMOTE_ADDR", "127.0.0.1"}, {"SERVER_ADDR", "127.0.0.1"}, {"HTTP_X_FORWARDED_SSL", "on"}}, refused},
        {"a proxy that says plain HTTP",
         {{"REMOTE_ADDR", "127.0.0.1"}, {"SERVER_ADDR", "127.0.0.1"}, {"HTTP_X_FORWARDED_PROTO", "http"}}, refused},
        {"HTTPS from anywhere", {{"HTTPS", "on"}, {"REMOTE_ADDR", "203.0.113.9"}, {"SERVER_ADDR", "192.0.2.2"}}, served},
        // forwarding headers count only from a proxy that config.php lists (none here)
        {"a client that says HTTPS itself", {{"REMOTE_ADDR", "192.0.2.9"}, {"HTTP_X_FORWARDED_PROTO", "https"}}, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string server = "[";
        for (const auto& [name, value] : c.server) server += phpSingleQuoted(name) + " => " + phpSingleQuoted(value) + ", ";
        writeFile(dir / "run.php", "<?php\n$_SERVER = " + server + "];\n$_POST = ['UPLOAD_KEY' => " +
                                       phpSingleQuoted(kKey) + ", 'version' => '1'];\ninclude __DIR__ . '/file-uploader.php';\n");
        const auto run = runCommand("php -d display_errors=stderr " + shellQuote(dir / "run.php"));
        EXPECT_EQ(run.output, c.answer);
    }
}

TEST_F(UploadProtocol, VersionAndListing) {
    EXPECT_EQ(post({{"version", "1"}}).body, "0.1");
    EXPECT_EQ(post({}).body, "No files found!");  // the script itself is never listed

    writeFile(root / "index.php", "<?php echo 1;");
    writeFile(root / "config.php", "db password");
    writeFile(root / "config.php.old", "x");
    writeFile(root / ".htaccess", "deny");
    fs::create_directories(root / "admin/backups");
    writeFile(root / "admin/x.php", "x");
    fs::create_directories(root / "plugins/p");
    const HttpResult list = post({{"version", "2"}});
    EXPECT_EQ(list.status, 200);
    // Grouped by application folder, each sorted by name; exclusions match as prefixes.
    EXPECT_EQ(list.body, "admin: DIR\nindex.php: " + asciiLower(md5Hex("<?php echo 1;")) + "\nadmin/x.php: " +
                             asciiLower(md5Hex("x")));
}

TEST_F(UploadProtocol, MaintenanceSwitch) {
    EXPECT_TRUE(post({{"maintenance", "on"}, {"version", "1"}}).ok);
    EXPECT_TRUE(fs::exists(root / "admin/.maintenance"));
    EXPECT_NE(post({}).body.find("admin/.maintenance: d41d8cd98f00b204e9800998ecf8427e"), std::string::npos);
    const HttpResult off = post({{"maintenance", "On"}});
    EXPECT_TRUE(off.ok);
    EXPECT_EQ(off.body, "");
    EXPECT_FALSE(fs::exists(root / "admin/.maintenance"));
}

TEST_F(UploadProtocol, UploadsGoIntoApplicationFoldersOnly) {
    HttpResult r = upload("index.php", "one", "");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "OK");
    EXPECT_EQ(readFile(root / "index.php"), "one");
    // The application's folders exist after the first upload; a backslash separates like "/".
    EXPECT_TRUE(upload("logo.png", "png", "admin\\images").ok);
    EXPECT_EQ(readFile(root / "admin/images/logo.png"), "png");
    EXPECT_TRUE(upload(".htaccess", "deny", "admin").ok);
    // An existing file is replaced; the temporary file is gone.
    EXPECT_TRUE(upload("index.php", "two", "").ok);
    EXPECT_EQ(readFile(root / "index.php"), "two");
    for (const auto& e : fs::directory_iterator(root.path))
        EXPECT_EQ(e.path().filename().string().find(".upload-"), std::string::npos) << e.path();
    // A name with folder parts lands under its last part, in the folder asked for.
    EXPECT_TRUE(upload("x", "escaped?", "hooks", "../../escape.php").ok);
    EXPECT_EQ(readFile(root / "hooks/escape.php"), "escaped?");
    EXPECT_FALSE(fs::exists(fs::path(root.path).parent_path() / "escape.php"));

    fs::create_directories(root / "admin/backups");
    struct Refused {
        const char* name;
        const char* folder;
        const char* folderShown;
    } refused[] = {
        {"a.php", "..", "Invalid!"},
        {"a.php", "../..", "Invalid!"},
        {"a.php", "/admin", "Invalid!"},
        {"a.php", "admin/", "Invalid!"},
        {"a.php", "ADMIN", "Invalid!"},
        {"a.php", "/tmp", "Invalid!"},
        {"a.php", "admin/../..", "Invalid!"},
        {"a.php", "admin/backups", "Invalid!"},
        {"a.php", "plugins", "Invalid!"},
        {"a.php", "no-such-folder", "Invalid!"},
        {"config.php", "", ""},
        {".htaccess", "", ""},
        {"file-uploader.php", "", ""},
        {"..", "admin", "admin"},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(std::string(c.name) + " into '" + c.folder + "'");
        const HttpResult res = upload(c.name, "<?php evil();", c.folder);
        EXPECT_EQ(res.status, 403);
        EXPECT_EQ(res.body.rfind(std::string("Access denied! name: ") + c.name + ", folder: " + c.folderShown, 0), 0u)
            << res.body;
    }
    EXPECT_FALSE(fs::exists(root / "config.php"));
    EXPECT_FALSE(fs::exists(root / ".htaccess"));
    EXPECT_EQ(readFile(root / "file-uploader.php"), scriptFor(kKey));
}

TEST_F(UploadProtocol, AFileThatArrivedDamagedIsNotStored) {
    EXPECT_TRUE(upload("page.php", "old", "").ok);
    const HttpResult bad = upload("page.php", "new", "", "", asciiLower(md5Hex("something else")));
    EXPECT_EQ(bad.status, 422);
    EXPECT_NE(bad.body.find("checksum"), std::string::npos) << bad.body;
    EXPECT_EQ(readFile(root / "page.php"), "old");
    EXPECT_TRUE(upload("page.php", "new", "", "", md5Hex("new")).ok);  // letter case does not matter
    EXPECT_EQ(readFile(root / "page.php"), "new");
}

// What the upload window would show, as text.
class RecordingView : public UploadView {
public:
    void captionChanged(const std::string& c) override { captions.push_back(c); }
    void checkShown(int i, CheckState state, const std::string& text) override {
        checks[static_cast<size_t>(i)] = (state == CheckState::Passed       ? "ok "
                                          : state == CheckState::Failed     ? "FAILED "
                                          : state == CheckState::NotChecked ? "skipped "
                                                                            : "") +
                                         text;
    }
    void startButtonChanged(const std::string& caption, bool visible) override {
        if (visible) start = caption;
    }
    void retryButtonShown(bool shown) override { retry = shown; }
    void entryAdded(const std::string& text, EntryKind) override { entries.push_back(text); }
    void focus(UploadFocus f) override { focused = f; }
    void closeRequested() override { ++closes; }

    std::vector<std::string> captions, entries;
    std::array<std::string, 7> checks;
    std::string start;
    bool retry = false;
    UploadFocus focused = UploadFocus::Start;
    int closes = 0;
};

TEST_F(UploadProtocol, TheWindowsCourseWithAFileTheServerRefuses) {
    const std::string app = local / "app";
    fs::create_directories(app + "/hooks");
    writeFile(app + "/index.php", "<?php echo 1;");
    const std::string name = std::string(80, 'x') + ".php";  // long enough for the answer to be cut
    writeFile(app + "/hooks/" + name, "<?php");
    fs::create_directories(root / ("hooks/" + name));  // a folder where the file should go
    RecordingView view;
    UploadTarget target;
    target.appUrl = server->url("/index.php");
    target.outputFolder = app + "/";
    target.uploadKey = kKey;
    target.maintenanceNotes = local / "notes";
    UploadApp upload(settings, view, target);
    ASSERT_TRUE(upload.load());
    EXPECT_EQ(upload.uploaderUrl(), server->url("/file-uploader.php"));
    upload.doChecks();
    for (const std::string& c : view.checks) EXPECT_EQ(c.rfind("ok ", 0), 0u) << c;
    EXPECT_EQ(view.start, "2 changed files detected. Click here to upload to " + target.appUrl);
    EXPECT_EQ(view.closes, 0);

    upload.startClicked();
    ASSERT_GE(view.entries.size(), 4u);
    EXPECT_EQ(view.entries[0], "Maintenance mode: On");
    EXPECT_EQ(view.entries[1], "index.php (new)");
    EXPECT_EQ(view.entries[2], "hooks/" + name + " (FAILED)");
    // The server's answer, cut at 170 characters.
    const std::string answer = "Access denied! name: " + name + ", folder: hooks. Try running this command on the server: ";
    EXPECT_EQ(view.entries[3].rfind("    " + answer, 0), 0u) << view.entries[3];
    EXPECT_EQ(view.entries[3].size(), 4u + 170u + 4u) << view.entries[3];
    EXPECT_EQ(view.entries[3].substr(view.entries[3].size() - 4), " ...");
    EXPECT_EQ(view.captions.back(), "Finished processing 3 files!  Uploaded: 1, Skipped: 1, Failed: 1");
    EXPECT_TRUE(view.retry);
    EXPECT_EQ(view.focused, UploadFocus::Retry);
    EXPECT_EQ(readFile(root / "index.php"), "<?php echo 1;");

    const std::string log = readFile(app + "/upload.log");
    EXPECT_NE(log.find("curl command (upload key stripped): "), std::string::npos) << log;
    EXPECT_NE(log.find("hooks/" + name + " (FAILED)"), std::string::npos);
    EXPECT_EQ(log.find(kKey), std::string::npos);
    upload.close();
    EXPECT_TRUE(upload.files().uploadAborted);
}

// The checks that need nothing of each other all run; a check whose condition failed does not run,
// and its row says so instead of blaming a cause of its own.
TEST_F(UploadProtocol, EveryCheckRunsThatItsConditionsAllow) {
    RecordingView view;
    UploadTarget target;
    target.appUrl = "HTTPS://" + server->url("/").substr(7);  // capitals: not a web address here
    target.outputFolder = local.path;
    UploadApp upload(settings, view, target);  // and no key
    ASSERT_TRUE(upload.load());
    upload.doChecks();
    EXPECT_EQ(view.checks[0], "FAILED " + getCheckErrors()[0]);
    EXPECT_EQ(view.checks[1], "ok " + getCheckLabels()[1]);
    EXPECT_EQ(view.checks[2], "ok " + getCheckLabels()[2]);
    EXPECT_EQ(view.checks[3], "FAILED The application's address " + target.appUrl + " (" + projectAppUrlSource +
                                  ") does not begin with https:// (or http:// for this machine).");
    for (int i : {4, 5, 6}) {
        EXPECT_EQ(view.checks[static_cast<size_t>(i)], "skipped Not checked: " + getCheckLabels()[static_cast<size_t>(i)]);
        EXPECT_FALSE(upload.checkRan(i));
    }
    EXPECT_EQ(view.captions.back(), "Can't upload app files. Please fix the errors below.");
    const std::string log = readFile(local / "upload.log");
    EXPECT_NE(log.find("Uploading aborted due to failed check(s)"), std::string::npos);
    EXPECT_NE(log.find(getCheckLabels()[6] + ": not checked"), std::string::npos) << log;

    // With the address right, only the checks that need the key are left out.
    RecordingView noKey;
    target.appUrl = server->url("/");
    UploadApp again(settings, noKey, target);
    ASSERT_TRUE(again.load());
    again.doChecks();
    EXPECT_EQ(noKey.checks[0], "FAILED " + getCheckErrors()[0]);
    for (int i : {1, 2, 3, 4}) EXPECT_EQ(noKey.checks[static_cast<size_t>(i)], "ok " + getCheckLabels()[static_cast<size_t>(i)]);
    for (int i : {5, 6}) EXPECT_EQ(noKey.checks[static_cast<size_t>(i)], "skipped Not checked: " + getCheckLabels()[static_cast<size_t>(i)]);
}

// Plain HTTP to anywhere but this machine: refused before any request, with the one reason, naming
// where the address came from; no check that would reach the server runs.
TEST(UploadWindowChecks, PlainHttpElsewhereIsRefusedBeforeAnythingIsSent) {
    // each address, and how the refusal shows it: a password that it carries masked
    const struct {
        const char* address;
        const char* shown;
    } addresses[] = {
        {"http://192.0.2.2/", nullptr},                                          // an address of a local network
        {"http://10.0.0.1:8080/app/index.php", nullptr},                         // with a port and a page
        {"http://user:pw@203.0.113.5/shop/", "http://user:********@203.0.113.5/shop/"},  // with credentials before the host
        {"http://3405803781/", nullptr},                                         // 203.0.113.5 as one number
        {"http://[2001:db8::1]:8443/", nullptr},                                 // IPv6
        {"http://[::ffff:203.0.113.5]/", nullptr},                               // IPv4 written as IPv6
        {"http://127.0.0.1@203.0.113.5/", nullptr},                              // a loopback address as the user name
    };
    for (const auto& [address, shownAs] : addresses) {
        const std::string shown = shownAs ? shownAs : address;
        for (const bool fromCommandLine : {false, true}) {
            SCOPED_TRACE(std::string(address) + (fromCommandLine ? " from the command line" : " of the project"));
            TempDir local, settingsFolder;
            ProgramSettings settings{settingsFolder / "dravona-config.xml"};
            RecordingView view;
            UploadTarget target;
            target.appUrl = address;
            if (fromCommandLine) target.appUrlSource = commandLineAppUrlSource;
            target.outputFolder = local.path;
            target.uploadKey = kKey;
            UploadApp upload(settings, view, target);
            ASSERT_TRUE(upload.load());
            upload.doChecks();
            const std::string reason =
                "Not sent: over plain HTTP the upload key goes only to this machine (a loopback address such as "
                "localhost or 127.0.0.1), and the application's address " + shown + " (" +
                (fromCommandLine ? "given with --upload on the command line"
                                 : "the project's Application URL, under project properties > Security settings") +
                ") leads elsewhere. Use its https:// address.";
            EXPECT_EQ(view.checks[3], "FAILED " + reason);
            for (int i : {0, 1, 2}) EXPECT_EQ(view.checks[static_cast<size_t>(i)].rfind("ok ", 0), 0u);
            for (int i : {4, 5, 6}) EXPECT_FALSE(upload.checkRan(i)) << i;
            const std::string log = readFile(local / "upload.log");
            EXPECT_NE(log.find("Application URL is valid: FAILED\r\n    " + reason), std::string::npos) << log;
            EXPECT_EQ(log.find("curl command"), std::string::npos) << log;
        }
    }
}

// A failed key or version check shows what the server answered, unless the answer is the one the
// check's own text explains; the log holds it below the check's line.
TEST(UploadWindowChecks, AFailedCheckShowsTheServersReason) {
    const std::string notSecure = "<?php http_response_code(403); echo 'Access denied! Not on a secure connection';";
    const std::string broken = "<?php if($_SERVER['REQUEST_METHOD'] !== 'POST') { http_response_code(403); "
                               "exit('Access denied! Invalid or missing UPLOAD_KEY'); }\n"
                               "http_response_code(500); echo \"Fatal error: out of memory\\nin file-uploader.php\";";
    // A server that refuses every request, with a page of its own or with nothing: no script answers.
    const std::string refusesAll = "<?php http_response_code(403); echo \"<!DOCTYPE html>\\n<html><head>\\n"
                                   "<title>403 Forbidden</title></head><body><h1>Forbidden</h1></body></html>\";";
    const std::string refusesAllSilently = "<?php http_response_code(403);";
    const std::string answered403 = "'file-uploader.php' answered HTTP 403: ";
    // A failed key check leaves the version unasked: the key check's cause is the one shown.
    const std::string notChecked = "skipped Not checked: " + getCheckLabels()[6];
    auto notFound = [](const std::string& answer) {
        return "FAILED Upload script 'file-uploader.php' not found on your server: {url} answered HTTP 403" + answer +
               ", not as the script answers. Please manually upload it first before trying automatic uploading";
    };
    struct Case {
        const char* what;
        std::string script;
        std::string minimumVersion;
        std::string keyCheck;      // what row 6 shows
        std::string versionCheck;  // what row 7 shows
        std::string scriptCheck = "ok " + getCheckLabels()[4];  // what row 5 shows ({url}: the script's address)
        bool answersEverything = false;  // the script answers every request of the server
    } cases[] = {
        {"a refusal for another reason than the key", notSecure, "0.1",
         "FAILED " + answered403 + "Access denied! Not on a secure connection", notChecked},
        {"a script with another key", scriptFor("FFEEDDCCBBAA99887766554433221100"), "0.1",
         "FAILED " + getCheckErrors()[5] + " (the server answered HTTP 403: Access denied! Invalid or missing UPLOAD_KEY)",
         notChecked},
        {"a failing script", broken, "0.1", "FAILED 'file-uploader.php' answered HTTP 500: Fatal error: out of memory",
         notChecked},
        {"an old script", scriptFor(kKey), "0.2", "ok " + getCheckLabels()[5], "FAILED " + getCheckErrors()[6]},
        {"a server that answers 403 and a page to everything", refusesAll, "0.1",
         "skipped Not checked: " + getCheckLabels()[5], notChecked, notFound(" (an HTML page titled \"403 Forbidden\")"), true},
        {"a server that answers a bare 403 to everything", refusesAllSilently, "0.1",
         "skipped Not checked: " + getCheckLabels()[5], notChecked, notFound(""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir root, local;
        writeFile(root / "file-uploader.php", c.script);
        PhpServer server({}, c.answersEverything ? std::vector<std::string>{root / "file-uploader.php"}
                                                 : std::vector<std::string>{"-t", root.path});
        ASSERT_TRUE(server.running());
        TempDir settingsFolder;
        ProgramSettings settings{settingsFolder / "dravona-config.xml"};
        RecordingView view;
        UploadTarget target;
        target.appUrl = server.url("/");
        target.outputFolder = local.path;
        target.uploadKey = kKey;
        target.minimumScriptVersion = c.minimumVersion;
        UploadApp upload(settings, view, target);
        ASSERT_TRUE(upload.load());
        upload.doChecks();
        EXPECT_EQ(view.checks[3], "ok " + getCheckLabels()[3]);
        EXPECT_EQ(view.checks[4], replaceAll(c.scriptCheck, "{url}", server.url("/file-uploader.php")));
        EXPECT_EQ(view.checks[5], c.keyCheck);
        EXPECT_EQ(view.checks[6], c.versionCheck);
        const std::string log = readFile(local / "upload.log");
        for (const std::string& shown : {c.keyCheck, c.versionCheck})
            if (shown.rfind("FAILED 'file-uploader.php' answered", 0) == 0) EXPECT_NE(log.find("FAILED\r\n    " + shown.substr(7)), std::string::npos) << log;
        EXPECT_EQ(log.find(kKey), std::string::npos);
    }

    // No answer at all: the request's own failure.
    RecordingView view;
    TempDir local, settingsFolder;
    ProgramSettings settings{settingsFolder / "dravona-config.xml"};
    UploadTarget target;
    target.appUrl = "http://127.0.0.1:" + std::to_string(dravona::testing::freePort()) + "/";
    target.outputFolder = local.path;
    target.uploadKey = kKey;
    UploadApp upload(settings, view, target);
    ASSERT_TRUE(upload.load());
    upload.doChecks();
    EXPECT_EQ(view.checks[3].rfind("FAILED The application's address " + target.appUrl + " (" + projectAppUrlSource +
                                       ") did not answer: ", 0),
              0u) << view.checks[3];
    for (int i : {4, 5, 6}) EXPECT_FALSE(upload.checkRan(i)) << i;
}

// The file list's passes against the script: a refused pass marks its files failed, a retry sends
// those only and counts the earlier ones as settled; closing the window stops before the next file
// and leaves maintenance mode on.
class FilesListPasses : public UploadProtocol {
protected:
    void SetUp() override {
        UploadProtocol::SetUp();
        fs::create_directories(app);
        for (const char* name : {"a.php", "b.php", "c.php", "x.zip"}) writeFile(app + "/" + name, name);
        writeFile(root / "c.php", "c.php");
        list.appFolder = app;
        list.logFolder = local.path;  // upload.log beside the application, not in it
        list.uploaderUrl = server->url("/file-uploader.php");
        list.uploadKey = kKey;
        list.FileProcessed = [this](AppFile& f) {
            events.push_back(f.FilePath() + " " + f.UploadStatus + " " + list.ProgressPercent());
        };
        list.UploadsDone = [this] { ++done; };
        list.EntryAdded = [this](const std::string& text, EntryKind) { entries.push_back(text); };
        ASSERT_TRUE(list.GetLocalMd5Sums());
        list.UpdateFromRemote(post({}).body);
    }
    const std::string app = local / "app";
    FilesList list;
    std::vector<std::string> events, entries;
    int done = 0;
};

TEST_F(FilesListPasses, ARetrySendsTheFailedFilesOnly) {
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Changed(), 2);
    list.uploadKey = "WRONG";
    list.Upload(settings, false);
    EXPECT_EQ(events, (std::vector<std::string>{"a.php Failed  25", "b.php Failed  50", "c.php Skipped  75",
                                                "x.zip Skipped 100"}));
    // The files failed: maintenance mode (which could not be switched on) is not switched off.
    EXPECT_EQ(entries, (std::vector<std::string>{"Maintenance mode: Failed to turn on"}));
    EXPECT_EQ(list.items()[0]->ErrorMessage, "Access denied! Invalid or missing UPLOAD_KEY");
    EXPECT_EQ(list.items()[3]->StatusInfo, "excluded file type");
    EXPECT_EQ(list.numFailed, 2);
    EXPECT_EQ(list.numSkipped, 2);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(fs::exists(root / "a.php"));

    events.clear();
    entries.clear();
    list.uploadKey = kKey;
    list.Upload(settings, true);
    EXPECT_EQ(events, (std::vector<std::string>{"a.php OK  75", "b.php OK 100"}));
    EXPECT_EQ(entries, (std::vector<std::string>{"Maintenance mode: On", "Maintenance mode: Off"}));
    EXPECT_EQ(list.numUploaded, 2);
    EXPECT_EQ(list.numSkipped, 2);
    EXPECT_EQ(list.numFailed, 0);
    EXPECT_EQ(list.items()[0]->StatusInfo, "new");
    EXPECT_EQ(list.items()[0]->ErrorMessage, "Access denied! Invalid or missing UPLOAD_KEY");  // kept
    EXPECT_EQ(readFile(root / "a.php"), "a.php");
    EXPECT_EQ(readFile(root / "b.php"), "b.php");
    EXPECT_EQ(done, 2);
}

TEST_F(FilesListPasses, ClosingTheWindowStopsBeforeTheNextFile) {
    list.FileProcessed = [this](AppFile& f) {
        events.push_back(f.FilePath());
        list.Clear();  // what the window's close does
        list.uploadAborted = true;
    };
    list.Upload(settings, false);
    EXPECT_EQ(events, std::vector<std::string>{"a.php"});
    EXPECT_EQ(done, 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(fs::exists(root / "a.php"));
    EXPECT_FALSE(fs::exists(root / "b.php"));
    // Maintenance mode was switched on and stays on, with a.php new and b.php missing; no entries
    // once the window was closed, but the log says so.
    EXPECT_EQ(entries, std::vector<std::string>{"Maintenance mode: On"});
    EXPECT_TRUE(fs::exists(root / "admin/.maintenance"));
    EXPECT_NE(readFile(local / "upload.log").find("Maintenance mode stays on: the upload was stopped before every file was sent."),
              std::string::npos);
}

// A success status alone does not make a file sent: only the script's "OK" does. A host that answers
// every request with a page of its own (an account suspended, a login in front of the site) stores
// nothing, and the pass says so instead of counting its files as uploaded.
TEST_F(FilesListPasses, AFileIsSentOnlyWhenTheScriptAnswersOK) {
    const std::string notOK = "Not stored: the server answered HTTP 200 with ";
    const std::string tail = ", not with the \"OK\" of 'file-uploader.php'";
    const struct {
        const char* what;
        std::string answer;
        std::string error;  // "" for a file that counts as sent
    } cases[] = {
        {"a host's page", "<!DOCTYPE html>\n<html><head><title>Account suspended</title></head><body>Call us</body></html>",
         notOK + "an HTML page titled \"Account suspended\"" + tail},
        {"an empty answer", "", notOK + "nothing" + tail},
        {"another text", "Saved", notOK + "Saved" + tail},
        {"the script's answer, with a line end", "OK\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The script itself answers everything but the transfer of a file.
        writeFile(root / "answers.php", "<?php\n\tif(!empty($_FILES)) { echo " + phpSingleQuoted(c.answer) +
                                             "; exit; }\n\trequire __DIR__ . '/file-uploader.php';\n");
        FilesList files;
        files.appFolder = app;
        files.logFolder = local.path;
        files.uploaderUrl = server->url("/answers.php");
        files.uploadKey = kKey;
        files.EntryAdded = [](const std::string&, EntryKind) {};
        ASSERT_TRUE(files.GetLocalMd5Sums());
        files.UpdateFromRemote(post({}).body);
        ASSERT_EQ(files.Changed(), 2);
        files.Upload(settings, false);
        for (const size_t i : {0u, 1u}) {
            EXPECT_EQ(files.items()[i]->UploadStatus, c.error.empty() ? "OK" : "Failed") << files.items()[i]->FilePath();
            EXPECT_EQ(files.items()[i]->ErrorMessage, c.error);
        }
        EXPECT_EQ(files.numFailed, c.error.empty() ? 0 : 2);
        EXPECT_EQ(files.numUploaded, c.error.empty() ? 2 : 0);
        // Maintenance mode stays on while the files are not in place.
        EXPECT_EQ(fs::exists(root / "admin/.maintenance"), !c.error.empty());
        fs::remove(root / "admin/.maintenance");
    }
}

// A file that was not stored says why, also when the server gave no words of its own: an error
// status with an empty body, or no answer at all (the client's reason).
TEST_F(FilesListPasses, AFileNotStoredSaysWhy) {
    writeFile(root / "broken.php", "<?php\n\tif(!empty($_FILES)) { http_response_code(500); exit; }\n\trequire __DIR__ . '/file-uploader.php';\n");
    const struct {
        const char* what;
        std::string url;
        std::string starts;
    } cases[] = {
        {"an error status with nothing", server->url("/broken.php"), "Not stored: the server answered HTTP 500 with nothing"},
        {"no answer", "http://127.0.0.1:1/file-uploader.php", "Not stored: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FilesList files;
        files.appFolder = app;
        files.logFolder = local.path;
        files.uploaderUrl = server->url("/file-uploader.php");
        files.uploadKey = kKey;
        files.EntryAdded = [](const std::string&, EntryKind) {};
        ASSERT_TRUE(files.GetLocalMd5Sums());
        files.UpdateFromRemote(post({}).body);
        files.uploaderUrl = c.url;
        files.Upload(settings, false);
        ASSERT_EQ(files.numFailed, 2);
        for (const size_t i : {0u, 1u}) {
            const std::string& said = files.items()[i]->ErrorMessage;
            EXPECT_EQ(said.rfind(c.starts, 0), 0u) << said;
            EXPECT_GT(said.size(), std::string("Not stored: ").size()) << said;
        }
    }
}

// The switch of maintenance mode counts only when the script switched it: a host that answers
// every request with its own page switched nothing.
TEST_F(FilesListPasses, TheMaintenanceSwitchCountsOnlyTheScriptsAnswer) {
    writeFile(root / "host.php",
              "<?php echo '<!DOCTYPE html><html><head><title>Account suspended</title></head></html>';\n");
    FilesList files;
    files.appFolder = app;
    files.logFolder = local.path;
    files.uploadKey = kKey;
    std::vector<std::string> said;
    files.EntryAdded = [&said](const std::string& text, EntryKind) { said.push_back(text); };
    files.uploaderUrl = server->url("/host.php");
    EXPECT_FALSE(files.MaintenanceMode(settings, true));
    EXPECT_EQ(said, std::vector<std::string>{"Maintenance mode: Failed to turn on"});

    said.clear();
    files.uploaderUrl = server->url("/file-uploader.php");
    EXPECT_TRUE(files.MaintenanceMode(settings, true));
    EXPECT_TRUE(fs::exists(root / "admin/.maintenance"));
    EXPECT_TRUE(files.MaintenanceMode(settings, false));
    EXPECT_FALSE(fs::exists(root / "admin/.maintenance"));
    EXPECT_EQ(said, (std::vector<std::string>{"Maintenance mode: On", "Maintenance mode: Off"}));
}

// The hooks are the owner's: a hook changed on the server since the last upload is kept there, and
// the pass says so, while a hook changed here only goes up. The hooks folder's README and index
// page, which generation writes every time, go up as any other generated file.
TEST_F(FilesListPasses, AHookChangedOnTheServerIsKept) {
    TempDir notes;
    fs::create_directories(app + "/hooks");
    fs::create_directories(root / "hooks");
    const auto both = [&](const std::string& rel, const std::string& here, const std::string& there) {
        writeFile(app + "/" + rel, here);
        writeFile(root / rel, there);
    };
    both("hooks/orders.php", "stub", "stub");
    both("hooks/customers.php", "stub", "edited on the server before any upload");
    both("hooks/README.html", "readme, new", "readme, old");
    both("a.php", "a.php", "a.php");
    both("b.php", "b.php", "b.php");
    // One upload: the outcome of each file that it sent or kept.
    const auto upload = [&] {
        FilesList files;
        files.appFolder = app;
        files.logFolder = local.path;
        files.maintenanceNotes = notes.path;
        files.uploaderUrl = server->url("/file-uploader.php");
        files.uploadKey = kKey;
        files.EntryAdded = [](const std::string&, EntryKind) {};
        std::map<std::string, std::string> outcome;
        files.FileProcessed = [&](AppFile& f) {
            if (f.UploadStatus != "Skipped") outcome[f.FilePath()] = f.UploadStatus + " " + f.ErrorMessage;
        };
        EXPECT_TRUE(files.GetLocalMd5Sums());
        files.UpdateFromRemote(post({}).body);
        files.Upload(settings, false);
        return outcome;
    };
    const std::string kept = "Failed Kept the server's copy: it was changed there since the last upload. Copy it here to keep "
                             "it, or delete it on the server to send this one; then upload again.";

    // No upload has seen customers.php on that server: its copy there may be the owner's work.
    EXPECT_EQ(upload(), (std::map<std::string, std::string>{{"hooks/README.html", "OK "}, {"hooks/customers.php", kept}}));
    EXPECT_EQ(readFile(root / "hooks/customers.php"), "edited on the server before any upload");
    EXPECT_EQ(readFile(root / "hooks/README.html"), "readme, new");
    EXPECT_TRUE(fs::exists(root / "admin/.maintenance"));

    // The owner takes the server's copy: nothing to send, and maintenance mode goes off. Then a
    // hook edited here goes up, since the server's copy is the one the last upload found there.
    writeFile(app + "/hooks/customers.php", "edited on the server before any upload");
    writeFile(app + "/hooks/orders.php", "edited here");
    EXPECT_EQ(upload(), (std::map<std::string, std::string>{{"hooks/orders.php", "OK "}}));
    EXPECT_EQ(readFile(root / "hooks/orders.php"), "edited here");
    EXPECT_FALSE(fs::exists(root / "admin/.maintenance"));

    // Edited on the server after the upload that sent it: kept, also in the next upload.
    writeFile(root / "hooks/orders.php", "edited on the server");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(upload(), (std::map<std::string, std::string>{{"hooks/orders.php", kept}}));
        EXPECT_EQ(readFile(root / "hooks/orders.php"), "edited on the server");
    }
    // Deleted on the server by its owner: this one goes up again.
    fs::remove(root / "hooks/orders.php");
    EXPECT_EQ(upload(), (std::map<std::string, std::string>{{"hooks/orders.php", "OK "}}));
    EXPECT_EQ(readFile(root / "hooks/orders.php"), "edited here");
}

// Without a note of the server's hooks (the first upload from this computer, or its notes were
// cleared), a hook is judged by the record of the last generation: a server's copy that is the stub
// as generated holds nothing of the owner's, so the hook edited here goes up and maintenance mode
// ends; a server's copy that is neither is the owner's work there and stays. Without that record
// either, the server's copy is kept.
TEST_F(FilesListPasses, AHookWithoutANoteIsJudgedByTheLastGeneration) {
    fs::create_directories(app + "/hooks");
    fs::create_directories(root / "hooks");
    for (const char* rel : {"hooks/orders.php", "hooks/customers.php"}) writeFile(app + "/" + rel, "<?php // stub");
    TempDir records;
    ASSERT_TRUE(WrittenFiles(records.path, app).recordRun(
        GenFileList{}, "", [](const std::string& path) -> std::optional<WrittenFile> { return writtenFileState(path); },
        {"hooks/orders.php", "hooks/customers.php"}));
    writeFile(app + "/hooks/orders.php", "<?php // edited here");
    writeFile(root / "hooks/orders.php", "<?php // stub");
    writeFile(root / "hooks/customers.php", "<?php // edited on the server");
    writeFile(app + "/a.php", "a.php");
    writeFile(root / "a.php", "a.php");
    writeFile(app + "/b.php", "b.php");
    writeFile(root / "b.php", "b.php");
    const std::string kept = "Failed Kept the server's copy: it was changed there since the last upload. Copy it here to keep "
                             "it, or delete it on the server to send this one; then upload again.";

    for (const bool withRecord : {false, true}) {
        SCOPED_TRACE(withRecord ? "with the generation's record" : "without it");
        TempDir notes;  // no note of the server's hooks
        FilesList files;
        files.appFolder = app;
        files.logFolder = local.path;
        files.maintenanceNotes = notes.path;
        if (withRecord) files.generationRecords = records.path;
        files.uploaderUrl = server->url("/file-uploader.php");
        files.uploadKey = kKey;
        files.EntryAdded = [](const std::string&, EntryKind) {};
        std::map<std::string, std::string> outcome;
        files.FileProcessed = [&](AppFile& f) {
            if (f.UploadStatus != "Skipped") outcome[f.FilePath()] = f.UploadStatus + " " + f.ErrorMessage;
        };
        ASSERT_TRUE(files.GetLocalMd5Sums());
        files.UpdateFromRemote(post({}).body);
        files.Upload(settings, false);
        if (!withRecord) {
            EXPECT_EQ(outcome, (std::map<std::string, std::string>{{"hooks/orders.php", kept}, {"hooks/customers.php", kept}}));
            EXPECT_EQ(readFile(root / "hooks/orders.php"), "<?php // stub");
            continue;
        }
        EXPECT_EQ(outcome, (std::map<std::string, std::string>{{"hooks/orders.php", "OK "}, {"hooks/customers.php", kept}}));
        EXPECT_EQ(readFile(root / "hooks/orders.php"), "<?php // edited here");
        EXPECT_EQ(readFile(root / "hooks/customers.php"), "<?php // edited on the server");
    }
}

// A pass whose file fails leaves maintenance mode on and says so; the retry that sends it turns it off.
TEST_F(FilesListPasses, MaintenanceStaysOnUntilEveryFileIsSent) {
    fs::create_directories(root / "b.php");  // the server cannot write the file where a folder is
    list.Upload(settings, false);
    EXPECT_EQ(list.numFailed, 1);
    EXPECT_EQ(entries, (std::vector<std::string>{"Maintenance mode: On",
                                                 "Maintenance mode stays on: 1 file was not sent. It goes off when an "
                                                 "upload has sent every changed file."}));
    EXPECT_TRUE(fs::exists(root / "admin/.maintenance"));
    entries.clear();
    fs::remove(root / "b.php");
    list.Upload(settings, true);
    EXPECT_EQ(list.numFailed, 0);
    EXPECT_EQ(entries, (std::vector<std::string>{"Maintenance mode: On", "Maintenance mode: Off"}));
    EXPECT_FALSE(fs::exists(root / "admin/.maintenance"));
}

}  // namespace
}  // namespace dravona
