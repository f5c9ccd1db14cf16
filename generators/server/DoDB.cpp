/*
 * Fills the SET_CHARSET slot of the db.php template with a mysqli_set_charset() line, its tabs and
 * line end included, or with nothing, and saves the result as db.php.
 */
#include "generation/RunContext.h"
#include "generators/server/DoDB.h"

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/TextSlots.h"
#include "model/MyDB.h"
#include "project/FileWriter.h"

namespace dravona {

std::string dbText(bool noMySQLEncoding) {
    const std::string setCharset = noMySQLEncoding ? "" : "\t\tmysqli_set_charset($link, mysql_charset);\n";
    return fillSlots(fixedText(SetupText("db.php")), {{"SET_CHARSET", setCharset}});
}

void DoDB(RunContext& ctx) { ctx.save("db.php", dbText(ctx.project.NoMySQLEncoding)); }

}  // namespace dravona
