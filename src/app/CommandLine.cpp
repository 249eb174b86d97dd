/*
 * Turns the program's arguments into CommandLineOptions and back. parse walks the arguments once:
 * it takes "--" switches anywhere and the older switches only from the first other argument,
 * collecting bad values in errors and unrecognised arguments in unknown. parseServer checks the
 * HOST:PORT value of --server. ownSwitches writes the switches back in a form parse reads again,
 * for a restarted program.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "common/Files.h"
#include "common/MachineFacts.h"

namespace rr::app {

std::vector<std::string> CommandLineOptions::ownSwitches() const {
    std::vector<std::string> out;
    if (headless) out.emplace_back("--headless");
    if (server) {
        out.emplace_back("--server");
        // An IPv6 host is put back in brackets so parseServer can read it again: host ::1 with
        // port 9000 gives "[::1]:9000".
        const bool v6 = server->host.find(':') != std::string::npos;
        out.push_back((v6 ? "[" + server->host + "]" : server->host) + ":" + std::to_string(server->port));
    }
    // The restarted program prints where this one did; the one-time login is not repeated.
    if (!printTo.empty()) {
        out.emplace_back("--print-to");
        out.push_back(printTo.string());
    }
    return out;
}

std::optional<ServerAddress> CommandLine::parseServer(std::string_view text) {
    ServerAddress a;
    std::string_view portText;
    // Bracketed form: in "[::1]:9000" the ] is at 4, the next character must be ':', the host is
    // "::1" and the port text is "9000". A missing ], nothing after it, or any other character
    // there fails.
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        a.host.assign(text.substr(1, close - 1));
        portText = text.substr(close + 2);
    } else {
        // rfind splits at the last colon. The check below then refuses a host that still holds a
        // colon.
        const auto colon = text.rfind(':');
        if (colon == std::string_view::npos) return std::nullopt;
        a.host.assign(text.substr(0, colon));
        // A bare IPv6 address needs brackets: its colons cannot be told from the port's.
        if (a.host.find(':') != std::string::npos) return std::nullopt;
        portText = text.substr(colon + 1);
    }
    if (a.host.empty() || portText.empty()) return std::nullopt;
    // Bytes up to space, and DEL, are refused. Bytes above 127 pass because c is unsigned.
    for (unsigned char c : a.host)
        if (c <= 0x20 || c == 0x7f) return std::nullopt;
    // Only digits pass, so a sign or a blank is refused before from_chars. "0" and "70000" pass
    // this loop but fail the range check, and a digit string too long for int fails through the
    // error code.
    for (char c : portText)
        if (c < '0' || c > '9') return std::nullopt;
    int port = 0;
    const auto [ptr, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    if (ec != std::errc{} || ptr != portText.data() + portText.size() || port < 1 || port > 65535)
        return std::nullopt;
    a.port = port;
    return a;
}

CommandLineOptions CommandLine::parse(const std::vector<std::string>& args) {
    CommandLineOptions o;
    bool haveFirst = false;
    // One pass over the arguments: a switch that takes a value advances i past the value it
    // consumes.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help") {
            o.help = true;
        } else if (a == "--status") {
            o.status = true;
        } else if (a == "--server" || a.rfind("--server=", 0) == 0) {
            // The value comes from the next argument or from after "=", which sits at offset nine.
            // The next argument is taken even if it begins with "--". A missing value adds an
            // error and moves on.
            std::string value;
            if (a == "--server") {
                if (i + 1 >= args.size()) {
                    o.errors.push_back("--server needs HOST:PORT");
                    continue;
                }
                value = args[++i];
            } else {
                value = a.substr(9);
            }
            if (auto s = parseServer(value))
                o.server = *s;
            else
                o.errors.push_back("--server: not HOST:PORT: " + value);
        } else if (a == "--print-to" || a == "--login") {
            // A missing or empty next argument adds an error without being consumed, so an empty
            // one is then read as an ordinary argument.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                o.errors.push_back(a + (a == "--login" ? " needs USER" : " needs DIR"));
                continue;
            }
            if (a == "--login")
                o.loginUser = args[++i];
            else
                o.printTo = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            // Any other "--" argument goes to unknown and never becomes the first argument.
            o.unknown.push_back(a);
        } else if (!haveFirst) {
            // Only the first non-"--" argument is read as an older switch, and a later one goes to
            // unknown. "$$abc" sets hiddenUserId to the whole text "$$abc".
            haveFirst = true;
            o.firstArgument = a;
            if (a == "-v" || a == "/v")
                o.showVersion = true;
            else if (a == "-prod")
                o.prod = true;
            else if (a == "-newprod")
                o.newprod = true;
            else if (a == "-testnew")
                o.testnew = true;
            else if (a == "delay" || a == "-delay")
                o.delay = true;
            else if (a.rfind("$$", 0) == 0)
                o.hiddenUserId = a;
            else
                o.unknown.push_back(a);
        } else {
            o.unknown.push_back(a);
        }
    }
    return o;
}

// argv[0], the program name, is skipped.
CommandLineOptions CommandLine::parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parse(args);
}

bool CommandLine::writeVersionFile(const std::filesystem::path& versionFile) {
    return writeFileAtomic(versionFile, getVersion() + "\n" + getBuildStamp() + "\n");
}

std::string CommandLine::helpText(std::string_view programName) {
    std::string p(programName);
    return "Usage: " + p +
           " [first argument] [--headless] [--server HOST:PORT] [--print-to DIR] [--login USER] [--status] "
           "[--help]\n"
           "\n"
           "First argument (one of):\n"
           "  -v, /v          write " +
           p +
           ".version next to the program file and end\n"
           "  -prod           use the production servers even in a test build\n"
           "  -newprod        use the production servers A, B, C\n"
           "  -testnew        run as a freshly downloaded copy (self-update)\n"
           "  delay, -delay   wait 2.5 seconds before starting\n"
           "  $$<user>        start without automatic login, with this hidden user id\n"
           "\n"
           "Options:\n"
           "  --headless          run only the connection and the print worker, no windows\n"
           "  --server HOST:PORT  use this server for every entry of the server list\n"
           "  --print-to DIR      print jobs into files in DIR (raw bytes, PDF pages) instead of CUPS\n"
           "  --login USER        log in once as USER; the password is asked for on the terminal\n"
           "                      (or read as one line from standard input); the token keeps the\n"
           "                      login from then on\n"
           "  --status            show the state a running print agent keeps (server, user, jobs,\n"
           "                      last error) and end\n"
           "  --help              show this text and end\n";
}

} // namespace rr::app
