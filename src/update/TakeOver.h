// The take-over by the new copy: the freshly downloaded "<program>-new" ends the running copies of
// the program it replaces, puts itself in its place and starts it with "-delay" (which then
// deletes the "-new" copies). Only processes of the same user whose executable is that program
// file are ended: on a shared machine other users' clients and unrelated programs whose names
// merely contain the program's name are left alone.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rr::update {

// One entry of the process table: "name - pid:N:: -exec:path".
struct ProcessEntry {
    int pid = 0;
    std::string name;
    std::filesystem::path exec; // the executable (" (deleted)" removed)
    unsigned uid = 0;
    std::string text() const;
};

class TakeOver {
public:
    struct Platform {
        std::function<std::vector<ProcessEntry>()> processes; // default: /proc
        std::function<void(int pid, int signal)> signal;      // default: kill
        std::function<bool(int pid)> running;                 // default: kill(pid, 0)
        std::function<void(int ms)> wait;                     // default: a real wait
        std::function<bool(const std::filesystem::path&, const std::vector<std::string>&)> launcher;
        std::function<void(const std::string&)> log;
        unsigned uid = 0;                     // the user whose processes are ended (default: this process's)
        int ownPid = 0;                       // never ended (default: this process)
        std::vector<std::string> restartArgs; // the program's switches, after "-delay"
    };

    // The processes of the table that run `program` as user `uid`, this one excepted.
    static std::vector<ProcessEntry> matching(const std::vector<ProcessEntry>& table,
                                              const std::filesystem::path& program, unsigned uid, int ownPid);
    // Every process of /proc that can be read.
    static std::vector<ProcessEntry> processTable();

    // Replaces programFolder / targetName with the file newCopy and starts it with "-delay".
    // True when the replacement was started.
    static bool selfUpdate(const std::filesystem::path& programFolder, const std::string& targetName,
                           const std::filesystem::path& newCopy, Platform platform);

    // Writes the bytes of `from` beside `to` and renames them over it: a running copy of `to` is
    // never half-written. False (with the reason) when that fails.
    static bool replaceAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                                  std::string& reason);
};

} // namespace rr::update
