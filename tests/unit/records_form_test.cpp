// The detail-view form function <table>_form of a record script: valid PHP whatever the project's
// texts hold, the lookup chains between dependent drop-downs, and the read-only scripts.

#include <regex>
#include <string>
#include <vector>

#include "generation_test_support.h"
#include "generators/records/DoDML.h"
#include "generators/records/FormFunction.h"
#include "generators/tables/DVFieldBlocks.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/unit/support/UnitTest.h"

using namespace dravona::test;
using dravona::testing::testRunContext;

namespace {

std::string formOf(MyTable* t) {
    TempDir out;
    RunContext ctx = testRunContext(*db, out.path);
    return DoDMLForm(ctx, *t);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The text between `open` and the first `close` after it, for every occurrence.
std::vector<std::string> between(const std::string& text, const std::string& open, const std::string& close) {
    std::vector<std::string> out;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const std::size_t from = at + open.size(), to = text.find(close, from);
        if (to == std::string::npos) break;
        out.push_back(text.substr(from, to - from));
    }
    return out;
}

// country, region (filtered by country) and city (filtered by country and region), drop-downs
MyTable* buildPlaces(bool cityBeforeRegion = false) {
    freshProject();
    MyTable* countries = addKeyedTable("countries");
    addField(countries, "name", dtVarChar, 40);
    MyTable* regions = addKeyedTable("regions");
    addLookup(regions, "country", "countries", "id", "name");
    MyTable* cities = addTable("cities");
    addKey(cities, "cid");
    addLookup(cities, "country", "countries", "id", "name");
    addLookup(cities, "region", "regions", "id", "name");
    MyTable* places = addKeyedTable("places");
    addLookup(places, "country", "countries", "id", "name");
    auto region = [&] { addLookup(places, "region", "regions", "id", "name")->FilterBy = "country"; };
    auto city = [&] { addLookup(places, "city", "cities", "cid", "name")->FilterBy = "country,region"; };
    if (cityBeforeRegion) {
        city();
        region();
    } else {
        region();
        city();
    }
    return places;
}

}  // namespace

TEST(FormFunction, DependentDropDownsReloadOnceEach) {
    const std::string form = formOf(buildPlaces());
    // country reloads region only: city follows region's chain
    const std::string regionCall =
        "\t\t\t\t\t\tif(typeof(region_reload__RAND__) == 'function') region_reload__RAND__(Dravona.current_country__RAND__.value);\n";
    const std::string cityFromRegion =
        "\t\t\t\t\t\tif(typeof(city_reload__RAND__) == 'function') city_reload__RAND__($j('#country').val(), Dravona.current_region__RAND__.value);\n";
    const std::string cityFromCountry = "city_reload__RAND__(Dravona.current_country__RAND__.value, $j('#region').val());";
    const std::string country = form.substr(form.find("function country_reload__RAND__"), form.find("function region_reload__RAND__") - form.find("function country_reload__RAND__"));
    EXPECT_EQ(between(country, "\n\n" + regionCall, "\n").size(), 2u) << country;
    EXPECT_FALSE(contains(country, "city_reload")) << country;
    const std::string region = form.substr(form.find("function region_reload__RAND__"), form.find("function city_reload__RAND__") - form.find("function region_reload__RAND__"));
    EXPECT_EQ(between(region, cityFromRegion, "\n").size(), 2u) << region;
    // the filterers travel with every request of the dependent
    EXPECT_TRUE(contains(form, "function city_reload__RAND__(filterer_country, filterer_region) {\n"));
    EXPECT_TRUE(contains(form, "data: function(term, page) { return { filterer_country: filterer_country, filterer_region: filterer_region, s: term, p: page, t: 'places', f: 'city' }; },"));
    // filtered lookups load at start only where no filterer reloads them
    EXPECT_TRUE(contains(form, "<?php echo (!$allowUpdate || $dvprint ? 'if(typeof(city_reload__RAND__) == \\'function\\') city_reload__RAND__(Dravona.current_country__RAND__.value, Dravona.current_region__RAND__.value);' : ''); ?>\n"));
    // a filterer of the request completes its parents' filterers
    EXPECT_TRUE(contains(form, "\tif($filterer_region && !$filterer_country) $filterer_country = sqlValue('select `country` from `regions` where `id`=\\'' . makeSafe($filterer_region) . \"'\");\n"));
    EXPECT_TRUE(contains(form, "\tif($filterer_city && !$filterer_region) $filterer_region = sqlValue('select `region` from `cities` where `cid`=\\'' . makeSafe($filterer_city) . \"'\");\n"));

    // with city before region, country reloads both
    const std::string reordered = formOf(buildPlaces(true));
    const std::string country2 = reordered.substr(reordered.find("function country_reload__RAND__"), reordered.find("function city_reload__RAND__") - reordered.find("function country_reload__RAND__"));
    EXPECT_TRUE(contains(country2, cityFromCountry)) << country2;
    EXPECT_TRUE(contains(country2, regionCall)) << country2;
}

// A key that comes back empty (its filter no longer allows it) empties every lookup down its chain,
// drop-down or radio, each once; a lookup that filters none has no such block.
TEST(FormFunction, AnEmptiedLookupEmptiesItsWholeChain) {
    for (const bool radioRegion : {false, true}) {
        MyTable* places = buildPlaces();
        places->fieldByName("region", true)->lookupRadio = radioRegion;
        const std::string form = formOf(places);
        const std::string country = form.substr(form.find("function country_reload__RAND__"), form.find("function region_reload__RAND__") - form.find("function country_reload__RAND__"));
        const std::vector<std::string> block = between(country, "if(resp.results[0].id === '' && String(asked) !== '') {\n", "}\n\n");
        ASSERT_EQ(block.size(), 1u) << country;
        const std::string& clears = block[0];
        EXPECT_TRUE(contains(clears, "if(Dravona.current_region__RAND__) { Dravona.current_region__RAND__.value = ''; Dravona.current_region__RAND__.text = ''; }\n")) << clears;
        EXPECT_TRUE(contains(clears, "if(Dravona.current_city__RAND__) { Dravona.current_city__RAND__.value = ''; Dravona.current_city__RAND__.text = ''; }\n")) << clears;
        EXPECT_EQ(contains(clears, "$j('input[name=\"region\"]').prop('checked', false);"), radioRegion) << clears;
        EXPECT_EQ(contains(clears, "$j('input[type=hidden][name=\"region\"]').val('');"), !radioRegion) << clears;
        EXPECT_TRUE(contains(clears, "$j('input[type=hidden][name=\"city\"]').val('');")) << clears;
        EXPECT_EQ(clears.find("current_city__RAND__.value = ''"), clears.rfind("current_city__RAND__.value = ''")) << "city once: " << clears;
        // the city filters nothing
        const std::string city = form.substr(form.find("function city_reload__RAND__"));
        EXPECT_FALSE(contains(city.substr(0, city.find("function ", 10)), "String(asked) !== ''")) << city;
    }
    // a radio lookup empties its chain when its value becomes empty
    MyTable* places = buildPlaces();
    places->fieldByName("country", true)->lookupRadio = true;
    const std::string form = formOf(places);
    const std::string changed = form.substr(form.find("function country_changed__RAND__"));
    EXPECT_TRUE(contains(changed, "var before = String(Dravona.current_country__RAND__.value);")) << changed;
    EXPECT_TRUE(contains(changed, "if(before !== '' && String(Dravona.current_country__RAND__.value) === '') {")) << changed;
    EXPECT_TRUE(contains(changed, "Dravona.current_city__RAND__.value = ''")) << changed;
}

TEST(FormFunction, AFiltererWhoseNameStartsAnotherDoesNotHideIt) {
    freshProject();
    MyTable* p = addKeyedTable("p");
    MyTable* t = addKeyedTable("t");
    addLookup(t, "a", "p", "id", "id");
    addLookup(t, "ab", "p", "id", "id")->FilterBy = "a";
    addLookup(t, "c", "p", "id", "id")->FilterBy = "ab";
    const std::string form = formOf(t);
    const std::string a = form.substr(form.find("function a_reload__RAND__"), form.find("function ab_reload__RAND__") - form.find("function a_reload__RAND__"));
    EXPECT_TRUE(contains(a, "ab_reload__RAND__(Dravona.current_a__RAND__.value);")) << a;
    EXPECT_FALSE(contains(a, "c_reload__RAND__")) << a;
    // only the exact own value is taken from the state object
    const std::string ab = form.substr(form.find("function ab_reload__RAND__"), form.find("function c_reload__RAND__") - form.find("function ab_reload__RAND__"));
    EXPECT_TRUE(contains(ab, "c_reload__RAND__(Dravona.current_ab__RAND__.value);")) << ab;
}

// The project's texts reach the generated PHP as literals that read back as they were written.
TEST(FormFunction, ProjectTextsReadBackFromTheGeneratedPhp) {
    freshProject();
    db->TimeFormat = 12;
    MyTable* parents = addKeyedTable("parents");
    MyTable* t = addTable("t");
    t->DetailViewLabel = "It's \\ a \"label\" $x {$y}";
    t->AllowDVPrint = true;
    addKey(t, "id");
    MyField* list = addField(t, "kind", dtVarChar, 40);
    list->CSValueList = "a\"b||c\\d||$e||{$f}||g'h";
    list->pDefault = "c\\d";
    MyField* lookup = addLookup(t, "parent", "parents", "id", "id", "", "", false, "O'Neil \\ \"P\"");
    lookup->pDefault = "Jo's \\ </script><b>";
    MyField* note = addField(t, "note", dtVarChar, 40);
    note->pDefault = "by <%%creatorusername%%>";
    MyField* upload = addField(t, "doc", dtVarChar, 40);
    upload->pAllowImageUpload = true;
    upload->pUploadFileTypes = "pdf|d'o\"c";
    upload->pMaxUploadSize = 1024;
    addField(t, "opens", dtTime);
    MyField* when = addField(t, "founded", dtDate);
    when->pDefault = "1' . die() . '";

    const std::string form = formOf(t);
    EXPECT_FALSE(contains(form, "addslashes")) << "record values reach scripts through JSON";

    TempDir dir;
    const std::string lint = dir / "form.php";
    writeFile(lint, "<?php\n" + form);
    const auto checked = runCommand("php -l " + shellQuote(lint));
    ASSERT_EQ(checked.status, 0) << checked.output << form;

    // the literals that carry the texts, evaluated by PHP
    std::string program = "<?php\n$out = [];\n";
    auto literal = [&](const std::string& name, const std::string& expression) {
        program += "$out[" + std::string("'") + name + "'] = " + expression + ";\n";
    };
    const std::vector<std::string> lists = between(form, "option_list_items(", ");\n");
    ASSERT_EQ(lists.size(), 2u) << form;
    literal("list", lists[1]);
    const std::vector<std::string> titles = between(form, "'DETAIL_VIEW_TITLE' => ", ",\n");
    ASSERT_EQ(titles.size(), 1u);
    literal("title", titles[0]);
    const std::vector<std::string> arrays = between(form, "$lookup_fields = ", ";\n");
    ASSERT_EQ(arrays.size(), 1u);
    literal("lookups", arrays[0]);
    program += "echo json_encode($out);\n";
    const std::string file = dir / "literals.php";
    writeFile(file, program);
    const auto run = runCommand("php " + shellQuote(file));
    ASSERT_EQ(run.status, 0) << run.output << program;
    EXPECT_EQ(run.output,
              "{\"list\":\"a\\\"b||c\\\\d||$e||{$f}||g'h\",\"title\":\"It's \\\\ a \\\"label\\\" $x {$y}\","
              "\"lookups\":{\"parent\":[\"parents\",\"O'Neil \\\\ \\\"P\\\"\"]}}");

    // the default caption of a lookup stands in the script as a JSON and a script string
    EXPECT_TRUE(contains(form, "text: <?php echo json_utf8((string) ($hasSelectedId ? '' : 'Jo\\'s \\\\ </script><b>'), "));
    EXPECT_TRUE(contains(form, "Dravona.htmlEntitiesToText('Jo\\'s \\\\ \\u003C/script\\u003E\\u003Cb\\u003E')"));
    // an automatic value is not shown on a new record; a plain default is, escaped for its place
    EXPECT_TRUE(contains(form, "$slots['VALUE(note)'] = $slots['HTML_ATTR(note)'] = $slots['URLVALUE(note)'] = '';"));
    // the upload control's attributes are escaped
    EXPECT_TRUE(contains(form, "data-filetypes=\"pdf|d&#39;o&quot;c\""));
}

TEST(FormFunction, ReadOnlyScriptsBuildTextNotMarkup) {
    freshProject();
    MyTable* t = addKeyedTable("t");
    addField(t, "day", dtDate);
    addField(t, "site", dtVarChar, 100)->pLinkBehavior = 2;
    addField(t, "mail", dtVarChar, 100)->pLinkBehavior = 3;
    addField(t, "note", dtVarChar, 100);
    MyField* list = addField(t, "size", dtVarChar, 10);
    list->CSValueList = "S||M";
    list->CSValueListType = 2;
    const std::string form = formOf(t);
    // the date control's day, month and year selectors
    EXPECT_TRUE(contains(form, "$jsReadOnly .= \"\\t\" . '$j(\\'#day-dd, #day-mm, #day\\').prop(\\'disabled\\', true)"));
    // values become text nodes: no value is joined into markup
    for (const std::string& f : {"note", "site", "mail"}) EXPECT_TRUE(contains(form, "dvStatic(\"" + f + "\", ")) << f;
    EXPECT_FALSE(contains(form, "+ ($j(\\'#")) << form;
    EXPECT_FALSE(contains(form, "+ $j(\\'#")) << form;
    // links only for web and mail addresses
    EXPECT_TRUE(contains(form, "/^(https?:\\\\/\\\\/|mailto:)/i.test(v)"));
    EXPECT_TRUE(contains(form, ".attr(\\'href\\', \\'mailto:\\' + v)"));
}

// A table whose form cannot be written (here one without a primary key, which only a project that
// skipped the check can hold, with a formatted read-only field) gets a Failed entry and no file;
// the tables after it are written all the same.
TEST(FormFunction, OneTablesFailureLeavesTheOthersWritten) {
    dravona::testing::resetRunState();
    freshProject();
    RunOptions options;
    options.dataFormats.dataFormatExpressions[0] = "FORMAT(%%FIELD%%, 2)";
    for (const std::string name : {"first", "broken", "last"}) {
        MyTable* t = addTable(name);
        if (name != "broken") addKey(t, "id");
        MyField* price = addField(t, "price", dtDecimal, 10);
        price->pReadOnly = true;
        price->dataFormat = 1;
    }
    TempDir out;
    {
        RunContext ctx = testRunContext(*db, out.path, options);
        ctx.overwriteMode = 1;
        DoDML(ctx);
    }
    EXPECT_TRUE(std::filesystem::exists(out / "first_dml.php"));
    EXPECT_FALSE(std::filesystem::exists(out / "broken_dml.php"));
    EXPECT_TRUE(std::filesystem::exists(out / "last_dml.php"));
    const std::vector<std::string> texts = dravona::testing::logTexts();
    bool failed = false;
    for (const std::string& t : texts) failed |= t.rfind("Generating broken_dml.php", 0) == 0 && t.find("Failed") != std::string::npos;
    EXPECT_TRUE(failed) << ::testing::PrintToString(texts);
    // the formatted value is read with the format's expression
    const std::string first = dravona::testing::readFile(out / "first_dml.php");
    EXPECT_NE(first.find("$row['price'] = sqlValue('SELECT FORMAT(`price`, 2) FROM `first` WHERE `id`=\\'' . makeSafe($selectedId) . \"'\");"),
              std::string::npos);
}

// A field has one kind, whatever flags it carries: every placeholder that the detail-view template
// puts in the field's place is one that the form function fills. A check box with a rich-text flag
// left over stays a check box in both; a text area marked rich text is rich text in both.
TEST(FormFunction, TheTemplatesControlIsTheOneTheFormFills) {
    freshProject();
    MyTable* t = addKeyedTable("t");
    MyField* box = addField(t, "flag", dtText, 0);
    box->pCheckBox = box->pHTMLarea = true;
    MyField* notes = addField(t, "notes", dtText, 0);
    notes->pTextarea = notes->pHTMLarea = true;
    const std::string form = formOf(t);
    for (MyField* f : {box, notes}) {
        const std::string block = GetFieldDVTemplate(*t, *f, 4);
        const std::regex placeholder("<%%([A-Z]+)\\(" + f->name + "\\)%%>");
        int found = 0;
        for (auto it = std::sregex_iterator(block.begin(), block.end(), placeholder); it != std::sregex_iterator(); ++it, ++found)
            EXPECT_TRUE(contains(form, "$slots['" + it->str().substr(3, it->str().size() - 6) + "'] = ")) << it->str() << " is not filled:\n" << block;
        EXPECT_GT(found, 0) << block;
    }
    EXPECT_TRUE(contains(GetFieldDVTemplate(*t, *box, 4), "type=\"checkbox\""));
    EXPECT_TRUE(contains(GetFieldDVTemplate(*t, *notes, 4), "<%%HTMLAREA(notes)%%>"));
}

// An upload field's remove box: the template has its slot exactly where the form fills it, for a
// file shown as neither image nor link, a link, an image, an image without an upload of its own,
// and a file that may not be left empty (no remove box at all).
TEST(FormFunction, TheRemoveBoxSlotIsFilledWhereverTheTemplateHasIt) {
    freshProject();
    MyTable* t = addKeyedTable("t");
    struct Case { const char* name; bool upload, image, link, required, removable; };
    const std::vector<Case> cases = {
        {"plain_file", true, false, false, false, true},
        {"linked_file", true, false, true, false, true},
        {"photo", true, true, false, false, true},
        {"stored_image", false, true, false, false, true},
        {"required_file", true, false, false, true, false},
    };
    std::vector<MyField*> fields;
    for (const Case& c : cases) {
        MyField* f = addField(t, c.name, dtVarChar, 100);
        f->pAllowImageUpload = c.upload;
        f->pDetailImage = c.image;
        f->pDetailLink = c.link;
        f->pNotNull = c.required;
        fields.push_back(f);
    }
    const std::string form = formOf(t);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string block = GetFieldDVTemplate(*t, *fields[i], 4);
        const std::string slot = std::string("REMOVEFILE(") + cases[i].name + ")";
        EXPECT_EQ(contains(block, "<%%" + slot + "%%>"), cases[i].removable) << block;
        EXPECT_EQ(contains(form, "$slots['" + slot + "'] = "), cases[i].removable) << cases[i].name;
    }
}
