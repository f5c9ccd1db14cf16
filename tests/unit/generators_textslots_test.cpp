// The one slot filler of the fixed texts: every slot filled, every value used, line slots whole.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <variant>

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

TEST(FillTemplate, Sections) {
    TemplateValues values;
    values.set("T", "orders").when("ON", true).when("OFF", false).list("NONE");
    values.add("FIELDS", {{"F", "id"}}).add("FIELDS", {{"F", "name"}});
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a\n{{#ON}}\nb {{T}}\n{{/ON}}\nc\n", "a\nb orders\nc\n"},  // marks alone take their lines
        {"a\n// {{#OFF}}\nb\n// {{/OFF}}\nc\n", "a\nc\n"},
        {"a\n\t/* {{^OFF}} */\nb\n\t/* {{/OFF}} */\n", "a\nb\n"},
        {"<!-- {{#ON}} -->\n<p>\n<!-- {{/ON}} -->\n", "<p>\n"},
        {"f({{#ON}}$x, {{/ON}}$y){{^ON}};{{/ON}}\n", "f($x, $y)\n"},  // inside a line
        {"{{#FIELDS}}\n\t'{{F}}' => {{T}},\n{{/FIELDS}}\n", "\t'id' => orders,\n\t'name' => orders,\n"},
        {"[{{#FIELDS}}{{F}}{{#ON}};{{/ON}}{{/FIELDS}}]", "[id;name;]"},
        {"{{#NONE}}\nx\n{{/NONE}}\n{{^NONE}}\nnone\n{{/NONE}}\n", "none\n"},
        {"{{^FIELDS}}empty {{F}}{{/FIELDS}}{{#ON}}{{/ON}}", ""},
        {"{{#ON}}\nv {{T}}\n{{/ON}}", "v orders\n"},  // the last line has no line end: not alone
    };
    for (const Case& c : cases) {
        // Every value must be named by the text: give each case only what it names.
        TemplateValues used;
        for (const auto& [name, value] : values.values())
            // (the name with the end of its mark, so that ON is not found in NONE)
            if (std::string_view(c.text).find(name + "}}") != std::string_view::npos) {
                if (const auto* text = std::get_if<std::string>(&value)) used.set(name, *text);
                else if (const bool* on = std::get_if<bool>(&value)) used.when(name, *on);
                else
                    for (const TemplateValues& entry : std::get<std::vector<TemplateValues>>(value))
                        used.add(name, entry);
                if (name == "NONE") used.list(name);
            }
        EXPECT_EQ(fillTemplate(c.text, used), c.expected) << c.text;
    }
    // A slot inside a list's entry looks outwards for what the entry lacks; the entry's own wins.
    TemplateValues nested{{"F", "outer"}};
    nested.add("L", {{"G", "1"}}).add("L", {{"G", "2"}, {"F", "inner"}});
    EXPECT_EQ(fillTemplate("{{#L}}{{G}}{{F}} {{/L}}", nested), "1outer 2inner ");
}

TEST(FillTemplate, MistakesOfTheGeneratorThrow) {
    TemplateValues onOff;
    onOff.when("ON", true);
    TemplateValues text{{"ON", "x"}};
    TemplateValues entryWithStranger;
    entryWithStranger.add("L", {{"Z", "1"}});
    const std::pair<const char*, std::pair<const char*, const TemplateValues*>> cases[] = {
        {"an unclosed section", {"{{#ON}}\nx\n", &onOff}},
        {"a close without its open", {"x{{/ON}}", &onOff}},
        {"crossed sections", {"{{#ON}}{{#L}}{{/ON}}{{/L}}", &onOff}},
        {"a switch where a text is asked", {"{{ON}}", &onOff}},
        {"a text where a switch is asked", {"{{#ON}}x{{/ON}}", &text}},
        {"a section without a value", {"{{#ON}}x{{/ON}}{{#OTHER}}y{{/OTHER}}", &onOff}},
        {"a value of a list entry the text never names", {"{{#L}}x{{/L}}", &entryWithStranger}},
    };
    for (const auto& [what, c] : cases) EXPECT_THROW(fillTemplate(c.first, *c.second), std::logic_error) << what;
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
