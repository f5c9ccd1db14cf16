#pragma once
// The few project values that the shared file and network routines need. The generation run and
// the uploader set them from the open project before they call those routines; the routines never
// reach into the project model themselves.
#include <string>

namespace dravona {

// The project's output folder: the upload log lives there, and relative file paths of HTTP form
// fields are resolved against it.
void setProjectOutputFolder(const std::string& folder);
const std::string& projectOutputFolder();

}  // namespace dravona
