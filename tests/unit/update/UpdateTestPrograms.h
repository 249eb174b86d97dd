// Programs for the self-update tests: a shell script that leaves a marker file beside itself when
// it runs, signed with a key that only these tests make and trust.
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "update/ProgramSignature.h"

extern char** environ;

namespace rr::test {

struct TestPublisher {
    update::PublisherKey publicKey{};
    update::SecretKey secretKey{};
    TestPublisher() { update::ProgramSignature::makeKeyPair(publicKey, secretKey); }
    std::string sign(std::string_view program) const {
        return update::ProgramSignature::sign(program, secretKey);
    }
};

// A script that writes "<its own path>.ran" when it runs; padded beyond 1000 bytes, the size from
// which a received program file is started.
inline std::string markerScript() {
    std::string s = "#!/bin/sh\necho ran > \"$0.ran\"\nexit 0\n";
    while (s.size() < 1500)
        s += "# a stand-in for a new version of the program\n";
    return s;
}

// Starts the program and waits for its end: whether it ran shows at once in its marker file.
inline bool runToEnd(const std::filesystem::path& program, const std::vector<std::string>& args) {
    std::vector<std::string> all{program.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return true;
}

inline std::filesystem::path markerOf(const std::filesystem::path& program) {
    return program.string() + ".ran";
}

} // namespace rr::test
