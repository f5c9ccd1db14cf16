#include "generators/pages/DoHeaderFooter.h"

#include <exception>
#include <functional>

#include "generation/GenFiles.h"
#include "generation/GenerationLog.h"
#include "generators/pages/FrameCommon.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"
#include "project/FileWriter.h"
#include "project/OutputFolders.h"
#include "project/Paths.h"

namespace dravona {

std::string headerPhpText(const std::string& charEncoding, bool allowPWA) {
    std::string text = frameText("header.php");
    const bool charset = charEncoding != "" && charEncoding != "us-ascii";
    text = fillSlotLine(text, "{{CHARSET}}",
                        charset ? "\t\t<meta charset=\"<?php echo datalist_db_encoding; ?>\">\n" : "");
    text = fillSlotLine(text, "{{PWA_HEAD}}",
                        allowPWA ? "\t\t<?php if(!defined('DRAVONA_SETUP')) { ?>\n"
                                   "\t\t\t<link rel=\"manifest\" href=\"<?= PREPEND_PATH ?>manifest.json.php\">\n"
                                   "\t\t\t<meta name=\"theme-color\" content=\"#000000\">\n"
                                   "\t\t<?php } ?>\n"
                                 : "");
    text = fillSlotLine(
        text, "{{PWA_SCRIPT}}",
        allowPWA ? "\n"
                   "\t\t\t<?php if(!defined('DRAVONA_SETUP')) { ?>\n"
                   "\t\t\t\t// register service worker for PWA and improve caching\n"
                   "\t\t\t\tif('serviceWorker' in navigator) {\n"
                   "\t\t\t\t\twindow.addEventListener('load', function() {\n"
                   "\t\t\t\t\t\tnavigator.serviceWorker.register('<?= PREPEND_PATH ?>service-worker.js?<?php echo "
                   "filemtime( __DIR__ . '/service-worker.js'); ?>').then(function(registration) {\n"
                   "\t\t\t\t\t\t\tconsole.info('ServiceWorker registration successful with scope: ', "
                   "registration.scope);\n"
                   "\t\t\t\t\t\t}, function(err) {\n"
                   "\t\t\t\t\t\t\tconsole.error('ServiceWorker registration failed: ', err);\n"
                   "\t\t\t\t\t\t});\n"
                   "\t\t\t\t\t});\n"
                   "\t\t\t\t}\n"
                   "\t\t\t<?php } ?>\n"
                 : "");
    return text;
}

std::string footerPhpText() { return frameText("footer.php"); }

std::string checkedThemeFile(const std::string& filesFolder, const std::string& themeFile) {
    if (isBareFileName(themeFile) && fileExists(filesFolder + "/resources/initializr/css/" + themeFile))
        return themeFile;
    return "bootstrap.css";
}

namespace {

// A failing step is reported and the next one runs.
void step(const std::string& filesFolder, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        const ErrorInfo err = errorInfoOf(e);
        showMessage("Error " + std::to_string(err.code) + ":\r\n" + err.text +
                        "\r\nThis error took place while copying image files from the folder '" + filesFolder + "'",
                    MessageIcon::Exclamation);
    }
}

}  // namespace

void copyFrameFiles(const std::vector<std::string>& imageList) {
    const std::string files = installationFolder() + "/files";
    const std::string admin = Folder + "/admin";
    step(files, [&] {
        for (const std::string& name : imageList) {
            if (name.empty()) break;
            generationLog().add("Copying " + name + "... ");
            copyResource(files + "/" + name, Folder + "/" + name, true);
        }
    });
    step(files, [&] {
        if (db) db->themeFile = checkedThemeFile(files, db->themeFile);
    });
    step(files, [&] {
        generationLog().add("Copying admin/toolTips.js ...");
        copyResource(files + "/toolTips.js", admin + "/toolTips.js", true);
    });
    step(files, [&] {
        generationLog().add("Copying admin/images/helpBg.gif ...");
        copyResource(files + "/helpBg.gif", admin + "/images/helpBg.gif", true);
    });
    step(files, [&] {
        generationLog().add("Copying icons to admin/images ...");
        copyResource(files + "/*_icon.gif", admin + "/images", true);
    });
    step(files, [&] { copyResource(files + "/blank.gif", Folder + "/images/blank.gif", false); });
}

void DoHeaderFooter(const std::vector<std::string>& imageList) {
    copyFrameFiles(imageList);
    step(installationFolder() + "/files", [&] {
        generationLog().add("Creating header.php and footer.php in output folder ...");
        const std::string charEncoding = db ? db->CharEncoding : std::string();
        const bool allowPWA = db && db->allowPWA;
        SaveFile(Folder + "/header.php", "header.php", headerPhpText(charEncoding, allowPWA), false);
        SaveFile(Folder + "/footer.php", "footer.php", footerPhpText(), true);
    });
}

}  // namespace dravona
