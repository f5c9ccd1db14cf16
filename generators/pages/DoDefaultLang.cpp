#include "generators/pages/DoDefaultLang.h"

#include "generators/TextSlots.h"

#include "generators/EmbeddedText.h"

namespace dravona {

std::string defaultLangText() {
    // The fixed file is kept as a real PHP file beside this generator. Normalise its line ends so a
    // checkout with CR LF line ends still gives one "\n" per line.
    std::string text = fixedText(TextPath("generators/pages/text/defaultLang.php"));
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    return text;
}

}  // namespace dravona
