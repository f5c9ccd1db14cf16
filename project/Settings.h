#pragma once
// The program settings: named text values in `dravona-config.xml` in the user's configuration
// folder (mode 0600). The file is read once, on the first access, and rewritten whole after
// every change.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace dravona {

class ErrorSink;

// Passed as the value to `setting`: read only, write nothing.
extern const char* const retrieveValueOnly;

// With `retrieveValueOnly`: the stored text, or "" when the setting does not exist. With any other
// value: stores it (creating the element, saving the file when something changed) and returns it.
// Blanks in the name become "_".
std::string setting(const std::string& name, const std::string& value);
// The stored value; when it is missing or empty, the default is stored and returned.
std::string RegisteryGetSetting(const std::string& name, const std::string& defaultValue);
void saveSetting(const std::string& name, const std::string& value);
// The stored text of a setting, or nothing when the settings file has no such setting (an empty
// setting gives ""). Stores nothing.
std::optional<std::string> storedSetting(const std::string& name);

// Loads the settings at start-up, creating the file when missing. False (after the message about a
// corrupt file has been shown) when the program has to end; the caller exits with a non-zero status.
// The settings tell their messages on `errors` from then on (until then on standard error).
bool loadProgramSettings(ErrorSink& errors);

// Thrown by loadSettingsFile for a file without a parsable <settings> element; what() is the
// whole message shown to the user.
class SettingsFileCorrupt : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The error number shown for a corrupt settings file.
constexpr long settingsCorruptError = -2147221504L + 2222;

void loadSettingsFile();
void saveSettingsFile();
void migrate_settings();

// The file in use: configFolder()/dravona-config.xml unless overridden.
std::string settingsFilePath();
// Uses another file (tests; empty restores the default) and drops the loaded document (unloadSettings).
void setSettingsFilePath(const std::string& path);
// Drops the loaded document, so that the next access reads the file again, and the sink it was
// loaded with.
void unloadSettings();

// Called after the message about a corrupt settings file when a setting is accessed before
// loadProgramSettings ended the program. Default: exit with status 1.
void setSettingsAbortHandler(std::function<void()> handler);

}  // namespace dravona
