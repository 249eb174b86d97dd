// The print agent as a systemd service, end to end: "riroridi --headless" under a stand-in notify
// socket says READY and feeds the watchdog, maps the server's UNC printer name to its queue by the
// settings section [printers], and keeps its state for "riroridi --status".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ArchiveSim.h"
#include "support/AppTempHome.h"

namespace rr::test {
namespace {

using namespace std::chrono_literals;

// What the service manager receives on its notify socket.
class NotifySocket {
public:
    explicit NotifySocket(const std::filesystem::path& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        path.string().copy(a.sun_path, sizeof(a.sun_path) - 1);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) std::abort();
    }
    ~NotifySocket() { ::close(fd_); }
    // Collects datagrams until one holds `what` or the time is up.
    bool waitFor(const std::string& what, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            char buf[4096];
            const ssize_t n = ::recv(fd_, buf, sizeof(buf), MSG_DONTWAIT);
            if (n > 0) {
                all_.append(buf, static_cast<std::size_t>(n)).push_back('\n');
                if (all_.find(what) != std::string::npos) return true;
            } else {
                std::this_thread::sleep_for(20ms);
            }
        }
        return all_.find(what) != std::string::npos;
    }
    const std::string& all() const { return all_; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    std::string all_;
};

pid_t startAgent(const std::filesystem::path& home, const std::string& server,
                 const std::filesystem::path& printTo, const std::filesystem::path& notify) {
    const std::string log = (home / "agent.log").string();
    int in[2];
    if (::pipe(in) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::close(in[0]);
        ::close(in[1]);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("NOTIFY_SOCKET", notify.c_str(), 1);
        ::setenv("WATCHDOG_USEC", "2000000", 1);
        ::unsetenv("WATCHDOG_PID");
        ::unsetenv("JOURNAL_STREAM");
        ::execl(RR_PROGRAM, "riroridi", "--headless", "--server", server.c_str(), "--print-to",
                printTo.c_str(), "--login", "DEMO", nullptr);
        ::_exit(127);
    }
    ::close(in[0]);
    const std::string password = "demo\n";
    (void)!::write(in[1], password.data(), password.size());
    ::close(in[1]);
    return pid;
}

void stopAgent(pid_t pid) {
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(50ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

std::string run(const std::string& cmd) {
    std::string out;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

TEST(AgentService, ReadyWatchdogPrinterMapAndStatus) {
#ifdef RR_TSAN
    GTEST_SKIP() << "the program's Qt is not instrumented for ThreadSanitizer";
#endif
    AppTempHome tmp;
    const auto home = tmp.path() / "home";
    const auto base = home / ".Quorvix" / "doZadov";
    std::filesystem::create_directories(base);
    std::ofstream(base / "riroridi.ini") << "[printers]\n\\\\PRTSRV01\\Lager-Etikett=zebra\n";

    sim::SimData data = sim::SimData::sample();
    sim::SimPrintJob label;
    label.name = "label";
    label.kind = sim::SimPrintJob::Kind::Label;
    label.label = sim::SimLabelJob{sim::SimLabelJob::Variant::Normal,
                                   7101,
                                   "\\\\PRTSRV01\\lager-etikett",
                                   1,
                                   "",
                                   "",
                                   "",
                                   "^XA^FDmapped^FS^XZ"};
    data.printJobs = {label};
    sim::SimOptions options;
    options.pushPrintJobs = true;
    sim::ArchiveSim server(std::move(data), options);
    server.start();

    NotifySocket manager(tmp.path() / "notify");
    const pid_t agent = startAgent(home, server.address(), tmp.path() / "printed", tmp.path() / "notify");
    const bool ready = manager.waitFor("READY=1", 30s);
    const bool fed = manager.waitFor("WATCHDOG=1", 10s);
    const auto ok = server.waitForFrame(
        [](const sim::SimFrame& f) {
            return f.direction == sim::SimDirection::Received && f.text == "PRTPCLOK  20000007101";
        },
        30s);
    // The state file is written once a second.
    std::string status;
    for (int i = 0; i < 100 && status.find("jobs printed: 1") == std::string::npos; ++i) {
        std::this_thread::sleep_for(50ms);
        status = run("HOME=" + home.string() + " " + RR_PROGRAM + " --status");
    }
    stopAgent(agent);
    const std::string log = AppTempHome::readFile(home / "agent.log");
    EXPECT_TRUE(ready) << manager.all() << log;
    EXPECT_TRUE(fed) << manager.all();
    EXPECT_NE(manager.all().find("STATUS="), std::string::npos);
    EXPECT_TRUE(ok.has_value()) << log;
    int labels = 0;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(tmp.path() / "printed" / "zebra", ec))
        labels +=
            f.path().extension() == ".prn" && AppTempHome::readFile(f.path()) == "^XZ^XA^FDmapped^FS^XZ^XZ";
    EXPECT_EQ(labels, 1) << log;
    EXPECT_NE(status.find("user: DEMO\n"), std::string::npos) << status;
    EXPECT_NE(status.find("server: " + server.address()), std::string::npos) << status;
    EXPECT_NE(status.find("jobs printed: 1\n"), std::string::npos) << status;
    EXPECT_NE(log.find("job 7101 0000007101 for printer \\\\PRTSRV01\\lager-etikett on queue zebra: printed"),
              std::string::npos)
        << log;
}

} // namespace
} // namespace rr::test
