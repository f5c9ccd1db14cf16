#include "generators/pages/DoDefaultLang.h"

#include "project/EmbeddedText.h"

namespace dravona {

std::string defaultLangText() {
    // The fixed file is kept as a real PHP file beside this generator. Normalise its line ends so a
    // checkout with CR LF line ends still gives one "\n" per line.
    const std::string_view fixed = embeddedText("generators/pages/text/defaultLang.php");
    std::string text;
    text.reserve(fixed.size());
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        if (fixed[i] == '\r' && i + 1 < fixed.size() && fixed[i + 1] == '\n') continue;
        text.push_back(fixed[i]);
    }
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    return text;
}

}  // namespace dravona
