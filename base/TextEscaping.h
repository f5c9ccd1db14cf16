#pragma once
// Numeric character references, UTF-8 reading and writing, and small text tidying functions. Texts
// are UTF-8. Escaping a text for its place in generated code is base/Escape.h's business.
#include <string>

namespace dravona {

// Every character above code 127 as "&#<code point>;"; with `escapeSpecials` also " ' & > < as
// the five XML entities.
std::string unicode2html(const std::string& text, bool escapeSpecials = false);
// Character and entity references resolved (the text is read as XML character data).
std::string xmlEntityDecode(const std::string& text);
// CR LF, then lone CR, then lone LF replaced by "<br>"; also written back into `text`.
std::string nl2br(std::string& text);
// Every CR LF followed by `tabs` tab characters.
std::string indentText(const std::string& text, int tabs);
// Only the ASCII letters and digits.
std::string alphanumericOnly(const std::string& text);
// Without spaces, tabs, CRs and LFs at both ends.
std::string trimWhitespace(const std::string& text);
// " ", tab, CR, LF or CR LF.
bool isWhitespaceChar(const std::string& text);
// Without repetitions of the first character of `chars` at the start, then at the end.
std::string trimChar(const std::string& text, const std::string& chars);
// "order_details" -> "Order Details"; names holding a capital letter keep their letters.
std::string toProperCaption(const std::string& name, bool keepUnderscores = false);
// True when no character of the text is above code 255.
bool allValuesEmpty(const std::string& text);

// Reads the code point of the UTF-8 sequence at `pos` and moves `pos` past it. An invalid byte
// gives U+FFFD and moves one byte on.
char32_t decodeUtf8At(const std::string& text, size_t& pos);
void appendUtf8(std::string& out, char32_t cp);

// Replaces every occurrence of `from` by `to`, scanning from the left.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);
std::string asciiLower(std::string text);
// Position of `needle` in `hay`, ASCII letters compared without regard to case; npos when absent.
size_t findNoCase(const std::string& hay, const std::string& needle, size_t from = 0);

}  // namespace dravona
