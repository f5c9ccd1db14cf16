/*
 * Builds settings-manager.php in steps: the project and the run's settings are reduced to a small
 * options struct, the options fill the slots of a fixed PHP text, and latest_jquery() is appended
 * before the result is saved. The text builder sees only the options, so it can be called without
 * an open project.
 */
#include "generation/RunContext.h"
#include "generators/server/DoSettingsManager.h"

#include "base/Escape.h"
#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/server/Snippets.h"
#include "generators/TextSlots.h"
#include "model/Generals.h"
#include "model/ModelSettings.h"
#include "project/FileWriter.h"
#include "base/TextEscaping.h"

namespace dravona {

std::string settingsManagerText(const SettingsManagerOptions& options) {
    std::string trim;
    // With trimming off the value stays empty but is still passed below, because the text has the
    // TRIM_INPUT slot either way.
    if (options.trimInput) {
        trim = "\n"
               "\t/* trim $_POST, $_GET, $_REQUEST (passwords stay as typed) */\n"
               "\tif(count($_POST)) $_POST = trim_request_values($_POST);\n"
               "\tif(count($_GET)) $_GET = trim_request_values($_GET);\n"
               "\tif(count($_REQUEST)) $_REQUEST = trim_request_values($_REQUEST);\n";
    }
    // The three formats become quoted PHP literals, whereas trim is PHP code and must go in
    // unquoted.
    std::string text = fillSlots(fixedText(SetupText("settings-manager.php")),
                                 {{"TRIM_INPUT", trim},
                                  {"MYSQL_DATE_FORMAT", phpSingleQuoted(options.mysqlDateFormat)},
                                  {"PHP_DATE_FORMAT", phpSingleQuoted(options.phpDateFormat)},
                                  {"PHP_DATETIME_FORMAT", phpSingleQuoted(options.phpDateTimeFormat)}});
    text += FnLatestJquery();
    // empty() has to be tested first, since back() on an empty string is undefined.
    if (text.empty() || text.back() != '\n') text += '\n';
    return text;
}

SettingsManagerOptions settingsManagerOptionsOfProject(const MyDB& project, const RunSettings& settings) {
    SettingsManagerOptions o;
    o.trimInput = settings.trimInput;
    o.mysqlDateFormat = project.mysqlDateFormat();
    // The flag picks the date pattern that goes with a time. With "m/d/Y", a 24-hour project gets
    // "m/d/Y, H:i" and any other value gives "m/d/Y, h:i a".
    o.phpDateFormat = phpDateFormat(project, false);
    // the admin area shows times in the project's time format
    o.phpDateTimeFormat = phpDateFormat(project, true) + (project.timeFormatHours() == 24 ? ", H:i" : ", h:i a");
    return o;
}

void DoSettingsManager(RunContext& ctx) {
    ctx.save("settings-manager.php", settingsManagerText(settingsManagerOptionsOfProject(ctx.project, ctx.options.settings)));
}

}  // namespace dravona
