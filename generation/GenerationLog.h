#pragma once
// The generation log: a list of entries at the root, one per finding, generated file or copied
// folder. The file writer completes the most recently added entry with " Done.", " Skipped." or a
// failure text. A listener (the log window) is told of every change. The log is only shown: the
// run counts its outcomes from what the generators report (RunResults), not from these texts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dravona {

class CommandLineArgs;
class ErrorSink;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb logSuccessColor{85, 124, 13};
inline constexpr Rgb logErrorColor{255, 0, 0};
inline constexpr Rgb logWarningColor{170, 87, 97};
inline constexpr Rgb logNoticeBackColor{255, 255, 0};
// Older names of the same colours.
inline constexpr Rgb doneColour = logSuccessColor;
inline constexpr Rgb failedColour = logErrorColor;
inline constexpr Rgb skippedColour = logWarningColor;

struct LogEntry {
    std::string text;
    Rgb colour{};                     // fore colour; black (the tree's default) until set
    bool bold = false;
    std::optional<Rgb> backColour;    // none: the tree's default
    bool scrolledIntoView = false;
};

class GenerationLogListener {
public:
    virtual ~GenerationLogListener() = default;
    virtual void entryAdded(size_t index, const LogEntry& entry) = 0;
    virtual void entryChanged(size_t index, const LogEntry& entry) = 0;
    virtual void cleared() = 0;
};

struct GenerationCounts {
    int generated = 0, skipped = 0, failed = 0;
};

class GenerationLog {
public:
    // Adds an entry at the root and returns its index.
    size_t add(const std::string& text);
    // Adds an entry with a fore colour (and weight).
    size_t add(const std::string& text, Rgb colour, bool bold = false);
    // Appends `suffix` to the last entry and gives it the colour and weight; does nothing when the
    // log is empty.
    void completeLast(const std::string& suffix, Rgb colour, bool bold, bool scrollIntoView);
    // Changes the look of the last entry.
    void setLastLook(Rgb colour, bool bold, std::optional<Rgb> backColour = std::nullopt);
    void setLastBold(bool bold);
    void setLastBackColour(Rgb colour);
    // Marks the last entry as brought into view.
    void scrollToLast();
    void clear();

    const std::vector<LogEntry>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const LogEntry& last() const { return entries_.back(); }

    // The listener is not owned; nullptr removes it.
    void setListener(GenerationLogListener* listener) { listener_ = listener; }
    GenerationLogListener* listener() const { return listener_; }

private:
    void changed();
    std::vector<LogEntry> entries_;
    GenerationLogListener* listener_ = nullptr;
};

// Adds "---" and the three counts of a run ("Files generated: ", "Files skipped: ", "Files failed: "),
// bold, in the success colour, or the warning / error colour when that count is above 0.
void UpdateGenerationStats(GenerationLog& log, const GenerationCounts& counts);

// The log file: with a non-empty `projectPath` first "Generating app from project file " and the
// path, then an empty line; then one line per entry with its text as shown; CR LF after every
// line. The file is replaced whole or left as it was. Throws std::system_error on failure.
void writeLogFile(const std::string& path, const GenerationLog& log, const std::string& projectPath);

// Save Log without a dialog: writes the file named by the command-line option "log" of `args` (the
// system's reason for a failure goes to `reason` when given; the
// first lines name the option "generate" when it has a value). A failure is shown on `errors` unless
// the run is `unattended`. Returns false when nothing was written because of a failure; true when
// written or when no log file was asked for.
bool saveLogToCommandLineFile(const GenerationLog& log, const CommandLineArgs& args, bool unattended,
                              ErrorSink& errors,
                              std::string* reason = nullptr);
// The file name Save Log proposes: the first existing of the last output folder, the project's
// output folder and the documents folder, then "/", the database name and "_log.txt".
std::string proposedLogFileName(const std::string& lastFolder, const std::string& projectOutputFolder,
                                const std::string& dbName);

}  // namespace dravona
