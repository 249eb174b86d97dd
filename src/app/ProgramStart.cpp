/*
 * Builds the start-up objects from the arguments and environment, then turns the start-up's
 * outcome into an exit code for the cases that end before the main run. prepare fills in a missing
 * home from HOME (else /tmp), a missing program file from /proc/self/exe, and a missing user name.
 * It then derives the paths and runs Startup with a settings store whose instance count comes from
 * one shared InstanceCounter. exitCodeBeforeRun returns -1 only for Outcome::Run, which tells the
 * caller to go on.
 */
#include "app/ProgramStart.h"

#include <cstdio>
#include <cstdlib>

#include "app/AgentStatus.h"
#include "app/InstanceCounter.h"
#include "app/Paths.h"
#include "common/Clock.h"
#include "common/Files.h"
#include "common/MachineFacts.h"
#include "common/Process.h"
#include "common/Text.h"
#include "update/TakeOver.h"

namespace rr::app {

ProgramStart ProgramStart::prepare(const std::vector<std::string>& args, std::filesystem::path home,
                                   std::filesystem::path programFile, std::string userName) {
    if (home.empty()) {
        const char* h = std::getenv("HOME");
        home = h && *h ? h : "/tmp";
    }
    if (programFile.empty()) programFile = InstanceCounter::ownProgramFile();
    // The shared_ptr is captured by both the settings' count callback and env.countInstances, so
    // one counter outlives prepare and serves both.
    auto counter = std::make_shared<InstanceCounter>(programFile);
    const std::string user = userName.empty() ? getUserName() : std::move(userName);
    // The base folder is made by the start-up's folder step: "-v" writes the version file beside
    // the program and touches nothing else.
    const Paths paths = Paths::derive(home, programFile, user);

    ProgramStart p;
    // The settings sit behind a unique_ptr, so the reference that Startup keeps stays valid when p
    // is returned by move.
    p.settings = std::make_unique<IniSettings>(paths.settingsFile, [counter] { return counter->count(); });
    Startup::Environment env;
    env.home = home;
    env.programFile = programFile;
    env.args = args;
    env.userName = user;
    env.now = SystemClock::instance().now();
    env.countInstances = [counter] { return counter->count(); };
    env.wait = [](int ms) { waitMs(ms); };
    p.agentStatusFile = AgentStatus::fileIn(paths.baseFolder);
    p.startup = std::make_unique<Startup>(env, *p.settings);
    p.outcome = p.startup->run();
    return p;
}

int ProgramStart::exitCodeBeforeRun() const {
    switch (outcome) {
    case Startup::Outcome::Run:
        return -1;
    case Startup::Outcome::VersionWritten:
        return startup->versionWritten() ? 0 : 1;
    case Startup::Outcome::ShowHelp:
        std::fputs(CommandLine::helpText("riroridi").c_str(), stdout);
        return 0;
    case Startup::Outcome::ShowStatus: {
        const std::optional<std::string> text = AgentStatus::read(agentStatusFile);
        if (!text) {
            std::fprintf(stderr, "riroridi: no print agent has written its state (%s)\n",
                         escapeControls(agentStatusFile.string()).c_str());
            return 1;
        }
        std::fputs(text->c_str(), stdout);
        return 0;
    }
    case Startup::Outcome::BadArguments:
        for (const auto& e : startup->options().errors)
            std::fprintf(stderr, "riroridi: %s\n", escapeControls(e).c_str());
        // The exit codes are 2 for bad arguments, 1 for other failures and 0 for success.
        return 2;
    case Startup::Outcome::SelfUpdate: {
        // The freshly downloaded copy: it takes the program's place and ends.
        const Paths& paths = startup->paths();
        std::error_code ec;
        std::filesystem::create_directories(paths.updateFolder, ec);
        update::TakeOver::Platform platform;
        platform.restartArgs = startup->options().ownSwitches();
        platform.log = [file = paths.updateFolder / "takeover.log"](const std::string& line) {
            appendLogLine(file, line);
        };
        return update::TakeOver::selfUpdate(paths.programFolder, startup->selfUpdateTargetName(),
                                            paths.programFile, platform)
                   ? 0
                   : 1;
    }
    case Startup::Outcome::TooManyInstances:
        std::fputs("riroridi: five instances are running already\n", stderr);
        return 1;
    }
    // Reached only for an outcome value outside the listed cases.
    return 1;
}

} // namespace rr::app
