// The date and time family: what a date, date and time, time or timestamp column brings to the
// request, the form and the detail view of a field of any kind, and where the field's own kind wins.

#include <functional>
#include <string>
#include <vector>

#include "generation_test_support.h"
#include "generators/records/DoDML.h"
#include "generators/records/FormFunction.h"
#include "generators/records/RequestData.h"
#include "generators/tables/DVFieldBlocks.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/unit/support/UnitTest.h"

using namespace dravona::test;
using dravona::testing::testRunContext;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct ColumnCase {
    const char* name;
    std::function<MyField*(MyTable*)> make;
    std::vector<std::string> present;  // in the insert's request reading or the form function
    std::vector<std::string> absent;
};

}  // namespace

TEST(DateTimeFamily, TheColumnsRulesReachEveryKindAndTheKindsOwnControlWins) {
    const std::vector<ColumnCase> cases = {
        {"date",
         [](MyTable* t) { return addField(t, "due", dtDate, 0); },
         {"'due' => Request::dateComponents('due', ''),", "$combos['due'] = new DateCombo;",
          "$combos['due']->DateFormat = \"dmy\";", "$combos['due']->DefaultDate = $row['due'];",
          "$slots['VALUE(due)'] = DateTimeValue::shownDate($urow['due'], 'date');", "$slots['COMBOTEXT(due)'] = SafeHtml::from($combos['due']->GetHTML(true));",
          "'$j(\\'#due-dd, #due-mm, #due\\').prop(\\'disabled\\', true)"},
         {}},
        {"lookup storing a date and time",
         [](MyTable* t) {
             MyField* f = addLookup(t, "seen", "p", "at", "at");
             f->pDataType = dtDateTime;
             return f;
         },
         {"'seen' => mysql_datetime(Request::lookup('seen', '')),", "$combos['seen'] = new DataCombo;",
          "$slots['VALUE(seen)'] = DateTimeValue::shownDate($urow['seen'], 'datetime');", ".datetimepicker({"},
         {"$combos['seen'] = new DateCombo;"}},
        {"auto-fill of a date and time",
         [](MyTable* t) {
             addLookup(t, "parent", "p", "id", "name");
             MyField* f = addLookup(t, "parent_at", "p", "id", "at", "", "", true);
             f->pDataType = dtDateTime;
             return f;
         },
         {"'parent_at' => mysql_datetime(Request::lookup('parent')),"},
         {}},
        {"options of times of day",
         [](MyTable* t) {
             MyField* f = addField(t, "slot", dtTime, 0);
             f->CSValueList = "08:00:00;;09:00:00";
             return f;
         },
         // the option's text is read as it is; the picker still starts on it
         {"'slot' => Request::val('slot', ''),", "$j('#slot').addClass('always_shown').timepicker({ defaultTime: false, showSeconds: true, showMeridian: true"},
         {"Request::time('slot'"}},
        {"time of a 12-hour project",
         [](MyTable* t) { MyField* f = addField(t, "opens", dtTime, 0); f->pDefault = "09:30"; return f; },
         {"'opens' => Request::time('opens', '09:30', true),", "$slots['VALUE(opens)'] = time12($urow['opens']);",
          "$slots['VALUE(opens)'] = $slots['HTML_ATTR(opens)'] = time12('09:30');"},
         {}},
        {"date and time with a default",
         [](MyTable* t) { MyField* f = addField(t, "visit", dtDateTime, 0); f->pDefault = "+1d0"; return f; },
         {"'visit' => Request::datetime('visit', parseMySQLDateTime('', '+1d0')),",
          "app_datetime(parseMySQLDateTime('', '+1d0'), 'dt');", ".parents(\\'.input-group\\').replaceWith(dvStatic(\"visit\""},
         {}},
        {"timestamp",
         [](MyTable* t) { return addField(t, "stamp", dtTimeStamp, 0); },
         {"'stamp' => Request::timestamp('stamp', ''),"},
         {"$j('#stamp').addClass('always_shown')"}},
        // (a check box over a date or time column never gets here: the project check refuses it, as
        // the column cannot hold the box's 1 and 0)
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshProject();
        db->DateFormat = 2;
        db->TimeFormat = 12;
        MyTable* p = addKeyedTable("p");
        addField(p, "name", dtVarChar, 40);
        addField(p, "at", dtDateTime, 0);
        MyTable* t = addKeyedTable("t");
        c.make(t);
        TempDir out;
        RunContext ctx = testRunContext(*db, out.path);
        const std::string text = GetRequestData(*db, *t, false, "100") + DoDMLForm(ctx, *t);
        for (const std::string& part : c.present) EXPECT_TRUE(has(text, part)) << part << "\n" << text;
        for (const std::string& part : c.absent) EXPECT_FALSE(has(text, part)) << part;
        EXPECT_EQ(lintText("x.php", "<?php\n" + text), "");
    }
}

// The detail view's controls of the family: the picker's group around the text box, the timestamp's
// box checked as it changes, and a date's label on the first drop-down by the project's date order.
TEST(DateTimeFamily, DetailViewControlsAndTheDatesLabel) {
    struct Case {
        int dateFormat;
        int type;
        std::vector<std::string> present;
    };
    const Case cases[] = {
        {1, dtDateTime, {"<div class=\"input-group date datetimepicker\"><input ", "id=\"f\"", "glyphicon-calendar"}},
        {1, dtTimeStamp, {"<input maxlength=", "name=\"f\" id=\"f\" value=\"<%%VALUE(f)%%>\"", "kind: 'timestamp'"}},
        {1, dtDate, {"<%%COMBO(f)%%>", "for=\"f\""}},
        {2, dtDate, {"for=\"f-dd\""}},
        {3, dtDate, {"for=\"f-mm\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dateFormat) + "/" + std::to_string(c.type));
        freshProject();
        db->DateFormat = c.dateFormat;
        MyTable* t = addKeyedTable("t");
        MyField* f = addField(t, "f", c.type, 0);
        const std::string block = GetDVEditableControl(*t, *f, 0) + GetLabelForAttr(*t, *f);
        for (const std::string& part : c.present) EXPECT_TRUE(has(block, part)) << part << "\n" << block;
    }
}

// The date's label goes to its first drop-down only where the date's drop-downs are the control: a
// drop-down of options or a lookup over a date column is one select with the field's own id.
TEST(DateTimeFamily, ALabelOverADateOfAnotherKindPointsToTheFieldsOwnControl) {
    struct Case {
        const char* name;
        std::function<MyField*(MyTable*)> make;
    };
    const Case cases[] = {
        {"options",
         [](MyTable* t) {
             MyField* f = addField(t, "f", dtDate, 0);
             f->CSValueList = "2026-01-01;;2026-12-31";
             return f;
         }},
        {"lookup",
         [](MyTable* t) {
             MyField* f = addLookup(t, "f", "p", "day", "day");
             f->pDataType = dtDate;
             return f;
         }},
    };
    for (const Case& c : cases)
        for (int dateFormat : {2, 3}) {
            SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(dateFormat));
            freshProject();
            db->DateFormat = dateFormat;
            MyTable* p = addTable("p");
            addField(p, "day", dtDate, 0)->pPrimaryKey = true;
            MyTable* t = addKeyedTable("t");
            const std::string label = GetLabelForAttr(*t, *c.make(t));
            EXPECT_TRUE(has(label, "for=\"f\"")) << label;
            EXPECT_FALSE(has(label, "f-dd") || has(label, "f-mm")) << label;
        }
}
