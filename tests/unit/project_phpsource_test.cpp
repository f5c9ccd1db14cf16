// PHP sources written in a character set whose characters may hold the byte of a backslash
// (Shift_JIS, GBK, Big5): inside a literal every such byte is doubled, so PHP reads the literal
// back as its text; code, comments, nowdoc and inline HTML keep the converted bytes; UTF-8 and the
// single-byte sets are written as before. PHP itself lints and runs what is written.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/Escape.h"
#include "project/FileWriter.h"
#include "project/PhpSource.h"
#include "tests/unit/support/Hex.h"
#include "tests/unit/support/UnitTest.h"

using dravona::test::hexOf;

namespace {

// A text with bytes written as {XX} (hex), for expected bytes that read as the source does.
std::string bytes(const std::string& pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 3 < pattern.size() && pattern[i + 3] == '}' && isxdigit(pattern[i + 1]) &&
            isxdigit(pattern[i + 2])) {
            out += static_cast<char>(std::stoi(pattern.substr(i + 1, 2), nullptr, 16));
            i += 3;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

}  // namespace

TEST(PhpSource, LiteralsInTheCharsetReadBackAsWritten) {
    struct Case {
        const char* name;
        const char* encoding;
        std::string source;    // UTF-8
        std::string expected;  // as bytes() reads it
    } cases[] = {
        // Shift_JIS: 表 95 5C, ソ 83 5C, 十 8F 5C, 予 97 5C, 能 94 5C, ダ 83 5F, ポ 83 7C, ¥ 5C
        {"trail backslash before the closing quote", "shift_jis", "<?php $a = '表';\n", "<?php $a = '{95}{5C}{5C}';\n"},
        {"before an escaped quote", "shift_jis", "<?php $a = '表\\'s';\n", "<?php $a = '{95}{5C}{5C}{5C}'s';\n"},
        {"before an escaped backslash", "shift_jis", "<?php $a = 'ソ\\\\';\n", "<?php $a = '{83}{5C}{5C}{5C}{5C}';\n"},
        {"before an escaped $ in double quotes", "shift_jis", "<?php $a = \"十\\$x\";\n", "<?php $a = \"{8F}{5C}{5C}{5C}$x\";\n"},
        {"before a letter of an escape in double quotes", "shift_jis", "<?php $a = \"予n\";\n", "<?php $a = \"{97}{5C}{5C}n\";\n"},
        {"heredoc", "shift_jis", "<?php $a = <<<EOT\n能 {$b['ソ']}\nEOT;\n",
         "<?php $a = <<<EOT\n{94}{5C}{5C} {$b['{83}{5C}{5C}']}\nEOT;\n"},
        {"nowdoc kept", "shift_jis", "<?php $a = <<<'EOT'\n能'\nEOT;\n", "<?php $a = <<<'EOT'\n{94}{5C}'\nEOT;\n"},
        {"comments kept", "shift_jis", "<?php // 表\n/* ソ */ # 十\n$a = 1;\n", "<?php // {95}{5C}\n/* {83}{5C} */ # {8F}{5C}\n$a = 1;\n"},
        {"inline HTML kept, the echo tag's literal doubled", "shift_jis", "<p>表</p><?= '表' ?><p>ソ</p>",
         "<p>{95}{5C}</p><?= '{95}{5C}{5C}' ?><p>{83}{5C}</p>"},
        {"HTML after the closing tag", "shift_jis", "<?php $a = 1; ?>\n表<?php $b = '表';\n",
         "<?php $a = 1; ?>\n{95}{5C}<?php $b = '{95}{5C}{5C}';\n"},
        {"code inside a double-quoted literal", "shift_jis", "<?php echo \"{$a['表']} 表 ${b}\";\n",
         "<?php echo \"{$a['{95}{5C}{5C}']} {95}{5C}{5C} ${b}\";\n"},
        {"a quote in a comment opens nothing", "shift_jis", "<?php // it's 表\n$a = '表';\n", "<?php // it's {95}{5C}\n$a = '{95}{5C}{5C}';\n"},
        {"yen sign written as the backslash byte", "shift_jis", "<?php $a = '¥';\n", "<?php $a = '{5C}{5C}';\n"},
        {"trail _ and | kept", "shift_jis", "<?php $a = 'ダ|ポ_';\n", "<?php $a = '{83}{5F}|{83}{7C}_';\n"},
        {"a character the set lacks as a reference", "shift_jis", "<?php $a = '表😀';\n", "<?php $a = '{95}{5C}{5C}&#128512;';\n"},
        {"backticks", "shift_jis", "<?php $a = `echo 表`;\n", "<?php $a = `echo {95}{5C}{5C}`;\n"},
        // GBK: 乗 81 5C, 沖 9B 5F, 東 96 7C; Big5: 許 B3 5C, 功 A5 5C
        {"GBK", "GBK", "<?php $a = '乗'; $b = \"乗\\\"\";\n", "<?php $a = '{81}{5C}{5C}'; $b = \"{81}{5C}{5C}{5C}\"\";\n"},
        {"GBK trail _ and | kept", "GBK", "<?php $a = '沖東';\n", "<?php $a = '{9B}{5F}{96}{7C}';\n"},
        {"Big5", "big5", "<?php $a = \"許功\"; // 許\n", "<?php $a = \"{B3}{5C}{5C}{A5}{5C}{5C}\"; // {B3}{5C}\n"},
        // written as before
        {"UTF-8", "UTF-8", "<?php $a = '表\\\\';\n", "<?php $a = '表\\\\';\n"},
        {"Windows-1250", "Windows-1250", "<?php $a = 'Žluť\\\\';\n", "<?php $a = '{8E}lu{9D}{5C}{5C}';\n"},
        {"ASCII only", "shift_jis", "<?php $a = 'a\\\\b'; ?>x", "<?php $a = 'a\\\\b'; ?>x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PhpSourceBytes made = encodePhpSource(c.source, c.encoding);
        EXPECT_EQ(hexOf(made.bytes), hexOf(bytes(c.expected)));
        EXPECT_FALSE(made.misreadAt.has_value());
        EXPECT_EQ(lintText("case.php", made.bytes), "");
    }
}

// Every literal form, holding characters whose second byte is a backslash (at the end, before a
// quote, before an escape), prints in PHP the very bytes of its text in the character set.
TEST(PhpSource, PhpPrintsEachLiteralAsItsTextInTheCharset) {
    struct Set {
        const char* encoding;
        std::vector<std::string> texts;
    } sets[] = {
        {"shift_jis", {"テキスト表", "必須ソ", "表'", "十\\", "予$x", "能\"n", "ソ\\'十", "ダ_ポ|竹", "¥100", "表\n予"}},
        {"GBK", {"乗客数据", "乗'", "乗\\", "乗$x", "沖_東|"}},
        {"big5", {"資料庫許", "功'", "許\\", "功$x{", "許\"n"}},
    };
    for (const Set& set : sets) {
        SCOPED_TRACE(set.encoding);
        std::string program = "<?php\n";
        for (size_t i = 0; i < set.texts.size(); ++i) {
            const std::string& t = set.texts[i];
            const std::string n = std::to_string(i);
            program += "echo 'single " + n + " ', bin2hex(" + phpSingleQuoted(t) + "), \"\\n\";\n";
            program += "echo 'double " + n + " ', bin2hex(" + phpDoubleQuoted(t) + "), \"\\n\";\n";
            program += "$v = [" + phpSingleQuoted(t) + " => " + phpDoubleQuoted(t) + "];\n";
            program += "echo 'array " + n + " ', \"{$v[" + phpSingleQuoted(t) + "]}\" === " + phpDoubleQuoted(t) +
                       " ? bin2hex(key($v)) : 'differs', \"\\n\";\n";
            // heredoc and nowdoc hold the text as it stands (no line end in it)
            if (t.find('\n') == std::string::npos && t.find('$') == std::string::npos && t.find('{') == std::string::npos) {
                program += "$h = <<<EOT\n" + t + "\nEOT;\necho 'heredoc " + n + " ', bin2hex($h), \"\\n\";\n";
                program += "$h = <<<'EOT'\n" + t + "\nEOT;\necho 'nowdoc " + n + " ', bin2hex($h), \"\\n\";\n";
            }
            program += "// " + t.substr(0, t.find('\n')) + "\n";
        }
        program += "?>\n";
        const PhpSourceBytes made = encodePhpSource(toCrLf(program), set.encoding);
        ASSERT_FALSE(made.misreadAt.has_value());
        TempDir dir;
        writeFile(dir / "literals.php", made.bytes);
        const auto lint = runCommand("php -l " + shellQuote(dir / "literals.php"));
        ASSERT_EQ(lint.status, 0) << lint.output;
        const auto run = runCommand("php -d display_errors=stderr " + shellQuote(dir / "literals.php"));
        ASSERT_EQ(run.status, 0) << run.output;
        std::map<std::string, std::string> printed;
        std::istringstream lines(run.output);
        for (std::string form, index, hex; lines >> form >> index >> hex;) printed[form + " " + index] = hex;
        for (size_t i = 0; i < set.texts.size(); ++i) {
            const std::string& t = set.texts[i];
            const std::string want = hexOf(encodeText(t, set.encoding));
            SCOPED_TRACE(t);
            const std::string n = std::to_string(i);
            EXPECT_EQ(printed["single " + n], want);
            EXPECT_EQ(printed["double " + n], want);
            EXPECT_EQ(printed["array " + n], want);
            if (t.find('\n') == std::string::npos && t.find('$') == std::string::npos && t.find('{') == std::string::npos) {
                EXPECT_EQ(printed["heredoc " + n], want);
                EXPECT_EQ(printed["nowdoc " + n], want);
            }
        }
    }
}

// A character set whose bytes PHP would read otherwise however they are written (a stateful one,
// whose characters may hold the byte of a quote): the writer says where, rather than handing over
// a source PHP refuses or misreads.
TEST(PhpSource, WhatPhpWouldMisreadIsFound) {
    struct Case {
        const char* name;
        std::string source;
    } cases[] = {
        {"a quote byte ends the literal", "<?php\n$a = '水色';\n"},       // 色: 3F 27 in ISO-2022-JP
        {"a backslash byte escapes the quote", "<?php\n$a = \"本\";\n"},  // 本: 4B 5C
        {"a comment holding it reads alike", "<?php\n/* 色 */ $a = 1;\n"},
    };
    const PhpSourceBytes quote = encodePhpSource(cases[0].source, "iso-2022-jp");
    ASSERT_TRUE(quote.misreadAt.has_value()) << cases[0].name;
    EXPECT_EQ(quote.bytes.substr(0, *quote.misreadAt).find('\n'), 5u) << "on the second line";
    EXPECT_TRUE(encodePhpSource(cases[1].source, "iso-2022-jp").misreadAt.has_value()) << cases[1].name;
    EXPECT_FALSE(encodePhpSource(cases[2].source, "iso-2022-jp").misreadAt.has_value()) << cases[2].name;
}

TEST(PhpSource, StretchesAsPhpReadsThem) {
    using K = PhpStretch::Kind;
    struct Case {
        const char* name;
        std::string source;
        std::vector<std::pair<K, std::string>> stretches;
    } cases[] = {
        {"html, code, single", "a<?php $x='q\\'';?>\nb", {{K::Html, "a"}, {K::Code, "<?php $x='"}, {K::SingleQuoted, "q\\'"}, {K::Code, "';?>\n"}, {K::Html, "b"}}},
        {"no opener without a blank", "<?phpx '", {{K::Html, "<?phpx '"}}},
        {"attribute is code, # a comment", "<?php #[A] # c ?>'", {{K::Code, "<?php #[A] "}, {K::Comment, "# c "}, {K::Code, "?>"}, {K::Html, "'"}}},
        {"nested code in double quotes", "<?php \"a{$b[\"c\"]}d\"", {{K::Code, "<?php \""}, {K::DoubleQuoted, "a"}, {K::Code, "{$b[\""}, {K::DoubleQuoted, "c"}, {K::Code, "\"]}"}, {K::DoubleQuoted, "d"}, {K::Code, "\""}}},
        {"heredoc ends at its label only", "<?php <<<\"E\"\nE1\n E;", {{K::Code, "<?php <<<\"E\"\n"}, {K::Heredoc, "E1\n"}, {K::Code, " E;"}}},
        {"block comment", "<?php /* ' ?> */'x'", {{K::Code, "<?php "}, {K::Comment, "/* ' ?> */"}, {K::Code, "'"}, {K::SingleQuoted, "x"}, {K::Code, "'"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<K, std::string>> got;
        for (const PhpStretch& s : phpStretches(c.source)) got.emplace_back(s.kind, c.source.substr(s.begin, s.end - s.begin));
        EXPECT_EQ(got, c.stretches);
    }
}
