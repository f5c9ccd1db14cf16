#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "project/Settings.h"
#include "project/UploadKey.h"
#include "project_test_support.h"

using namespace dravona;
using dravona::testing::TempDir;

TEST(ProjectUploadKey, KeysAreFreshUpperCaseHex) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        std::string key = newSecretUploadKey();
        EXPECT_TRUE(isWellFormedUploadKey(key)) << key;
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 50u);
    for (const char* bad : {"", "0123456789abcdef0123456789ABCDEF", "0123456789ABCDEF0123456789ABCDE",
                            "0123456789ABCDEF0123456789ABCDEG"})
        EXPECT_FALSE(isWellFormedUploadKey(bad)) << bad;
    forgetSecrets();
}

TEST(ProjectUploadKey, StoredKeyIsKeptAndBadOnesReplaced) {
    TempDir dir;
    ProgramSettings settings(dir / "dravona-config.xml");
    std::string first = ensureSecretUploadKey(settings);
    EXPECT_TRUE(isWellFormedUploadKey(first));
    EXPECT_EQ(settings.setting("secretUploadKey", retrieveValueOnly), first);
    EXPECT_EQ(ensureSecretUploadKey(settings), first);
    settings.saveSetting("secretUploadKey", "guessable");
    std::string second = ensureSecretUploadKey(settings);
    EXPECT_TRUE(isWellFormedUploadKey(second));
    EXPECT_EQ(maskSecrets("key=" + second + ";"), "key=********;");
    forgetSecrets();
}

// An address may carry a password (https://user:password@host/): masked wherever it stands in a
// line, the rest of the line as it was.
TEST(ProjectUploadKey, PasswordsOfAddressesAreMasked) {
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"to: http://bob:Hunter2pw@127.0.0.1:47811/", "to: http://bob:********@127.0.0.1:47811/"},
        {"POST https://u:p%40ss@example.com/app/file-uploader.php -F UPLOAD_KEY=x",
         "POST https://u:********@example.com/app/file-uploader.php -F UPLOAD_KEY=x"},
        {"http://u:pa@ss@host/x", "http://u:********@host/x"},
        {"at the end http://u:pw@host", "at the end http://u:********@host"},
        {"ftp://a:b@h1/ and (https://c:d@h2:8443)", "ftp://a:********@h1/ and (https://c:********@h2:8443)"},
        {"https://:secret@host/", "https://:********@host/"},
        // no password: left as it is
        {"http://user@host/", "http://user@host/"},
        {"https://host/path?q=a:b@c", "https://host/path?q=a:b@c"},
        {"https://host:8443/a@b", "https://host:8443/a@b"},
        {"mailto:x:y@z", "mailto:x:y@z"},
        {"://a:b@c/", "://a:b@c/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maskUrlPasswords(c.text), c.masked) << c.text;
        EXPECT_EQ(maskSecrets(c.text), c.masked) << c.text;
    }
}

// A settings folder that cannot be made (a file stands where it would go, which holds for root as
// well): the new key is neither stored nor kept, and the caller hears why. Each call tries afresh and
// none pretends success; a writable file later takes the key.
TEST(ProjectUploadKey, AKeyThatCannotBeStoredIsNotKept) {
    TempDir dir;
    dravona::testing::writeFile(dir / "not-a-folder", "x");
    ProgramSettings settings(dir / "not-a-folder/dravona/dravona-config.xml");
    for (int run = 0; run < 2; ++run) {
        bool made = true;
        std::string notStored;
        EXPECT_EQ(ensureSecretUploadKey(settings, &made, &notStored), "");
        EXPECT_FALSE(made);
        EXPECT_NE(notStored.find(dir / "not-a-folder/dravona"), std::string::npos) << notStored;
        EXPECT_NE(notStored.find("cannot be made"), std::string::npos) << notStored;
        EXPECT_EQ(settings.setting("secretUploadKey", retrieveValueOnly), "");
    }
    // Changing a stored key that cannot be written keeps the old one.
    TempDir good;
    ProgramSettings writable(good / "dravona-config.xml");
    const std::string first = ensureSecretUploadKey(writable);
    std::filesystem::remove(good / "dravona-config.xml");
    std::filesystem::create_directory(good / "dravona-config.xml");  // the file cannot be replaced now
    std::string notStored;
    EXPECT_FALSE(storeSecretUploadKey(writable, newSecretUploadKey(), &notStored));
    EXPECT_NE(notStored.find("cannot be written"), std::string::npos) << notStored;
    EXPECT_EQ(writable.setting("secretUploadKey", retrieveValueOnly), first);
    EXPECT_EQ(ensureSecretUploadKey(writable), first);
    forgetSecrets();
}

TEST(ProjectUploadKey, SmallGeneralRoutines) {
    EXPECT_EQ(binaryToNumber("10000001"), 129);
    EXPECT_EQ(binaryToNumber(""), 0);
    EXPECT_EQ(binaryToNumber("1x1"), 5);
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(unixTime(0), 0);
    EXPECT_EQ(unixTime(86400), 86400);
}
