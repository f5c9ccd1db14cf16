#pragma once
// definitions.php: the constants of the generated application.
#include <string>
#include <vector>

namespace dravona {

class MyDB;
class RunContext;
struct RunOptions;

// What definitions.php is made of: project options, three program settings and two values of
// the generation run.
struct DefinitionsInput {
    std::string dbName = "new_app";
    bool multipleSuperAdmins = false;
    std::string mysqlCharset = "utf8mb4";
    std::string timeZone = "America/New_York";
    std::string charEncoding = "UTF-8";
    int dateFormat = 3;
    int dateSeparator = 4;
    std::string themeFile = "paper.css";
    bool theme3D = false;
    bool themeCompact = false;
    bool homepageFirstTableDoubleWidth = true;
    int homepageTablesPerRow = 4;
    int homepagePanelHeight = 100;
    std::string defaultNavMenu = "vertical";
    std::string defaultLanguage = "en";
    // Program settings, as stored.
    std::string maxRecordsForMultiSelection = "1000";
    std::string maxPagesInPageNavDropDown = "150";
    std::string maxRecordsForDVPrint = "100";
    // Generation run.
    bool imageUploadsExist = false;
    std::string appVersion;  // major.minor of the designer
};

// The whole text of definitions.php ("\n" line ends). A value that may not stand where it goes
// (a time zone PHP does not know, a setting that is no number, ...) is replaced by its default,
// and a line saying so is added to `notes` when given.
std::string definitionsText(const DefinitionsInput& in, std::vector<std::string>* notes = nullptr);

// True when PHP knows the time zone name (exact spelling).
bool isKnownTimeZone(const std::string& name);

// The input of the project and the run's options (its program settings among them).
DefinitionsInput definitionsInputOfProject(const MyDB& project, const RunOptions& options);

// Writes definitions.php into the output folder.
void DoDefinitions(RunContext& ctx);

}  // namespace dravona
