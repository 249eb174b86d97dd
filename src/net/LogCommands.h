// Every log command the client sends to the server's log, in one place. A log command is an
// ordinary message: the 10-character command word "WRITELOG  ", "WRITELOGX " or "WRITEDBG  " and
// free text. For "WRITELOGX " the text starts with a code of two or three letters (severity W/I/D,
// N/Y, after Y a B or T) and blanks; the server takes the code as it stands. The blanks inside the
// prefixes are part of what the server's log readers match, so they are kept exactly.
#pragma once

#include <string>
#include <string_view>

namespace rr::net {

class LogCommands {
public:
    static constexpr std::string_view kWriteLog = "WRITELOG  ";
    static constexpr std::string_view kWriteLogX = "WRITELOGX ";
    static constexpr std::string_view kWriteDbg = "WRITEDBG  ";

    // Print control blocks.
    static constexpr std::string_view kNoFreeControlBlock = "WRITELOG  ERROR: no free ControlBlock: ";
    static constexpr std::string_view kControlBlockNotFoundNext =
        "WRITELOG  ERROR: ControlBlock not found (next): ";
    static constexpr std::string_view kControlBlockNotFoundEnd =
        "WRITELOG  ERROR: ControlBlock not found (end): ";
    static constexpr std::string_view kControlBlockGettingAfter =
        "WRITELOGX IN    --- ControlBlock with ztpsGetting after ";
    static constexpr std::string_view kControlBlockAcceptedAfter =
        "WRITELOGX IN    --- ControlBlock with ztpsAccepted after ";
    static constexpr std::string_view kControlBlockStartedAfter =
        "WRITELOGX IN    --- ControlBlock with ztpsStarted after ";
    static constexpr std::string_view kDebugNote = "WRITELOGX DN      ";
    static constexpr std::string_view kUsedControlBlocks = "WRITELOGX DN      used ControlBlocks:|";

    // Connection thread.
    static constexpr std::string_view kIncomingWrongData = "WRITELOG  ERROR: incoming wrong data: ";
    static constexpr std::string_view kTooMuchDataReceived = "WRITELOG  ERROR: too much data received (";

    // Print worker.
    static constexpr std::string_view kTraceStart = "WRITELOGX WN    --- trace start ----";
    static constexpr std::string_view kTraceLine = "WRITELOGX WN    ";
    static constexpr std::string_view kTraceEnd = "WRITELOGX WN    --- trace end   ----";
    static constexpr std::string_view kCannotPrintLabel = "WRITELOGX WN      (LBL) cannot print label ";
    static constexpr std::string_view kCannotPrintLp1 = "WRITELOGX WN     (LP1) cannot print on ";
    static constexpr std::string_view kCannotPrintLp2 = "WRITELOGX WN     (LP2) cannot print on ";
    static constexpr std::string_view kCannotPrintPgr = "WRITELOGX WN     (PGR) cannot print on ";
    static constexpr std::string_view kCannotPrintOn = "WRITELOGX WN     cannot print on ";
    static constexpr std::string_view kCannotLoadImage = "WRITELOGX WN     (PCL) cannot load image file ";
    static constexpr std::string_view kCannotPrintImage = "WRITELOGX WN     (PCL) cannot print image file ";
    static constexpr std::string_view kPrintError = "WRITELOGX WYT       Print error (";
    static constexpr std::string_view kTooManyPrintErrors = "WRITELOGX WYT       too many print errors (";

    // Restart and end of the client, automatic login.
    static constexpr std::string_view kRestartClient = "WRITELOGX WYB       restart client (";
    static constexpr std::string_view kCloseClient = "WRITELOGX WYB       close client (";
    static constexpr std::string_view kAutologinDoesntWork = "WRITELOGX WYB       Autologin doesnt work (";

    // Spreadsheet program start.
    static constexpr std::string_view kStartExcel = "WRITEDBG  start excel ";

    // "WRITELOG  ERROR: too much data received (" + read + " /  " + announced + ")"
    static std::string tooMuchDataReceived(long long bytesRead, long long announced);
    // "... restart client (" + user + "," + computer + ") " + reason
    static std::string restartClient(std::string_view user, std::string_view computer,
                                     std::string_view reason);
    // "... close client (" + user + "," + computer + ") because of timeout login"
    static std::string closeClientTimeoutLogin(std::string_view user, std::string_view computer);
    // "... Autologin doesnt work (" + user + "," + computer + ")"
    static std::string autologinDoesntWork(std::string_view user, std::string_view computer);
    // kPrintError / kTooManyPrintErrors + order + "/" + user + "/" + field1 + "/" + field2 + "): " + text
    static std::string printError(bool tooMany, std::string_view order, std::string_view user,
                                  std::string_view field1, std::string_view field2, std::string_view text);
    // "... used ControlBlocks:|" + used + " / " + total
    static std::string usedControlBlocks(int used, int total);
};

} // namespace rr::net
