/*
 * Holds the file name check that the resource copy relies on.
 */
#include "generators/pages/FrameCommon.h"

#include "generators/TextSlots.h"

#include <stdexcept>

#include "generators/EmbeddedText.h"

namespace dravona {

bool isBareFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // Read as unsigned, so bytes of UTF-8 letters, 0x80 and up, are not mistaken for control
    // characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace dravona
