#pragma once
// The options of the command line the program was started with, as the generation side keeps them
// (GenerationState) and its log reads them (--log).
#include <cstddef>
#include <map>
#include <string>

namespace dravona {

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

}  // namespace dravona
