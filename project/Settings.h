#pragma once
// The program settings: named text values in `dravona-config.xml` in the user's configuration
// folder (mode 0600). The file is read once, on the first access, and rewritten whole after
// every change.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace pugi {
class xml_document;
}  // namespace pugi

namespace dravona {

class ErrorSink;

// Passed as the value to `setting`: read only, write nothing.
extern const char* const retrieveValueOnly;

// The program's settings: the loaded document, the file in use, the sink for its messages and what
// happens when a corrupt file is met. main() owns one and hands it to what reads or stores settings.
class ProgramSettings {
public:
    // The file configFolder()/dravona-config.xml unless `path` names another one (tests).
    explicit ProgramSettings(std::string path = std::string());
    ~ProgramSettings();
    ProgramSettings(const ProgramSettings&) = delete;
    ProgramSettings& operator=(const ProgramSettings&) = delete;

    // With `retrieveValueOnly`: the stored text, or "" when the setting does not exist. With any
    // other value: stores it (creating the element, saving the file when something changed) and
    // returns it. Blanks in the name become "_".
    std::string setting(const std::string& name, const std::string& value);
    // The stored value; when it is missing or empty, the default is stored and returned.
    std::string RegisteryGetSetting(const std::string& name, const std::string& defaultValue);
    void saveSetting(const std::string& name, const std::string& value);
    // The stored text of a setting, or nothing when the settings file has no such setting (an empty
    // setting gives ""). Stores nothing.
    std::optional<std::string> storedSetting(const std::string& name);

    // Loads the settings at start-up, creating the file when missing. False (after the message about
    // a corrupt file has been shown) when the program has to end; the caller exits with a non-zero
    // status. The settings tell their messages on `errors` from then on (until then on standard
    // error).
    bool loadProgramSettings(ErrorSink& errors);

    void loadSettingsFile();
    // Writes the document to the file. A failed write keeps the old file and the new value in
    // memory for this run; it returns false and lastSaveError() says why.
    bool saveSettingsFile();
    void migrate_settings();
    // Why the latest write of the settings file failed ("" when it succeeded or none was tried).
    const std::string& lastSaveError() const { return lastSaveError_; }

    // The file in use: configFolder()/dravona-config.xml unless overridden.
    std::string settingsFilePath() const;
    // Uses another file (empty restores the default) and drops the loaded document (unloadSettings).
    void setSettingsFilePath(const std::string& path);
    // Drops the loaded document, so that the next access reads the file again, and the sink it was
    // loaded with.
    void unloadSettings();

    // Called after the message about a corrupt settings file when a setting is accessed before
    // loadProgramSettings ended the program. Default: exit with status 1.
    void setSettingsAbortHandler(std::function<void()> handler);

private:
    ErrorSink& errors() const;
    bool documentEmpty() const;
    bool ensureLoaded();

    std::unique_ptr<pugi::xml_document> doc_;  // null until loaded
    std::string pathOverride_;
    std::function<void()> abortHandler_;
    ErrorSink* errors_ = nullptr;  // where the messages go (nullptr: standard error)
    std::string lastSaveError_;
};

// Thrown by loadSettingsFile for a file without a parsable <settings> element; what() is the
// whole message shown to the user.
class SettingsFileCorrupt : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The error number shown for a corrupt settings file.
constexpr long settingsCorruptError = -2147221504L + 2222;

}  // namespace dravona
