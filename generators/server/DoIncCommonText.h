#pragma once
// Fixed pieces of the common server library (lib.php, incCommon.php, updateDB.php, lang.js.php),
// kept as real PHP files under generators/server/text/common/, and the small helpers that join
// them.
#include <string>
#include <utility>
#include <vector>

namespace dravona {

class GenerationLog;

// The text of generators/server/text/common/<name>, with "\n" line ends.
std::string commonText(const std::string& name);

// A fixed function piece: like commonText, without its first line ("<?php"), which only makes
// the piece a PHP file of its own.
std::string commonPiece(const std::string& name);

// Replaces the slot "{{name}}" (every occurrence) by `value`. Throws std::logic_error when the text
// has no such slot, so a renamed slot cannot silently leave "{{...}}" in a generated file.
void fillSlot(std::string& text, const std::string& name, const std::string& value);

// A table whose share of a generated file could not be built: its name and the reason.
struct TableFailure {
    std::string table;
    std::string reason;
};

// Adds one log entry per failed table, each completed as Failed, so that the log shows which
// tables are missing from `relPath`.
void logTableFailures(GenerationLog& log, const std::string& relPath, const std::vector<TableFailure>& failures);

}  // namespace dravona
