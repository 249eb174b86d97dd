// archive-soak: the client program against a misbehaving server for a bounded time. The simulator
// runs in this process on loopback and pushes print jobs to "riroridi --headless --print-to DIR"
// while it cuts connections (in order and in the middle of a frame), stalls in a frame, sends a
// garbage header, floods the client with bursts of frames, resends every job not yet answered on
// each new connection (as the print server does) and restarts itself on the same port. At the end
// it lets the client finish what it holds and prints the figures:
//   crashes, jobs printed twice, jobs printed but never confirmed, jobs lost without a report,
//   client restarts, and the client's resident memory and open files before and after.
// With --viewer PATH (rr-soak-viewer) a second client, with its windows, opens reports one after
// another all the while against a second simulator with the same faults; its crashes and restarts
// count as well, and its openings are reported.
// The exit status is 0 when the counts are 0, 1 when one is not, 2 for a usage error.
//
//   archive-soak --client PATH [--viewer PATH] [--data DIR] [--seconds N] [--faults N]
//                [--max-seconds N] [--seed N]
//
// --seconds N runs the faults for N seconds; --faults N runs them until N faults are done (at most
// --max-seconds). Everything is bounded: the jobs in flight, the burst sizes, the time to drain.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ArchiveSim.h"
#include "PrintJobPayloads.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

namespace {

struct Options {
    std::string client;
    std::string viewer;
    fs::path data = "data/demo";
    int seconds = 60;
    int faults = 0; // 0: run for `seconds`
    int maxSeconds = 1800;
    unsigned seed = 1;
};

std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (a == "--client" && (v = value()))
            o.client = *v;
        else if (a == "--viewer" && (v = value()))
            o.viewer = *v;
        else if (a == "--data" && (v = value()))
            o.data = *v;
        else if (a == "--seconds" && (v = value()))
            o.seconds = std::stoi(*v);
        else if (a == "--faults" && (v = value()))
            o.faults = std::stoi(*v);
        else if (a == "--max-seconds" && (v = value()))
            o.maxSeconds = std::stoi(*v);
        else if (a == "--seed" && (v = value()))
            o.seed = static_cast<unsigned>(std::stoul(*v));
        else
            return std::nullopt;
    }
    if (o.client.empty() || o.seconds <= 0 || o.maxSeconds <= 0 || o.faults < 0) return std::nullopt;
    return o;
}

void say(const std::string& line) {
    std::cout << "soak: " << line << std::endl;
}

// What the server heard about each job.
struct JobRecord {
    rr::sim::SimPrintJob job;
    int pushes = 0;
    int confirmed = 0; // "PRTPCLOK  2" + order
    int refused = 0;   // "PRINTERR  " + order
    int givenBack = 0; // "PRINT     " + order
    bool answered() const { return confirmed + refused + givenBack > 0; }
};

class Ledger {
public:
    void pushed(const rr::sim::SimPrintJob& job, std::uint64_t order) {
        std::lock_guard l(m_);
        auto& r = jobs_[order];
        r.job = job;
        ++r.pushes;
    }
    void heard(const rr::sim::SimFrame& f) {
        std::lock_guard l(m_);
        const std::string& t = f.text;
        auto orderAt = [&](std::size_t pos) -> std::optional<std::uint64_t> {
            if (t.size() < pos + 10) return std::nullopt;
            const std::string digits = t.substr(pos, 10);
            if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
            return std::stoull(digits);
        };
        std::optional<std::uint64_t> order;
        int JobRecord::*field = nullptr;
        if (t.rfind("PRTPCLOK  2", 0) == 0) {
            order = orderAt(11);
            field = &JobRecord::confirmed;
        } else if (t.rfind("PRINTERR  ", 0) == 0) {
            order = orderAt(10);
            field = &JobRecord::refused;
        } else if (t.rfind("PRINT     ", 0) == 0) {
            order = orderAt(10);
            field = &JobRecord::givenBack;
        }
        if (!order) return;
        auto it = jobs_.find(*order);
        if (it == jobs_.end()) {
            ++strayAnswers_;
            return;
        }
        ++(it->second.*field);
        if (field == &JobRecord::givenBack) givenBack_.insert(*order);
    }
    // The jobs to push again on a new connection: not answered yet, or given back.
    std::vector<rr::sim::SimPrintJob> toResend() {
        std::lock_guard l(m_);
        std::vector<rr::sim::SimPrintJob> out;
        for (auto& [order, r] : jobs_)
            if (!r.answered() || givenBack_.count(order) > 0) out.push_back(r.job);
        givenBack_.clear();
        return out;
    }
    std::size_t unanswered() const {
        std::lock_guard l(m_);
        std::size_t n = 0;
        for (const auto& [order, r] : jobs_)
            if (!r.answered()) ++n;
        return n;
    }
    std::map<std::uint64_t, JobRecord> snapshot() const {
        std::lock_guard l(m_);
        return jobs_;
    }
    std::size_t strayAnswers() const {
        std::lock_guard l(m_);
        return strayAnswers_;
    }

private:
    mutable std::mutex m_;
    std::map<std::uint64_t, JobRecord> jobs_;
    std::set<std::uint64_t> givenBack_;
    std::size_t strayAnswers_ = 0;
};

// The simulator, started again on the same port for a server restart. The session tokens it
// issued go over to the new one, as a real server keeps them in its database.
class Server {
public:
    // ledger: the print jobs' answers are noted there (none for the viewer's server).
    Server(fs::path data, Ledger* ledger) : data_(std::move(data)), ledger_(ledger) { start(0); }
    void restart() {
        const int port = sim_->port();
        const auto tokens = sim_->tokens().all();
        sim_->stop();
        sim_.reset();
        start(port);
        for (const auto& t : tokens)
            sim_->tokens().add(t.token, t.user);
    }
    rr::sim::ArchiveSim& sim() { return *sim_; }
    int port() const { return sim_->port(); }

private:
    void start(int port) {
        std::vector<std::string> problems;
        rr::sim::SimOptions o;
        o.port = port;
        o.recordFrames = false;
        o.keepClosedConnections = false;
        rr::sim::SimData data = rr::sim::SimData::load(data_, problems);
        // Short waits for jobs that stall in the client's control blocks (a cut between a job's
        // start and its end): given back within a minute, not five.
        for (auto& v : data.singles) {
            if (v.name == "WAITPRTQUA" || v.name == "WAITPRTQUS") v.value = 40;
            if (v.name == "WAITPRTQUG") v.value = 30;
        }
        sim_ = std::make_unique<rr::sim::ArchiveSim>(std::move(data), o);
        sim_->setHandler([this](rr::sim::SimConnection&, const rr::sim::SimFrame& f) {
            if (ledger_) ledger_->heard(f);
            return false; // the simulator answers as it always does
        });
        // The port was just given up: a restart may have to wait for it.
        for (int attempt = 0;; ++attempt) {
            try {
                sim_->start();
                return;
            } catch (const std::exception&) {
                if (attempt >= 50) throw;
                std::this_thread::sleep_for(100ms);
            }
        }
    }

    fs::path data_;
    Ledger* ledger_;
    std::unique_ptr<rr::sim::ArchiveSim> sim_;
};

// /proc figures of a process.
long rssKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

int openFiles(pid_t pid) {
    std::error_code ec;
    int n = 0;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        ++n;
    return ec ? -1 : n;
}

// A process of the client program that runs with this home: after the client restarted itself
// (its restart script starts the program again, detached), the soak follows the new process.
std::optional<pid_t> findClient(const fs::path& home, pid_t except) {
    const std::string want = "HOME=" + home.string();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == except || pid == ::getpid()) continue;
        std::ifstream comm(e.path() / "comm");
        std::string c;
        std::getline(comm, c);
        if (c != "riroridi") continue;
        std::ifstream env(e.path() / "environ", std::ios::binary);
        std::string entry;
        while (std::getline(env, entry, '\0'))
            if (entry == want) return pid;
    }
    return std::nullopt;
}

class Client {
public:
    Client(const Options& o, const fs::path& home, const fs::path& printed, int port)
        : home_(home), log_(home / "client.log") {
        int in[2];
        if (::pipe(in) != 0) throw std::runtime_error("pipe");
        const std::string server = "127.0.0.1:" + std::to_string(port);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::close(in[0]);
            ::close(in[1]);
            const int out = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::close(out);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS"); // the token in a sealed file of the home
            ::execl(o.client.c_str(), "riroridi", "--headless", "--server", server.c_str(), "--print-to",
                    printed.c_str(), "--login", "DEMO", nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        const std::string password = "demo\n";
        (void)!::write(in[1], password.data(), password.size());
        ::close(in[1]);
        child_ = true;
    }

    pid_t pid() const { return pid_; }

    // Called every loop: notes the end of the process. A crash is an end by a signal; an end with
    // status 0 after "restart:" in its log is the client restarting itself, and the new process
    // (a grandchild) is followed.
    void check() {
        if (pid_ <= 0) {
            if (auto p = findClient(home_, -1)) {
                pid_ = *p;
                child_ = false;
            }
            return;
        }
        if (child_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) != pid_) return;
            if (WIFSIGNALED(status)) {
                ++crashes;
                say("client ended by signal " + std::to_string(WTERMSIG(status)));
            } else {
                ++restarts;
                say("client ended with status " + std::to_string(WEXITSTATUS(status)) + " (" + lastLogLine() +
                    ")");
            }
        } else {
            if (::kill(pid_, 0) == 0) {
                // A zombie of another parent counts as ended.
                std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
                std::string s;
                std::getline(stat, s);
                const auto paren = s.rfind(')');
                if (paren == std::string::npos || paren + 2 >= s.size() || s[paren + 2] != 'Z') return;
            }
            ++restarts;
            say("restarted client " + std::to_string(pid_) + " ended");
        }
        pid_ = -1;
    }

    // SIGTERM, then the end in order (the client logs off and closes); SIGKILL after 20 s.
    bool stop() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 400; ++i) {
            if (child_) {
                int status = 0;
                if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                    if (WIFSIGNALED(status)) ++crashes;
                    pid_ = -1;
                    return true;
                }
            } else if (::kill(pid_, 0) != 0) {
                pid_ = -1;
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        ::kill(pid_, SIGKILL);
        if (child_) ::waitpid(pid_, nullptr, 0);
        say("client did not end within 20 s of SIGTERM");
        ++hangs;
        pid_ = -1;
        return false;
    }

    std::string lastLogLine() const {
        std::ifstream in(log_);
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        return last;
    }

    int crashes = 0, restarts = 0, hangs = 0;

private:
    fs::path home_, log_;
    pid_t pid_ = -1;
    bool child_ = false;
};

// The second client, with its windows, opening reports (rr-soak-viewer). It prints its figures
// on SIGTERM; an end by a signal is a crash, status 3 a restart it asked for.
class Viewer {
public:
    Viewer(const std::string& program, const fs::path& out, int port) : out_(out) {
        const std::string server = "127.0.0.1:" + std::to_string(port);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
            ::execl(program.c_str(), "rr-soak-viewer", "--server", server.c_str(), nullptr);
            ::_exit(127);
        }
    }
    // Notes an early end.
    void check() {
        if (pid_ <= 0) return;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return;
        ended(status);
        say("report viewer ended early: " + lastLine());
    }
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 400; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended(status);
                return;
            }
            std::this_thread::sleep_for(50ms);
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        ++hangs;
        say("report viewer did not end within 20 s of SIGTERM");
    }
    // "openings N, pages shown M, restarts R"
    std::string lastLine() const {
        std::ifstream in(out_);
        std::string line, last;
        while (std::getline(in, line))
            if (line.rfind("openings ", 0) == 0) last = line;
        return last;
    }
    int crashes = 0, restarts = 0, hangs = 0;

private:
    void ended(int status) {
        if (WIFSIGNALED(status)) {
            ++crashes;
            say("report viewer ended by signal " + std::to_string(WTERMSIG(status)));
        } else if (WEXITSTATUS(status) == 3) {
            ++restarts;
        } else if (WEXITSTATUS(status) != 0) {
            ++crashes;
            say("report viewer ended with status " + std::to_string(WEXITSTATUS(status)));
        }
        pid_ = -1;
    }
    fs::path out_;
    pid_t pid_ = -1;
};

// The printed files: "doZadov_-_<order>-<n>.prn|.pdf" in a folder per printer.
std::map<std::uint64_t, int> printedFiles(const fs::path& printed) {
    std::map<std::uint64_t, int> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(printed, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        const std::string ext = it->path().extension().string();
        if (ext != ".prn" && ext != ".pdf") continue;
        const std::string prefix = "doZadov_-_";
        if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 10) continue;
        const std::string digits = name.substr(prefix.size(), 10);
        if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
        ++out[std::stoull(digits)];
    }
    return out;
}

rr::sim::SimPrintJob makeJob(std::uint64_t order, std::mt19937& rng) {
    rr::sim::SimPrintJob j;
    j.name = "soak-" + std::to_string(order);
    const int kind = std::uniform_int_distribution<int>(0, 19)(rng);
    if (kind < 8) {
        j.kind = rr::sim::SimPrintJob::Kind::Label;
        j.label.order = order;
        j.label.printer = "ZEBRA";
        j.label.data = "^XA^FO50,50^FDsoak " + std::to_string(order) + "^FS^XZ";
        return j;
    }
    j.page.order = order;
    j.page.jobNumber = order % 100000;
    if (kind < 15) {
        j.kind = rr::sim::SimPrintJob::Kind::LinePrinter;
        j.page.word = "PRINTPCLLP";
        j.page.printer = "LP1";
        j.page.lineOption = '3';
        j.lines = {"1SOAK " + std::to_string(order), " line 1", " line 2"};
    } else if (kind < 19) {
        j.kind = rr::sim::SimPrintJob::Kind::Graphical;
        j.page.printer = "LASER1";
        j.lines = {" soak " + std::to_string(order)};
    } else {
        j.kind = rr::sim::SimPrintJob::Kind::File;
        j.page.word = "PRINTFILE ";
        j.page.printer = "FILES";
        j.lines = {" file " + std::to_string(order)};
    }
    return j;
}

struct Faults {
    int cuts = 0, cutsInFrame = 0, stalls = 0, garbage = 0, bursts = 0, resends = 0, restarts = 0;
    int total() const { return cuts + cutsInFrame + stalls + garbage + bursts + resends + restarts; }
    std::string text() const {
        std::ostringstream s;
        s << total() << " (cuts " << cuts << ", cuts in a frame " << cutsInFrame << ", stalls " << stalls
          << ", garbage headers " << garbage << ", bursts " << bursts << ", resends of unanswered jobs "
          << resends << ", server restarts " << restarts << ")";
        return s.str();
    }
};

// The newest open connection that has greeted the server (the client's current one).
std::optional<int> currentConnection(rr::sim::ArchiveSim& sim) {
    std::optional<int> id;
    for (const auto& c : sim.connections())
        if (c.open && c.session.greeted && !c.key.empty()) id = c.id;
    return id;
}

std::string mb(long kb) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(kb) / 1024.0);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<Options> options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception&) { // a number that is none
    }
    if (!options) {
        std::cerr << "usage: archive-soak --client PATH [--viewer PATH] [--data DIR] [--seconds N] "
                     "[--faults N] [--max-seconds N] [--seed N]\n";
        return 2;
    }
    const Options& o = *options;
    ::signal(SIGPIPE, SIG_IGN);
    char tmpl[] = "/tmp/riroridi-soak-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const fs::path root = tmpl;
    const fs::path home = root / "home";
    const fs::path printed = root / "printed";
    fs::create_directories(home);
    fs::create_directories(printed);
    for (const char* p : {"ZEBRA", "LP1", "LASER1", "FILES"})
        fs::create_directories(printed / p);

    std::mt19937 rng(o.seed);
    Ledger ledger;
    Server server(o.data, &ledger);
    say("simulator on 127.0.0.1:" + std::to_string(server.port()) + ", client home " + home.string());
    Client client(o, home, printed, server.port());
    std::unique_ptr<Server> viewerServer;
    std::unique_ptr<Viewer> viewer;
    if (!o.viewer.empty()) {
        viewerServer = std::make_unique<Server>(o.data, nullptr);
        viewer = std::make_unique<Viewer>(o.viewer, root / "viewer.log", viewerServer->port());
        say("report viewer against 127.0.0.1:" + std::to_string(viewerServer->port()));
    }

    const auto begin = Steady::now();
    auto elapsed = [&] { return Steady::now() - begin; };

    // Warm-up: logged in and the first jobs printed, then the "before" figures.
    std::uint64_t nextOrder = 9000001;
    std::optional<int> served; // the connection that got the resend of unanswered jobs
    const auto warmDeadline = Steady::now() + 60s;
    std::optional<int> conn;
    while (Steady::now() < warmDeadline) {
        client.check();
        conn = currentConnection(server.sim());
        const auto info = conn ? server.sim().connection(*conn) : std::nullopt;
        if (info && !info->session.user.empty()) break;
        std::this_thread::sleep_for(50ms);
    }
    if (!conn) {
        say("the client did not log in within 60 s: " + client.lastLogLine());
        client.stop();
        return 1;
    }
    served = conn;
    for (int i = 0; i < 8; ++i) {
        auto job = makeJob(nextOrder++, rng);
        if (server.sim().pushPrintJob(*conn, job)) ledger.pushed(job, nextOrder - 1);
    }
    for (int i = 0; i < 200 && ledger.unanswered() > 0; ++i)
        std::this_thread::sleep_for(50ms);
    const pid_t firstPid = client.pid();
    const long rssBefore = rssKb(firstPid);
    const int fdsBefore = openFiles(firstPid);

    // The faults.
    Faults faults;
    const auto faultEnd = begin + std::chrono::seconds(o.faults > 0 ? o.maxSeconds : o.seconds);
    auto lastRestart = Steady::now();
    const auto restartEvery = o.faults > 0 ? 120s : 30s;
    std::uniform_int_distribution<int> percent(0, 99);
    while (Steady::now() < faultEnd && (o.faults == 0 || faults.total() < o.faults)) {
        client.check();
        if (viewer) viewer->check();
        // Now and then a fault hits the report viewer's connection instead.
        if (viewerServer && percent(rng) < 30) {
            auto& vsim = viewerServer->sim();
            if (const auto vconn = currentConnection(vsim)) {
                const int f = percent(rng);
                if (f < 25) {
                    if (vsim.closeConnection(*vconn)) ++faults.cuts;
                } else if (f < 45) {
                    if (vsim.closeInFrame(*vconn, 99, "RIRORIDI  GETPAGE   " + std::string(200, 'x'), 40))
                        ++faults.cutsInFrame;
                } else if (f < 55) {
                    if (vsim.stallInFrame(*vconn, 99, "RIRORIDI  GETPAGE   " + std::string(300, 'x'), 20))
                        ++faults.stalls;
                } else if (f < 75) {
                    if (vsim.sendGarbageHeader(*vconn)) ++faults.garbage;
                } else {
                    int sent = 0;
                    for (int i = 0; i < 300; ++i)
                        if (vsim.sendCommand(*vconn, "ALIVE     ")) ++sent;
                    if (sent > 0) ++faults.bursts;
                }
            }
        }
        auto& sim = server.sim();
        conn = currentConnection(sim);
        if (conn && conn != served) {
            // A new connection: the print server sends every job it has no answer for again.
            served = conn;
            const auto again = ledger.toResend();
            for (const auto& job : again) {
                const std::uint64_t order =
                    job.kind == rr::sim::SimPrintJob::Kind::Label ? job.label.order : job.page.order;
                if (sim.pushPrintJob(*conn, job)) ledger.pushed(job, order);
            }
            if (!again.empty()) ++faults.resends;
        }
        if (conn) {
            // New jobs, bounded: at most 60 without an answer.
            const int n = std::uniform_int_distribution<int>(0, 3)(rng);
            for (int i = 0; i < n && ledger.unanswered() < 60; ++i) {
                auto job = makeJob(nextOrder, rng);
                if (sim.pushPrintJob(*conn, job)) ledger.pushed(job, nextOrder);
                ++nextOrder;
            }
            const int f = percent(rng);
            if (Steady::now() - lastRestart > restartEvery) {
                server.restart();
                if (viewerServer) viewerServer->restart();
                lastRestart = Steady::now();
                ++faults.restarts;
                continue;
            } else if (f < 45) {
                // A burst: keep-alives, keep-alive requests and lines of unknown jobs, now and then
                // more than the message table holds.
                const int size =
                    percent(rng) < 10 ? 12000 : std::uniform_int_distribution<int>(200, 1500)(rng);
                rr::sim::SimPageJob stray;
                stray.jobNumber = 1;
                for (int i = 0; i < size; ++i) {
                    stray.order = 8000000 + static_cast<std::uint64_t>(i % 1000);
                    const int k = i % 3;
                    const bool ok =
                        k == 0   ? sim.sendCommand(*conn, "ALIVE     ")
                        : k == 1 ? sim.sendGetAlive(*conn)
                                 : sim.sendCommand(*conn, rr::sim::pageLinesMessage(stray, {" stray"}));
                    if (!ok) break;
                }
                ++faults.bursts;
            } else if (f < 60) {
                if (sim.closeConnection(*conn)) ++faults.cuts;
            } else if (f < 72) {
                if (sim.closeInFrame(*conn, 99, "PRINTPCL  N" + std::string(200, 'x'), 40))
                    ++faults.cutsInFrame;
            } else if (f < 78) {
                if (sim.stallInFrame(*conn, 99, "RIRORIDI  GETPAGE   " + std::string(300, 'x'), 20))
                    ++faults.stalls;
            } else if (f < 90) {
                if (sim.sendGarbageHeader(*conn)) ++faults.garbage;
            }
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(50, 250)(rng)));
    }
    const auto faultSeconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed()).count();

    // Drain: no more faults; until every job has an answer (at most 120 s). Each new connection
    // gets the resend, and so does the current one every 20 s (the print server gives out again
    // what stays unanswered: a job whose start was lost in a burst, one given back).
    const auto drainEnd = Steady::now() + 120s;
    auto lastResend = Steady::now();
    while (Steady::now() < drainEnd) {
        client.check();
        auto& sim = server.sim();
        conn = currentConnection(sim);
        if (ledger.unanswered() == 0) break;
        if (conn && (conn != served || Steady::now() - lastResend > 20s)) {
            served = conn;
            lastResend = Steady::now();
            for (const auto& job : ledger.toResend()) {
                const std::uint64_t order =
                    job.kind == rr::sim::SimPrintJob::Kind::Label ? job.label.order : job.page.order;
                if (sim.pushPrintJob(*conn, job)) ledger.pushed(job, order);
            }
        }
        std::this_thread::sleep_for(100ms);
    }
    // Let the last confirmations leave the outgoing-message table (sent once a second).
    std::this_thread::sleep_for(3s);
    client.check();
    const pid_t lastPid = client.pid();
    const long rssAfter = lastPid > 0 ? rssKb(lastPid) : -1;
    const int fdsAfter = lastPid > 0 ? openFiles(lastPid) : -1;
    client.stop();
    if (viewer) viewer->stop();
    server.sim().stop();
    if (viewerServer) viewerServer->sim().stop();

    // The figures.
    const auto jobs = ledger.snapshot();
    const auto files = printedFiles(printed);
    int printedTwice = 0, printedUnconfirmed = 0, lost = 0, confirmed = 0, refused = 0, givenBack = 0,
        pushes = 0;
    std::vector<std::string> details;
    for (const auto& [order, r] : jobs) {
        pushes += r.pushes;
        const int outputs = files.count(order) ? files.at(order) : 0;
        if (r.confirmed > 0) ++confirmed;
        if (r.refused > 0) ++refused;
        if (r.givenBack > 0) ++givenBack;
        if (outputs > 1) {
            ++printedTwice;
            if (details.size() < 10)
                details.push_back(std::to_string(order) + " printed " + std::to_string(outputs) + " times");
        }
        if (outputs > 0 && r.confirmed == 0) {
            ++printedUnconfirmed;
            if (details.size() < 10) details.push_back(std::to_string(order) + " printed, never confirmed");
        }
        if (!r.answered()) {
            ++lost;
            if (details.size() < 10) details.push_back(std::to_string(order) + " without any answer");
        }
    }
    say("faults for " + std::to_string(faultSeconds) + " s: " + faults.text());
    say("jobs " + std::to_string(jobs.size()) + " (pushed " + std::to_string(pushes) + " times), confirmed " +
        std::to_string(confirmed) + ", refused " + std::to_string(refused) + " (file jobs), given back " +
        std::to_string(givenBack) + ", answers for unknown jobs " + std::to_string(ledger.strayAnswers()));
    for (const auto& d : details)
        say("  " + d);
    say("crashes " + std::to_string(client.crashes));
    say("jobs printed twice " + std::to_string(printedTwice));
    say("jobs printed but never confirmed " + std::to_string(printedUnconfirmed));
    say("jobs lost without a report " + std::to_string(lost));
    say("client restarts " + std::to_string(client.restarts) + ", hangs at the end " +
        std::to_string(client.hangs));
    if (viewer) {
        const std::string line = viewer->lastLine();
        say("report viewer: " + (line.empty() ? std::string("no figures") : line) + ", crashes " +
            std::to_string(viewer->crashes) + ", hangs at the end " + std::to_string(viewer->hangs));
    }
    say("RSS " + mb(rssBefore) + " -> " + mb(rssAfter) + ", fds " + std::to_string(fdsBefore) + " -> " +
        std::to_string(fdsAfter) + (lastPid != firstPid ? " (after: the restarted process)" : ""));
    const bool ok = client.crashes == 0 && printedTwice == 0 && printedUnconfirmed == 0 && lost == 0 &&
                    client.restarts == 0 && client.hangs == 0 &&
                    (!viewer || (viewer->crashes == 0 && viewer->restarts == 0 && viewer->hangs == 0 &&
                                 !viewer->lastLine().empty()));
    say(ok ? "PASS" : "FAIL (client log: " + (home / "client.log").string() + ")");
    if (ok) {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    return ok ? 0 : 1;
}
