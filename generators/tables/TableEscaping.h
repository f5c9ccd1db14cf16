#pragma once
// The escaping that the table page, template, lookup-cache and auto-fill writers apply to project
// values, one function per output position. Every such value goes through one of these, so that
// the writers can move to the shared escaping module by changing this file alone.
#include <string>

namespace dravona::tables {

// The body of a PHP single-quoted literal ('...'): backslashes and single quotes escaped.
std::string phpQuoted(const std::string& text);

// HTML element text. "<", ">" and "&" are written as references; a character or entity reference
// that the text already holds (captions carry their non-ASCII characters as "&#233;") is kept.
std::string htmlText(const std::string& text);

// A double-quoted HTML attribute value: as htmlText, and both quote characters as references.
std::string htmlAttr(const std::string& text);

}  // namespace dravona::tables
