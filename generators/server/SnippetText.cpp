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

std::string fillSlotLine(const std::string& text, const std::string& slot, const std::string& lines) {
    const std::string line = slot + "\n";
    std::size_t at = text.find(line);
    while (at != std::string::npos && at != 0 && text[at - 1] != '\n') at = text.find(line, at + 1);
    if (at == std::string::npos) throw std::logic_error("snippet slot " + slot + " missing");
    return text.substr(0, at) + lines + text.substr(at + line.size());
}

}  // namespace dravona
