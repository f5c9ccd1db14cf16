// Project files written and read back: same model, same bytes, well-formed XML, plug-in data kept.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "model/Generals.h"
#include "base/Codecs.h"
#include "project/FieldElement.h"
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

// The example and every project file among the fixtures.
std::vector<std::string> everyProjectFile() {
    std::vector<std::string> files{std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx"};
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(DRAVONA_FIXTURES))
        if (e.is_regular_file() && e.path().extension() == ".vnx") found.push_back(e.path().string());
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return files;
}

std::string testNameOf(const std::string& path) {
    std::string name = path.starts_with(DRAVONA_FIXTURES) ? path.substr(std::string(DRAVONA_FIXTURES).size())
                                                          : std::string("example_") + std::filesystem::path(path).filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    while (!name.empty() && name.front() == '_') name.erase(0, 1);
    return name;
}

bool valueElement(pugi::xml_node e) {
    for (pugi::xml_node c : e.children())
        if (c.type() != pugi::node_pcdata && c.type() != pugi::node_cdata) return false;
    return true;
}

std::string textOf(pugi::xml_node e) {
    std::string t;
    for (pugi::xml_node c : e.children()) t += c.value();
    return t;
}

// Differences between the element `was` of a source file and the element `is` written for it:
// value elements by name (the last of a name wins, as on reading), tables by name, fields by position.
void compareElements(pugi::xml_node was, pugi::xml_node is, const std::string& where, std::vector<std::string>& out) {
    std::map<std::string, std::string> before, after;
    for (pugi::xml_node c : was.children())
        if (c.type() == pugi::node_element && valueElement(c) && std::string(c.name()) != "plugins") before[c.name()] = textOf(c);
    for (pugi::xml_node c : is.children())
        if (c.type() == pugi::node_element && valueElement(c) && std::string(c.name()) != "plugins") after[c.name()] = textOf(c);
    for (const auto& [name, text] : before) {
        if (where.empty() && name == "version") continue;
        auto it = after.find(name);
        if (it == after.end()) out.push_back(where + name + ": '" + text + "' not written");
        else if (it->second != text) out.push_back(where + name + ": '" + text + "' written as '" + it->second + "'");
    }
    std::vector<pugi::xml_node> tablesIs;
    for (pugi::xml_node t : is.children("table")) tablesIs.push_back(t);
    std::set<std::string> seen;
    size_t next = 0;
    for (pugi::xml_node t : was.children("table")) {
        const std::string name = textOf(t.child("name"));
        if (name.starts_with("membership_") || !seen.insert(name).second) continue;
        if (next >= tablesIs.size()) {
            out.push_back(where + "table " + name + " not written");
            continue;
        }
        compareElements(t, tablesIs[next++], where + "table " + name + ": ", out);
    }
    std::vector<pugi::xml_node> fieldsIs;
    for (pugi::xml_node f : is.children("field")) fieldsIs.push_back(f);
    size_t n = 0;
    for (pugi::xml_node f : was.children("field")) {
        if (n >= fieldsIs.size()) {
            out.push_back(where + "field " + std::to_string(n) + " not written");
            break;
        }
        compareElements(f, fieldsIs[n++], where + "field " + textOf(f.child("name")) + ": ", out);
    }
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
    EXPECT_EQ(dumpDifferences(before, dumpProject(*second)), std::vector<std::string>{});

    ASSERT_TRUE(writeXML(dir / "b.vnx", *second, sink));
    EXPECT_EQ(readFile(dir / "a.vnx"), readFile(dir / "b.vnx"));
    EXPECT_TRUE(sink.messages.empty());

    std::string cmd = "xmllint --noout '" + (dir / "a.vnx") + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    // Written one element a line, indented, so that a change shows as the lines it changed.
    std::string written = readFile(dir / "a.vnx");
    // (A comment on the fixture before the root is kept there.)
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    EXPECT_NE(written.find("\n<database>\n  <"), std::string::npos);
    EXPECT_TRUE(written.ends_with("\n  </table>\n</database>\n"));
    // (Plug-in data stands on one line as it is.)
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);)
        if (line.find("<plugins") == std::string::npos)
            EXPECT_FALSE(std::regex_search(line, std::regex("(</[^>]+>|/>)[ \t]*<"))) << "two elements on one line: " << line;
    // Plug-in data at every level comes back as it stood in the source.
    EXPECT_EQ(pluginsOf(written), pluginsOf(readFile(source)));
}

// Opening a project and saving it without an edit: every element the file held is written with
// the text it had (the version excepted, which names the program that wrote the file), and what
// the file lacked is written only where the format needs the element, with the value a missing
// element reads as, so the saved file reads into the same project.
TEST_P(ProjectFileRoundTrip, SavingWhatWasReadKeepsEverySettingAndAddsNone) {
    const std::string source = GetParam();
    auto project = readProject(settings, source, sink);
    ASSERT_TRUE(project);
    const std::string written = projectToXmlText(*project);

    pugi::xml_document was, is;
    ASSERT_TRUE(was.load_file(source.c_str()));
    ASSERT_TRUE(is.load_string(written.c_str()));
    std::vector<std::string> changed;
    compareElements(was.document_element(), is.document_element(), "", changed);
    EXPECT_EQ(changed, std::vector<std::string>{}) << source;

    auto again = readProjectText(settings, written, sink);
    ASSERT_TRUE(again);
    EXPECT_EQ(dumpDifferences(dumpProject(*readProject(settings, source, sink)), dumpProject(*again)),
              std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Projects, ProjectFileRoundTrip, ::testing::ValuesIn(everyProjectFile()),
                         [](const auto& info) { return testNameOf(info.param); });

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
    EXPECT_EQ(clients->fieldByName("code")->Index, 0);  // the index the file holds, not its position (11)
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

// The owner's project file as the owner keeps it: reached through a link (a shared or synced
// folder), the file where the link leads is saved and the link stays; a private file stays private.
TEST_F(ProjectFileRoundTrip, SavingThroughALinkWritesWhereItLeadsAndKeepsThePermissions) {
    auto p = readProject(settings, fixtures + "all-options.vnx", sink);
    ASSERT_TRUE(p);
    std::filesystem::create_directory(dir / "shared");
    const std::string real = dir / "shared/real.vnx", link = dir / "link.vnx";
    writeFile(real, "old content");
    ::chmod(real.c_str(), 0600);
    std::filesystem::create_symlink("shared/real.vnx", link);
    ASSERT_TRUE(writeXML(link, *p, sink));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "shared/real.vnx");
    EXPECT_NE(readFile(real), "old content");
    EXPECT_EQ(readFile(real), readFile(link));
    struct stat st{};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Only the one file is there beside the target: no temporary file stays.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir / "shared")) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    EXPECT_TRUE(sink.messages.empty());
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

// A limit that a file leaves out is not given: the field takes its type's whole range on that side,
// as it does when the file holds the limit empty, and as it comes back after a save.
TEST(FieldLimitsRead, ALimitLeftOutOfTheFileIsTheTypesBound) {
    const struct {
        const char* what;
        std::string limits;
    } cases[] = {
        {"left out", "<maxValue>0.1</maxValue>"},
        {"empty", "<minValue></minValue><maxValue>0.1</maxValue>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = xmlToField("<field><name>f</name><dataType>6</dataType>" + c.limits + "</field>");
        ASSERT_TRUE(f);
        EXPECT_FALSE(f->minValueGiven);
        EXPECT_LT(f->minValue, -1e18);
        EXPECT_TRUE(f->maxValueGiven);
        EXPECT_EQ(f->maxValue, 0.1);
    }
    auto none = xmlToField("<field><name>f</name><dataType>4</dataType></field>");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->minValue, -2147483648.0);
    EXPECT_EQ(none->maxValue, 2147483647.0);
}

TEST_F(ProjectFileRoundTrip, WrittenVersionIsAboveTheLastOneThatNeedsUpgrading) {
    EXPECT_FALSE(versionNeedsUpgrade(projectFileVersion()));
    EXPECT_TRUE(versionNeedsUpgrade("4.46"));
    EXPECT_TRUE(versionNeedsUpgrade(""));
    EXPECT_FALSE(versionNeedsUpgrade("4.47"));
}

// What opening and saving the example did to it, on a small file: the link to a child table that
// only the settings row asked for was dropped, blank rows were added to the settings, the fields'
// indexes were renumbered and a decimal field without limits gained the limits of its type.
TEST_F(ProjectFileRoundTrip, ReadingAddsNothingAndDropsNothing) {
    const std::string file =
        "<database><table><name>projects</name><lstChildrenLinks>tasks</lstChildrenLinks>"
        "<parentChildrenSettings><![CDATA[tasks&col;1&col;1&col;Tasks&col;0&col;1&col;1&col;0&col;0&row;"
        "steps&col;1&col;1&col;Steps&col;0&col;1&col;1&col;1&col;0]]></parentChildrenSettings>"
        "<field><name>code</name><dataType>4</dataType><primaryKey>True</primaryKey><index>7</index></field>"
        "<field><name>budget</name><dataType>8</dataType><length>10</length><precision>2</precision>"
        "<index>0</index><minValue/><maxValue>5000</maxValue></field>"
        "<field><name>note</name><dataType>14</dataType></field></table>"
        "<table><name>tasks</name><field><name>project</name><dataType>4</dataType><parentTable>projects</parentTable>"
        "<parentIDField>code</parentIDField></field></table>"
        "<table><name>steps</name><field><name>project</name><dataType>4</dataType><parentTable>projects</parentTable>"
        "<parentIDField>code</parentIDField></field></table></database>";
    auto p = readProjectText(settings, file, sink);
    ASSERT_TRUE(p);
    MyTable& projects = *p->tableByName("projects");
    EXPECT_TRUE(projects.hasLinkToChildTable("steps"));
    EXPECT_EQ(projects.fieldByName("code")->Index, 7);
    EXPECT_EQ(projects.fieldByName("budget")->Index, 0);
    EXPECT_EQ(projects.fieldByName("note")->Index, 2) << "without an index, its position";
    MyField& budget = *projects.fieldByName("budget");
    EXPECT_FALSE(budget.minValueGiven);
    EXPECT_TRUE(budget.maxValueGiven);
    EXPECT_EQ(budget.maxValue, 5000);

    const std::string written = projectToXmlText(*p);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(written.c_str()));
    pugi::xml_node t = doc.select_node("//table[name='projects']").node();
    EXPECT_EQ(std::string(t.child("parentChildrenSettings").text().get()),
              "tasks&col;1&col;1&col;Tasks&col;0&col;1&col;1&col;0&col;0&row;"
              "steps&col;1&col;1&col;Steps&col;0&col;1&col;1&col;1&col;0");
    EXPECT_EQ(std::string(t.child("lstChildrenLinks").text().get()), "steps;tasks");
    pugi::xml_node b = t.select_node("field[name='budget']").node();
    EXPECT_EQ(std::string(b.child("minValue").text().get()), "");
    EXPECT_EQ(std::string(b.child("maxValue").text().get()), "5000");
    EXPECT_EQ(std::string(b.child("index").text().get()), "0");
    EXPECT_EQ(std::string(t.select_node("field[name='code']/index").node().text().get()), "7");

    // Written and read again: the same bytes.
    auto again = readProjectText(settings, written, sink);
    ASSERT_TRUE(again);
    EXPECT_EQ(projectToXmlText(*again), written);
}

// The example is kept as the designer writes it: opening it and saving it without an edit
// changes no byte.
TEST_F(ProjectFileRoundTrip, TheExampleIsWrittenAsItStands) {
    const std::string example = std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx";
    auto p = readProject(settings, example, sink);
    ASSERT_TRUE(p);
    EXPECT_TRUE(projectToXmlText(*p) == readFile(example));
}

// The field page stores line breaks as CR LF (a calculated field's query, an options list): a
// reader turns CR LF into LF, so the query read back lost its CRs and the next save differed.
TEST_F(ProjectFileRoundTrip, LineBreaksOfEveryKindComeBackAsTheyWere) {
    auto p = readProject(settings, fixtures + "all-options.vnx", sink);
    ASSERT_TRUE(p);
    MyTable& clients = *p->Tables.Item(1);
    const std::string query = "SELECT 1\r\nFROM `invoices`\rWHERE 1\n]]>\r\n";
    clients.fieldByName("balance")->calculatedFieldSQL = query;
    clients.fieldByName("name")->CSValueList = "a\r\n;;b";
    clients.Caption = "Two\r\nlines";
    clients.tableIcon = "plain\r\ntext";
    const std::string written = projectToXmlText(*p);
    auto back = readProjectText(settings, written, sink);
    ASSERT_TRUE(back);
    MyTable& again = *back->Tables.Item(1);
    EXPECT_EQ(again.fieldByName("balance")->calculatedFieldSQL, query);
    EXPECT_EQ(again.fieldByName("name")->CSValueList, "a\r\n;;b");
    EXPECT_EQ(again.Caption, "Two\r\nlines");
    EXPECT_EQ(again.tableIcon, "plain\r\ntext");
    EXPECT_EQ(projectToXmlText(*back), written);
}

// A new project never generated is written with an empty generation date; read again and saved,
// it was written as "0". Each form comes back as it was written.
TEST_F(ProjectFileRoundTrip, TheGenerationDateIsWrittenBackAsItWasRead) {
    const std::string table = "<table><name>t</name><field><name>id</name><dataType>4</dataType>"
                              "<primaryKey>True</primaryKey></field></table>";
    struct Case { std::string element, read; };
    const Case cases[] = {
        {"<lastGenDate/>", ""},
        {"<lastGenDate></lastGenDate>", ""},
        {"<lastGenDate>0</lastGenDate>", "0"},
        {"<lastGenDate>2026-12-14 9:05:00</lastGenDate>", "2026-12-14 9:05:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        auto p = readProjectText(settings, "<database>" + c.element + table + "</database>", sink);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->LastGenDate, c.read);
        const std::string written = projectToXmlText(*p);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(written.c_str()));
        EXPECT_EQ(std::string(doc.select_node("//lastGenDate").node().text().get()), c.read);
        auto again = readProjectText(settings, written, sink);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->LastGenDate, c.read);
        EXPECT_EQ(projectToXmlText(*again), written);
    }
}
