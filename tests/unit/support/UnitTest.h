#pragma once
// What the unit tests of generators share: the test helpers by their short names, a check of a
// written text by PHP's or node's own linter, and a run of a test's own over the open project.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../frame_support.h"
#include "../project_test_support.h"
#include "Shell.h"
#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generation/RunContext.h"
#include "tests/support/TestProject.h"

namespace dravona::testing {

// "" when `text`, written as `name` in a fresh folder, passes `php -l` (`node --check` for a .js
// name); otherwise the checker's complaint.
inline std::string lintText(const std::string& name, const std::string& text) {
    TempDir dir;
    writeFile(dir / name, text);
    const bool js = name.size() > 3 && name.compare(name.size() - 3, 3, ".js") == 0;
    const CommandResult r = runCommand((js ? "node --check " : "php -l ") + shellQuote(dir / name));
    return r.status == 0 ? "" : r.output;
}

// A run of a test's own over the open project, writing into a temporary output folder: its file
// list and log are its own too.
struct TestRun {
    TempDir out;
    GenFileList files;
    GenerationLog log;
    RunContext ctx{*db, out.path, files, log};

    // Every file of the project's list is to be written, over one that stands there too.
    void writeAll() {
        for (const GenFileName& n : generatedFileNames(*db)) files.add(GenFile{n.fname, true});
        ctx.overwriteMode = 1;
    }
};

}  // namespace dravona::testing

using namespace dravona;
using dravona::testing::crLf;
using dravona::testing::lintText;
using dravona::testing::readFile;
using dravona::testing::runCommand;
using dravona::testing::shellQuote;
using dravona::testing::TempDir;
using dravona::testing::TestRun;
using dravona::testing::writeFile;
namespace fs = std::filesystem;
