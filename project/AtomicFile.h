#pragma once
// Replacing a file without ever leaving it half-written: the new content goes into a temporary
// file in the same folder, which is then renamed over the old one.
#include <string>
#include <sys/types.h>

namespace dravona {

struct AtomicWriteResult {
    int error = 0;            // errno of the failure; 0 on success
    bool opened = false;      // the temporary file was created
    size_t bytesWritten = 0;  // bytes written to the temporary file before a failure
    bool ok() const { return error == 0; }
};

// Writes `bytes` to `path` through a temporary file beside it, or in `tempFolder` when one is given
// (it must be on the same file system). `mode` is the permission of a new file (the umask applies).
// On failure the old file, if any, is left as it was and the temporary file is removed.
AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode = 0666,
                                      const std::string& tempFolder = "");

}  // namespace dravona
