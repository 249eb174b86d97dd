// The command line: the original switches, which count only as the first argument ("-v", "/v",
// "-prod", "-newprod", "-testnew", "delay", "-delay", "$$<user>"), and this program's own "--"
// switches, which may stand anywhere. The original switches are taken from the first argument that
// is not one of ours, so "--headless -prod" works as "-prod" does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rr::app {

struct ServerAddress {
    std::string host;
    int port = 0;
    friend bool operator==(const ServerAddress&, const ServerAddress&) = default;
};

struct CommandLineOptions {
    std::string firstArgument; // the first argument that is not one of our "--" switches
    bool showVersion = false;  // "-v" or "/v": write the version file and end
    bool prod = false;         // "-prod"
    bool newprod = false;      // "-newprod"
    bool testnew = false;      // "-testnew": run as the freshly downloaded copy
    bool delay = false;        // "delay" or "-delay": wait 2.5 s before starting
    std::string hiddenUserId;  // a first argument beginning with "$$", whole

    bool headless = false;               // --headless
    bool help = false;                   // --help
    bool status = false;                 // --status: the print agent's state, then end
    std::optional<ServerAddress> server; // --server HOST:PORT
    std::filesystem::path printTo;       // --print-to DIR: print jobs become files in DIR
    std::string loginUser;               // --login USER: log in once with a password asked for

    std::vector<std::string> unknown; // arguments nobody knows (reported, otherwise ignored)
    std::vector<std::string> errors;  // switches with a missing or bad value

    // Our own switches again, for the restart script (the restarted program runs the same way).
    std::vector<std::string> ownSwitches() const;
};

class CommandLine {
public:
    // args without the program name.
    static CommandLineOptions parse(const std::vector<std::string>& args);
    static CommandLineOptions parse(int argc, const char* const* argv);

    // "HOST:PORT" or "[IPv6]:PORT"; port 1..65535, host not empty and free of blanks and controls.
    static std::optional<ServerAddress> parseServer(std::string_view text);

    // The version file: two lines, the version text and the build stamp, replacing an earlier file.
    static bool writeVersionFile(const std::filesystem::path& versionFile);

    static std::string helpText(std::string_view programName);
};

} // namespace rr::app
