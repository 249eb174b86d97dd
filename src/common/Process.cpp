#include "common/Process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/Files.h"

extern char** environ;

namespace rr {

bool startExternalProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& logFile) {
    auto fail = [&](const std::string& text) {
        if (!logFile.empty()) appendLogLine(logFile, text);
        return false;
    };
    try {
        if (::access(program.c_str(), X_OK) != 0)
            return fail("startExternalProgram: file " + program.string() + " is not executable");
        std::vector<std::string> owned;
        owned.reserve(args.size() + 1);
        owned.push_back(program.string());
        owned.insert(owned.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : owned) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // A session of its own: the started program outlives the client (restart, relocation).
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
        posix_spawnattr_destroy(&attr);
        if (rc != 0) return fail("startExternalProgram: file " + program.string() + " can not executed");
        return true;
    } catch (...) {
        return fail("startExternalProgram: unknown error");
    }
}

void waitMs(int ms, const std::function<void()>& pump) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace rr
