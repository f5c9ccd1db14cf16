#pragma once
// The uploader as the command line reaches it: whoever starts an unattended run hands it the
// uploader to call; without one an upload reports that it is not available.
#include <functional>

namespace dravona {

class ErrorSink;

// Uploads the open project's output folder; true when every changed file went up.
using UploadHandler = std::function<bool()>;
// Runs `handler`; without one, says so on `errors` and answers false.
bool runUploadHandler(const UploadHandler& handler, ErrorSink& errors);

}  // namespace dravona
