#pragma once
// The fixed order in which a generation run calls every file generator, the resource-folder
// copies that come before them, and the guard each call runs in.
#include <functional>
#include <string>
#include <vector>

namespace dravona {

struct GeneratorEntry {
    std::string name;             // the generator's name, as its failure report gives it
    std::function<void()> run;    // empty while the generator is not part of the program yet
};

// The generators in their calling order (89 entries). Entries without a function are skipped
// silently. Mutable so that a generator that lands later, or a test, can take its place.
std::vector<GeneratorEntry>& generatorTable();



// Calls `run` and catches whatever it throws: the failure is reported in the generators' words
// ("Error <n>:", the text, "This error took place while executing <name>.") through the error
// sink, and the generator's own log entry (the last one it added and left open, else a new one
// naming it) ends in " Failed (...)". Returns false when the generator failed.
bool runGuarded(const std::string& name, const std::function<void()>& run);

}  // namespace dravona
