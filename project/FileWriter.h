#pragma once
// The bytes of generated files: the project's encoding and CR LF line ends. The run's context
// (generation/RunContext) decides what is written and writes it atomically.
#include <optional>
#include <string>

namespace dravona {

// The bytes of a UTF-8 text in `charEncoding` (an HTML charset name): the text itself for UTF-8
// (any letter case), otherwise the encoding's bytes with every character that it cannot hold
// written as "&#<code point>;". An unknown encoding is taken as Windows-1252.
std::string encodeText(const std::string& text, const std::string& charEncoding);

// A PHP source (UTF-8) written in `charEncoding` as encodeText writes it, such that PHP reads every
// literal back as its text: in the encodings whose characters may hold the byte of a backslash
// (Shift_JIS, GBK, Big5), each such byte inside a '...', "...", heredoc or `...` literal is
// doubled, which PHP reads as one; code, comments, nowdoc and inline HTML stay as converted.
// `misreadAt` is the offset in `bytes` of the first stretch that PHP would still read otherwise
// than the source means (the bytes are then not to be written); nullopt when it reads them all.
struct PhpSourceBytes {
    std::string bytes;
    std::optional<size_t> misreadAt;
};
PhpSourceBytes encodePhpSource(const std::string& text, const std::string& charEncoding);

// The first character of a UTF-8 text that `charEncoding` (an HTML charset name, as encodeText
// takes it) cannot hold, as UTF-8; "" when it holds them all.
std::string firstCharacterOutside(const std::string& text, const std::string& charEncoding);

// The UTF-8 text of bytes written in `charEncoding` (an HTML charset name, as encodeText takes it);
// nullopt when the encoding is unknown or the bytes are not of it.
std::optional<std::string> decodeText(const std::string& bytes, const std::string& charEncoding);

// "\n" not preceded by "\r" becomes CR LF.
std::string toCrLf(const std::string& text);

}  // namespace dravona
