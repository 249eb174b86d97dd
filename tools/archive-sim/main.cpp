// archive-sim: the archive and print server simulator as a program (demo server, load peer).
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <thread>

#include "AdminPayloads.h"
#include "ArchiveSim.h"
#include "SimCommandLine.h"

namespace {
// Serializes terminal lines from printLine, the server's log callback, the console thread and the
// listening-address line.
std::mutex outMutex;

void printLine(const std::string& line) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // This is the millisecond part of the current second for the stamp, as in 12:03:07.045.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // localtime_r fills a local tm instead of a shared static one, since printLine also runs as
    // the server's log callback.
    localtime_r(&t, &tm);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms));
    std::lock_guard lock(outMutex);
    std::cout << stamp << ' ' << line << std::endl;
}
// Client text on the terminal: control characters written visibly.
std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char ch : text) {
        // Only control bytes and DEL are escaped, as in \x1b; bytes from 0x80 up pass through
        // unchanged, unlike WireText's printable.
        if (ch < 0x20 || ch == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", ch);
            out += hex;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}
} // namespace

int main(int argc, char** argv) {
    using namespace rr::sim;
    SimCommandLine cl = SimCommandLine::parse(argc, argv);
    // A parse error prints the usage and exits with 2; --help prints it and exits with 0.
    if (!cl.error.empty()) {
        std::cerr << "archive-sim: " << cl.error << "\n\n" << SimCommandLine::usage();
        return 2;
    }
    if (cl.help) {
        std::cout << SimCommandLine::usage();
        return 0;
    }
    std::vector<std::string> problems;
    SimData data;
    try {
        // Problems that load collects are reported and the run goes on; a thrown exception ends
        // the program with 1.
        data = SimData::load(cl.data, problems);
    } catch (const std::exception& e) {
        std::cerr << "archive-sim: " << e.what() << "\n";
        return 1;
    }
    for (const auto& p : problems)
        std::cerr << "archive-sim: " << cl.data.string() << ": " << p << "\n";
    // Generated folders and reports go to the first company, and only when there is at least one.
    if (cl.generateFolders > 0 && !data.companies.empty())
        data.archive.generate(cl.generateFolders, cl.generateReports, data.companies.front().number);

    // SIGINT and SIGTERM are taken by sigwait below; the server's threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // SIGUSR1: the company texts to every client logged in ("SETCOMPTXT" on command).
    sigaddset(&stopSignals, SIGUSR1);
    // This must come before any thread is created, because a thread made earlier would keep the
    // default mask, and a SIGUSR1 delivered to it would end the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (!cl.tlsMakeCert.empty()) {
        try {
            // The generated certificate and key replace any given on the command line.
            const SimTlsFiles files = makeTestCertificates(cl.tlsMakeCert);
            cl.options.tlsCertFile = files.cert;
            cl.options.tlsKeyFile = files.key;
            printLine("TLS with a test certificate; the client trusts " + files.caCert.string());
        } catch (const std::exception& e) {
            std::cerr << "archive-sim: " << e.what() << "\n";
            return 1;
        }
    }
    cl.options.log = printLine;
    cl.options.recordFrames = false; // a long-running server keeps no recording
    cl.options.keepClosedConnections = false;
    ArchiveSim sim(std::move(data), cl.options);
    // Tokens and notes are attached before start, so stored tokens are in place before the first
    // client connects; a failure here only warns.
    if (!cl.tokensFile.empty() && !sim.tokens().keepIn(cl.tokensFile))
        std::cerr << "archive-sim: cannot keep the login tokens in " << cl.tokensFile.string()
                  << "; they live in memory only\n";
    if (!cl.notesFile.empty() && !sim.notes().keepIn(cl.notesFile))
        std::cerr << "archive-sim: cannot keep the notes in " << cl.notesFile.string()
                  << "; they live in memory only\n";
    try {
        sim.start();
    } catch (const std::exception& e) {
        std::cerr << "archive-sim: " << e.what() << "\n";
        return 1;
    }
    if (!cl.offerUpdate.empty()) {
        // The update offer is loaded only after the server has started; a name not found as a
        // plain file in the update folder ends the program with 1.
        const auto program = SimUpdate::fromDataFolder(cl.data, cl.offerUpdate);
        if (!program) {
            std::cerr << "archive-sim: no file \"" << cl.offerUpdate << "\" in "
                      << (cl.data / "update").string() << "\n";
            return 1;
        }
        SimUpdateOffer offer;
        offer.program = *program;
        sim.offerUpdate(offer);
    }
    const std::string& where = cl.options.listenAddress;
    if (where.rfind("127.", 0) != 0 && where != "::1")
        std::cerr << "archive-sim: listening on " << where
                  << ", beyond this machine: the data folder's passwords are demo credentials\n";
    printLine(std::to_string(sim.data().users.size()) + " users, " +
              std::to_string(sim.data().companies.size()) + " companies from " + cl.data.string());
    {
        std::lock_guard lock(outMutex);
        // The line is written under outMutex so it cannot interleave with printLine output, and it
        // carries no timestamp.
        std::cout << "archive-sim listening on " << sim.address() << std::endl;
    }
    if (cl.console) {
        // The clients' answers to the administration commands, as they arrive.
        sim.setHandler([](SimConnection& c, const SimFrame& f) {
            if (f.direction == SimDirection::Received && AdminPayloads::isAnswer(f.text))
                printLine("connection " + std::to_string(c.id()) + " answers: " + printable(f.text));
            return false;
        });
        // The detached thread reads stdin until end of file. Each accepted line goes to every open
        // connection, and a rejected line prints the reason consoleCommand gave.
        std::thread([&sim] {
            std::string line;
            while (std::getline(std::cin, line)) {
                std::string why;
                const auto text = AdminPayloads::consoleCommand(line, why);
                if (!text) {
                    printLine("console: " + why);
                    continue;
                }
                for (const auto& c : sim.connections())
                    if (c.open && sim.sendCommand(c.id, *text))
                        printLine("sent to connection " + std::to_string(c.id) + ": " + printable(*text));
            }
        }).detach();
    }
    int sig = 0;
    for (;;) {
        // SIGUSR1 sends the company texts to each open connection with a logged-in user and then
        // waits again; SIGINT or SIGTERM leaves the loop.
        sigwait(&stopSignals, &sig);
        if (sig != SIGUSR1) break;
        for (const auto& c : sim.connections())
            if (c.open && !c.session.user.empty() && sim.sendCompanyTexts(c.id))
                printLine("SETCOMPTXT: company texts of " + c.session.company + " sent to connection " +
                          std::to_string(c.id));
    }
    // Any signal other than SIGINT is reported as SIGTERM, the only other signal in the set that
    // ends the loop.
    printLine(std::string("stopping on ") + (sig == SIGINT ? "SIGINT" : "SIGTERM"));
    sim.stop();
    return 0;
}
