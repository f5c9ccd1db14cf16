/*
 * Checks names and words before they enter generated PHP.
 */
#include "generators/PhpWords.h"

#include <stdexcept>
#include <string>

#include "model/MyField.h"

namespace dravona {

// The result is the argument itself, so keep no reference to it from a temporary.
const std::string& ident(const std::string& name) {
    bool ok = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
        ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!ok) throw std::invalid_argument("\"" + name + "\" is no table or field name");
    return name;
}

std::string phpBool(bool value) { return value ? "true" : "false"; }

bool defaultHasCode(const MyField& field, const std::string& opening) {
    std::size_t at = field.pDefault.find(opening);
    // The search starts behind the opening, so a closing mark that stands before it does not
    // count.
    return at != std::string::npos && field.pDefault.find("%%>", at + opening.size()) != std::string::npos;
}

}  // namespace dravona
