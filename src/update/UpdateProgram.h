// The update program (installed as "roViravIzavaz" in the base folder): the client starts it with
//   action=UPDATE pgmhex=<hex of the program path> newpgmhex=<hex of the new copy> handle=<pid> version=2
// and ends. It waits for that process to end, checks the new copy's signature again, puts it in the
// program's place atomically and starts it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "update/PublisherKey.h"

namespace rr::update {

struct UpdateProgramArgs {
    std::string action;
    std::filesystem::path program;
    std::filesystem::path newProgram;
    long long handle = 0;
    std::string version;
};
// nullopt with the reason in `why` when the command line is not one the client writes.
std::optional<UpdateProgramArgs> parseUpdateProgramArgs(const std::vector<std::string>& args,
                                                        std::string& why);

struct UpdateProgramPlatform {
    std::function<bool(long long pid)> running; // default: kill(pid, 0)
    std::function<void(int ms)> wait;           // default: a real wait
    std::function<bool(const std::filesystem::path&, const std::vector<std::string>&)> launcher;
    std::function<void(const std::string&)> log; // default: nowhere
    int waitLimitMs = 60000;                     // how long the client may take to end
};

// Runs the update; the exit status of the program (0: the new program was started).
int runUpdateProgram(const std::vector<std::string>& args, const std::optional<PublisherKey>& key,
                     UpdateProgramPlatform platform = {});

} // namespace rr::update
