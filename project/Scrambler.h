#pragma once
// The program's own text scrambler and its inverse. It hides a text from a casual look; it is not
// encryption and guards no secret.
#include <string>

namespace dravona {

// n single-byte characters in, 2 + 2n + 8 upper-case hex digits out: the placement pattern, the
// character codes shifted by eight random salt digits, and the salt digits around them. An empty
// text gives an empty text.
std::string scrambleText(const std::string& text);
// The text that scrambleText was given; "" for a text that is not a scrambled one.
std::string unscrambleText(const std::string& scrambled);

// scrambleText applied twice, and its inverse.
std::string encryptThis(const std::string& text);
std::string decryptThis(const std::string& text);

}  // namespace dravona
