#pragma once
// The program preferences that are not part of a project: their settings, defaults and limits, as
// the Preferences dialog reads and stores them.
#include <string>

namespace dravona {

class ProgramSettings;

struct Preferences {
    bool checkForUpdates = true;
    bool autoSave = false;
    std::string autoSaveMinutes = "15";
    bool showStartup = true;             // stored inverted as `No Startup`
    std::string toolbarIconsSize;        // "32", "64", or another stored value (neither option)
    std::string docRoot, baseUrl;
    int defaultFieldDataType = 14;       // index 0..22 of the type list (VarChar)
    std::string defaultFieldLength = "40";
    bool suggestTableIcon = true, allowSavingDataToCSV = true, separateDV = true;
    bool hideSaveAsCopy = false, allowHomepageAddNew = false, homepageShowCount = false;
    int defaultEncoding = 2;             // index 0..28 of the encoding table (3-byte UTF-8)
    bool doxygen = true;
    std::string maxPages = "150";
    bool noArrayTrim = false;
};

// The least number of entries of the "Go to page" list.
constexpr int minPagesInPageNav = 10;

// Reads every preference with its default (a missing one is stored with it; `disable_array_trim`
// is read without storing). `defaultIconSize` is the toolbar size for this screen.
Preferences loadPreferences(ProgramSettings& settings, const std::string& defaultIconSize);
// Stores them: numbers as the decimal number their text begins with ("0" for none), the page-list
// maximum at least 10 and the auto-save interval whole minutes from 1 to 9999 (their texts are
// corrected too), list indexes clamped to their lists.
void storePreferences(ProgramSettings& settings, Preferences& p);

// The number a text begins with, as plain decimal text ("25.5", "0").
std::string numberText(const std::string& text);
// The page-list maximum as stored: at least 10.
std::string pageNavMaximum(const std::string& text);

}  // namespace dravona
