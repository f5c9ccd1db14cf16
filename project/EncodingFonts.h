#pragma once
// The font that can show text of a character encoding, and the font character-set number that
// older project files and dialogs name for it.
#include <string>

namespace dravona {

// Exact comparison of the encoding; anything unknown gives "Arial" and 0.
std::string fontForCharset(const std::string& charEncoding);
int charsetNumberForEncoding(const std::string& charEncoding);

}  // namespace dravona
