// The check box's pieces of the files every table or the whole application shares (the data list,
// the client script, the view page and the printable detail view): they are there exactly when the
// project has a check box, wherever it stands, and the files stay valid with and without them. And
// the child panel's cell, run by PHP on stored values.

#include <optional>
#include <string>
#include <vector>

#include "generators/client/ClientPieces.h"
#include "generators/kinds/FieldKind.h"
#include "generators/pages/DoDataListPhp.h"
#include "generators/tables/DoTemplates.h"
#include "generators/tables/DoView.h"
#include "model/ModelSettings.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/unit/support/UnitTest.h"

using namespace dravona;
using namespace dravona::test;

namespace {

// What marks each piece in the file it joins.
struct Piece {
    const char* file;
    std::string text;
    std::string mark;
};

// A catalogue whose first data format shows a number with two decimals.
DataFormats formats() {
    DataFormats formats;
    formats.dataFormatExpressions[0] = "FORMAT(%%FIELD%%, 2)";
    return formats;
}

std::vector<Piece> sharedFiles(MyTable& first, MyTable& second) {
    return {
        {"datalist.php", dataListText(*db), "private function isCheckBox($name)"},
        {"datalist.php", dataListText(*db), "if($this->isCheckBox($name))"},
        {"datalist.php", dataListText(*db), "$FloatFields = [], $CheckBoxFields = [], $FileLinkFields"},
        {"validation.js", JsValidation(*db), "\t\tcheckbox: Dravona.errorField,\n"},
        {"validation.js", JsValidation(*db), "\t\tcheckbox: function(id) {\n"},
        {"dv-form-helpers.js", JsDVFormHelpers(*db), "'input[type=checkbox][id=' + q(fn) + ']',"},
        {"first_templateDVP.html", DVPTemplateText(first), "glyphicon-unchecked"},
        {"second_templateDVP.html", DVPTemplateText(second), "glyphicon-unchecked"},
        {"first_view.php", viewPageText(first, formats()), "$x->CheckBoxFields = ["},
        {"second_view.php", viewPageText(second, formats()), "$x->CheckBoxFields = ["},
    };
}

}  // namespace

TEST(CheckBoxKind, ItsSharedPiecesComeWithTheFirstCheckBoxOfTheProject) {
    struct Case {
        const char* what;
        bool boxInSecondTable, boxIsLookup, boxFormatted;
        bool pieces;
    };
    const Case cases[] = {
        {"no check box", false, false, false, false},
        // a lookup with the option set is a lookup: no box is drawn anywhere
        {"the option on a lookup", true, true, false, false},
        {"a box in the second table only", true, false, false, true},
        // a formatted box is shown as its text, but the form still draws and checks it as a box
        {"a formatted box", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshProject();
        MyTable* parent = addKeyedTable("parent");
        addField(parent, "name", dtVarChar, 40);
        MyTable* first = addKeyedTable("first");
        addField(first, "title", dtVarChar, 40);
        MyTable* second = addKeyedTable("second");
        if (c.boxInSecondTable) {
            MyField* box = c.boxIsLookup ? addLookup(second, "done", "parent", "id", "name") : addField(second, "done", dtTinyInt, 1);
            box->pCheckBox = true;
            box->pNotNull = true;
            if (c.boxFormatted) box->dataFormat = 1;
        }

        for (const Piece& p : sharedFiles(*first, *second))
            EXPECT_EQ(p.text.find(p.mark) != std::string::npos, c.pieces) << p.file << ": " << p.mark;
        // the second table lists its box for the table view unless the box is shown as text
        const std::string secondView = viewPageText(*second, formats());
        if (c.pieces) {
            EXPECT_NE(viewPageText(*first, formats()).find("\t$x->CheckBoxFields = [];\n"), std::string::npos);
            EXPECT_EQ(secondView.find("\t$x->CheckBoxFields = ['done'];\n") != std::string::npos, !c.boxFormatted);
        }
        EXPECT_EQ(lintText("datalist.php", dataListText(*db)), "");
        EXPECT_EQ(lintText("second_view.php", secondView), "");
        EXPECT_EQ(lintText("validation.js", JsValidation(*db)), "");
        EXPECT_EQ(lintText("dv-form-helpers.js", JsDVFormHelpers(*db)), "");
    }
}

// A child panel draws a check box's stored value as its icon, through the page renderer: ticked for
// a number other than nought, empty for anything else, also for values written by SQL that no form
// sends.
TEST(CheckBoxKind, AChildPanelDrawsTheStoredValueAsItsIcon) {
    freshProject();
    MyTable* t = addKeyedTable("t");
    MyField* box = addField(t, "done", dtTinyInt, 1);
    box->pCheckBox = true;
    const std::optional<std::string> cell = fieldKind(*box).childCell(*box, 1, DataFormats{});
    ASSERT_TRUE(cell);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'1'", "check"}, {"'0'", "unchecked"}, {"'2'", "check"}, {"'-1'", "check"}, {"' 1'", "check"},
        {"'0.0'", "unchecked"}, {"'abc'", "unchecked"}, {"''", "unchecked"}, {"null", "unchecked"},
        {"'<b>1</b>'", "unchecked"}, {"\"1\\r\\n\"", "check"},
    };
    const std::string lib = std::string(DRAVONA_INSTALLATION) + "/files/resources/lib/";
    std::string script = "<?php\nforeach(['Charset', 'SafeHtml', 'HtmlTemplate', 'CheckBoxValue'] as $c) require '" + lib + "' . $c . '.php';\n";
    std::string expected;
    for (const auto& [value, icon] : cases) {
        script += "$record = ['7', " + value + "]; ?>" + *cell + "<?php echo \"\\n\";\n";
        expected += "<i class=\"glyphicon glyphicon-" + icon + "\"></i>\n";
    }
    TempDir dir;
    writeFile(dir / "cell.php", script);
    const auto run = runCommand("php " + shellQuote(dir / "cell.php"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, expected);
}

// The export writes a field's cell by the rule of the kind that reads it back on import: a check
// box's, or a date's, a time's or a timestamp's by the column, whatever the field's kind; none for a
// lookup's caption or the text of a data format, but a number's format (the number is written as
// stored), so a number shown as Yes or No is written as a box, as the import reads it.
TEST(CheckBoxKind, TheExportWritesACellByTheRuleOfTheKindThatReadsItBack) {
    freshProject();
    MyTable* t = addKeyedTable("t");
    DataFormats catalogue = formats();
    catalogue.dataFormatExpressions[1] = "IF(%%FIELD%%, 'Yes', 'No')";
    catalogue.dataFormatExpressions[2] = "DATE_FORMAT(%%FIELD%%, '%d.%m.%Y')";
    struct Case {
        const char* name;
        int type;
        bool box;
        int format;
        bool lookup;
        const char* options;
        std::string rule;
    };
    const std::vector<Case> cases = {
        {"box", dtTinyInt, true, 0, false, "", "checkbox"},
        {"box_number_format", dtTinyInt, true, 1, false, "", "checkbox"},
        {"box_as_text", dtVarChar, true, 1, false, "", ""},
        {"yes_no", dtInt, false, 2, false, "", "checkbox"},
        {"plain_int", dtInt, false, 0, false, "", ""},
        {"day", dtDate, false, 0, false, "", "date"},
        {"day_formatted", dtDate, false, 3, false, "", ""},
        {"day_chosen", dtDate, false, 0, false, "2024-01-01;;2024-12-31", "date"},
        {"day_of_parent", dtDate, false, 0, true, "", ""},
        {"moment", dtDateTime, false, 0, false, "", "datetime"},
        {"clock", dtTime, false, 0, false, "", "time"},
        {"stamp", dtTimeStamp, false, 0, false, "", "timestamp"},
    };
    for (const Case& c : cases) {
        MyField* f = addField(t, c.name, c.type, c.type == dtVarChar ? 10 : 0);
        f->pCheckBox = c.box;
        f->dataFormat = c.format;
        f->CSValueList = c.options;
        if (c.lookup) f->ParentTable = "t";
        EXPECT_EQ(fieldKind(*f).exportRule(*f, catalogue), c.rule) << c.name;
        // (the table page below has no parent table to join)
        f->ParentTable.clear();
    }
    EXPECT_NE(viewPageText(*t, catalogue).find("$x->CSVFieldKinds = ['box' => 'checkbox', 'box_number_format' => 'checkbox', 'yes_no' => 'checkbox', "
                                               "'day' => 'date', 'day_chosen' => 'date', 'day_of_parent' => 'date', 'moment' => 'datetime', 'clock' => 'time', 'stamp' => 'timestamp'];"),
              std::string::npos);
}
