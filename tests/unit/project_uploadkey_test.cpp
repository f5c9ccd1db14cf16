#include <gtest/gtest.h>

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

TEST(ProjectUploadKey, SmallGeneralRoutines) {
    EXPECT_EQ(binaryToNumber("10000001"), 129);
    EXPECT_EQ(binaryToNumber(""), 0);
    EXPECT_EQ(binaryToNumber("1x1"), 5);
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(unixTime(0), 0);
    EXPECT_EQ(unixTime(86400), 86400);
}
