// The MySQL column definition of a field.
#include <cctype>

#include "base/Escape.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "base/Codecs.h"
#include "base/TextEscaping.h"

namespace dravona {

using namespace modeltext;

namespace {

std::string quotedDefault(const std::string& v) { return "DEFAULT " + sqlString(v) + " "; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Four digits, "-", one or two digits, "-", one or two digits.
bool isPlainDate(const std::string& s) {
    std::vector<std::string> parts = split(s, '-');
    if (parts.size() != 3) return false;
    auto digits = [](const std::string& p, std::size_t lo, std::size_t hi) {
        if (p.size() < lo || p.size() > hi) return false;
        for (char c : p)
            if (!isDigit(c)) return false;
        return true;
    };
    return digits(parts[0], 4, 4) && digits(parts[1], 1, 2) && digits(parts[2], 1, 2);
}

bool holdsPlaceholder(const std::string& s) {
    std::size_t at = s.find("<%%");
    return at != std::string::npos && s.find("%%>", at + 3) != std::string::npos;
}

}  // namespace

std::string getFieldSQLDefinition(MyField& field, bool withKeys) {
    const int code = field.pDataType;
    const std::string T = sqlTypeName(code);
    const std::string N = (field.pPrimaryKey || field.is_required(false)) ? "NOT NULL " : "NULL ";
    std::string K;
    if (withKeys) {
        if (field.pPrimaryKey) K = "PRIMARY KEY ";
        else if (field.pUnique) K = "UNIQUE ";
    }
    const std::string& d = field.pDefault;
    std::string out;
    if (code <= 5) {
        out = T;
        if (field.pLength >= 1) out += "(" + std::to_string(field.pLength) + ")";
        out += " ";
        if (field.pUnsigned) out += "UNSIGNED ";
        if (field.pZeroFill) out += "ZEROFILL ";
        out += N + K;
        if (!d.empty() && parseNumber(d)) out += quotedDefault(d);
        if (field.pAutoIncrement) out += "AUTO_INCREMENT ";
    } else if (code <= 8) {
        // a FLOAT or DOUBLE without a length holds any number of its type (FLOAT(1,0) would hold
        // -9 to 9 only); the digits and decimals as the application checks them
        const int digits = field.columnDigits();
        out = T;
        if (digits > 0) out += "(" + std::to_string(digits) + "," + std::to_string(field.columnDecimals()) + ")";
        out += " ";
        if (field.pUnsigned) out += "UNSIGNED ";
        if (field.pZeroFill) out += "ZEROFILL ";
        out += N + K;
        if (!d.empty() && parseNumber(d)) out += quotedDefault(d);
    } else if (code == 9) {
        out = T + " " + N + K;
        if (!d.empty() && isPlainDate(d)) out += quotedDefault(d);
    } else if (code <= 13) {
        out = T + " " + N + K;
        bool offset = d.size() >= 2 && (d[0] == '+' || d[0] == '-') && isDigit(d[1]);
        if (!d.empty() && !holdsPlaceholder(d) && !offset) out += quotedDefault(d);
    } else if (code <= 15) {
        if (field.pLength < 1) field.pLength = 1;
        if (code == 14 && field.pLength > 255) field.pLength = 255;
        out = T + "(" + std::to_string(field.pLength) + ") ";
        if (field.pBinary) out += "BINARY ";
        out += N + K;
        if (!d.empty() && !holdsPlaceholder(d)) out += quotedDefault(d);  // as typed, in the file's encoding
    } else {
        out = T + " " + N + K;
    }
    return out;
}

}  // namespace dravona
