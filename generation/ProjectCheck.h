#pragma once
// The project check: the first stage of every generation run. It examines the whole project it is
// given and lists every finding in the log; it changes nothing (the run fills its defaults into its
// own copy afterwards: RunDefaults.h).
#include <string>
#include <vector>

namespace dravona {

class GenerationLog;
class MyDB;
class MyField;
struct DataFormats;

// The log's heading before the check's entries (the run adds it), and the check's last entry when it
// found no error.
inline constexpr const char* checkHeading = "Error checking: ";
inline constexpr const char* checkFinished = "Finished error checking.";

// Examines the project and adds its entries to `log`. True when it found no error (warnings
// allowed); it has then logged "Finished error checking.". `installationFolder` is the folder
// whose "files" folder must exist; `formats` is the catalogue that the fields' data formats must be
// found in.
bool checkProject(const MyDB& project, GenerationLog& log, const std::string& installationFolder,
                  const DataFormats& formats);

// The leading number of a text (blanks skipped, '.' as decimal point), 0 when there is none.
double leadingNumber(const std::string& text);
// The nearest 16-bit whole number, halves to even; values outside the range are held at its ends.
int toInt16Rounded(double value);

}  // namespace dravona
