#pragma once
// What the administration area's maintenance tools (backups, field repair, thumbnails, calculated
// fields, query logs, server status, the interactive SQL tool) and the test-mail endpoint have in
// common: the list of their generators with the file each writes under admin/, the writing of one
// such file, the refusal of a tool that the project switched off, and the frame of a tool page.
//
// The run itself (RunContext::save and runGuarded) gives every one of them its log entry
// "Generating admin/<file> ...", its verdict, the overwrite choice of the file list and the trap of
// a failure; a generator only builds its text and hands it to saveAdminTool().
#include <array>
#include <string>
#include <string_view>

#include "generation/RunContext.h"

namespace dravona {

// One generator of the maintenance tools and the file it writes in the admin folder.
struct AdminToolGenerator {
    std::string_view procedure;  // the generator's name in the generator table and in failure reports
    std::string_view file;       // the file's name inside admin/
};

// The twelve generators, in the order in which a run calls them.
inline constexpr std::array<AdminToolGenerator, 12> kAdminToolRoster = {{
    {"DoPageRebuildThumbnails", "pageRebuildThumbnails.php"},
    {"DoPageRebuildFields", "pageRebuildFields.php"},
    {"DoPageBackupRestore", "pageBackupRestore.php"},
    {"DoPageServerStatus", "pageServerStatus.php"},
    {"DoPageSQL", "pageSQL.php"},
    {"DoAjaxSQL", "ajax-sql.php"},
    {"DoPageSQLJS", "pageSQL.js"},
    {"DoAjaxSavedSQL", "ajax-saved-sql.php"},
    {"DoPageQueryLogs", "pageQueryLogs.php"},
    {"DoPageUpdateCalculatedFields", "pageUpdateCalculatedFields.php"},
    {"DoUtilDownloadBackup", "utilDownloadBackup.php"},
    {"DoAjaxSendTestEmail", "ajax-send-test-email.php"},
}};

// The path of an admin file relative to the output folder: "admin/" + file.
std::string adminFilePath(std::string_view file);

// Writes `text` ("\n" line ends) as admin/<file> through the run, with its own log entry.
SaveOutcome saveAdminTool(RunContext& ctx, std::string_view file, const std::string& text);

// The statement that a switched-off tool's script carries right after its "<?php" line: it ends
// every request with the plain text "Access denied" (status 200) before the administration area is
// entered, so nothing of the script runs.
std::string toolSwitchedOffRefusal();

// `phpText` (a PHP file whose first line is "<?php") as written for a tool whose project switch is
// `enabled`: unchanged when on, with the refusal after its first line when off. Throws
// std::logic_error when the text does not begin with "<?php\n".
std::string withToolSwitch(const std::string& phpText, bool enabled);

// A tool page in the administration frame: it requires admin/incCommon.php (only a signed-in
// administrator gets past it), sets the page title from the $Translation key `titleKey` (none when
// empty), includes admin/incHeader.php, runs `body` and includes admin/incFooter.php, which ends the
// request. `body` is PHP code ("\n" line ends, ending with one), entered and left in PHP mode; it
// may close PHP (?>) for markup as long as it opens it again (<?php) before its end.
struct ToolPage {
    std::string titleKey;
    std::string body;
};
std::string toolPageText(const ToolPage& page);

}  // namespace dravona
