// Copy and paste of tables and fields: every element of a table and of its fields comes over to the
// pasted copy, but those a copy deliberately does not take (named below, each with its reason).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "base/Codecs.h"
#include "project/Clipboard.h"
#include "project/EditorCommands.h"
#include "project/ErrorReport.h"
#include "project/FieldElement.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "project/TableElement.h"
#include "project_test_support.h"
#include "tests/unit/support/ModelBuilders.h"

using namespace dravona;
using namespace dravona::test;
using dravona::testing::CapturingSink;
using dravona::testing::TempDir;

namespace {

// A table on the clipboard whose every element holds something other than what a new table or
// field holds. Three fields, because some settings exclude others: a lookup (which cannot have
// limits or be calculated), a number with limits and a calculated field.
const char* const copiedTableXml = R"(<table>
  <plugins><totals show="1"/></plugins>
  <name>invoices</name>
  <allowCSV>False</allowCSV>
  <allowDeleteOfParents>True</allowDeleteOfParents>
  <allowFilters>False</allowFilters>
  <filterFirst>True</filterFirst>
  <allowPrint>False</allowPrint>
  <allowMassDelete>True</allowMassDelete>
  <homepageShowCount>True</homepageShowCount>
  <allowDVPrint>False</allowDVPrint>
  <allowSavingFilters>False</allowSavingFilters>
  <allowSelection>False</allowSelection>
  <hideSaveNewWhenEditing>True</hideSaveNewWhenEditing>
  <allowSorting>False</allowSorting>
  <caption><![CDATA[Invoices]]></caption>
  <description><![CDATA[Bills we sent]]></description>
  <detailViewLabel><![CDATA[Invoice]]></detailViewLabel>
  <hideTableView>False</hideTableView>
  <quickSearch>3</quickSearch>
  <recordsPerPage>50</recordsPerPage>
  <redirectAfterInsert><![CDATA[thanks.php]]></redirectAfterInsert>
  <filterCount>5</filterCount>
  <lstChildrenLinks>payments</lstChildrenLinks>
  <separateDV>True</separateDV>
  <hideLinkHomepage>True</hideLinkHomepage>
  <hideLinkNavMenu>True</hideLinkNavMenu>
  <defaultSortField>2</defaultSortField>
  <defaultSortDirection>desc</defaultSortDirection>
  <parentChildrenSettings><![CDATA[payments&col;invoice&col;Payments]]></parentChildrenSettings>
  <tableIcon>table.png</tableIcon>
  <tablePaginationAlignment>2</tablePaginationAlignment>
  <enableDVABFloating>False</enableDVABFloating>
  <groupID>1</groupID>
  <allowHomepageAddNew>True</allowHomepageAddNew>
  <TVTemplateID>left_image</TVTemplateID>
  <TVTemplateHasTitle>True</TVTemplateHasTitle>
  <TVTemplateHideCaptions>True</TVTemplateHideCaptions>
  <TVTemplateImageWidth>40%</TVTemplateImageWidth>
  <TVClasses>striped</TVClasses>
  <DVClasses>wide</DVClasses>
  <technicalDocumentation><![CDATA[Kept ten years]]></technicalDocumentation>
  <autofocusField>amount</autofocusField>
  <recordOwner>customer</recordOwner>
  <futureOption level="2">kept</futureOption>
  <alterSQL><![CDATA[ALTER TABLE `%%TABLENAME%%` ADD `x` INT;;]]></alterSQL>
  <originalName>bills</originalName>
  <pkChanged>True</pkChanged>
  <field>
    <plugins><mask pattern="999"/></plugins>
    <caption><![CDATA[Customer]]></caption>
    <description><![CDATA[Who pays]]></description>
    <name>customer</name>
    <dataType>4</dataType>
    <length>11</length>
    <precision>1</precision>
    <autoIncrement>True</autoIncrement>
    <binary>True</binary>
    <notNull>True</notNull>
    <primaryKey>True</primaryKey>
    <unique>True</unique>
    <unsigned>True</unsigned>
    <showColumnSum>True</showColumnSum>
    <zeroFill>True</zeroFill>
    <default><![CDATA[7]]></default>
    <columnWidth>120</columnWidth>
    <forcedWidth>True</forcedWidth>
    <maxLengthInTableView>30</maxLengthInTableView>
    <allowImageUpload>True</allowImageUpload>
    <tableImage>True</tableImage>
    <thumbTVFullsize>True</thumbTVFullsize>
    <thumbTVZoom>True</thumbTVZoom>
    <thumbTVHeight>60</thumbTVHeight>
    <thumbTVWidth>70</thumbTVWidth>
    <detailImage>True</detailImage>
    <thumbDVFullsize>True</thumbDVFullsize>
    <thumbDVZoom>True</thumbDVZoom>
    <thumbDVHeight>260</thumbDVHeight>
    <thumbDVWidth>270</thumbDVWidth>
    <tableLink>True</tableLink>
    <detailLink>True</detailLink>
    <maxUploadSize>2048</maxUploadSize>
    <allowedFileTypes>pdf</allowedFileTypes>
    <deleteFiles>True</deleteFiles>
    <noFileRename>True</noFileRename>
    <parentCaptionField>name</parentCaptionField>
    <parentCaptionField2>city</parentCaptionField2>
    <parentCaptionSeparator><![CDATA[ - ]]></parentCaptionSeparator>
    <parentIDField>id</parentIDField>
    <parentTable>customers</parentTable>
    <useDefaultDVSQL>False</useDefaultDVSQL>
    <customDVSQL><![CDATA[SELECT `id`, `name` FROM `customers` ORDER BY 2]]></customDVSQL>
    <inheritPermissions>True</inheritPermissions>
    <autoFill>True</autoFill>
    <CSValueList><![CDATA[a;;b]]></CSValueList>
    <CSValueListType>2</CSValueListType>
    <parentDVLink>2</parentDVLink>
    <hidden>True</hidden>
    <hideInDetailView>True</hideInDetailView>
    <notFiltered>True</notFiltered>
    <readOnly>True</readOnly>
    <index>5</index>
    <textarea>True</textarea>
    <htmlarea>True</htmlarea>
    <linkBehavior>2</linkBehavior>
    <linkDisplay>1</linkDisplay>
    <linkDisplayField>amount</linkDisplayField>
    <checkBox>True</checkBox>
    <dataFormat><![CDATA[3]]></dataFormat>
    <lookupRadio>True</lookupRadio>
    <filterBy>region</filterBy>
    <alignmentTV>center</alignmentTV>
    <embed>map</embed>
    <embedDVWidth>400</embedDVWidth>
    <embedDVHeight>300</embedDVHeight>
    <embedTVWidth>40</embedTVWidth>
    <embedTVHeight>30</embedTVHeight>
    <technicalDocumentation><![CDATA[Billed party]]></technicalDocumentation>
    <futureSetting on="yes"><part>1</part></futureSetting>
  </field>
  <field>
    <name>amount</name>
    <dataType>8</dataType>
    <length>10</length>
    <precision>2</precision>
    <minValue>1</minValue>
    <maxValue>500</maxValue>
  </field>
  <field>
    <name>total</name>
    <dataType>8</dataType>
    <length>12</length>
    <readOnly>True</readOnly>
    <calculatedField>True</calculatedField>
    <calculatedFieldSQL><![CDATA[SELECT 1]]></calculatedFieldSQL>
  </field>
</table>)";

// Elements a pasted table does not take from the copied one, and why.
const std::map<std::string, std::string> tableElementsNotCopied = {
    {"name", "a pasted table gets a name of its own, free in the project"},
    {"lstChildrenLinks", "the child links name the source's children, whose lookups point at the source"},
    {"parentChildrenSettings", "the parent-children settings name the source's children, as the child links do"},
    {"alterSQL", "a pasted table is a new table: none of the source's pending statements applies to it"},
    {"originalName", "a pasted table is a new table: it has no rename pending"},
    {"pkChanged", "a pasted table is a new table: it has no key change pending"},
    {"groupID", "a group's position means nothing in another project: a pasted table goes to the group of its "
                "group's name (APastedTableGoesToTheGroupOfItsGroupsName)"},
};
// Elements a pasted field does not take from the copied one, and why.
const std::map<std::string, std::string> fieldElementsNotCopied = {
    {"index", "a pasted field takes the next index of the table it is added to"},
    {"linkDisplayField", "it names another field of the source's table; a full copy empties it"},
    {"filterBy", "it names lookups of the source's table: the copy keeps those that are lookups of its own table "
                 "(the copied one names a field that no table here has)"},
};

// Each child element of an element, by name, as XML text.
std::map<std::string, std::string> childrenByName(pugi::xml_node element) {
    std::map<std::string, std::string> out;
    for (pugi::xml_node c : element.children()) {
        if (c.type() != pugi::node_element || std::string_view(c.name()) == "field") continue;
        std::ostringstream s;
        c.print(s, "", pugi::format_raw);
        out[c.name()] = s.str();
    }
    return out;
}

std::map<std::string, std::string> tableChildren(MyTable& t, pugi::xml_document& doc) {
    return childrenByName(tableToXml(t, doc, true));
}
std::map<std::string, std::string> fieldChildren(const MyField& f, pugi::xml_document& doc) {
    return childrenByName(fieldToXml(f, doc));
}

// The elements of `pasted` that differ from those of `copied`, the named ones left out.
std::vector<std::string> differences(const std::map<std::string, std::string>& copied,
                                     const std::map<std::string, std::string>& pasted,
                                     const std::map<std::string, std::string>& notCopied) {
    std::vector<std::string> out;
    for (const auto& [name, text] : copied) {
        if (notCopied.count(name)) continue;
        auto it = pasted.find(name);
        if (it == pasted.end()) out.push_back(name + ": missing, was " + text);
        else if (it->second != text) out.push_back(name + ": " + it->second + ", was " + text);
    }
    return out;
}

class ProjectFileCopy : public ::testing::Test {
protected:
    void SetUp() override {
        freshProject();
        MyTable* c = addKeyedTable("customers", "Customers");
        addField(c, "name", dtVarChar, 40, "Name");
        copied = xmlToTable(copiedTableXml, sink);
        ASSERT_TRUE(copied);
    }
    TempDir dir;
    ProgramSettings settings{std::string(dir / "dravona-config.xml")};
    CapturingSink sink;
    std::unique_ptr<MyTable> copied;
};

}  // namespace

// The test sets what it says it sets: each element of the description differs from what a new
// table or field holds (in the copied table or in one of its fields).
TEST_F(ProjectFileCopy, TheCopiedTableHoldsNoDefaultInAnyElement) {
    MyDB scratch;
    scratch.reset();
    MyTable* fresh = scratch.Tables.Add("", "x", "", newTableDefaults(settings));
    MyField* freshField = fresh->Fields.Add({.name = "x"});
    pugi::xml_document d1, d2, d3, d4;
    auto freshTable = tableChildren(*fresh, d1);
    auto freshFieldChildren = fieldChildren(*freshField, d2);
    auto copiedTable = tableChildren(*copied, d3);
    for (const auto& r : tableElements().rules)
        EXPECT_NE(copiedTable[r.element], freshTable[r.element]) << r.element;
    std::vector<std::map<std::string, std::string>> copiedFields;
    for (const MyField& f : copied->Fields) {
        pugi::xml_document d;
        copiedFields.push_back(fieldChildren(f, d));
    }
    for (const auto& r : fieldElements().rules) {
        bool differs = false;
        for (auto& f : copiedFields) differs = differs || f[r.element] != freshFieldChildren[r.element];
        EXPECT_TRUE(differs) << r.element;
    }
    // The named elements are elements of the description.
    for (const auto& [name, why] : tableElementsNotCopied)
        EXPECT_TRUE(std::any_of(tableElements().rules.begin(), tableElements().rules.end(),
                                [&](const auto& r) { return name == r.element; }))
            << name;
    for (const auto& [name, why] : fieldElementsNotCopied)
        EXPECT_TRUE(std::any_of(fieldElements().rules.begin(), fieldElements().rules.end(),
                                [&](const auto& r) { return name == r.element; }))
            << name;
}

TEST_F(ProjectFileCopy, APastedTableTakesEveryElementButTheNamedOnes) {
    MyTable* pasted = pasteTable(*db, *copied, settings);
    ASSERT_TRUE(pasted);
    pugi::xml_document d1, d2;
    EXPECT_EQ(differences(tableChildren(*copied, d1), tableChildren(*pasted, d2), tableElementsNotCopied),
              std::vector<std::string>{});
    // The kept elements come over too.
    EXPECT_NE(tableClipboardText(*pasted).find("<futureOption level=\"2\">kept</futureOption>"), std::string::npos);
    ASSERT_EQ(pasted->Fields.Count(), copied->Fields.Count());
    for (long i = 1; i <= copied->Fields.Count(); ++i) {
        pugi::xml_document a, b;
        EXPECT_EQ(differences(fieldChildren(*copied->Fields.Item(i), a), fieldChildren(*pasted->Fields.Item(i), b),
                              fieldElementsNotCopied),
                  std::vector<std::string>{})
            << copied->Fields.Item(i)->name;
    }
    // The copy has its own plug-in data: a change to one does not reach the other.
    ASSERT_TRUE(pasted->plugins && copied->plugins);
    EXPECT_NE(pasted->plugins.get(), copied->plugins.get());
    EXPECT_NE(pasted->Fields.Item(1)->plugins.get(), copied->Fields.Item(1)->plugins.get());
}

TEST_F(ProjectFileCopy, APastedFieldTakesEveryElementButTheNamedOnes) {
    MyTable* target = db->tableByName("customers");
    for (const MyField& f : copied->Fields) {
        // Through the clipboard, as the Copy and Paste commands take it.
        std::unique_ptr<MyField> fromClipboard = fieldFromClipboardText(fieldClipboardText(f));
        ASSERT_TRUE(fromClipboard);
        MyField* pasted = pasteField(*db, *target, *fromClipboard, settings);
        ASSERT_TRUE(pasted);
        pugi::xml_document a, b;
        EXPECT_EQ(differences(fieldChildren(f, a), fieldChildren(*pasted, b), fieldElementsNotCopied),
                  std::vector<std::string>{})
            << f.name;
    }
}

// A lookup whose parent table the project does not hold is not copied, nor what belongs to it;
// a lookup of a pasted table into itself stays whole, following the copy's name.
TEST_F(ProjectFileCopy, LookupsGoOverWholeOrNotAtAll) {
    auto lookup = [](const MyField& f) {
        return f.ParentTable + "|" + f.ParentIDField + "|" + f.ParentCaptionField + "|" + f.ParentCaptionField2 + "|" +
               f.ParentCaptionSeparator + "|" + std::to_string(f.AutoFill) + std::to_string(f.lookupRadio) +
               std::to_string(f.inheritPermissions) + std::to_string(f.parentDVLink) + "|" + f.FilterBy;
    };
    MyField& source = *copied->Fields.Item(1);

    source.ParentTable = "nowhere";
    MyField target;
    copyFieldProperties(*db, source, target, true, true);
    EXPECT_EQ(lookup(target), lookup(MyField{}));

    source.ParentTable = "invoices";  // the table itself, which the project does not hold
    MyTable* pasted = pasteTable(*db, *copied, settings);
    ASSERT_TRUE(pasted);
    MyField& copy = *pasted->Fields.Item(1);
    EXPECT_EQ(copy.ParentTable, pasted->name);
    copy.ParentTable = "invoices";
    // Its filter names a field that the table does not have: it goes (see fieldElementsNotCopied).
    EXPECT_EQ(copy.FilterBy, "");
    copy.FilterBy = source.FilterBy;
    EXPECT_EQ(lookup(copy), lookup(source));
}

// A pasted table went to the group at its group's position in the project it was pasted into
// ("Catalog" where it was in "Sales, North"). It now goes to the group of its group's name, else to
// the first group; within its own project it stays in its group.
TEST(ProjectFileCopyGroups, APastedTableGoesToTheGroupOfItsGroupsName) {
    struct Case {
        const char* what;
        std::vector<std::string> sourceGroups;
        int sourceGroup;
        bool sameProject;
        std::vector<std::string> targetGroups;  // (another project)
        bool oldClipboard;                      // the text without the group's name
        int expected;
    };
    const std::vector<Case> cases = {
        {"same project", {"Catalog", "Sales, North"}, 1, true, {}, false, 1},
        {"same project, its group's name also another's", {"Stock", "Stock"}, 1, true, {}, false, 1},
        {"another project, that name elsewhere", {"Catalog", "Sales, North"}, 1, false,
         {"Stock", "Catalog", "Sales, North"}, false, 2},
        {"another project, a group of that name and another at its position", {"Catalog", "Sales, North"}, 0, false,
         {"Sales, North", "Stock", "Catalog"}, false, 2},
        {"another project without that name", {"Catalog", "Sales, North"}, 1, false, {"Stock", "Catalog"}, false, 0},
        {"another project without groups", {"Catalog", "Sales, North"}, 1, false, {}, false, 0},
        {"from a project without groups", {}, 0, false, {"Stock", "Catalog"}, false, 0},
        {"old clipboard, another project", {"Catalog", "Sales, North"}, 1, false, {"Stock", "Catalog"}, true, 0},
        {"old clipboard, same project", {"Catalog", "Sales, North"}, 1, true, {}, true, 0},
    };
    auto groupsOf = [](const std::vector<std::string>& names) {
        std::string stored;
        for (const std::string& n : names) stored += (stored.empty() ? "" : ",") + encodeListItem(n, false);
        return stored;
    };
    TempDir dir;
    ProgramSettings settings{std::string(dir / "dravona-config.xml")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshProject();
        db->groups = groupsOf(c.sourceGroups);
        MyTable* orders = addKeyedTable("orders", "Orders");
        orders->groupID = c.sourceGroup;
        std::string text = tableClipboardText(*orders);
        if (c.oldClipboard) {
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_string(text.c_str()));
            ASSERT_TRUE(doc.document_element().remove_attribute("groupName"));
            std::ostringstream out;
            doc.document_element().print(out, "", pugi::format_raw);
            text = out.str();
        }
        CapturingSink sink;
        std::unique_ptr<MyTable> copied = tableFromClipboardText(text, sink);
        ASSERT_TRUE(copied);
        if (!c.sameProject) {
            freshProject();
            db->groups = groupsOf(c.targetGroups);
            addKey(addTable("notes", "Notes"), "id");
        }
        MyTable* pasted = pasteTable(*db, *copied, settings);
        ASSERT_TRUE(pasted);
        EXPECT_EQ(pasted->groupID, c.expected);
        // The group's name is no element of the table: the project file does not hold it.
        EXPECT_EQ(projectToXmlText(*db).find("groupName"), std::string::npos);
    }
}

// The group's name goes on the clipboard as an attribute of the table's element, as typed, and a
// reader that does not know it reads the table as before.
TEST(ProjectFileCopyGroups, TheClipboardNamesTheTablesGroup) {
    freshProject();
    db->groups = encodeListItem("Catalog", false) + "," + encodeListItem("R&D, West", false);
    MyTable* orders = addTable("orders", "Orders");
    orders->groupID = 1;
    const std::string text = tableClipboardText(*orders);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text.c_str()));
    EXPECT_STREQ(doc.document_element().attribute("groupName").value(), "R&D, West");
    CapturingSink sink;
    std::unique_ptr<MyTable> read = tableFromClipboardText(text, sink);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->copiedGroupName, std::optional<std::string>("R&D, West"));
    EXPECT_EQ(read->groupID, 1);
    // The plain table reader passes over it and keeps nothing of it.
    std::unique_ptr<MyTable> plain = xmlToTable(text, sink);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->copiedGroupName);
    EXPECT_EQ(tableToXmlText(*plain).find("groupName"), std::string::npos);
    EXPECT_EQ(sink.messages.size(), 0u);
}
