#include <gtest/gtest.h>

#include "base/Codecs.h"

using namespace dravona;

namespace {
RowsColsGrid grid(std::initializer_list<std::initializer_list<RowsColsCell>> rows) {
    RowsColsGrid g;
    for (auto& r : rows) g.emplace_back(r);
    return g;
}
RowsColsGrid asGrid(const DecodedRowsCols& d) { return std::get<RowsColsGrid>(d); }
}  // namespace

TEST(ProjectCodecs, TwoByThreeRoundTrip) {
    auto g = grid({{"a", "b", "c"}, {"d", "e", "f"}});
    auto text = encodeRowsCols(g);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "a&col;b&col;c&row;d&col;e&col;f");
    EXPECT_EQ(asGrid(decodeRowsCols(*text, 0)), g);

    const auto wide = asGrid(decodeRowsCols(*text, 126));
    ASSERT_EQ(wide.size(), 127u);
    for (const auto& row : wide) EXPECT_EQ(row.size(), 3u);
    EXPECT_EQ(wide[1][2], "f");
    EXPECT_FALSE(wide[2][0]);
    EXPECT_FALSE(wide[126][2]);
}

TEST(ProjectCodecs, DecodeShapes) {
    // "&col;" without "&row;": one filled row, at least two columns.
    const auto one = asGrid(decodeRowsCols("x&col;y", 126));
    ASSERT_EQ(one.size(), 127u);
    EXPECT_EQ(one[0], (std::vector<RowsColsCell>{"x", "y"}));
    const auto single = asGrid(decodeRowsCols("x&col;y&row;z", 0));
    EXPECT_EQ(single[1], (std::vector<RowsColsCell>{"z", std::nullopt}));
    // "&row;" only (any case): one-dimensional.
    EXPECT_EQ(std::get<std::vector<std::string>>(decodeRowsCols("x&ROW;y", 126)),
              (std::vector<std::string>{"x", "y"}));
    // No separator: the text itself.
    EXPECT_EQ(std::get<std::string>(decodeRowsCols("xy", 126)), "xy");
    EXPECT_EQ(std::get<std::string>(decodeRowsCols("", 126)), "");
    // Adjacent row separators: a row of unset cells.
    const auto gap = asGrid(decodeRowsCols("a&col;b&row;&row;c&col;d", 0));
    ASSERT_EQ(gap.size(), 3u);
    EXPECT_FALSE(gap[1][0]);
    EXPECT_FALSE(gap[1][1]);
    EXPECT_EQ(gap[2][1], "d");
}

TEST(ProjectCodecs, UnsetCellsAndRows) {
    RowsColsGrid empty(127, std::vector<RowsColsCell>(5));
    EXPECT_FALSE(encodeRowsCols(empty));
    // Row 0 unset: row 1 moves up.
    EXPECT_EQ(encodeRowsCols(grid({{std::nullopt, std::nullopt}, {"a", "b"}})), "a&col;b");
    // A row whose first cell is unset starts at its second.
    EXPECT_EQ(encodeRowsCols(grid({{"a", "b"}, {std::nullopt, "b"}})), "a&col;b&row;b");
    // Unset cells after the first set one give empty text between separators.
    EXPECT_EQ(encodeRowsCols(grid({{"1", std::nullopt, "0"}})), "1&col;&col;0");
    EXPECT_EQ(encodeRowsCols(std::vector<RowsColsCell>{"x", std::nullopt, "y"}), "x&row;&row;y");
}

TEST(ProjectCodecs, CellsHoldingSeparatorsSurvive) {
    auto g = grid({{"child", "A &row; B", "x&col;y"}, {"R&D", "&amp;", "Tom & Jerry"}});
    auto text = encodeRowsCols(g);
    ASSERT_TRUE(text);
    EXPECT_EQ(asGrid(decodeRowsCols(*text, 0)), g);
    EXPECT_EQ(asGrid(decodeRowsCols(*text, 126))[0][1], "A &row; B");
}

TEST(ProjectCodecs, OlderTextsStillDecode) {
    // Written before cells were escaped: plain cells, "&" as it stood.
    const auto g = asGrid(decodeRowsCols("orders&col;1&col;Q&A&row;items&col;0&col;x", 0));
    EXPECT_EQ(g[0], (std::vector<RowsColsCell>{"orders", "1", "Q&A"}));
    EXPECT_EQ(g[1], (std::vector<RowsColsCell>{"items", "0", "x"}));
}

TEST(ProjectCodecs, ListItems) {
    struct Case { std::string item, encoded; } cases[] = {
        {"R&D, West", "R&amp;D&comma; West"},
        {"Caf\xC3\xA9", "Caf&#233;"},
        {"", ""},
        {"a&comma;b", "a&amp;comma;b"},
        {"<x> \"q\" 'a'", "&lt;x&gt; &quot;q&quot; &apos;a&apos;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeListItem(c.item, false), c.encoded) << c.item;
        EXPECT_EQ(encodeListItem(c.encoded, true), c.item) << c.encoded;
    }
    // The marker is decoded in lower case only.
    EXPECT_EQ(encodeListItem("a&COMMA;b", true), "a&COMMA;b");
}
