// What a project file holds comes back when it is opened and saved: elements the reader does not
// know (a newer version's, another tool's) and texts of blanks only.
#include <gtest/gtest.h>

#include <sstream>

#include "base/TextEscaping.h"
#include "model/Generals.h"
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

// A file the program wrote, with another tool's notes put in by hand: comments and processing
// instructions at every level, elements between known ones, and elements of a namespace declared
// on the root. Opened and saved, it is the same file to the byte: each kept node where it stood,
// the root's namespace declarations with it (so the prefixed elements are still declared).
TEST_F(ProjectFileKeeps, CommentsInstructionsNamespacesAndPlacesAreKeptToTheByte) {
    auto example = readProjectText(settings, readFile(std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx"), sink);
    ASSERT_TRUE(example);
    std::string file = projectToXmlText(*example);
    auto insertAfter = [&file](const std::string& line, const std::string& added) {
        const size_t at = file.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        file.insert(file.find('\n', at) + 1, added);
    };
    // The root, with a namespace of another tool.
    const size_t root = file.find("<database>");
    ASSERT_NE(root, std::string::npos);
    file.replace(root, 10, "<database xmlns:x=\"urn:example:notes\" xmlns=\"urn:example:default\">");
    insertAfter("<database ", "  <!-- first of all -->\n  <?review by=\"ann\"?>\n");
    insertAfter("<databaseName>", "  <x:note when=\"2026\">between two options</x:note>\n  <!-- after the name -->\n");
    insertAfter("<table>", "    <!-- the first table -->\n");
    insertAfter("<caption><![CDATA[Customers]]>", "    <x:tableNote/>\n    <?tool step=\"2\"?>\n");
    insertAfter("      <name>id</name>", "      <!-- the key -->\n      <x:check>positive</x:check>\n");
    // After the last field of the first table, and after the last table.
    const size_t firstTableEnd = file.find("  </table>\n");
    file.insert(firstTableEnd, "    <!-- end of customers -->\n");
    file.insert(file.rfind("</database>"), "  <x:tail/>\n  <!-- the end -->\n");

    auto project = readProjectText(settings, file, sink);
    ASSERT_TRUE(project) << (sink.messages.empty() ? "" : sink.messages.back().text);
    const std::string written = projectToXmlText(*project);
    EXPECT_EQ(written, file);
    // Well-formed for a reader that checks namespaces: every prefix used is declared on the root.
    EXPECT_NE(written.find("<database xmlns:x=\"urn:example:notes\" xmlns=\"urn:example:default\">"), std::string::npos);
    // What the program reads is read as before around them.
    EXPECT_EQ(project->Tables.Item(1)->Caption, "Customers");
    EXPECT_EQ(project->Tables.Item(1)->Fields.Item(1)->name, "id");
    EXPECT_EQ(project->DBName, example->DBName);
    // A comment inside a value is passed over, the value read.
    auto commented = readProjectText(settings,
                                     "<database><databaseName>sh<!-- x -->op</databaseName><table><name>t</name>"
                                     "<caption><!-- c --><![CDATA[T]]></caption></table></database>",
                                     sink);
    ASSERT_TRUE(commented);
    EXPECT_EQ(commented->DBName, "shop");
    EXPECT_EQ(commented->Tables.Item(1)->Caption, "T");
    // A copy of a table takes its kept nodes to where they stood.
    const std::string clip = tableClipboardText(*project->Tables.Item(1));
    EXPECT_LT(clip.find("<caption>"), clip.find("<x:tableNote/>"));
    EXPECT_LT(clip.find("<x:tableNote/>"), clip.find("<description>"));
}

// Comments and processing instructions before and after the root (a style sheet for a browser
// showing the file, a note on it) are written back where they stood, around the root, in their
// order; the declaration is the writer's own. The file the program wrote is the same to the byte
// when it is opened and saved again.
TEST_F(ProjectFileKeeps, CommentsAndInstructionsOutsideTheRootAreKept) {
    const std::string root = "<database>\n  <databaseName>shop</databaseName>\n  <table>\n    <name>t</name>\n"
                             "  </table>\n</database>\n";
    static const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    struct Case {
        const char* what;
        std::string before;  // the nodes before the root (after any declaration), one a line
        std::string after;   // the nodes after the root, one a line
        std::string start = declaration;  // what the file begins with
    };
    const Case cases[] = {
        {"a style sheet instruction", "<?xml-stylesheet type=\"text/xsl\" href=\"project.xsl\"?>\n", ""},
        {"a comment before", "<!-- shop project, see the wiki -->\n", ""},
        {"a comment after", "", "<!-- end of the shop project -->\n"},
        {"an instruction after", "", "<?checked by=\"ann\" on=\"2026-12-01\"?>\n"},
        {"several on both sides, in their order",
         "<!-- one -->\n<?xml-stylesheet type=\"text/css\" href=\"a.css\"?>\n<!-- two -->\n",
         "<?after one?>\n<!-- after two -->\n"},
        {"a comment holding markup and a line end", "<!-- <table> is\n  not read here -->\n", "<!--x-->\n"},
        {"no declaration in the file", "<!-- first -->\n", "<!-- last -->\n", ""},
        {"a byte order mark and a declaration", "<!-- first -->\n", "", "\xEF\xBB\xBF" + declaration},
    };
    // The root as the program writes it, every option in its place.
    const std::string plain = saved(declaration + root);
    ASSERT_EQ(plain.rfind(declaration, 0), 0u);
    const std::string writtenRoot = plain.substr(declaration.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sink.messages.clear();
        const std::string written = saved(c.start + c.before + root + c.after);
        EXPECT_EQ(written, declaration + c.before + writtenRoot + c.after);
    }
}

// Whatever the reader takes, the file it writes reads back the same (a second save gives the same
// bytes), so a table or a field is never lost on the way: an element that stands twice holds the
// last one's value, for a name too; a table or field without a name, or with the name of another,
// is refused and nothing is opened, with one warning that names the table (and the field), says
// where they stand in the file and what to change there.
TEST_F(ProjectFileKeeps, RepeatedElementsAndNames) {
    struct Case {
        const char* what;
        std::string tables;  // the table elements of the file
        std::string refusal; // empty: read, with the tables named in `names`; "@" stands for the line
        std::vector<std::string> names;
    };
    const std::string id = "<field><name>id</name><dataType>4</dataType></field>";
    auto twoTables = [](const std::string& name, int first, int second) {
        return "This project file has two tables named '" + name + "' (table " + std::to_string(first) +
               " at line @ and table " + std::to_string(second) +
               " at line @). A project holds only one table of each name, so the file was not opened. Open the "
               "file in a text editor, rename or delete one of the two tables (the <name> element inside its "
               "<table> element), save the file and open it again.";
    };
    auto twoFields = [](const std::string& name, const std::string& table, int first, int second, int number) {
        return "This project file has two fields named '" + name + "' in " + table + " (fields " +
               std::to_string(first) + " and " + std::to_string(second) + " of table " + std::to_string(number) +
               ", at lines @ and @). A table holds only one field of each name, so the file was not opened. Open "
               "the file in a text editor, rename or delete one of the two fields (the <name> element inside its "
               "<field> element), save the file and open it again.";
    };
    auto noName = [](int table) {
        return "This project file has a table without a name (table " + std::to_string(table) +
               " at line @). Every table needs a name of its own, so the file was not opened. Open the file in a "
               "text editor, give that table a name (a <name> element inside its <table> element) or delete it, "
               "save the file and open it again.";
    };
    const Case cases[] = {
        {"two names: the last one", "<table><name>a</name><name>b</name>" + id + "</table>", "", {"b"}},
        {"two names, the last one another table's",
         "<table><name>b</name>" + id + "</table><table><name>x</name><name>b</name>" + id + "</table>",
         twoTables("b", 1, 2), {}},
        {"two names, the first one another table's",
         "<table><name>b</name>" + id + "</table><table><name>b</name><name>c</name>" + id + "</table>", "",
         {"b", "c"}},
        {"two tables of one name", "<table><name>a</name>" + id + "</table><table><name>a</name></table>",
         twoTables("a", 1, 2), {}},
        {"the second table of a name after others",
         "<table><name>a</name>" + id + "</table><table><name>b</name></table><table><name>membership_users</name>"
         "</table><table><name>a</name></table>",
         twoTables("a", 1, 4), {}},
        {"names that differ in a character no file can hold",
         "<table><name>a</name>" + id + "</table><table><name>&#11;a</name></table>",
         twoTables("\va", 1, 2), {}},
        {"names that differ in letter case", "<table><name>a</name>" + id + "</table><table><name>A</name></table>",
         "", {"a", "A"}},
        {"a table without a name", "<table><caption>x</caption>" + id + "</table>",
         noName(1), {}},
        {"a table with an empty name", "<table><name>a</name></table><table><name></name>" + id + "</table>",
         noName(2), {}},
        {"an option twice: the last one", "<table><name>a</name><caption>one</caption><caption>two</caption></table>",
         "", {"a"}},
        {"two fields of one name", "<table><name>a</name>" + id + id + "</table>", twoFields("id", "the table 'a'", 1, 2, 1), {}},
        {"a field with two names, the last one another's",
         "<table><name>a</name>" + id + "<field><name>x</name><name>id</name></field></table>",
         twoFields("id", "the table 'a'", 1, 2, 1), {}},
        {"two fields of one name apart, in a later table",
         "<table><name>a</name>" + id + "</table><table><name>b</name>" + id + "<field><name>x</name></field>" + id +
             "</table>",
         twoFields("id", "the table 'b'", 1, 3, 2), {}},
        {"two fields of one name in a table without a name", "<table>" + id + id + "</table>",
         twoFields("id", "a table without a name", 1, 2, 1), {}},
        {"field names that differ in a character no file can hold",
         "<table><name>a</name>" + id + "<field><name>&#11;id</name></field></table>",
         twoFields("\vid", "the table 'a'", 1, 2, 1), {}},
        {"field names that differ in letter case", "<table><name>a</name>" + id + "<field><name>ID</name></field></table>",
         "", {"a"}},
        // (a field read without a name gets one of its own, which is written and read back)
        {"a field with an empty name", "<table><name>a</name>" + id + "<field><name></name></field></table>", "",
         {"a"}},
        {"a membership table is passed over", "<table><name>membership_users</name></table><table><name>a</name></table>",
         "", {"a"}},
    };
    for (const char* before : {"", "\xEF\xBB\xBF", "  \n"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            sink.messages.clear();
            const std::string file = std::string(before) + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<database>"
                                     "<databaseName>shop</databaseName>" + c.tables + "</database>";
            auto project = std::make_unique<MyDB>();
            project->reset();
            ReadFailure failure;
            if (!readXMLText(settings, file, *project, sink, &failure)) project.reset();
            if (!c.refusal.empty()) {
                EXPECT_FALSE(project);
                ASSERT_EQ(sink.messages.size(), 1u);
                // Every table element of these files stands on the root's line.
                const std::string line = std::string(before) == "  \n" ? "3" : "2";
                const std::string expected = replaceAll(c.refusal, "@", line);
                EXPECT_EQ(sink.messages[0].text, expected);
                // A table's warning is complete in itself; the table reader's message is not.
                const bool tableRefused = c.refusal.rfind("Error", 0) != 0;
                EXPECT_EQ(failure.refused, tableRefused);
                EXPECT_EQ(sink.messages[0].icon, tableRefused ? MessageIcon::Exclamation : MessageIcon::Information);
                if (tableRefused) EXPECT_EQ(failure.message, expected);
                continue;
            }
            ASSERT_TRUE(project) << (sink.messages.empty() ? "" : sink.messages.back().text);
            std::vector<std::string> names;
            for (const MyTable& t : project->Tables) names.push_back(t.name);
            EXPECT_EQ(names, c.names);
            const std::string written = projectToXmlText(*project);
            auto again = readProjectText(settings, written, sink);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->Tables.Count(), project->Tables.Count());
            EXPECT_EQ(projectToXmlText(*again), written);
            EXPECT_TRUE(sink.messages.empty());
        }
    }
}

// A parent-children settings row of a child whose name holds ";" (the separator of the child
// links) linked a child that the list of links could not find again: each save added it once more.
TEST_F(ProjectFileKeeps, AChildNameThatHoldsTheLinkSeparatorIsNotLinked) {
    const std::string file =
        "<database><databaseName>shop</databaseName><table><name>clients</name><lstChildrenLinks>invoices"
        "</lstChildrenLinks><parentChildrenSettings><![CDATA[in;voices&col;1&col;0&col;Invoices&col;0&col;0&col;1"
        "&col;0&col;0]]></parentChildrenSettings></table></database>";
    const std::string written = saved(file);
    auto project = readProjectText(settings, written, sink);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->Tables.Item(1)->lstChildrenLinks, "invoices");
}

// Attributes that another program put on the project's root, a table, a field or one of their
// values were dropped at the first save. They are written back on their element, which is laid out
// in lines as before; a value keeps its text whatever it holds. A table's copy takes them along,
// while the group's name that the clipboard adds to a table's element is the clipboard's own.
TEST_F(ProjectFileKeeps, AttributesOfTheRootTablesFieldsAndValues) {
    const std::string file = R"(<?xml version="1.0" encoding="UTF-8"?>
<database build="42" xmlns:t="urn:tool">
  <databaseName>shop</databaseName>
  <groups>Sales,Archive</groups>
  <table id="t1" t:colour="red &amp; &quot;blue&quot;" groupName="from a copy">
    <name>orders</name>
    <caption lang="en"><![CDATA[Orders]]></caption>
    <groupID>1</groupID>
    <field uid="f1">
      <name>id</name>
      <dataType t:unit="code">4</dataType>
    </field>
  </table>
</database>
)";
    const std::string written = saved(file);
    for (const char* line : {"\n<database build=\"42\" xmlns:t=\"urn:tool\">\n  <databaseName>shop</databaseName>\n",
                             "\n  <table id=\"t1\" t:colour=\"red &amp; &quot;blue&quot;\">\n    <name>orders</name>\n",
                             "\n    <caption lang=\"en\"><![CDATA[Orders]]></caption>\n",
                             "\n    <field uid=\"f1\">\n      <caption><![CDATA[]]></caption>\n",
                             "\n      <dataType t:unit=\"code\">4</dataType>\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;

    auto project = readProjectText(settings, file, sink);
    ASSERT_TRUE(project);
    MyTable& orders = *project->Tables.Item(1);
    EXPECT_EQ(orders.name, "orders");
    EXPECT_EQ(orders.Caption, "Orders");
    EXPECT_EQ(orders.Fields.Item(1)->pDataType, dtInt);
    // A value with attributes holds whatever it is given, a carriage return and "]]>" too.
    orders.Caption = "a\rb ]]> c";
    auto back = readProjectText(settings, projectToXmlText(*project), sink);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Tables.Item(1)->Caption, "a\rb ]]> c");
    orders.Caption = "Orders";

    // On the clipboard: one group name, the table's group's; pasted, the table keeps the other
    // program's attributes and leaves the group's name behind.
    const std::string clip = tableClipboardText(orders);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(clip.c_str())) << clip;
    std::vector<std::string> attributes;
    for (pugi::xml_attribute a : doc.document_element().attributes()) attributes.push_back(std::string(a.name()) + "=" + a.value());
    EXPECT_EQ(attributes, (std::vector<std::string>{"id=t1", "t:colour=red & \"blue\"", "groupName=Archive"}));
    auto pasted = tableFromClipboardText(clip, sink);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->copiedGroupName, std::optional<std::string>("Archive"));
    pugi::xml_document again;
    ASSERT_TRUE(again.load_string(tableClipboardText(*pasted).c_str()));
    attributes.clear();
    for (pugi::xml_attribute a : again.document_element().attributes()) attributes.push_back(std::string(a.name()) + "=" + a.value());
    EXPECT_EQ(attributes, (std::vector<std::string>{"id=t1", "t:colour=red & \"blue\""}));
}

// A text written as markup, outside a CDATA section (a description in HTML, a caption with a line
// break element), read as nothing: the next save wrote the element empty and the text was gone. It
// reads as its markup, and the file written reads back the same.
TEST_F(ProjectFileKeeps, TextsWrittenAsMarkup) {
    struct Case {
        const char* element;   // of the field
        const char* content;   // as the file holds it
        std::string MyField::*member;
        const char* read;
    };
    const Case cases[] = {
        {"description", "<p>Hello <b>you</b> &amp; me</p>", &MyField::Description, "<p>Hello <b>you</b> &amp; me</p>"},
        {"caption", "Two<br/>lines", &MyField::Caption, "Two<br/>lines"},
        {"caption", "<i lang=\"en\">x</i><!-- note -->", &MyField::Caption, "<i lang=\"en\">x</i><!-- note -->"},
        {"default", "<![CDATA[a]]>b", &MyField::pDefault, "ab"},
        {"CSValueList", "one;;<b>two</b>", &MyField::CSValueList, "one;;<b>two</b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + ": " + c.content);
        sink.messages.clear();
        const std::string file = std::string("<database><databaseName>shop</databaseName><table><name>t</name><field>"
                                             "<name>f</name><dataType>15</dataType><") +
                                 c.element + ">" + c.content + "</" + c.element + "></field></table></database>";
        auto project = readProjectText(settings, file, sink);
        ASSERT_TRUE(project);
        EXPECT_EQ(project->Tables.Item(1)->Fields.Item(1)->*c.member, c.read);
        const std::string written = saved(file);
        auto back = readProjectText(settings, written, sink);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Tables.Item(1)->Fields.Item(1)->*c.member, c.read);
    }
    // A table's text too.
    auto project = readProjectText(settings,
                                   "<database><table><name>t</name><description>See <a href=\"x\">x</a></description>"
                                   "</table></database>",
                                   sink);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->Tables.Item(1)->Description, "See <a href=\"x\">x</a>");
}

// A time format other than 12 or 24 (a file written by hand or by another program) is kept as it
// stands; the generated application reads it as the 12-hour clock, as it did when the reader turned
// it into 12.
TEST_F(ProjectFileKeeps, ATimeFormatOutsideItsChoices) {
    for (const char* kept : {"13", "0", "-5"}) {
        SCOPED_TRACE(kept);
        const std::string element = std::string("<timeFormat>") + kept + "</timeFormat>";
        const std::string written = saved("<database><databaseName>d</databaseName>" + element +
                                          "<table><name>t</name></table></database>");
        EXPECT_NE(written.find(element), std::string::npos) << written;
        auto project = readProjectText(settings, written, sink);
        ASSERT_TRUE(project);
        MyDB twelve;
        twelve.reset();
        twelve.DateFormat = project->DateFormat;
        twelve.DateSeparator = project->DateSeparator;
        EXPECT_EQ(project->timeFormatHours(), 12);
        EXPECT_EQ(project->mysqlDateTimeFormat(), twelve.mysqlDateTimeFormat());
        for (const char* to : {"php", "phps", "mysql", "moment"})
            EXPECT_EQ(phpDateTimeFormat(*project, to, "dt"), phpDateTimeFormat(twelve, to, "dt")) << to;
    }
}

// A project file saved in another encoding than UTF-8 (a text editor's choice) opens as the same
// project, texts beyond ASCII included, and is saved as UTF-8 without a word about it.
TEST_F(ProjectFileKeeps, AFileInAnotherEncodingOpensAsTheSameProject) {
    auto file = [](const std::string& declared) {
        return "<?xml version=\"1.0\" encoding=\"" + declared + "\"?>\n"
               "<database><databaseName>lager</databaseName><groups>Verk\xC3\xA4ufe,Katalog</groups>"
               "<table><name>artikel</name><caption>Gr\xC3\xB6\xC3\x9F" "en &amp; Ma\xC3\x9F" "e</caption>"
               "<groupID>1</groupID><field><name>id</name><dataType>1</dataType><primaryKey>True</primaryKey>"
               "<caption>Nummer \xC2\xB0</caption></field></table></database>\n";
    };
    // UTF-8 to ISO-8859-1 (every character of the file is below 256) and to UTF-16 with its mark.
    auto latin1 = [](const std::string& utf8) {
        std::string out;
        for (size_t i = 0; i < utf8.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(utf8[i]);
            if (c < 0x80) out += static_cast<char>(c);
            else out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        }
        return out;
    };
    auto utf16 = [&](const std::string& utf8, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : latin1(utf8)) {
            const char low = c, high = 0;
            out += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return out;
    };
    const std::string expected = saved(file("UTF-8"));
    ASSERT_NE(expected.find("Gr\xC3\xB6\xC3\x9F" "en & Ma\xC3\x9F" "e"), std::string::npos) << expected;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"ISO-8859-1", latin1(file("ISO-8859-1"))},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + file("UTF-8")},
        {"UTF-16, little end first", utf16(file("UTF-16"), false)},
        {"UTF-16, big end first", utf16(file("UTF-16"), true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.messages.clear();
        EXPECT_EQ(saved(c.bytes), expected);
    }
}

// The same for the code pages a Central European editor writes, which its declaration names: the
// letters open as they were written (not as bytes that are not UTF-8, which a save would lose), in
// the names of groups, captions and options alike.
TEST_F(ProjectFileKeeps, AFileInTheCodePageItsDeclarationNamesOpensInThatCodePage) {
    struct Letters {
        const char *l, *L, *o, *z, *a, *e;  // ł Ł ó ź ą ę
    };
    auto file = [](const std::string& declared, const Letters& x) {
        return "<?xml version=\"1.0\" encoding=\"" + declared + "\"?>\n"
               "<database><databaseName>klub</databaseName><groups>Zarz" + x.a + "d,Sekcje</groups>"
               "<table><name>czlonkowie</name><caption>Cz" + x.l + "onkowie " + x.L + x.o + "d" + x.z +
               " &amp; &lt;co&gt;</caption><groupID>0</groupID><field><name>plec</name><dataType>15</dataType>"
               "<length>40</length><caption>P" + x.l + "e\xC4\x87</caption>"
               "<CSValueList><![CDATA[Kobieta;;M" + x.e + "czyzna]]></CSValueList></field></table></database>\n";
    };
    const Letters utf8{"\xC5\x82", "\xC5\x81", "\xC3\xB3", "\xC5\xBA", "\xC4\x85", "\xC4\x99"};
    const std::string expected = saved(file("UTF-8", utf8));
    ASSERT_NE(expected.find("Cz\xC5\x82onkowie \xC5\x81\xC3\xB3" "d\xC5\xBA & <co>"), std::string::npos) << expected;
    const struct {
        const char* declared;
        Letters letters;
        const char* c;  // ć
    } cases[] = {
        {"windows-1250", {"\xB3", "\xA3", "\xF3", "\x9F", "\xB9", "\xEA"}, "\xE6"},
        {"ISO-8859-2", {"\xB3", "\xA3", "\xF3", "\xBC", "\xB1", "\xEA"}, "\xE6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        sink.messages.clear();
        std::string bytes = file(c.declared, c.letters);
        bytes.replace(bytes.find("\xC4\x87"), 2, c.c);
        EXPECT_EQ(saved(bytes), expected);
        EXPECT_TRUE(sink.messages.empty()) << sink.messages.front().text;
    }
}
