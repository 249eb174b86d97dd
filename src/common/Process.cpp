/*
 * Starts external programs without a shell and without waiting for them. startWatchedProgram
 * checks the file and builds a null-terminated argument list whose first entry is the program
 * path. It then spawns the program in a new session and hands the child's pid to a detached
 * thread, which waits for it and fills the shared ProgramEnd. startExternalProgram only reports
 * whether that start succeeded.
 */
#include "common/Process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "common/Files.h"
#include "common/Text.h"

extern char** environ;

namespace rr {

namespace {
// The started program is never waited for by the caller; a small detached thread collects its exit
// status so that programs started over a long session do not pile up as zombies.
void reapLater(pid_t pid, std::shared_ptr<ProgramEnd> end) {
    try {
        std::thread([pid, end = std::move(end)] {
            int status = 0;
            // Retried only on EINTR. Any other failure still marks the program as ended, with
            // status 0.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            if (end) {
                end->status.store(status, std::memory_order_relaxed);
                // The release store pairs with an acquire load of ended, so a reader that sees
                // true also sees the status stored before it.
                end->ended.store(true, std::memory_order_release);
            }
        }).detach();
    } catch (...) {
        // No thread: the child stays a zombie until the client ends; the start itself succeeded.
    }
}
} // namespace

bool startExternalProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& logFile) {
    return startWatchedProgram(program, args, logFile) != nullptr;
}

std::shared_ptr<const ProgramEnd> startWatchedProgram(const std::filesystem::path& program,
                                                      const std::vector<std::string>& args,
                                                      const std::filesystem::path& logFile) {
    auto fail = [&](const std::string& text) -> std::shared_ptr<const ProgramEnd> {
        if (!logFile.empty()) appendLogLine(logFile, escapeControls(text));
        return nullptr;
    };
    try {
        struct stat st {};
        // stat follows links, so a link to an executable file is accepted. access tests execute
        // permission for the real user.
        if (program.empty() || ::stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::access(program.c_str(), X_OK) != 0)
            return fail("startExternalProgram: file " + program.string() + " is not executable");
        std::vector<std::string> owned;
        owned.reserve(args.size() + 1);
        owned.push_back(program.string());
        owned.insert(owned.end(), args.begin(), args.end());
        std::vector<char*> argv;
        argv.reserve(owned.size() + 1);
        for (auto& a : owned)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawnattr_t attr;
        if (posix_spawnattr_init(&attr) != 0) return fail("startExternalProgram: unknown error");
        // A session of its own: the started program outlives the client (restart, relocation).
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        pid_t pid = 0;
        // There is no path search: the program is started from the path as given, with the
        // client's whole environment.
        const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
        posix_spawnattr_destroy(&attr);
        if (rc != 0) return fail("startExternalProgram: file " + program.string() + " can not executed");
        auto end = std::make_shared<ProgramEnd>();
        reapLater(pid, end);
        return end;
    } catch (...) {
        return fail("startExternalProgram: unknown error");
    }
}

// With ms of zero or less the loop never runs and pump is not called. Otherwise each round sleeps
// 1 ms after pumping, so the wait ends at the first check past the deadline.
void waitMs(int ms, const std::function<void()>& pump) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string shellQuote(std::string_view text) {
    // Inside single quotes the shell takes every character literally except ' itself. For example,
    // it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    out += "'";
    return out;
}

} // namespace rr
