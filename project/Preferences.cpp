#include "project/Preferences.h"

#include <cmath>
#include <cstdio>

#include "project/Settings.h"
#include "project/XmlElements.h"

namespace dravona {

namespace {

bool flag(const std::string& name, const std::string& def) { return xmlLenientNumber(programSettings().RegisteryGetSetting(name, def)) >= 0.5; }
std::string bit(bool b) { return b ? "1" : "0"; }
int index(const std::string& name, const std::string& def, int count) {
    const double v = std::round(xmlLenientNumber(programSettings().RegisteryGetSetting(name, def)));
    return v < 0 || v >= count ? -1 : static_cast<int>(v);
}
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

std::string numberText(const std::string& text) {
    const double v = xmlLenientNumber(text);
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string pageNavMaximum(const std::string& text) {
    return xmlLenientNumber(text) < minPagesInPageNav ? std::to_string(minPagesInPageNav) : numberText(text);
}

Preferences loadPreferences(const std::string& defaultIconSize) {
    Preferences p;
    p.checkForUpdates = flag("CheckForUpdates", "1");
    p.autoSave = flag("AutoSave", "0");
    p.autoSaveMinutes = numberText(programSettings().RegisteryGetSetting("AutoSaveMinutes", "15"));
    p.showStartup = programSettings().RegisteryGetSetting("No Startup", "0") == "0";
    p.toolbarIconsSize = programSettings().RegisteryGetSetting("toolbarIconsSize", defaultIconSize);
    p.docRoot = trimmed(programSettings().RegisteryGetSetting("LocalhostDocRoot", ""));
    p.baseUrl = trimmed(programSettings().RegisteryGetSetting("LocalhostBaseURL", ""));
    p.defaultFieldDataType = index("DefaultFieldDataType", "14", 23);
    p.defaultFieldLength = numberText(programSettings().RegisteryGetSetting("DefaultFieldLength", "40"));
    p.suggestTableIcon = flag("suggestTableIcon", "1");
    p.allowSavingDataToCSV = flag("allowSavingDataToCSV", "1");
    p.separateDV = flag("separateDV", "1");
    p.hideSaveAsCopy = flag("hideSaveAsCopy", "0");
    p.allowHomepageAddNew = flag("allowHomepageAddNew", "0");
    p.homepageShowCount = flag("homepageShowCount", "0");
    p.defaultEncoding = index("DefaultEncoding", "2", 29);
    p.doxygen = flag("DoxygenDocumentation", "1");
    p.maxPages = numberText(programSettings().RegisteryGetSetting("MaxPagesInPageNavDropDown", "150"));
    p.noArrayTrim = programSettings().setting("disable_array_trim", retrieveValueOnly) == "1";
    return p;
}

void storePreferences(Preferences& p) {
    programSettings().saveSetting("CheckForUpdates", bit(p.checkForUpdates));
    if (p.defaultFieldDataType >= 0 && p.defaultFieldDataType < 23)
        programSettings().saveSetting("DefaultFieldDataType", std::to_string(p.defaultFieldDataType));
    programSettings().saveSetting("DefaultFieldLength", numberText(p.defaultFieldLength));
    p.maxPages = pageNavMaximum(p.maxPages);
    programSettings().saveSetting("MaxPagesInPageNavDropDown", p.maxPages);
    programSettings().saveSetting("No Startup", bit(!p.showStartup));
    if (p.defaultEncoding >= 0 && p.defaultEncoding < 29) programSettings().saveSetting("DefaultEncoding", std::to_string(p.defaultEncoding));
    programSettings().saveSetting("DoxygenDocumentation", bit(p.doxygen));
    programSettings().saveSetting("disable_array_trim", bit(p.noArrayTrim));
    if (p.toolbarIconsSize == "32" || p.toolbarIconsSize == "64") programSettings().saveSetting("toolbarIconsSize", p.toolbarIconsSize);
    programSettings().saveSetting("LocalhostBaseURL", trimmed(p.baseUrl));
    programSettings().saveSetting("LocalhostDocRoot", trimmed(p.docRoot));
    programSettings().saveSetting("suggestTableIcon", bit(p.suggestTableIcon));
    programSettings().saveSetting("allowSavingDataToCSV", bit(p.allowSavingDataToCSV));
    programSettings().saveSetting("separateDV", bit(p.separateDV));
    programSettings().saveSetting("hideSaveAsCopy", bit(p.hideSaveAsCopy));
    programSettings().saveSetting("homepageShowCount", bit(p.homepageShowCount));
    programSettings().saveSetting("allowHomepageAddNew", bit(p.allowHomepageAddNew));
}

}  // namespace dravona
