#pragma once
// link.php: follows the link stored in an upload or web-link field of a record, for a member who
// may view that record: a web address is redirected to, an uploaded file is served from its
// upload folder.
#include <string>

namespace dravona {

class RunContext;

class MyDB;
class MyField;

// True for a field that link.php serves: it takes uploads, or its value is a web link.
bool isLinkField(const MyField& field);

// The whole text of link.php for `project`.
std::string linkPhpText(const MyDB& project);

// Logs "Generating link.php ..." and writes the file for the open project into the run's output folder.
void DoLink(RunContext& ctx);

}  // namespace dravona
