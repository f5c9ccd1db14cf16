/*
 * Loads a named PHP snippet and strips its opening tag, so that several can be joined into one
 * file.
 */
#include "generators/server/SnippetText.h"

#include "generators/TextSlots.h"

#include <stdexcept>

#include "generators/EmbeddedText.h"

namespace dravona {

std::string snippetFile(const std::string& name) {
    std::string text = fixedText("generators/server/text/snippets/" + name + ".php");
    const std::string opener = "<?php\n";
    if (text.compare(0, opener.size(), opener) == 0) text.erase(0, opener.size());
    // An empty text stays empty.
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    return text;
}

}  // namespace dravona
