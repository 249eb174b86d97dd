/*
 * Locates executables by walking a colon-separated folder list, starts a program with posix_spawn
 * and polls for its end under a deadline, and builds file URLs for programs that take them.
 * runAndWait needs a path in argv[0], since posix_spawn does no PATH search; findOnPath supplies
 * such a path. A started program has its standard streams on /dev/null and a process group of its
 * own, which the timeout uses to end the program together with its children.
 */
#include "sheet/ExternalPrograms.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace rr::sheet {

std::filesystem::path ExternalPrograms::findOnPath(std::string_view name, const char* pathList) {
    // A name with a slash is a path, not something to look up; an empty name finds nothing.
    if (name.empty() || name.find('/') != std::string_view::npos) return {};
    const char* env = pathList ? pathList : std::getenv("PATH");
    // Used only when PATH is unset.
    const std::string_view list = env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The <= lets an empty last entry be visited; after the last entry start passes the list's
    // end, which ends the loop.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view dir = list.substr(start, end - start);
        // An empty entry or "." would run a program from the working folder: not taken.
        if (!dir.empty() && dir.front() == '/') {
            const std::filesystem::path candidate = std::filesystem::path(dir) / name;
            struct stat st {};
            // Only a regular file with execute permission is taken; a folder or a non-executable
            // file of that name is passed over.
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

int ExternalPrograms::runAndWait(const std::vector<std::string>& argv, int timeoutMs) {
    if (argv.empty()) return -1;
    // posix_spawn wants non-const char pointers, so the strings are copied and the pointers taken
    // from the copies, which live past the call; the list ends in nullptr.
    std::vector<std::string> owned = argv;
    std::vector<char*> args;
    for (auto& a : owned)
        args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A process group of its own, so that a converter that hangs is ended with its children.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own pid its group id, which kill(-pid) below reaches.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    // posix_spawn, not posix_spawnp: argv[0] must name the file itself.
    const int rc = ::posix_spawn(&pid, owned[0].c_str(), &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // The spawn objects are destroyed on both paths before the result is checked.
    if (rc != 0) return -1;

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        // Polls every 20 ms without blocking so the deadline can be checked; a program ended by a
        // signal gives -1.
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // An interrupted wait just polls again.
        if (w < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= until) {
            ::kill(-pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string ExternalPrograms::fileUrl(const std::filesystem::path& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path.string()) {
        // Each byte of the path, UTF-8 bytes included, outside letters, digits and / - _ . ~
        // becomes %XX: a space (0x20) gives kHex[2], kHex[0], "%20".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(kHex[c >> 4]);
            url.push_back(kHex[c & 15]);
        }
    }
    return url;
}

} // namespace rr::sheet
