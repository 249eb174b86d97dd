// "riroridi --headless ..." as a process of the test, with its own home, extra environment and the
// password of "--login" on standard input; its output goes to agent.log in that home. Ended with
// SIGTERM (then SIGKILL) when the object goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rr::test {

// Owns one child process; copying is deleted so only one object ever signals and reaps that
// process id.
class AgentProcess {
public:
    AgentProcess(const std::filesystem::path& home, std::vector<std::string> args,
                 std::vector<std::pair<std::string, std::string>> env, const std::string& password = "demo") {
        int in[2];
        // Without the pipe there is no way to pass the password, so the test aborts.
        if (::pipe(in) != 0) std::abort();
        const std::string log = (home / "agent.log").string();
        // argv[0] is "riroridi", and "--headless" always comes before the caller's arguments.
        args.insert(args.begin(), {"riroridi", "--headless"});
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::close(in[0]);
            ::close(in[1]);
            // O_TRUNC gives each run a fresh agent.log; standard output and standard error both go
            // there.
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            // An empty value removes the variable instead of setting it to an empty string.
            for (const auto& [k, v] : env)
                v.empty() ? ::unsetenv(k.c_str()) : ::setenv(k.c_str(), v.c_str(), 1);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            // execv needs a null-terminated list; if it fails, the child ends with status 127.
            argv.push_back(nullptr);
            ::execv(RR_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        // The parent writes the password line and closes the pipe, so the agent reads end of file
        // right after it.
        const std::string line = password + "\n";
        (void)!::write(in[1], line.data(), line.size());
        ::close(in[1]);
    }
    ~AgentProcess() { stop(); }
    AgentProcess(const AgentProcess&) = delete;
    AgentProcess& operator=(const AgentProcess&) = delete;

    // Waits up to 200 × 50 ms, about 10 s, for the process to end after SIGTERM before sending
    // SIGKILL; pid_ of -1 makes later calls, such as the destructor's, do nothing.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

} // namespace rr::test
