#include "app/Startup.h"

#include <algorithm>
#include <climits>

#include "app/InstanceCounter.h"
#include "app/StartupFiles.h"
#include "common/DateTime.h"
#include "common/MachineFacts.h"
#include "common/Process.h"
#include "common/Text.h"

namespace rr::app {

Startup::Startup(Environment env, SettingsStore& settings) : env_(std::move(env)), settings_(settings) {
    if (!env_.countInstances) {
        env_.countInstances = [program = env_.programFile] { return InstanceCounter(program).count(); };
    }
    if (!env_.wait) env_.wait = [](int ms) { waitMs(ms); };
    if (env_.userName.empty()) env_.userName = getUserNameTrimmed();
    if (env_.computerName.empty()) env_.computerName = getComputerName();
}

bool Startup::isDownloadedCopy() {
    // The freshly downloaded copy is named "<base>-new"; it hands over to the self-update.
    const std::string& name = paths_.programFileName;
    const bool newName = name.size() > 4 && name.compare(name.size() - 4, 4, "-new") == 0;
    if (!options_.testnew && !newName) return false;
    selfUpdateTarget_ = newName ? name.substr(0, name.size() - 4) : name;
    return true;
}

Startup::Outcome Startup::run() {
    options_ = CommandLine::parse(env_.args);
    paths_ = Paths::derive(env_.home, env_.programFile, env_.userName);
    if (options_.help) return Outcome::ShowHelp;
    if (options_.status && options_.errors.empty()) return Outcome::ShowStatus;
    if (!options_.errors.empty()) return Outcome::BadArguments;
    if (options_.showVersion) {
        versionWritten_ = CommandLine::writeVersionFile(paths_.versionFile);
        return Outcome::VersionWritten;
    }

    // Program names, folders, files, restart script.
    if (isDownloadedCopy()) return Outcome::SelfUpdate;
    if (options_.delay) env_.wait(kDelayMs);
    StartupFiles::removeNewCopies(paths_);
    paths_.createFolders();
    StartupFiles::removeTempProgramCopy(paths_);
    paths_.restartArgs = options_.ownSwitches();
    paths_.writeRestartScript();
    // The cache folder is not added to the program search path: a file received from the server
    // must never stand in for a system command.

    StartupFiles::deleteOldTempFiles(paths_, env_.now);

    const DateTime local = toLocal(env_.now);
    startStamp_ = formatStartStamp(local);
    StartupFiles::removeZtold(paths_);

    servers_.setHostAndPort(options_, paths_.isTestBuild(), BuiltInServers::fromSettings(settings_), local);

    // We run, so at least this process counts, even when /proc cannot tell.
    instance_ = std::max(1, env_.countInstances());
    if (InstanceCounter::tooManyInstances(instance_)) return Outcome::TooManyInstances;

    if (!options_.hiddenUserId.empty()) autologin_ = false;

    // The window's last place, as the previous run left it, before this start writes its own.
    constexpr std::int64_t kNone = INT64_MIN;
    const std::int64_t lastLeft = toIntOr(settings_.readSetting("LastPosX", instance_), kNone);
    const std::int64_t lastTop = toIntOr(settings_.readSetting("LastPosY", instance_), kNone);
    if (lastLeft != kNone && lastTop != kNone) {
        LastWindow w;
        w.left = static_cast<int>(std::clamp<std::int64_t>(lastLeft, -100000, 100000));
        w.top = static_cast<int>(std::clamp<std::int64_t>(lastTop, -100000, 100000));
        const auto width = toIntOr(settings_.readSetting("LastWidth", instance_), 0);
        const auto height = toIntOr(settings_.readSetting("LastHeight", instance_), 0);
        if (width > 0 && height > 0 && width <= 100000 && height <= 100000) {
            w.width = static_cast<int>(width);
            w.height = static_cast<int>(height);
        }
        lastWindow_ = w;
    }
    windowPos_ = InstanceCounter::windowPosition(instance_);
    // The start's settings, written by writeStartSettings().
    startSettings_ = {{"RunningCount", std::to_string(instance_)}, // counted just above
                      {"StartTime", formatDateTime(local)},
                      {"StartTimeSec", std::to_string(dateTimeToUnix(local))},
                      {"LastPosX", std::to_string(windowPos_)},
                      {"LastPosY", std::to_string(windowPos_)}};

    lastExLogDelete_ = toIntOr(settings_.readSetting("lastExLogDelete", SettingsStore::kRunningCount), 0);
    if (settings_.readSetting("Autologin", SettingsStore::kRunningCount) == "N") autologin_ = false;
    return Outcome::Run;
}

void Startup::writeStartSettings() {
    if (startSettings_.empty()) return;
    SettingsStore::KeyValues values;
    for (const auto& [key, value] : startSettings_)
        values.emplace_back(key, value);
    // One write of the file for all of them (each write is flushed to the disk).
    settings_.writeSettings(values, instance_);
    startSettings_.clear();
}

} // namespace rr::app
