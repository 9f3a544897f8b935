// Test helper: runs a program of the build as a child process, with its standard output sent to
// a file of the test's choice (a full file system, /dev/full, a FIFO …), an optional file-size
// limit, and extra environment, so that the faults only a real process meets can be shown.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_store.h"

namespace rpl::testing {

struct ChildOptions {
    std::filesystem::path stdoutPath = "/dev/null";
    std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE, with SIGXFSZ ignored: writes fail
    std::vector<std::string> env;         // NAME=VALUE set, or NAME alone unset
    std::filesystem::path workDir;        // empty: the test's own
};

struct ChildOutcome {
    int status = -1;  // exit status, -1 when killed
    int signal = 0;   // the signal that ended it
    std::string err;  // its stderr
};

class Child {
  public:
    Child(const std::vector<std::string>& argv, const ChildOptions& options = {})
        : errPath_(errDir_ / "stderr"), args_(argv), env_(Environment(options.env)) {
        // Everything the child needs is made before the fork: it only calls the system.
        std::vector<char*> args, env;
        for (std::string& a : args_) args.push_back(a.data());
        args.push_back(nullptr);
        for (std::string& e : env_) env.push_back(e.data());
        env.push_back(nullptr);
        const std::string outPath = options.stdoutPath.string();
        const std::string errPath = errPath_.string();
        const std::string workDir = options.workDir.string();
        pid_ = ::fork();
        if (pid_ != 0) return;
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0) ::_exit(127);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        if (options.fileSizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(127);
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }
    void Signal(int sig) const { ::kill(pid_, sig); }

    // Waits at most `limit`; a child still running then is killed and reported as such.
    ChildOutcome Wait(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        ChildOutcome outcome;
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + limit;
        pid_t done = 0;
        while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (done == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            outcome.err = "(still running after the limit: killed)";
        }
        waited_ = true;
        if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
        outcome.err = ReadFile(errPath_) + outcome.err;
        return outcome;
    }

  private:
    static std::vector<std::string> Environment(const std::vector<std::string>& changes) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        for (const std::string& change : changes) {
            const std::string name = change.substr(0, change.find('='));
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
            if (change.find('=') != std::string::npos) env.push_back(change);
        }
        return env;
    }

    TempDir errDir_;
    std::filesystem::path errPath_;
    std::vector<std::string> args_, env_;
    pid_t pid_ = -1;
    bool waited_ = false;
};

inline std::string CliBinary() { return std::string(RPL_BIN_DIR) + "/rpl_zavok-cli"; }

}  // namespace rpl::testing
