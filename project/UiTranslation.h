#pragma once
// Interface translation: the captions that languages/<uiLang>.xml of the installation gives for a
// window's controls. The desktop applies them to its widgets; English needs no file.
#include <optional>
#include <string>
#include <vector>

namespace dravona {

class ErrorSink;
class ProgramSettings;

struct CaptionTranslation {
    std::string control;       // the control's name
    std::optional<int> index;  // its index in a control array (attribute Index)
    std::string caption;       // the new caption, taken whole
};

// The translations for the window named `windowName`, in file order; empty for English, for a
// window the file does not name, or after a failed load. The first call settles the language of the
// run: a missing or broken file shows one warning on `errors` and the run stays in English.
std::vector<CaptionTranslation> translationsFor(ProgramSettings& settings, const std::string& windowName, ErrorSink& errors);
// The same in the language settled already; empty while none is settled.
std::vector<CaptionTranslation> settledTranslationsFor(const std::string& windowName);

// The language settled for this run ("" before the first call).
const std::string& currentUiLanguage();
// Forgets the settled language and the loaded file (tests).
void resetUiTranslation();

}  // namespace dravona
