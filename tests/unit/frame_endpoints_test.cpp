// thumbnail.php and link.php on PHP's built-in server, beside a stand-in for the include chain
// (tests/fixtures/frame/lib.php) and the installation's Request, Thumbnail and UploadedFile classes.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "generators/pages/DoLink.h"
#include "generators/pages/DoThumbnail.h"
#include "support/PhpServer.h"
#include "support/ModelBuilders.h"
#include "tests/unit/support/UnitTest.h"

namespace {

using dravona::testing::PhpServer;

// Holds one HTTP reply as the tests compare it. The status stays 0 when curl gets no reply,
// because curl then prints 000 and atoi turns that into 0.
struct Answer {
    int status = 0;
    std::string headers;  // lower case
    std::string body;
    bool has(const std::string& header) const { return headers.find(header) != std::string::npos; }
};

// Each test gets its own document root and its own server. The tests write the generated page and
// fixture.json after SetUp, while the server is already running, and may replace them between
// requests.
class Endpoints : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(app / "resources/lib");
        fs::create_directories(app / "images");
        for (const char* cls : {"Request.php", "Thumbnail.php", "UploadedFile.php"})
            fs::copy_file(std::string(DRAVONA_INSTALLATION "/files/resources/lib/") + cls, app / ("resources/lib/" + std::string(cls)));
        fs::copy_file(DRAVONA_FIXTURES "/frame/lib.php", app / "lib.php");
        fs::copy_file(DRAVONA_INSTALLATION "/files/photo.gif", app / "photo.gif");
        // Running this script prints nothing, so the marker can show up in an answer only if the
        // file's text itself is sent.
        writeFile(app / "config.php", "<?php $secret = 'CONFIG-SECRET';");

        // display_errors puts PHP's messages into the body, where the exact body comparisons catch
        // them. opcache is off because a test overwrites a script it has already requested and
        // needs the new text to run.
        server = std::make_unique<PhpServer>(std::vector<std::string>{"-d", "display_errors=1", "-d", "opcache.enable=0"},
                                             std::vector<std::string>{"-t", app.path});
        port = server->port();
        // FAIL() returns from SetUp as a fatal failure: the test body is then skipped, while
        // TearDown still runs.
        if (!server->running()) FAIL() << "PHP's server did not start";
    }
    // Ends the server before its document root goes, since app is destroyed only later, with the
    // fixture.
    void TearDown() override { server.reset(); }

    // Body and headers go to files, which leaves the status code as the command's only output. The
    // query is sent as given, so callers percent-encode it; -g keeps curl from reading the
    // brackets of "i[]=" as a range. Without -L a redirect comes back as the 302 itself. extra
    // enters the shell command unquoted, so callers quote its values.
    Answer get(const std::string& query, const std::string& extra = "") {
        const std::string body = app / ".body", headers = app / ".headers";
        auto r = runCommand("curl -s -g -o " + shellQuote(body) + " -D " + shellQuote(headers) +
                            " -w '%{http_code}' " + extra + " " +
                            shellQuote("http://127.0.0.1:" + std::to_string(port) + "/" + query));
        Answer a;
        a.status = std::atoi(r.output.c_str());
        a.headers = readFile(headers);
        for (char& c : a.headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        a.body = readFile(body);
        // Removed after each request so that the next one cannot read an old answer if curl writes
        // no file. fs::remove does not throw when the file is missing.
        fs::remove(body);
        fs::remove(headers);
        return a;
    }

    TempDir app;
    std::unique_ptr<PhpServer> server;
    int port = 0;
};

}  // namespace

TEST_F(Endpoints, ThumbnailServesBuildsAndRefuses) {
    test::freshProject();
    MyTable* t = test::addKeyedTable("photos");
    MyField* pic = test::addField(t, "pic", dtVarChar, 40);
    pic->pTableImage = true;
    // One side is enough: with width 0 and height 50 the first request below still gets a
    // thumbnail.
    pic->thumbTVWidth = 0;
    pic->thumbTVHeight = 50;
    // An upload field without thumbnails; a request that names it must fall back to the default
    // picture.
    test::addField(t, "doc", dtVarChar, 40)->pAllowImageUpload = true;
    writeFile(app / "thumbnail.php", crLf(thumbnailPhpText(*db, true)));
    writeFile(app / "fixture.json", R"json({"tables": {"photos": [{"id": "1", "pic": "Photo_1.PNG"}]}})json");
    fs::copy_file(DRAVONA_INSTALLATION "/files/resources/images/app-icon-72.png", app / "images/Photo_1.PNG");
    // A valid picture on disk that no row of the fixture names, so being in the folder must not be
    // enough to get it served.
    fs::copy_file(DRAVONA_INSTALLATION "/files/resources/images/app-icon-72.png", app / "images/Loose.PNG");
    const std::string fallback = readFile(app / "photo.gif");

    Answer first = get("thumbnail.php?i=Photo_1.PNG&t=photos&f=pic&v=tv");
    EXPECT_EQ(first.status, 200);
    EXPECT_TRUE(first.has("content-type: image/png"));
    EXPECT_TRUE(first.has("cache-control: private, max-age=864000"));
    // The request itself creates the thumbnail: _tv goes before the extension, whose upper case is
    // kept. This is an ASSERT because the next line reads the file.
    ASSERT_TRUE(fs::exists(app / "images/Photo_1_tv.PNG"));
    EXPECT_EQ(first.body, readFile(app / "images/Photo_1_tv.PNG"));

    // A fresh If-Modified-Since gets 304 without a body.
    const size_t lm = first.headers.find("last-modified: ");
    ASSERT_NE(lm, std::string::npos);
    // "last-modified: " has 15 characters. With lm = 100 and the line's CR at 144, the date starts
    // at 115 and is 144 - 100 - 15 = 29 characters long. get() lower-cased the headers, so the
    // date is sent back in lower case and the page must accept it that way.
    std::string date = first.headers.substr(lm + 15, first.headers.find('\r', lm) - lm - 15);
    // Header names are case-insensitive (and always lower case over HTTP/2).
    for (const char* name : {"If-Modified-Since", "if-modified-since", "IF-MODIFIED-SINCE"}) {
        SCOPED_TRACE(name);
        Answer again = get("thumbnail.php?i=Photo_1.PNG&t=photos&f=pic&v=tv",
                           "-H " + shellQuote(std::string(name) + ": " + date));
        EXPECT_EQ(again.status, 304);
        EXPECT_EQ(again.body, "");
    }

    // Everything else gets the default picture.
    for (const char* q : {"i=../config.php&t=photos&f=pic&v=tv", "i=a.b.jpg&t=photos&f=pic&v=tv",
                          "i=photo.bmp&t=photos&f=pic&v=tv", "i=blank.gif&t=photos&f=pic&v=tv",
                          "i=Photo_1.PNG&t=photos&f=pic&v=TV", "i=Photo_1.PNG&t=other&f=pic&v=tv",
                          "i=Photo_1.PNG&t=photos&f=doc&v=tv", "t=photos&f=pic&v=tv", "i=missing.png&t=photos&f=pic&v=dv",
                          "i[]=Photo_1.PNG&t=photos&f=pic&v=tv", "i=Photo_1.PNG&t[]=photos&f=pic&v=tv",
                          // pictures no record holds: a thumbnail, and a file that lies in the folder
                          "i=Photo_1_tv.PNG&t=photos&f=pic&v=tv", "i=Loose.PNG&t=photos&f=pic&v=tv"}) {
        Answer a = get(std::string("thumbnail.php?") + q);
        // A refusal is no error status here, so only the type and the exact bytes of photo.gif
        // tell it from a served thumbnail.
        EXPECT_EQ(a.status, 200) << q;
        EXPECT_TRUE(a.has("content-type: image/gif")) << q << a.headers;
        EXPECT_EQ(a.body, fallback) << q;
    }
    // Both sources are real pictures in the folder, so the absence of these files shows that the
    // refusal comes before a thumbnail is built.
    EXPECT_FALSE(fs::exists(app / "images/Photo_1_tv_tv.PNG"));
    EXPECT_FALSE(fs::exists(app / "images/Loose_tv.PNG"));

    // Without fields that have thumbnails every request gets an empty answer.
    writeFile(app / "thumbnail.php", crLf(thumbnailPhpText(*db, false)));
    // Photo_1_tv.PNG still exists from the first request, so the empty answer does not come from a
    // missing picture.
    Answer none = get("thumbnail.php?i=Photo_1.PNG&t=photos&f=pic&v=tv");
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.body, "");
}

// link.php redirects only to web addresses and serves only files inside the upload folder, each only
// for a record the member may view; config.php cannot be had through it.
TEST_F(Endpoints, LinkServesUploadsAndRedirectsSafely) {
    test::freshProject();
    MyTable* sites = test::addKeyedTable("sites");
    test::addWebLink(sites, "url");
    MyTable* docs = test::addTable("docs");
    test::addField(docs, "file", dtVarChar, 40)->pAllowImageUpload = true;
    // Given out when the request names no record, as in the case "t=docs&f=site".
    test::addWebLink(docs, "site")->pDefault = "https://example.com/new";
    test::addKey(docs, "id");
    // The redirect target is found through the parent table: row 1 of docs holds ref 10, and row
    // 10 of sites holds the address that is expected.
    test::addLookup(docs, "ref", "sites", "id", "url")->pLinkBehavior = 2;
    MyField* rootFiles = test::addField(docs, "rootfile", dtVarChar, 40);
    rootFiles->pAllowImageUpload = true;
    // config.php does exist in this folder, so the 404 for rootfile cannot be explained by a
    // missing file.
    rootFiles->pUploadDirectory = ".";  // an upload folder that is the application's own
    writeFile(app / "link.php", crLf(linkPhpText(*db)));

    writeFile(app / "images/report.pdf", "%PDF-1.4 report");
    // Present on disk for the same reason: the 404 for row 6 has to be a refusal.
    writeFile(app / "images/.htaccess", "Require all denied");
    // The raw string leaves escapes to JSON, so row 5 holds single backslashes:
    // ..\..\images\report.pdf.
    writeFile(app / "fixture.json", R"json({
        "view": {"docs": 3, "sites": 3},
        "tables": {
            "docs": [
                {"id": "1", "file": "report.pdf", "site": "https://example.org/a?b=1", "ref": "10", "rootfile": "config.php"},
                {"id": "2", "file": "../config.php", "site": "javascript:alert(1)"},
                {"id": "3", "file": "config.php", "site": "httpx://evil"},
                {"id": "4", "file": "missing.pdf", "site": "ftp://files.example/x"},
                {"id": "5", "file": "..\\..\\images\\report.pdf", "site": "/etc/passwd"},
                {"id": "6", "file": ".htaccess"},
                {"id": "7", "file": "images/report.pdf"}
            ],
            "sites": [{"id": "10", "url": "https://lookup.example/x"}]
        }
    })json");

    // The cases show two kinds of refusal. A record that is found but whose value cannot be served
    // gives 404; a request that leads to no served table, field or record gives 200 with an empty
    // body.
    struct Case {
        const char* query;
        int status;
        const char* location;  // "" for none
        const char* body;
    } cases[] = {
        {"t=docs&f=file&i=1", 200, "", "%PDF-1.4 report"},
        {"t=docs&f=file&v=report.pdf", 200, "", "%PDF-1.4 report"},
        {"t=docs&f=file&i=5", 404, "", ""},  // a stored name with folders in it names no upload, not even report.pdf
        {"t=docs&f=site&i=1", 302, "https://example.org/a?b=1", ""},
        {"t=docs&f=site&i=4", 302, "ftp://files.example/x", ""},
        {"t=docs&f=ref&i=1", 302, "https://lookup.example/x", ""},
        {"t=docs&f=site", 302, "https://example.com/new", ""},  // new record: the default link
        {"t=docs&f=file&i=2", 404, "", ""},
        {"t=docs&f=file&i=3", 404, "", ""},
        {"t=docs&f=file&i=4", 404, "", ""},
        {"t=docs&f=file&i=6", 404, "", ""},  // the upload folder's own rules
        {"t=docs&f=file&i=7", 404, "", ""},
        {"t=docs&f=rootfile&i=1", 404, "", ""},
        {"t=docs&f=site&i=2", 404, "", ""},
        {"t=docs&f=site&i=3", 404, "", ""},
        {"t=docs&f=site&i=5", 404, "", ""},
        {"t=docs&f=primary%20key&i=1", 200, "", ""},
        {"t=docs&f=primary%20key&v=1", 200, "", ""},
        {"t=nope&f=file&i=1", 200, "", ""},
        {"t=docs&f=file&i=99", 200, "", ""},
        {"t=docs&f=file", 200, "", ""},
        {"t[]=docs&f=file&i=1", 200, "", ""},
    };
    for (const Case& c : cases) {
        Answer a = get(std::string("link.php?") + c.query);
        EXPECT_EQ(a.status, c.status) << c.query << "\n" << a.headers << a.body;
        // An empty location demands that the header be absent altogether, not just different. The
        // expected addresses are written in lower case because the headers are.
        if (*c.location) EXPECT_TRUE(a.has(std::string("location: ") + c.location)) << c.query << a.headers;
        else EXPECT_FALSE(a.has("location:")) << c.query << a.headers;
        EXPECT_EQ(a.body, c.body) << c.query;
        EXPECT_EQ(a.body.find("CONFIG-SECRET"), std::string::npos) << c.query;
    }
    Answer file = get("link.php?t=docs&f=file&i=1");
    EXPECT_TRUE(file.has("content-disposition: inline; filename=\"report.pdf\"")) << file.headers;
    EXPECT_TRUE(file.has("content-type: application/pdf")) << file.headers;

    // A member who may view only own records gets nothing of another record, nor the default link.
    writeFile(app / "fixture.json", R"json({"view": {"docs": 1}, "own": {"docs": ["4"]},
        "tables": {"docs": [{"id": "1", "file": "report.pdf", "site": "https://example.org/a"}, {"id": "4", "site": "https://mine.example/"}]}})json");
    // Row 1 and its file both exist, so the empty answers come from the view right alone. They
    // look the same as the answer for a record that does not exist, such as i=99 above.
    for (const char* q : {"t=docs&f=file&i=1", "t=docs&f=site&i=1", "t=docs&f=site", "t=docs&f=file&v=report.pdf"}) {
        Answer a = get(std::string("link.php?") + q);
        EXPECT_EQ(a.status, 200) << q;
        EXPECT_EQ(a.body, "") << q;
        EXPECT_FALSE(a.has("location:")) << q;
    }
    // The member's own record still redirects, which shows that the new fixture is in use and that
    // the right does not shut out everything.
    EXPECT_TRUE(get("link.php?t=docs&f=site&i=4").has("location: https://mine.example/"));
}
