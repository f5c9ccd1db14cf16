/*
 * Packs lists and grids of optional texts into one string and unpacks them again, and does the
 * same for single items of comma-separated lists. Cells are escaped before they are joined and
 * unescaped only after the split, so that separators and cell text stay apart.
 */
#include "base/Codecs.h"

#include "base/TextEscaping.h"

namespace dravona {

namespace {
const std::string rowSep = "&row;";
const std::string colSep = "&col;";

// Separators appear in cells only as "&amp;row;"/"&amp;col;", so they split the text safely.
std::string escapeCell(const std::string& cell) { return replaceAll(cell, "&", "&amp;"); }
// Files written before cells were escaped hold no "&amp;" of ours; a cell without it is unchanged.
std::string unescapeCell(const std::string& cell) { return replaceAll(cell, "&amp;", "&"); }

// Splits at every separator, letter case ignored.
std::vector<std::string> splitNoCase(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    // Hits are found in the lowered copy but cut from `text`, so both must have the same length,
    // and `sep` must be given in lower case.
    std::string lower = asciiLower(text);
    size_t pos = 0;
    for (;;) {
        size_t hit = lower.find(sep, pos);
        if (hit == std::string::npos) break;
        parts.push_back(text.substr(pos, hit - pos));
        pos = hit + sep.size();
    }
    // What follows the last separator is a part even when empty: "a&row;" gives "a" and "".
    parts.push_back(text.substr(pos));
    return parts;
}
}  // namespace

std::optional<std::string> encodeRowsCols(const RowsColsGrid& grid) {
    std::optional<std::string> result;
    for (const auto& rowCells : grid) {
        std::optional<std::string> row;
        for (const auto& cell : rowCells) {
            if (!row) {
                if (cell) row = escapeCell(*cell);
            } else {
                *row += colSep;
                // An unset cell after a set one still leaves its separator, which keeps later
                // cells in place: "a", unset, "b" becomes "a&col;&col;b".
                if (cell) *row += escapeCell(*cell);
            }
        }
        if (!result) {
            result = row;
        } else {
            *result += rowSep;
            if (row) *result += *row;
        }
    }
    return result;
}

std::optional<std::string> encodeRowsCols(const std::vector<RowsColsCell>& items) {
    std::optional<std::string> result;
    for (const auto& item : items) {
        if (!result) {
            if (item) result = escapeCell(*item);
        } else {
            *result += rowSep;
            if (item) *result += escapeCell(*item);
        }
    }
    return result;
}

DecodedRowsCols decodeRowsCols(const std::string& text, int minRowUpper) {
    if (text.empty()) return text;
    std::string lower = asciiLower(text);
    bool hasRow = lower.find(rowSep) != std::string::npos;
    bool hasCol = lower.find(colSep) != std::string::npos;
    if (!hasRow && !hasCol) return text;
    if (!hasCol) {
        std::vector<std::string> items = splitNoCase(text, rowSep);
        for (auto& item : items) item = unescapeCell(item);
        return items;
    }
    std::vector<std::string> rowPieces = splitNoCase(text, rowSep);
    // `minRowUpper` is an index, not a count: 2 asks for at least three rows, and a negative value
    // asks for none.
    size_t rows = std::max<size_t>(minRowUpper < 0 ? 0 : static_cast<size_t>(minRowUpper) + 1, rowPieces.size());
    size_t cols = 2;
    RowsColsGrid grid(rows, std::vector<RowsColsCell>(cols));
    for (size_t r = 0; r < rowPieces.size(); ++r) {
        // An empty piece leaves its whole row unset, whereas an empty cell in a row with other
        // content comes back as a set, empty text.
        if (rowPieces[r].empty()) continue;
        std::vector<std::string> cells = splitNoCase(rowPieces[r], colSep);
        if (cells.size() > cols) {
            cols = cells.size();
            // Widening every row, not just this one, keeps the grid rectangular; the added cells
            // are unset.
            for (auto& row : grid) row.resize(cols);
        }
        for (size_t c = 0; c < cells.size(); ++c) grid[r][c] = unescapeCell(cells[c]);
    }
    return grid;
}

std::string encodeListItem(const std::string& item, bool decode) {
    if (decode) return xmlEntityDecode(replaceAll(item, "&comma;", ","));
    // Commas are replaced last, so the "&" of "&comma;" is not itself run through unicode2html;
    // decoding undoes the steps in reverse order.
    return replaceAll(unicode2html(item, true), ",", "&comma;");
}

}  // namespace dravona
