#pragma once
// Program-wide values and services that the model reads but other parts of the program keep.
#include <array>
#include <string>

namespace dravona {

// The catalogue of data formats of an installation, loaded before a run and handed to it: slot
// k - 1 holds the SQL expression of format k, in which "%%FIELD%%" stands for the column.
constexpr int dataFormatSlots = 101;
struct DataFormats {
    std::array<std::string, dataFormatSlots> dataFormatExpressions;

    // The number of formats in the catalogue: its slots that hold more than blanks.
    int dataFormatCount() const;
    // The SQL expression of data format k when the catalogue holds it (0 < k <= dataFormatCount()
    // and its slot not blank), else "". Format 0 is "no special format" and has none.
    std::string dataFormatExpression(int k) const;
};

// Reads a data-formats file ("description; expression" per line). A missing or empty file gives
// a catalogue whose every slot is empty.
DataFormats loadDataFormatExpressions(const std::string& path);
// The catalogue's file in an installation folder.
std::string dataFormatsFile(const std::string& installationFolder);

}  // namespace dravona
