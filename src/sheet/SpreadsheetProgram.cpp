/*
 * Picks and starts a program to show a workbook: a spreadsheet program already running (seen in
 * the process table), else the one stored in the settings, else candidates found on PATH ending
 * with the desktop opener. Each start is logged to the server through the sender, then watched by
 * startAndCheck, which reads the last started process's exit through endedStatus and looks for the
 * kind's process through kindRunning. The choice that worked, or an empty one, is written back to
 * the settings for the next open. Platform holds every system call as a function, so tests can
 * replace processes, PATH and waiting.
 */
#include "sheet/SpreadsheetProgram.h"

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "common/Process.h"
#include "net/LogCommands.h"
#include "sheet/ExternalPrograms.h"

namespace rr::sheet {

namespace {

constexpr std::string_view kCalcProcess = "soffice.bin";
constexpr std::string_view kGnumericProcess = "gnumeric";

// An empty path never counts; otherwise access checks execute permission for the current user.
bool executable(const std::filesystem::path& p) {
    return !p.empty() && ::access(p.c_str(), X_OK) == 0;
}

} // namespace

SpreadsheetProgram::Platform SpreadsheetProgram::systemPlatform() {
    // One slot shared by the start and endedStatus lambdas; each start replaces it, so endedStatus
    // only ever reports the newest program.
    auto last = std::make_shared<std::shared_ptr<const ProgramEnd>>();
    return Platform{
        [last](const std::filesystem::path& p, const std::vector<std::string>& args) {
            *last = startWatchedProgram(p, args);
            return *last != nullptr;
        },
        [](std::string_view name) { return ExternalPrograms::findOnPath(name); },
        [](int ms) { waitMs(ms); },
        ProcessTable("/proc"),
        [last]() -> std::optional<int> {
            const auto& end = *last;
            // nullopt while the program runs or when the start failed; the acquire load of ended
            // comes before the status is read.
            if (!end || !end->ended.load(std::memory_order_acquire)) return std::nullopt;
            return end->status.load(std::memory_order_relaxed);
        },
    };
}

// E.g. a normal exit with 1 gives "exit status 1", a kill by signal 9 gives "signal 9".
std::string SpreadsheetProgram::endText(int waitStatus) {
    if (WIFSIGNALED(waitStatus)) return "signal " + std::to_string(WTERMSIG(waitStatus));
    if (WIFEXITED(waitStatus)) return "exit status " + std::to_string(WEXITSTATUS(waitStatus));
    return "wait status " + std::to_string(waitStatus);
}

SpreadsheetProgram::SpreadsheetProgram(SettingsStore& settings, net::CommandSender& sender, Platform platform)
    : settings_(settings), sender_(sender), platform_(std::move(platform)) {}

std::vector<std::string> SpreadsheetProgram::argumentsFor(std::string_view kind,
                                                          const std::filesystem::path& workbook, bool found) {
    // The extra LibreOffice flags go only to programs found on PATH; a running or stored program
    // gets the workbook alone.
    if (kind == ProgramKind::kLibreOffice && found)
        return {"--nologo", "--norestore", "-o", workbook.string()};
    return {workbook.string()};
}

std::optional<SpreadsheetProgram::Choice> SpreadsheetProgram::runningProgram() const {
    // The running soffice.bin's executable is swapped for the soffice beside it when that one can
    // be executed.
    if (const auto calc = platform_.processes.find({kCalcProcess})) {
        // soffice.bin is started through the "soffice" beside it, which hands the file to the
        // running program.
        std::filesystem::path program = calc->exe;
        if (!program.empty() && executable(program.parent_path() / "soffice"))
            program = program.parent_path() / "soffice";
        if (!program.empty()) return Choice{program, std::string(ProgramKind::kLibreOffice)};
    }
    if (const auto gnumeric = platform_.processes.find({kGnumericProcess}))
        if (!gnumeric->exe.empty()) return Choice{gnumeric->exe, std::string(ProgramKind::kGnumeric)};
    return std::nullopt;
}

bool SpreadsheetProgram::kindRunning(std::string_view kind) const {
    if (kind == ProgramKind::kLibreOffice) return platform_.processes.find({kCalcProcess}).has_value();
    if (kind == ProgramKind::kGnumeric) return platform_.processes.find({kGnumericProcess}).has_value();
    // The desktop's opener hands the file on and ends; its start is all that can be seen.
    return true;
}

bool SpreadsheetProgram::startAndCheck(const Choice& choice, const std::filesystem::path& workbook,
                                       bool found, std::vector<std::string>& endedAtOnce) {
    sender_.sendTcpData(std::string(net::LogCommands::kStartExcel) + choice.program.string() + " " +
                        workbook.string());
    if (!platform_.start(choice.program, argumentsFor(choice.kind, workbook, found))) return false;
    // With the program's end in sight, a start counts once the program has stayed up a while: one
    // that cannot open a window runs for a moment and dies.
    const int settle = platform_.endedStatus ? kSettleChecks : 0;
    // With endedStatus a start counts only once the process is seen and kSettleChecks rounds have
    // passed; without it the first sighting counts. After kStartChecks rounds the answer is
    // whether it runs.
    for (int i = 0;; ++i) {
        if (const auto status = platform_.endedStatus ? platform_.endedStatus() : std::nullopt) {
            // A signal or non-zero exit is recorded, e.g. "/usr/bin/localc (signal 6)", and the
            // start fails.
            if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
                endedAtOnce.push_back(choice.program.string() + " (" + endText(*status) + ")");
                return false;
            }
            // Ended well: it handed the file to a program that runs already (or to the desktop).
            return kindRunning(choice.kind);
        }
        const bool running = kindRunning(choice.kind);
        if (running && i >= settle) return true;
        if (i >= kStartChecks) return running;
        platform_.wait(kStartCheckMs);
    }
}

SpreadsheetProgram::Choice SpreadsheetProgram::open(const std::filesystem::path& workbook) {
    std::optional<Choice> known = runningProgram();
    if (!known) {
        // Read only when nothing runs; ExcelType gives the kind that decides the arguments and the
        // process looked for.
        Choice stored{settings_.readSetting("ExcelPgm", SettingsStore::kRunningCount),
                      settings_.readSetting("ExcelType", SettingsStore::kRunningCount)};
        if (!stored.program.empty()) known = stored;
    }
    std::optional<Choice> started;
    std::vector<std::string> endedAtOnce;
    if (known && startAndCheck(*known, workbook, false, endedAtOnce)) started = known;

    // Instead of searching a whole drive: the spreadsheet programs on PATH, then the desktop's opener.
    static const std::pair<std::string_view, std::string_view> kCandidates[] = {
        {"localc", ProgramKind::kLibreOffice},  {"libreoffice", ProgramKind::kLibreOffice},
        {"soffice", ProgramKind::kLibreOffice}, {"gnumeric", ProgramKind::kGnumeric},
        {"xdg-open", ProgramKind::kDesktop},
    };
    for (const auto& [name, kind] : kCandidates) {
        if (started) break;
        const std::filesystem::path p = platform_.findOnPath(name);
        // Skips names not on PATH and the program already tried above.
        if (p.empty() || (known && p == known->program)) continue;
        Choice c{p, std::string(kind)};
        if (startAndCheck(c, workbook, true, endedAtOnce)) started = c;
    }

    Choice result = started.value_or(Choice{});
    result.endedAtOnce = std::move(endedAtOnce);
    // Written even on failure: the empty program stored makes the next open skip the stored
    // choice.
    settings_.writeSetting("ExcelPgm", SettingsStore::kRunningCount, result.program.string());
    settings_.writeSetting("ExcelType", SettingsStore::kRunningCount, result.kind);
    return result;
}

} // namespace rr::sheet
