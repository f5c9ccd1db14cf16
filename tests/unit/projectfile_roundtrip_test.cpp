// Project files written and read back: same model, same bytes, well-formed XML, plug-in data kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "model/Generals.h"
#include "base/Codecs.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "project_test_support.h"
#include "projectfile_support.h"

using namespace dravona;
using namespace dravona::testing;

namespace {

const std::string fixtures = std::string(DRAVONA_FIXTURES) + "/projectfile/";

class ProjectFileRoundTrip : public ::testing::TestWithParam<std::string> {
protected:
    TempDir dir;
    ProgramSettings settings{dir / "dravona-config.xml"};
    CapturingSink sink;
};

// The `plugins` elements of a document, in document order, as raw text.
std::vector<std::string> pluginsOf(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    std::vector<std::string> found;
    for (pugi::xpath_node n : doc.select_nodes("//plugins")) {
        std::ostringstream s;
        n.node().print(s, "", pugi::format_raw);
        found.push_back(s.str());
    }
    return found;
}

}  // namespace

TEST_P(ProjectFileRoundTrip, SameModelAndSameBytesOnTheSecondWrite) {
    const std::string source = GetParam();
    auto first = readProject(settings, source, sink);
    ASSERT_TRUE(first) << (sink.messages.empty() ? "" : sink.messages.back().text);
    auto before = dumpProject(*first);

    ASSERT_TRUE(writeXML(dir / "a.vnx", *first, sink));
    auto second = readProject(settings, dir / "a.vnx", sink);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Version, projectFileVersion());
    EXPECT_EQ(dumpProject(*second), before);

    ASSERT_TRUE(writeXML(dir / "b.vnx", *second, sink));
    EXPECT_EQ(readFile(dir / "a.vnx"), readFile(dir / "b.vnx"));
    EXPECT_TRUE(sink.messages.empty());

    std::string cmd = "xmllint --noout '" + (dir / "a.vnx") + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    // Written with no whitespace between elements.
    std::string written = readFile(dir / "a.vnx");
    EXPECT_EQ(written.find(">\n<"), std::string::npos);
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><database>", 0), 0u);
    // Plug-in data at every level comes back as it stood in the source.
    EXPECT_EQ(pluginsOf(written), pluginsOf(readFile(source)));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ProjectFileRoundTrip,
                         ::testing::Values(fixtures + "all-options.vnx",
                                           std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx"),
                         [](const auto& info) { return info.index == 0 ? "AllOptions" : "OrdersExample"; });

TEST_F(ProjectFileRoundTrip, EveryOptionOfTheFixtureIsRead) {
    auto p = readProject(settings, fixtures + "all-options.vnx", sink);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->DBName, "billing");
    EXPECT_EQ(p->TimeFormat, 24);
    EXPECT_EQ(p->groups, "Sales,R&amp;D&comma; West");
    EXPECT_EQ(encodeListItem(p->get_table_groups()[1], true), "R&D, West");
    EXPECT_EQ(p->technicalDocumentationApp, "Billing app.\nEnds with ]]> here");
    ASSERT_EQ(p->Tables.Count(), 2);
    MyTable* clients = p->Tables.Item(1);
    EXPECT_EQ(clients->Description, "  Everyone we bill.  ");
    EXPECT_EQ(clients->TVTemplateID, "left_image");
    EXPECT_EQ(p->Tables.Item(2)->TableIndex, 2);
    MyField* name = clients->fieldByName("name");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->Description, "  Leading blanks, a ]]> marker,\nand a second line  ");
    EXPECT_EQ(clients->fieldByName("balance")->calculatedFieldSQL,
              "SELECT SUM(`amount`) FROM `invoices` WHERE `client`='%ID%' AND x<>']]>'");
    EXPECT_EQ(clients->fieldByName("rating")->minValue, 1);
    EXPECT_EQ(clients->fieldByName("rating")->maxValue, 5);
    EXPECT_EQ(clients->fieldByName("code")->Index, 11);
    // A field's plug-in element is kept even with a single child, or none.
    EXPECT_EQ(pluginsText(clients->fieldByName("logo")->plugins), "<plugins><badge color=\"red\"/></plugins>");
    EXPECT_EQ(pluginsText(clients->fieldByName("website")->plugins), "<plugins/>");
}

TEST_F(ProjectFileRoundTrip, ParentChildrenCellsHoldingSeparatorsSurvive) {
    auto p = readProject(settings, fixtures + "all-options.vnx", sink);
    ASSERT_TRUE(p);
    ASSERT_TRUE(writeXML(dir / "a.vnx", *p, sink));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir / "a.vnx").c_str()));
    std::string encoded = doc.select_node("//table[name='clients']/parentChildrenSettings").node().text().get();
    auto decoded = decodeRowsCols(encoded, 126);
    auto* grid = std::get_if<RowsColsGrid>(&decoded);
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->size(), 127u);
    ASSERT_GE((*grid)[0].size(), 9u);
    EXPECT_EQ((*grid)[0][0].value_or("?"), "invoices");
    EXPECT_EQ((*grid)[0][3].value_or("?"), "Invoices &row; lines &col; more");
    EXPECT_EQ((*grid)[0][6].value_or("?"), "1");
    EXPECT_FALSE((*grid)[1][0].has_value());
}

TEST_F(ProjectFileRoundTrip, WriteReplacesTheFileWholeAndAFailedWriteKeepsTheOldOne) {
    auto p = readProject(settings, fixtures + "all-options.vnx", sink);
    ASSERT_TRUE(p);
    const std::string target = dir / "keep.vnx";
    writeFile(target, "old content");
    ASSERT_TRUE(writeXML(target, *p, sink));
    EXPECT_NE(readFile(target), "old content");
    // No temporary file is left beside it.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path)) files += e.path().extension() != ".xml";
    EXPECT_EQ(files, 1);

    // A target that cannot be replaced (a folder holding a file), and a target in a missing folder:
    // both fail with a message, and what stood there is unchanged.
    std::string blocked = dir / "blocked.vnx";
    std::filesystem::create_directory(blocked);
    writeFile(blocked + "/inside", "old content");
    EXPECT_FALSE(writeXML(blocked, *p, sink));
    EXPECT_EQ(readFile(blocked + "/inside"), "old content");
    EXPECT_FALSE(writeXML(dir / "missing/p.vnx", *p, sink));
    ASSERT_EQ(sink.messages.size(), 2u);
    for (const auto& m : sink.messages) EXPECT_NE(m.text.find("could not be saved"), std::string::npos);
}

TEST_F(ProjectFileRoundTrip, ControlCharactersAreNotWrittenSoTheFileStillReads) {
    auto p = readProject(settings, fixtures + "all-options.vnx", sink);
    ASSERT_TRUE(p);
    p->Tables.Item(1)->Caption = std::string("Bell\x07 and \x01start");
    p->Tables.Item(1)->fieldByName("name")->Description = "bad byte \xff here";
    ASSERT_TRUE(writeXML(dir / "a.vnx", *p, sink));
    auto back = readProject(settings, dir / "a.vnx", sink);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Tables.Item(1)->Caption, "Bell and start");
    EXPECT_EQ(back->Tables.Item(1)->fieldByName("name")->Description, "bad byte \xEF\xBF\xBD here");
    EXPECT_EQ(std::system(("xmllint --noout '" + (dir / "a.vnx") + "'").c_str()), 0);
}

TEST_F(ProjectFileRoundTrip, WrittenVersionIsAboveTheLastOneThatNeedsUpgrading) {
    EXPECT_FALSE(versionNeedsUpgrade(projectFileVersion()));
    EXPECT_TRUE(versionNeedsUpgrade("4.46"));
    EXPECT_TRUE(versionNeedsUpgrade(""));
    EXPECT_FALSE(versionNeedsUpgrade("4.47"));
}
