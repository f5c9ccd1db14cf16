/*
 * Returns a PHP function as a literal. That function scans a directory in descending name order,
 * so the first matching name wins, and it yields '' when the directory cannot be read or nothing
 * matches. Doubled backslashes here reach PHP as single ones.
 */
#include "generators/server/SetupPending.h"

namespace dravona {

std::string FnLatestJquery() {
    return "\t#########################################################\n"
           "\n"
           "\tfunction latest_jquery() {\n"
           "\t\t$jquery_dir = __DIR__ . '/resources/jquery/js';\n"
           "\n"
           "\t\t$files = @scandir($jquery_dir, SCANDIR_SORT_DESCENDING);\n"
           "\t\tif(!$files) return '';\n"
           "\t\tforeach($files as $entry)\n"
           "\t\t\tif(preg_match('/^jquery[-0-9\\.]*\\.min\\.js$/i', $entry))\n"
           "\t\t\t\treturn $entry;\n"
           "\n"
           "\t\treturn '';\n"
           "\t}\n";
}

}  // namespace dravona
