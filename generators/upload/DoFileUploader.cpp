#include "generators/upload/DoFileUploader.h"

#include "base/Escape.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/upload/AppDirs.h"
#include "project/Version.h"

namespace dravona {

namespace {
std::string arrayLines(const std::vector<std::string>& items) {
    std::string lines;
    for (const std::string& item : items) lines += "\t\t" + phpSingleQuoted(item) + ",\n";
    return lines;
}
}  // namespace

std::string fileUploaderText(const FileUploaderInput& input) {
    return fillSlots(fixedText(TextPath("generators/upload/text/file-uploader.php")),
                     {{"UPLOAD_KEY", phpSingleQuoted(input.uploadKey)},
                      {"APP_VERSION", phpSingleQuoted(input.version)},
                      {"DIRS", arrayLines(input.dirs)},
                      {"EXCLUDES", arrayLines(input.excludes)}});
}

std::string GetFileUploaderCode(const std::string& appFolder, const std::string& uploadKey) {
    return fileUploaderText({uploadKey, designerVersion(), appDirsIn(appFolder, getAppLanguages()), uploadExclusions()});
}

void DoFileUploader(RunContext& ctx) {
    ctx.save("file-uploader.php", GetFileUploaderCode(ctx.folder, ctx.options.settings.secretUploadKey));
}

}  // namespace dravona
