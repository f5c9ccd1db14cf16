#include "generation/GenerationLog.h"

namespace dravona {

size_t GenerationLog::add(const std::string& text) {
    entries_.push_back(LogEntry{text});
    size_t index = entries_.size() - 1;
    if (listener_) listener_->entryAdded(index, entries_.back());
    return index;
}

void GenerationLog::completeLast(const std::string& suffix, Rgb colour, bool bold, bool scrollIntoView) {
    if (entries_.empty()) return;
    LogEntry& e = entries_.back();
    e.text += suffix;
    e.colour = colour;
    e.bold = bold;
    if (scrollIntoView) e.scrolledIntoView = true;
    if (listener_) listener_->entryChanged(entries_.size() - 1, e);
}

void GenerationLog::clear() {
    entries_.clear();
    if (listener_) listener_->cleared();
}

GenerationLog& generationLog() {
    static GenerationLog log;
    return log;
}

}  // namespace dravona
