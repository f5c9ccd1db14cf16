#pragma once
// The words that generators on every floor write alike into the generated PHP: a table or field
// name, true or false, and whether a field's default holds a code of an automatic value (the
// generated application's parseCode() computes it when the record is saved).
#include <string>

namespace dravona {

class MyField;

// The name as it stands in generated PHP and SQL: table and field names are identifiers (the
// project check refuses any other), and a name that is none throws std::invalid_argument here
// rather than reach generated code.
const std::string& ident(const std::string& name);

// "true" or "false".
std::string phpBool(bool value);

// True when the field's default holds an automatic-value code beginning with `opening`
// (e.g. "<%%creat" or "<%%edit") and closed by "%%>".
bool defaultHasCode(const MyField& field, const std::string& opening);

}  // namespace dravona
