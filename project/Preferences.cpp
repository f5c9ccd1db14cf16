#include "project/Preferences.h"

#include <cmath>
#include <cstdio>

#include "project/Settings.h"
#include "project/XmlElements.h"

namespace dravona {

namespace {

bool flag(ProgramSettings& settings, const std::string& name, const std::string& def) { return xmlLenientNumber(settings.RegisteryGetSetting(name, def)) >= 0.5; }
std::string bit(bool b) { return b ? "1" : "0"; }
int index(ProgramSettings& settings, const std::string& name, const std::string& def, int count) {
    const double v = std::round(xmlLenientNumber(settings.RegisteryGetSetting(name, def)));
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

Preferences loadPreferences(ProgramSettings& settings, const std::string& defaultIconSize) {
    Preferences p;
    p.checkForUpdates = flag(settings, "CheckForUpdates", "1");
    p.autoSave = flag(settings, "AutoSave", "0");
    p.autoSaveMinutes = numberText(settings.RegisteryGetSetting("AutoSaveMinutes", "15"));
    p.showStartup = settings.RegisteryGetSetting("No Startup", "0") == "0";
    p.toolbarIconsSize = settings.RegisteryGetSetting("toolbarIconsSize", defaultIconSize);
    p.docRoot = trimmed(settings.RegisteryGetSetting("LocalhostDocRoot", ""));
    p.baseUrl = trimmed(settings.RegisteryGetSetting("LocalhostBaseURL", ""));
    p.defaultFieldDataType = index(settings, "DefaultFieldDataType", "14", 23);
    p.defaultFieldLength = numberText(settings.RegisteryGetSetting("DefaultFieldLength", "40"));
    p.suggestTableIcon = flag(settings, "suggestTableIcon", "1");
    p.allowSavingDataToCSV = flag(settings, "allowSavingDataToCSV", "1");
    p.separateDV = flag(settings, "separateDV", "1");
    p.hideSaveAsCopy = flag(settings, "hideSaveAsCopy", "0");
    p.allowHomepageAddNew = flag(settings, "allowHomepageAddNew", "0");
    p.homepageShowCount = flag(settings, "homepageShowCount", "0");
    p.defaultEncoding = index(settings, "DefaultEncoding", "2", 29);
    p.doxygen = flag(settings, "DoxygenDocumentation", "1");
    p.maxPages = numberText(settings.RegisteryGetSetting("MaxPagesInPageNavDropDown", "150"));
    p.noArrayTrim = settings.setting("disable_array_trim", retrieveValueOnly) == "1";
    return p;
}

void storePreferences(ProgramSettings& settings, Preferences& p) {
    settings.saveSetting("CheckForUpdates", bit(p.checkForUpdates));
    settings.saveSetting("AutoSave", bit(p.autoSave));
    // Whole minutes, 1 to 9999.
    const double minutes = std::floor(xmlLenientNumber(p.autoSaveMinutes));
    p.autoSaveMinutes = std::to_string(!(minutes >= 1) ? 1 : minutes > 9999 ? 9999 : static_cast<int>(minutes));
    settings.saveSetting("AutoSaveMinutes", p.autoSaveMinutes);
    if (p.defaultFieldDataType >= 0 && p.defaultFieldDataType < 23)
        settings.saveSetting("DefaultFieldDataType", std::to_string(p.defaultFieldDataType));
    settings.saveSetting("DefaultFieldLength", numberText(p.defaultFieldLength));
    p.maxPages = pageNavMaximum(p.maxPages);
    settings.saveSetting("MaxPagesInPageNavDropDown", p.maxPages);
    settings.saveSetting("No Startup", bit(!p.showStartup));
    if (p.defaultEncoding >= 0 && p.defaultEncoding < 29) settings.saveSetting("DefaultEncoding", std::to_string(p.defaultEncoding));
    settings.saveSetting("DoxygenDocumentation", bit(p.doxygen));
    settings.saveSetting("disable_array_trim", bit(p.noArrayTrim));
    if (p.toolbarIconsSize == "32" || p.toolbarIconsSize == "64") settings.saveSetting("toolbarIconsSize", p.toolbarIconsSize);
    settings.saveSetting("LocalhostBaseURL", trimmed(p.baseUrl));
    settings.saveSetting("LocalhostDocRoot", trimmed(p.docRoot));
    settings.saveSetting("suggestTableIcon", bit(p.suggestTableIcon));
    settings.saveSetting("allowSavingDataToCSV", bit(p.allowSavingDataToCSV));
    settings.saveSetting("separateDV", bit(p.separateDV));
    settings.saveSetting("hideSaveAsCopy", bit(p.hideSaveAsCopy));
    settings.saveSetting("homepageShowCount", bit(p.homepageShowCount));
    settings.saveSetting("allowHomepageAddNew", bit(p.allowHomepageAddNew));
}

}  // namespace dravona
