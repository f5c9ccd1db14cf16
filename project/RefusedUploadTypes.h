#pragma once
// The file types the generated application never stores, whatever a field allows: its upload rule
// lives in the application's own request class (resources/lib/Request.php of the installation),
// and the designer reads it from there, so that it offers no field a type that the application
// would refuse.
#include <string>
#include <vector>

namespace dravona {

// The extensions (lower case) listed in the FORBIDDEN_EXTENSIONS constant of the PHP source
// `requestClassSource`; none when it holds no such list.
std::vector<std::string> refusedUploadTypesIn(const std::string& requestClassSource);
// The same, read from the request class of the installation in `installationFolder`; none when it
// cannot be read.
std::vector<std::string> refusedUploadTypes(const std::string& installationFolder);
// The same, of the program's installation.
std::vector<std::string> refusedUploadTypes();
// The types of `types` (extensions separated by "|", in any letter case) that `refused` lists, in
// the order of `types`.
std::vector<std::string> refusedTypesOf(const std::string& types, const std::vector<std::string>& refused);
// Why uploads of `types` (some that the application refuses) never succeed, naming them.
std::string refusedTypesText(const std::vector<std::string>& types);

}  // namespace dravona
