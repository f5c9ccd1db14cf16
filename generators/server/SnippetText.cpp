#include "generators/server/SnippetText.h"

#include <stdexcept>

#include "project/EmbeddedText.h"

namespace dravona {

std::string snippetFile(const std::string& name) {
    const std::string_view fixed = embeddedText("generators/server/text/snippets/" + name + ".php");
    std::string text;
    text.reserve(fixed.size());
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        if (fixed[i] == '\r' && i + 1 < fixed.size() && fixed[i + 1] == '\n') continue;
        text.push_back(fixed[i]);
    }
    const std::string opener = "<?php\n";
    if (text.compare(0, opener.size(), opener) == 0) text.erase(0, opener.size());
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    return text;
}

}  // namespace dravona
