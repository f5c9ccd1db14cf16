// The defaults of tests/fixtures/defaults/default-cases.vnx, one field each, as the designer judges
// them: the field page, when the default (or the options list) is typed into it, and the project
// check, which the generation runs. Both say what the field's description says the generated
// application does with the value (tests/app/default_judgement.test.mjs shows the application's
// side), in a UTF-8 application and in a Windows-1250 one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "generation/GenerationLog.h"
#include "generation/ProjectCheck.h"
#include "model/ModelSettings.h"
#include "model/MyDB.h"
#include "project/FieldPageModel.h"
#include "project/Settings.h"
#include "generation_test_support.h"
#include "tests/support/TestProject.h"

using namespace dravona;
using namespace dravona::testing;

namespace {

const std::string kCases = std::string(DRAVONA_FIXTURES) + "/defaults/default-cases.vnx";

// What the description of a case says of its default (or of its options) in `encoding`.
struct Verdict {
    bool refused = false;
    bool ofOptions = false;
};

Verdict verdictOf(const std::string& description, const std::string& encoding) {
    Verdict v;
    std::string said = description.substr(description.find(':') + 2);
    if (said.rfind("options ", 0) == 0) {
        v.ofOptions = true;
        said = said.substr(8);
    }
    // "refused in UTF-8, taken in Windows-1250"
    if (said.find(" in ") != std::string::npos) {
        v.refused = said.find("refused in " + encoding) != std::string::npos;
        return v;
    }
    v.refused = said == "refused";
    return v;
}

class DefaultJudgement : public ::testing::Test {
protected:
    void open(const std::string& encoding) {
        ASSERT_TRUE(openProject(install.settings, kCases));
        db->CharEncoding = encoding;
    }
    MyTable& cases() { return *db->tableByName("cases", true); }
    FakeInstallation install;
};

}  // namespace

TEST_F(DefaultJudgement, TheFieldPageAndTheProjectCheckSayWhatTheApplicationDoes) {
    for (const std::string encoding : {"UTF-8", "Windows-1250"}) {
        SCOPED_TRACE(encoding);
        open(encoding);
        std::vector<std::string> names;
        for (const MyField& f : cases().Fields)
            if (f.name.rfind("c_", 0) == 0) names.push_back(f.name);
        ASSERT_GT(names.size(), 20u);

        // the project check, over the whole project as the generation prepares it
        std::vector<std::string> checked;
        {
            const std::unique_ptr<MyDB> prepared = db->clone();
            prepared->prioritizeFieldProperties("100");
            GenerationLog log;
            checkProject(*prepared, log, install.dir.path, DataFormats{});
            for (const LogEntry& e : log.entries()) checked.push_back(e.text);
        }
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            open(encoding);
            MyField& f = *cases().fieldByName(name, true);
            const Verdict expected = verdictOf(f.Description, encoding);

            const std::string quoted = "'cases." + name + "'";
            std::string named;
            for (const std::string& text : checked)
                if (text.find(quoted) != std::string::npos) named += text + "\n";
            EXPECT_EQ(!named.empty(), expected.refused) << "the project check: " << named;

            // the field page, the value typed into it
            FieldPageState page;
            if (expected.ofOptions) {
                const std::string options = f.CSValueList;
                f.CSValueList.clear();
                page = fieldPageState(cases(), f, 6);
                page.csValueList = options;
            } else {
                const std::string typed = f.pDefault;
                f.pDefault.clear();
                page = fieldPageState(cases(), f, 6);
                page.defaultValue = typed;
            }
            const FieldCommitResult r = commitFieldPage(*db, cases(), f, page);
            EXPECT_EQ(r.kind == FieldCommitResult::ValueRefused, expected.refused) << "the field page: " << r.message;
        }
    }
}
