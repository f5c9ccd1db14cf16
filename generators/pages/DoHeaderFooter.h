#pragma once
// The page frame of the user area: the static files of the application root, the admin area's
// tooltip script and icons, the theme check, then header.php and footer.php.
#include <string>
#include <vector>

namespace dravona {

class RunContext;

class RunContext;

// header.php for a project with `charEncoding` (a meta charset line unless "" or "us-ascii") and
// the progressive-web-app switch (manifest link, theme colour and service-worker registration).
std::string headerPhpText(const std::string& charEncoding, bool allowPWA);
// footer.php (no line end after "</html>").
std::string footerPhpText();

// `themeFile` when it is a bare file name present in `filesFolder`/resources/initializr/css,
// else "bootstrap.css".
std::string checkedThemeFile(const std::string& filesFolder, const std::string& themeFile);

// The static files of the installation's files folder that every application gets in its root.
const std::vector<std::string>& frameStaticFiles();

// Copy phase: the static files into the output root, then the theme check of the project,
// admin/toolTips.js, admin/images/helpBg.gif, every *_icon.gif into admin/images, and
// images/blank.gif (unlogged). Copies follow the run's overwrite policy.
void copyFrameFiles(RunContext& ctx);

// Copy phase, then "Creating header.php and footer.php in output folder ..." and both files.
void DoHeaderFooter(RunContext& ctx);

}  // namespace dravona
