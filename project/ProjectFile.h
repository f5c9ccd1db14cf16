#pragma once
// The project file (*.vnx): a root element with one element per project option, an optional
// `plugins` element and one `table` element per table.
#include <string>

#include "model/MyDB.h"
#include "project/XmlElements.h"

namespace dravona {

class ErrorSink;
class ProgramSettings;

// How a read failed. A file that the reader cannot take gets the reader's report, after which the
// caller says the file is invalid. A project file that holds what no project can hold (two tables
// of one name, a table without a name) is `refused`: its one warning, also held in `message`,
// names the table, where it stands in the file and what to change there, and needs nothing added.
struct ReadFailure {
    bool refused = false;
    std::string message;
};

// Reads the project file at `path` into `project` (normally a fresh MyDB just reset to the
// defaults of a new project). True when the whole file was read. On failure the reason has been
// shown on `errors`, said in `failure` when given, and false is returned; `project` may then hold
// part of the file and is to be dropped by the caller. Files of old versions take image sizes
// from `settings`. The texts read into the project that hold bytes that are not UTF-8 (which a
// save writes as U+FFFD) are added to `notUtf8`, when given: the project's own, then table by table.
bool readXML(ProgramSettings& settings, const std::string& path, MyDB& project, ErrorSink& errors,
             ReadFailure* failure = nullptr, std::vector<NotUtf8Text>* notUtf8 = nullptr);
// The same from the bytes of a project file.
bool readXMLText(ProgramSettings& settings, const std::string& bytes, MyDB& project, ErrorSink& errors,
                 ReadFailure* failure = nullptr, std::vector<NotUtf8Text>* notUtf8 = nullptr);
// The warning of a project file (`path`; empty: a file without a name) whose texts hold bytes that
// are not UTF-8: which texts hold them, by table and field, and that saving writes them as
// replacement characters.
std::string notUtf8Warning(const std::string& path, const std::vector<NotUtf8Text>& texts);

// Writes `project` to `path` as a project file, through a temporary file in the same folder that
// is renamed over the old file, so a failed write never loses the old file. True on success;
// a failure is shown on `errors`. Writing the open project marks it saved.
bool writeXML(const std::string& path, MyDB& project, ErrorSink& errors);
// The bytes writeXML writes.
std::string projectToXmlText(MyDB& project);

// The version written into every project file: the program's major and minor number, or a
// number above the last one that needs upgrade steps when the program's own is not above it.
std::string projectFileVersion();
// True when a file of this version gets the upgrade steps (4.46 or older, or no version).
bool versionNeedsUpgrade(const std::string& version);

// The upgrade steps of old files, applied to every field of a table just read.
void upgradeOldTableFields(ProgramSettings& settings, MyTable& table);

}  // namespace dravona
