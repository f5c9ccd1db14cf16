// The one slot filler of the fixed texts: every slot filled, every value used, line slots whole.
#include <gtest/gtest.h>

#include <stdexcept>

#include "generators/TextSlots.h"

namespace dravona {
namespace {

TEST(FillSlots, InlineAndLineSlots) {
    struct Case {
        const char* text;
        std::string value;
        const char* expected;
    } cases[] = {
        {"a {{X}} b\n", "1", "a 1 b\n"},
        {"a{{X}}b{{X}}c", "-", "a-b-c"},                          // every occurrence
        {"<?php\n{{X}}\nend\n", "\tline;\n", "<?php\n\tline;\nend\n"},  // the line is replaced
        {"<?php\n{{X}}\nend\n", "", "<?php\nend\n"},                // an empty value drops the line
        {"x\n\t\t/* {{X}} */\ny\n", "\t\t$a = 1;\n", "x\n\t\t$a = 1;\ny\n"},
        {"x\n  // {{X}}\ny\n", "", "x\ny\n"},
        {"last {{X}}", "$v {{Y}}", "last $v {{Y}}"},              // values are not filled again
        {"{{X}} alone on the last line", "v", "v alone on the last line"},
        {"{lower} {{x}} {{ X }}\n{{X}}\n", "", "{lower} {{x}} {{ X }}\n"},  // not slots
        {"{{{X}}}\n", "v", "{v}\n"},                              // a brace before a slot
        {"{{X}}{{X}}\n", "v", "vv\n"},                             // two slots: no line slot
        {" /* {{X}} */ {{X}}\n", "v", " /* v */ v\n"},
        {"*/ {{X}}\n", "v", "*/ v\n"},
        {"a {{X}}\n\t{{X}}\nb\n", "v\n", "a v\n\nv\nb\n"},          // inline, then a line slot
        {"{{X}}\n{{X}}\n", "v\n", "v\nv\n"},                         // line slots from the first line on
    };
    for (const Case& c : cases) EXPECT_EQ(fillSlots(c.text, {{"X", c.value}}), c.expected) << c.text;
}

TEST(FillSlots, MistakesOfTheGeneratorThrow) {
    struct Case {
        const char* what;
        const char* text;
        std::initializer_list<Slot> values;
    };
    const Case cases[] = {
        {"a slot without a value", "a {{X}} {{Y}}", {{"X", "1"}}},
        {"a value without its slot", "a {{X}}", {{"X", "1"}, {"Z", "2"}}},
        {"a line slot whose value does not end a line", "a\n{{X}}\nb", {{"X", "no newline"}}},
        {"a value given twice", "{{X}}", {{"X", "1"}, {"X", "2"}}},
    };
    for (const Case& c : cases) EXPECT_THROW(fillSlots(c.text, c.values), std::logic_error) << c.what;
}

TEST(FixedTexts, FormsOfAText) {
    const std::string asIs = fixedText(SnippetText("makeSafe"));
    ASSERT_TRUE(asIs.starts_with("<?php\n"));
    EXPECT_EQ(asIs.find('\r'), std::string::npos);
    const std::string body = fixedText(SnippetText("makeSafe"), TextForm::PhpBody);
    EXPECT_FALSE(body.starts_with("<?php"));
    EXPECT_TRUE(body.ends_with("\n"));
    EXPECT_NE(asIs.find(body.substr(0, body.size() - 1)), std::string::npos);
}

}  // namespace
}  // namespace dravona
