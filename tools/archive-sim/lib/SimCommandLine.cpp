/*
 * Turns the simulator's arguments into a SimCommandLine and supplies the help text. parse walks
 * the arguments once and stops at the first problem. It does not throw: it leaves the reason in
 * error, so the caller must check help and error before using the options. Values go straight into
 * SimOptions or into the command line's own fields, and anything not given keeps the defaults of
 * those structs. After the walk, two rules about the TLS options are checked across all the
 * arguments.
 */
#include "SimCommandLine.h"

#include <string_view>
#include <vector>

#include "common/Text.h"

namespace rr::sim {

// The text mirrors what parse accepts, and the defaults it names are those of the struct fields,
// so a change to either should show in both.
std::string SimCommandLine::usage() {
    return "usage: archive-sim [options]\n"
           "The archive and print server simulator: speaks the server side of the wire protocol.\n"
           "\n"
           "  --data DIR          data folder with users.tsv, companies.tsv, values.tsv, folders/\n"
           "                      (default: data/demo)\n"
           "  --port N            port to listen on; 0 picks a free one (default: 0)\n"
           "  --listen ADDR       numeric address to listen on (default: 127.0.0.1)\n"
           "  --key-mask MASK     key-transport mask shared with the clients\n"
           "                      (default: the client's built-in default)\n"
           "  --key-length N      bytes of each session key, 1-64 (default: 16)\n"
           "  --no-greeting       send no \"020 zt\" greeting line before the first frame\n"
           "  --getalive SECONDS  ask every client for a keep-alive this often (default: never)\n"
           "  --verbose           log every frame (passwords, tokens and keys masked)\n"
           "  --push-print        after a login, push the print jobs of DATA/print to that client\n"
           "  --tokens FILE       keep the login tokens in FILE (mode 0600), so that they outlive\n"
           "                      a restart of the simulator (default: in memory only)\n"
           "  --notes FILE        keep the notes on reports in FILE, so that the notes clients save\n"
           "                      outlive a restart of the simulator (default: in memory only)\n"
           "  --generate-folders N  add N made-up folders to the first company (large archives)\n"
           "  --generate-reports M  reports in each made-up folder (default: 3)\n"
           "  --search-delay MS   a background search answers after this long (default: 2000)\n"
           "  --search-limit N    results above N are cut to N (default: 500)\n"
           "  --offer-update NAME answer update checks with the file NAME of the data folder's\n"
           "                      \"update\" folder, sent in parts (default: no update)\n"
           "  --admin-console     read administration commands from standard input and send\n"
           "                      them to every client: info, printers, command LOGID LINE,\n"
           "                      chngserv PORT HOST, relocate, restart; print the answers\n"
           "  --tls-cert FILE     listen with TLS: the server certificate (PEM, chain allowed)\n"
           "  --tls-key FILE      the certificate's private key (PEM)\n"
           "  --tls-make-cert DIR listen with TLS with a test CA and server certificate for\n"
           "                      localhost, 127.0.0.1 and ::1 made anew in DIR (ca.pem is the\n"
           "                      file the client trusts: settings key tlsCaFile)\n"
           "  --help              show this text\n"
           "\n"
           "Prints \"archive-sim listening on ADDRESS:PORT\" when ready; stops on SIGINT or SIGTERM.\n";
}

SimCommandLine SimCommandLine::parse(int argc, const char* const* argv) {
    SimCommandLine cl;
    // argv[0], the program name, is skipped; with argc 0 the list is simply empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The loop ends as soon as error is set, so only the first problem is ever reported.
    for (std::size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Only a "--" option containing '=' is split: "--port=7010" gives name "--port" and value
        // "7010", while "-h=1" stays whole and ends as an unknown option.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            hasValue = true;
        }
        // Uses the inline value when there was one, else consumes the next argument by advancing
        // i, so "--data --port" takes "--port" as the data folder.
        const auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= args.size()) {
                cl.error = name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        // toIntOr falls back to -1, which lies below every lo used here, so an unreadable value
        // also fails the range test; "--port 70000" ends with "--port needs a number from 0 to
        // 65535".
        const auto number = [&](long long lo, long long hi, long long& out) -> bool {
            if (!takeValue()) return false;
            out = toIntOr(value, -1);
            if (!isDigits(value) || out < lo || out > hi) {
                cl.error = name + " needs a number from " + std::to_string(lo) + " to " + std::to_string(hi);
                return false;
            }
            return true;
        };
        long long n = 0;
        if (name == "--help" || name == "-h") {
            cl.help = true;
        } else if (name == "--data") {
            if (takeValue()) cl.data = value;
        } else if (name == "--port") {
            if (number(0, 65535, n)) cl.options.port = static_cast<int>(n);
        } else if (name == "--listen") {
            if (takeValue()) cl.options.listenAddress = value;
        } else if (name == "--key-mask") {
            if (takeValue()) {
                // "--key-mask=" gives an empty value, which is refused here rather than stored.
                if (value.empty())
                    cl.error = "--key-mask must not be empty";
                else
                    cl.options.keyMask = value;
            }
        } else if (name == "--key-length") {
            if (number(1, 64, n)) cl.options.keyLength = static_cast<std::size_t>(n);
        } else if (name == "--no-greeting" && !hasValue) {
            cl.options.greeting.clear();
        } else if (name == "--getalive") {
            if (number(0, 86400, n)) cl.options.getAliveInterval = std::chrono::seconds(n);
        } else if (name == "--generate-folders") {
            if (number(0, 1000000, n)) cl.generateFolders = static_cast<std::size_t>(n);
        } else if (name == "--generate-reports") {
            if (number(0, 1000000, n)) cl.generateReports = static_cast<std::size_t>(n);
        } else if (name == "--search-delay") {
            // Milliseconds, so the upper bound 86400000 is one day.
            if (number(0, 86400000, n)) cl.options.search.backgroundDelay = std::chrono::milliseconds(n);
        } else if (name == "--search-limit") {
            if (number(1, 999999, n)) cl.options.search.resultLimit = static_cast<std::size_t>(n);
        } else if (name == "--admin-console" && !hasValue) {
            cl.console = true;
        } else if (name == "--verbose" && !hasValue) {
            cl.options.verbose = true;
        } else if (name == "--tokens") {
            if (takeValue()) cl.tokensFile = value;
        } else if (name == "--notes") {
            if (takeValue()) cl.notesFile = value;
        } else if (name == "--offer-update") {
            if (takeValue()) cl.offerUpdate = value;
        } else if (name == "--tls-cert") {
            if (takeValue()) cl.options.tlsCertFile = value;
        } else if (name == "--tls-key") {
            if (takeValue()) cl.options.tlsKeyFile = value;
        } else if (name == "--tls-make-cert") {
            if (takeValue()) cl.tlsMakeCert = value;
        } else if (name == "--push-print" && !hasValue) {
            cl.options.pushPrintJobs = true;
        } else {
            // args[i] rather than name, so the message quotes the argument as typed, "=value"
            // included.
            cl.error = "unknown option \"" + args[i] + "\"";
        }
    }
    // A certificate without its key, or a key without a certificate, is an error unless
    // --tls-make-cert is given.
    if (cl.error.empty() && cl.tlsMakeCert.empty() &&
        cl.options.tlsCertFile.empty() != cl.options.tlsKeyFile.empty())
        cl.error = "--tls-cert and --tls-key go together";
    // --tls-make-cert and --tls-cert together are refused whatever order they came in.
    if (cl.error.empty() && !cl.tlsMakeCert.empty() && !cl.options.tlsCertFile.empty())
        cl.error = "--tls-make-cert makes its own certificate: no --tls-cert with it";
    // help may already be set when an error follows it, so the caller decides which of the two
    // wins.
    return cl;
}

} // namespace rr::sim
