#include "project/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace dravona {

AtomicWriteResult writeFileAtomically(const std::string& path, const std::string& bytes, mode_t mode,
                                      const std::string& tempFolder) {
    AtomicWriteResult result;
    std::string pattern;
    if (tempFolder.empty()) {
        std::string slash = path.find('/') == std::string::npos ? "./" : "";
        pattern = slash + path + ".tmp-XXXXXX";
    } else {
        const size_t cut = path.find_last_of('/');
        pattern = tempFolder + "/" + (cut == std::string::npos ? path : path.substr(cut + 1)) + ".tmp-XXXXXX";
    }
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    result.opened = true;
    auto fail = [&](int err) {
        result.error = err;
        ::close(fd);
        ::unlink(name.data());
        return result;
    };
    // mkstemp makes the file 0600; give it the mode a plain creation would.
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, mode & ~mask) != 0) return fail(errno);
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        p += n;
        left -= static_cast<size_t>(n);
        result.bytesWritten += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) return fail(errno);
    if (::close(fd) != 0) {
        result.error = errno;
        ::unlink(name.data());
        return result;
    }
    if (::rename(name.data(), path.c_str()) != 0) {
        result.error = errno;
        ::unlink(name.data());
        return result;
    }
    return result;
}

}  // namespace dravona
