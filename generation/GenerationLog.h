#pragma once
// The generation log: a list of entries at the root, one per generated file or copied folder. The
// file writer completes the most recently added entry with " Done.", " Skipped." or a failure
// text. A listener (the log window) is told of every change.
#include <cstdint>
#include <string>
#include <vector>

namespace dravona {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb doneColour{85, 124, 13};
inline constexpr Rgb failedColour{255, 0, 0};
inline constexpr Rgb skippedColour{170, 87, 97};

struct LogEntry {
    std::string text;
    Rgb colour{};  // black until completed
    bool bold = false;
    bool scrolledIntoView = false;
};

class GenerationLogListener {
public:
    virtual ~GenerationLogListener() = default;
    virtual void entryAdded(size_t index, const LogEntry& entry) = 0;
    virtual void entryChanged(size_t index, const LogEntry& entry) = 0;
    virtual void cleared() = 0;
};

class GenerationLog {
public:
    // Adds an entry at the root and returns its index.
    size_t add(const std::string& text);
    // Appends `suffix` to the last entry and gives it the colour and weight; does nothing when the
    // log is empty.
    void completeLast(const std::string& suffix, Rgb colour, bool bold, bool scrollIntoView);
    void clear();

    const std::vector<LogEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    const LogEntry& last() const { return entries_.back(); }

    // The listener is not owned; nullptr removes it.
    void setListener(GenerationLogListener* listener) { listener_ = listener; }

private:
    std::vector<LogEntry> entries_;
    GenerationLogListener* listener_ = nullptr;
};

// The log of the current generation run.
GenerationLog& generationLog();

}  // namespace dravona
