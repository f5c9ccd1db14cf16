#pragma once
// Program-wide values and services that the model reads but other parts of the program keep.
#include <array>
#include <functional>
#include <string>

namespace dravona {

// Reads a program setting: (name, default) -> text. The settings file of the program installs
// its reader here; until then every setting reads as its default.
using SettingReader = std::function<std::string(const std::string& name, const std::string& def)>;
void setModelSettingReader(SettingReader reader);
std::string modelSetting(const std::string& name, const std::string& def);

// The catalogue of data formats: slot k - 1 holds the SQL expression of format k, in which
// "%%FIELD%%" stands for the column.
constexpr int dataFormatSlots = 101;
extern std::array<std::string, dataFormatSlots> dataFormatExpressions;

// Loads dataFormatExpressions from a data-formats file ("description; expression" per line).
// A missing or empty file leaves every slot empty. Returns the number of formats loaded.
int loadDataFormatExpressions(const std::string& path);
// The number of formats in the catalogue: its slots that hold more than blanks.
int dataFormatCount();
// The SQL expression of data format k when the catalogue holds it (0 < k <= dataFormatCount()
// and its slot not blank), else "". Format 0 is "no special format" and has none.
std::string dataFormatExpression(int k);
// The catalogue's file in an installation folder.
std::string dataFormatsFile(const std::string& installationFolder);

}  // namespace dravona
