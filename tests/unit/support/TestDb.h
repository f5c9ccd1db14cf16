#pragma once
// A database of its own on the throwaway MariaDB server of the test run, reached through the
// `mariadb` command-line client. Credentials travel in a temporary option file (mode 0600).
#include <string>
#include <utility>
#include <vector>

namespace dravona::test {

class TestDb {
public:
    // Creates a database with a unique name; dropped again by the destructor.
    TestDb();
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    const std::string& name() const { return name_; }
    // Runs SQL in the database; returns the rows, tab-separated columns, one string per row.
    // Throws std::runtime_error with the client's message when the SQL fails. With `exactBytes`
    // the client passes CR LF inside the SQL on unchanged (it makes LF of it otherwise).
    std::vector<std::string> query(const std::string& sql, bool exactBytes = false) const;

    // Whether the run has a test server (its address in DRAVONA_TEST_DB_*), and what a test that
    // needs one says when there is none.
    static bool available();
    static const char* missing();

private:
    std::string run(const std::string& sql, const std::string& database, bool exactBytes = false) const;
    std::string name_;
    std::string optionFile_;
};

// The value that PHP gives each expression, e.g. 'a\'b' -> a'b. Runs the PHP command-line
// interpreter; `getUploadDir('')` answers "images/".
std::vector<std::string> phpValues(const std::vector<std::string>& expressions);

}  // namespace dravona::test
