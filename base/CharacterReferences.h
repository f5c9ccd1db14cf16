#pragma once
// Reading back the numeric character references that unicode2html writes.
#include <string>

namespace dravona {

// The numeric character references of characters above code 127 ("&#381;", "&#x17D;") as the
// characters they name; every other text, ASCII references and entities included, as it is. The
// reverse of unicode2html without its escaping of specials.
std::string nonAsciiReferencesDecoded(const std::string& text);

}  // namespace dravona
