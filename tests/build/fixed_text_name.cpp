// Builds with a fixed text that exists; a name that no file has stops the compiler.
#include "generators/TextSlots.h"

namespace dravona {

std::string namedText() {
#if DRAVONA_WRONG_NAME
    return fixedText(SnippetText("no_such_snippet"));
#else
    return fixedText(SnippetText("makeSafe"));
#endif
}

}  // namespace dravona
