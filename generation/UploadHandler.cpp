#include "generation/UploadHandler.h"

#include "project/ErrorReport.h"

namespace dravona {

bool runUploadHandler(const UploadHandler& handler, ErrorSink& errors) {
    if (!handler) {
        showMessage(errors, "Uploading is not available in this build of Dravona.", MessageIcon::Exclamation);
        return false;
    }
    return handler();
}

}  // namespace dravona
