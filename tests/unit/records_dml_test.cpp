// Record scripts: what the insert, child-copy, delete and update writers decide from the project,
// hostile project values, and a table whose script cannot be built.

#include <string>

#include "generators/records/DoDML.h"
#include "generators/records/RecordFunctions.h"
#include "generators/records/RequestData.h"
#include "generators/server/DoIncCommon.h"
#include "generators/server/Snippets.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/unit/support/UnitTest.h"

using namespace dravona::test;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string lint(const std::string& php) { return lintText("x.php", php); }

std::string fourFunctions(RunContext& ctx, MyTable& t) {
    return DoDMLInsert(ctx, t) + DoDMLCopyChildren(ctx, t) + DoDMLDelete(ctx, t) + DoDMLUpdate(ctx, t);
}

// The insert and the update function of `t`'s record script.
struct InsertAndUpdate {
    std::string insert, update;
};
InsertAndUpdate insertAndUpdate(MyTable& t) {
    TestRun run;
    return {DoDMLInsert(run.ctx, t), DoDMLUpdate(run.ctx, t)};
}

}  // namespace

TEST(RecordScripts, HostileProjectValuesStayInsideTheirLiterals) {
    freshProject();
    MyTable* t = addKeyedTable("notes");
    MyField* title = addField(t, "title", dtVarChar, 40, "It's \"<b>\\</b>\"");
    title->pNotNull = true;
    title->pDefault = "it's \\ x' . system('id') . '";
    MyField* file = addField(t, "file", dtVarChar, 80);
    file->pAllowImageUpload = file->pDeleteFiles = file->pTableImage = true;
    file->pUploadDirectory = "up'loads\\";
    file->pUploadFileTypes = "jpg'|png";
    file->pMaxUploadSize = 1000;
    TestRun run;
    const std::string text = fourFunctions(run.ctx, *t);
    EXPECT_EQ(lint("<?php\n" + text), "");
    EXPECT_TRUE(has(text, "Request::val('title', 'it\\'s \\\\ x\\' . system(\\'id\\') . \\'')")) << text;
    EXPECT_TRUE(has(text, "'dir' => 'up\\'loads\\\\',"));
    EXPECT_TRUE(has(text, "'types' => 'jpg\\'|png',"));
    // the refusal of an empty required field is the record's rules' (RecordRules::valueErrors),
    // which name it by the caption of the application's schema: no caption in the record script
    EXPECT_TRUE(has(text, "RecordRules::valueErrors('notes', $data, $selected_id, ['written' => $written_fields])"));
    EXPECT_FALSE(has(text, "It\\'s"));
}

TEST(RecordScripts, AutomaticValuesAndDefaultsByModeAndType) {
    freshProject();
    MyTable* t = addKeyedTable("t");
    struct Case { const char* name; int type; const char* def; bool readOnly; const char* insert; const char* update; };
    const Case cases[] = {
        {"stamp", dtInt, "<%%creationTimestamp%%>", true, "parseCode('<%%creationTimestamp%%>', true),", nullptr},
        {"made", dtDateTime, "<%%creationTimestamp%%>", true, "parseCode('<%%creationTimestamp%%>', true, true),", nullptr},
        {"added", dtTimeStamp, "<%%creationTimestamp%%>", true, "parseCode('<%%creationTimestamp%%>', true, 'utc'),", nullptr},
        {"who", dtVarChar, "<%%creatorUsername%%>", true, "parseCode('<%%creatorUsername%%>', true),", nullptr},
        {"editor", dtVarChar, "<%%editorUsername%%>", true, nullptr, "parseCode('<%%editorUsername%%>', false),"},
        {"edited", dtDate, "<%%editingDate%%>", true, nullptr, "parseCode('<%%editingDate%%>', false, true),"},
        {"due", dtDate, "2", true, "parseMySQLDate('', '2'),", nullptr},
        {"plain", dtVarChar, "x", true, nullptr, nullptr},
        {"when", dtDate, "", false, "Request::dateComponents('when', ''),", "Request::dateComponents('when', ''),"},
        // a check box's default is the form's first state: one left out of the request is unticked
        {"flag", dtTinyInt, "1", false, "Request::checkBox('flag', ''),", "Request::checkBox('flag', ''),"},
        // a date's default (days from today, or a date) becomes a date, used when the request lacks the field
        {"since", dtDate, "31", false, "Request::dateComponents('since', parseMySQLDate('31', '31')),",
         "Request::dateComponents('since', ''),"},
        {"visit", dtDateTime, "+1d0", false, "Request::datetime('visit', parseMySQLDateTime('', '+1d0')),",
         "Request::datetime('visit', ''),"},
    };
    for (const Case& c : cases) {
        MyField* f = addField(t, c.name, c.type, 40);
        f->pDefault = c.def;
        f->pReadOnly = c.readOnly;
        f->pCheckBox = std::string(c.name) == "flag";
    }
    const std::string insert = GetRequestData(*db, *t, false, "100"), update = GetRequestData(*db, *t, true, "100");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = std::string("'") + c.name + "' => ";
        EXPECT_EQ(has(insert, key), c.insert != nullptr) << insert;
        EXPECT_EQ(has(update, key), c.update != nullptr) << update;
        if (c.insert) EXPECT_TRUE(has(insert, key + c.insert)) << insert;
        if (c.update) EXPECT_TRUE(has(update, key + c.update)) << update;
    }
}

TEST(RecordScripts, LookupsAndUploadsReadAsTheFormSendsThem) {
    freshProject();
    MyTable* parent = addKeyedTable("parents");
    addField(parent, "name", dtVarChar, 40);
    MyTable* t = addKeyedTable("kids");
    MyField* hiddenLookup = addLookup(t, "parent", "parents", "id", "name");
    hiddenLookup->pHideInDetailView = true;
    addLookup(t, "parent_name", "parents", "id", "name", "", "", true);
    MyField* pic = addField(t, "pic", dtVarChar, 80);
    pic->pAllowImageUpload = pic->pDetailImage = true;
    pic->pNotNull = true;
    const auto [insert, update] = insertAndUpdate(*t);
    // a hidden lookup comes from a filterer on insert and keeps its stored value on update
    EXPECT_TRUE(has(insert, "$_REQUEST['parent'] = Request::val('filterer_parent');"));
    EXPECT_TRUE(has(insert, "$data['parent'] = Request::val('filterer_parent');"));
    EXPECT_FALSE(has(insert, "'parent' => "));
    EXPECT_TRUE(has(update, "$_REQUEST['parent'] = sqlValue(\"SELECT `parent` FROM `kids` WHERE `id`='\" . makeSafe($selected_id) . \"'\");"));
    // the auto-fill field follows its main lookup
    EXPECT_TRUE(has(insert, "'parent_name' => Request::lookup('parent'),"));
    // a required upload field cannot be cleared on update; its old file goes only after the update
    EXPECT_TRUE(has(update, "'removeOnRequest' => false,"));
    EXPECT_FALSE(has(update, "unlink"));
    EXPECT_TRUE(has(update, "RecordRules::valueErrors('kids', $data, $selected_id, ['written' => $written_fields]) + $edited['conflicts'];"));
    // a save from the form writes only what the person changed; the auto-fill field changes with its lookup
    EXPECT_TRUE(has(update, "$edited = edited_fields('kids', $selected_id, $data, [], ["));
    EXPECT_TRUE(has(update, "'parent_name' => ['parent'],"));
    EXPECT_TRUE(has(update, "$set = written_part($data, $written_fields);"));
    // the write finds the record only while the fields the check compared hold what it saw
    EXPECT_TRUE(has(update, "edited_record_update('kids', 'id', $selected_id, backtick_keys_once($set), $edited, $error_message, $conflicts)"));
    EXPECT_FALSE(has(insert, "edited_fields("));
    // a copy takes the stored auto-fill value while its lookup is unchanged; the key and the file are not copied
    EXPECT_TRUE(has(insert, "$copy = copied_fields('kids', $copy_source_id, $data, ['parent_name'], ["));
    EXPECT_TRUE(has(insert, "'parent_name' => ['parent'],"));
    EXPECT_FALSE(has(update, "copied_fields("));
    // the copy's name fits the column
    EXPECT_TRUE(has(insert, "UploadedFile::copy(existing_value('kids', 'pic', $copy_source_id), '', true, 80)"));
    EXPECT_EQ(lint("<?php\n" + insert + update), "");
}

// What the record page's form sends is what every other writer takes from its input: the schema
// of the application says, of each field that the insert or the update function does not read
// from the request, in which writes it is not taken (RecordRules::takesInput() reads it).
TEST(RecordScripts, TheSchemaSaysWhichFieldsNoWriterTakesAsTheFormReadsThem) {
    freshProject();
    MyTable* parent = addKeyedTable("parents");
    addField(parent, "name", dtVarChar, 40);
    MyTable* t = addKeyedTable("kids");
    addField(t, "title", dtVarChar, 40);
    addField(t, "label", dtVarChar, 40)->pReadOnly = true;
    MyField* sum = addField(t, "sum", dtVarChar, 40);
    sum->pReadOnly = sum->calculatedField = true;
    sum->calculatedFieldSQL = "SELECT 1";
    addField(t, "memo", dtVarChar, 40)->pHideInDetailView = true;
    addField(t, "who", dtVarChar, 40)->pReadOnly = true;
    t->fieldByName("who", false)->pDefault = "<%%creatorUsername%%>";
    addLookup(t, "chosen", "parents", "id", "name");
    addLookup(t, "chosen_name", "parents", "id", "name", "", "", true);
    addLookup(t, "parent", "parents", "id", "name")->pReadOnly = true;
    MyField* pic = addField(t, "pic", dtVarChar, 80);
    pic->pAllowImageUpload = true;
    const auto [insert, update] = insertAndUpdate(*t);
    const std::string schema = FnGetTableFields(*db);
    const std::string kids = schema.substr(schema.find("'kids' => ["));

    struct Case { const char* field; bool onInsert, onUpdate; const char* readByInsert; const char* readByUpdate; };
    const Case cases[] = {
        {"id", false, false, nullptr, nullptr},
        {"title", true, true, "Request::val('title'", "Request::val('title'"},
        {"label", false, false, nullptr, nullptr},
        {"sum", false, false, nullptr, nullptr},
        {"memo", false, false, nullptr, nullptr},
        // the creator: an automatic value, never what is sent
        {"who", false, false, nullptr, nullptr},
        // a read-only lookup: a new child record takes it from its parent (the filterer)
        {"parent", true, false, "$data['parent'] = Request::val('filterer_parent');", nullptr},
        {"chosen", true, true, "Request::lookup('chosen'", "Request::lookup('chosen'"},
        // an auto-fill field follows the lookup sent with it
        {"chosen_name", true, true, "'chosen_name' => Request::lookup('chosen'),", "'chosen_name' => Request::lookup('chosen'),"},
        {"pic", true, true, "'pic' => ", "'pic' => "},
    };
    for (const Case& c : cases) {
        const MyField& f = *t->fieldByName(c.field, false);
        EXPECT_EQ(records::takesInput(f, false), c.onInsert) << c.field;
        EXPECT_EQ(records::takesInput(f, true), c.onUpdate) << c.field;
        // the form's reading of the field, where it takes one
        if (c.readByInsert) EXPECT_TRUE(has(insert, c.readByInsert)) << c.field << "\n" << insert;
        if (c.readByUpdate) EXPECT_TRUE(has(update, c.readByUpdate)) << c.field << "\n" << update;
        if (!c.onInsert) EXPECT_FALSE(has(insert, "Request::val('" + std::string(c.field) + "'")) << c.field;
        if (!c.onUpdate) EXPECT_FALSE(has(update, "Request::val('" + std::string(c.field) + "'")) << c.field;
        // the schema's entry of the field
        const std::string entry = kids.substr(kids.find("'" + std::string(c.field) + "' => ["));
        const std::string info = entry.substr(0, entry.find("\t\t\t\t\t],"));
        std::string said;
        if (!c.onInsert) said += "'insert'";
        if (!c.onUpdate) said += std::string(said.empty() ? "" : ", ") + "'update'";
        if (said.empty()) EXPECT_FALSE(has(info, "'notTakenOn'")) << c.field << "\n" << info;
        else EXPECT_TRUE(has(info, "'notTakenOn' => [" + said + "],")) << c.field << "\n" << info;
    }
}

TEST(RecordScripts, TablesWithNothingToWriteOnlyCheckPermission) {
    freshProject();
    MyTable* t = addKeyedTable("log");
    MyField* f = addField(t, "note", dtVarChar, 40);
    f->pReadOnly = true;
    const auto [insert, update] = insertAndUpdate(*t);
    EXPECT_TRUE(has(insert, "// nothing to insert as all fields are read-only"));
    EXPECT_FALSE(has(insert, "tableInsert"));
    EXPECT_TRUE(has(update, "if(!check_record_permission('log', $selected_id, 'edit')) return false;"));
    EXPECT_FALSE(has(update, "if(!update("));
    EXPECT_FALSE(has(update, "edited_record_update("));
}

TEST(RecordScripts, ChildCopiesOnlyOfTablesThatCanTakeThem) {
    for (bool viaCurl : {false, true}) {
        SCOPED_TRACE(viaCurl);
        freshProject();
        db->copyChildrenViaCurl = viaCurl;
        MyTable* parent = addKeyedTable("orders");
        MyTable* items = addKeyedTable("items");
        addLookup(items, "order_id", "orders", "id", "id");
        addLookup(items, "other_order", "orders", "id", "id");
        addField(items, "shipped", dtDate);
        MyTable* unique = addKeyedTable("notes");
        addLookup(unique, "order_id", "orders", "id", "id");
        addField(unique, "code", dtVarChar, 10)->pUnique = true;
        MyTable* keyed = addTable("parts");
        addField(keyed, "code", dtVarChar, 10)->pPrimaryKey = true;
        addLookup(keyed, "order_id", "orders", "id", "id");
        auto pcs = parent->getParentChildrenSettings();
        for (auto& row : pcs) row[5] = "1";
        parent->setParentChildrenSettings(pcs);
        TestRun run;
        const std::string text = DoDMLCopyChildren(run.ctx, *parent);
        EXPECT_TRUE(has(text, "// copy items"));
        EXPECT_FALSE(has(text, "// copy notes")) << "a unique field would be duplicated";
        EXPECT_FALSE(has(text, "// copy parts")) << "the copy would need a key of its own";
        EXPECT_TRUE(has(text, "WHERE `order_id`='{$safe_sid}'"));
        EXPECT_TRUE(has(text, "'order_id' => $destination_id,"));
        EXPECT_TRUE(has(text, "'other_order' => $row['other_order'],"));
        EXPECT_TRUE(has(text, "if(!check_record_permission('items', $row['id'], 'view')) continue;"));
        EXPECT_EQ(has(text, "'shippedDay' => ($row['shipped'] ? substr($row['shipped'], 8, 2) : ''),"), viaCurl);
        EXPECT_EQ(has(text, "'SelectedID' => $row['id'],"), viaCurl);
        EXPECT_EQ(has(text, "foreach(curl_batch($requests) as $child => $answer) {"), viaCurl);
        // a server that cannot answer a request to itself meanwhile (PHP's own with one worker) has
        // the children stored in process, as a project without requests does
        EXPECT_EQ(has(text, "$inProcess = !function_exists('curl_init') || (PHP_SAPI === 'cli-server' && intval(getenv('PHP_CLI_SERVER_WORKERS')) < 2);"), viaCurl);
        EXPECT_TRUE(has(text, "'shipped' => $row['shipped'],"));
        // a direct copy fills the automatic values that the child's own insert would fill
        EXPECT_TRUE(has(text, "$data = automatic_values('items') + $data;"));
        EXPECT_TRUE(has(text, "tableInsert('items', $data, $recordOwner, $errorMessage)"));
        EXPECT_EQ(lint("<?php\n" + text), "");
    }
}

// Who owns a new record, and a record whose parent lookup changes, is the record's rules' answer at run
// time (the table list of record owners that the CSV import and the admin pages read too), never a
// rule written into one table's script: whatever case the project gives the owner lookup.
TEST(RecordScripts, TheOwnerOfANewOrChangedRecordIsAskedOfTheRecordsRules) {
    for (const char* owner : {"customer", "Customer", ""}) {
        SCOPED_TRACE(owner);
        freshProject();
        MyTable* customers = addKeyedTable("customers");
        MyTable* orders = addKeyedTable("orders");
        addLookup(orders, "customer", "customers", "id", "id");
        orders->recordOwner = owner;
        auto pcs = customers->getParentChildrenSettings();
        for (auto& row : pcs) row[5] = "1";
        customers->setParentChildrenSettings(pcs);
        const auto [insert, update] = insertAndUpdate(*orders);
        TestRun run;
        const std::string copy = DoDMLCopyChildren(run.ctx, *customers);
        EXPECT_TRUE(has(insert, "$recordOwner = RecordRules::newRecordOwner('orders', $data, getLoggedMemberID());"));
        EXPECT_TRUE(has(update, "$owner = RecordRules::changedRecordOwner('orders', $stored_before, $data);\n\tset_record_owner('orders', $selected_id, $owner);"));
        EXPECT_TRUE(has(copy, "$recordOwner = RecordRules::newRecordOwner('orders', $data, $currentUsername);"));
        for (const std::string* text : {&insert, &update, &copy}) EXPECT_FALSE(has(*text, "getRecordOwner("));
        EXPECT_EQ(lint("<?php\n" + insert + copy + update), "");
    }
}

TEST(RecordScripts, DeleteAsksTheRecordsRulesForItsChildrenAndRemovesFilesLast) {
    freshProject();
    MyTable* t = addTable("people");
    MyField* key = addKey(t, "id");
    addField(t, "selected_id", dtInt, 11);  // a parent key field named like a variable of the function
    addLookup(t, "boss", "people", "selected_id", "id");
    addLookup(t, "boss_name", "people", "selected_id", "id", "", "", true);
    MyField* photo = addField(t, "photo", dtVarChar, 80);
    photo->pAllowImageUpload = photo->pDeleteFiles = photo->pTableImage = true;
    (void)key;
    TestRun run;
    const std::string text = DoDMLDelete(run.ctx, *t);
    // the children are the record's rules' (RecordRules::children), asked at run time: no list of them here
    EXPECT_TRUE(has(text, "delete_children_answer('people', $record_id, $stored, $AllowDeleteOfParents, $skipChecks)"));
    EXPECT_FALSE(has(text, "`boss`"));
    EXPECT_FALSE(has(text, "`boss_name`"));
    EXPECT_FALSE(has(text, "$selected_id = db_fetch_row"));
    const auto row = text.find("sql(\"DELETE FROM `people`"), file = text.find("UploadedFile::letGo('people', 'photo'");
    ASSERT_NE(file, std::string::npos);
    EXPECT_LT(row, file);
    EXPECT_FALSE(has(text, "unlink"));
    EXPECT_EQ(lint("<?php\n" + text), "");
}

TEST(RecordScripts, ATableWhoseScriptCannotBeBuiltFailsAloneAndLaterTablesAreWritten) {
    freshProject();
    for (const char* name : {"a", "b", "c"}) {
        MyTable* t = addKeyedTable(name);
        addField(t, "title", dtVarChar, 40);
    }
    db->Tables.Item(2)->Fields.Item(2)->name = "ti tle";  // no name a script can carry
    TestRun run;
    run.writeAll();
    DoDML(run.ctx);
    run.ctx.commit();
    EXPECT_TRUE(fs::exists(run.out / "a_dml.php"));
    EXPECT_FALSE(fs::exists(run.out / "b_dml.php"));
    EXPECT_TRUE(fs::exists(run.out / "c_dml.php"));
    EXPECT_EQ(run.ctx.results.counts().failed, 1);
    EXPECT_EQ(run.ctx.results.counts().generated, 2);
    ASSERT_EQ(run.ctx.results.failures().size(), 1u);
    EXPECT_EQ(run.ctx.results.failures()[0].table, "b");
    EXPECT_EQ(run.ctx.results.failures()[0].file, "b_dml.php");
}

// An upload field without a limit of its own takes the program's setting (kilobytes), held within
// the 32 bits of a byte count as the project's own fields are.
TEST(RecordScripts, AnUploadWithoutItsOwnLimitTakesTheSettingWithinItsCap) {
    const struct {
        const char* setting;
        const char* maxSize;
    } cases[] = {
        {"500", "512000"},
        {"2097151", "2147482624"},
        {"3000000", "2147482624"},
        {"no number", "102400"},
        {"-5", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        freshProject();
        MyTable* t = addKeyedTable("docs");
        MyField* file = addField(t, "file", dtVarChar, 200);
        file->pAllowImageUpload = true;
        file->pMaxUploadSize = 0;
        const std::string entry = GetRequestData(*db, *t, false, c.setting);
        EXPECT_TRUE(has(entry, std::string("'maxSize' => ") + c.maxSize + ",")) << entry;
        // the project's own rule gives the field the same limit
        db->prioritizeFieldProperties(c.setting);
        EXPECT_EQ(std::to_string(file->pMaxUploadSize), c.maxSize);
    }
}

// A filtered lookup's rule is the application's, not one record script's: the application's
// description of its tables lists each filtered lookup with its parent and the columns its filterers
// are looked for in, which every writer of a record reads (RecordRules::valueErrors()); the record
// script asks that and keeps only its reading of the form (a filtered lookup is written with the
// lookups that filter it).
TEST(RecordScripts, FilteredLookupsAreListedForEveryWriterNotInTheRecordScript) {
    freshProject();
    MyTable* customers = addKeyedTable("customers");
    addField(customers, "name", dtVarChar, 40);
    MyTable* contacts = addKeyedTable("contacts");
    addLookup(contacts, "client", "customers", "id", "name");
    addField(contacts, "name", dtVarChar, 40);
    MyTable* orders = addKeyedTable("orders");
    addLookup(orders, "customer", "customers", "id", "name");
    addLookup(orders, "contact", "contacts", "id", "name")->FilterBy = "customer";
    addLookup(orders, "contact_name", "contacts", "id", "name", "", "", true)->FilterBy = "customer";
    addLookup(orders, "odd", "contacts", "id", "name")->FilterBy = "nobody";

    const std::string common = incCommonText(*db, DataFormats{}).text;
    const std::size_t from = common.find("function filtered_lookups()");
    ASSERT_NE(from, std::string::npos);
    const std::string list = common.substr(from, common.find("];", from) - from);
    EXPECT_TRUE(has(list, "\t\t\t'orders' => [\n\t\t\t\t'contact' => ['contacts', 'id', ['customer' => 'client']],\n\t\t\t],\n")) << list;
    // an auto-fill field and a lookup whose filterer is no lookup filter nothing; nor does a table without filtered lookups
    EXPECT_FALSE(has(list, "contact_name")) << list;
    EXPECT_FALSE(has(list, "odd")) << list;
    EXPECT_FALSE(has(list, "'contacts' =>")) << list;
    EXPECT_EQ(lintText("incCommon.php", common), "");

    for (bool update : {false, true}) {
        SCOPED_TRACE(update ? "update" : "insert");
        const std::string data = GetRequestData(*db, *orders, update, "100");
        EXPECT_TRUE(has(data, std::string("RecordRules::valueErrors('orders', $data, ") + (update ? "$selected_id" : "null") +
                                  ", ['written' => $written_fields])")) << data;
        EXPECT_FALSE(has(data, "filtered_lookups_fit(")) << data;
        EXPECT_FALSE(has(data, "field_range_errors(")) << data;
        EXPECT_TRUE(has(data, "'contact' => ['customer'],")) << data;
    }
}
