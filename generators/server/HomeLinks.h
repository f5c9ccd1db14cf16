#pragma once
// Custom home-page links and uploaded-file preparation: get_home_links() and
// PrepareUploadedFile() of incCommon.php.
#include <string>

namespace dravona {

// The text of the PHP function get_home_links($homeLinks, $default_classes, $tgroup = '').
std::string FnGetHomeLinks();
// The text of the PHP function PrepareUploadedFile($FieldName, $MaxSize, $FileTypes, ...).
std::string FnPrepareUploadedFile();

}  // namespace dravona
