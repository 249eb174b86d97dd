// The part of start-up that decides whether the program runs at all: settings file, command
// line, version file, instance count. The program's main() and the tests use it alike.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/IniSettings.h"
#include "app/Startup.h"

namespace rr::app {

struct ProgramStart {
    Startup::Outcome outcome = Startup::Outcome::Run;
    std::unique_ptr<IniSettings> settings;
    std::unique_ptr<Startup> startup;
    std::filesystem::path agentStatusFile; // what a running print agent keeps of its state

    // home empty: $HOME; programFile empty: the running executable.
    // userName empty: the login name of the process owner.
    static ProgramStart prepare(const std::vector<std::string>& args, std::filesystem::path home = {},
                                std::filesystem::path programFile = {}, std::string userName = {});
    // Handles the outcomes that end the program before any window: prints what is to print and
    // returns the exit code, or -1 when the program goes on.
    int exitCodeBeforeRun() const;
};

} // namespace rr::app
