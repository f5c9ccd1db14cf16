// What a project file holds comes back when it is opened and saved: elements the reader does not
// know (a newer version's, another tool's) and texts of blanks only.
#include <gtest/gtest.h>

#include <sstream>

#include "project/Clipboard.h"
#include "project/FieldElement.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "project/TableElement.h"
#include "project_test_support.h"
#include "projectfile_support.h"

using namespace dravona;
using namespace dravona::testing;

namespace {

class ProjectFileKeeps : public ::testing::Test {
protected:
    // The file read, written, read again and written again: the two writes must be the same.
    std::string saved(const std::string& file) {
        auto project = readProjectText(settings, file, sink);
        EXPECT_TRUE(project) << (sink.messages.empty() ? "" : sink.messages.back().text);
        if (!project) return "";
        const std::string written = projectToXmlText(*project);
        auto again = readProjectText(settings, written, sink);
        EXPECT_TRUE(again);
        if (again) EXPECT_EQ(projectToXmlText(*again), written);
        EXPECT_TRUE(sink.messages.empty());
        return written;
    }
    TempDir dir;
    ProgramSettings settings{dir / "dravona-config.xml"};
    CapturingSink sink;
};

// The children of the element at `path` ("database/table/field"), as XML text, one a line.
std::vector<std::string> childrenAt(const std::string& xml, const std::string& path) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    std::vector<std::string> out;
    for (pugi::xml_node c : doc.select_node(path.c_str()).node().children()) {
        if (c.type() != pugi::node_element) continue;
        std::ostringstream s;
        c.print(s, "", pugi::format_raw);
        out.push_back(s.str());
    }
    return out;
}

std::vector<std::string> only(const std::vector<std::string>& lines, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        for (const std::string& n : names)
            if (l.rfind("<" + n, 0) == 0 && (l[n.size() + 1] == '>' || l[n.size() + 1] == ' ' || l[n.size() + 1] == '/'))
                out.push_back(l);
    return out;
}

}  // namespace

// Unknown elements at every level are written back in their parent, in their order, with their
// attributes and content; known elements around them read as before.
TEST_F(ProjectFileKeeps, ElementsTheReaderDoesNotKnow) {
    const std::string file = R"(<?xml version="1.0" encoding="UTF-8"?>
<database>
  <databaseName>shop</databaseName>
  <themeOptions accent="teal"><dark>True</dark><font size="12"/></themeOptions>
  <version>9.1</version>
  <newerFlag>True</newerFlag>
  <table>
    <name>orders</name>
    <auditLog keep="90"/>
    <note by="ann">one&#13;two</note>
    <caption><![CDATA[Orders]]></caption>
    <rowColours>a &amp; b<![CDATA[<c>]]></rowColours>
    <field>
      <name>id</name>
      <mask pattern="999">digits</mask>
      <dataType>4</dataType>
      <validation><rule kind="range"><min>1</min></rule><rule kind="step"/></validation>
    </field>
  </table>
</database>
)";
    const std::string written = saved(file);
    EXPECT_EQ(only(childrenAt(written, "/database"), {"themeOptions", "newerFlag", "databaseName"}),
              (std::vector<std::string>{"<databaseName>shop</databaseName>",
                                        "<themeOptions accent=\"teal\"><dark>True</dark><font size=\"12\"/></themeOptions>",
                                        "<newerFlag>True</newerFlag>"}));
    EXPECT_EQ(only(childrenAt(written, "/database/table"), {"auditLog", "note", "rowColours"}),
              (std::vector<std::string>{"<auditLog keep=\"90\"/>", "<note by=\"ann\">one\rtwo</note>",
                                        "<rowColours>a &amp; b<![CDATA[<c>]]></rowColours>"}));
    EXPECT_EQ(only(childrenAt(written, "/database/table/field"), {"mask", "validation"}),
              (std::vector<std::string>{
                  "<mask pattern=\"999\">digits</mask>",
                  "<validation><rule kind=\"range\"><min>1</min></rule><rule kind=\"step\"/></validation>"}));

    auto project = readProjectText(settings, file, sink);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->DBName, "shop");
    EXPECT_EQ(project->Tables.Item(1)->Caption, "Orders");
    EXPECT_EQ(project->Tables.Item(1)->Fields.Item(1)->pDataType, dtInt);

    // A copy of the project keeps them apart from the original.
    auto copy = project->clone();
    EXPECT_NE(copy->unknownElements.get(), project->unknownElements.get());
    EXPECT_NE(copy->Tables.Item(1)->Fields.Item(1)->unknownElements.get(),
              project->Tables.Item(1)->Fields.Item(1)->unknownElements.get());
    EXPECT_EQ(projectToXmlText(*copy), projectToXmlText(*project));
}

// The clipboard keeps them too.
TEST_F(ProjectFileKeeps, ElementsTheClipboardReaderDoesNotKnow) {
    auto table = tableFromClipboardText("<table><name>t</name><later a=\"1\">x</later><field><name>f</name><soon/></field></table>", sink);
    ASSERT_TRUE(table);
    EXPECT_EQ(tableClipboardText(*table).find("<later a=\"1\">x</later>") != std::string::npos, true);
    EXPECT_NE(tableClipboardText(*table).find("<soon/>"), std::string::npos);
    auto field = fieldFromClipboardText("<field><name>f</name><soon b=\"2\"/></field>");
    ASSERT_TRUE(field);
    EXPECT_NE(fieldClipboardText(*field).find("<soon b=\"2\"/>"), std::string::npos);
}

// A text of blanks only reads back as it was written, at every level and on the clipboard.
TEST_F(ProjectFileKeeps, TextsOfBlanksOnly) {
    struct Case {
        const char* blanks;
    } cases[] = {{" "}, {"   "}, {"\t"}, {" \n "}};
    for (const Case& c : cases) {
        const std::string b = c.blanks;
        const std::string file = "<database><timeZone>" + b + "</timeZone><table><name>t</name><TVClasses>" + b +
                                 "</TVClasses><field><name>f</name><alignmentTV>" + b +
                                 "</alignmentTV></field></table></database>";
        auto project = readProjectText(settings, file, sink);
        ASSERT_TRUE(project);
        EXPECT_EQ(project->TimeZone, b);
        EXPECT_EQ(project->Tables.Item(1)->TVClasses, b);
        EXPECT_EQ(project->Tables.Item(1)->Fields.Item(1)->alignmentTV, b);
        const std::string written = saved(file);
        EXPECT_NE(written.find("<TVClasses>" + b + "</TVClasses>"), std::string::npos) << written;
        EXPECT_NE(written.find("<timeZone>" + b + "</timeZone>"), std::string::npos) << written;
        EXPECT_NE(written.find("<alignmentTV>" + b + "</alignmentTV>"), std::string::npos) << written;

        auto table = tableFromClipboardText("<table><name>t</name><TVClasses>" + b + "</TVClasses></table>", sink);
        ASSERT_TRUE(table);
        EXPECT_EQ(table->TVClasses, b);
        auto field = fieldFromClipboardText("<field><name>f</name><alignmentTV>" + b + "</alignmentTV></field>");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->alignmentTV, b);
    }
    // Blanks between elements are still no text: an indented element reads like a compact one.
    auto project = readProjectText(settings, "<database>\n  <table>\n    <name>t</name>\n  </table>\n</database>", sink);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->Tables.Item(1)->name, "t");
}
