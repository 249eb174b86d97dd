// The administration commands the server sends to a client, and the client's answers as the
// simulator reads them: the client report, the printer report and the command report.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rr::sim {

class AdminPayloads {
public:
    // Ids are padded with blanks (request ids to 10, log ids to 5) and cut there.
    static std::string clientInfoRequest(std::string_view requestId);                 // "GETCLNINFO" + id
    static std::string printerListRequest(std::string_view requestId);                // "GETCLNPRT " + id
    static std::string command(std::string_view logId, std::string_view commandLine); // "COMMAND   "
    static std::string changeServer(int port, std::string_view host);                 // "CHNGSERV  "
    static std::string relocate() { return "RELOCATE  "; }
    static std::string restart() { return "RESTARTCLN"; }

    // "RPTCLNINF2" + id + label/value pairs separated by "|"; complete when it ends with "|".
    struct ClientInfo {
        std::string requestId;
        std::vector<std::pair<std::string, std::string>> fields; // in order, labels as sent
        bool complete = false;
        // The value of the first field with this label (labels compared trimmed), if any.
        std::optional<std::string> value(std::string_view label) const;
    };
    static std::optional<ClientInfo> parseClientInfo(std::string_view commandText);

    // "REPCLNPRT " + id + count (4) + per printer length (3) and name; nullopt when it does not add up.
    struct PrinterReport {
        std::string requestId;
        std::vector<std::string> printers;
    };
    static std::optional<PrinterReport> parsePrinterReport(std::string_view commandText);

    // "LOGSEND   " + log id (5) + report; the report's lines are separated by "\". The exception log
    // upload ("LOGSEND   CLNTEXCEPT...") is no command report.
    struct CommandReport {
        std::string logId;
        std::vector<std::string> lines;
    };
    static std::optional<CommandReport> parseCommandReport(std::string_view commandText);

    // A line of the simulator's console as the command it sends: "info [ID]", "printers [ID]",
    // "command LOGID LINE", "chngserv PORT HOST", "relocate", "restart". nullopt (and why) for any
    // other line.
    static std::optional<std::string> consoleCommand(std::string_view line, std::string& why);
    // Whether a client's frame answers an administration command (the console prints those).
    static bool isAnswer(std::string_view commandText);
};

} // namespace rr::sim
