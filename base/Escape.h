#pragma once
// One function per place a text takes in the generated application. Each answers the complete
// literal or token, quotes included where the place has quotes, ready to be pasted there; the
// value that the reading language (PHP, JavaScript, JSON, HTML, CSS, SQL) takes from it is the
// text given.
//
// Texts are UTF-8. A byte that is not part of a valid UTF-8 sequence (a stray continuation byte,
// a cut-off or overlong sequence, an encoded surrogate, a code point above U+10FFFF) is read as
// U+FFFD, one for each such byte, so every answer is valid UTF-8 and no reader can take the bytes
// differently from the way they were written. Characters outside the basic plane are kept whole.
#include <string>

namespace dravona {

// A PHP single-quoted literal: 'it\'s'. A text holding CR, LF or another control character
// (a tab excepted) cannot be written exactly with single quotes once the file writer has set the
// line ends, so such characters are written as double-quoted escapes joined to the single-quoted
// runs: ('line one' . "\r\n" . 'line two'). Either form is a constant expression, valid wherever
// PHP takes a literal.
std::string phpSingleQuoted(const std::string& text);

// A PHP double-quoted literal: "a\$b". Backslash, double quote and "$" are escaped, so nothing in
// the text is interpolated; control characters are written as escapes. For the places whose
// generated code must have double quotes; phpSingleQuoted everywhere else.
std::string phpDoubleQuoted(const std::string& text);

// A JavaScript single-quoted string literal that may stand in an inline <script> element: "<",
// ">" and "&" are written as \u003C, \u003E and \u0026, so the text can neither end the element
// ("</script>") nor open a comment ("<!--"); U+2028, U+2029 and control characters as escapes.
std::string jsString(const std::string& text);

// A JSON string, written as PHP's json_encode writes it with JSON_HEX_TAG, JSON_HEX_APOS,
// JSON_HEX_QUOT and JSON_HEX_AMP: only ASCII in the answer, "<", ">", "'", '"' and "&" as \u
// escapes, "/" as "\/", other characters above U+007F as \u escapes (surrogate pairs outside
// the basic plane). Safe inside an inline <script> element and inside an HTML attribute.
std::string jsonString(const std::string& text);

// HTML character data (between tags, not inside <script> or <style>): "&", "<" and ">" as
// references, CR as "&#13;" (the HTML parser would make LF of a raw one). HTML cannot carry NUL;
// it is written as U+FFFD.
std::string htmlText(const std::string& text);

// A double-quoted HTML attribute value, quotes included: "&", "<", ">", '"' and "'" as
// references, CR, LF and tab as character references so that the value survives any line-end
// handling. NUL is written as U+FFFD.
std::string htmlAttribute(const std::string& text);

// As htmlText and htmlAttribute, for a text that already holds character or entity references and
// is meant as HTML: the project's captions and descriptions carry their non-ASCII characters as
// references ("Caf&#233;"), which must reach the page as the character, not as the reference's own
// text. An "&" that starts a complete reference ("&#233;", "&#xE9;", "&amp;") is kept; every other
// "&" is written as "&amp;", and "<", ">" (and in the attribute the quotes) as references.
std::string htmlTextWithReferences(const std::string& text);
// The attribute form answers the value without the quotes around it, for a value that stands in
// the middle of an attribute the code around it has opened ("(" + value + ")").
std::string htmlAttributeWithReferences(const std::string& text);

// HTML written by the project's owner (documentation, captions), to stand as HTML in a page that
// PHP reads: the markup stays as written, but every "<?" is written "&lt;?", so the text cannot open
// PHP code; the browser shows the same thing.
std::string htmlInPhpPage(const std::string& html);

// A CSS identifier (a class name or id in a selector), escaped as CSSOM serialises identifiers:
// characters that may not stand in an identifier after a backslash, control characters and a
// leading digit as hex escapes followed by a blank. NUL becomes U+FFFD, as CSS reads it. An empty
// text gives an empty answer, which is no identifier.
std::string cssIdentifier(const std::string& text);

// A MariaDB/MySQL quoted identifier: `name`, every backtick doubled. Throws
// std::invalid_argument for an empty name or one holding NUL, which no identifier can be.
std::string sqlIdentifier(const std::string& name);

// A MariaDB/MySQL string literal for the default SQL mode: 'it\'s'. Backslash and single quote
// are escaped with a backslash, NUL, CR, LF and Ctrl-Z are written as \0, \r, \n and \Z, so the
// literal holds no character that a client or a line-end conversion could change.
std::string sqlString(const std::string& text);

// An SQL comment: /* text */. The text loses every "/*" and "*/", repeatedly, until none is left,
// so it can neither end the comment nor open another one; NUL becomes U+FFFD.
std::string sqlComment(const std::string& text);

}  // namespace dravona
