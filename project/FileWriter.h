#pragma once
// The one writer of generated files. It decides whether an existing file is replaced (overwrite
// mode, or the file's choice in genFiles), writes the text in the project's encoding through a
// temporary file and a rename, and completes the last generation-log entry.
#include <string>

namespace dravona {

// Writes `text` to `fullPath` unless the file exists and is to be kept. `relPath` is the file's key
// in genFiles; `logEntry` says whether the last log entry is completed.
void SaveFile(const std::string& fullPath, const std::string& relPath, const std::string& text, bool logEntry);

// Writes `text` to `path` whether or not a file is there: "\n" becomes CR LF, the text is encoded
// in the writer encoding (setWriterEncoding). With `retry` every character above 127 is written as
// a character reference. On success " Done." (done colour, scrolled into view) is appended to the
// last log entry; on failure " Failed (...)" (bold, failed colour), and the old file is kept.
// Returns whether the file was written.
bool writeTextFile(const std::string& path, const std::string& text, bool logEntry, bool retry = false);

// Appends " Skipped." in the skipped colour to the last log entry when `logEntry` is true.
void logSkipped(bool logEntry);

// The recorded overwrite choice of `relPath`; a path missing from genFiles is reported (as
// "ConfirmFile") and answers false.
bool ConfirmFile(const std::string& relPath);

// The bytes of a UTF-8 text in `charEncoding` (an HTML charset name): the text itself for UTF-8
// (any letter case), otherwise the encoding's bytes with every character that it cannot hold
// written as "&#<code point>;". An unknown encoding is taken as Windows-1252.
std::string encodeText(const std::string& text, const std::string& charEncoding);

// "\n" not preceded by "\r" becomes CR LF.
std::string toCrLf(const std::string& text);

}  // namespace dravona
