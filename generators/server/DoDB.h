#pragma once
// db.php: the database driver layer of the generated application (the db_ functions).
#include <string>

namespace dravona {

class RunContext;

// The whole text of db.php ("\n" line ends). With `noMySQLEncoding` connections set no
// character set and keep the server's default.
std::string dbText(bool noMySQLEncoding);

// Writes db.php into the output folder.
void DoDB(RunContext& ctx);

}  // namespace dravona
