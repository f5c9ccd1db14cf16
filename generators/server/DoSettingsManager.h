#pragma once
// settings-manager.php: the bootstrap that every page of the generated application includes first,
// with the configuration-file functions and the password functions.
#include <string>

namespace dravona {

class RunContext;
struct RunSettings;

struct SettingsManagerOptions {
    bool trimInput = true;            // false when the program setting disable_array_trim is 1
    std::string mysqlDateFormat;      // default of MySQLDateFormat, e.g. "%m/%d/%Y"
    std::string phpDateFormat;        // default of PHPDateFormat, e.g. "n/j/Y"
    std::string phpDateTimeFormat;    // default of PHPDateTimeFormat, e.g. "m/d/Y, h:i a"
};

// The whole text of settings-manager.php ("\n" line ends), with latest_jquery() appended.
std::string settingsManagerText(const SettingsManagerOptions& options);

// The options of the project and of the run's program settings.
SettingsManagerOptions settingsManagerOptionsOfProject(const MyDB& project, const RunSettings& settings);

// Writes settings-manager.php into the output folder.
void DoSettingsManager(RunContext& ctx);

}  // namespace dravona
