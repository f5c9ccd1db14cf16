#pragma once
// Program-wide state of a generation run: the flags that the callers set before a run and the
// values that the run works out for the generators.
#include <map>
#include <string>

namespace dravona {

// The run is not watched: no beep at the end, the output-folder and overwrite dialogs confirm
// themselves where they can, a failing log file shows no box.
extern bool unattendedGeneration;
// The run ends by handing over to the uploader.
extern bool uploadAfterGenerate;
// Set just before the overwrite choice; only its OK clears it.
extern bool cancelGeneration;
// The output folder already held at least one file of the list of generated files.
extern bool notFirstGeneration;
// A table was added or deleted since the last completed run.
extern bool tableListChanged;

// Options of the command line, by name without the dashes; a missing name reads as "".
class CommandLineArgs {
public:
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    std::string value(const std::string& name) const {
        auto it = values_.find(name);
        return it == values_.end() ? std::string() : it->second;
    }
    void set(const std::string& name, const std::string& value) { values_[name] = value; }
    bool empty() const { return values_.empty(); }
    size_t size() const { return values_.size(); }
    void clear() { values_.clear(); }
    void erase(const std::string& name) { values_.erase(name); }
    const std::map<std::string, std::string>& all() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};
extern CommandLineArgs commandLineArgs;

// The outcome mark of the log window: "" while a run goes on or after a passed check,
// "hasErrors" after a failed check.
extern std::string generationTag;

}  // namespace dravona
