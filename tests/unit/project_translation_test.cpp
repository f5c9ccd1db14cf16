#include <gtest/gtest.h>

#include "project/Paths.h"
#include "project/Settings.h"
#include "project/UiTranslation.h"
#include "project_test_support.h"

using namespace dravona;
using namespace dravona::testing;

namespace {
class TranslationTest : public WithSettings {
protected:
    void SetUp() override {
        setInstallationFolder(std::string(DRAVONA_FIXTURES) + "/project/installation");
        resetUiTranslation();
    }
    void TearDown() override {
        resetUiTranslation();
        setInstallationFolder("");
    }
    CapturingSink sink;
};
}  // namespace

TEST_F(TranslationTest, EnglishReadsNothingAndStoresTheSetting) {
    EXPECT_TRUE(translationsFor(settings, "frmMain", sink).empty());
    EXPECT_EQ(currentUiLanguage(), "english");
    EXPECT_EQ(settings.setting("uiLang", retrieveValueOnly), "english");
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(TranslationTest, CaptionsOfTheNamedWindow) {
    settings.saveSetting("uiLang", "german");
    auto main = translationsFor(settings, "frmMain", sink);
    ASSERT_EQ(main.size(), 4u);
    EXPECT_EQ(main[0].control, "noSuchControl");
    EXPECT_EQ(main[1].control, "miFileExit");
    EXPECT_EQ(main[1].caption, "&Beenden");
    EXPECT_FALSE(main[1].index);
    EXPECT_EQ(main[2].index, 2);
    EXPECT_EQ(main[3].caption, "Gr\xC3\xB6\xC3\x9F" "e < 5 & mehr");
    EXPECT_EQ(translationsFor(settings, "frmDB", sink).size(), 1u);
    EXPECT_TRUE(translationsFor(settings, "frmOther", sink).empty());
    EXPECT_EQ(currentUiLanguage(), "german");
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(TranslationTest, MissingOrBrokenFileWarnsOnceAndStaysEnglish) {
    for (const char* lang : {"klingon", "broken", "../languages/german"}) {
        SCOPED_TRACE(lang);
        resetUiTranslation();
        sink.messages.clear();
        settings.saveSetting("uiLang", lang);
        EXPECT_TRUE(translationsFor(settings, "frmMain", sink).empty());
        EXPECT_TRUE(translationsFor(settings, "frmDB", sink).empty());
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].title, "Couldn't translate UI");
        EXPECT_EQ(sink.messages[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(sink.messages[0].text, "Error loading " + installationFolder() + "/languages/" + lang +
                                             ".xml\r\nWill revert UI to English.");
        EXPECT_EQ(settings.setting("uiLang", retrieveValueOnly), lang);  // the setting itself is kept
    }
}
