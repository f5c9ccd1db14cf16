// A run works on the project its context holds, whatever project the program has open: the
// generators and the model's SQL take the date format of the context's project.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "generators/server/DoIncFunctions.h"
#include "generators/server/DoSettingsManager.h"
#include "model/MyField.h"
#include "support/GeneratorRunTest.h"

namespace dravona::testing {
namespace {

class ProjectHandover : public GeneratorRunTest {};

// A project with a table holding a date and a date-time field, in the given date notation.
void fill(MyDB& project, int dateFormat, int separator) {
    project.reset();
    project.DBName = "handover";
    project.DateFormat = dateFormat;
    project.DateSeparator = separator;
    project.TimeFormat = 24;
    MyTable* t = project.Tables.Add("Visits", "visits");
    test::addKey(t, "id");
    test::addField(t, "day", dtDate);
    test::addField(t, "arrived", dtDateTime);
}

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(ProjectHandover, TheRunTakesTheContextsProjectNotTheOpenOne) {
    // The open project: year-month-day.
    fill(*db, 1, 1);
    // The run's project: day.month.year.
    MyDB other;
    fill(other, 2, 3);

    GenFileList files;
    GenerationLog log;
    RunContext run(other, out.path, files, log, RunOptions{});
    run.overwriteMode = 1;
    DoSettingsManager(run);
    run.commit();

    std::string all;
    int written = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(out.path))
        if (e.is_regular_file()) {
            all += readAll(e.path());
            ++written;
        }
    ASSERT_EQ(written, 1);  // settings-manager.php
    // The library of server functions, as its generator assembles it for the run's project.
    all += incFunctionsText(run.project);
    struct Case {
        const char* text;
        bool expected;
    };
    // the admin area's times in the project's 24-hour format
    for (const Case& c : {Case{"'%d.%m.%Y'", true}, Case{"'d.m.Y, H:i'", true}, Case{"'%Y-%m-%d'", false},
                          Case{"'Y-m-d, H:i'", false}, Case{"'d.m.Y, h:i a'", false}})
        EXPECT_EQ(all.find(c.text) != std::string::npos, c.expected) << c.text;

    // The model's column lists answer for the table's own project too.
    const SQLFields lists = other.Tables.Item(1)->getSQLFields(DataFormats{}, false);
    EXPECT_NE(lists.lists[QueryTableView].find("'%d.%m.%Y'"), std::string::npos) << lists.lists[QueryTableView];
    EXPECT_EQ(lists.lists[QueryTableView].find("'%Y-%m-%d'"), std::string::npos) << lists.lists[QueryTableView];
}

}  // namespace
}  // namespace dravona::testing
