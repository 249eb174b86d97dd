// The payloads of the self-update: the update check and its answers, the part download, and the
// chunks of the three file transfers ("GETPROGRAM", "GETFILE   ", "GETUPDATE "). Every parser is
// safe on any command text (position 1 = the command word).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rr::update {

// "CHKUPDATE2" from the server: an update is offered in parts.
struct Announcement {
    bool offered = false;   // position 11 "Y" and positions 12-13 "V1"
    int intervalMs = 0;     // 22-26: between two part requests
    int fileId = 0;         // 27-31
    int partCount = 0;      // 32-36
    std::vector<int> parts; // 37, 42, 47 ...: part numbers (5 digits each), at most partCount
    bool malformed = false; // a number field that is not a number, or fewer part numbers than announced
};
Announcement parseAnnouncement(std::string_view commandText);

// A "GETSWPART " answer: one part of the offered program.
struct PartAnswer {
    int partNr = -1;         // 16-20 (-1: not a number)
    std::size_t length = 0;  // 21-25
    std::string_view bytes;  // from 26, at most length bytes
    bool shortPiece = false; // fewer bytes than the length says
};
PartAnswer parsePartAnswer(std::string_view commandText);

// One chunk of a file transfer. The three forms differ only in where their fields start.
enum class TransferForm { Program, File, Installation };
struct TransferChunk {
    enum class Kind { Start, Next, End, Unknown };
    Kind kind = Kind::Unknown;       // position 11
    std::int64_t announcedSize = -1; // Start (-1: not a number)
    std::string name;                // Start: the file name, trimmed
    std::string_view bytes;          // Next
};
TransferChunk parseTransferChunk(std::string_view commandText, TransferForm form);

// "NOUPDATE  ": the version of the update program the server holds (positions 11-23) when the
// text is longer than 25.
struct NoUpdate {
    std::size_t length = 0;
    std::string updateProgramVersion; // empty when the text is too short
};
NoUpdate parseNoUpdate(std::string_view commandText);

// Requests.
std::string updateCheckRequest();                // "CHKUPDATE2V1        "
std::string partRequest(int fileId, int partNr); // "GETSWPART " + 5 + 5 digits
std::string updateProgramRequest();              // "GETUPDPROG"
std::string aliveAfterUpdate();                  // "ALIVE     00000"

// The arguments of the update program: "action=UPDATE", "pgmhex=" + hex of the running program's
// path, "newpgmhex=" + hex of the new copy's path, "handle=" + the process id, "version=2".
std::vector<std::string> updateProgramArguments(const std::filesystem::path& program,
                                                const std::filesystem::path& newProgram, long long handle);

} // namespace rr::update
