// The value rule of a field (what the form checks in the browser and the record scripts check on the
// server, both written from MyField::valueRule) against the column that the field's definition
// creates on a real server: for every data type with the lengths, precisions and signs that the
// field page allows, the column holds the rule's limits as written, and refuses what lies just past
// them (a session in strict mode, so that nothing is cut or rounded without a word).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TextEscaping.h"
#include "generators/ValueRules.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyField.h"
#include "tests/unit/support/TestDb.h"

using namespace dravona;
using namespace dravona::test;

namespace {

struct Column {
    const char* what;
    int type, length, precision;
    bool isUnsigned, zeroFill;
    std::vector<const char*> held;     // values the column holds (beyond the rule's limits)
    std::vector<const char*> refused;  // values just past the rule, which the column refuses
};

// A field as the field page makes it: its limits the type's own.
MyField fieldOf(const Column& c) {
    MyField f;
    f.name = "v";
    f.pDataType = c.type;
    f.pLength = c.length;
    f.pPrecision = c.precision;
    f.pUnsigned = c.isUnsigned;
    f.pZeroFill = c.zeroFill;
    const bool u = c.isUnsigned || c.zeroFill;
    f.setMinValue(modeltext::formatDouble(dataTypeMinValue(c.type, u, c.length)));
    f.setMaxValue(modeltext::formatDouble(dataTypeMaxValue(c.type, u, c.length)));
    return f;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

TEST(ValueRulesOnMariaDB, TheColumnHoldsWhatTheRuleAcceptsAndRefusesWhatItRefuses) {
    ASSERT_TRUE(TestDb::available()) << TestDb::missing();
    TestDb db;
    const std::vector<Column> columns = {
        {"tiny", dtTinyInt, 0, 0, false, false, {}, {"128", "-129"}},
        {"tiny unsigned", dtTinyInt, 0, 0, true, false, {}, {"256", "-1"}},
        {"small", dtSmallInt, 0, 0, false, false, {}, {"32768"}},
        {"medium unsigned", dtMediumInt, 0, 0, true, false, {}, {"16777216"}},
        {"int", dtInt, 11, 0, false, false, {}, {"2147483648"}},
        {"zero fill without unsigned", dtInt, 6, 0, false, true, {"42"}, {"-1"}},
        {"big", dtBigInt, 0, 0, false, false, {"9100000000000000000"}, {"9223372036854775808", "-9223372036854775809"}},
        {"big unsigned", dtBigInt, 20, 0, true, false, {"18000000000000000001"}, {"18446744073709551616", "-1"}},
        {"float", dtFloat, 0, 0, false, false, {"0.15", "-1e38"}, {"1e39"}},
        {"float 8,3", dtFloat, 8, 3, false, false, {"-12345.678", "99999.999", "-99999.999"}, {"100000", "99999.9999"}},
        {"double", dtDouble, 0, 0, false, false, {"1.5e300", "-2.5"}, {"1e309"}},
        {"double 16,4", dtDouble, 16, 4, false, false, {"123456789012.3456"}, {"1000000000000"}},
        {"double 5,0 unsigned", dtDouble, 5, 0, true, false, {"99999"}, {"-1", "100000"}},
        {"decimal", dtDecimal, 0, 0, false, false, {"9999999999"}, {"10000000000"}},
        {"decimal 10,2", dtDecimal, 10, 2, false, false, {"0.01"}, {"100000000"}},
        {"decimal 1,0", dtDecimal, 1, 0, false, false, {"9"}, {"10"}},
        {"decimal 65,30 unsigned", dtDecimal, 65, 30, true, false, {"0.000000000000000000000000000001"}, {"-1"}},
        {"year", dtYear, 0, 0, false, false, {"1901", "2155"}, {"2156", "1900"}},
        {"char 1", dtChar, 1, 0, false, false, {"\xF0\x9F\x98\x80"}, {"ab"}},
        {"varchar 5", dtVarChar, 5, 0, false, false, {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"}, {"abcdef"}},
        {"tiny text", dtTinyText, 0, 0, false, false, {}, {}},
        {"tiny blob", dtTinyBlob, 0, 0, false, false, {}, {}},
        {"text", dtText, 0, 0, false, false, {}, {}},
        {"blob", dtBlob, 0, 0, false, false, {}, {}},
    };
    for (const Column& c : columns) {
        SCOPED_TRACE(c.what);
        MyField f = fieldOf(c);
        const std::string definition = getFieldSQLDefinition(f, false);
        const ValueRule rule = f.valueRule();
        db.query("DROP TABLE IF EXISTS t; CREATE TABLE t (v " + definition + ") CHARACTER SET utf8mb4");
        const std::string strict = "SET SESSION sql_mode = 'STRICT_ALL_TABLES'; ";
        auto holds = [&](const std::string& value) {
            try {
                db.query(strict + "DELETE FROM t; INSERT INTO t VALUES (" + value + ")");
                return true;
            } catch (const std::exception&) {
                return false;
            }
        };

        // the browser's rule and the server's are the same entries
        const std::string js = jsValueRule(f), php = phpValueRule(f);
        ASSERT_FALSE(js.empty()) << definition;
        EXPECT_EQ(php, "[" + replaceAll(replaceAll(js.substr(1, js.size() - 2), ": ", "' => "), ", ", ", '")
                             .insert(0, "'") + "]")
            << js << "\n" << php;

        if (rule.kind == ValueRule::Kind::Whole) {
            // the limits exactly, however large
            for (const std::string& bound : {rule.low, rule.high}) {
                EXPECT_TRUE(holds(quoted(bound))) << definition << " " << bound;
                EXPECT_EQ(db.query("SELECT TRIM(LEADING '0' FROM CAST(v AS CHAR)) FROM t").at(0), bound == "0" ? "" : bound);
            }
        } else if (rule.kind == ValueRule::Kind::Number) {
            // the limits, as the column keeps them (a FLOAT's in single precision, checked as such;
            // beyond 15 digits a limit is no exact double, and the rule's count of digits governs)
            if (!rule.single && rule.digits <= 15) {
                EXPECT_TRUE(holds(rule.low)) << definition << " " << rule.low;
                EXPECT_TRUE(holds(rule.high)) << definition << " " << rule.high;
            }
            // more decimals than the column keeps: rounded by the column, so refused by the rule
            if (rule.decimals >= 0) {
                const std::string tooPrecise = "0." + std::string(static_cast<std::size_t>(rule.decimals), '0') + "4";
                EXPECT_TRUE(holds(tooPrecise));
                EXPECT_EQ(db.query("SELECT v = 0 FROM t").at(0), "1") << "rounded away: " << tooPrecise;
            }
        } else if (rule.kind == ValueRule::Kind::Text) {
            // characters or bytes, as many as the rule allows and one more
            const std::string fits = rule.maxChars ? "REPEAT('\xF0\x9F\x98\x80', " + std::to_string(rule.maxChars) + ")"
                                                   : "REPEAT('a', " + std::to_string(rule.maxBytes) + ")";
            const std::string past = rule.maxChars ? "REPEAT('a', " + std::to_string(rule.maxChars + 1) + ")"
                                                   : "CONCAT(REPEAT('a', " + std::to_string(rule.maxBytes - 1) + "), '\xC3\xA9')";
            EXPECT_TRUE(holds(fits)) << definition;
            EXPECT_FALSE(holds(past)) << definition;
        }
        for (const char* value : c.held) EXPECT_TRUE(holds(quoted(value))) << definition << " " << value;
        for (const char* value : c.refused) EXPECT_FALSE(holds(quoted(value))) << definition << " " << value;
    }
}

TEST(ValueRulesOnMariaDB, ATimestampHoldsItsRangeAndNoMore) {
    ASSERT_TRUE(TestDb::available()) << TestDb::missing();
    TestDb db;
    MyField f;
    f.pDataType = dtTimeStamp;
    EXPECT_EQ(jsValueRule(f), "{kind: 'timestamp'}");
    db.query("CREATE TABLE t (v " + getFieldSQLDefinition(f, false) + ")");
    const std::string session = "SET SESSION sql_mode = 'STRICT_ALL_TABLES'; SET SESSION time_zone = '+00:00'; ";
    db.query(session + "INSERT INTO t VALUES ('1970-01-01 00:00:01'), ('2038-01-19 03:14:07')");
    EXPECT_ANY_THROW(db.query(session + "INSERT INTO t VALUES ('2038-01-19 03:14:08')"));
}
