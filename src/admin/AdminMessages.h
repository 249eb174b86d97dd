// The administration messages: the server's commands as they are read, and the client report, the
// printer report and the command report as they are sent. Texts of this machine (paths, names,
// command output) go out in the server's character set (Windows-1252).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "admin/SystemInfo.h"

namespace rr::admin {

// Everything the client report tells, as text (date-times already written).
struct ClientFacts {
    bool autostart = true;
    bool autologin = true;
    long processId = 0;
    std::string token;
    std::string clientTime;
    std::string lastReceive;     // of the dispatcher
    std::string mainLastReceive; // of the main connection
    std::string lastUpdateCheck;
    std::string nextUpdateCheck;
    std::string programPath;
    std::string commonPath;
    std::string tempPath;
    std::string operatingSystem;
    std::string virusScanner;
    std::string bios;
    std::string processor;
    int processorCount = 1;
    std::string timeZone;
    std::string language;
    // Per print worker: display name and role.
    std::vector<std::pair<std::string, std::string>> printWorkers;
    std::vector<std::string> threads; // the thread list's entries
    HeapFigures heap;
};

class AdminMessages {
public:
    // The request id of "GETCLNINFO" and "GETCLNPRT ": positions 11-20, blanks added to 10.
    static std::string requestId(std::string_view commandText);

    // "COMMAND   ": positions 11-15 the log id (blanks added to 5), 16 to the end the command line.
    struct CommandRequest {
        std::string logId;
        std::string commandLine;
    };
    static CommandRequest parseCommand(std::string_view commandText);

    // The acknowledgement that goes ahead of the client report.
    static std::string clientInfoAcknowledgement() { return "000OKGETCLNINF2"; }
    // "RPTCLNINF2" + id, then every fact with its label, "|" separated, with a final "|".
    static std::string clientInfoReport(std::string_view requestId, const ClientFacts& facts);

    // "REPCLNPRT " + id + count (4) + per printer its length (3) and name. A name longer than 999
    // bytes is cut there; printers that would overflow a message are left out (and not counted).
    static std::string printerReport(std::string_view requestId, const std::vector<std::string>& printers);

    // The command report, sent as "LOGSEND   " + log id + report.
    static constexpr std::size_t kReportLimit = 59999;
    static std::string commandHeader(std::string_view dateTime, std::string_view commandLine);
    static std::string commandEnd(std::string_view dateTime);        // the report's last line
    static std::string commandLogEndLine(std::string_view dateTime); // the command log's last line
    // header + each line of the log followed by "\", until the log ends or the text has grown
    // beyond kReportLimit characters, + the end line. A single line is cut where it would make the
    // message longer than one frame holds.
    static std::string commandReport(std::string_view logId, std::string_view dateTime,
                                     std::string_view commandLine, std::string_view logText);

    // "\" -> "/".
    static std::string slashes(std::string_view path);
};

} // namespace rr::admin
