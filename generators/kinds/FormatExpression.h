#pragma once
// Reading a data format's SQL expression (the catalogue's "FORMAT(%%FIELD%%, 2)" and its kin) for
// what it shows: a left-to-right scan of its tokens, letters in any case, blanks where SQL allows
// them. It is cheap enough to ask for every field of every table.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dravona {

class FormatScan {
public:
    explicit FormatScan(std::string_view text, size_t at = 0) : text_(text), at_(at) {}

    // Any number of blanks (space, tab, line feed, carriage return, vertical tab, form feed).
    FormatScan& blanks();
    // `word` as it stands, ASCII letters in either case.
    FormatScan& word(std::string_view word);
    // One ASCII digit or more.
    FormatScan& digits();
    // One ASCII letter or more.
    FormatScan& letters();
    // Any characters but `stop` (into `taken`), then `stop` itself.
    FormatScan& upTo(char stop, std::string* taken);
    // One of `words` (letters in either case).
    FormatScan& oneOf(std::initializer_list<std::string_view> words);

    // Whether every step so far matched.
    bool ok() const { return ok_; }
    // Whether every step matched and the text ends here.
    bool atEnd() const { return ok_ && at_ == text_.size(); }

private:
    std::string_view text_;
    size_t at_;
    bool ok_ = true;
};

// The expression shows the field as Yes or No: IF(%%FIELD%%, 'Yes', 'No') and nothing else.
bool formatShowsYesOrNo(std::string_view expression);
// The expression begins with TIME_FORMAT(%%FIELD%% (a time of day).
bool formatShowsTimeOfDay(std::string_view expression);
// The pattern of an expression that is DATE_FORMAT(%%FIELD%%, '<pattern>') and nothing else; false
// for any other expression.
bool formatDatePattern(std::string_view expression, std::string& pattern);
// FORMAT(%%FIELD%%, <digits>) somewhere in the expression, not as the end of a longer name.
bool formatShowsNumber(std::string_view expression);
// FORMAT(%%FIELD%%, <digits>, '<language>_<REGION>') somewhere in the expression, for a language
// whose numbers put a comma before the decimals.
bool formatShowsDecimalComma(std::string_view expression);
// The expression begins with CONCAT_WS('-', SUBSTRING(%%FIELD%% (digits in groups).
bool formatShowsDigitGroups(std::string_view expression);

}  // namespace dravona
