#pragma once
// The character encoding of the generated application's pages and files.
#include <string>

namespace dravona {

class MyDB;

// The encoding the generated application's pages declare and its files are written in: the
// project's, unless browsers know no such name or read it as other bytes than the database's
// character set (MySQLCharEncoding()) holds; then the name of that character set's bytes, so that
// pages, forms and stored text agree ("iso-2022-jp" over eucjpms is "EUC-JP", say).
std::string pageCharEncoding(const MyDB& project);

}  // namespace dravona
