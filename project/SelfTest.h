#pragma once
// The developer's self-test: seventeen named checks of the project model, the project file
// reader and writer, and the text scrambler, run against the sample project Northwind.vnx of the
// installation's examples folder. The self-test window shows them; the unit tests run them too.
#include <string>
#include <vector>

namespace dravona {

class OpenedProject;
class ProgramSettings;

struct SelfTestResult {
    std::string name;
    std::string output;    // what the check gave
    std::string expected;  // the expected-output text; empty when there is nothing to show
    bool passed = false;
};

// The check names in run order.
const std::vector<std::string>& selfTestNames();
// The sample project's path.
std::string selfTestSampleProject();
// Runs one check by name. Throws std::out_of_range for an unknown name and whatever the check
// throws (a table or field position the open project does not have). The checks work on the
// project held in `open`, which should be the self-test's own; the first one reads the sample
// project into it (nothing else is touched: no window, no list of recent files).
SelfTestResult runSelfTest(ProgramSettings& settings, OpenedProject& open, const std::string& name);

}  // namespace dravona
