#pragma once
// The uploader as the generation run and the command line reach it: the uploader installs its
// handler at start-up; without one an upload reports that it is not available.
#include <functional>

namespace dravona {

// Uploads the open project's output folder; true when every changed file went up.
using UploadHandler = std::function<bool()>;
void setUploadHandler(UploadHandler handler);
// Runs the handler; without one, says so on the error sink and answers false.
bool runUploadHandler();

}  // namespace dravona
