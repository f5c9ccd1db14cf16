// defaultLang.php: the generated application's table of English interface texts.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "generators/pages/DoDefaultLang.h"
#include "tests/unit/support/UnitTest.h"

namespace {

using dravona::testing::CommandResult;

// Checks the PHP text returned by defaultLangText() in two ways: as a plain string in C++, and by
// writing it to disk and letting the php command line load it. The tests built on the fixture each
// get their own temporary folder, write the text there, mostly with CR LF line ends, and compare
// the exit status and exact output of a php run. The last test needs neither folder nor PHP.
fs::path makeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "dravona-lang-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

class DefaultLangFile : public ::testing::Test {
protected:
    void SetUp() override { folder = makeTempFolder(); }
    void TearDown() override { fs::remove_all(folder); }

    fs::path write(const std::string& name, const std::string& text) {
        const fs::path file = folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before PHP opens the file. Binary mode keeps the line ends exactly as given.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    fs::path folder;
};

TEST_F(DefaultLangFile, PassesPhpLintAndTheCatalogueCheck) {
    const std::string text = dravona::defaultLangText();
    // The second pass leaves defaultLang.php in the folder, and the catalogue check after the loop
    // reads it from there.
    for (const auto& [name, body] : {std::pair{"lf.php", text}, std::pair{"defaultLang.php", crLf(text)}}) {
        const fs::path file = write(name, body);
        const auto lint = runCommand("php -l " + shellQuote(file.string()));
        EXPECT_EQ(lint.status, 0) << name << ": " << lint.output;
    }
    // The catalogue check runs on the file as it lands in the application, with CR LF line ends.
    const auto check = runCommand("php " + shellQuote(DRAVONA_FIXTURES "/lang/check-default-lang.php") + " " +
                           shellQuote((folder / "defaultLang.php").string()) + " " +
                           shellQuote(DRAVONA_FIXTURES "/lang"));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(check.output, "OK\n");
}

TEST_F(DefaultLangFile, TextsReadBackExactlyThroughTheirLiterals) {
    // Texts with apostrophes, double quotes, backslash pairs and line breaks, as PHP sees them.
    const fs::path file = write("defaultLang.php", crLf(dravona::defaultLangText()));
    // The path is quoted as a literal inside the PHP code, and the whole script is quoted again
    // for the shell, which would otherwise expand $k and $key. A missing key prints as null in its
    // own line.
    const std::string script =
        "include " + shellQuote(file.string()) + "; $k = ["
        "\"couldn't delete\", 'admin password mismatch', 'password reset message', 'confirm backup', "
        "'default double-quote', 'mysql ssl no verify', 'Examples: ', '< back', '*', 'records updated:'];"
        "foreach ($k as $key) echo json_encode([$key, $TranslationEn[$key] ?? null]), \"\\n\";";
    const auto r = runCommand("php -r " + shellQuote(script));
    ASSERT_EQ(r.status, 0) << r.output;
    // JSON keeps each record on one line and tells line breaks from backslashes: \\n here is \n in
    // the JSON, a real line break, while \\\\n is \\n in the JSON, a backslash followed by the
    // letter n.
    EXPECT_EQ(r.output,
              "[\"couldn't delete\",\"Could not delete the record due to the presence of <RelatedRecords> related "
              "record(s) in table [<TableName>]\"]\n"
              "[\"admin password mismatch\",\"\\\"Admin password\\\" and \\\"Confirm password\\\" don't match.\"]\n"
              "[\"password reset message\",\"Dear member, \\n If you have requested to reset\\/change your password, "
              "please click on this link: \\n <ResetLink> \\n\\n If you didn't request a password reset\\/change, "
              "please ignore this message. \\n\\n Regards.\"]\n"
              "[\"confirm backup\",\"During the backup process, maintenance mode will be enabled to prevent users from "
              "modifying the database, and will be disabled once the backup is finished.\\\\n\\\\nAre you sure you "
              "want to continue?\"]\n"
              "[\"default double-quote\",\"The default is double-quote (\\\")\"]\n"
              "[\"mysql ssl no verify\",\"Don't verify SSL certificate\"]\n"
              "[\"Examples: \",\"Examples: \"]\n"
              "[\"< back\",\"Back\"]\n"
              "[\"*\",\"*\"]\n"
              "[\"records updated:\",\"Records updated: \"]\n");
}

// The interface texts that the pages and their documentation quote word for word (key -> English text,
// tests/fixtures/lang/quoted-texts.json): each key holds exactly that text.
TEST_F(DefaultLangFile, HoldsEveryQuotedTextExactly) {
    const fs::path file = write("defaultLang.php", crLf(dravona::defaultLangText()));
    // Only mismatches are printed, so empty output means success. The minimum of 150 entries keeps
    // an unreadable or cut-off table from passing with little or nothing compared.
    const std::string script =
        "include " + shellQuote(file.string()) + ";"
        "$quoted = json_decode(file_get_contents(" + shellQuote(DRAVONA_FIXTURES "/lang/quoted-texts.json") + "), true);"
        "if (!is_array($quoted) || count($quoted) < 150) { echo 'unreadable table'; exit(1); }"
        "foreach ($quoted as $key => $text) {"
        "  $have = $TranslationEn[$key] ?? null;"
        "  if ($have !== $text) echo json_encode($key), ': ', json_encode($have), ' instead of ', json_encode($text), \"\\n\";"
        "}";
    const auto r = runCommand("php -r " + shellQuote(script));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "");
}

TEST(DefaultLangText, IsTheSameWholeFileOnEveryCall) {
    const std::string first = dravona::defaultLangText();
    EXPECT_EQ(first, dravona::defaultLangText());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(first.rfind("<?php\n", 0), 0u);
    EXPECT_TRUE(first.ends_with("\n];\n"));
    EXPECT_EQ(first.find('\r'), std::string::npos) << "line ends are the writer's business";
    // With a signed char, bytes above 127 would be negative and pass the comparison, hence
    // unsigned.
    for (unsigned char c : first) ASSERT_LT(c, 128) << "plain ASCII only";
    // Adding or removing a line in the generated text changes this count, so the number has to
    // move with it.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1094);
}

}  // namespace
