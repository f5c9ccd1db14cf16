// What the lookup endpoint and the CSV import script take from the project: the filterer pairs of a
// lookup, the conversion of each field kind in the import's transform functions, and the project's
// SQL texts as PHP literals that PHP reads back as written.

#include <string>

#include "generators/endpoints/Endpoints.h"
#include "generators/server/Snippets.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "support/ModelBuilders.h"
#include "tests/unit/support/UnitTest.h"

using namespace dravona::test;

namespace {

class EndpointGenerators : public ::testing::Test {
protected:
    void SetUp() override {
        freshProject();
        customers = addKeyedTable("customers");
        addField(customers, "name", dtVarChar, 40);
        contacts = addKeyedTable("contacts");
        addLookup(contacts, "customer", "customers", "id", "name");
        addField(contacts, "name", dtVarChar, 40);
        orders = addKeyedTable("orders");
        customer = addLookup(orders, "customer", "customers", "id", "name");
        contact = addLookup(orders, "contact", "contacts", "id", "name");
        note = addField(orders, "note", dtVarChar, 40);
    }

    MyTable* customers = nullptr;
    MyTable* contacts = nullptr;
    MyTable* orders = nullptr;
    MyField* customer = nullptr;
    MyField* contact = nullptr;
    MyField* note = nullptr;
};

TEST_F(EndpointGenerators, FilterersPairEachUsableFiltererWithTheParentsColumnToTheSameTable) {
    struct Case {
        std::string filterBy;
        std::string pairs;
    };
    const Case cases[] = {
        {"customer", "'customer' => 'customer'"},
        {"", ""},
        {"note", ""},                          // not a lookup
        {"nobody", ""},                        // no such field
        {"Customer", ""},                      // names are exact
        {"nobody,customer,note", "'customer' => 'customer'"},
        {"contact", ""},                       // contacts has no column looking up contacts
    };
    for (const Case& c : cases) {
        contact->FilterBy = c.filterBy;
        EXPECT_EQ(filterersText(*orders, *contact), c.pairs) << c.filterBy;
    }
}

// An auto-fill field of the parent table holds captions, not keys: the lookup after it is the
// column the filterer's value is looked for in.
TEST_F(EndpointGenerators, AFiltererLinksToTheParentsLookupNotItsAutoFill) {
    MyTable* people = addKeyedTable("people");
    MyField* copied = addLookup(people, "customer_name", "customers", "id", "name");
    copied->AutoFill = true;
    addLookup(people, "client", "customers", "id", "name");
    MyField* person = addLookup(orders, "person", "people", "id", "id");
    person->FilterBy = "customer";
    EXPECT_EQ(filterersText(*orders, *person), "'customer' => 'client'");
    const std::vector<FiltererLink> links = filtererLinks(*db, *orders, *person);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].filterer, customer);
    EXPECT_EQ(links[0].column->name, "client");
}

TEST_F(EndpointGenerators, EachFieldKindGetsItsOneConversionTheFirstKindWinning) {
    MyField* day = addField(orders, "day", dtDate);
    MyField* lookupDate = addLookup(orders, "due", "customers", "id", "name");
    lookupDate->pDataType = dtDate;
    MyField* formattedLookup = addLookup(orders, "payer", "customers", "id", "name");
    formattedLookup->dataFormat = 1;
    MyField* price = addField(orders, "price", dtDecimal, 10);
    const DataFormats formats = loadDataFormatExpressions(dataFormatsFile(DRAVONA_INSTALLATION));
    const auto withFormat = [&](int format) {
        price->dataFormat = format;
        return importConversion(*orders, *price, formats);
    };
    const std::string set = "\t\t\tif(isset($data['price'])) $data['price'] = ";

    EXPECT_EQ(importConversion(*orders, *day, formats), "\t\t\tif(isset($data['day'])) $data['day'] = DateTimeValue::imported($data['day']);\n");
    EXPECT_EQ(importConversion(*orders, *lookupDate, formats), "\t\t\tif(isset($data['due'])) $data['due'] = DateTimeValue::imported($data['due']);\n");
    EXPECT_EQ(importConversion(*orders, *formattedLookup, formats),
              "\t\t\tif(isset($data['payer'])) $data['payer'] = CSVImportUI::lookup($data['payer'], 'orders', 'payer');\n");
    EXPECT_EQ(importConversion(*orders, *note, formats), "");

    for (int format : {1, 2, 3, 8, 9, 10}) EXPECT_EQ(withFormat(format), set + "CSVImportUI::number($data['price']);\n") << format;
    for (int format : {11, 12}) EXPECT_EQ(withFormat(format), set + "str_replace('-', '', $data['price']);\n") << format;
    // a number is exported as the number stored, whatever its format shows: read as it stands
    for (int format : {4, 5, 6, 7, 13}) EXPECT_EQ(withFormat(format), "") << format;
    EXPECT_EQ(withFormat(15), set + "CSVImportUI::number($data['price'], ',', '.');\n");
    for (int format : {0, 14, 16, 23}) EXPECT_EQ(withFormat(format), "") << format;
    // Yes or No (its own export's values) reads back as 1 or 0
    EXPECT_EQ(withFormat(17), set + "CheckBoxValue::imported($data['price']);\n");
    EXPECT_EQ(withFormat(18), "");

    // a date or time that a format shows is read in the order the format writes it, whatever the
    // field's kind (the date kinds' reading of a format); a lookup's export writes its caption
    MyField* seen = addField(orders, "seen", dtVarChar, 40);
    const auto seenAs = [&](MyField* f, int format) {
        f->dataFormat = format;
        return importConversion(*orders, *f, formats);
    };
    const auto setOf = [](const std::string& field, const std::string& reading) {
        return "\t\t\tif(isset($data['" + field + "'])) $data['" + field + "'] = " + reading + ";\n";
    };
    EXPECT_EQ(seenAs(seen, 4), setOf("seen", "DateTimeValue::importedAs($data['seen'], 'm/d/Y', 'h:i A')"));
    EXPECT_EQ(seenAs(seen, 5), setOf("seen", "DateTimeValue::importedAs($data['seen'], 'd/m/Y', 'h:i A')"));
    EXPECT_EQ(seenAs(seen, 6), setOf("seen", "DateTimeValue::importedAs($data['seen'], 'M j, Y', 'h:i A')"));
    EXPECT_EQ(seenAs(seen, 13), setOf("seen", "DateTimeValue::importedAs($data['seen'], 'Y-m-d', 'H:i')"));
    EXPECT_EQ(seenAs(seen, 18), setOf("seen", "DateTimeValue::importedAs($data['seen'], 'M Y', '')"));
    EXPECT_EQ(seenAs(seen, 19), setOf("seen", "DateTimeValue::importedAs($data['seen'], 'l, F j, Y', '')"));
    EXPECT_EQ(seenAs(seen, 7), setOf("seen", "DateTimeValue::importedTime($data['seen'])"));
    EXPECT_EQ(seenAs(seen, 20), setOf("seen", "DateTimeValue::importedTime($data['seen'])"));
    // a date field shown day first reads day first, not in the application's own order
    EXPECT_EQ(seenAs(day, 5), setOf("day", "DateTimeValue::importedAs($data['day'], 'd/m/Y', 'h:i A')"));
    EXPECT_EQ(seenAs(lookupDate, 5), setOf("due", "DateTimeValue::imported($data['due'])"));

    // the separators of each number field shown formatted, for the page and the refusals; none for a lookup
    const auto separators = [&](int format) {
        price->dataFormat = format;
        const std::string text = importCsvText(*db, formats);
        const size_t from = text.find("$numberFormats = [\n"), to = text.find("\n\t];", from);
        return text.substr(from, to - from);
    };
    EXPECT_EQ(separators(1), "$numberFormats = [\n\t\t'orders' => [\n\t\t\t'price' => ['.', ','],\n\t\t],");
    EXPECT_EQ(separators(15), "$numberFormats = [\n\t\t'orders' => [\n\t\t\t'price' => [',', '.'],\n\t\t],");
    EXPECT_EQ(separators(0), "$numberFormats = [");
}

// The conversion follows what a format shows, not its line in the catalogue: an installation whose
// catalogue lists its formats in another order, or holds others, converts each by its expression.
TEST_F(EndpointGenerators, AFormatIsUndoneByWhatItShowsWhereverItStandsInTheCatalogue) {
    MyField* price = addField(orders, "price", dtDecimal, 10);
    MyField* shown = addField(orders, "shown", dtVarChar, 40);
    const std::string set = "\t\t\tif(isset($data['shown'])) $data['shown'] = ";
    const struct {
        std::string expression;
        std::string conversion;
    } cases[] = {
        {"IF(%%FIELD%%, 'Yes', 'No')", "CheckBoxValue::imported($data['shown'])"},
        {"FORMAT(%%FIELD%%, 2, 'de_DE')", "CSVImportUI::number($data['shown'], ',', '.')"},
        {"CONCAT('$', FORMAT(%%FIELD%%, 2))", "CSVImportUI::number($data['shown'])"},
        {"CONCAT(FORMAT(%%FIELD%%, 2), '%')", "CSVImportUI::number($data['shown'])"},
        {"DATE_FORMAT(%%FIELD%%, '%d/%m/%Y %h:%i %p')", "DateTimeValue::importedAs($data['shown'], 'd/m/Y', 'h:i A')"},
        {"DATE_FORMAT(%%FIELD%%, '%m/%d/%Y %h:%i %p')", "DateTimeValue::importedAs($data['shown'], 'm/d/Y', 'h:i A')"},
        {"DATE_FORMAT(%%FIELD%%, '%Y-%m-%d %H:%i')", "DateTimeValue::importedAs($data['shown'], 'Y-m-d', 'H:i')"},
        // a letter of the pattern stands for itself; a week number has no reading of its own
        {"DATE_FORMAT(%%FIELD%%, 'week of %d.%m.%Y')", "DateTimeValue::importedAs($data['shown'], '\\\\w\\\\e\\\\e\\\\k \\\\o\\\\f d.m.Y', '')"},
        {"DATE_FORMAT(%%FIELD%%, '%U/%Y')", "CSVImportUI::dateTime($data['shown'], 'Y-m-d H:i:s')"},
        {"TIME_FORMAT(%%FIELD%%, '%h:%i %p')", "DateTimeValue::importedTime($data['shown'])"},
        {"CONCAT_WS('-', SUBSTRING(%%FIELD%%, 1, 3), SUBSTRING(%%FIELD%%, 4))", "str_replace('-', '', $data['shown'])"},
        {"UPPER(%%FIELD%%)", ""},
        {"ROUND(%%FIELD%%, 1)", ""},
    };
    for (const auto& c : cases) {
        // the format stands last of a catalogue of other lines
        DataFormats formats;
        formats.dataFormatExpressions[0] = "LOWER(%%FIELD%%)";
        formats.dataFormatExpressions[1] = "FORMAT(%%FIELD%%, 2)";
        formats.dataFormatExpressions[2] = c.expression;
        shown->dataFormat = 3;
        EXPECT_EQ(importConversion(*orders, *shown, formats), c.conversion.empty() ? "" : set + c.conversion + ";\n") << c.expression;
    }

    // a check box reads Yes or No whatever its format, and is listed for the page's note on it
    DataFormats none;
    price->dataFormat = 0;
    price->pCheckBox = true;
    EXPECT_EQ(importConversion(*orders, *price, none), "\t\t\tif(isset($data['price'])) $data['price'] = CheckBoxValue::imported($data['price']);\n");
    const std::string text = importCsvText(*db, none);
    EXPECT_NE(text.find("$yesNoFields = [\n\t\t'orders' => [\n\t\t\t'price',\n\t\t],\n\t];"), std::string::npos) << text;
}

TEST_F(EndpointGenerators, AutoFillFieldsFollowTheirMainLookupAfterTheFirstPass) {
    addLookup(orders, "customer_name", "customers", "id", "name", "", "", true);
    MyField* stamp = addLookup(orders, "customer_since", "customers", "id", "name", "", "", true);
    stamp->pDataType = dtDateTime;
    const std::string text = importCsvText(*db, DataFormats{});
    const auto at = [&](const std::string& s) { return text.find(s); };
    // an empty cell is left empty
    const std::string follow = "if(isset($data['customer_name']) && trim((string) $data['customer_name']) !== '') "
                               "$data['customer_name'] = thisOr(($data['customer'] ?? ''), "
                               "pkGivenLookupText($data['customer_name'], 'orders', 'customer_name'));";
    ASSERT_NE(at(follow), std::string::npos) << text;
    EXPECT_GT(at(follow), at("$data['customer'] = CSVImportUI::lookup($data['customer'], 'orders', 'customer');"));
    EXPECT_NE(at("$data['customer_since'] = DateTimeValue::imported("), std::string::npos);
    EXPECT_EQ(at("$data['customer_since'] = thisOr("), std::string::npos);
    // one transform and one filter per table
    for (const char* table : {"customers", "contacts", "orders"})
        EXPECT_NE(at(std::string("\t\t'") + table + "' => function($data, $options = []) {\n\t\t\treturn true;"), std::string::npos) << table;
}

TEST_F(EndpointGenerators, TheProjectsSqlReachesPhpAsWritten) {
    const std::string custom = "SELECT `customers`.`id`, CONCAT(`customers`.`name`, ' \\\\ ', \"it's\") FROM `customers` ORDER BY 2";
    customer->useDefaultDVSQL = false;
    customer->customDVSQL = custom;
    contact->useDefaultDVSQL = true;
    contact->inheritPermissions = true;
    contact->lookupRadio = true;

    // the endpoint's settings of each lookup, and the lookup's query as lookupQuery() answers it
    TempDir dir;
    const std::string file = dir.path + "/lookups.php";
    writeFile(file, "<?php\n" + FnLookupQuery(*db) + "$lookups = [\n" + lookupsArrayText(*db) +
                        "];\necho json_encode([$lookups, lookupQuery('orders', 'customer'), lookupQuery('orders', 'contact')]);\n");
    const auto r = runCommand("php " + shellQuote(file));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("\"SELECT `customers`.`id`, CONCAT(`customers`.`name`, ' \\\\\\\\ ', \\\"it's\\\") FROM `customers` ORDER BY 2\""),
              std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"SELECT `contacts`.`id`, `contacts`.`name` FROM `contacts` LEFT JOIN `customers` as customers1 ON `customers1`.`id`=`contacts`.`customer` ORDER BY 2\""),
              std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"contact\":{\"parent_table\":\"contacts\",\"parent_pk_field\":\"id\","
                            "\"filterers\":[],\"list_type\":2,\"not_null\":false}"),
              std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"customers\":[]"), std::string::npos) << "a table without lookups has its empty entry";
}

}  // namespace
