#pragma once
// common.js: the client script library of the generated application.
#include <string>
#include <vector>

#include "generators/client/ClientPieces.h"

namespace dravona {

class MyDB;
class MyTable;
class RunContext;

// A number as a script number literal: at most 15 significant digits, a point before decimals,
// exponent form from 1E+15 up (9E+18).
std::string jsNumber(double value);

// The function <table>_validateData(insertMode) of one table. Throws std::invalid_argument when
// the table's name cannot name a script function.
std::string tableValidationText(const MyTable& table);

// The whole text of common.js ("\n" line ends) for `project`. A step that fails (a table whose
// name cannot name a script function, say) fails the whole text.
std::string commonJsText(const MyDB& project, const std::string& version,
                         const std::vector<ClientPiece>& earlyPieces, const std::vector<ClientPiece>& laterPieces);
std::string commonJsText(const MyDB& project);

// Writes common.js into the output folder.
void DoCommonJS(RunContext& ctx);

}  // namespace dravona
