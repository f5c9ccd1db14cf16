#pragma once
// The reading of a field's value rule (MyField::valueRule) that the designer's checks ask: the same
// judgement that the generated application makes of a value in the form's check in the browser and
// in field_rule_error() of the record scripts, with the same words, so that a value the designer
// takes (a default, above all) is one the application takes.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "model/MyField.h"

namespace dravona {

// The characters of a UTF-8 text, as the database counts them for a column of characters.
std::size_t textCharacters(const std::string& text);

// The bytes that a text (UTF-8) takes in the application's character set: what a column of the
// TEXT types counts. Empty: its UTF-8 bytes.
using TextBytes = std::function<std::size_t(const std::string&)>;

// What the application says of `value` (UTF-8, as the form sends it) under `rule`: "" when the rule
// takes it. An empty value is not judged (the rule of a required field is another). The bytes of a
// text are counted by `bytesOf` (the application's character set).
std::string valueRuleRefusal(const ValueRule& rule, const std::string& value, const TextBytes& bytesOf = {});

// The options of an option list (MyField::CSValueList) as the application reads them: separated by
// ";;" (";;;" is an option ending in ";" and the separator), the blanks at each end cut, character
// references of letters beyond ASCII as the letters.
std::vector<std::string> optionListChoices(const std::string& list);

// What the application says of `value` in a field with the option list `list`: "" when it is one of
// the options or, where several may be chosen (`multiple`), options joined with ", ". The value is
// judged as the form posts it, the blanks at its ends cut; an empty value is not judged.
std::string optionListRefusal(const std::string& list, bool multiple, const std::string& value);

}  // namespace dravona
