#pragma once
// HTML escaping of the project's captions in the table templates. Unlike htmlText and
// htmlAttribute of base/Escape.h, these keep a character or entity reference that the text already
// holds: captions are stored with their non-ASCII characters as references ("Caf&#233;"), and
// escaping those again would show the reference instead of the character. Everything else goes
// through base/Escape.h.
#include <string>

namespace dravona::tables {

// HTML element text. "<", ">" and "&" are written as references; a character or entity reference
// that the text already holds (captions carry their non-ASCII characters as "&#233;") is kept.
std::string htmlText(const std::string& text);

// A double-quoted HTML attribute value: as htmlText, and both quote characters as references.
std::string htmlAttr(const std::string& text);

}  // namespace dravona::tables
