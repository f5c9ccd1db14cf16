#include "generation/UploadHandler.h"

#include <utility>

#include "project/ErrorReport.h"

namespace dravona {

namespace {
UploadHandler& slot() {
    static UploadHandler handler;
    return handler;
}
}  // namespace

void setUploadHandler(UploadHandler handler) { slot() = std::move(handler); }

bool runUploadHandler() {
    if (!slot()) {
        showMessage("Uploading is not available in this build of Dravona.", MessageIcon::Exclamation);
        return false;
    }
    return slot()();
}

}  // namespace dravona
