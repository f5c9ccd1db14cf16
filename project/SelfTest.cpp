#include "project/SelfTest.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "model/Generals.h"
#include "model/MyDB.h"
#include "model/MyTable.h"
#include "project/FieldElement.h"
#include "project/OpenProject.h"
#include "project/Paths.h"
#include "project/ProjectFile.h"
#include "project/Scrambler.h"
#include "project/ErrorReport.h"
#include "project/TableElement.h"

namespace dravona {

namespace {
MyTable& tableAt(const MyDB& project, int position) {
    MyTable* t = project.Tables.Item(position);
    if (!t) throw std::out_of_range("Subscript out of range: table " + std::to_string(position));
    return *t;
}

MyField& fieldAt(MyTable& table, int position) {
    MyField* f = table.Fields.Item(position);
    if (!f) throw std::out_of_range("Subscript out of range: field " + std::to_string(position) + " of " + table.name);
    return *f;
}

std::string arrayEntry(const std::string& expression, const std::string& caption, const std::string& key) {
    return "\"" + expression + " /* " + caption + " */\" => \"" + key + "\"";
}

// The lookup expression of a field, optionally as an array entry keyed by its name or caption.
std::string lookupField(const MyDB& project, int table, int field, bool captionKey, bool asArrayEntry) {
    MyTable& t = tableAt(project, table);
    MyField& f = fieldAt(t, field);
    const std::string e = getQueryLookupField(t, f);
    if (!asArrayEntry) return e;
    return arrayEntry(e, f.Caption, captionKey ? f.Caption : f.name);
}

const std::string customerName = "IF(    CHAR_LENGTH(`customers1`.`CompanyName`), CONCAT_WS('',   `customers1`.`CompanyName`), '')";

struct Check {
    std::function<std::string(const MyDB&)> test;
    std::string expected;  // compared exactly
};

const std::map<std::string, Check>& checks() {
    static const std::map<std::string, Check> all = {
        {"getQueryLookupField00", {[](const MyDB& p) { return lookupField(p, 3, 2, false, false); }, customerName}},
        {"getQueryLookupField01", {[](const MyDB& p) { return lookupField(p, 3, 2, false, true); }, arrayEntry(customerName, "Customer", "CustomerID")}},
        {"getQueryLookupField10", {[](const MyDB& p) { return lookupField(p, 3, 2, true, false); }, customerName}},
        {"getQueryLookupField11", {[](const MyDB& p) { return lookupField(p, 3, 2, true, true); }, arrayEntry(customerName, "Customer", "Customer")}},
        {"AutofillLookupField11",
         {[](const MyDB& p) { return lookupField(p, 3, 14, true, true); },
          arrayEntry("IF(    CHAR_LENGTH(`customers1`.`Country`), CONCAT_WS('',   `customers1`.`Country`), '')", "Ship Country",
                     "Ship Country")}},
        {"LookupFieldWithTwoCaptionsAndSeparator",
         {[](const MyDB& p) { return lookupField(p, 3, 3, true, true); },
          arrayEntry("IF(    CHAR_LENGTH(`employees1`.`LastName`) || CHAR_LENGTH(`employees1`.`FirstName`), CONCAT_WS('',   "
                     "`employees1`.`LastName`, IF(CHAR_LENGTH(`employees1`.`LastName`) AND CHAR_LENGTH(`employees1`.`FirstName`), ', ', ''), "
                     "`employees1`.`FirstName`), '')",
                     "Employee", "Employee")}},
        {"LookupFieldWithLookupCaptionsAndSeparator",
         {[](const MyDB& p) { return lookupField(p, 4, 4, true, true); },
          arrayEntry("IF(    CHAR_LENGTH(`categories1`.`CategoryName`) || CHAR_LENGTH(`suppliers1`.`CompanyName`), "
                     "CONCAT_WS('',   `categories1`.`CategoryName`, IF(CHAR_LENGTH(`categories1`.`CategoryName`) AND "
                     "CHAR_LENGTH(`suppliers1`.`CompanyName`), ' / ', ''), `suppliers1`.`CompanyName`), '')",
                     "Category", "Category")}},
        {"NoJoinsForTableWithoutParents", {[](const MyDB& p) { return tableAt(p, 1).getSQLFrom(); }, "`customers` "}},
        {"SelfJoinForTableWithSelfParent",
         {[](const MyDB& p) { return tableAt(p, 2).getSQLFrom(); },
          "`employees` LEFT JOIN `employees` as employees1 ON `employees1`.`EmployeeID`=`employees`.`ReportsTo` "}},
        {"ThreeJoinsForTableWithThreeParents",
         {[](const MyDB& p) { return tableAt(p, 3).getSQLFrom(); },
          "`orders` LEFT JOIN `customers` as customers1 ON `customers1`.`CustomerID`=`orders`.`CustomerID` LEFT JOIN "
          "`employees` as employees1 ON `employees1`.`EmployeeID`=`orders`.`EmployeeID` LEFT JOIN `shippers` as shippers1 "
          "ON `shippers1`.`ShipperID`=`orders`.`ShipVia` "}},
        {"getTableByName",
         {[](const MyDB& p) {
              MyTable* t = getTableByName(p, "shippers");
              return t ? t->name : std::string();
          },
          "shippers"}},
        {"xmlToTable",
         {[](const MyDB& p) {
              MyTable* found = getTableByName(p, "shippers");
              MyTable empty;
              const std::unique_ptr<MyTable> t = xmlToTable(tableToXmlText(found ? *found : empty), standardErrorSink());
              return t ? t->name + t->Caption + t->DetailViewLabel : std::string();
          },
          "shippersShippersDetail View"}},
        {"xmlToField",
         {[](const MyDB& p) {
              MyField* found = getFieldByName(p, "shippers", "CompanyName");
              MyField empty;
              const std::unique_ptr<MyField> f = xmlToField(fieldToXmlText(found ? *found : empty));
              return f ? f->name : std::string();
          },
          "CompanyName"}},
        {"xmlToFieldReturnsNoFieldIfInvalidXml",
         {[](const MyDB&) {
              const std::unique_ptr<MyField> f = xmlToField("<invalid><some><nonfield>xml</nonfield></some></invalid>");
              return f ? f->name : std::string();
          },
          ""}},
        {"xmlToTableReturnsNoTableIfInvalidXml",
         {[](const MyDB&) {
              const std::unique_ptr<MyTable> t = xmlToTable("bla bla bla", standardErrorSink());
              return t ? t->name : std::string();
          },
          ""}},
        {"decryptThis", {[](const MyDB&) { return decryptThis(encryptThis("unit testing for encryption")); }, "unit testing for encryption"}},
    };
    return all;
}
}  // namespace

const std::vector<std::string>& selfTestNames() {
    static const std::vector<std::string> names = {"OpenNorthWind",
                                                   "getQueryLookupField00",
                                                   "getQueryLookupField01",
                                                   "getQueryLookupField10",
                                                   "getQueryLookupField11",
                                                   "AutofillLookupField11",
                                                   "LookupFieldWithTwoCaptionsAndSeparator",
                                                   "LookupFieldWithLookupCaptionsAndSeparator",
                                                   "NoJoinsForTableWithoutParents",
                                                   "SelfJoinForTableWithSelfParent",
                                                   "ThreeJoinsForTableWithThreeParents",
                                                   "getTableByName",
                                                   "xmlToTable",
                                                   "xmlToField",
                                                   "xmlToFieldReturnsNoFieldIfInvalidXml",
                                                   "xmlToTableReturnsNoTableIfInvalidXml",
                                                   "decryptThis"};
    return names;
}

std::string selfTestSampleProject() { return installationFolder() + "/examples/Northwind.vnx"; }

SelfTestResult runSelfTest(ProgramSettings& settings, OpenedProject& open, const std::string& name) {
    SelfTestResult r;
    r.name = name;
    if (name == "OpenNorthWind") {
        // The sample is read into the self-test's own project: the project open in the designer,
        // and the list of recent files, stay as they are.
        auto sample = std::make_unique<MyDB>();
        sample->reset();
        if (readXML(settings, selfTestSampleProject(), *sample, open.errors())) open.db = std::move(sample);
        else
            showMessage(open.errors(), "Error while opening the file '" + selfTestSampleProject() +
                                           "'.\r\nInvalid or corrupted file", MessageIcon::Critical);
        const int tables = open.db ? static_cast<int>(open.db->Tables.Count()) : 0;
        r.output = std::to_string(tables);
        r.expected = "8 or more tables in project.";
        r.passed = tables >= 8;
        return r;
    }
    const Check& check = checks().at(name);
    r.output = check.test(*open.db);
    r.expected = check.expected;
    r.passed = r.output == check.expected;
    return r;
}

}  // namespace dravona
