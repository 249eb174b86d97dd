// The server's side of the payload tables: builders for what the server sends and readers for
// the client's requests, written from the layouts (1-based command-text positions, position 1 =
// first character of the 10-character command word). Builders return the command text; the
// sender puts the 3-digit reply code in front. Server texts are Windows-1252 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SimData.h"
#include "TokenStore.h"

namespace rr::sim {

// Reply codes: 099 command or data, below 99 OK (003: automatic login accepted), 100 up errors.
inline constexpr int kCodeCommand = 99;
inline constexpr int kCodeOk = 0;
inline constexpr int kCodeAutologinOk = 3;
inline constexpr int kCodeError = 100;

// Error numbers of refused requests (command-text positions 11-13 of the error reply).
inline constexpr std::string_view kErrLoginRefused = "001";
inline constexpr std::string_view kErrTokenRefused = "002";
inline constexpr std::string_view kErrNotKeyed = "003";
inline constexpr std::string_view kErrBadLength = "004";

// "LOGIN     -V2": 14-45 user id, 46-109 password, 110-141 computer, 142-173 Windows user,
// 174-185 volume serial.
struct LoginRequest {
    std::string user, password;
    SimMachine machine;
};
// "AUTOLOGIN ": 11-22 token, 23-54 computer, 55-86 Windows user, 87-98 volume serial.
struct AutologinRequest {
    std::string token;
    SimMachine machine;
};
// "INITC     REP": 14-26 client version, 27-58 computer, 59-90 Windows user, 91-95 listening
// port, 96-107 volume serial, 108-119 stored token.
struct ClientGreeting {
    std::string version, computer, windowsUser, volumeSerial, token;
    int listenPort = 0;
};

class ServerPayloads {
public:
    static std::string word(std::string_view w); // padded to 10
    // "RIRORIDI  " and the answer's sub-word padded to 10.
    static std::string answerHead(std::string_view sub);
    // A text field with its 2-digit length: the text in Windows-1252, cut to 99 bytes.
    static std::string countedText(std::string_view utf8);
    static std::string initcOk(); // "INITC     "
    // "SETCKEY   " + key masked with the key-transport mask (which wraps).
    static std::string setCkey(std::string_view key, std::string_view mask);
    static std::string setNewCkey(std::string_view key); // "SETNEWCKEY" + plain key
    // 1-10 word; 11-26 user id; 27-38 token; 39-41 company number; 42-71 company name;
    // 72-77 unused (blanks); 78-90 update program version. 90 characters.
    static std::string loginOk(std::string_view word, std::string_view user, std::string_view token,
                               std::string_view companyNr, std::string_view companyNameCp1252,
                               std::string_view updateProgramVersion);
    // 1-10 word; 11-13 error number; 14 on the error text.
    static std::string refusal(std::string_view word, std::string_view errorNr, std::string_view textCp1252);
    // 1-10 "ALIVE"; 11-23 server version; 24-28 server port; 29-32 server build.
    static std::string alive(std::string_view version, int port, int build);
    // 1-10 "SETVALUE"; 11-20 "CONFIG"; 21-23 entry count; 24-30 blanks; from 31 the entries:
    // key length (2), key, type (3), value length (3), value, number (10).
    static std::string setValueConfig(const std::vector<SimConfigValue>& entries);
    // 1-10 "SETVALUE"; 11-20 "VALUE"; 21-30 name; 31-40 number.
    static std::string setValueSingle(std::string_view name, std::int64_t value);
    static std::string checkIsMaster(bool master); // 21-23 "YES" or "NO "
    // 1-10 "RIRORIDI"; 11-20 "GETCOMPLST"; 21-24 number of companies; per company its number (3),
    // the length of its name (2) and the name (Windows-1252, at most 99 bytes).
    static std::string companyList(const std::vector<const SimCompany*>& companies);
    // 21-36 of "RIRORIDI  GETCOMPLST".
    static std::string readCompanyListUser(std::string_view commandText);
    static std::string checkTextDate(std::string_view date); // 21-30 date

    // "GETTXTFILE": "S" + total size (8) + file name (99); "N" + a part; "E".
    static std::string textFileStart(std::size_t size, std::string_view name);
    static std::string textFilePart(std::string_view bytes);
    static std::string textFileEnd();

    // Request readers: each field exactly at its position, only its right padding taken off.
    static LoginRequest readLogin(std::string_view commandText);
    static AutologinRequest readAutologin(std::string_view commandText);
    static ClientGreeting readGreeting(std::string_view commandText);
    // 21-36 of "CHECK     ISMASTER  ".
    static std::string readMasterCheckUser(std::string_view commandText);
    // The length a request with this trimmed command word (and sub-word) must have; nullopt for a
    // request this server does not know. actual: its length (the logoff has a short form).
    static std::optional<std::size_t> requestLength(std::string_view word, std::string_view sub,
                                                    std::size_t actual);
};

} // namespace rr::sim
