// The messages of connection supervision: the greeting that opens every connection (plain form)
// and the client's keep-alive.
#pragma once

#include <string>
#include <string_view>

namespace rr::net {

struct GreetingFacts {
    std::string version;      // 13 characters
    std::string computerName; // UTF-8; sent in Windows-1252, padded to 32 bytes
    std::string userName;     // UTF-8; sent in Windows-1252, padded to 32 bytes
    int listenPort = 0;       // zero-filled to 5
    std::string volumeSerial; // padded to 12
    std::string token;        // padded to 12, blanks when none
};

// "INITC     REP" + version + computer + user + port + volume serial + token: 119 characters.
std::string greetingText(const GreetingFacts& facts);
// "ALIVE     " + port zero-filled to 5.
std::string aliveText(int listenPort);
// "DISCONNECT": the end of the connection, sent when the client ends.
std::string disconnectText();

struct HostPort {
    std::string host;
    int port = 0;
    bool empty() const { return host.empty(); }
    friend bool operator==(const HostPort&, const HostPort&) = default;
};

// "REQSERVER ": positions 11-13 "ON " or "OFF", 14-18 port, 19.. host. nullopt-like empty result
// for "OFF"; a port that is not a number gives an empty result too.
HostPort parseRequestServer(std::string_view commandText);

// The setting `newServerIP` (a server address announced for a day): positions 1-10 the date
// "yyyy-mm-dd", 11-74 the host. Safe on any text.
struct NewServerIP {
    enum class Kind {
        None,           // 15 characters or fewer: no announcement
        UnreadableDate, // positions 1-10 are no date of that form
        Address,
    } kind = Kind::None;
    std::string dateText; // positions 1-10 as they stand
    int dueDate = 0;      // yyyymmdd
    std::string host;     // positions 11-74, trimmed (may be empty)
};
NewServerIP parseNewServerIP(std::string_view setting);

// "CHNGSERV  ": parameter = positions 11 to the end: port (5) and host; "::ffff:" before an IPv4
// address is dropped.
HostPort parseChangeServer(std::string_view parameter);

} // namespace rr::net
