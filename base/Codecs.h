#pragma once
// Text codecs of the project file: the row-and-column codec of a table's parent-children settings
// ("&row;" between rows, "&col;" between cells) and the list-item codec of the table groups.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dravona {

// A cell is set (a text) or unset (never assigned).
using RowsColsCell = std::optional<std::string>;
// Rows of cells; after decoding every row has the same number of cells.
using RowsColsGrid = std::vector<std::vector<RowsColsCell>>;

// Two-dimensional array to text. Unset cells at the start of a row and wholly unset rows at the
// start produce nothing; later unset ones produce empty text between separators. An array with no
// set cell gives nothing (stored as the empty text). Every "&" inside a cell is written as "&amp;",
// so a cell holding "&row;" or "&col;" survives.
std::optional<std::string> encodeRowsCols(const RowsColsGrid& grid);
// One-dimensional array to text, items joined by "&row;" (with "&" in items escaped).
std::optional<std::string> encodeRowsCols(const std::vector<RowsColsCell>& items);

// The decoded value: the text unchanged (empty, or no separator), a one-dimensional array of
// texts ("&row;" but no "&col;"), or a grid with rows 0 .. max(minRowUpper, pieces - 1) and at
// least two columns.
using DecodedRowsCols = std::variant<std::string, std::vector<std::string>, RowsColsGrid>;
DecodedRowsCols decodeRowsCols(const std::string& text, int minRowUpper);

// Encodes an item of a comma-separated list (`decode` false) or decodes it (`decode` true).
std::string encodeListItem(const std::string& item, bool decode);

}  // namespace dravona
