#include "generation/RunContext.h"
#include "generators/server/DoDB.h"

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/TextSlots.h"
#include "model/MyDB.h"
#include "project/FileWriter.h"

namespace dravona {

std::string dbText(bool noMySQLEncoding) {
    std::string setNames, setCharset;
    if (!noMySQLEncoding) {
        setNames = "\t\t\t\t@mysql_query(\"SET NAMES '\" . mysql_charset . \"'\", $link);\n";
        setCharset = "\t\t\t\tmysqli_set_charset($link, mysql_charset);\n";
    }
    return fillSlots(fixedText(SetupText("db.php")),
                     {{"MYSQL_SET_NAMES", setNames}, {"MYSQLI_SET_CHARSET", setCharset}});
}

void DoDB(RunContext& ctx) { ctx.save("db.php", dbText(ctx.project.NoMySQLEncoding)); }

}  // namespace dravona
