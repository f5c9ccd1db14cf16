// Table pages, auto-fill endpoints and lookup caches: what the example project generates, hostile
// project values, and a table whose page cannot be built.

#include <string>

#include "generation/CommandLine.h"
#include "generation/RunState.h"
#include "generators/tables/DoAutoFillCache.h"
#include "generators/tables/DoTemplates.h"
#include "generators/tables/DoView.h"
#include "model/ModelSettings.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/unit/support/UnitTest.h"

using namespace dravona::test;

// Runs the built program itself on the example project and checks the files it leaves, so command
// line, generators and file writing are covered together.
TEST(TablePages, TheExampleProjectGivesEveryTableItsFilesAndTheyLint) {
    TempDir dir;
    const std::string example = std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx";
    // The command changes into the temporary folder first, so the relative names app and gen.log
    // land there. XDG_CONFIG_HOME points into the same folder, which keeps the settings of the
    // person running the tests out of the result, and the display variables are removed so that
    // the run cannot depend on a desktop.
    const auto run = runCommand("cd " + shellQuote(dir.path) + " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" +
                                shellQuote(dir / "config") + " " + shellQuote(DRAVONA_BINARY) + " --generate " +
                                shellQuote(example) + " --output app --log gen.log");
    ASSERT_EQ(run.status, 0) << run.output << readFile(dir / "gen.log");
    const std::string app = dir / "app";
    int tables = 0;
    for (const auto& e : fs::directory_iterator(app)) {
        const std::string file = e.path().filename().string();
        // The suffix _view.php has 9 characters: orders_view.php has 15, which leaves "orders" as
        // the table name. The length test comes first because size() - 9 would wrap around for a
        // shorter name.
        if (file.size() < 9 || file.compare(file.size() - 9, 9, "_view.php") != 0) continue;
        const std::string t = file.substr(0, file.size() - 9);
        SCOPED_TRACE(t);
        ++tables;
        for (const std::string& rel : {t + "_view.php", t + "_autofill.php", "templates/" + t + "-ajax-cache.php"}) {
            const auto lint = runCommand("php -l " + shellQuote(app + "/" + rel));
            EXPECT_EQ(lint.status, 0) << rel << ": " << lint.output;
        }
        for (const char* kind : {"TV", "TVS", "DV", "DVP"})
            EXPECT_TRUE(fs::exists(app + "/templates/" + t + "_template" + kind + ".html")) << kind;
    }
    // The checks in the loop run once per view page found, so without this count a folder lacking
    // pages would pass.
    EXPECT_EQ(tables, 11);
    // one table per layout
    EXPECT_NE(readFile(app + "/templates/suppliers_templateTV.html").find("<dl class=\"dl-horizontal no-caption\">"), std::string::npos);
    EXPECT_NE(readFile(app + "/templates/shippers_templateTV.html").find("<div class=\"col-md-6\">"), std::string::npos);
    // Both searches must stop at the same position, which means that the first col-md-3 column of
    // the file is the one holding the photo.
    EXPECT_EQ(readFile(app + "/templates/employees_templateTV.html").find("\t\t\t<div class=\"col-md-3\"><div id=\"employees-photo-"),
              readFile(app + "/templates/employees_templateTV.html").find("\t\t\t<div class=\"col-md-3\">"));
    const std::string categories = readFile(app + "/templates/categories_templateTV.html");
    // Here the column with the field list has to come before the one with the picture, so the
    // image stands on the right.
    EXPECT_LT(categories.find("<div class=\"col-md-6\">\t\t\t\t<dl"), categories.find("<div class=\"col-md-6\"><div id=\"categories-picture-"));
}

// The example project with the orders table sorted by a field it does not have: the check refuses
// the project, says why, and the unattended run ends with the check's status.
TEST(TablePages, ADefaultSortFieldBeyondTheFieldsIsRefusedByTheCheck) {
    TempDir dir;
    std::string project = readFile(std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx");
    const std::string from = "<defaultSortField>3</defaultSortField>";
    // The replacement below needs a real position: std::string::replace throws std::out_of_range
    // when given npos.
    ASSERT_NE(project.find(from), std::string::npos);
    project.replace(project.find(from), from.size(), "<defaultSortField>40</defaultSortField>");
    writeFile(dir / "orders.vnx", project);
    const auto run = runCommand("cd " + shellQuote(dir.path) + " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME=" +
                                shellQuote(dir / "config") + " " + shellQuote(DRAVONA_BINARY) +
                                " --generate orders.vnx --output app --log gen.log");
    EXPECT_EQ(run.status, ExitCheckFailed) << run.output;
    EXPECT_NE(readFile(dir / "gen.log").find("Table 'orders' is sorted by default by field number 40, but it has 12 fields."),
              std::string::npos)
        << readFile(dir / "gen.log");
    EXPECT_FALSE(fs::exists(dir / "app/orders_view.php"));
}

// Fills captions, classes, paths and a separator with quotes, backslashes and markup, then checks
// each generated page in two ways: PHP must parse the whole text, and the values must appear in
// their exact escaped form. Parsing alone would not show that a value kept its content.
TEST(TablePages, HostileProjectValuesStayInsideTheirLiterals) {
    freshProject();
    DataFormats formats;
    // A field's dataFormat counts from 1, so dataFormat = 1 on amount below selects this entry 0.
    // Its %%FIELD%% is replaced by the summed column, giving FORMAT(SUM(`child`.`amount`), 2).
    formats.dataFormatExpressions[0] = "FORMAT(%%FIELD%%, 2)";
    MyTable* parent = addKeyedTable("parent", "Parent's \\ \"table\"");
    addField(parent, "name", dtVarChar, 40, "Name");
    MyField* pic = addField(parent, "pic", dtVarChar, 40, "Pic");
    pic->pDetailImage = pic->pAllowImageUpload = pic->thumbDVFullsize = true;
    pic->pUploadDirectory = "up'loads\\x";
    MyTable* t = addKeyedTable("child", "It's <b>\\</b>");
    // The final backslash is the hard part: copied unchanged into a single-quoted PHP string it
    // would escape the closing quote. It must come out doubled, and each quote around the 1 with a
    // backslash before it.
    t->RedirectAfterInsert = "child_view.php?SelectedID=#ID#&x='1'\\";
    t->TVClasses = "a\"b' c";
    t->DVClasses = "d\\";
    MyField* amount = addField(t, "amount", dtDecimal, 10, "Amount's");
    amount->ShowColumnSum = true;
    amount->dataFormat = 1;
    amount->alignmentTV = "r'ight\"";
    addLookup(t, "parent_id", "parent", "id", "name", "", "", false, "Parent's");
    // As a separator this text would close a PHP literal and continue as code if written
    // unescaped. The auto-fill check below expects it whole inside SafeHtml::lines('...').
    addLookup(t, "parent_name", "parent", "id", "name", "pic", "' . $x . \"", true, "Name");
    addLookup(t, "parent_pic", "parent", "id", "pic", "", "", true, "Picture");

    const std::string view = viewPageText(*t, formats);
    // lintText() returns an empty string when the checker accepts the text, and the checker's
    // message otherwise, which the failed comparison then prints.
    EXPECT_EQ(lintText("child_view.php", view), "");
    EXPECT_NE(view.find("$x->RedirectAfterInsert = 'child_view.php?SelectedID=#ID#&x=\\'1\\'\\\\';"), std::string::npos) << view;
    EXPECT_NE(view.find("$x->TableTitle = html_value('It\\'s <b>\\\\</b>');"), std::string::npos);
    // The double quote of the class list is dropped while the single quote is kept and escaped:
    // a"b' c becomes ab\' c.
    EXPECT_NE(view.find("$x->TVClasses = 'ab\\' c';"), std::string::npos);
    // the model's SQL and the keys it is read under are whole PHP literals
    EXPECT_NE(view.find("\t\t'`child`.`amount`' => 'Amount\\'s',\n"), std::string::npos) << view;
    // The literal is compared from its opening to its closing quote, so it also proves that the
    // two auto-filled lookups add no join of their own.
    EXPECT_NE(view.find("$x->QueryFrom = '`child` LEFT JOIN `parent` as parent1 ON `parent1`.`id`=`child`.`parent_id` ';"),
              std::string::npos);
    EXPECT_NE(view.find("$x->DVClasses = 'd\\\\';"), std::string::npos);
    EXPECT_NE(view.find("$x->QuerySums = 'FORMAT(SUM(`child`.`amount`), 2)';"), std::string::npos) << view;
    // the column's alignment is escaped where it stands when the page is written
    EXPECT_NE(view.find("HtmlTemplate::render('<td class=\"child-amount text-<%%ALIGNMENT%%> sum\"><%%SUM%%></td>', ['ALIGNMENT' => 'r\\'ight\"', "), std::string::npos) << view;
    // the sum is shown as the server formats it, as the column's cells are: no client reformatting
    EXPECT_EQ(view.find(" sum locale-"), std::string::npos);
    const std::string autofill = autoFillText(*t, formats);
    EXPECT_EQ(lintText("child_autofill.php", autofill), "");
    // each part of the caption shown as text, the separator too (between two parts that show text)
    EXPECT_NE(autofill.find("$autofill_joined(SafeHtml::lines($autofill_value($row, 'name')), SafeHtml::lines('\\' . $x . \"'), SafeHtml::lines($autofill_value($row, 'pic')))"),
              std::string::npos)
        << autofill;
    EXPECT_NE(autofill.find("getUploadDir('up\\'loads\\\\x')"), std::string::npos);
    // the parent's SQL is a whole literal; only the key value, made safe, is interpolated
    EXPECT_NE(autofill.find("$row = $autofill_parent_row('parent', 'SELECT `parent`.`id` as \\'id\\', "), std::string::npos);
    EXPECT_NE(autofill.find(" WHERE `parent`.`id`=' . \"'{$id}' limit 1\");"), std::string::npos);
    const std::string cache = ajaxCacheText(*t);
    EXPECT_EQ(lintText("child-ajax-cache.php", cache), "");
    EXPECT_NE(cache.find("getUploadDir('up\\'loads\\\\x')"), std::string::npos);
    // captions are text: the templates hold them escaped, a typed reference too
    parent->Caption = "Caf\xC3\xA9 &#233; <i>";
    t->Caption = "Caf\xC3\xA9 &#233; <i>";
    parent->addLinkToChildTable("child");
    // In the link's text the two UTF-8 bytes of the accented letter pass unchanged, while &
    // becomes &amp;. A reference typed into a caption is thus shown as typed and not decoded.
    const std::string dv = DVTemplateText(*parent);
    EXPECT_NE(dv.find("> Caf\xC3\xA9 &amp;#233; &lt;i&gt;</a>"), std::string::npos) << dv;
}

TEST(TablePages, ColumnListsWidthsAndDefaultSort) {
    freshProject();
    MyTable* t = addTable("t");
    MyField* a = addKey(t, "a");
    a->pHidden = true;
    // The three widths probe the replacement of small values: 5 here and 0 on c both become 150,
    // while 6 on b is kept.
    a->ColumnWidth = 5;
    addField(t, "b", dtVarChar, 10)->ColumnWidth = 6;
    addField(t, "c", dtDateTime, 0)->ColumnWidth = 0;
    MyTable* child = addKeyedTable("k", "Kids");
    addLookup(child, "t_id", "t", "a", "b");
    ParentChildrenSettings pcs = t->getParentChildrenSettings();
    // Entry 0 is the relation to k, the one table whose lookup points to t, so the lookup must be
    // added before the settings are read. The changed list takes effect through
    // setParentChildrenSettings().
    pcs.at(0).at(8) = "1";
    t->setParentChildrenSettings(pcs);
    t->defaultSortField = 3;
    t->defaultSortDirection = "desc";

    std::string view = viewPageText(*t, DataFormats{});
    // Building the page writes to the model: the width 5 of a has been replaced in the field
    // itself, although a is hidden and has no column.
    EXPECT_EQ(a->ColumnWidth, 150);
    EXPECT_NE(view.find("$x->ColWidth = [6, 150, 100, ];"), std::string::npos) << view;
    EXPECT_NE(view.find("$x->ColCaption = ['b', 'c', 'Kids', ];"), std::string::npos);
    EXPECT_NE(view.find("$x->ColFieldName = ['b', 'c', '%k.t_id%', ];"), std::string::npos);
    // Numbers count the table's fields, hidden ones included, so b is 2 and not 1. The child
    // column has no field number and gets -1. The four lists run in parallel, one entry per shown
    // column.
    EXPECT_NE(view.find("$x->ColNumber  = [2, 3, -1, ];"), std::string::npos);
    // Three forms of the default sort follow: the date-time field 3 is written as its column name,
    // the text field 2 as its number, and 0 writes no sort at all.
    EXPECT_NE(view.find("$x->DefaultSortField = '`t`.`c`';\n\t$x->DefaultSortDirection = 'desc';"), std::string::npos);
    EXPECT_EQ(view.find("// column sums"), std::string::npos);
    EXPECT_EQ(view.find("RedirectAfterInsert"), std::string::npos);
    t->defaultSortField = 2;
    EXPECT_NE(viewPageText(*t, DataFormats{}).find("$x->DefaultSortField = '2';"), std::string::npos);
    t->defaultSortField = 0;
    EXPECT_EQ(viewPageText(*t, DataFormats{}).find("DefaultSortField"), std::string::npos);
}

TEST(TablePages, ATableWhosePageCannotBeBuiltFailsAloneAndLaterTablesAreWritten) {
    freshProject();
    for (const char* name : {"a", "b", "c"}) {
        MyTable* t = addKeyedTable(name);
        addField(t, "title", dtVarChar, 40);
    }
    // Item() counts from 1, so this is table b. Sort field 9 lies beyond its fields, which makes
    // its view page impossible to build.
    db->Tables.Item(2)->defaultSortField = 9;
    // TestRun binds its context to *db when it is constructed, and writeAll() takes the file names
    // from the project, so the tables have to exist before both.
    TestRun run;
    fs::create_directories(run.out / "templates");
    run.writeAll();
    RunContext& ctx = run.ctx;
    DoView(ctx);
    DoTemplates(ctx);
    DoAutoFill(ctx);
    DoAjaxCache(ctx);
    ctx.commit();
    EXPECT_TRUE(fs::exists(run.out / "a_view.php"));
    EXPECT_FALSE(fs::exists(run.out / "b_view.php"));
    EXPECT_TRUE(fs::exists(run.out / "c_view.php"));
    // The failure belongs to one file and not to the table: the other generators still write their
    // files for b.
    EXPECT_TRUE(fs::exists(run.out / "b_autofill.php"));
    EXPECT_EQ(ctx.results.counts().failed, 1);
    // Asserted and not merely expected, because the next lines read element 0.
    ASSERT_EQ(ctx.results.failures().size(), 1u);
    EXPECT_EQ(ctx.results.failures()[0].table, "b");
    EXPECT_EQ(ctx.results.failures()[0].file, "b_view.php");
    // The three pieces must occur in the same log entry. Its position in the log is left open, so
    // the entries are searched.
    bool named = false;
    for (const auto& e : run.log.entries())
        if (e.text.find("b_view.php") != std::string::npos && e.text.find("Failed") != std::string::npos &&
            e.text.find("default sort field 9") != std::string::npos)
            named = true;
    EXPECT_TRUE(named);
}
