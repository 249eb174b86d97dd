// The start-up steps that are not windows, in their order: command line, folders and files, age
// cleanup, start stamp, self-update left-overs, server list, instance count, the start values in
// the settings, automatic login and the last weekly log cleanup. Timers, threads and windows are
// created by the program around it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/Paths.h"
#include "app/ServerList.h"
#include "common/Clock.h"
#include "common/SettingsStore.h"

namespace rr::app {

class Startup {
public:
    // Where the main window was when this instance's program last ended (left and top of its
    // frame, its size), as the settings keep it; width and height are 0 when not known.
    struct LastWindow {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };

    enum class Outcome {
        Run,              // go on: create timers, threads and windows
        VersionWritten,   // "-v" or "/v": the version file is written (or failed, see versionWritten)
        ShowHelp,         // --help
        ShowStatus,       // --status
        BadArguments,     // a switch with a missing or bad value (options().errors)
        SelfUpdate,       // the freshly downloaded copy: hand over to the self-update takeover
        TooManyInstances, // a sixth instance: terminate at once
    };

    struct Environment {
        std::filesystem::path home;
        std::filesystem::path programFile;
        std::vector<std::string> args; // without the program name
        std::string userName;          // empty: getUserNameTrimmed()
        std::string computerName;      // empty: getComputerName()
        TimePoint now{};
        std::function<int()> countInstances; // running processes of the program file
        std::function<void(int ms)> wait;    // the 2.5 s of "delay"
    };

    Startup(Environment env, SettingsStore& settings);

    Outcome run();
    // Writes this start's settings (running count, start time, the start position of the window)
    // in one write of the settings file; run() leaves them for the caller, since the write is
    // flushed to the disk and the windows' front does it after the window is on the screen.
    void writeStartSettings();

    const CommandLineOptions& options() const { return options_; }
    const Paths& paths() const { return paths_; }
    const ServerList& serverList() const { return servers_; }
    const std::string& computerName() const { return env_.computerName; }
    const std::string& userName() const { return env_.userName; }
    bool versionWritten() const { return versionWritten_; }
    int instance() const { return instance_; }
    std::string startStamp() const { return startStamp_; }                    // yyyymmddhhnnss
    bool autologin() const { return autologin_; }                             // automatic login on
    const std::string& hiddenUserId() const { return options_.hiddenUserId; } // "$$..." for eduserid
    int windowLeft() const { return windowPos_; }
    int windowTop() const { return windowPos_; }
    // The last place of the main window, read before the start-up writes this start's position.
    const std::optional<LastWindow>& lastWindow() const { return lastWindow_; }
    std::int64_t lastExLogDelete() const { return lastExLogDelete_; }
    // The program file's name without "-new" when this is the downloaded copy (SelfUpdate).
    const std::string& selfUpdateTargetName() const { return selfUpdateTarget_; }

    static constexpr int kDelayMs = 2500;

private:
    bool isDownloadedCopy();

    Environment env_;
    SettingsStore& settings_;
    CommandLineOptions options_;
    Paths paths_;
    ServerList servers_;
    bool versionWritten_ = false;
    int instance_ = 0;
    std::string startStamp_;
    bool autologin_ = true;
    int windowPos_ = 0;
    std::optional<LastWindow> lastWindow_;
    std::int64_t lastExLogDelete_ = 0;
    std::string selfUpdateTarget_;
    std::vector<std::pair<std::string, std::string>> startSettings_; // for writeStartSettings()
};

} // namespace rr::app
