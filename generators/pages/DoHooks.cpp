#include "generators/pages/DoHooks.h"

#include <cerrno>
#include <system_error>

#include <sys/stat.h>

#include <functional>
#include <stdexcept>

#include "generation/GenerationLog.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/pages/FrameCommon.h"
#include "model/MyDB.h"
#include "project/OutputFolders.h"

namespace dravona {

namespace {

using HooksText = TextName<"generators/pages/text/hooks/">;

// The fields of a table as the hook documentation lists them: "$data['a'], $data['b']".
template <typename Listed>
std::string fieldList(const MyTable& table, Listed listed) {
    std::string items;
    for (const MyField& f : table.Fields) {
        if (!listed(f)) continue;
        if (!items.empty()) items += ", ";
        items += "$data['" + f.name + "']";
    }
    return items;
}

}  // namespace

std::string linksHomeText() { return fixedText(HooksText("links-home.php")); }

std::string linksNavmenuText() { return fixedText(HooksText("links-navmenu.php")); }

// The hook stubs are one template each: the documented form adds a comment before every function,
// the plain form a line that points to the help.
std::string globalHooksText(bool docs) {
    return fillTemplate(fixedText(HooksText("global.php")), TemplateValues{{"HOOKS_HELP", kHooksHelpUrl},
                                                                          {"MEMBER_INFO_HELP", kMemberInfoHelpUrl},
                                                                          {"CHILD_RECORDS_HELP", kChildRecordsHelpUrl}}
                                                                 .when("DOCS", docs));
}

std::string tableHooksText(const MyTable& table, bool docs) {
    return fillTemplate(
        fixedText(HooksText("table.php")),
        TemplateValues{
            {"TABLE", table.name},
            {"HOOKS_HELP", kHooksHelpUrl},
            {"MEMBER_INFO_HELP", kMemberInfoHelpUrl},
            {"DATALIST_HELP", kDataListHelpUrl},
            {"INSERT_FIELDS",
             fieldList(table, [](const MyField& f) { return !f.pPrimaryKey && !f.pHideInDetailView && !f.pReadOnly; })},
            {"INSERTED_FIELDS", fieldList(table, [](const MyField& f) { return !f.pPrimaryKey; })},
            {"UPDATE_FIELDS", fieldList(table, [](const MyField& f) { return !f.pReadOnly && !f.pHideInDetailView; })},
            {"UPDATED_FIELDS", fieldList(table, [](const MyField&) { return true; })}}
            .when("DOCS", docs));
}

namespace {

std::vector<std::pair<std::string, std::string>> globalStubs(bool docs) {
    return {{"header-extras.php", ""},
            {"footer-extras.php", ""},
            {"links-home.php", linksHomeText()},
            {"links-navmenu.php", linksNavmenuText()},
            {"__global.php", globalHooksText(docs)}};
}

// Whatever stands at `path` is the owner's, a link whose target is missing (a shared folder not
// mounted now) too.
bool entryAt(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> hookStubs(const MyDB& project, bool docs) {
    std::vector<std::pair<std::string, std::string>> stubs = globalStubs(docs);
    for (const MyTable& table : project.Tables) stubs.emplace_back(table.name + ".php", tableHooksText(table, docs));
    return stubs;
}

int writeMissingHookStubs(RunContext& ctx) {
    const bool docs = ctx.options.writeDocComments;
    int written = 0;
    auto writeIfMissing = [&](const std::string& name, const std::function<std::string()>& text) {
        if (!isBareFileName(name) || ctx.exists("hooks/" + name) || entryAt(ctx.path("hooks/" + name))) return;
        const SaveOutcome outcome = ctx.save("hooks/" + name, text(), {Replace::Never, Logging::Silent});
        if (outcome == SaveOutcome::Failed)
            throw std::runtime_error("Could not write " + ctx.path("hooks/" + name) + " (" +
                                     std::generic_category().message(ctx.lastSaveError ? ctx.lastSaveError : EIO) + ")");
        ++written;
    };
    for (const auto& stub : globalStubs(docs)) writeIfMissing(stub.first, [&] { return stub.second; });
    for (const MyTable& table : ctx.project.Tables)
        writeIfMissing(table.name + ".php", [&] { return tableHooksText(table, docs); });
    return written;
}

void DoHooks(RunContext& ctx) {
    ctx.log.add(kHooksLogEntryStart);
    writeMissingHookStubs(ctx);
    ctx.completeEntry(FileOutcome::Generated, " Done.", doneColour, false, false);
}

std::string hooksReadmeText() {
    return fillSlots(fixedText(FrameText("hooks-README.html")),
                     {{"HOOKS_HELP", kHooksHelpUrl}, {"FORUM", kForumUrl}});
}

void DoHooksReadme(RunContext& ctx) { ctx.save("hooks/README.html", hooksReadmeText()); }

}  // namespace dravona
