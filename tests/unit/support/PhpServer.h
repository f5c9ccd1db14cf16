#pragma once
// PHP's built-in server for tests, on a free loopback port. It runs in a process group of its own and
// stop() ends the whole group: with PHP_CLI_SERVER_WORKERS the server is a parent and its workers,
// and ending only the parent would leave the workers running.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Shell.h"

extern char** environ;

namespace dravona::testing {

// The processes of a process group that have not ended (zombies waiting for their parent do not
// count), from /proc.
inline std::vector<pid_t> liveProcessesOfGroup(pid_t group) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        // pid (command) state ppid pgrp ...; the command may hold spaces and parentheses.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (!(rest >> state >> ppid >> pgrp)) continue;
        if (pgrp == group && state != 'Z' && state != 'X') found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

inline bool portAnswers(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

class PhpServer {
public:
    // `arguments` go to php before "-S 127.0.0.1:<port>" (ini settings, e.g. {"-d", "opcache.enable=0"});
    // `after` follow it (a router script, or {"-t", folder}: a folder is served as an application is,
    // through scripts/php-server-router.php). `workers` > 0 sets PHP_CLI_SERVER_WORKERS.
    // Output goes to /dev/null. Waits until the port answers or the server ends (a busy machine may
    // take long to start it: at most a minute); see running().
    // `host` is the name the server listens under (PHP's SERVER_NAME); "localhost" listens on
    // 127.0.0.1 too.
    PhpServer(const std::vector<std::string>& arguments, const std::vector<std::string>& after, int workers = 0,
              const std::string& host = "127.0.0.1")
        : port_(freePort()), host_(host) {
        std::vector<std::string> args{"php"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        args.push_back("-S");
        args.push_back(host_ + ":" + std::to_string(port_));
        args.insert(args.end(), after.begin(), after.end());
        if (after.size() == 2 && after[0] == "-t") args.push_back(routerScript());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The environment is made before the fork: the child only calls what is safe after one.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("PHP_CLI_SERVER_WORKERS=", 0) != 0) env.emplace_back(*e);
        if (workers > 0) env.push_back("PHP_CLI_SERVER_WORKERS=" + std::to_string(workers));
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execvpe("php", argv.data(), envp.data());
            ::_exit(127);
        }
        if (pid_ < 0) return;
        ::setpgid(pid_, pid_);  // also here, so that the group exists whichever side runs first
        for (int i = 0; i < 1200 && !portAnswers(port_); ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                ended_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~PhpServer() { stop(); }
    PhpServer(const PhpServer&) = delete;
    PhpServer& operator=(const PhpServer&) = delete;

    bool running() const { return pid_ > 0 && !ended_ && portAnswers(port_); }
    int port() const { return port_; }
    pid_t processGroup() const { return pid_; }
    std::string url(const std::string& path) const { return "http://" + host_ + ":" + std::to_string(port_) + path; }

    // Ends every process of the server's group: SIGTERM, then SIGKILL to whatever is left after two
    // seconds; returns once none is left.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGTERM);
        if (!ended_) ::waitpid(pid_, nullptr, 0);
        ended_ = true;
        for (int i = 0; i < 100 && !liveProcessesOfGroup(pid_).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!liveProcessesOfGroup(pid_).empty()) {
            ::kill(-pid_, SIGKILL);
            for (int i = 0; i < 100 && !liveProcessesOfGroup(pid_).empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = -1;
    }

    // The router that a served folder goes through: the rules of an application's .htaccess files,
    // which PHP's server does not read.
    static std::string routerScript() { return std::string(DRAVONA_FIXTURES) + "/../../scripts/php-server-router.php"; }

private:
    int port_ = 0;
    std::string host_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

}  // namespace dravona::testing
