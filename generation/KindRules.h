#pragma once
// The rules of the project check that depend on a field's kind. The kinds of field live with the
// generators, above this layer: they register their answers here, and the check asks them.
#include <cstddef>
#include <string>
#include <vector>

namespace dravona {

class MyField;

struct KindRules {
    // What the check refuses in the column of field `f` (named `qualifiedName`, table.field) for
    // its kind: the lines of one error, none when the column suits the kind.
    std::vector<std::string> (*columnErrors)(const MyField& f, const std::string& qualifiedName) = nullptr;
    // The length of the names that the files of field `f` are stored under, 0 for a field that
    // stores none: a column that shows the file as an image must hold them.
    std::size_t (*storedNameLength)(const MyField& f) = nullptr;
};

// The registered answers (the field kinds register theirs as the program starts).
KindRules& kindRules();

}  // namespace dravona
