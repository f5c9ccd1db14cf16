#pragma once
// A fixture for the tests of single generators: a fresh project, an empty file list and log, a run
// context writing into a temporary output folder, and a checker of the written texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generation/RunContext.h"
#include "ModelBuilders.h"
#include "tests/support/TestProject.h"
#include "tests/support/TestGeneration.h"
#include "UnitTest.h"

namespace dravona::testing {

class GeneratorRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::freshProject();
        testGeneration().genFiles.clear();
        testGeneration().generationLog.clear();
    }
    void TearDown() override {
        ctx_.reset();
        testGeneration().generationLog.clear();
    }
    // A new run context over the current project, overwriting files without asking.
    RunContext& ctx() {
        ctx_.reset();
        ctx_.emplace(*db, out.path, testGeneration().genFiles, testGeneration().generationLog, RunOptions{});
        ctx_->overwriteMode = 1;
        return *ctx_;
    }
    // A file as the run left it: what the context wrote reaches the output when it commits.
    std::string readFile(const std::string& path) {
        if (ctx_) ctx_->commit();
        return ::dravona::testing::readFile(path);
    }
    std::vector<std::string> logTexts() const {
        std::vector<std::string> texts;
        for (const LogEntry& e : testGeneration().generationLog.entries()) texts.push_back(e.text);
        return texts;
    }
    // "" when the text, written as the file writer writes it, passes `php -l` (or `node --check`
    // for a .js name); otherwise the checker's complaint.
    std::string check(const std::string& name, const std::string& text) { return lintText(name, crLf(text)); }

    std::optional<RunContext> ctx_;
    TempDir out, tmp;
};

}  // namespace dravona::testing
