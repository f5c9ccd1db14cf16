#include "generation/RunSettings.h"

#include "base/TextEscaping.h"
#include "generation/ProjectCheck.h"
#include "project/Settings.h"

namespace dravona {

namespace {

// The stored text, or `def` when the setting is missing or empty.
std::string settingOr(const std::string& name, const std::string& def) {
    const std::optional<std::string> stored = programSettings().storedSetting(name);
    return stored && !stored->empty() ? *stored : def;
}

}  // namespace

RunSettings readRunSettings() {
    RunSettings s;
    s.maxRecordsForMultiSelection = settingOr("MaxRecordsForMultiSelection", s.maxRecordsForMultiSelection);
    s.maxPagesInPageNavDropDown = settingOr("MaxPagesInPageNavDropDown", s.maxPagesInPageNavDropDown);
    s.maxRecordsForDVPrint = settingOr("MaxRecordsForDVPrint", s.maxRecordsForDVPrint);
    s.trimInput = trimWhitespace(programSettings().storedSetting("disable_array_trim").value_or("")) != "1";
    s.secretUploadKey = programSettings().storedSetting("secretUploadKey").value_or("");
    s.defaultFileUploadLimit = settingOr("defaultFileUploadLimit", s.defaultFileUploadLimit);
    s.thumbTVWidth = settingOr("thumbTVWidth", s.thumbTVWidth);
    s.thumbTVHeight = settingOr("thumbTVHeight", s.thumbTVHeight);
    s.thumbDVWidth = settingOr("thumbDVWidth", s.thumbDVWidth);
    s.thumbDVHeight = settingOr("thumbDVHeight", s.thumbDVHeight);
    return s;
}

bool docCommentsSetting() { return leadingNumber(settingOr("DoxygenDocumentation", "0")) != 0; }

}  // namespace dravona
