#pragma once
// The maintenance pages of the administration area: rebuild fields, update calculated fields,
// query logs, server status and rebuild thumbnails. Each writes one file under admin/.
#include <ctime>
#include <string>

#include "generators/TextSlots.h"

namespace dravona {

class MyDB;
class RunContext;

using ToolsText = TextName<"generators/admin/text/tools/">;

// admin/pageRebuildThumbnails.php. Its map of tables to their thumbnail fields (image fields with
// a table-view or detail-view thumbnail) is filled only when `appUsesThumbnails` (the run's flag)
// is set.
std::string pageRebuildThumbnailsText(const MyDB& project, bool appUsesThumbnails);

// admin/pageServerStatus.php: the full page when `adminServerStatus` is on, else a page that holds
// only the administration frame. `version` is the program's version (major.minor.revision),
// `generatedAt` the time of generation as the generating machine writes it.
std::string pageServerStatusText(bool adminServerStatus, const std::string& version, const std::string& generatedAt);

// The pages of fixed text, each in the administration frame under its title.
std::string pageRebuildFieldsText();
std::string pageQueryLogsText();
std::string pageUpdateCalculatedFieldsText();

// The time of generation in the machine's own date and time format (short date, a blank, time).
std::string generationTimeText(std::time_t when);

void DoPageRebuildThumbnails(RunContext& ctx);
void DoPageRebuildFields(RunContext& ctx);
void DoPageServerStatus(RunContext& ctx);
void DoPageQueryLogs(RunContext& ctx);
void DoPageUpdateCalculatedFields(RunContext& ctx);

}  // namespace dravona
