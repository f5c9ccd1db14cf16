#pragma once
// A field's value rule (MyField::valueRule) as the generated application checks it: the same rule
// written for the form's check in the browser and for the record scripts' check on the server.
#include <string>

namespace dravona {

class MyField;

// The rule as a script object literal of fixed names and numbers (no quotes but single ones, so it
// may stand inside an HTML attribute); "" when the field has none.
std::string jsValueRule(const MyField& field);

// The rule as a PHP array literal; "" when the field has none.
std::string phpValueRule(const MyField& field);

}  // namespace dravona
