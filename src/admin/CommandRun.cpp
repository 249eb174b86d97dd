#include "admin/CommandRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace rr::admin {

namespace {

using SteadyClock = std::chrono::steady_clock;

// After SIGTERM the group gets this long before SIGKILL; after the shell ended, programs it left
// behind that still hold the output get as long as the bound allows.
constexpr auto kTermGrace = std::chrono::seconds(2);

int exitStatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

CommandRun::CommandRun(std::string commandLine, std::filesystem::path logFile,
                       std::chrono::milliseconds bound)
    : commandLine_(std::move(commandLine)), logFile_(std::move(logFile)), bound_(bound) {
    thread_ = std::thread([this] { run(); });
}

CommandRun::~CommandRun() {
    abandon_.store(true);
    if (thread_.joinable()) thread_.join();
}

void CommandRun::run() {
    Outcome out;
    const int logFd = ::open(logFile_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int pipeFds[2] = {-1, -1};
    if (logFd < 0) {
        out.error = "cannot create the command log " + logFile_.string() + ": " + std::strerror(errno);
    } else if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        out.error = std::string("no pipe: ") + std::strerror(errno);
    }
    pid_t pid = -1;
    if (out.error.empty()) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // A process group of its own (ended as a whole), default signal handling, nothing blocked.
        posix_spawnattr_setpgroup(&attr, 0);
        sigset_t none, defaults;
        sigemptyset(&none);
        sigfillset(&defaults);
        sigdelset(&defaults, SIGKILL);
        sigdelset(&defaults, SIGSTOP);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr,
                                 POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        std::string sh = "sh", dashC = "-c";
        std::vector<char*> argv{sh.data(), dashC.data(), commandLine_.data(), nullptr};
        const int rc = ::posix_spawn(&pid, "/bin/sh", &actions, &attr, argv.data(), environ);
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        pipeFds[1] = -1;
        if (rc != 0) {
            out.error = std::string("cannot start /bin/sh: ") + std::strerror(rc);
            pid = -1;
        }
    }
    if (pid > 0) {
        out.started = true;
        const auto deadline = SteadyClock::now() + bound_;
        auto killAt = SteadyClock::time_point::max();
        std::size_t kept = 0;
        bool open = true, exited = false, termSent = false, killSent = false;
        char buffer[16384];
        while (open || !exited) {
            const auto now = SteadyClock::now();
            if ((now >= deadline || abandon_.load()) && !termSent) {
                out.timedOut = !abandon_.load();
                ::kill(-pid, SIGTERM);
                termSent = true;
                killAt = now + kTermGrace;
            }
            if (termSent && !killSent && now >= killAt) {
                ::kill(-pid, SIGKILL);
                killSent = true;
            }
            // Programs of the group that ignore everything keep the output open: given up once
            // SIGKILL has gone out and the shell has ended.
            if (killSent && exited) break;
            if (open) {
                pollfd p{pipeFds[0], POLLIN, 0};
                const int ready = ::poll(&p, 1, 100);
                if (ready > 0) {
                    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
                    if (n > 0) {
                        const std::size_t take = std::min(static_cast<std::size_t>(n),
                                                          kMaxLogBytes - std::min(kept, kMaxLogBytes));
                        if (take > 0) (void)!::write(logFd, buffer, take);
                        kept += take;
                        if (take < static_cast<std::size_t>(n)) out.outputCut = true;
                    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                        open = false;
                    }
                }
            } else {
                ::usleep(50000);
            }
            if (!exited) {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) == pid) {
                    exited = true;
                    out.exitStatus = exitStatusOf(status);
                }
            }
        }
        // What the group left behind goes with it.
        if (termSent) ::kill(-pid, SIGKILL);
    }
    if (pipeFds[0] >= 0) ::close(pipeFds[0]);
    if (logFd >= 0) ::close(logFd);
    outcome_ = std::move(out);
    finished_.store(true, std::memory_order_release);
}

} // namespace rr::admin
