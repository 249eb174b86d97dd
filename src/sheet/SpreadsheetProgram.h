// Opening a workbook in the desktop's spreadsheet program. A program that runs already is taken
// first (LibreOffice Calc, then Gnumeric), then the one that worked last (settings ExcelPgm and
// ExcelType), then the first spreadsheet program on PATH, and last the desktop's default program
// for the file (xdg-open). Every start is logged to the server ("WRITEDBG  start excel ...").
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/SettingsStore.h"
#include "net/Sender.h"
#include "sheet/ProcessTable.h"

namespace rr::sheet {

// The kinds of spreadsheet program, as ExcelType stores them.
namespace ProgramKind {
inline constexpr std::string_view kExcel = "E";       // a program of the Excel kind
inline constexpr std::string_view kLibreOffice = "L"; // LibreOffice Calc
inline constexpr std::string_view kGnumeric = "G";
inline constexpr std::string_view kDesktop = "X"; // the desktop's default program (xdg-open)
} // namespace ProgramKind

class SpreadsheetProgram {
public:
    static constexpr int kStartChecks = 20;   // a started program must be running within
    static constexpr int kStartCheckMs = 250; // 20 checks, 250 ms apart
    // Where the platform tells how a started program ended: it must not end in failure within
    // this many checks (a program that cannot open a window ends at once, often by a signal).
    static constexpr int kSettleChecks = 8;

    struct Platform {
        std::function<bool(const std::filesystem::path&, const std::vector<std::string>&)> start;
        std::function<std::filesystem::path(std::string_view)> findOnPath;
        std::function<void(int ms)> wait;
        ProcessTable processes;
        // The wait status of the program started last once it has ended (empty while it runs).
        // Without it a start is judged by the running processes alone.
        std::function<std::optional<int>()> endedStatus{};
    };
    // The real platform: startExternalProgram, PATH, waitMs and /proc.
    static Platform systemPlatform();

    struct Choice {
        std::filesystem::path program;
        std::string kind;
        // The programs that were started but ended at once, each as "<program> (signal 6)".
        std::vector<std::string> endedAtOnce{};
    };

    SpreadsheetProgram(SettingsStore& settings, net::CommandSender& sender, Platform platform);

    // Opens the workbook. Returns the program that was started (empty when none); ExcelPgm and
    // ExcelType remember it (or are cleared).
    Choice open(const std::filesystem::path& workbook);

    // How a program ended, for the user: "signal 6", "exit status 1".
    static std::string endText(int waitStatus);

    // The arguments a program of that kind gets; found marks a program found on PATH.
    static std::vector<std::string> argumentsFor(std::string_view kind, const std::filesystem::path& workbook,
                                                 bool found);

private:
    std::optional<Choice> runningProgram() const;
    bool startAndCheck(const Choice& choice, const std::filesystem::path& workbook, bool found,
                       std::vector<std::string>& endedAtOnce);
    bool kindRunning(std::string_view kind) const;

    SettingsStore& settings_;
    net::CommandSender& sender_;
    Platform platform_;
};

} // namespace rr::sheet
