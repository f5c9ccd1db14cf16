#pragma once
// A PHP source as PHP's own lexer reads it, byte by byte: which stretches of the file PHP takes as
// they stand (inline HTML, code, comments, nowdoc bodies) and which are bodies of literals in which
// a backslash escapes what follows ('...', "...", heredoc, `...`). The file writer needs this to
// write a source in a character set whose characters may hold the byte of a backslash.
#include <cstddef>
#include <string>
#include <vector>

namespace dravona {

struct PhpStretch {
    enum class Kind {
        Html,          // outside <?php ... ?>
        Code,          // code, with the quotes and heredoc markers around literals
        Comment,       // // ..., # ..., /* ... */
        Nowdoc,        // the body of <<<'ID' ... ID: no escapes
        SingleQuoted,  // the body of '...'
        DoubleQuoted,  // the body of "..." (outside the {$...} in it, which are code)
        Heredoc,       // the body of <<<ID ... ID (outside the {$...} in it)
        Backticks,     // the body of `...`
    };
    Kind kind;
    size_t begin, end;  // the bytes [begin, end) of the source
};

// Whether a backslash in a stretch of this kind escapes what follows it.
bool escapes(PhpStretch::Kind kind);

// The stretches of `source`, in order, covering it whole. Reading never fails: a literal, comment
// or heredoc left open runs to the end of the source, as PHP would then refuse it.
std::vector<PhpStretch> phpStretches(const std::string& source);

// What PHP reads from the body of a literal of kind `kind`, in pieces: text that PHP takes as its
// bytes (the backslashes of \\, \' and the like resolved) and, marked `escape`, the escape sequences
// PHP turns into other bytes (\n, \x41, \u{...}) and the `$` that starts an interpolated variable,
// each as written. Neighbouring text pieces are joined.
struct PhpReadPiece {
    bool escape;
    std::string text;
    bool operator==(const PhpReadPiece&) const = default;
};
std::vector<PhpReadPiece> phpLiteralReading(PhpStretch::Kind kind, const std::string& body);

}  // namespace dravona
