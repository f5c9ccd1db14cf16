#pragma once
// Helpers shared by the tests of the project utilities.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "project/ErrorReport.h"
#include "project/Settings.h"

namespace dravona::testing {

// Collects every message handed to it instead of showing it.
class CapturingSink : public ErrorSink {
public:
    void show(const Message& m) override { messages.push_back(m); }
    std::vector<Message> messages;
};

// A fresh folder under the temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dravona-test-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        path = mkdtemp(buf.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& rel) const { return path + "/" + rel; }
    std::string path;
};

// A test with program settings of its own, kept in a fresh folder.
class WithSettings : public ::testing::Test {
protected:
    TempDir dir;
    ProgramSettings settings{dir / "dravona-config.xml"};
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace dravona::testing
