// The field page's commit writes what the user changed and nothing else: a control changed and
// changed back leaves the saved project as it was, also where the page shows a field otherwise than
// it is stored (a value of another program, a default the page proposes, a text it adds).
#include <gtest/gtest.h>

#include <functional>

#include "base/TextEscaping.h"
#include "model/DataTypes.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "project/FieldElement.h"
#include "project/FieldPageModel.h"
#include "project/OpenProject.h"
#include "project/ProjectFile.h"
#include "project/Settings.h"
#include "project_test_support.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::testing;

namespace {

constexpr int kFormats = 100;  // every format a field may hold is listed

// One control of the page: a change to another value than shown, and the way back.
struct Control {
    std::string name;
    std::function<void(FieldPageState&)> change;
    std::function<void(FieldPageState&, const FieldPageState&)> restore;
    bool column = false;  // a property of the column: the change queues schema statements
    bool range = false;   // changes the range of a number column: limits outside it go
    bool limit = false;   // a limit box (see below)
    // The page shows the control otherwise than the field holds it (a value outside its choices,
    // a proposal): a change replaces the value held, and no change back brings it back.
    std::function<bool(const MyField&, const FieldPageState&)> shownOtherwise;
};

Control otherwiseWhen(Control c, std::function<bool(const MyField&, const FieldPageState&)> when) {
    c.shownOtherwise = std::move(when);
    return c;
}

// Options the column cannot hold (written elsewhere): kept, but refused when typed again.
bool optionsTooLong(const MyField& f) {
    if (f.pDataType != dtChar && f.pDataType != dtVarChar) return false;
    for (const std::string& option : modeltext::split(f.CSValueList, ';'))
        if (static_cast<int>(option.size()) > f.pLength) return true;
    return false;
}

// Limits that leave no value between them (written elsewhere): kept, but refused when typed again.
bool limitsCrossed(const MyField& f) { return f.minValueGiven && f.maxValueGiven && f.minValue > f.maxValue; }

std::string entryAt(const std::vector<std::string>& entries, int index) {
    return index >= 1 && index <= static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(index - 1)]
                                                                    : std::string();
}

template <typename T>
Control control(std::string name, T FieldPageState::*member, std::function<T(const T&)> other) {
    return {std::move(name), [member, other](FieldPageState& p) { p.*member = other(p.*member); },
            [member](FieldPageState& p, const FieldPageState& shown) { p.*member = shown.*member; }};
}

Control flag(std::string name, bool FieldPageState::*member) {
    return control<bool>(std::move(name), member, [](const bool& b) { return !b; });
}

// A limit typed and the shown one typed back: the limits checked are the same, though a bound typed
// back is stored as typed, and a decimal's column range typed back as no limit of its own.
Control limitBox(Control c) {
    c.limit = true;
    return c;
}

Control ofColumn(Control c, bool range = false) {
    c.column = true;
    c.range = range;
    return c;
}

// Where two texts differ, with some text before: a short report of a long text.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "";
    const std::size_t from = i > 80 ? i - 80 : 0;
    return "\nnow:    " + a.substr(from, 160) + "\nbefore: " + b.substr(from, 160);
}

// What the page can change without a rule that ties other properties to it. The data type, the
// parent table and the media option bring the column, lookup or media settings that go with them
// and are tested on their own.
std::vector<Control> controls() {
    using S = FieldPageState;
    const auto text = [](std::string name, std::string S::*member, std::string typed) {
        return control<std::string>(std::move(name), member, [typed](const std::string& was) {
            return was == typed ? typed + "1" : typed;
        });
    };
    const auto choice = [](std::string name, int S::*member, int count) {
        return control<int>(std::move(name), member, [count](const int& i) { return i < 0 ? 0 : (i + 1) % count; });
    };
    return {
        flag("Read Only", &S::readOnly),        flag("HTML area", &S::htmlArea),
        flag("Text area", &S::textArea),        flag("Check box", &S::checkBox),
        ofColumn(flag("Primary key", &S::primaryKey)), ofColumn(flag("Auto increment", &S::autoIncrement)),
        ofColumn(flag("Unsigned", &S::unsignedFlag), true), flag("Hidden", &S::hidden),
        flag("Forced width", &S::forcedWidth),  ofColumn(flag("Zero fill", &S::zeroFill)),
        ofColumn(flag("Unique", &S::unique)),   flag("Not filtered", &S::notFiltered),
        flag("Hidden in detail", &S::hiddenInDetail),
        // shows unchecked for a read-only, auto-increment or hidden field whatever it holds
        otherwiseWhen(ofColumn(flag("Required", &S::notNull)), [](const MyField& f, const S& s) { return s.notNull != f.pNotNull; }),
        flag("Column sum", &S::showColumnSum),  ofColumn(flag("Binary", &S::binary)),
        flag("Lookup radio", &S::lookupRadio),  flag("Inherit permissions", &S::inheritPermissions),
        otherwiseWhen(flag("Auto-fill", &S::autoFill), [](const MyField& f, const S& s) { return s.autoFill != f.AutoFill; }),
        otherwiseWhen(flag("Calculated", &S::calculated),
                      [](const MyField& f, const S& s) { return s.calculated != f.calculatedField; }),
        text("Caption", &S::caption, "Another caption"),
        otherwiseWhen(text("Description", &S::description, "Other words\r\non two lines"),
                      [](const MyField& f, const S& s) { return s.description != replaceAll(f.Description, "<br>", "\r\n"); }),
        ofColumn(text("Default", &S::defaultValue, "7")),
        otherwiseWhen(text("Options", &S::csValueList, "x;;y"), [](const MyField& f, const S&) { return optionsTooLong(f); }),
        text("Separator", &S::separator, " / "),
        text("Calculated query", &S::calculatedSQL, "SELECT 2"),
        otherwiseWhen(limitBox(text("Minimum", &S::minValue, "5")), [](const MyField& f, const S&) { return limitsCrossed(f); }),
        otherwiseWhen(limitBox(text("Maximum", &S::maxValue, "50")), [](const MyField& f, const S&) { return limitsCrossed(f); }),
        text("Max characters", &S::numChars, "33"),
        // a width never set shows as 150
        otherwiseWhen(text("Column width", &S::columnWidth, "123"),
                      [](const MyField& f, const S& s) { return s.columnWidth != std::to_string(f.ColumnWidth); }),
        otherwiseWhen(ofColumn(text("Length", &S::length, "12"), true), [](const MyField& f, const S&) { return optionsTooLong(f); }),
        ofColumn(text("Precision", &S::precision, "3"), true),
        otherwiseWhen(choice("Alignment", &S::alignmentIndex, 3),
                      [](const MyField& f, const S& s) {
                          static const char* const names[] = {"left", "right", "center"};
                          return s.alignmentIndex < 0 || f.alignmentTV != names[s.alignmentIndex];
                      }),
        otherwiseWhen(choice("Data format", &S::dataFormat, 7),
                      [](const MyField& f, const S& s) { return s.dataFormat != f.dataFormat; }),
        otherwiseWhen(choice("Parent caption", &S::captionFieldIndex, 3),
                      [](const MyField& f, const S& s) {
                          return entryAt(s.captionFields, s.captionFieldIndex) != f.ParentCaptionField;
                      }),
        otherwiseWhen(choice("Second parent caption", &S::captionField2Index, 3),
                      [](const MyField& f, const S& s) {
                          return entryAt(s.captionFields, s.captionField2Index) != f.ParentCaptionField2;
                      }),
        otherwiseWhen(choice("Parent record link", &S::parentDVLink, 4),
                      [](const MyField& f, const S& s) { return s.parentDVLink != f.parentDVLink; }),
        otherwiseWhen(control<int>("List type", &S::listType, [](const int& t) { return t == 0 ? 2 : 0; }),
                      [](const MyField& f, const S& s) { return s.listType != f.CSValueListType; }),
        otherwiseWhen(control<std::vector<std::pair<std::string, bool>>>(
                          "Filter by", &S::filterBy,
                          [](const std::vector<std::pair<std::string, bool>>& boxes) {
                              auto other = boxes;
                              if (!other.empty()) other[0].second = !other[0].second;
                              return other;
                          }),
                      [](const MyField& f, const S& s) {
                          std::string joined;
                          for (const auto& [caption, checked] : s.filterBy)
                              if (checked) joined += (joined.empty() ? "" : ",") + caption;
                          return joined != f.FilterBy;
                      }),
    };
}

// What the window does: the page as filled, one control changed and committed, the page then
// showing the new limits, the control changed back and committed.
void changeAndChangeBack(MyDB& project, MyTable& table, MyField& field, const Control& c) {
    const FieldPageState shown = fieldPageState(table, field, kFormats);
    FieldPageState page = shown;
    c.change(page);
    if (page == shown) return;  // nothing to change on this field
    FieldPageState now = shown;
    const FieldCommitResult r = commitFieldPage(project, table, field, page, shown);
    if (r.kind == FieldCommitResult::Committed || r.kind == FieldCommitResult::Unchanged) {
        now = page;
        const FieldPageState after = fieldPageState(table, field, kFormats);
        now.minValue = after.minValue;
        now.maxValue = after.maxValue;
    }
    FieldPageState back = now;
    c.restore(back, shown);
    if (back != now) commitFieldPage(project, table, field, back, now);
}

// A field that is no lookup, or whose column is its parent key's.
bool followsItsParentKey(MyDB& project, const MyField& f) {
    if (f.ParentTable.empty()) return true;
    const MyTable* parent = project.tableByName(f.ParentTable, true);
    const MyField* pk = parent ? parent->getPK() : nullptr;
    return !pk || (pk->pDataType == f.pDataType && pk->pLength == f.pLength && pk->pPrecision == f.pPrecision &&
                   pk->pUnsigned == f.pUnsigned && pk->pZeroFill == f.pZeroFill);
}

class FieldPageRoundTrip : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override { newProject(); }
    TempDir dir;
    ProgramSettings settings{dir / "dravona-config.xml"};
    CapturingSink sink;
    ProjectMessagesTo messages{sink};
};

// An example project of the installation, and a project of values the page cannot show.
std::string projectPath(const std::string& name) {
    return name == "outside.vnx" ? std::string(DRAVONA_FIXTURES) + "/fieldpage/outside.vnx"
                                 : std::string(DRAVONA_INSTALLATION) + "/examples/" + name;
}

}  // namespace

TEST_P(FieldPageRoundTrip, EveryControlChangedAndChangedBackSavesTheSameBytes) {
    int fields = 0;
    for (const Control& c : controls()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openProject(settings, projectPath(GetParam())));
        db->LastGenDate = "2026-01-01 10:00:00";  // generated once: schema changes are queued
        const std::string saved = projectToXmlText(*db);
        for (std::size_t t = 1; t <= static_cast<std::size_t>(db->Tables.Count()); ++t) {
            MyTable& table = *db->Tables.Item(static_cast<int>(t));
            for (MyField& field : table.Fields) {
                const std::string where = table.name + "." + field.name;
                // Forcing a width never set stores the width shown, and a column property changed on
                // a lookup whose column is not its parent key's brings the key's (see below).
                if (c.name == "Forced width" && field.ColumnWidth == 0) continue;
                if (c.column && !followsItsParentKey(*db, field)) continue;
                // A new range of a number column keeps the limits of the field's own that it holds
                // and replaces the others by its bounds (see below).
                if (c.range && field.canHaveMinMaxValues() && (field.minValueGiven || field.maxValueGiven)) continue;
                if (c.shownOtherwise && c.shownOtherwise(field, fieldPageState(table, field, kFormats))) continue;
                ++fields;
                const std::string before = fieldToXmlText(field);
                const double low = field.checkedMinValue(), high = field.checkedMaxValue();
                changeAndChangeBack(*db, table, field, c);
                if (c.limit) {
                    EXPECT_EQ(field.checkedMinValue(), low) << where;
                    EXPECT_EQ(field.checkedMaxValue(), high) << where;
                    const std::string now = fieldToXmlText(field);
                    const auto withoutLimits = [](std::string xml) { return xml.substr(0, xml.find("<minValue")); };
                    EXPECT_EQ(firstDifference(withoutLimits(now), withoutLimits(before)), "") << where;
                    continue;
                }
                EXPECT_EQ(firstDifference(fieldToXmlText(field), before), "") << where;
                // A column property changed and changed back queues the statements that bring an
                // installed database along (tested with the commit); nothing else queues any.
                if (!c.column) EXPECT_EQ(table.AlterSQL, "") << where;
                EXPECT_FALSE(!c.column && table.pkChanged) << where;
                table.AlterSQL.clear();
                table.pkChanged = false;
            }
        }
        if (!c.limit) EXPECT_EQ(firstDifference(projectToXmlText(*db), saved), "");
        newProject();
    }
    EXPECT_GT(fields, 0);
}

// Showing and committing a page left as shown writes nothing: the page's proposals (an alignment,
// the upload text, the key type of a lookup, the limits of the column) stay proposals.
TEST_P(FieldPageRoundTrip, APageLeftAsShownWritesNothing) {
    ASSERT_TRUE(openProject(settings, projectPath(GetParam())));
    const std::string saved = projectToXmlText(*db);
    for (MyTable& table : db->Tables)
        for (MyField& field : table.Fields) {
            const FieldPageState shown = fieldPageState(table, field, kFormats);
            EXPECT_EQ(commitFieldPage(*db, table, field, shown, shown).kind, FieldCommitResult::Unchanged)
                << table.name << "." << field.name;
            EXPECT_EQ(commitFieldPage(*db, table, field, shown).kind, FieldCommitResult::Unchanged)
                << table.name << "." << field.name;
        }
    EXPECT_EQ(firstDifference(projectToXmlText(*db), saved), "");
    EXPECT_TRUE(projectSaved);
}

INSTANTIATE_TEST_SUITE_P(Projects, FieldPageRoundTrip, ::testing::Values("orders.vnx", "Northwind.vnx", "outside.vnx"),
                         [](const auto& info) {
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

// The fields of values the page cannot show, with one other control changed: each keeps its value.
TEST_F(FieldPageRoundTrip, ValuesThePageCannotShowAreKeptWhenAnotherControlChanges) {
    ASSERT_TRUE(openProject(settings, projectPath("outside.vnx")));
    MyTable& items = *db->tableByName("items", true);
    // marked calculated, which a field that is not read-only may not be (the file keeps no such mark)
    items.fieldByName("total", true)->calculatedField = true;
    const auto hide = [&](const std::string& name) {
        MyField& f = *items.fieldByName(name, true);
        const FieldPageState shown = fieldPageState(items, f, 6);
        FieldPageState page = shown;
        page.hidden = true;
        EXPECT_EQ(commitFieldPage(*db, items, f, page, shown).kind, FieldCommitResult::Committed) << name;
        EXPECT_TRUE(f.pHidden) << name;
        return f;
    };
    MyField kind = hide("kind");
    EXPECT_EQ(kind.CSValueListType, 1);     // shows as a drop-down
    EXPECT_EQ(kind.alignmentTV, "justify");  // shows none chosen
    EXPECT_EQ(kind.dataFormat, 40);          // beyond the six formats listed
    MyField site = hide("site");
    EXPECT_TRUE(site.pTableLink);
    EXPECT_TRUE(site.pDetailLink);
    EXPECT_EQ(hide("photo").Description, "");  // the page adds the upload text
    EXPECT_EQ(hide("file").Description, "A signed scan");
    MyField amount = hide("amount");
    EXPECT_TRUE(amount.maxValueGiven);
    EXPECT_EQ(amount.maxValue, 99999999.99);
    EXPECT_FALSE(amount.minValueGiven);
    MyField level = hide("level");  // limits that leave no value are not refused on another box's behalf
    EXPECT_EQ(level.minValue, 50);
    EXPECT_EQ(level.maxValue, 10);
    EXPECT_EQ(hide("code").CSValueList, "long;;longer");  // options longer than the column
    MyField grp = hide("grp");
    EXPECT_TRUE(grp.AutoFill);  // not offered: no other lookup to the same parent
    EXPECT_EQ(grp.ParentCaptionField, "gone");
    EXPECT_EQ(grp.FilterBy, "nothing");
    MyField key = hide("grp_key");
    EXPECT_EQ(key.pDataType, dtVarChar);  // shows its parent key's type
    EXPECT_EQ(key.pLength, 20);
    EXPECT_TRUE(hide("total").calculatedField);  // may not be calculated while it is not read-only
    EXPECT_EQ(hide("note").alignmentTV, "");      // shows the default alignment
    EXPECT_EQ(hide("width0").ColumnWidth, 0);     // shows 150
    EXPECT_EQ(items.AlterSQL, "");
}

// Where a rule ties other properties to a control, changing that control applies the rule, and a
// value outside the page's choices goes when its own control is changed.
TEST_F(FieldPageRoundTrip, AChangedControlBringsWhatItsRuleTiesToIt) {
    ASSERT_TRUE(openProject(settings, projectPath("outside.vnx")));
    db->LastGenDate = "2026-01-01 10:00:00";
    MyTable& items = *db->tableByName("items", true);
    items.fieldByName("total", true)->calculatedField = true;
    struct Case {
        const char* field;
        const char* what;
        std::function<void(FieldPageState&)> edit;
        FieldCommitResult::Kind kind;
        std::function<void(const MyField&)> check;
    };
    const std::vector<Case> cases = {
        {"kind", "list type chosen", [](FieldPageState& p) { p.listType = 3; }, FieldCommitResult::Committed,
         [](const MyField& f) { EXPECT_EQ(f.CSValueListType, 3); }},
        {"kind", "drop-down chosen again", [](FieldPageState& p) { p.listType = 2; }, FieldCommitResult::Committed,
         [](const MyField& f) { EXPECT_EQ(f.CSValueListType, 2); }},
        {"kind", "alignment chosen", [](FieldPageState& p) { p.alignmentIndex = 2; }, FieldCommitResult::Committed,
         [](const MyField& f) { EXPECT_EQ(f.alignmentTV, "center"); EXPECT_EQ(f.dataFormat, 40); }},
        {"site", "image chosen: shown, not linked", [](FieldPageState& p) { p.mediaOption = mediaImage; },
         FieldCommitResult::Committed,
         [](const MyField& f) { EXPECT_TRUE(f.pTableImage); EXPECT_FALSE(f.pTableLink); EXPECT_FALSE(f.pDetailLink); }},
        {"file", "an upload shown as image is not linked", [](FieldPageState& p) { p.mediaOption = mediaImage; },
         FieldCommitResult::Committed, [](const MyField& f) { EXPECT_TRUE(f.pDetailImage); EXPECT_FALSE(f.pTableLink); }},
        {"width0", "forcing a width never set stores the width shown", [](FieldPageState& p) { p.forcedWidth = true; },
         FieldCommitResult::Committed, [](const MyField& f) { EXPECT_EQ(f.ColumnWidth, 150); }},
        {"qty", "signed: the limits of its own stay, the column holds them", [](FieldPageState& p) { p.unsignedFlag = false; },
         FieldCommitResult::Committed,
         [](const MyField& f) { EXPECT_EQ(f.minValueCaption(), "1"); EXPECT_EQ(f.maxValueCaption(), "10000"); }},
        {"amount", "signed: the maximum of its own stays", [](FieldPageState& p) { p.unsignedFlag = false; },
         FieldCommitResult::Committed, [](const MyField& f) {
             EXPECT_TRUE(f.maxValueGiven);
             EXPECT_EQ(f.maxValue, 99999999.99);
             EXPECT_FALSE(f.minValueGiven);
             EXPECT_EQ(f.checkedMinValue(), -99999999.99);
         }},
        {"qty", "tiny integer: a limit the column cannot hold gives way to its bound", [](FieldPageState& p) { p.dataTypeIndex = dtTinyInt - 1; },
         FieldCommitResult::Committed, [](const MyField& f) {
             EXPECT_TRUE(f.minValueGiven);
             EXPECT_EQ(f.minValue, 1);
             EXPECT_FALSE(f.maxValueGiven);
             EXPECT_EQ(f.maxValue, 127);
         }},
        {"qty", "read-only: the limits wait", [](FieldPageState& p) { p.readOnly = true; }, FieldCommitResult::Committed,
         [](const MyField& f) { EXPECT_EQ(f.minValueCaption(), ""); EXPECT_EQ(f.minValue, 1); }},
        {"qty", "type without limits: the limits go", [](FieldPageState& p) { p.dataTypeIndex = dtVarChar - 1; p.length = "10"; },
         FieldCommitResult::Committed, [](const MyField& f) { EXPECT_FALSE(f.minValueGiven); EXPECT_EQ(f.maxValue, 0); }},
        {"level", "a limit typed is checked against the other", [](FieldPageState& p) { p.maxValue = "20"; },
         FieldCommitResult::ValueRefused, [](const MyField& f) { EXPECT_EQ(f.maxValue, 10); }},
        {"code", "options typed are checked against the length", [](FieldPageState& p) { p.csValueList = "long"; },
         FieldCommitResult::ValueRefused, [](const MyField& f) { EXPECT_EQ(f.CSValueList, "long;;longer"); }},
        {"grp", "radio buttons ticked", [](FieldPageState& p) { p.lookupRadio = true; }, FieldCommitResult::Committed,
         [](const MyField& f) { EXPECT_TRUE(f.lookupRadio); EXPECT_TRUE(f.AutoFill); EXPECT_EQ(f.ParentCaptionField, "gone"); }},
        {"grp", "parent caption chosen", [](FieldPageState& p) { p.captionFieldIndex = 2; }, FieldCommitResult::Committed,
         [](const MyField& f) { EXPECT_EQ(f.ParentCaptionField, "name"); EXPECT_EQ(f.FilterBy, "nothing"); }},
        {"grp_key", "a lookup's length gives way to its key's", [](FieldPageState& p) { p.length = "30"; },
         FieldCommitResult::Committed, [](const MyField& f) { EXPECT_EQ(f.pDataType, dtInt); EXPECT_TRUE(f.pUnsigned); }},
        {"total", "ticked where it may not be calculated", [](FieldPageState& p) { p.calculated = true; },
         FieldCommitResult::Unchanged, [](const MyField& f) { EXPECT_FALSE(f.calculatedField); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + ": " + c.what);
        MyField& f = *items.fieldByName(c.field, true);
        const FieldPageState shown = fieldPageState(items, f, 6);
        FieldPageState page = shown;
        c.edit(page);
        EXPECT_EQ(commitFieldPage(*db, items, f, page, shown).kind, c.kind);
        c.check(f);
    }
    // The window's page shows the image option chosen until a media dialog refills it; the upload
    // option chosen again links the file.
    MyField& file = *items.fieldByName("file", true);
    FieldPageState imageShown = fieldPageState(items, file, 6);
    imageShown.mediaOption = mediaImage;
    FieldPageState upload = imageShown;
    upload.mediaOption = mediaUpload;
    EXPECT_EQ(commitFieldPage(*db, items, file, upload, imageShown).kind, FieldCommitResult::Committed);
    EXPECT_FALSE(file.pDetailImage);
    EXPECT_TRUE(file.pTableLink);
    EXPECT_TRUE(file.pDetailLink);
}

// The example project's fields with a box ticked and unticked, as the window commits each click.
TEST_F(FieldPageRoundTrip, TheExampleKeepsItsFieldsWhenABoxIsTickedAndUnticked) {
    ASSERT_TRUE(openProject(settings, projectPath("orders.vnx")));
    const auto tickAndUntick = [&](const std::string& tableName, const std::string& fieldName, bool FieldPageState::*box) {
        MyTable& table = *db->tableByName(tableName, true);
        MyField& field = *table.fieldByName(fieldName, true);
        changeAndChangeBack(*db, table, field, flag("box", box));
        return field;
    };
    for (bool FieldPageState::*box : {&FieldPageState::hidden, &FieldPageState::readOnly}) {
        EXPECT_EQ(tickAndUntick("customers", "country", box).CSValueListType, 1);
        const MyField website = tickAndUntick("suppliers", "website", box);
        EXPECT_TRUE(website.pTableLink);
        EXPECT_TRUE(website.pDetailLink);
        EXPECT_EQ(tickAndUntick("employees", "photo", box).Description, "");
        const MyField price = tickAndUntick("products", "unit_price", box);
        EXPECT_TRUE(price.maxValueGiven);
        EXPECT_EQ(price.maxValueCaption(), "99999999.99");
        const MyField quantity = tickAndUntick("order_details", "quantity", box);
        EXPECT_EQ(quantity.minValueCaption(), "1");
        EXPECT_EQ(quantity.maxValueCaption(), "10000");
    }
}
