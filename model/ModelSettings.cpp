/*
 * Loads SQL display expressions from a text file and looks them up by 1-based number, giving an
 * empty string for a number without one.
 */
#include "model/ModelSettings.h"

#include <fstream>

#include "model/ModelText.h"

namespace dravona {

DataFormats loadDataFormatExpressions(const std::string& path) {
    DataFormats formats;
    std::ifstream in(path, std::ios::binary);
    if (!in) return formats;
    std::string line;
    int n = 0;
    while (n < dataFormatSlots - 1 && std::getline(in, line)) {
        // Binary mode leaves the carriage return of a CRLF line, which would end up in the SQL.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t hit = line.find("; ");
        // A line skipped here uses no number: the next one with a separator takes the slot.
        if (hit == std::string::npos) continue;
        formats.dataFormatExpressions[n++] = line.substr(hit + 2);
    }
    return formats;
}

int DataFormats::dataFormatCount() const {
    int n = 0;
    for (const std::string& slot : dataFormatExpressions)
        if (!modeltext::trimBlanks(slot).empty()) ++n;
    return n;
}

std::string DataFormats::dataFormatExpression(int k) const {
    // Rejecting k <= 0 first keeps k - 1 from wrapping to a huge index.
    if (k <= 0 || k > dataFormatSlots || k > dataFormatCount()) return "";
    const std::string& slot = dataFormatExpressions[static_cast<std::size_t>(k - 1)];
    return modeltext::trimBlanks(slot).empty() ? "" : slot;
}

std::string dataFormatsFile(const std::string& installationFolder) {
    return installationFolder + "/add-ons/dataFormats.cfg";
}

}  // namespace dravona
