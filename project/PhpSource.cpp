#include "project/PhpSource.h"

namespace dravona {

namespace {

using Kind = PhpStretch::Kind;

bool isLabelStart(unsigned char c) { return c == '_' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c >= 0x80; }
bool isLabelChar(unsigned char c) { return isLabelStart(c) || (c >= '0' && c <= '9'); }
bool isOctal(char c) { return c >= '0' && c <= '7'; }
bool isHex(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

class Lexer {
public:
    explicit Lexer(const std::string& source) : s_(source) {}

    std::vector<PhpStretch> run() {
        while (i_ < s_.size()) {
            html();
            code(false);
        }
        return std::move(out_);
    }

private:
    bool at(size_t pos, const char* text) const { return s_.compare(pos, std::char_traits<char>::length(text), text) == 0; }
    char byte(size_t pos) const { return pos < s_.size() ? s_[pos] : '\0'; }

    void push(Kind kind, size_t begin, size_t end) {
        if (begin >= end) return;
        if (!out_.empty() && out_.back().kind == kind && out_.back().end == begin && (kind == Kind::Code || kind == Kind::Html)) {
            out_.back().end = end;
            return;
        }
        out_.push_back({kind, begin, end});
    }

    // Inline HTML up to the next "<?php" (followed by a blank or the end) or "<?=".
    void html() {
        const size_t start = i_;
        for (size_t p = s_.find("<?", i_); p != std::string::npos; p = s_.find("<?", p + 1)) {
            if (byte(p + 2) == '=') {
                push(Kind::Html, start, p);
                push(Kind::Code, p, p + 3);
                i_ = p + 3;
                return;
            }
            if (p + 5 <= s_.size() && (s_[p + 2] | 0x20) == 'p' && (s_[p + 3] | 0x20) == 'h' && (s_[p + 4] | 0x20) == 'p') {
                const char after = byte(p + 5);
                if (p + 5 == s_.size() || after == ' ' || after == '\t' || after == '\n' || after == '\r') {
                    push(Kind::Html, start, p);
                    push(Kind::Code, p, p + 5);
                    i_ = p + 5;
                    return;
                }
            }
        }
        push(Kind::Html, start, s_.size());
        i_ = s_.size();
    }

    // Code up to "?>" (and the line end PHP takes with it), or, `nested` inside "{$" of a literal,
    // up to the "}" that closes it.
    void code(bool nested) {
        size_t start = i_;
        int depth = 0;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (!nested && c == '?' && byte(i_ + 1) == '>') {
                i_ += 2;
                if (byte(i_) == '\n') ++i_;
                else if (byte(i_) == '\r' && byte(i_ + 1) == '\n') i_ += 2;
                push(Kind::Code, start, i_);
                return;
            }
            if (nested && c == '{') ++depth;
            if (nested && c == '}' && depth-- == 0) {
                ++i_;
                push(Kind::Code, start, i_);
                return;
            }
            if (c == '\'' || c == '"' || c == '`') {
                push(Kind::Code, start, ++i_);
                if (c == '\'') single();
                else interpolated(c == '"' ? Kind::DoubleQuoted : Kind::Backticks, c, "");
                start = i_;
            } else if ((c == '#' && byte(i_ + 1) != '[') || (c == '/' && byte(i_ + 1) == '/')) {
                push(Kind::Code, start, i_);
                lineComment();
                start = i_;
            } else if (c == '/' && byte(i_ + 1) == '*') {
                push(Kind::Code, start, i_);
                const size_t close = s_.find("*/", i_ + 2);
                const size_t end = close == std::string::npos ? s_.size() : close + 2;
                push(Kind::Comment, i_, end);
                i_ = end;
                start = i_;
            } else if (c == '<' && at(i_, "<<<") && heredoc(start)) {
                start = i_;
            } else {
                ++i_;
            }
        }
        push(Kind::Code, start, i_);
    }

    void lineComment() {
        const size_t start = i_;
        while (i_ < s_.size() && s_[i_] != '\n' && s_[i_] != '\r' && !(s_[i_] == '?' && byte(i_ + 1) == '>')) ++i_;
        push(Kind::Comment, start, i_);
    }

    void single() {
        const size_t start = i_;
        while (i_ < s_.size() && s_[i_] != '\'') i_ += s_[i_] == '\\' ? 2 : 1;
        if (i_ > s_.size()) i_ = s_.size();
        push(Kind::SingleQuoted, start, i_);
        if (i_ < s_.size()) {
            push(Kind::Code, i_, i_ + 1);
            ++i_;
        }
    }

    // Where a heredoc's closing label `label` stands at `pos` (a line's start): the position after it.
    size_t closingLabel(size_t pos, const std::string& label) const {
        while (byte(pos) == ' ' || byte(pos) == '\t') ++pos;
        if (!at(pos, label.c_str())) return std::string::npos;
        const size_t end = pos + label.size();
        return end < s_.size() && isLabelChar(static_cast<unsigned char>(s_[end])) ? std::string::npos : end;
    }

    // The body of "...", `...` (closed by `quote`) or a heredoc (closed by the line of `label`): the
    // text, and the code of each {$...} and ${...} in it.
    void interpolated(Kind kind, char quote, const std::string& label) {
        size_t start = i_;
        bool lineStart = kind == Kind::Heredoc;
        while (i_ < s_.size()) {
            if (lineStart) {
                const size_t end = closingLabel(i_, label);
                if (end != std::string::npos) {
                    push(kind, start, i_);
                    push(Kind::Code, i_, end);
                    i_ = end;
                    return;
                }
            }
            const char c = s_[i_];
            lineStart = kind == Kind::Heredoc && c == '\n';
            if (c == '\\') {
                // a backslash before a line end leaves the next line's start as it is
                i_ += byte(i_ + 1) == '\n' ? 1 : 2;
            } else if (kind != Kind::Heredoc && c == quote) {
                push(kind, start, i_);
                push(Kind::Code, i_, i_ + 1);
                ++i_;
                return;
            } else if ((c == '{' && byte(i_ + 1) == '$') || (c == '$' && byte(i_ + 1) == '{')) {
                push(kind, start, i_);
                i_ += 2;
                const size_t codeStart = i_ - 2;
                push(Kind::Code, codeStart, i_);
                code(true);
                start = i_;
            } else {
                ++i_;
            }
        }
        if (i_ > s_.size()) i_ = s_.size();
        push(kind, start, i_);
    }

    // A heredoc or nowdoc starting at i_ ("<<<"): false, nothing read, when no label follows.
    bool heredoc(size_t codeStart) {
        size_t p = i_ + 3;
        while (byte(p) == ' ' || byte(p) == '\t') ++p;
        const char quote = byte(p) == '\'' || byte(p) == '"' ? s_[p] : '\0';
        if (quote) ++p;
        const size_t labelStart = p;
        if (!isLabelStart(static_cast<unsigned char>(byte(p)))) return false;
        while (p < s_.size() && isLabelChar(static_cast<unsigned char>(s_[p]))) ++p;
        const std::string label = s_.substr(labelStart, p - labelStart);
        if (quote && byte(p++) != quote) return false;
        if (byte(p) == '\r') ++p;
        if (byte(p) != '\n') return false;
        ++p;
        push(Kind::Code, codeStart, p);
        i_ = p;
        if (quote != '\'') {
            interpolated(Kind::Heredoc, '\0', label);
            return true;
        }
        for (size_t line = p; line <= s_.size();) {
            const size_t end = closingLabel(line, label);
            if (end != std::string::npos) {
                push(Kind::Nowdoc, p, line);
                push(Kind::Code, line, end);
                i_ = end;
                return true;
            }
            const size_t lf = s_.find('\n', line);
            if (lf == std::string::npos) break;
            line = lf + 1;
        }
        push(Kind::Nowdoc, p, s_.size());
        i_ = s_.size();
        return true;
    }

    const std::string& s_;
    size_t i_ = 0;
    std::vector<PhpStretch> out_;
};

}  // namespace

bool escapes(PhpStretch::Kind kind) {
    return kind == Kind::SingleQuoted || kind == Kind::DoubleQuoted || kind == Kind::Heredoc || kind == Kind::Backticks;
}

std::vector<PhpStretch> phpStretches(const std::string& source) { return Lexer(source).run(); }

std::vector<PhpReadPiece> phpLiteralReading(PhpStretch::Kind kind, const std::string& body) {
    std::vector<PhpReadPiece> pieces;
    const auto text = [&](const std::string& t) {
        if (pieces.empty() || pieces.back().escape) pieces.push_back({false, ""});
        pieces.back().text += t;
    };
    const auto escape = [&](const std::string& t) { pieces.push_back({true, t}); };
    const size_t n = body.size();
    for (size_t i = 0; i < n;) {
        const char c = body[i];
        const char next = i + 1 < n ? body[i + 1] : '\0';
        if (kind == Kind::SingleQuoted) {
            if (c == '\\' && (next == '\\' || next == '\'')) {
                text(std::string(1, next));
                i += 2;
            } else {
                text(std::string(1, c));
                ++i;
            }
            continue;
        }
        if (c == '$' && i + 1 < n && isLabelStart(static_cast<unsigned char>(next))) {
            escape("$");
            ++i;
            continue;
        }
        if (c != '\\' || i + 1 >= n) {
            text(std::string(1, c));
            ++i;
            continue;
        }
        size_t len = 2;  // of the escape sequence
        switch (next) {
            case '\\':
            case '$': text(std::string(1, next)); break;
            case '"': text(kind == Kind::DoubleQuoted ? "\"" : "\\\""); break;
            case '`': text(kind == Kind::Backticks ? "`" : "\\`"); break;
            case 'n': case 't': case 'r': case 'v': case 'e': case 'f': escape(body.substr(i, 2)); break;
            case 'x':
                if (i + 2 < n && isHex(body[i + 2])) {
                    len = i + 3 < n && isHex(body[i + 3]) ? 4 : 3;
                    escape(body.substr(i, len));
                } else {
                    text("\\x");
                }
                break;
            case 'u': {
                const size_t close = i + 2 < n && body[i + 2] == '{' ? body.find('}', i + 3) : std::string::npos;
                if (close == std::string::npos) {
                    text("\\u");
                } else {
                    len = close + 1 - i;
                    escape(body.substr(i, len));
                }
                break;
            }
            default:
                if (isOctal(next)) {
                    len = 2;
                    while (len < 4 && i + len < n && isOctal(body[i + len])) ++len;
                    escape(body.substr(i, len));
                } else {
                    text("\\");
                    len = 1;
                }
        }
        i += len;
    }
    return pieces;
}

}  // namespace dravona
