// The copy of the installation's language packs into the output's language folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "generators/pages/DoLanguage.h"

namespace fs = std::filesystem;
using dravona::copyLanguageFolder;

namespace {

// Creates the parent folders first, because an ofstream makes no directories. The stream is a
// temporary, so the file is flushed and closed by the end of the statement, and a copy started on
// the next line reads the whole text. An existing file is truncated, not appended to.
void put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file that can't be opened reads as an empty string, just like an empty file. Compare with a
// known text wherever the file's existence matters: two missing files would compare equal.
std::string get(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A case-sensitive substring search in each line, so part of a path is enough: "flags" would find
// a line about language/fr/flags/fr.png.
bool mentions(const std::vector<std::string>& log, const std::string& part) {
    for (const auto& line : log)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

class LanguageFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters in place, so it needs a
        // writable buffer that ends with them. That is why the pattern is a std::string passed
        // through data(), and why root is taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "dravona-langdir-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        installation = root / "installation" / "files" / "language";
        output = root / "app";
        // One file at each of three depths (the top, a pack, a folder inside a pack), so a copy
        // that doesn't descend all the way fails expectInstallationCopied().
        put(installation / "index.html", "<!-- directory browsing disabled -->\n");
        put(installation / "fr" / "language.php", "<?php $Translation = ['language' => 'Francais'];\n");
        put(installation / "fr" / "flags" / "fr.png", "PNG");
        fs::create_directories(output);
    }
    void TearDown() override {
        std::error_code ec;
        // Deleting an entry needs write and search permission on the folder that holds it, so the
        // owner's rights are restored before remove_all. The root comes first, as the iterator
        // must be able to open it. The error_code overloads keep a failed clean-up from throwing
        // out of TearDown.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        // The iterator enters a folder only when it is incremented, so the rights added in the
        // body are in place before the descent into that folder.
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }

    dravona::LanguageCopyResult copy() {
        // Cleared for each call, so the tests' checks of the log see the lines of the latest copy
        // alone.
        log.clear();
        return copyLanguageFolder(installation, output, [this](const std::string& line) { log.push_back(line); });
    }

    // Takes the installation's fr pack and index.html as SetUp wrote them. The flag and the guard
    // are compared with literals, so a missing file can't pass as equal to another missing one.
    void expectInstallationCopied() const {
        EXPECT_EQ(get(output / "language" / "fr" / "language.php"), get(installation / "fr" / "language.php"));
        EXPECT_EQ(get(output / "language" / "fr" / "flags" / "fr.png"), "PNG");
        EXPECT_EQ(get(output / "language" / "index.html"), "<!-- directory browsing disabled -->\n");
    }

    // output is the application's folder, not its language folder: copyLanguageFolder adds
    // "language" to it itself.
    fs::path root, installation, output;
    std::vector<std::string> log;
};

TEST_F(LanguageFolder, CopiesThePacksWhateverTheOutputHeldBefore) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert to it.
        void (*prepare)(const fs::path& language);
    };
    // The guard in the third case lacks the final newline of the installation's index.html, so
    // this copy does change an existing file. The log is still expected to be empty: a differing
    // guard is written over without a line.
    const Case cases[] = {
        {"no language folder yet", [](const fs::path&) {}},
        {"empty folder", [](const fs::path& l) { fs::create_directories(l); }},
        {"folder set up with its browsing guard",
         [](const fs::path& l) { put(l / "index.html", "<!-- directory browsing disabled -->"); }},
        {"the same packs from an earlier generation",
         [](const fs::path& l) {
             put(l / "fr" / "language.php", "<?php $Translation = ['language' => 'Francais'];\n");
             put(l / "fr" / "flags" / "fr.png", "PNG");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away what the previous case's copy left, so each case starts from its own
        // preparation only.
        fs::remove_all(output / "language");
        c.prepare(output / "language");
        const auto result = copy();
        EXPECT_TRUE(result.done);
        EXPECT_EQ(result.error, "");
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty log.
        EXPECT_TRUE(log.empty()) << log.front();
        expectInstallationCopied();
    }
}

// The owner's own files (a pack added as the generated defaultLang.php says, notes, an empty
// folder) stay through every copy, and a copy of the same packs again says nothing; a pack file
// of the installation that the owner edited is written over and named.
TEST_F(LanguageFolder, KeepsTheOwnersFilesAndNamesEveryFileItWritesOver) {
    const std::string ownPack = "<?php $Translation = ['language' => 'Deutsch'];\n";
    // The installation has no "de" pack, so this whole folder is the owner's. The "fr" folder
    // below is shared: language.php exists on both sides and differs, extra.php exists only here.
    put(output / "language" / "de" / "language.php", ownPack);
    put(output / "language" / "de" / "flags" / "de.png", "own PNG");
    put(output / "language" / "fr" / "language.php", "<?php $Translation = ['language' => 'Francais (edited)'];\n");
    put(output / "language" / "fr" / "extra.php", "<?php // the owner's addition to a pack");
    put(output / "language" / "notes.txt", "mine");
    fs::create_directories(output / "language" / "empty");

    // The first run replaces the edited language.php. By the second run both sides hold the same
    // bytes, so nothing is left to report.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const auto result = copy();
        EXPECT_TRUE(result.done);
        expectInstallationCopied();
        EXPECT_EQ(get(output / "language" / "de" / "language.php"), ownPack);
        EXPECT_EQ(get(output / "language" / "de" / "flags" / "de.png"), "own PNG");
        EXPECT_EQ(get(output / "language" / "fr" / "extra.php"), "<?php // the owner's addition to a pack");
        EXPECT_EQ(get(output / "language" / "notes.txt"), "mine");
        EXPECT_TRUE(fs::is_directory(output / "language" / "empty"));
        EXPECT_FALSE(mentions(log, "Removed")) << ::testing::PrintToString(log);
        EXPECT_FALSE(mentions(log, "de/")) << ::testing::PrintToString(log);
        EXPECT_FALSE(mentions(log, "flags")) << "unchanged files are not reported";
        if (run == 1) {
            EXPECT_TRUE(mentions(log, "Replaced language/fr/language.php, which differed from the installation's copy."))
                << ::testing::PrintToString(log);
            EXPECT_TRUE(mentions(log, "the folder's other files were left as they are")) << ::testing::PrintToString(log);
        } else {
            EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
        }
    }
}

TEST_F(LanguageFolder, WithoutAnInstallationFolderLeavesTheOutputAlone) {
    put(output / "language" / "de" / "language.php", "owner's pack");
    fs::remove_all(installation);

    const auto result = copy();

    EXPECT_FALSE(result.done);
    EXPECT_NE(result.error.find("no language folder"), std::string::npos) << result.error;
    EXPECT_EQ(get(output / "language" / "de" / "language.php"), "owner's pack");
}

TEST_F(LanguageFolder, RefusesToCopyAFolderOntoItself) {
    // An output folder chosen inside the installation: its language folder is the source itself.
    const fs::path ownOutput = installation.parent_path();
    // The installation path ends in files/language, so with "files" as the output the target,
    // output / "language", is the source folder.
    const auto onItself = copyLanguageFolder(installation, ownOutput, nullptr);
    EXPECT_FALSE(onItself.done);
    EXPECT_NE(onItself.error, "");
    // An output folder inside the source: copying would never end.
    const auto intoItself = copyLanguageFolder(installation, installation / "fr", nullptr);
    EXPECT_FALSE(intoItself.done);
    EXPECT_NE(intoItself.error, "");
    // The source is what a wrong copy would damage, so it is compared with the literal. The target
    // folder fr/language must not exist either: the refusal has to come before anything is
    // created.
    EXPECT_EQ(get(installation / "fr" / "language.php"), "<?php $Translation = ['language' => 'Francais'];\n");
    EXPECT_FALSE(fs::exists(installation / "fr" / "language"));
}

TEST_F(LanguageFolder, LeavesALinkOfTheOldFolderAndWhatItLeadsTo) {
    put(root / "elsewhere" / "keep.txt", "outside");
    fs::create_directories(output / "language");
    fs::create_directory_symlink(root / "elsewhere", output / "language" / "linked");

    const auto result = copy();

    EXPECT_TRUE(result.done);
    // is_symlink looks at the link itself, without following it, so a real folder put in its place
    // would fail here.
    EXPECT_TRUE(fs::is_symlink(output / "language" / "linked"));
    EXPECT_EQ(get(root / "elsewhere" / "keep.txt"), "outside");
    // keep.txt is still the only entry, so nothing was written through the link either.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "elsewhere"), fs::directory_iterator()), 1);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
    expectInstallationCopied();
}

TEST_F(LanguageFolder, ALanguagePathThatIsAFileIsReplacedByTheFolder) {
    put(output / "language", "not a folder");
    const auto result = copy();
    EXPECT_TRUE(result.done);
    EXPECT_TRUE(mentions(log, "not a folder")) << ::testing::PrintToString(log);
    expectInstallationCopied();
}

// A pack file that cannot take its place (a folder holding the owner's files stands where it goes;
// this binds the superuser too) fails the entry, the rest of the copy still runs, and the owner's
// files stay; once the owner clears the way, the next copy writes it.
TEST_F(LanguageFolder, AFileThatCannotBeReplacedFailsTheEntryButTheCopyStillRuns) {
    put(installation / "de" / "language.php", "<?php $Translation = ['language' => 'Deutsch'];\n");
    put(output / "language" / "de" / "language.php" / "mine.txt", "held");

    const auto result = copy();

    EXPECT_FALSE(result.done);
    // error stays empty although done is false: a single file's failure is told in the log,
    // whereas error is filled when the copy as a whole is refused, as when the installation has no
    // language folder.
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(mentions(log, "Could not copy language/de/language.php")) << ::testing::PrintToString(log);
    expectInstallationCopied();
    EXPECT_EQ(get(output / "language" / "de" / "language.php" / "mine.txt"), "held");

    fs::remove_all(output / "language" / "de" / "language.php");
    const auto again = copy();
    EXPECT_TRUE(again.done) << ::testing::PrintToString(log);
    EXPECT_EQ(get(output / "language" / "de" / "language.php"), get(installation / "de" / "language.php"));
}

// Runs on the real language folder under DRAVONA_INSTALLATION instead of the fixture's small one,
// and without a log callback, which a successful copy must accept too.
TEST(LanguageFolderOfTheInstallation, TravelsWithAGeneratedApplication) {
    std::string pattern = (fs::temp_directory_path() / "dravona-langinst-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path output = pattern;
    const fs::path installation = fs::path(DRAVONA_INSTALLATION) / "files" / "language";

    const auto result = copyLanguageFolder(installation, output, nullptr);

    EXPECT_TRUE(result.done) << result.error;
    EXPECT_TRUE(fs::exists(output / "language" / "index.html"));
    // Only complete packs belong there: every two-letter folder holds a language.php.
    for (const auto& entry : fs::directory_iterator(output / "language"))
        if (entry.is_directory() && entry.path().filename().string().size() == 2)
            EXPECT_TRUE(fs::exists(entry.path() / "language.php")) << entry.path();
    // There is no fixture to clean up here. The checks after mkdtemp are EXPECTs, which let the
    // test go on after a failure and reach this line.
    fs::remove_all(output);
}

}  // namespace
