// What the server sets at run time: "SETVALUE  " (configuration entries, a new server address,
// single values) and its keep-alives (server version and build). The client core owns one object;
// features read it through const access.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rr::net {

// "SETVALUE  " as it arrived (command text, position 1 = the command word).
struct SetValueMessage {
    enum class Kind { Config, NewServerIP, Single };
    struct ConfigEntry {
        std::string key;        // trimmed
        std::string value;      // trimmed
        std::string numberText; // the 10-character number as it stands
    };
    Kind kind = Kind::Single;
    std::vector<ConfigEntry> entries; // Config: in their order
    std::string newServerIP;          // NewServerIP (positions 21-94) or the single value
                                      // "NEWSERVIP " (positions 31-104): 74 characters, not trimmed
    std::string name;                 // Single: positions 21-30 as they stand
    std::string numberText;           // Single: positions 31-40 as they stand
};
// Safe on any text: fields past the end read empty; a CONFIG count or length that is not a number
// ends the entries there.
SetValueMessage parseSetValue(std::string_view commandText);

// "ALIVE     " from the server: the version and build, when the frame is long enough to hold them.
struct AliveMessage {
    std::optional<std::string> serverVersion; // positions 11-23 when the frame is longer than 36
    std::optional<std::string> shownVersion;  // positions 11-18, for the version panel
    std::optional<int> serverBuild;           // positions 29-32 when the frame is longer than 40
};
// frameLength is the length of the whole frame (header and reply code included).
AliveMessage parseAlive(std::string_view commandText, std::size_t frameLength);
// The client's answer to "GETALIVE  ": "ALIVE     00000".
std::string aliveReply();

class ServerValues {
public:
    static constexpr int kDefaultMaxAliveMissing = 300;

    const std::string& serverVersion() const { return serverVersion_; }
    int serverBuild() const { return serverBuild_; }
    const std::string& textDate() const { return textDate_; }
    int reportSearchMaxDays() const { return reportSearchMaxDays_; }
    bool relocateRequested() const { return relocateRequested_; }
    int maxAliveMissing() const { return maxAliveMissing_; }
    // Waits of the print client, in seconds.
    int printWaitA() const { return printWaitA_; }
    int printWaitG() const { return printWaitG_; }
    int printWaitS() const { return printWaitS_; }

    // Applies the values in their order. A number that cannot be read raises ConversionError; the
    // values applied before it stay. Returns the new server address to store, when one came.
    std::optional<std::string> apply(const SetValueMessage& message);
    void apply(const AliveMessage& message);
    void setTextDate(std::string date) { textDate_ = std::move(date); }

private:
    std::string serverVersion_;
    int serverBuild_ = 0;
    std::string textDate_;
    int reportSearchMaxDays_ = 0;
    bool relocateRequested_ = false;
    int maxAliveMissing_ = kDefaultMaxAliveMissing;
    int printWaitA_ = 300, printWaitG_ = 80, printWaitS_ = 120;
};

} // namespace rr::net
