#include "generation/RunSettings.h"

#include "base/TextEscaping.h"
#include "generation/ProjectCheck.h"
#include "project/Settings.h"

namespace dravona {

namespace {

// The stored text, or `def` when the setting is missing or empty.
std::string settingOr(ProgramSettings& settings, const std::string& name, const std::string& def) {
    const std::optional<std::string> stored = settings.storedSetting(name);
    return stored && !stored->empty() ? *stored : def;
}

}  // namespace

RunSettings readRunSettings(ProgramSettings& settings) {
    RunSettings s;
    s.maxRecordsForMultiSelection = settingOr(settings, "MaxRecordsForMultiSelection", s.maxRecordsForMultiSelection);
    s.maxPagesInPageNavDropDown = settingOr(settings, "MaxPagesInPageNavDropDown", s.maxPagesInPageNavDropDown);
    s.maxRecordsForDVPrint = settingOr(settings, "MaxRecordsForDVPrint", s.maxRecordsForDVPrint);
    s.trimInput = trimWhitespace(settings.storedSetting("disable_array_trim").value_or("")) != "1";
    s.secretUploadKey = settings.storedSetting("secretUploadKey").value_or("");
    s.defaultFileUploadLimit = settingOr(settings, "defaultFileUploadLimit", s.defaultFileUploadLimit);
    s.thumbTVWidth = settingOr(settings, "thumbTVWidth", s.thumbTVWidth);
    s.thumbTVHeight = settingOr(settings, "thumbTVHeight", s.thumbTVHeight);
    s.thumbDVWidth = settingOr(settings, "thumbDVWidth", s.thumbDVWidth);
    s.thumbDVHeight = settingOr(settings, "thumbDVHeight", s.thumbDVHeight);
    return s;
}

bool docCommentsSetting(ProgramSettings& settings) { return leadingNumber(settingOr(settings, "DoxygenDocumentation", "0")) != 0; }

}  // namespace dravona
