/*
 * Recognises a few fixed shapes of SQL expression around the %%FIELD%% placeholder, so that
 * callers learn whether a format shows a Yes or No, a date, a time, a number or grouped digits.
 * Each question is a chain of FormatScan steps that move one position through the text. The first
 * step that does not match clears ok_, and later steps then leave the position alone, so only the
 * end of a chain needs testing. Words match in either case.
 */
#include "generators/kinds/FormatExpression.h"

namespace dravona {

namespace {

// Plain ASCII comparisons do not depend on the locale and accept negative char values, which the
// <cctype> functions do not.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `text` holds `word` at `at`, letters in either case.
bool holdsAt(std::string_view text, size_t at, std::string_view word) {
    // The subtraction is unsigned, so `at` must not exceed the text's size; the scan steps keep to
    // this by advancing only over characters they found.
    if (text.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (lower(text[at + i]) != lower(word[i])) return false;
    return true;
}

// FORMAT(%%FIELD%%, <digits> at `at`; the scan goes on after the digits.
FormatScan formatCall(std::string_view expression, size_t at) {
    FormatScan scan(expression, at);
    scan.word("FORMAT").blanks().word("(").blanks().word("%%FIELD%%").blanks().word(",").blanks().digits().blanks();
    return scan;
}

// Whether `matches` holds for a call of FORMAT beginning anywhere in `expression` that does not end
// a longer name (a letter or an underscore before it).
template <typename Matches>
bool anyFormatCall(std::string_view expression, Matches matches) {
    for (size_t at = 0; at < expression.size(); ++at) {
        // Skips the FORMAT inside DATE_FORMAT, where an underscore precedes it.
        if (at > 0 && (isLetter(expression[at - 1]) || expression[at - 1] == '_')) continue;
        if (!holdsAt(expression, at, "FORMAT")) continue;
        if (matches(formatCall(expression, at))) return true;
    }
    return false;
}

}  // namespace

// Blanks are optional: finding none is no failure.
FormatScan& FormatScan::blanks() {
    while (ok_ && at_ < text_.size() && isBlank(text_[at_])) ++at_;
    return *this;
}

FormatScan& FormatScan::word(std::string_view word) {
    if (ok_ && holdsAt(text_, at_, word)) at_ += word.size();
    else ok_ = false;
    return *this;
}

// Needs at least one digit.
FormatScan& FormatScan::digits() {
    const size_t from = at_;
    while (ok_ && at_ < text_.size() && isDigit(text_[at_])) ++at_;
    if (at_ == from) ok_ = false;
    return *this;
}

FormatScan& FormatScan::letters() {
    const size_t from = at_;
    while (ok_ && at_ < text_.size() && isLetter(text_[at_])) ++at_;
    if (at_ == from) ok_ = false;
    return *this;
}

// Takes the text before `stop`, possibly empty, and moves past `stop` itself.
FormatScan& FormatScan::upTo(char stop, std::string* taken) {
    if (!ok_) return *this;
    const size_t end = text_.find(stop, at_);
    if (end == std::string_view::npos) {
        ok_ = false;
        return *this;
    }
    if (taken) *taken = std::string(text_.substr(at_, end - at_));
    at_ = end + 1;
    return *this;
}

// The first word that matches wins and later ones are not retried, so a word must not precede a
// longer one it begins.
FormatScan& FormatScan::oneOf(std::initializer_list<std::string_view> words) {
    if (!ok_) return *this;
    for (std::string_view w : words)
        if (holdsAt(text_, at_, w)) {
            at_ += w.size();
            return *this;
        }
    ok_ = false;
    return *this;
}

bool formatShowsYesOrNo(std::string_view expression) {
    return FormatScan(expression)
        .blanks().word("IF").blanks().word("(").blanks().word("%%FIELD%%").blanks().word(",").blanks()
        .word("'Yes'").blanks().word(",").blanks().word("'No'").blanks().word(")").blanks()
        .atEnd();
}

// Only the beginning is tested; whatever follows the field is accepted.
bool formatShowsTimeOfDay(std::string_view expression) {
    return FormatScan(expression).blanks().word("TIME_FORMAT").blanks().word("(").blanks().word("%%FIELD%%").ok();
}

// DATE_FORMAT(%%FIELD%%, '%d/%m/%Y') gives %d/%m/%Y; without a match `pattern` keeps its value.
bool formatDatePattern(std::string_view expression, std::string& pattern) {
    std::string taken;
    const bool is = FormatScan(expression)
                        .blanks().word("DATE_FORMAT").blanks().word("(").blanks().word("%%FIELD%%").blanks()
                        .word(",").blanks().word("'").upTo('\'', &taken).blanks().word(")").blanks()
                        .atEnd();
    if (is) pattern = std::move(taken);
    return is;
}

// Accepts FORMAT(%%FIELD%%, 2) anywhere in the expression, but not a call with a third argument.
bool formatShowsNumber(std::string_view expression) {
    return anyFormatCall(expression, [](FormatScan scan) { return scan.word(")").ok(); });
}

// In FORMAT(%%FIELD%%, 2, 'de_DE') oneOf() takes de and letters() takes DE; 'en_US' fails.
bool formatShowsDecimalComma(std::string_view expression) {
    return anyFormatCall(expression, [](FormatScan scan) {
        return scan.word(",").blanks().word("'")
            .oneOf({"de", "fr", "es", "it", "nl", "pt", "da", "sv", "nb", "fi", "pl", "cs", "ru", "tr", "id"})
            .word("_").letters().word("'").blanks().word(")").ok();
    });
}

bool formatShowsDigitGroups(std::string_view expression) {
    return FormatScan(expression)
        .blanks().word("CONCAT_WS").blanks().word("(").blanks().word("'-'").blanks().word(",").blanks()
        .word("SUBSTRING").blanks().word("(").blanks().word("%%FIELD%%")
        .ok();
}

}  // namespace dravona
