/*
 * Gives a test its own MariaDB database and evaluates PHP expressions, in both cases by starting a
 * command-line program through the shell. The TestDb constructor turns the server settings of the
 * environment into an option file and then creates the database. The later statements pass through
 * run(), which points the client at that file, so the file has to outlive the last statement. SQL
 * is fed on standard input from a temporary file and therefore needs no shell quoting. A non-zero
 * status becomes a std::runtime_error that carries what the program wrote to standard error.
 */
#include "tests/unit/support/TestDb.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dravona::test {

namespace {

// An unset variable and one set to nothing both give "", so available() treats them alike.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Only composes a path and creates nothing. The process id separates test processes running at
// once, the counter separates calls within one: stem "dravona_in_" in process 812 gives
// dravona_in_812_0 on the first call.
std::string tempPath(const std::string& stem) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path();
    return (dir / (stem + std::to_string(::getpid()) + "_" + std::to_string(counter++))).string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a shell command with stdin from a file; returns its exit status, stdout and stderr.
int runCommand(const std::string& command, const std::string& input, std::string& out, std::string& err) {
    const std::string in = tempPath("dravona_in_");
    const std::string errFile = tempPath("dravona_err_");
    {
        // The inner block closes the stream, which flushes the input to disk before the shell
        // opens the file.
        std::ofstream f(in, std::ios::binary);
        f << input;
    }
    const std::string full = command + " <'" + in + "' 2>'" + errFile + "'";
    FILE* p = ::popen(full.c_str(), "r");
    if (!p) throw std::runtime_error("cannot start: " + command);
    out.clear();
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // This is the raw wait status, not the exit code: a program that exits with 1 gives 256 here.
    // Callers may compare it with 0 but not with a particular code.
    int status = ::pclose(p);
    // Read after pclose() has waited for the program, so the error text is complete.
    err = readFile(errFile);
    std::filesystem::remove(in);
    std::filesystem::remove(errFile);
    return status;
}

}  // namespace

bool TestDb::available() {
    return !env("DRAVONA_TEST_DB_HOST").empty() && !env("DRAVONA_TEST_DB_PORT").empty() &&
           !env("DRAVONA_TEST_DB_USER").empty();
}

const char* TestDb::missing() {
    return "no test database: DRAVONA_TEST_DB_HOST, _PORT and _USER are not set (ctest runs the tests beside "
           "the MariaDB server of its fixture; by hand, run them under tests/support/with-mariadb)";
}

TestDb::TestDb() {
    if (!available()) throw std::runtime_error(missing());
    optionFile_ = tempPath("dravona_my_") + ".cnf";
    {
        std::ofstream f(optionFile_);
        // protocol=TCP matters when the host is "localhost": the client would otherwise take the
        // local socket and ignore the port.
        f << "[client]\n"
          << "user=" << env("DRAVONA_TEST_DB_USER") << "\n"
          << "password=" << env("DRAVONA_TEST_DB_PASS") << "\n"
          << "host=" << env("DRAVONA_TEST_DB_HOST") << "\n"
          << "port=" << env("DRAVONA_TEST_DB_PORT") << "\n"
          << "protocol=TCP\n"
          << "default-character-set=utf8mb4\n";
    }
    ::chmod(optionFile_.c_str(), 0600);
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count() % 1000000000;
    name_ = "dravona_t" + std::to_string(::getpid()) + "_" + std::to_string(stamp) + "_" + std::to_string(counter++);
    // No database is named here because it does not exist yet; run() then leaves out --database.
    run("CREATE DATABASE `" + name_ + "` CHARACTER SET utf8mb4", "");
}

TestDb::~TestDb() {
    // An exception leaving a destructor ends the program, so a failed drop is swallowed. The
    // option file is removed after the drop, which still reads it.
    try {
        run("DROP DATABASE IF EXISTS `" + name_ + "`", "");
    } catch (...) {
    }
    std::filesystem::remove(optionFile_);
}

std::string TestDb::run(const std::string& sql, const std::string& database, bool exactBytes) const {
    // The client accepts --defaults-extra-file only as its first option. With --raw a line break
    // inside a value is printed as it is, so query() splits such a value into two rows.
    std::string cmd = "mariadb --defaults-extra-file='" + optionFile_ + "' --batch --raw --skip-column-names";
    if (exactBytes) cmd += " --binary-mode";
    if (!database.empty()) cmd += " --database='" + database + "'";
    std::string out, err;
    int status = runCommand(cmd, sql, out, err);
    if (status != 0) throw std::runtime_error("SQL failed: " + err + "\nSQL: " + sql);
    return out;
}

std::vector<std::string> TestDb::query(const std::string& sql, bool exactBytes) const {
    std::string out = run(sql, name_, exactBytes);
    std::vector<std::string> rows;
    std::stringstream ss(out);
    std::string line;
    while (std::getline(ss, line)) rows.push_back(line);
    return rows;
}

std::vector<std::string> phpValues(const std::vector<std::string>& expressions) {
    const std::string script = tempPath("dravona_php_") + ".php";
    {
        std::ofstream f(script, std::ios::binary);
        f << "<?php\nfunction getUploadDir($d) { return 'images/'; }\n";
        // Each value is ended by the byte 0x1e instead of a line break, since a value may hold
        // line breaks itself. Two expressions giving a and an empty string print a, 0x1e, 0x1e and
        // come back as "a" and "".
        for (const std::string& e : expressions) f << "echo " << e << ", \"\\x1e\";\n";
    }
    std::string out, err;
    int status = runCommand("php -d display_errors=stderr '" + script + "'", "", out, err);
    std::filesystem::remove(script);
    // Warnings go to standard error through display_errors=stderr, so an expression that merely
    // warns fails here even when PHP exits with 0.
    if (status != 0 || !err.empty()) throw std::runtime_error("PHP failed: " + err);
    std::vector<std::string> values;
    std::size_t start = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] == '\x1e') {
            values.push_back(out.substr(start, i - start));
            start = i + 1;
        }
    return values;
}

}  // namespace dravona::test
