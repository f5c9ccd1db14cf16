#pragma once
// Helpers of the tests of the page frame, endpoints, hooks and web-app files.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/Shell.h"

namespace dravona::testing {

// What the file writer does to generator text: one CR LF per line.
inline std::string crLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace dravona::testing
